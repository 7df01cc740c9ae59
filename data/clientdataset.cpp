/*
 * Keeps the rows of one select in memory and lets views browse and edit them without writing
 * anything back. Rows come from a cursor in batches. m_rows holds each row's values, original
 * values and status, and m_visible maps view positions to m_rows indexes for the rows the filter
 * accepts. Edits, inserts and deletes change only the buffer; removed rows wait in m_deleted until
 * cancelUpdates. refreshAt can open near a key by counting the rows before it and leaving
 * placeholders that readSkipped fills in one read.
 */
#include "data/clientdataset.h"

#include "data/clientdatasetsql.h"
#include "data/money.h"
#include "data/sharedops.h"

#include <QMetaMethod>
#include <QSignalBlocker>

namespace {
// Rows per batch: the first read of an on-demand open, and each extra read when next, moveTo,
// locate or isEmpty run past the rows fetched so far.
constexpr int FirstFetch = 200;
// Rows read above a row a refresh keeps current, so a grid scrolled to it
// shows its neighbours without reading further up.
constexpr int RowsAboveKept = 100;

// A null on either side never matches, so a null key finds no row. With text on either side both
// compare as text, so 42 and "42" match.
bool SameKey(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull()) {
        return false;
    }
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString) {
        return a.toString() == b.toString();
    }
    return a == b;
}
} // namespace

ClientDataSet::ClientDataSet(Connection *connection, QObject *parent)
    : QObject(parent), m_connection(connection)
{
}

ClientDataSet::~ClientDataSet() = default;

void ClientDataSet::setCommandText(const QString &sql)
{
    // The fields are forgotten only when the text changes, so the next open describes the new
    // select again.
    if (sql != m_sql) {
        m_sql = sql;
        m_fields.clear();
    }
}

QString ClientDataSet::tableName() const
{
    return m_table.isEmpty() ? TableOfSelect(m_sql) : m_table;
}

void ClientDataSet::setKeyFields(const QStringList &fields)
{
    m_keyFields.clear();
    for (const QString &field : fields) {
        m_keyFields << field.toUpper();
    }
}

void ClientDataSet::setParam(const QString &name, const QVariant &value)
{
    // ":id" and "id" both land on the key "ID", the form param() looks up.
    const QString key = name.startsWith(QLatin1Char(':')) ? name.mid(1) : name;
    m_params.insert(key.toUpper(), value);
}

QVariant ClientDataSet::param(const QString &name) const
{
    return m_params.value(name.toUpper());
}

void ClientDataSet::setFilterText(const QString &text)
{
    // New text switches the filter off; it applies only after setFiltered(true), which parses it.
    m_filterText = text;
    if (m_filtered) {
        setFiltered(false);
    }
}

void ClientDataSet::setFiltered(bool filtered)
{
    // A pending edit is posted first, so the row is judged by its posted values.
    if (m_state == State::Edit || m_state == State::Insert) {
        post();
    }
    if (!filtered) {
        m_filtered = false;
        m_filter.reset();
    } else {
        QString error;
        std::optional<FilterExpression> parsed = FilterExpression::parse(m_filterText, &error);
        if (!parsed) {
            // Nothing has changed yet when this throws, so the previous filter stays in force.
            throw DbError(QStringLiteral("Filtro inválido: %1").arg(error));
        }
        m_filter = std::move(parsed);
        m_filtered = true;
    }
    // While the cursor is still open the shown rows are kept as they are; rows fetched afterwards
    // are checked against the new filter as they arrive.
    if (isActive() && !m_cursor) {
        rebuildVisible();
    }
}

void ClientDataSet::requireActive() const
{
    if (m_state == State::Inactive) {
        throw DbError(QStringLiteral("Operação não permitida em um conjunto de dados fechado"));
    }
}

void ClientDataSet::requireEditing(const char *what) const
{
    if (m_state != State::Edit && m_state != State::Insert) {
        throw DbError(
            QStringLiteral("Conjunto de dados não está em edição (%1)").arg(QLatin1String(what)));
    }
}

void ClientDataSet::readColumns(const QList<FbColumn> &columns)
{
    m_fields.clear();
    for (const FbColumn &column : columns) {
        // A join repeats column names; later copies get "_1", "_2", ...
        QString name = column.name.toUpper();
        // Example: columns ID, NOME, ID, ID become ID, NOME, ID_1, ID_2, since each copy tries
        // suffixes upward until the name is free.
        for (int copy = 1; fieldIndex(name) >= 0; ++copy) {
            name = column.name.toUpper() + QStringLiteral("_%1").arg(copy);
        }
        m_fields.append({name, column.type, column.size, column.relation.toUpper()});
    }
}

std::optional<SqlCondition> ClientDataSet::filterCondition(const FilterExpression &filter) const
{
    // The filter's field names are resolved to the column types read for this select; an unknown
    // name reaches toSql as nullopt.
    return filter.toSql([this](const QString &name) -> std::optional<QMetaType::Type> {
        const int index = fieldIndex(name);
        if (index < 0) {
            return std::nullopt;
        }
        return m_fields.at(index).type;
    });
}

