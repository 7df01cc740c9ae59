/*
 * Builds the generated benchmark database and supplies the helpers the area generators share.
 * GenerateBenchmarkDatabase creates the schema and switches off the indexes no constraint owns. It
 * then runs the area generators in a fixed order on one GeneratorContext, so each generator
 * continues the same random stream. At the end it rebuilds those indexes, recomputes statistics
 * and advances the ID sequences. GeneratorContext holds the connection, the seeded generator and
 * at most one open transaction. BulkInserter writes rows through one prepared insert and lets the
 * context commit every BatchRows rows.
 */
#include "bench/datagenerator.h"

#include "bench/generatorcontext.h"
#include "data/money.h"
#include "data/schema.h"
#include "data/sharedops.h"

#include <cmath>

namespace {

// Rows per commit: big enough that commits cost nothing, small enough that
// the undo log of one transaction stays modest.
constexpr int BatchRows = 50000;
// About five years of days, 1825 in all; leap days are ignored.
constexpr int HistoryDays = 5 * 365;

// The tables whose GEN_<table>_ID sequences stepSequences advances past the loaded IDs.
QStringList loadedTables()
{
    return {"CAT_ESTOQUE",  "ESTOQUE",       "COR",        "CAT_CUSTOS",     "CUSTOS_ALL",
            "CUSTOS",       "PRECOS_PROD",   "FORNECEDOR", "CLIENTES",       "VENDEDOR",
            "TIPOCAIXA",    "PONTOVENDA",    "LISTAVENDA", "ACOMPANHAMENTO", "CAIXA",
            "CONTASAPAGAR", "CONTASARECEBER"};
}

// Indexes that no constraint owns can be switched off during the load and
// rebuilt once at the end, which is far cheaper than updating them per row.
QStringList plainIndexes(Connection &connection)
{
    QStringList names;
    SqlQuery query(connection);
    // Picks user indexes that no constraint refers to. Primary key, unique and foreign key indexes
    // stay active throughout the load.
    query.exec(QStringLiteral(
        "select trim(i.RDB$INDEX_NAME) from RDB$INDICES i "
        "where coalesce(i.RDB$SYSTEM_FLAG, 0) = 0 and not exists ("
        "select 1 from RDB$RELATION_CONSTRAINTS c where c.RDB$INDEX_NAME = i.RDB$INDEX_NAME)"));
    while (query.next()) {
        names << query.value(0).toString();
    }
    return names;
}

QStringList allIndexes(Connection &connection)
{
    QStringList names;
    SqlQuery query(connection);
    query.exec(QStringLiteral("select trim(RDB$INDEX_NAME) from RDB$INDICES "
                              "where coalesce(RDB$SYSTEM_FLAG, 0) = 0"));
    while (query.next()) {
        names << query.value(0).toString();
    }
    return names;
}

void setIndexesActive(Connection &connection, const QStringList &indexes, bool active)
{
    for (const QString &name : indexes) {
        // Names are pasted into DDL text, so only plain identifiers are used; any other index is
        // left as it is.
        if (!IsSqlIdentifier(name)) {
            continue;
        }
        ExecSql(connection,
                QStringLiteral("ALTER INDEX %1 %2")
                    .arg(name, active ? QStringLiteral("ACTIVE") : QStringLiteral("INACTIVE")));
    }
}

// NextId keeps a sequence in step with each table; start it at the loaded rows.
void stepSequences(Connection &connection)
{
    for (const QString &table : loadedTables()) {
        const qlonglong highest =
            SelectValue(connection,
                        QStringLiteral("select coalesce(max(ID), 0) from %1").arg(table))
                .toLongLong();
        const QString sequence = QStringLiteral("GEN_%1_ID").arg(table);
        const qlonglong current =
            SelectValue(connection,
                        QStringLiteral("select gen_id(%1, 0) from RDB$DATABASE").arg(sequence))
                .toLongLong();
        // Example: CAIXA loaded up to ID 500000 with its sequence at 0 runs gen_id(GEN_CAIXA_ID,
        // 500000). A sequence already ahead of the data is never moved back.
        if (highest > current) {
            SelectValue(connection,
                        QStringLiteral("select gen_id(%1, cast(? as bigint)) from RDB$DATABASE")
                            .arg(sequence),
                        {highest - current});
        }
    }
}

} // namespace

QDate GeneratedLandmarks::lastDay()
{
    // A fixed date, so every generated date is the same whenever the generator runs.
    return QDate(2024, 12, 31);
}

QDate GeneratedLandmarks::busyDay()
{
    // 1825 / 2 is 912 in integer division, so this is 912 days before the last day.
    return lastDay().addDays(-HistoryDays / 2);
}

GeneratorContext::GeneratorContext(Connection &database, double volume, quint64 seed)
    : connection(database), random(seed), scale(volume)
{
}

