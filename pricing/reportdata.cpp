#include "pricing/reportdata.h"

#include "data/money.h"
#include "pricing/pricingsql.h"

namespace {

// "ID + 0" keeps the optimizer from walking the whole primary key beside the
// index the condition uses (the log has a million lines).
QString Where(const SqlCondition &condition)
{
    return condition.text.isEmpty()
               ? QStringLiteral(" where ID + 0 > 0")
               : QStringLiteral(" where ID + 0 > 0 and (") + condition.text + QLatin1Char(')');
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
    // Each price read once; only the totals that change are written.
    const auto [declarations, where] = BlockParameters(condition);
    const QString block =
        QStringLiteral("execute block %1 returns (written integer) as "
                       "declare v_id integer; declare v_old varchar(40); "
                       "declare v_total double precision; declare v_new varchar(40); "
                       "begin "
                       "written = 0; "
                       "for select ID, coalesce(QTD, 0) * %2, T_VENDA from ESTOQUE "
                       "where ID > 0 %3 into :v_id, :v_total, :v_old do "
                       "begin "
                       "v_new = %4; "
                       "if (v_new is distinct from v_old) then begin "
                       "update ESTOQUE set T_VENDA = :v_new where ID = :v_id; "
                       "written = written + 1; "
                       "end "
                       "end "
                       "suspend; "
                       "end")
            .arg(declarations.isEmpty() ? QString()
                                        : QLatin1Char('(') + declarations + QLatin1Char(')'),
                 SqlMoneyValue(QStringLiteral("PRECO_VENDA")),
                 where.isEmpty() ? QString() : QStringLiteral("and (") + where + QLatin1Char(')'),
                 SqlNumberText(QStringLiteral("v_total")));
    int written = 0;
    RunAction(connection, [&] {
        SqlQuery query(connection);
        query.exec(block, condition.parameters);
        written = query.next() ? query.value(0).toInt() : 0;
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
                    Where(condition) + QStringLiteral(" order by ID + 0"),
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
    // One step along the type index per type, not a walk over every line:
    // the next type is the first at or after the last one followed by the
    // lowest character, which the index finds without passing its lines.
    QStringList types;
    QVariant type = SelectValue(
        connection,
        QStringLiteral("select first 1 TIPO from ACOMPANHAMENTO where TIPO is not null "
                       "order by TIPO"));
    while (type.isValid() && !type.isNull()) {
        types << type.toString();
        type = SelectValue(connection,
                           QStringLiteral("select first 1 TIPO from ACOMPANHAMENTO "
                                          "where TIPO >= ? order by TIPO"),
                           {type.toString() + QChar(1)});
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