void ClientDataSet::open()
{
    if (isActive()) {
        return;
    }
    // A memory-only set has no select, so its kept rows are shown again through the filter.
    if (m_memoryOnly) {
        m_state = State::Browse;
        rebuildVisible();
        emit stateChanged();
        return;
    }
    if (!m_connection) {
        throw DbError(QStringLiteral("Conjunto de dados sem conexão"));
    }
    // Columns are described before the select runs so that selectToRun can give the filter its
    // field types.
    describeColumns();
    auto cursor = std::make_unique<SqlQuery>(*m_connection);
    QVariantList values;
    bool complete = false;
    const QString sql = selectToRun(QString(), {}, &values, &complete);
    cursor->prepare(sql);
    bindParameters(*cursor, sql, values);
    cursor->exec();
    // The cursor's own columns replace the described ones when there were none or their count
    // differs.
    if (m_fields.isEmpty() || m_fields.size() != cursor->columnCount()) {
        QList<FbColumn> columns;
        for (int i = 0; i < cursor->columnCount(); ++i) {
            columns << cursor->column(i);
        }
        readColumns(columns);
    }
    emit aboutToReset();
    m_rows.clear();
    m_deleted.clear();
    m_visible.clear();
    m_cursor = std::move(cursor);
    m_state = State::Browse;
    try {
        // With fetch on demand only the first 200 rows are read; otherwise the cursor is read to
        // its end and closed.
        fetchRows(m_fetchOnDemand ? FirstFetch : -1);
    } catch (...) {
        // What was fetched stays; whoever was told of the reset sees it.
        m_current = m_visible.isEmpty() ? -1 : 0;
        m_bof = true;
        m_eof = m_visible.isEmpty();
        emit reset();
        throw;
    }
    m_current = m_visible.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_visible.isEmpty();
    emit reset();
    emit stateChanged();
    emit currentChanged(m_current);
}

void ClientDataSet::describeColumns()
{
    if (m_fields.isEmpty()) {
        SqlQuery query(*m_connection);
        query.prepare(m_sql);
        readColumns(query.describe());
    }
}

// Gives the select to run with the filter and extraCondition added. Its positional values go into
// values, and complete says whether the database alone picks the rows wanted. Example: with a
// filter toSql can express and extraCondition "ID = ?", the condition is "(filter) and (ID = ?)",
// with the filter's values first and the key last. A filter toSql refuses leaves the extra
// condition alone and sets complete to false.
QString ClientDataSet::selectToRun(const QString &extraCondition, const QVariantList &extraValues,
                                   QVariantList *values, bool *complete) const
{
    // A filter that SQL can express is sent to the database, so only the
    // rows it selects are fetched; it is still checked on every row here.
    QString condition = extraCondition;
    QVariantList conditionValues;
    *complete = true;
    if (m_filtered && m_filter && !m_filter->isEmpty()) {
        *complete = false;
        if (const std::optional<SqlCondition> filter = filterCondition(*m_filter)) {
            *complete = true;
            condition = extraCondition.isEmpty()
                            ? filter->text
                            : QStringLiteral("(%1) and (%2)").arg(filter->text, extraCondition);
            conditionValues = filter->parameters;
        }
    }
    conditionValues << extraValues;
    if (condition.isEmpty()) {
        return m_sql;
    }
    const QString combined = AddConditionToSelect(m_sql, condition);
    if (combined.isEmpty()) {
        // Joins and the like: every row is fetched and the filter checked here.
        *complete = false;
        // When an extra condition cannot be added the result is empty, and callers that need it
        // treat that as failure.
        return extraCondition.isEmpty() ? m_sql : QString();
    }
    *values = conditionValues;
    return SortWithoutNavigation(combined, [this](const QString &name) {
        const int index = fieldIndex(name);
        return index < 0 ? std::optional<bool>()
                         : std::optional<bool>(m_fields.at(index).type == QMetaType::QString);
    });
}

// Each placeholder is bound in order: an unnamed one takes the next entry of values, a named one
// its entry in m_params. A value missing from either binds an invalid QVariant.
void ClientDataSet::bindParameters(SqlQuery &query, const QString &sql,
                                   const QVariantList &values) const
{
    QStringList names;
    ConvertNamedPlaceholders(sql, &names);
    int nextValue = 0;
    for (int i = 0; i < names.size(); ++i) {
        if (names.at(i).isEmpty()) {
            query.bindValue(i, values.value(nextValue++));
        } else {
            query.bindValue(i, m_params.value(names.at(i)));
        }
    }
}

