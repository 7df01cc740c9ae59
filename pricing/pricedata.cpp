/*
 * Stores product price data. SavePrices keeps one PRECOS_PROD row per product: it locks the
 * product row, then updates the lowest existing row or inserts one. UpdateSectorPrices raises the
 * sale price and rewrites the margin of every product in a sector through one server-side execute
 * block, all inside one RunAction. SqlMarginText builds the SQL text expression for that margin.
 */
#include "pricing/pricedata.h"

#include "data/sharedops.h"
#include "pricing/pricingsql.h"

namespace {

// "00.00 %": two decimals and at least two whole digits.
QString SqlMarginText(const QString &expression)
{
    // The value is fixed to two decimals before it becomes text. Worked values: 7.5 gives "07,50
    // %", -3.25 gives "-03,25 %", 12 gives "12,00 %", so the sign and zero padding come from the
    // absolute value.
    const QString value = QStringLiteral("cast(%1 as numeric(18,2))").arg(expression);
    // Varchar branches: a CASE of plain literals would pad '' to a blank.
    return QStringLiteral("(case when %1 < 0 then cast('-' as varchar(1)) else '' end || "
                          "case when abs(%1) < 10 then cast('0' as varchar(1)) else '' end || "
                          "replace(cast(abs(%1) as varchar(40)), '.', ',') || ' %')")
        .arg(value);
}

} // namespace

// Stays 0 until the action sets it; the lambda assigns it on both the update path and the insert
// path.
int SavePrices(Connection &connection, const AlternativePrices &prices)
{
    int id = 0;
    RunAction(connection, [&] {
        {
            // The query is scoped so it ends before the next statements. The empty loop fetches
            // the row, because the lock is taken as the row is fetched.
            SqlQuery lock(connection);
            lock.exec(QStringLiteral("select ID from ESTOQUE where ID = ? with lock"),
                      {prices.productId});
            while (lock.next()) {
            }
        }
        // If a product somehow has several rows, the lowest ID is the one updated and returned.
        const QVariant existing = SelectValue(
            connection,
            QStringLiteral("select first 1 ID from PRECOS_PROD where ID_PROD = ? order by ID"),
            {prices.productId});
        if (existing.isValid() && !existing.isNull()) {
            id = existing.toInt();
            ExecSql(connection,
                    QStringLiteral("update PRECOS_PROD set PRECO1 = ?, PRECO2 = ?, PRECO3 = ? "
                                   "where ID = ?"),
                    {prices.price1, prices.price2, prices.price3, id});
            return;
        }
        // The row ID shown in the window is kept only when it is positive and no row holds it. For
        // example, 0, or an ID already used, takes NextId instead.
        id = prices.id;
        const QVariant taken = SelectValue(
            connection, QStringLiteral("select ID from PRECOS_PROD where ID = ?"), {id});
        if (id <= 0 || (taken.isValid() && !taken.isNull())) {
            id = NextId(connection, QStringLiteral("PRECOS_PROD"));
        }
        ExecSql(connection,
                QStringLiteral("insert into PRECOS_PROD (ID, ID_PROD, PRECO1, PRECO2, PRECO3) "
                               "values (?, ?, ?, ?, ?)"),
                {id, prices.productId, prices.price1, prices.price2, prices.price3});
    });
    return id;
}

// A percentage that does not parse returns BadPercentage before any statement runs. Worked example
// with 10 %: old price 50,00 becomes 55,00, and with cost 30,00 the margin is 55 x (50 - 30) / 100
// = 11, shown as "11,00 %".
SectorUpdate UpdateSectorPrices(Connection &connection, const QString &sector,
                                const QString &percentText)
{
    const std::optional<double> percent = ReadNumber(percentText);
    if (!percent) {
        return {SectorUpdate::BadPercentage, QString(), 0};
    }
    // Each product is read without a lock and written only if its price and
    // cost are still what was read; when another workstation changed them
    // in between, the row is read again under its lock and recomputed. A
    // lock taken on every row first would write each row twice.
    const QString block =
        QStringLiteral(
            "execute block (v_percent double precision = ?, v_sector varchar(20) = ?) "
            "returns (bad_ref varchar(25), written integer) as "
            "declare v_id integer; declare v_ref varchar(25); declare v_sector_now varchar(20); "
            "declare v_raw_price varchar(40); declare v_raw_cost varchar(40); "
            "declare v_digits varchar(40); declare v_old double precision; "
            "declare v_paid double precision; declare v_new double precision; "
            "declare v_price_ok smallint; declare v_cost_ok smallint; declare v_done smallint; "
            "begin "
            "written = 0; "
            "products: for select ID, coalesce(REF, ''), PRECO_VENDA, CUSTO from ESTOQUE "
            "where ID > 0 and SETOR = :v_sector "
            "into :v_id, :v_ref, :v_raw_price, :v_raw_cost do "
            "begin "
            "v_done = 0; "
            "while (v_done = 0) do begin "
            "%1 %2"
            "if (v_price_ok = 0 or v_cost_ok = 0) then begin bad_ref = v_ref; leave products; end "
            "v_new = v_old + v_old * v_percent / 100; "
            "update ESTOQUE set PRECO_VENDA = %3, M_LUCRO = %4 where ID = :v_id "
            "and PRECO_VENDA is not distinct from :v_raw_price "
            "and CUSTO is not distinct from :v_raw_cost; "
            "if (row_count > 0) then begin written = written + 1; v_done = 1; end "
            "else begin "
            "v_sector_now = null; "
            "select PRECO_VENDA, CUSTO, SETOR from ESTOQUE where ID = :v_id with lock "
            "into :v_raw_price, :v_raw_cost, :v_sector_now; "
            "if (v_sector_now is distinct from v_sector) then v_done = 1; "
            "end "
            "end "
            "end "
            "suspend; "
            "end")
            .arg(PsqlReadMoney(QStringLiteral("v_raw_price"), QStringLiteral("v_digits"),
                               QStringLiteral("v_old"), QStringLiteral("v_price_ok")),
                 PsqlReadMoney(QStringLiteral("v_raw_cost"), QStringLiteral("v_digits"),
                               QStringLiteral("v_paid"), QStringLiteral("v_cost_ok")),
                 SqlTwoDecimals(QStringLiteral(":v_new")),
                 SqlMarginText(QStringLiteral(":v_new * (:v_old - :v_paid) / 100")));
    // Throwing out of the lambda ends the action, and the REF is carried out in the exception;
    // outside, it becomes Unreadable with zero products updated.
    struct Refused
    {
        QString ref;
    };
    SectorUpdate result;
    try {
        RunAction(connection, [&] {
            // Reset inside the lambda, so the result reflects only this run of the action.
            result = {};
            SqlQuery query(connection);
            // The percentage and sector bind in order to the block's two input parameters. The
            // sector must equal SETOR exactly.
            query.exec(block, {*percent, sector});
            // The block suspends once, so it yields at most one row; with none, the result stays
            // Done with 0 updated.
            if (!query.next()) {
                return;
            }
            if (!query.value(0).isNull()) {
                // What was written before it goes with the action.
                throw Refused{query.value(0).toString()};
            }
            // Products that left the sector between the first read and the locked read are skipped
            // and not counted.
            result.updated = query.value(1).toInt();
        });
    } catch (const Refused &refused) {
        return {SectorUpdate::Unreadable, refused.ref, 0};
    }
    return result;
}
