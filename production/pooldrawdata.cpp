/*
 * Moves cut pieces from a pool row (ALL_COR_OP) into a production operation. DrawIntoOperation
 * checks the typed number, then runs one RunAction that reads the pool row's product and colour
 * and draws the pieces through DrawFromCutPool. It adds them to the operation's first REF_OP line
 * of that product, or a new one, and then to that line's first COR_OP line of the colour, or a new
 * one. DrawRefused turns the returned refusal into its message.
 */
#include "production/pooldrawdata.h"

#include "data/money.h"
#include "data/sharedops.h"
#include "production/cutpool.h"
#include "production/productionnumber.h"

QString DrawRefused(DrawRefusal refusal)
{
    switch (refusal) {
    case DrawRefusal::None:
        return QString();
    case DrawRefusal::NotWholeNumber:
        return QStringLiteral("Informe um número inteiro de peças");
    case DrawRefusal::OverAvailable:
        return QStringLiteral("Quantidade maior que a disponível");
    case DrawRefusal::NoPoolRow:
        return QStringLiteral("Cor não encontrada");
    }
    // Reached only for a value outside the listed enumerators, such as a cast integer.
    return QString();
}

DrawRefusal DrawIntoOperation(Connection &connection, int operationId, int poolRowId,
                              const QString &typedPieces)
{
    // A negative number is refused with the same code as non-numeric text. Zero passes this check.
    if (!IsWholeNumber(typedPieces) || ProductionWholeNumber(typedPieces) < 0) {
        return DrawRefusal::NotWholeNumber;
    }
    const int pieces = ProductionWholeNumber(typedPieces);
    DrawRefusal refusal = DrawRefusal::None;
    RunAction(connection, [&] {
        // Reset inside the action as well, so the result reflects only the last run of the lambda.
        refusal = DrawRefusal::None;
        SqlQuery row(connection);
        row.exec(QStringLiteral("select ID_PROD, COR from ALL_COR_OP where ID = ?"), {poolRowId});
        if (!row.next()) {
            refusal = DrawRefusal::NoPoolRow;
            return;
        }
        const int productId = row.value(0).toInt();
        const QString colour = row.value(1).toString();
        row.finish();
        // Checked and written under the pool row's lock: the first write.
        if (!DrawFromCutPool(connection, poolRowId, pieces)) {
            refusal = DrawRefusal::OverAvailable;
            return;
        }
        // The product's first line in this operation; changed by its ID so a
        // second line of the same product stays as it is.
        SqlQuery ref(connection);
        ref.exec(QStringLiteral("select first 1 ID, QUANTPREV from REF_OP where ID_OP = ? and "
                                "ID_PROD = ? order by ID with lock"),
                 {operationId, productId});
        // refId links the colour line below: it is the existing line's ID or the NextId just
        // inserted.
        int refId = 0;
        if (ref.next()) {
            refId = ref.value(0).toInt();
            ref.finish();
            ExecSql(connection,
                    QStringLiteral("update REF_OP set QUANTPREV = coalesce(QUANTPREV, 0) + ? "
                                   "where ID = ?"),
                    {pieces, refId});
        } else {
            ref.finish();
            refId = NextId(connection, QStringLiteral("REF_OP"));
            ExecSql(connection,
                    QStringLiteral("insert into REF_OP (ID, QUANTPREV, ID_OP, ID_PROD) "
                                   "values (?, ?, ?, ?)"),
                    {refId, pieces, operationId, productId});
        }
        SqlQuery line(connection);
        line.exec(QStringLiteral("select first 1 ID, QTD_PREV from COR_OP where ID_REF_OP = ? and "
                                 "COR = ? order by ID with lock"),
                  {refId, colour});
        if (line.next()) {
            const int lineId = line.value(0).toInt();
            // COR_OP.QTD_PREV is held as text. It is read with a comma decimal point, the pieces
            // are added, and the sum is written back through NumberText, so a stored 12 plus 5
            // drawn pieces becomes 17.
            const double now = ProductionNumber(line.value(1).toString(), DecimalPoint::AsComma);
            line.finish();
            ExecSql(connection, QStringLiteral("update COR_OP set QTD_PREV = ? where ID = ?"),
                    {NumberText(now + pieces), lineId});
        } else {
            line.finish();
            ExecSql(connection,
                    QStringLiteral("insert into COR_OP (ID, COR, ID_REF_OP, ID_OP, ID_PROD, "
                                   "QTD_PREV) values (?, ?, ?, ?, ?, ?)"),
                    {NextId(connection, QStringLiteral("cor_op")), colour, refId, operationId,
                     productId, NumberText(pieces)});
        }
    });
    return refusal;
}