// Reads count rows, or all of them when count is negative, and closes the cursor at its end. Every
// row read goes into m_rows, but only those the filter passes become visible and are announced.
// The result says whether any row was read at all, even one the filter hid, so callers keep
// fetching past hidden batches.
bool ClientDataSet::fetchRows(int count)
{
    if (!m_cursor) {
        return false;
    }
    const int firstVisible = int(m_visible.size());
    const int columns = int(m_fields.size());
    int fetched = 0;
    while (count < 0 || fetched < count) {
        if (!m_cursor->next()) {
            closeCursor();
            break;
        }
        Row row;
        row.uid = ++m_nextUid;
        row.values.reserve(columns);
        for (int i = 0; i < columns; ++i) {
            row.values << m_cursor->value(i);
        }
        row.original = row.values;
        m_rows.append(std::move(row));
        if (rowMatches(m_rows.constLast().values)) {
            m_visible.append(int(m_rows.size()) - 1);
        }
        ++fetched;
    }
    if (m_visible.size() > firstVisible && m_state != State::Inactive) {
        emit rowsAppended(firstVisible, int(m_visible.size()) - firstVisible);
    }
    return fetched > 0;
}

void ClientDataSet::closeCursor()
{
    m_cursor.reset();
}

void ClientDataSet::fetchMore(int rows)
{
    // Every reader calls catchUp first, so a stale set is refreshed before anything is read from
    // it.
    catchUp();
    fetchRows(rows);
}

int ClientDataSet::fetchedCount() const
{
    catchUp();
    return int(m_visible.size());
}

bool ClientDataSet::canFetchMore() const
{
    catchUp();
    return m_cursor != nullptr;
}

int ClientDataSet::recNo() const
{
    catchUp();
    return m_current;
}

bool ClientDataSet::bof() const
{
    catchUp();
    return m_bof;
}

bool ClientDataSet::eof() const
{
    catchUp();
    return m_eof;
}

void ClientDataSet::close()
{
    m_stale = false;
    if (m_state == State::Inactive) {
        return;
    }
    emit aboutToReset();
    closeCursor();
    m_skipped = 0;
    m_skippedSql.clear();
    m_skippedValues.clear();
    m_state = State::Inactive;
    // A memory-only set keeps its rows over close, so the next open shows them again.
    if (!m_memoryOnly) {
        m_rows.clear();
        m_deleted.clear();
    }
    m_visible.clear();
    m_current = -1;
    m_bof = m_eof = true;
    emit reset();
    emit stateChanged();
}

void ClientDataSet::refresh()
{
    close();
    open();
}

bool ClientDataSet::refreshAt(const QVariant &key)
{
    // Reopening near the key needs exactly one key field and a non-null key. Otherwise, or when
    // openAround declines, a plain refresh runs and the key is looked for from the top.
    const bool byKey = m_keyFields.size() == 1 && !key.isNull();
    if (byKey && !m_memoryOnly && m_connection) {
        // The set is closed first so openAround starts from an empty buffer; when it declines,
        // refresh reopens from the start.
        close();
        describeColumns();
        if (openAround(key)) {
            return true;
        }
    }
    refresh();
    return byKey && locate(m_keyFields.first(), key);
}

