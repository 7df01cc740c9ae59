#include "stock/stockdata.h"

#include "data/money.h"
#include "data/sharedops.h"

namespace {

constexpr double WeightTolerance = 1e-9;

bool refused(StockGuard guard, const StockChange &change, int pieces, double weight)
{
    if (guard == StockGuard::None) {
        return false;
    }
    if (change.pieces < 0 && pieces < 0) {
        return true;
    }
    return guard == StockGuard::PiecesAndWeight && change.weight < 0 && weight < -WeightTolerance;
}

// A text column changed by a movement: untouched when nothing moves, so a
// stored "R$ 2,50" or an empty text stays as it was written.
QVariant movedText(const QVariant &stored, double delta)
{
    if (delta == 0) {
        return stored;
    }
    return NumberText(ParseMoney(stored.toString()) + delta);
}

QVariant textOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

QVariant intOrNull(const std::optional<int> &value)
{
    return value ? QVariant(*value) : QVariant(QMetaType(QMetaType::Int));
}

} // namespace

StockResult ChangeColourStock(Connection &connection, int colourId, const StockChange &change,
                              StockGuard guard)
{
    StockResult result = StockResult::Done;
    if (change.weight == 0 && change.cones == 0) {
        // Pieces alone (a sale, a return): the same lock, guard and totals in
        // one statement, since a sale moves many colours and through a
        // server each statement is a round trip. The colours' weights are
        // summed here when they are plain numbers (up to 6 decimals), and by
        // RecomputeProductTotals when one is written otherwise.
        static const QString block = QStringLiteral(
            "execute block (COLOUR_ID integer = ?, DELTA integer = ?, GUARDED smallint = ?) "
            "returns (OUTCOME smallint, PRODUCT integer) as "
            "declare FOUND smallint = 0; declare PIECES integer; declare ODD integer; "
            "declare WEIGHT decimal(18, 6); "
            "begin "
            "OUTCOME = 0; "
            "select 1, ID_PROD, coalesce(QTD, 0) from COR where ID = :COLOUR_ID with lock "
            "into :FOUND, :PRODUCT, :PIECES; "
            "if (FOUND = 0) then OUTCOME = 2; "
            "else if (GUARDED = 1 and DELTA < 0 and PIECES + DELTA < 0) then OUTCOME = 1; "
            "else begin "
            "update COR set QTD = :PIECES + :DELTA where ID = :COLOUR_ID; "
            "if (PRODUCT is not null) then begin "
            // Locking the product before summing its colours serialises two
            // workstations moving different colours of it, as
            // RecomputeProductTotals does: the second waits, then sums with
            // the first one's colour committed.
            "select ID from ESTOQUE where ID = :PRODUCT with lock into :PRODUCT; "
            "select count(*) from COR where ID_PROD = :PRODUCT and coalesce(PESO, '') <> '' "
            "and PESO not similar to '#-?[0-9]{1,9}(,[0-9]{1,6})?' escape '#' into :ODD; "
            "if (ODD > 0) then OUTCOME = 3; "
            "else begin "
            "select sum(cast(replace(PESO, ',', '.') as decimal(18, 6))) from COR "
            "where ID_PROD = :PRODUCT and coalesce(PESO, '') <> '' into :WEIGHT; "
            "update ESTOQUE set QTD = (select coalesce(sum(QTD), 0) from COR "
            "where ID_PROD = :PRODUCT), T_KG = replace(trim(trailing '.' from "
            "trim(trailing '0' from cast(coalesce(:WEIGHT, 0) as varchar(30)))), '.', ',') "
            "where ID = :PRODUCT; "
            "end "
            "end "
            "end "
            "suspend; "
            "end");
        RunAction(connection, [&] {
            SqlQuery moved(connection);
            moved.setSingleRow(true);
            moved.exec(block, {colourId, change.pieces, guard == StockGuard::None ? 0 : 1});
            moved.next();
            const int outcome = moved.value(0).toInt();
            const QVariant product = moved.value(1);
            moved.finish();
            result = outcome == 2   ? StockResult::NotFound
                     : outcome == 1 ? StockResult::NotEnough
                                    : StockResult::Done;
            if (outcome == 3) {
                RecomputeProductTotals(connection, product.toInt());
            }
        });
        return result;
    }
    RunAction(connection, [&] {
        result = StockResult::Done;
        // The lock holds the row from this read to the end of the action, so
        // a movement from another workstation waits instead of being lost.
        SqlQuery colour(connection);
        colour.exec(QStringLiteral("select ID_PROD, QTD, PESO, COD from COR where ID = ? "
                                   "with lock"),
                    {colourId});
        if (!colour.next()) {
            result = StockResult::NotFound;
            return;
        }
        const QVariant product = colour.value(0);
        const int pieces = colour.value(1).toInt() + change.pieces;
        const QVariant weightText = colour.value(2);
        const QVariant conesText = colour.value(3);
        colour.finish();
        const double weight = ParseMoney(weightText.toString()) + change.weight;
        if (refused(guard, change, pieces, weight)) {
            result = StockResult::NotEnough;
            return;
        }
        ExecSql(connection,
                QStringLiteral("update COR set QTD = ?, PESO = ?, COD = ? where ID = ?"),
                {pieces, movedText(weightText, change.weight), movedText(conesText, change.cones),
                 colourId});
        if (!product.isNull()) {
            RecomputeProductTotals(connection, product.toInt());
        }
    });
    return result;
}

