/*
 * Recomputes PREV_COMPRA and TEMPO_REST for the rows of one table inside the database and returns
 * how many rows it wrote. RefreshForecasts builds a single execute block from the table name, the
 * stock column and the caller's SqlCondition, and runs it through RunAction; the two public entry
 * points differ only in those three arguments. The condition's placeholders become extra block
 * inputs after the cycle, so the values list must follow the same order.
 */
#include "pricing/forecastdata.h"

#include "data/money.h"
#include "pricing/pricingsql.h"

namespace {

// Each row's figures are read once and written only when they change. With
// no consumption per piece the stock never runs out: the duration is left
// empty rather than divided by zero, and the purchase keeps its figure.
int RefreshForecasts(Connection &connection, const QString &table, const QString &stockColumn,
                     const SqlCondition &condition, double cycleDays)
{
    // The condition becomes block input declarations plus a where text; each is spliced in only
    // when it is not empty, so an empty SqlCondition adds neither a comma nor an "and ()".
    const auto [declarations, where] = BlockParameters(condition);
    // The numbered placeholders are filled by one arg call, and %NEED% and %WEEKS% are replaced
    // afterwards as plain text. The first "?" is v_cycle, so cycleDays must be the first bound
    // value. Rows with ID 0 or below, or with an empty PRODUCAO_SEMANAL, are never read. Example:
    // p 10, g 0.5 and a 14-day cycle give a need of 10 x 0.5 x 2 = 10.00, and a stock of 25 gives
    // 25 / 5 = 5.00 weeks.
    const QString block =
        QStringLiteral(
            "execute block (v_cycle double precision = ?%1) returns (written integer) as "
            "declare v_id integer; declare v_p double precision; declare v_g double precision; "
            "declare v_s double precision; declare v_old_need varchar(40); "
            "declare v_old_weeks varchar(40); declare v_need varchar(40); "
            "declare v_weeks varchar(40); declare v_raw_p varchar(40); "
            "declare v_raw_g varchar(40); declare v_raw_s varchar(40); "
            "declare v_digits varchar(40); declare v_ok smallint; "
            "begin "
            "written = 0; "
            "for select ID, PRODUCAO_SEMANAL, GASTO_PECA, %2, PREV_COMPRA, TEMPO_REST from %3 "
            "where ID > 0 and coalesce(PRODUCAO_SEMANAL, '') <> '' %4 "
            "into :v_id, :v_raw_p, :v_raw_g, :v_raw_s, :v_old_need, :v_old_weeks do "
            "begin "
            "%5"
            "if (v_p > 0) then begin "
            "%6 %7"
            "v_need = v_old_need; "
            "if (v_g > 0) then v_need = %NEED%; "
            "if (v_p * v_g = 0) then v_weeks = ''; else v_weeks = %WEEKS%; "
            "if (v_need is distinct from v_old_need or v_weeks is distinct from v_old_weeks) "
            "then begin "
            "update %3 set PREV_COMPRA = :v_need, TEMPO_REST = :v_weeks where ID = :v_id; "
            "written = written + 1; "
            "end "
            "end "
            "end "
            "suspend; "
            "end")
            .arg(declarations.isEmpty() ? QString() : QStringLiteral(", ") + declarations,
                 stockColumn, table,
                 where.isEmpty() ? QString() : QStringLiteral("and (") + where + QLatin1Char(')'),
                 PsqlReadMoney(QStringLiteral("v_raw_p"), QStringLiteral("v_digits"),
                               QStringLiteral("v_p"), QStringLiteral("v_ok")),
                 PsqlReadMoney(QStringLiteral("v_raw_g"), QStringLiteral("v_digits"),
                               QStringLiteral("v_g"), QStringLiteral("v_ok")),
                 PsqlReadMoney(QStringLiteral("v_raw_s"), QStringLiteral("v_digits"),
                               QStringLiteral("v_s"), QStringLiteral("v_ok")))
            .replace(QStringLiteral("%NEED%"),
                     SqlTwoDecimals(QStringLiteral("v_p * v_g * (v_cycle / 7)")))
            .replace(QStringLiteral("%WEEKS%"),
                     SqlTwoDecimals(QStringLiteral("v_s / (v_p * v_g)")));
    // The block suspends exactly once, so its single row carries the count; a missing row is read
    // as 0.
    int written = 0;
    RunAction(connection, [&] {
        SqlQuery query(connection);
        query.exec(block, QVariantList{cycleDays} + condition.parameters);
        written = query.next() ? query.value(0).toInt() : 0;
    });
    return written;
}

} // namespace

int RefreshProductForecasts(Connection &connection, const SqlCondition &condition,
                            double cycleDays)
{
    // Products keep their stock in T_KG, and the caller's condition selects which ESTOQUE rows are
    // touched.
    return RefreshForecasts(connection, QStringLiteral("ESTOQUE"), QStringLiteral("T_KG"),
                            condition, cycleDays);
}

int RefreshColourForecasts(Connection &connection, int productId, double cycleDays)
{
    // Colours keep their stock in PESO; the condition binds productId to ID_PROD, so only that
    // product's colours are recomputed.
    return RefreshForecasts(connection, QStringLiteral("COR"), QStringLiteral("PESO"),
                            SqlCondition{QStringLiteral("ID_PROD = ?"), {productId}}, cycleDays);
}

double CycleDays(const QString &cycleText)
{
    return ParseMoney(cycleText);
}