// The rows before the key's row are counted, not read: the cursor starts a
// little above it. Gives false, with nothing opened, when the select or the
// filter does not allow it or the row is not among those shown.
bool ClientDataSet::openAround(const QVariant &key)
{
    const std::optional<SelectOrder> order = OrderOfSelect(m_sql);
    const QString keyField = m_keyFields.first();
    // Only with the key last are positions exact: ties would otherwise come
    // in whatever order the database's sort leaves them.
    if (!order || order->columns.constLast().name != keyField) {
        return false;
    }
    QList<int> sortColumns;
    for (const SortColumn &column : order->columns) {
        const int index = fieldIndex(column.name);
        // Each sort column must be a field of this select and a plain identifier, since the
        // conditions built below are made from these columns.
        if (index < 0 || !IsSqlIdentifier(column.name)) {
            return false;
        }
        sortColumns << index;
    }
    const int keyColumn = sortColumns.constLast();
    auto run = [this](SqlQuery &query, const QString &sql, const QVariantList &values) {
        query.prepare(sql);
        bindParameters(query, sql, values);
        query.exec();
    };

    QVariantList values;
    bool complete = false;
    // First read: the key's row itself, through the filter. An incomplete select means the
    // database cannot apply the filter, so the counts below would include rows that are not shown.
    QString sql = selectToRun(keyField + QStringLiteral(" = ?"), {key}, &values, &complete);
    if (!complete || sql.isEmpty()) {
        return false;
    }
    QVariantList target;
    {
        SqlQuery query(*m_connection);
        run(query, sql, values);
        if (!query.next() || query.columnCount() != m_fields.size()) {
            return false;
        }
        QVariantList row;
        for (int i = 0; i < m_fields.size(); ++i) {
            row << query.value(i);
        }
        if (!rowMatches(row)) {
            return false;
        }
        for (int index : sortColumns) {
            target << row.at(index);
        }
    }

    QVariantList beforeValues;
    // Built from the row's sort values, this condition selects the rows that sort before it; those
    // rows are only counted.
    const QString before = SortsBeforeCondition(order->columns, target, &beforeValues);
    values.clear();
    sql = selectToRun(before, beforeValues, &values, &complete);
    if (!complete || sql.isEmpty()) {
        return false;
    }
    int rowsBefore = 0;
    {
        SqlQuery query(*m_connection);
        run(query, QStringLiteral("select count(*) from (%1)").arg(SelectWithoutOrder(sql)),
            values);
        rowsBefore = query.next() ? query.value(0).toInt() : 0;
    }
    // Example: 1000 rows before the key give a skip of 900. That makes 900 placeholders, and the
    // cursor starts at offset 900 and reads 300 rows: 100 above the key, the key's row and 199
    // after it. With 250 rows before, skip is 150 and openAround declines.
    const int skip = rowsBefore - RowsAboveKept;
    if (skip < FirstFetch) {
        return false; // so few rows before it that reading them costs little
    }
    // The rows skipped are the first of those before it, until rows are read.
    const QString skippedSql = sql + QStringLiteral(" rows ?");
    const QVariantList skippedValues = values + QVariantList{skip};

    values.clear();
    sql = selectToRun(QString(), {}, &values, &complete) + QStringLiteral(" offset ? rows");
    values << skip;
    auto cursor = std::make_unique<SqlQuery>(*m_connection);
    run(*cursor, sql, values);
    // Declining here still changes nothing, since the buffer is touched only after this check.
    if (cursor->columnCount() != m_fields.size()) {
        return false;
    }
    emit aboutToReset();
    m_rows.clear();
    m_deleted.clear();
    m_visible.clear();
    m_rows.reserve(skip + RowsAboveKept + FirstFetch);
    m_visible.reserve(skip + RowsAboveKept + FirstFetch);
    // Placeholders carry a uid but no values, and take view positions 0 to skip-1; readSkipped
    // fills them in place.
    for (int i = 0; i < skip; ++i) {
        Row row;
        row.uid = ++m_nextUid;
        m_rows.append(std::move(row));
        m_visible.append(i);
    }
    m_skipped = skip;
    m_skippedSql = skippedSql;
    m_skippedValues = skippedValues;
    m_cursor = std::move(cursor);
    m_state = State::Browse;
    try {
        fetchRows(RowsAboveKept + FirstFetch);
    } catch (...) {
        m_current = -1;
        m_bof = m_eof = true;
        emit reset();
        close();
        throw;
    }
    if (m_rows.size() > skip) {
        // Bounded by the first row read instead, so rows deleted above since
        // the count do not bring rows already read in twice.
        const QVariantList &firstRead = m_rows.at(skip).original;
        QVariantList boundary;
        for (int index : sortColumns) {
            boundary << firstRead.at(index);
        }
        beforeValues.clear();
        const QString above = SortsBeforeCondition(order->columns, boundary, &beforeValues);
        m_skippedValues.clear();
        m_skippedSql = selectToRun(above, beforeValues, &m_skippedValues, &complete) +
                       QStringLiteral(" rows ?");
        m_skippedValues << skip;
    }
    int found = -1;
    // The search starts at skip because placeholders hold no values to compare.
    for (int row = skip; row < m_visible.size() && found < 0; ++row) {
        if (SameKey(m_rows.at(m_visible.at(row)).values.at(keyColumn), key)) {
            found = row;
        }
    }
    // Views first settle on the first row read, as after any reopen, and
    // then follow the move to the row kept.
    m_current = m_visible.size() > skip ? skip : -1;
    m_bof = false;
    m_eof = m_current < 0;
    emit reset();
    emit stateChanged();
    emit currentChanged(m_current);
    if (found >= 0) {
        moveTo(found);
    }
    // Written elsewhere since it was counted: looked for as any locate would.
    return found >= 0 || locate(keyField, key);
}

// One read fills every row skipped above: those before the first row the
// cursor gave, as many as were counted.
void ClientDataSet::readSkipped() const
{
    if (m_skipped == 0) {
        return;
    }
    // It is called from const readers, so the fill goes through a non-const self.
    auto *self = const_cast<ClientDataSet *>(this);
    const int skipped = m_skipped;
    const QString &sql = m_skippedSql;
    const QVariantList &values = m_skippedValues;
    SqlQuery query(*m_connection);
    query.prepare(sql);
    bindParameters(query, sql, values);
    query.exec();
    const int columns = int(m_fields.size());
    int filled = 0;
    while (filled < skipped && query.next()) {
        QVariantList read;
        read.reserve(columns);
        for (int i = 0; i < columns; ++i) {
            read << query.value(i);
        }
        if (!rowMatches(read)) {
            continue; // as on any reading, a row the filter refuses here is left out
        }
        Row &row = self->m_rows[filled];
        row.values = read;
        row.original = read;
        ++filled;
    }
    self->m_skipped = 0;
    // Fewer rows before it now: the others were deleted elsewhere, or left out.
    for (int at = skipped - 1; at >= filled; --at) {
        emit self->rowAboutToBeRemoved(at);
        self->m_rows.removeAt(at);
        self->m_visible.removeAt(at);
        // Example: 900 skipped rows with only 897 read remove positions 899, 898 and 897. Each
        // removal shifts every later index, and the current row, up by one.
        for (qsizetype i = at; i < m_visible.size(); ++i) {
            --self->m_visible[i];
        }
        if (m_current > at) {
            --self->m_current;
        }
        emit self->rowRemoved(at);
    }
    if (filled < skipped) {
        emit self->currentChanged(m_current);
    }
}

