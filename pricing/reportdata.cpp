#include "pricing/reportdata.h"

#include "data/money.h"
#include "pricing/pricingsql.h"

namespace {

QString Where(const SqlCondition &condition)
{
    return condition.text.isEmpty()
               ? QStringLiteral(" where ID > 0")
               : QStringLiteral(" where ID > 0 and (") + condition.text + QLatin1Char(')');
}

QList<int> SelectIds(Connection &connection, const QString &sql, const QVariantList &values)
{
    QList<int> ids;
    SqlQuery query(connection);
    query.exec(sql, values);
    while (query.next()) {
        ids << query.value(0).toInt();
    }
    return ids;
}

// Firebird takes at most 1,500 items in one IN list.
constexpr int IdsPerStatement = 500;

void DeleteByIds(Connection &connection, const QString &table, const QString &column,
                 const QList<int> &ids)
{
    for (int first = 0; first < ids.size(); first += IdsPerStatement) {
        const QList<int> part = ids.mid(first, IdsPerStatement);
        QVariantList values;
        for (int id : part) {
            values << id;
        }
        const QString marks = QStringList(part.size(), QStringLiteral("?")).join(QLatin1Char(','));
        ExecSql(connection,
                QStringLiteral("delete from ") + table + QStringLiteral(" where ") + column +
                    QStringLiteral(" in (") + marks + QLatin1Char(')'),
                values);
    }
}

} // namespace

double ProductPieces(Connection &connection, const SqlCondition &condition)
{
    return SelectValue(connection,
                       QStringLiteral("select coalesce(sum(QTD), 0) from ESTOQUE") +
                           Where(condition),
                       condition.parameters)
        .toDouble();
}

StockTotals ReportTotals(Connection &connection, const SqlCondition &condition)
{
    SqlQuery query(connection);
    query.exec(QStringLiteral("select coalesce(sum(coalesce(QTD, 0) * %1), 0), "
                              "coalesce(sum(coalesce(QTD, 0) * %2), 0), coalesce(sum(QTD), 0) "
                              "from ESTOQUE")
                       .arg(SqlMoneyValue(QStringLiteral("CUSTO")),
                            SqlMoneyValue(QStringLiteral("PRECO_VENDA"))) +
                   Where(condition),
               condition.parameters);
    StockTotals totals;
    if (query.next()) {
        totals = {query.value(0).toDouble(), query.value(1).toDouble(), query.value(2).toDouble()};
    }
    return totals;
}

int WriteSaleTotals(Connection &connection, const SqlCondition &condition)
{
    const QString total = SqlNumberText(QStringLiteral("coalesce(QTD, 0) * ") +
                                        SqlMoneyValue(QStringLiteral("PRECO_VENDA")));
    int written = 0;
    RunAction(connection, [&] {
        SqlQuery query(connection);
        query.exec(QStringLiteral("update ESTOQUE set T_VENDA = ") + total + Where(condition) +
                       QStringLiteral(" and T_VENDA is distinct from ") + total,
                   condition.parameters);
        written = query.numRowsAffected();
    });
    return written;
}

int RemoveOldEmptyProducts(Connection &connection, const SqlCondition &condition,
                           const QDate &today)
{
    int removed = 0;
    RunAction(connection, [&] {
        QVariantList values = condition.parameters;
        values << today.addDays(-183);
        const QList<int> ids = SelectIds(
            connection,
            QStringLiteral("select ID from ESTOQUE") + Where(condition) +
                QStringLiteral(" and coalesce(QTD, 0) < 1 and ATUALIZADO <= ? with lock"),
            values);
        DeleteByIds(connection, QStringLiteral("CUSTOS"), QStringLiteral("ID_PROD"), ids);
        DeleteByIds(connection, QStringLiteral("COR"), QStringLiteral("ID_PROD"), ids);
        DeleteByIds(connection, QStringLiteral("ESTOQUE"), QStringLiteral("ID"), ids);
        removed = int(ids.size());
    });
    return removed;
}

MovementTotals ComputeMovementTotals(Connection &connection, const SqlCondition &condition)
{
    MovementTotals totals;
    {
        SqlQuery sums(connection);
        sums.exec(QStringLiteral("select coalesce(sum(QTD), 0), coalesce(sum(%1), 0) "
                                 "from ACOMPANHAMENTO")
                          .arg(SqlMoneyValue(QStringLiteral("V_TOTAL"))) +
                      Where(condition),
                  condition.parameters);
        if (sums.next()) {
            totals.quantity = sums.value(0).toDouble();
            totals.value = sums.value(1).toDouble();
        }
    }
    SqlQuery oldest(connection);
    oldest.exec(QStringLiteral("select first 1 REF, V_UNI from ACOMPANHAMENTO") +
                    Where(condition) + QStringLiteral(" order by ID"),
                condition.parameters);
    if (!oldest.next()) {
        return totals;
    }
    const QString ref = oldest.value(0).toString();
    const double unit = ParseMoney(oldest.value(1).toString());
    oldest.finish();
    const double cost = ParseMoney(
        SelectValue(connection,
                    QStringLiteral("select first 1 CUSTO from ESTOQUE where REF = ? order by ID"),
                    {ref})
            .toString());
    totals.profit = (unit - cost) * totals.quantity;
    return totals;
}

QStringList MovementTypes(Connection &connection)
{
    // One index probe per type instead of a walk over every log line.
    QStringList types;
    SqlQuery query(connection);
    query.exec(
        QStringLiteral("with recursive T (TIPO) as ("
                       " select min(TIPO) from ACOMPANHAMENTO"
                       " union all"
                       " select (select min(A.TIPO) from ACOMPANHAMENTO A where A.TIPO > T.TIPO)"
                       " from T where T.TIPO is not null) "
                       "select TIPO from T where TIPO is not null"));
    while (query.next()) {
        types << query.value(0).toString();
    }
    return types;
}

double MovementPieces(Connection &connection, const SqlCondition &condition)
{
    return SelectValue(connection,
                       QStringLiteral("select coalesce(sum(QTD), 0) from ACOMPANHAMENTO") +
                           Where(condition),
                       condition.parameters)
        .toDouble();
}
