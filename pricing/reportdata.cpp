/*
 * Computes the stock report's and the movement history's figures in the database, over the rows a
 * filter condition selects. RunSalePass builds one execute block that reads each product's price
 * and cost texts with PsqlReadMoney and sums cost, sale and pieces. When writing, it also updates
 * T_VENDA. ReportTotals and WriteSaleTotals are its two uses. RemoveOldEmptyProducts deletes old
 * empty products together with their CUSTOS and COR rows in one action, and the movement functions
 * read ACOMPANHAMENTO.
 */
#include "pricing/reportdata.h"

#include "data/money.h"
#include "pricing/pricingsql.h"

namespace {

// "ID + 0" keeps the optimizer from walking the whole primary key beside the
// index the condition uses (the log has a million lines).
QString Where(const SqlCondition &condition)
{
    // The condition is parenthesised so that an "or" inside it cannot bypass the leading term.
    return condition.text.isEmpty()
               ? QStringLiteral(" where ID + 0 > 0")
               : QStringLiteral(" where ID + 0 > 0 and (") + condition.text + QLatin1Char(')');
}

} // namespace

// coalesce gives 0 instead of null when no product matches.
double ProductPieces(Connection &connection, const SqlCondition &condition)
{
    return SelectValue(connection,
                       QStringLiteral("select coalesce(sum(QTD), 0) from ESTOQUE") +
                           Where(condition),
                       condition.parameters)
        .toDouble();
}

namespace {

// One pass over the shown products: each price and cost read once, the sums
// returned and, when asked, T_VENDA written where it changes.
struct SalePass
{
    // Counts the products whose T_VENDA changed; it stays 0 in a pass that does not write.
    int written = 0;
    StockTotals totals;
};

// Parameters bind in order: v_write first, then the f_N from BlockParameters, as in the list
// passed to exec. Trace: QTD 3, PRECO_VENDA "R$ 12,50" and CUSTO "8" add 37.5 to sale and 24 to
// cost. v_new "37,5" is then written unless T_VENDA already holds it, and a null T_VENDA counts as
// distinct. An unreadable price or cost adds 0.
SalePass RunSalePass(Connection &connection, const SqlCondition &condition, bool write)
{
    const auto [declarations, where] = BlockParameters(condition);
    const QString block =
        QStringLiteral(
            "execute block (v_write smallint = ?%1) "
            "returns (written integer, cost double precision, sale double precision, "
            "pieces double precision) as "
            "declare v_id integer; declare v_qtd double precision; declare v_old varchar(25); "
            "declare v_raw_price varchar(40); declare v_raw_cost varchar(40); "
            "declare v_digits varchar(40); declare v_price double precision; "
            "declare v_cost double precision; declare v_ok smallint; "
            "declare v_total double precision; declare v_new varchar(40); "
            "begin "
            "written = 0; cost = 0; sale = 0; pieces = 0; "
            "for select ID, coalesce(QTD, 0), PRECO_VENDA, CUSTO, T_VENDA from ESTOQUE "
            "where ID + 0 > 0 %2 into :v_id, :v_qtd, :v_raw_price, :v_raw_cost, :v_old do "
            "begin "
            "%3 %4"
            "v_total = v_qtd * v_price; "
            "cost = cost + v_qtd * v_cost; sale = sale + v_total; pieces = pieces + v_qtd; "
            "if (v_write = 1) then begin "
            "v_new = %5; "
            "if (v_new is distinct from v_old) then begin "
            "update ESTOQUE set T_VENDA = :v_new where ID = :v_id; "
            "written = written + 1; "
            "end "
            "end "
            "end "
            "suspend; "
            "end")
            .arg(declarations.isEmpty() ? QString() : QStringLiteral(", ") + declarations,
                 where.isEmpty() ? QString() : QStringLiteral("and (") + where + QLatin1Char(')'),
                 PsqlReadMoney(QStringLiteral("v_raw_price"), QStringLiteral("v_digits"),
                               QStringLiteral("v_price"), QStringLiteral("v_ok")),
                 PsqlReadMoney(QStringLiteral("v_raw_cost"), QStringLiteral("v_digits"),
                               QStringLiteral("v_cost"), QStringLiteral("v_ok")),
                 SqlNumberText(QStringLiteral("v_total")));
    SalePass pass;
    auto run = [&] {
        SqlQuery query(connection);
        query.exec(block, QVariantList{write ? 1 : 0} + condition.parameters);
        // Without a returned row, the pass keeps its zero totals.
        if (query.next()) {
            pass.written = query.value(0).toInt();
            pass.totals = {query.value(1).toDouble(), query.value(2).toDouble(),
                           query.value(3).toDouble()};
        }
    };
    // Only the writing pass runs through RunAction, as the removal below does; the read-only pass
    // runs the block directly.
    if (write) {
        RunAction(connection, run);
    } else {
        run();
    }
    return pass;
}

} // namespace