void ClientDataSet::refreshWhenUsed()
{
    if (!isActive() || m_memoryOnly) {
        return;
    }
    // Rows a view watches are refreshed at once; others are only marked stale and reread on their
    // next use.
    if (isShown()) {
        refresh();
    } else {
        m_stale = true;
    }
}

bool ClientDataSet::isShown() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&ClientDataSet::reset)) ||
           isSignalConnected(QMetaMethod::fromSignal(&ClientDataSet::rowsAppended)) ||
           isSignalConnected(QMetaMethod::fromSignal(&ClientDataSet::rowChanged)) ||
           isSignalConnected(QMetaMethod::fromSignal(&ClientDataSet::rowInserted)) ||
           isSignalConnected(QMetaMethod::fromSignal(&ClientDataSet::rowRemoved)) ||
           isSignalConnected(QMetaMethod::fromSignal(&ClientDataSet::currentChanged)) ||
           isSignalConnected(QMetaMethod::fromSignal(&ClientDataSet::stateChanged));
}

// Whoever connected since the rows went stale has read none of them (every
// read comes here first), so the reread needs telling no one.
void ClientDataSet::catchUp() const
{
    if (!m_stale) {
        return;
    }
    auto *self = const_cast<ClientDataSet *>(this);
    const QSignalBlocker quiet(self);
    self->refresh();
}

void ClientDataSet::addField(const QString &name, QMetaType::Type type, int size)
{
    // A field added by hand has no relation, and its name is upper-cased like those read from a
    // select.
    m_fields.append({name.toUpper(), type, size, QString()});
}

void ClientDataSet::createDataSet()
{
    emit aboutToReset();
    // From here on, open only refilters these rows and close keeps them.
    m_memoryOnly = true;
    m_rows.clear();
    m_deleted.clear();
    m_state = State::Browse;
    rebuildVisible();
    emit reset();
    emit stateChanged();
}

