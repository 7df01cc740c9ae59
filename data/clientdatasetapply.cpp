// Applying a client dataset's change log, its aggregates and its local file.
#include "data/clientdataset.h"

#include "data/money.h"
#include "data/sharedops.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {

// True for byte-array columns, text columns with no size, and any value whose text is longer than
// 4000 characters. A WhereAll condition leaves these columns out, so a QString field with size 0
// is skipped even when its value is short.
bool isBlobLike(const FieldInfo &field, const QVariant &value)
{
    return field.type == QMetaType::QByteArray ||
           (field.type == QMetaType::QString && field.size == 0) || value.toString().size() > 4000;
}

// The message thrown when a delete or update does not affect exactly one row.
const QString RefusedRow = QStringLiteral(
    "Registro não encontrado ou alterado por outro usuário. Atualize os dados e tente de novo.");

} // namespace

// Builds and runs one delete, insert or update for a logged row. The WHERE clause uses
// row.original, the values as they were read, not the edited ones. Throws DbError when the table
// is unusable, a key field is missing, or a delete or update touches other than one row.
void ClientDataSet::writeRow(const Row &row, bool deleted)
{
    const QString table = tableName();
    // The table name is placed in the SQL text unbound, so it must pass IsSqlIdentifier. An empty
    // name means neither setTableName nor tableName() found one.
    if (table.isEmpty() || !IsSqlIdentifier(table)) {
        throw DbError(QStringLiteral("Não é possível gravar: tabela desconhecida"));
    }
    // Only the table's own columns are written; expressions and joined
    // columns are for showing.
    QList<int> writable;
    for (int i = 0; i < m_fields.size(); ++i) {
        const FieldInfo &field = m_fields.at(i);
        // A column is written only when it has no relation or its relation is this table, and its
        // name can stand unquoted in SQL.
        if ((field.relation.isEmpty() || field.relation == table) && IsSqlIdentifier(field.name)) {
            writable << i;
        }
    }
    QStringList where;
    QVariantList whereValues;
    // A null original becomes "is null" with no bound value, because "= ?" with a null binds to no
    // row. whereValues therefore stays in step with the "?" marks in where.
    auto addWhere = [&](int column) {
        const QVariant &original = row.original.at(column);
        if (original.isNull()) {
            where << m_fields.at(column).name + QStringLiteral(" is null");
        } else {
            where << m_fields.at(column).name + QStringLiteral(" = ?");
            whereValues << original;
        }
    };
    // Inserted rows are not in the table yet, so no WHERE is built for them.
    if (row.status != RowStatus::Inserted) {
        // WhereAll matches every writable, non-blob original, so a row changed elsewhere since it
        // was read is not found and gets refused. WhereKeyOnly matches only m_keyFields, which
        // default to ID.
        if (m_updateMode == UpdateMode::WhereAll) {
            for (int column : writable) {
                if (!isBlobLike(m_fields.at(column), row.original.at(column))) {
                    addWhere(column);
                }
            }
        } else {
            for (const QString &key : m_keyFields) {
                const int column = fieldIndex(key);
                if (column < 0) {
                    throw DbError(QStringLiteral("Campo chave %1 inexistente").arg(key));
                }
                addWhere(column);
            }
        }
    }

    SqlQuery query(*m_connection);
    if (deleted) {
        query.exec(QStringLiteral("delete from %1 where %2").arg(table, where.join(" and ")),
                   whereValues);
    } else if (row.status == RowStatus::Inserted) {
        QStringList columns;
        QStringList marks;
        QVariantList values;
        for (int column : writable) {
            // Null values are left out so the table's defaults apply. A row with no non-null
            // writable value produces no statement at all.
            if (!row.values.at(column).isNull()) {
                columns << m_fields.at(column).name;
                marks << QStringLiteral("?");
                values << row.values.at(column);
            }
        }
        if (columns.isEmpty()) {
            return;
        }
        query.exec(QStringLiteral("insert into %1 (%2) values (%3)")
                       .arg(table, columns.join(", "), marks.join(", ")),
                   values);
        // Inserts return here and skip the affected-row check below.
        return;
    } else {
        QStringList sets;
        QVariantList values;
        for (int column : writable) {
            const QVariant &now = row.values.at(column);
            const QVariant &before = row.original.at(column);
            // The null test is kept apart from the equality test, so a change between null and a
            // value that compares equal to it still counts as a change.
            if (now.isNull() != before.isNull() || now != before) {
                sets << m_fields.at(column).name + QStringLiteral(" = ?");
                values << now;
            }
        }
        // When no writable column changed, nothing is run and the row is not checked.
        if (sets.isEmpty()) {
            return;
        }
        // The SET values come first and the WHERE values after them, matching the order of the "?"
        // marks in the text.
        query.exec(QStringLiteral("update %1 set %2 where %3")
                       .arg(table, sets.join(", "), where.join(" and ")),
                   values + whereValues);
    }
    // Zero rows means the row is gone or, under WhereAll, was changed elsewhere. More than one
    // means the WHERE was not unique.
    if (query.numRowsAffected() != 1) {
        throw DbError(RefusedRow);
    }
}