int GeneratorContext::count(int atScaleOne) const
{
    // Rounds, but never goes below 1: scale 0.001 with 100 gives 0.1, rounded to 0 and raised to
    // 1.
    return std::max(1, int(std::llround(atScaleOne * scale)));
}

int GeneratorContext::historyDays() const
{
    return HistoryDays;
}

QDate GeneratorContext::dayOf(qint64 index, qint64 count) const
{
    // Spreads the indexes evenly from the first to the last day of the history. With count 3,
    // index 1 gives 1 * 1824 / 2 = 912. A single row falls on the first day.
    const qint64 day = count <= 1 ? 0 : index * (HistoryDays - 1) / (count - 1);
    return GeneratedLandmarks::lastDay().addDays(day - (HistoryDays - 1));
}

void GeneratorContext::report(const QString &table, qint64 rows)
{
    // Commits first, so the rows reported are already written.
    commit();
    if (progress) {
        progress(QStringLiteral("%1: %2").arg(table).arg(rows));
    }
}

void GeneratorContext::beginRow()
{
    // A transaction is opened only when the first row after a commit arrives.
    if (!m_scope) {
        m_scope = std::make_unique<TransactionScope>(connection);
    }
}

void GeneratorContext::rowWritten()
{
    if (++m_uncommitted >= BatchRows) {
        commit();
    }
}

void GeneratorContext::commit()
{
    // Without an open transaction this only resets the counter.
    if (m_scope) {
        m_scope->commit();
        m_scope.reset();
    }
    m_uncommitted = 0;
}

BulkInserter::BulkInserter(GeneratorContext &context, const QString &table,
                           const QStringList &columns)
    : m_context(context), m_table(table), m_insert(context.connection)
{
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i) {
        marks << QStringLiteral("?");
    }
    // One placeholder per column. add() binds its values by position, so they must come in the
    // same order as the columns.
    m_insert.prepare(
        QStringLiteral("insert into %1 (%2) values (%3)")
            .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
}

void BulkInserter::add(const QVariantList &values)
{
    m_context.beginRow();
    for (int i = 0; i < values.size(); ++i) {
        m_insert.bindValue(i, values.at(i));
    }
    m_insert.exec();
    ++m_rows;
    m_context.rowWritten();
}

void BulkInserter::finish()
{
    m_context.report(m_table, m_rows);
}

QString TwoDecimals(double value)
{
    // Writes the number with two decimals and a decimal comma: 1234.5 becomes "1234,50".
    return QString::number(value, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString RandomDigits(BenchRandom &random, int count)
{
    QString text;
    for (int i = 0; i < count; ++i) {
        text += QChar(u'0' + random.below(10));
    }
    return text;
}

QString MoneyForm(double value, int form)
{
    // Chooses among four text forms of the same amount by form modulo 4. Form 2 puts the minus
    // before "R$" for negative values.
    switch (form % 4) {
    case 0:
        return FormatMoney(value);
    case 1:
        return NumberText(value);
    case 2:
        return value < 0 ? QStringLiteral("-R$ ") + TwoDecimals(-value)
                         : QStringLiteral("R$ ") + TwoDecimals(value);
    default:
        return TwoDecimals(value);
    }
}

void GenerateBenchmarkDatabase(const ConnectionParams &params, const GeneratorOptions &options,
                               const std::function<void(const QString &)> &progress)
{
    // The negated comparison also rejects NaN, which fails any > test.
    if (!(options.scale > 0.0)) {
        throw DbError(QStringLiteral("A escala deve ser maior que zero"));
    }
    CreateDatabaseWithSchema(params);
    Connection connection;
    connection.open(params);
    const QStringList indexes = plainIndexes(connection);
    // Every area generator below writes with these indexes inactive.
    setIndexesActive(connection, indexes, false);

    GeneratorContext context(connection, options.scale, options.seed);
    context.progress = progress;
    GenerateRegistries(context);
    GenerateCosts(context);
    GenerateProducts(context);
    GenerateSales(context);
    GenerateMovementLog(context);
    GenerateCashBook(context);
    GenerateBills(context);
    GenerateOperations(context);
    GenerateProduction(context);
    GeneratePayroll(context);

    if (progress) {
        progress(QStringLiteral("índices"));
    }
    // Each index is rebuilt once, over all the loaded rows.
    setIndexesActive(connection, indexes, true);
    // The primary keys were built on empty tables: give the optimiser the
    // selectivity of the loaded rows.
    for (const QString &name : allIndexes(connection)) {
        if (IsSqlIdentifier(name)) {
            ExecSql(connection, QStringLiteral("SET STATISTICS INDEX %1").arg(name));
        }
    }
    // Runs after the load, so the explicit IDs written above do not collide with IDs that NextId
    // hands out later.
    stepSequences(connection);
    connection.close();
}