int ClientDataSet::fieldIndex(const QString &name) const
{
    // The search is linear and case-insensitive and gives the first match, so "ID" finds the
    // original column, not ID_1.
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

bool ClientDataSet::rowMatches(const QVariantList &values) const
{
    if (!m_filtered || !m_filter || m_filter->isEmpty()) {
        return true;
    }
    return m_filter->matches([&](const QString &name) {
        const int index = fieldIndex(name);
        // A name the set lacks reads as a null value for the filter.
        return index < 0 ? QVariant() : values.value(index);
    });
}

void ClientDataSet::rebuildVisible()
{
    // Placeholders must be filled before the filter judges them, because they hold no values.
    if (m_skipped > 0) {
        // Whoever is told of the reset below rereads everything anyway.
        const QSignalBlocker quiet(this);
        readSkipped();
    }
    emit aboutToReset();
    m_visible.clear();
    for (int i = 0; i < m_rows.size(); ++i) {
        if (rowMatches(m_rows.at(i).values)) {
            m_visible.append(i);
        }
    }
    // The view goes back to its first row, as after an open.
    m_current = m_visible.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_visible.isEmpty();
    emit reset();
    emit currentChanged(m_current);
}

int ClientDataSet::recordCount()
{
    catchUp();
    if (m_cursor) {
        // Counting means reading the cursor to its end.
        fetchRows(-1);
    }
    return int(m_visible.size());
}

bool ClientDataSet::isEmpty()
{
    catchUp();
    // Only one batch is read, and only when nothing is visible yet.
    if (m_visible.isEmpty() && m_cursor) {
        fetchRows(FirstFetch);
    }
    return m_visible.isEmpty();
}

void ClientDataSet::setCurrent(int row)
{
    if (row != m_current) {
        m_current = row;
        emit currentChanged(m_current);
    }
}

void ClientDataSet::first()
{
    requireActive();
    catchUp();
    if (m_state != State::Browse) {
        post();
    }
    // isEmpty reads the first batch if needed, and readSkipped fills the placeholders so that row
    // 0 holds values.
    isEmpty();
    readSkipped();
    setCurrent(m_visible.isEmpty() ? -1 : 0);
    m_bof = true;
    m_eof = m_visible.isEmpty();
}

void ClientDataSet::last()
{
    requireActive();
    catchUp();
    if (m_state != State::Browse) {
        post();
    }
    // Every remaining row is read so that the last row really is the last.
    fetchRows(-1);
    setCurrent(int(m_visible.size()) - 1);
    m_eof = true;
    m_bof = m_visible.isEmpty();
}

void ClientDataSet::next()
{
    requireActive();
    catchUp();
    if (m_state != State::Browse) {
        post();
    }
    // At the last fetched row another batch is read before moving; eof is set only when no further
    // row arrives.
    if (m_current + 1 >= m_visible.size() && m_cursor) {
        fetchRows(FirstFetch);
    }
    if (m_current + 1 < m_visible.size()) {
        setCurrent(m_current + 1);
        m_bof = false;
        m_eof = false;
    } else {
        m_eof = true;
    }
}

void ClientDataSet::prior()
{
    requireActive();
    catchUp();
    if (m_state != State::Browse) {
        post();
    }
    if (m_current > 0) {
        // Stepping into the placeholders reads them all first.
        if (m_current - 1 < m_skipped) {
            readSkipped();
        }
        setCurrent(m_current - 1);
        m_bof = false;
        m_eof = false;
    } else {
        m_bof = true;
    }
}

bool ClientDataSet::moveTo(int row)
{
    requireActive();
    catchUp();
    while (row >= m_visible.size() && m_cursor) {
        fetchRows(FirstFetch);
    }
    if (row < 0 || row >= m_visible.size()) {
        return false;
    }
    if (row < m_skipped) {
        readSkipped();
        // Reading the skipped rows can drop some of them, so the row is checked again afterwards.
        if (row >= m_visible.size()) {
            return false;
        }
    }
    // A pending edit is posted only when moving to another row, so staying put keeps the edit
    // open.
    if (m_state != State::Browse && row != m_current) {
        post();
    }
    setCurrent(row);
    m_bof = m_eof = false;
    return true;
}

bool ClientDataSet::locate(const QString &field, const QVariant &value, bool caseInsensitive,
                           bool partialKey)
{
    requireActive();
    catchUp();
    const int column = fieldIndex(field);
    if (column < 0) {
        throw DbError(QStringLiteral("Campo %1 inexistente").arg(field));
    }
    // Placeholders are filled first so the scan from the top sees real values. Batches are then
    // read as the scan runs past the fetched rows, and the result is false once the cursor is
    // exhausted.
    readSkipped();
    const Qt::CaseSensitivity sensitivity =
        caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const QString wanted = value.toString();
    for (int row = 0;; ++row) {
        if (row >= m_visible.size() && !(m_cursor && fetchRows(FirstFetch))) {
            return false;
        }
        if (row >= m_visible.size()) {
            continue;
        }
        const QVariant candidate = m_rows.at(m_visible.at(row)).values.at(column);
        bool found;
        // Text on either side compares as text: partialKey accepts "Jo" for "Jose", and a number
        // 12 matches "12". Otherwise a null row value never matches.
        if (value.typeId() == QMetaType::QString || candidate.typeId() == QMetaType::QString) {
            const QString text = candidate.toString();
            found = partialKey ? text.startsWith(wanted, sensitivity)
                               : text.compare(wanted, sensitivity) == 0;
        } else {
            found = !candidate.isNull() && candidate == value;
        }
        if (found) {
            moveTo(row);
            return true;
        }
    }
}

ClientDataSet::Row &ClientDataSet::currentRow()
{
    if (m_current < 0 || m_current >= m_visible.size()) {
        throw DbError(QStringLiteral("Nenhum registro selecionado"));
    }
    return m_rows[m_visible.at(m_current)];
}

const ClientDataSet::Row &ClientDataSet::currentRowConst() const
{
    if (m_current < 0 || m_current >= m_visible.size()) {
        throw DbError(QStringLiteral("Nenhum registro selecionado"));
    }
    return m_rows.at(m_visible.at(m_current));
}

QVariant ClientDataSet::value(const QString &field) const
{
    catchUp();
    const int column = fieldIndex(field);
    if (column < 0) {
        throw DbError(QStringLiteral("Campo %1 inexistente").arg(field));
    }
    // With no current row the result is null, though an unknown field name still throws.
    if (m_current < 0 || m_current >= m_visible.size()) {
        return QVariant();
    }
    if (m_current < m_skipped) {
        readSkipped();
    }
    return currentRowConst().values.at(column);
}

QVariant ClientDataSet::value(int row, const QString &field) const
{
    const int column = fieldIndex(field);
    if (column < 0) {
        throw DbError(QStringLiteral("Campo %1 inexistente").arg(field));
    }
    return valueAt(row, column);
}

QVariant ClientDataSet::valueAt(int row, int column) const
{
    catchUp();
    // Out-of-range rows or columns read as null instead of throwing.
    if (row < 0 || row >= m_visible.size() || column < 0 || column >= m_fields.size()) {
        return QVariant();
    }
    if (row < m_skipped) {
        readSkipped();
        if (row >= m_visible.size()) {
            return QVariant();
        }
    }
    return m_rows.at(m_visible.at(row)).values.at(column);
}

// Turns an entered value into the column's type; null or invalid input becomes a typed null.
QVariant ClientDataSet::converted(int column, const QVariant &value) const
{
    const FieldInfo &field = m_fields.at(column);
    if (value.isNull() || !value.isValid()) {
        return QVariant(QMetaType(field.type));
    }
    const bool isText = value.typeId() == QMetaType::QString;
    const QString text = isText ? value.toString().trimmed() : QString();
    auto invalid = [&](const char *kind) {
        return DbError(QStringLiteral("'%1' não é um valor %2 válido")
                           .arg(value.toString(), QLatin1String(kind)));
    };
    switch (field.type) {
    // Dates and doubles become Brazilian text first. With size 10, "ABCDEFGHIJKL" is stored as
    // "ABCDEFGHIJ".
    case QMetaType::QString: {
        QString result;
        if (value.typeId() == QMetaType::QDate) {
            result = BrazilianDateText(value.toDate());
        } else if (value.typeId() == QMetaType::Double) {
            result = NumberText(value.toDouble());
        } else {
            result = value.toString();
        }
        // Text longer than its column is cut, as the stored data always was.
        return field.size > 0 ? result.left(field.size) : result;
    }
    case QMetaType::Int:
    case QMetaType::LongLong: {
        // Blank text becomes a typed null and "12x" throws; a LongLong value going into an Int
        // field is narrowed by int().
        if (isText && text.isEmpty()) {
            return QVariant(QMetaType(field.type));
        }
        bool ok = false;
        const qlonglong number = isText ? text.toLongLong(&ok) : value.toLongLong(&ok);
        if (!ok) {
            throw invalid("inteiro");
        }
        return field.type == QMetaType::Int ? QVariant(int(number)) : QVariant(number);
    }
    case QMetaType::Double: {
        if (isText && text.isEmpty()) {
            return QVariant(QMetaType(field.type));
        }
        bool ok = false;
        // Text is parsed with BrazilLocale(); other values use QVariant's own conversion.
        const double number = isText ? BrazilLocale().toDouble(text, &ok) : value.toDouble(&ok);
        if (!ok) {
            throw invalid("numérico");
        }
        return number;
    }
    case QMetaType::QDate: {
        // A date, or a date-time's date, is taken as it is. Text goes through ParseBrazilianDate,
        // and an invalid result throws.
        if (value.typeId() == QMetaType::QDate) {
            return value;
        }
        if (value.typeId() == QMetaType::QDateTime) {
            return value.toDateTime().date();
        }
        if (isText && text.isEmpty()) {
            return QVariant(QMetaType(field.type));
        }
        const QDate date = ParseBrazilianDate(text);
        if (!date.isValid()) {
            throw invalid("de data");
        }
        return date;
    }
    default:
        return value;
    }
}

void ClientDataSet::setValue(const QString &field, const QVariant &value)
{
    requireActive();
    catchUp();
    const int column = fieldIndex(field);
    if (column < 0) {
        throw DbError(QStringLiteral("Campo %1 inexistente").arg(field));
    }
    // A browsed row enters Edit first, so that cancel can bring back the values it had.
    if (m_state == State::Browse) {
        edit();
    }
    currentRow().values[column] = converted(column, value);
    emit rowChanged(m_current);
}

ClientDataSet::RowStatus ClientDataSet::rowStatus(int row) const
{
    catchUp();
    if (row < 0 || row >= m_visible.size()) {
        // Rows outside the view report Unmodified.
        return RowStatus::Unmodified;
    }
    return m_rows.at(m_visible.at(row)).status;
}

void ClientDataSet::append()
{
    requireActive();
    catchUp();
    if (m_state != State::Browse) {
        post();
    }
    // A large dataset is not read to its end for this: the row goes after
    // what has been fetched so far.
    Row row;
    row.uid = ++m_nextUid;
    row.values = QVariantList(m_fields.size());
    // Each field starts as a null of its own type.
    for (int i = 0; i < m_fields.size(); ++i) {
        row.values[i] = QVariant(QMetaType(m_fields.at(i).type));
    }
    row.status = RowStatus::Inserted;
    emit rowAboutToBeInserted(int(m_visible.size()));
    m_rows.append(row);
    m_visible.append(int(m_rows.size()) - 1);
    m_state = State::Insert;
    emit rowInserted(int(m_visible.size()) - 1);
    setCurrent(int(m_visible.size()) - 1);
    m_bof = m_eof = false;
    emit stateChanged();
}

void ClientDataSet::insert()
{
    requireActive();
    catchUp();
    if (m_state != State::Browse) {
        post();
    }
    if (m_current < 0) {
        append();
        return;
    }
    const int at = m_current;
    const int rowIndex = m_visible.at(at);
    Row row;
    row.uid = ++m_nextUid;
    row.values = QVariantList(m_fields.size());
    for (int i = 0; i < m_fields.size(); ++i) {
        row.values[i] = QVariant(QMetaType(m_fields.at(i).type));
    }
    row.status = RowStatus::Inserted;
    emit rowAboutToBeInserted(at);
    // The new row also goes before the current one in m_rows, so every visible index at or past it
    // moves up by one.
    m_rows.insert(rowIndex, row);
    for (int &index : m_visible) {
        if (index >= rowIndex) {
            ++index;
        }
    }
    m_visible.insert(at, rowIndex);
    m_state = State::Insert;
    emit rowInserted(at);
    // -2 matches no row, so setCurrent announces the position even when it is the same number as
    // before.
    m_current = -2;
    setCurrent(at);
    emit stateChanged();
}

void ClientDataSet::edit()
{
    requireActive();
    catchUp();
    if (m_state != State::Browse) {
        return;
    }
    // The values are kept so that cancel can restore them; editing twice keeps the first snapshot.
    m_editBuffer = currentRow().values;
    m_state = State::Edit;
    emit stateChanged();
}

void ClientDataSet::post()
{
    if (m_state != State::Edit && m_state != State::Insert) {
        return;
    }
    // beforePost runs before anything changes, so if it throws the row stays in editing.
    if (beforePost) {
        beforePost(*this);
    }
    Row &row = currentRow();
    // Only a row read from the select and then changed becomes Modified; an inserted row stays
    // Inserted.
    if (m_state == State::Edit && row.status == RowStatus::Unmodified &&
        row.values != row.original) {
        row.status = RowStatus::Modified;
    }
    m_state = State::Browse;
    m_editBuffer.clear();
    const int posted = m_current;
    emit rowChanged(posted);
    // The row leaves only m_visible. It stays in m_rows with its status, so changeCount still
    // counts it.
    if (!rowMatches(row.values)) {
        // A row edited out of the filter leaves the view, as on any reopen.
        emit rowAboutToBeRemoved(posted);
        m_visible.removeAt(posted);
        emit rowRemoved(posted);
        m_current = -2;
        setCurrent(qMin(posted, int(m_visible.size()) - 1));
    }
    emit stateChanged();
    if (afterPost) {
        afterPost(*this);
    }
}

void ClientDataSet::cancel()
{
    // An inserted row is dropped from both lists, and later m_rows indexes move down by one; an
    // edit gets its snapshot back.
    if (m_state == State::Insert) {
        const int at = m_current;
        const int rowIndex = m_visible.at(at);
        emit rowAboutToBeRemoved(at);
        m_rows.removeAt(rowIndex);
        m_visible.removeAt(at);
        for (int &index : m_visible) {
            if (index > rowIndex) {
                --index;
            }
        }
        m_state = State::Browse;
        emit rowRemoved(at);
        m_current = -2;
        setCurrent(qMin(at, int(m_visible.size()) - 1));
    } else if (m_state == State::Edit) {
        currentRow().values = m_editBuffer;
        m_state = State::Browse;
        emit rowChanged(m_current);
    } else {
        return;
    }
    m_editBuffer.clear();
    emit stateChanged();
}

void ClientDataSet::deleteRecord()
{
    requireActive();
    catchUp();
    currentRow(); // throws when there is no row to delete
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_state == State::Edit) {
        cancel();
    }
    const int at = m_current;
    const int rowIndex = m_visible.at(at);
    const Row row = m_rows.at(rowIndex);
    // A row that was never in the database is simply dropped. Other rows are kept in m_deleted,
    // with their values and status as they are.
    if (row.status != RowStatus::Inserted) {
        m_deleted.append(row);
    }
    emit rowAboutToBeRemoved(at);
    m_rows.removeAt(rowIndex);
    m_visible.removeAt(at);
    for (int &index : m_visible) {
        if (index > rowIndex) {
            --index;
        }
    }
    emit rowRemoved(at);
    m_current = -2;
    // The view stays at the same position, which is now the next row, or the new last row when the
    // last one was deleted.
    setCurrent(qMin(at, int(m_visible.size()) - 1));
    m_eof = m_visible.isEmpty();
}

int ClientDataSet::changeCount() const
{
    // The count covers deleted rows, every non-Unmodified row whether shown or not, and one more
    // for a pending edit or insert. Example: one deleted row, two other modified rows and one row
    // being edited give 4.
    int count = int(m_deleted.size());
    for (const Row &row : m_rows) {
        if (row.status != RowStatus::Unmodified) {
            ++count;
        }
    }
    if (m_state == State::Edit || m_state == State::Insert) {
        ++count;
    }
    return count;
}

void ClientDataSet::cancelUpdates()
{
    if (m_state != State::Browse) {
        cancel();
    }
    emit aboutToReset();
    // The rows are walked from the end so that removing an inserted row does not shift rows still
    // to be visited.
    for (qsizetype i = m_rows.size() - 1; i >= 0; --i) {
        Row &row = m_rows[i];
        if (row.status == RowStatus::Inserted) {
            m_rows.removeAt(i);
        } else {
            row.values = row.original;
            row.status = RowStatus::Unmodified;
        }
    }
    // Deleted rows come back after the others, not at their old positions.
    for (const Row &row : std::as_const(m_deleted)) {
        m_rows.append(row);
    }
    m_deleted.clear();
    rebuildVisible();
}