// Posts any pending edit, then writes every logged row inside one action. Any maxErrors other than
// NoErrorAllowed lets the loop continue past refusals.
ApplyResult ClientDataSet::applyUpdates(int maxErrors)
{
    requireActive();
    post();
    ApplyResult result;
    // A hook alone is enough to run the action, even when the log is empty.
    if (changeCount() == 0 && !afterApplyUpdates) {
        return result;
    }
    // With no database to write to, the whole log is accepted locally.
    if (m_memoryOnly || !m_connection) {
        mergeApplied({});
        return result;
    }
    // nested means an action is already running on this connection. In that case work runs
    // directly, and its throws fail the caller's action.
    const bool nested = m_connection->inAction();
    auto work = [&] {
        result = ApplyResult();
        QSet<quint64> applied;
        auto attempt = [&](const Row &row, bool deleted) {
            try {
                writeRow(row, deleted);
                applied.insert(row.uid);
            } catch (const DbError &error) {
                ++result.errors;
                if (result.firstError.isEmpty()) {
                    result.firstError = error.message();
                }
                // Rethrowing ends the loop and the action. With errors tolerated, refusals are
                // counted and the loop goes on, but a conflict still aborts when this call owns
                // the action.
                if (maxErrors == NoErrorAllowed || (error.isConflict() && !nested)) {
                    throw;
                }
            }
        };
        // Deletions go first, then the changed and inserted rows in the order of m_rows.
        for (const Row &row : std::as_const(m_deleted)) {
            attempt(row, true);
        }
        for (const Row &row : std::as_const(m_rows)) {
            if (row.status != RowStatus::Unmodified) {
                attempt(row, false);
            }
        }
        // The log is cleared only when the writes are really in the table.
        m_connection->afterCommit([this, applied] { mergeApplied(applied); });
        if (afterApplyUpdates) {
            afterApplyUpdates(*this);
        }
    };
    if (nested) {
        // Inside a user action a refused row fails the whole action.
        work();
        return result;
    }
    // Outside an action, a DbError that escapes RunAction is returned in the result instead of
    // being thrown.
    try {
        RunAction(*m_connection, work);
    } catch (const DbError &error) {
        // An error raised outside attempt has not been counted yet, so it is counted here as one.
        if (result.errors == 0) {
            result.errors = 1;
            result.firstError = error.message();
        }
    }
    return result;
}

// Marks the applied rows Unmodified and copies values into original, so the next WHERE uses what
// is now stored; applied deletions are dropped. For memory-only datasets every row counts as
// applied, whatever the set holds.
void ClientDataSet::mergeApplied(const QSet<quint64> &applied)
{
    const bool all = m_memoryOnly;
    QList<Row> stillDeleted;
    for (const Row &row : std::as_const(m_deleted)) {
        if (!all && !applied.contains(row.uid)) {
            stillDeleted << row;
        }
    }
    m_deleted = stillDeleted;
    for (Row &row : m_rows) {
        if (row.status != RowStatus::Unmodified && (all || applied.contains(row.uid))) {
            row.status = RowStatus::Unmodified;
            row.original = row.values;
        }
    }
}

void ClientDataSet::addAggregate(const QString &name, AggregateKind kind, const QString &field)
{
    // Names are stored uppercased, and the lookup in aggregate() ignores case.
    m_aggregates.append({name.toUpper(), kind, field});
}