StockTotals ReportTotals(Connection &connection, const SqlCondition &condition)
{
    return RunSalePass(connection, condition, false).totals;
}

int WriteSaleTotals(Connection &connection, const SqlCondition &condition, StockTotals *totals)
{
    const SalePass pass = RunSalePass(connection, condition, true);
    if (totals) {
        *totals = pass.totals;
    }
    return pass.written;
}

int RemoveOldEmptyProducts(Connection &connection, const SqlCondition &condition,
                           const QDate &today)
{
    // The products are locked first; then each table is cleared in one pass
    // (its pages written once), over exactly the rows this action locked, so
    // a product that another workstation empties meanwhile is not touched.
    const auto [declarations, where] = BlockParameters(condition);
    // A null QTD counts as 0 and so is below 1. An ATUALIZADO at or before v_limit qualifies.
    const QString shown =
        QStringLiteral("ID + 0 > 0 %1 and coalesce(QTD, 0) < 1 and ATUALIZADO <= :v_limit")
            .arg(where.isEmpty() ? QString() : QStringLiteral("and (") + where + QLatin1Char(')'));
    // Keeps only rows whose current record version was made by this transaction, which after the
    // with-lock loop are the rows it locked.
    const QString locked = shown + QStringLiteral(" and RDB$RECORD_VERSION = CURRENT_TRANSACTION");
    // removed counts the locked rows. The min and max of their IDs bound the CUSTOS and COR
    // deletes to that range; with nothing locked both are null, so between matches nothing. The
    // child tables are cleared before ESTOQUE because their exists test needs the product rows
    // still present.
    const QString block =
        QStringLiteral("execute block (v_limit date = ?%1) returns (removed integer) as "
                       "declare v_id integer; declare v_first integer; "
                       "declare v_last integer; "
                       "begin "
                       "removed = 0; "
                       "for select ID from ESTOQUE where %2 with lock into :v_id do "
                       "removed = removed + 1; "
                       "select min(ID), max(ID) from ESTOQUE where %3 into :v_first, :v_last; "
                       "delete from CUSTOS where ID_PROD between :v_first and :v_last "
                       "and exists (select 1 from ESTOQUE where ID = CUSTOS.ID_PROD and %3); "
                       "delete from COR where ID_PROD between :v_first and :v_last "
                       "and exists (select 1 from ESTOQUE where ID = COR.ID_PROD and %3); "
                       "delete from ESTOQUE where %3; "
                       "suspend; "
                       "end")
            .arg(declarations.isEmpty() ? QString() : QStringLiteral(", ") + declarations, shown,
                 locked);
    int removed = 0;
    RunAction(connection, [&] {
        SqlQuery query(connection);
        // v_limit binds first. The test is <=, so a product last updated exactly 183 days before
        // today is removed.
        query.exec(block, QVariantList{today.addDays(-183)} + condition.parameters);
        removed = query.next() ? query.value(0).toInt() : 0;
    });
    return removed;
}

MovementTotals ComputeMovementTotals(Connection &connection, const SqlCondition &condition)
{
    MovementTotals totals;
    {
        SqlQuery sums(connection);
        // SqlMoneyValue reads each V_TOTAL text, so an unreadable one adds 0 to value.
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
    // Releases this result before another statement runs on the same connection.
    oldest.finish();
    const double cost = ParseMoney(
        SelectValue(connection,
                    QStringLiteral("select first 1 CUSTO from ESTOQUE where REF = ? order by ID"),
                    {ref})
            .toString());
    // Quantity 10, V_UNI "15,00" and CUSTO "9,50" give a profit of 55. The cost comes from the
    // lowest-ID product with the line's REF. With no matching line, profit stays 0.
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
    // The loop stops at the first invalid or null result. After "Saida", the search is for TIPO >=
    // "Saida" + QChar(1), which skips "Saida" itself and finds the next greater type, such as
    // "Saida2".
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
