#include "data/sharedops.h"

#include "data/money.h"

#include <QRegularExpression>

namespace {

void requireIdentifier(const QString &text)
{
    if (!IsSqlIdentifier(text)) {
        throw DbError(QStringLiteral("Nome inválido: %1").arg(text));
    }
}

// Many products at once: blocks of updates, each one statement, so a full
// recomputation costs tens of statements rather than one per product.
void writeCosts(Connection &connection, const QList<QPair<int, QString>> &updates)
{
    constexpr int BlockSize = 100; // each update is a context; Firebird allows 256
    auto blockSql = [](int rows) {
        QStringList parameters;
        QStringList body;
        for (int i = 0; i < rows; ++i) {
            parameters << QStringLiteral("I%1 integer = ?, C%1 varchar(15) = ?").arg(i);
            body << QStringLiteral("update ESTOQUE set CUSTO = :C%1 where ID = :I%1;").arg(i);
        }
        return QStringLiteral("execute block (%1) as begin %2 end")
            .arg(parameters.join(QStringLiteral(", ")), body.join(QLatin1Char(' ')));
    };
    const QString fullBlock = blockSql(BlockSize);
    SqlQuery block(connection);
    for (qsizetype start = 0; start < updates.size(); start += BlockSize) {
        const int rows = int(qMin<qsizetype>(BlockSize, updates.size() - start));
        block.prepare(rows == BlockSize ? fullBlock : blockSql(rows));
        for (int i = 0; i < rows; ++i) {
            block.bindValue(2 * i, updates.at(start + i).first);
            block.bindValue(2 * i + 1, updates.at(start + i).second);
        }
        block.exec();
    }
}

} // namespace

bool IsSqlIdentifier(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]{0,62}$"));
    return pattern.match(text).hasMatch();
}

int NextId(Connection &connection, const QString &table)
{
    return NextIds(connection, table, 1);
}

int NextIds(Connection &connection, const QString &table, int count)
{
    requireIdentifier(table);
    if (count < 1) {
        throw DbError(QStringLiteral("Quantidade de códigos inválida: %1").arg(count));
    }
    const QString upper = table.toUpper();
    // gen_id is atomic and outside transactions: each caller gets values of
    // its own. Rows written without the sequence (imports, older copies) are
    // caught up with by stepping the sequence past the highest ID, read
    // through the descending index. One statement: through a server each
    // statement is a round trip.
    const QString sql =
        QStringLiteral("execute block (N bigint = ?) returns (LAST_ID bigint) as "
                       "declare HIGHEST bigint; "
                       "begin "
                       "LAST_ID = gen_id(GEN_%1_ID, N); "
                       "select first 1 ID from %1 where ID > 0 order by ID desc into :HIGHEST; "
                       "if (LAST_ID - N + 1 <= coalesce(HIGHEST, 0)) then "
                       "LAST_ID = gen_id(GEN_%1_ID, maxvalue(N, HIGHEST + N - LAST_ID)); "
                       "suspend; "
                       "end")
            .arg(upper);
    const qlonglong last = SelectSingleRow(connection, sql, {qlonglong(count)}).toLongLong();
    return int(last - count + 1);
}

QString LookupProductColumn(Connection &connection, const QString &table, const QString &ref,
                            const QString &column)
{
    static const QStringList allowed = {QStringLiteral("QTD"), QStringLiteral("ITEM"),
                                        QStringLiteral("PRECO_VENDA"),
                                        QStringLiteral("CATEGORIA")};
    requireIdentifier(table);
    if (!allowed.contains(column.toUpper())) {
        throw DbError(QStringLiteral("Campo inválido: %1").arg(column));
    }
    const QVariant value = SelectValue(connection,
                                       QStringLiteral("select first 1 %1 from %2 where REF = ?")
                                           .arg(column.toUpper(), table.toUpper()),
                                       {ref});
    return value.isNull() ? QString() : value.toString();
}