// Computes the aggregate fresh on each call over the rows the filter shows, skipping nulls. For
// example, the values 5, null, 2 give Sum 7, Count 2, Min 2 and Max 5.
QVariant ClientDataSet::aggregate(const QString &name)
{
    for (const Aggregate &aggregate : std::as_const(m_aggregates)) {
        if (aggregate.name.compare(name, Qt::CaseInsensitive) != 0) {
            continue;
        }
        const int column = fieldIndex(aggregate.field);
        // An unknown field or a closed dataset gives a null value. Only an unknown aggregate name
        // throws, after the loop.
        if (column < 0 || !isActive()) {
            return QVariant();
        }
        recordCount();
        auto number = [&](const QVariant &value) {
            return value.typeId() == QMetaType::QString ? ParseMoney(value.toString())
                                                        : value.toDouble();
        };
        double sum = 0;
        int count = 0;
        std::optional<double> low;
        std::optional<double> high;
        for (int row = 0; row < m_visible.size(); ++row) {
            const QVariant value = valueAt(row, column);
            if (value.isNull()) {
                continue;
            }
            const double x = number(value);
            sum += x;
            ++count;
            low = low ? qMin(*low, x) : x;
            high = high ? qMax(*high, x) : x;
        }
        switch (aggregate.kind) {
        case AggregateKind::Sum:
            // Sum, Min and Max are null when there are no non-null values, while Count is 0.
            return count == 0 ? QVariant() : QVariant(sum);
        case AggregateKind::Count:
            return count;
        case AggregateKind::Min:
            return low ? QVariant(*low) : QVariant();
        case AggregateKind::Max:
            return high ? QVariant(*high) : QVariant();
        }
    }
    throw DbError(QStringLiteral("Agregado %1 inexistente").arg(name));
}

// Rows not yet read are loaded first. Only the rows the filter shows are saved, with their current
// values; the change log is not saved. QSaveFile replaces the file only when commit() succeeds.
bool ClientDataSet::saveToFile(const QString &path) const
{
    readSkipped();
    QJsonArray fields;
    for (const FieldInfo &field : m_fields) {
        fields.append(QJsonObject{{"name", field.name},
                                  {"type", QString::fromLatin1(QMetaType(field.type).name())},
                                  {"size", field.size}});
    }
    QJsonArray rows;
    for (int index : m_visible) {
        QJsonArray values;
        for (const QVariant &value : m_rows.at(index).values) {
            if (value.isNull()) {
                values.append(QJsonValue::Null);
            } else if (value.typeId() == QMetaType::QByteArray) {
                values.append(QString::fromLatin1(value.toByteArray().toBase64()));
            } else if (value.typeId() == QMetaType::QDate) {
                values.append(value.toDate().toString(Qt::ISODate));
            } else if (value.typeId() == QMetaType::QDateTime) {
                values.append(value.toDateTime().toString(Qt::ISODateWithMs));
            } else {
                values.append(QJsonValue::fromVariant(value));
            }
        }
        rows.append(values);
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    file.write(QJsonDocument(QJsonObject{{"fields", fields}, {"rows", rows}}).toJson());
    return file.commit();
}

// Returns false for an unreadable file or a document that is not an object, leaving the dataset as
// it was. After that point the dataset is closed and rebuilt as a memory-only one.
bool ClientDataSet::loadFromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject()) {
        return false;
    }
    close();
    m_fields.clear();
    for (const QJsonValue &field : document.object().value("fields").toArray()) {
        const QJsonObject object = field.toObject();
        // A type name that is unknown or missing falls back to QString.
        const QMetaType type = QMetaType::fromName(object.value("type").toString().toLatin1());
        addField(object.value("name").toString(),
                 type.isValid() ? QMetaType::Type(type.id()) : QMetaType::QString,
                 object.value("size").toInt());
    }
    createDataSet();
    for (const QJsonValue &rowValue : document.object().value("rows").toArray()) {
        const QJsonArray values = rowValue.toArray();
        Row row;
        row.uid = ++m_nextUid;
        for (int i = 0; i < m_fields.size(); ++i) {
            // Cells missing from a short row come back undefined and are stored as nulls of the
            // field's type.
            const QJsonValue value = values.at(i);
            const QMetaType::Type type = m_fields.at(i).type;
            QVariant stored;
            if (value.isNull() || value.isUndefined()) {
                stored = QVariant(QMetaType(type));
            } else if (type == QMetaType::QByteArray) {
                stored = QByteArray::fromBase64(value.toString().toLatin1());
            } else if (type == QMetaType::QDate) {
                stored = QDate::fromString(value.toString(), Qt::ISODate);
            } else if (type == QMetaType::QDateTime) {
                stored = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
            } else {
                stored = value.toVariant();
                // A value that cannot be converted is left as a null of the field's type.
                stored.convert(QMetaType(type));
            }
            row.values << stored;
        }
        // Loaded rows start out Unmodified, with original equal to values, so the change log is
        // empty.
        row.original = row.values;
        m_rows.append(row);
    }
    rebuildVisible();
    return true;
}
