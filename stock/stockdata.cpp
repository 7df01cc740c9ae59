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

// A colour's weight that the decimal sum reads; any other text makes its
// product's totals a matter for RecomputeProductTotals.
const QString PlainWeight =
    QStringLiteral("PESO similar to '#-?[0-9]{1,9}(,[0-9]{1,6})?' escape '#'");

// Moves the pieces of one colour under its lock. OUTCOME 0 done, 1 refused
// by the guard, 2 no such colour.
const QString PiecesMoveBody =
    QStringLiteral("declare FOUND smallint = 0; declare PIECES integer; "
                   "begin "
                   "OUTCOME = 0; "
                   "select 1, coalesce(QTD, 0) from COR where ID = :COLOUR_ID with lock "
                   "into :FOUND, :PIECES; "
                   "if (FOUND = 0) then OUTCOME = 2; "
                   "else if (GUARDED = 1 and DELTA < 0 and PIECES + DELTA < 0) then OUTCOME = 1; "
                   "else update COR set QTD = :PIECES + :DELTA where ID = :COLOUR_ID; "
                   "end ");

// Colours moved by one statement: each one's parameters are two of the
// block's, and a sale rarely has more lines.
constexpr int MovesPerBlock = 50;

// The colours move one by one up to the first refusal; then every product
// whose colours moved gets its sums once, each under its lock and in ID
// order. Locking a product before summing its colours serialises two
// workstations moving different colours of it, as RecomputeProductTotals
// does: the second waits, then sums with the first one's colour committed.
// One row back: where it was refused (-1 when all moved), why, and whether a
// product holds a weight that is no plain number (its totals left to
// RecomputeProductTotals).
QString PiecesMovesBlock(int moves)
{
    QStringList parameters{QStringLiteral("GUARDED smallint = ?")};
    QStringList calls;
    QStringList moved;
    for (int i = 0; i < moves; ++i) {
        parameters << QStringLiteral("C%1 integer = ?, D%1 integer = ?").arg(i);
        calls << QStringLiteral("if (OUTCOME = 0) then begin REFUSED_AT = %1; "
                                "execute procedure MOVE_PIECES(:C%1, :D%1, :GUARDED) "
                                "returning_values :OUTCOME; end")
                     .arg(i);
        moved << QStringLiteral("(ID = :C%1 and :MOVED > %1)").arg(i);
    }
    return QStringLiteral(
               "execute block (%1) returns (REFUSED_AT integer, OUTCOME smallint, ODD integer) "
               "as declare MOVED integer; declare PRODUCT integer; declare PIECES bigint; "
               "declare ODD_WEIGHTS integer; declare WEIGHT decimal(18, 6); "
               "declare procedure MOVE_PIECES (COLOUR_ID integer, DELTA integer, "
               "GUARDED smallint) returns (OUTCOME smallint) as %2"
               "begin OUTCOME = 0; ODD = 0; %3 "
               "if (OUTCOME = 0) then begin REFUSED_AT = -1; MOVED = %4; end "
               "else MOVED = REFUSED_AT; "
               "for select distinct ID_PROD from COR where ID_PROD is not null and (%5) "
               "order by 1 into :PRODUCT do begin "
               "select ID from ESTOQUE where ID = :PRODUCT with lock into :PRODUCT; "
               "select coalesce(sum(QTD), 0), "
               "sum(case when coalesce(PESO, '') = '' or %6 then 0 else 1 end), "
               "sum(case when %6 then cast(replace(PESO, ',', '.') as decimal(18, 6)) end) "
               "from COR where ID_PROD = :PRODUCT into :PIECES, :ODD_WEIGHTS, :WEIGHT; "
               "if (ODD_WEIGHTS > 0) then ODD = 1; "
               "else update ESTOQUE set QTD = :PIECES, T_KG = replace(trim(trailing '.' from "
               "trim(trailing '0' from cast(coalesce(:WEIGHT, 0) as varchar(30)))), '.', ',') "
               "where ID = :PRODUCT; "
               "end "
               "suspend; end")
        .arg(parameters.join(QStringLiteral(", ")), PiecesMoveBody, calls.join(QLatin1Char(' ')))
        .arg(moves)
        .arg(moved.join(QStringLiteral(" or ")), PlainWeight);
}

// Products of the moved colours whose weights the block could not sum.
void recomputeOddProducts(Connection &connection, const QList<ColourStockMove> &moved)
{
    if (moved.isEmpty()) {
        return;
    }
    QVariantList ids;
    for (const ColourStockMove &move : moved) {
        ids << move.colourId;
    }
    QList<int> products;
    {
        SqlQuery query(connection);
        query.exec(QStringLiteral("select distinct P.ID_PROD from COR P where P.ID_PROD in "
                                  "(select ID_PROD from COR where ID in (%1)) "
                                  "and coalesce(P.PESO, '') <> '' and not P.%2 order by 1")
                       .arg(QStringList(ids.size(), QStringLiteral("?")).join(QLatin1Char(',')),
                            PlainWeight),
                   ids);
        while (query.next()) {
            products << query.value(0).toInt();
        }
    }
    for (const int product : std::as_const(products)) {
        RecomputeProductTotals(connection, product);
    }
}

bool piecesOnly(const StockChange &change)
{
    return change.weight == 0 && change.cones == 0;
}

} // namespace

ColourMovesResult ChangeColoursStock(Connection &connection, const QList<ColourStockMove> &moves,
                                     StockGuard guard)
{
    ColourMovesResult result;
    RunAction(connection, [&] {
        result = ColourMovesResult();
        int index = 0;
        while (index < moves.size() && result.done()) {
            if (!piecesOnly(moves.at(index).change)) {
                const StockResult moved = ChangeColourStock(connection, moves.at(index).colourId,
                                                            moves.at(index).change, guard);
                if (moved != StockResult::Done) {
                    result = {index, moved};
                }
                ++index;
                continue;
            }
            // The pieces-only movements that follow, up to a block's worth.
            int count = 0;
            while (index + count < moves.size() && count < MovesPerBlock &&
                   piecesOnly(moves.at(index + count).change)) {
                ++count;
            }
            QVariantList values{guard == StockGuard::None ? 0 : 1};
            for (int i = 0; i < count; ++i) {
                values << moves.at(index + i).colourId << moves.at(index + i).change.pieces;
            }
            bool odd = false;
            int refusedAt = -1;
            int outcome = 0;
            {
                SqlQuery block(connection);
                block.setSingleRow(true);
                block.exec(PiecesMovesBlock(count), values);
                if (block.next()) {
                    refusedAt = block.value(0).toInt();
                    outcome = block.value(1).toInt();
                    odd = block.value(2).toInt() != 0;
                }
            }
            if (refusedAt >= 0) {
                result = {index + refusedAt,
                          outcome == 2 ? StockResult::NotFound : StockResult::NotEnough};
            }
            if (odd) {
                recomputeOddProducts(connection,
                                     moves.mid(index, refusedAt >= 0 ? refusedAt : count));
            }
            index += count;
        }
    });
    return result;
}

StockResult ChangeColourStock(Connection &connection, int colourId, const StockChange &change,
                              StockGuard guard)
{
    if (piecesOnly(change)) {
        // Pieces alone (a sale, a return): the same lock, guard and totals in
        // one statement, since a sale moves many colours and through a
        // server each statement is a round trip.
        return ChangeColoursStock(connection, {{colourId, change}}, guard).result;
    }
    StockResult result = StockResult::Done;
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
