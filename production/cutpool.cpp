/*
 * Keeps the cut-piece pool rows and the total row in step. FindCutPoolRow reads one row for a
 * product and colour. AddToCutPool and DrawFromCutPool change RECEBIDO, UTILIZADO and DISPONIVEL
 * inside RunAction, and moveTotal moves ALL_OP_CORTE.TOTAL by the same amount. Numbers are written
 * as text by NumberText and read back through poolNumber. Each changing call takes the total row's
 * lock through moveTotal before it reads a pool row.
 */
#include "production/cutpool.h"

#include "data/money.h"
#include "data/sharedops.h"
#include "production/productionnumber.h"

namespace {

// Pool columns hold text, read as decimal numbers with a comma as the decimal point.
double poolNumber(const QVariant &value)
{
    return ProductionNumber(value.toString(), DecimalPoint::AsComma);
}

// Locks the total row (made when missing) and moves its TOTAL.
void moveTotal(Connection &connection, double change)
{
    SqlQuery total(connection);
    total.exec(QStringLiteral("select first 1 ID, TOTAL from ALL_OP_CORTE order by ID with lock"));
    if (!total.next()) {
        total.finish();
        // The schema makes the row; one deleted by hand is made again.
        ExecSql(connection, QStringLiteral("insert into ALL_OP_CORTE (ID, TOTAL) values (1, ?)"),
                {NumberText(change)});
        return;
    }
    // The row with the lowest ID is the one that is locked and moved.
    const int id = total.value(0).toInt();
    const double now = poolNumber(total.value(1));
    total.finish();
    ExecSql(connection, QStringLiteral("update ALL_OP_CORTE set TOTAL = ? where ID = ?"),
            {NumberText(now + change), id});
}

} // namespace

std::optional<CutPoolRow> FindCutPoolRow(Connection &connection, int productId,
                                         const QString &colour)
{
    SqlQuery query(connection);
    query.exec(QStringLiteral("select first 1 ID, COR, ID_PROD, RECEBIDO, UTILIZADO, DISPONIVEL "
                              "from ALL_COR_OP where ID_PROD = ? and COR = ? order by ID"),
               {productId, colour});
    if (!query.next()) {
        return std::nullopt;
    }
    CutPoolRow row;
    row.id = query.value(0).toInt();
    row.colour = query.value(1).toString();
    row.productId = query.value(2).toInt();
    row.received = poolNumber(query.value(3));
    row.used = poolNumber(query.value(4));
    row.available = poolNumber(query.value(5));
    return row;
}

int AddToCutPool(Connection &connection, int productId, const QString &colour, double pieces)
{
    int id = 0;
    RunAction(connection, [&] {
        // Moved first: its lock makes a second add of the same new colour wait until this row
        // exists, so the second add finds the row instead of inserting another.
        moveTotal(connection, pieces);
        const std::optional<CutPoolRow> found = FindCutPoolRow(connection, productId, colour);
        if (!found) {
            id = NextId(connection, QStringLiteral("ALL_COR_OP"));
            const QString text = NumberText(pieces);
            // A new row starts with QTD_PREV, RECEBIDO and DISPONIVEL all equal to pieces, and
            // UTILIZADO at '0'.
            ExecSql(connection,
                    QStringLiteral("insert into ALL_COR_OP (ID, COR, ID_PROD, QTD_PREV, RECEBIDO, "
                                   "UTILIZADO, DISPONIVEL) values (?, ?, ?, ?, ?, '0', ?)"),
                    {id, colour, productId, text, text, text});
            return;
        }
        id = found->id;
        SqlQuery row(connection);
        row.exec(
            QStringLiteral("select RECEBIDO, UTILIZADO from ALL_COR_OP where ID = ? with lock"),
            {id});
        row.next();
        // Example: RECEBIDO 10 and UTILIZADO 4, plus 5 pieces, writes QTD_PREV 15, RECEBIDO 15 and
        // DISPONIVEL 11.
        const double received = poolNumber(row.value(0)) + pieces;
        const double used = poolNumber(row.value(1));
        row.finish();
        ExecSql(connection,
                QStringLiteral("update ALL_COR_OP set QTD_PREV = ?, RECEBIDO = ?, DISPONIVEL = ? "
                               "where ID = ?"),
                {NumberText(received), NumberText(received), NumberText(received - used), id});
    });
    return id;
}

bool DrawFromCutPool(Connection &connection, int poolRowId, double pieces)
{
    bool drawn = false;
    RunAction(connection, [&] {
        // Set inside the action so that every early return reports false.
        drawn = false;
        moveTotal(connection, 0); // the lock only: no pool change overtakes this one
        SqlQuery row(connection);
        row.exec(
            QStringLiteral("select RECEBIDO, UTILIZADO from ALL_COR_OP where ID = ? with lock"),
            {poolRowId});
        if (!row.next()) {
            return;
        }
        const double received = poolNumber(row.value(0));
        const double used = poolNumber(row.value(1)) + pieces;
        row.finish();
        // Example: RECEBIDO 10 and UTILIZADO 4. Drawing 6 leaves DISPONIVEL 0 and is written.
        // Drawing 7 gives -1 and is refused, with the total untouched.
        if (received - used < 0) {
            return;
        }
        ExecSql(connection,
                QStringLiteral("update ALL_COR_OP set UTILIZADO = ?, DISPONIVEL = ? where ID = ?"),
                {NumberText(used), NumberText(received - used), poolRowId});
        // The total falls by the pieces drawn, matching the drop in the row's DISPONIVEL.
        moveTotal(connection, -pieces);
        drawn = true;
    });
    return drawn;
}

double CutPoolTotal(Connection &connection)
{
    return poolNumber(SelectValue(
        connection, QStringLiteral("select first 1 TOTAL from ALL_OP_CORTE order by ID")));
}