std::optional<QString> LookupValue(Connection &connection, const QString &table,
                                   const QString &keyColumn, const QVariant &keyValue,
                                   const QString &resultColumn)
{
    if (!IsSqlIdentifier(table) || !IsSqlIdentifier(keyColumn) || !IsSqlIdentifier(resultColumn)) {
        return std::nullopt;
    }
    try {
        SqlQuery query(connection);
        query.exec(QStringLiteral("select first 1 %1 from %2 where %3 = ?")
                       .arg(resultColumn, table, keyColumn),
                   {keyValue});
        if (!query.next()) {
            return QString();
        }
        const QVariant value = query.value(0);
        return value.isNull() ? QString() : value.toString();
    } catch (const DbError &) {
        return std::nullopt;
    }
}

bool UpdateById(Connection &connection, const QString &table, const Assignments &assignments,
                const QVariant &id)
{
    if (!IsSqlIdentifier(table) || assignments.isEmpty()) {
        return false;
    }
    QStringList parts;
    QVariantList values;
    for (const auto &[column, value] : assignments) {
        if (!IsSqlIdentifier(column)) {
            return false;
        }
        parts << column + QStringLiteral(" = ?");
        values << value;
    }
    values << id;
    try {
        ExecSql(connection,
                QStringLiteral("update %1 set %2 where ID = ?").arg(table, parts.join(", ")),
                values);
        return true;
    } catch (const DbError &) {
        return false;
    }
}

void RecomputeLineTotals(Connection &connection, const QString &select,
                         const QVariantList &selectValues, const QString &quantityColumn,
                         const QString &priceColumn, const QString &totalColumn,
                         const QString &table)
{
    requireIdentifier(totalColumn);
    requireIdentifier(table);
    RunAction(connection, [&] {
        QList<QPair<QVariant, QString>> totals;
        {
            SqlQuery rows(connection);
            rows.exec(select, selectValues);
            const int quantity = rows.columnIndex(quantityColumn);
            const int price = rows.columnIndex(priceColumn);
            if (quantity < 0 || price < 0) {
                throw DbError(QStringLiteral("Campo inexistente: %1 ou %2")
                                  .arg(quantityColumn, priceColumn));
            }
            while (rows.next()) {
                const double total = ParseMoney(rows.value(quantity).toString()) *
                                     ParseMoney(rows.value(price).toString());
                totals.append({rows.value(0), NumberText(total)});
            }
        }
        SqlQuery update(connection);
        update.prepare(
            QStringLiteral("update %1 set %2 = ? where ID = ?").arg(table, totalColumn));
        for (const auto &[id, total] : totals) {
            update.bindValue(0, total);
            update.bindValue(1, id);
            update.exec();
        }
    });
}

int RecomputeProductCosts(Connection &connection)
{
    int changed = 0;
    try {
        RunAction(connection, [&] {
            changed = 0;
            // The few cost items first, then the products' items in table
            // order: a join would look each item up through its index.
            QHash<int, double> itemValues;
            {
                SqlQuery items(connection);
                items.exec(QStringLiteral("select ID, VALOR from CUSTOS_ALL"));
                while (items.next()) {
                    itemValues.insert(items.value(0).toInt(),
                                      ParseMoney(items.value(1).toString()));
                }
            }
            QHash<int, double> sums;
            {
                SqlQuery uses(connection);
                uses.exec(QStringLiteral("select ID_PROD, ID_CUSTO from CUSTOS "
                                         "where ID_CUSTO is not null"));
                while (uses.next()) {
                    const auto item = itemValues.constFind(uses.value(1).toInt());
                    if (item != itemValues.constEnd()) {
                        sums[uses.value(0).toInt()] += item.value();
                    }
                }
            }
            QList<QPair<int, QString>> updates;
            {
                SqlQuery products(connection);
                products.exec(QStringLiteral("select ID, CUSTO from ESTOQUE where ID > 0"));
                while (products.next()) {
                    const int id = products.value(0).toInt();
                    const QString wanted = NumberText(sums.value(id));
                    if (MoneyTextToNumberText(products.value(1).toString()) != wanted) {
                        updates.append({id, wanted});
                    }
                }
            }
            writeCosts(connection, updates);
            changed = int(updates.size());
        });
    } catch (const DbError &) {
        return 0;
    }
    return changed;
}