StockResult ChangeProductStock(Connection &connection, int productId, const StockChange &change,
                               StockGuard guard)
{
    StockResult result = StockResult::Done;
    RunAction(connection, [&] {
        result = StockResult::Done;
        SqlQuery product(connection);
        product.exec(QStringLiteral("select QTD, T_KG from ESTOQUE where ID = ? with lock"),
                     {productId});
        if (!product.next()) {
            result = StockResult::NotFound;
            return;
        }
        const int pieces = product.value(0).toInt() + change.pieces;
        const QVariant weightText = product.value(1);
        product.finish();
        // Its colours hold the stock: a change here would be overwritten by
        // the next sum of the colours.
        if (ProductHasColours(connection, productId)) {
            result = StockResult::HasColours;
            return;
        }
        const double weight = ParseMoney(weightText.toString()) + change.weight;
        if (refused(guard, change, pieces, weight)) {
            result = StockResult::NotEnough;
            return;
        }
        ExecSql(connection, QStringLiteral("update ESTOQUE set QTD = ?, T_KG = ? where ID = ?"),
                {pieces, movedText(weightText, change.weight), productId});
    });
    return result;
}

bool RecomputeProductTotals(Connection &connection, int productId, TotalsStamp stamp,
                            TotalsWithoutColours without)
{
    bool written = false;
    RunAction(connection, [&] {
        written = false;
        // Locking the product before reading its colours serialises two
        // workstations changing different colours of it: the second one
        // waits, then sums with the first one's colour committed.
        SqlQuery lock(connection);
        lock.exec(QStringLiteral("select ID from ESTOQUE where ID = ? with lock"), {productId});
        if (!lock.next()) {
            return;
        }
        lock.finish();
        qlonglong pieces = 0;
        double weight = 0;
        int colours = 0;
        {
            SqlQuery rows(connection);
            rows.exec(QStringLiteral("select QTD, PESO from COR where ID_PROD = ?"), {productId});
            while (rows.next()) {
                pieces += rows.value(0).toLongLong();
                weight += ParseMoney(rows.value(1).toString());
                ++colours;
            }
        }
        if (colours == 0 && without == TotalsWithoutColours::Keep) {
            return;
        }
        if (stamp == TotalsStamp::Today) {
            ExecSql(connection,
                    QStringLiteral("update ESTOQUE set QTD = ?, T_KG = ?, ATUALIZADO = ? "
                                   "where ID = ?"),
                    {pieces, NumberText(weight), QDate::currentDate(), productId});
        } else {
            ExecSql(connection,
                    QStringLiteral("update ESTOQUE set QTD = ?, T_KG = ? where ID = ?"),
                    {pieces, NumberText(weight), productId});
        }
        written = true;
    });
    return written;
}

void RecomputePendingLogValues(Connection &connection)
{
    RecomputeLineTotals(
        connection,
        QStringLiteral("select ID, QTD, V_UNI from ACOMPANHAMENTO "
                       "where TIPO in (?, ?, ?) and STATUS = 0"),
        {QStringLiteral("ENTRADA"), QStringLiteral("SAIDA"), QStringLiteral("PEDIDO")},
        QStringLiteral("QTD"), QStringLiteral("V_UNI"), QStringLiteral("V_TOTAL"),
        QStringLiteral("ACOMPANHAMENTO"));
}

int AppendStockLog(Connection &connection, const StockLogLine &line)
{
    int id = 0;
    RunAction(connection, [&] {
        id = NextId(connection, QStringLiteral("ACOMPANHAMENTO"));
        ExecSql(connection,
                QStringLiteral("insert into ACOMPANHAMENTO (ID, ID_OP, REF, ITEM, TIPO, "
                               "TIPO_ENTRADA, DATA, QTD, ID_COR, COR, KG, V_UNI, V_TOTAL, "
                               "STATUS, DT_FILTRO, CONE, MT_CONE) "
                               "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {id, intOrNull(line.operation), textOrNull(line.ref), textOrNull(line.item),
                 textOrNull(line.type), textOrNull(line.entryType), textOrNull(line.date),
                 intOrNull(line.quantity), intOrNull(line.colourId), textOrNull(line.colour),
                 textOrNull(line.weight), textOrNull(line.unitValue), textOrNull(line.totalValue),
                 line.status, textOrNull(line.filterDate), textOrNull(line.cones),
                 textOrNull(line.metresPerCone)});
    });
    return id;
}

std::optional<ProductSummary> FindProductByRef(Connection &connection, const QString &ref)
{
    SqlQuery query(connection);
    query.exec(QStringLiteral("select first 1 ID, REF, ITEM, CATEGORIA from ESTOQUE "
                              "where REF = ? and ID > 0 order by ID"),
               {ref});
    if (!query.next()) {
        return std::nullopt;
    }
    return ProductSummary{query.value(0).toInt(), query.value(1).toString(),
                          query.value(2).toString(), query.value(3).toString()};
}

bool ProductHasColours(Connection &connection, int productId)
{
    return SelectValue(connection, QStringLiteral("select first 1 1 from COR where ID_PROD = ?"),
                       {productId})
        .isValid();
}
