/*
 * Checks every typed colour receipt before anything is written. If all pass, one action stores
 * each colour line's RECEBIDO, sums the reference line's colour lines into its RECEBIDA and
 * recalculates the operation.
 */
#include "production/colourreceiptdata.h"

#include "data/money.h"
#include "production/operationdata.h"
#include "production/productionnumber.h"

std::optional<QString> ReceiveByColour(Connection &connection, int operationId,
                                       int referenceLineId, const QList<ColourReceipt> &receipts)
{
    for (const ColourReceipt &receipt : receipts) {
        // Blank text passes. A value such as "-3" ends the loop at the first bad line and returns
        // that line's COR, so no line is written.
        if (!receipt.typed.trimmed().isEmpty() &&
            (!IsWholeNumber(receipt.typed) || ProductionWholeNumber(receipt.typed) < 0)) {
            return SelectValue(connection, QStringLiteral("select COR from COR_OP where ID = ?"),
                               {receipt.colourLineId})
                .toString();
        }
    }
    RunAction(connection, [&] {
        for (const ColourReceipt &receipt : receipts) {
            ExecSql(
                connection,
                QStringLiteral("update COR_OP set RECEBIDO = ? where ID = ? and ID_REF_OP = ?"),
                {QString::number(ProductionWholeNumber(receipt.typed)), receipt.colourLineId,
                 referenceLineId});
        }
        SqlQuery lines(connection);
        lines.exec(QStringLiteral("select RECEBIDO from COR_OP where ID_REF_OP = ?"),
                   {referenceLineId});
        bool any = false;
        int sum = 0;
        while (lines.next()) {
            any = true;
            // Negative stored values count as 0, so RECEBIDO values of 5, -2 and 3 sum to 8.
            sum += std::max(0, ProductionWholeNumber(lines.value(0).toString()));
        }
        lines.finish();
        if (any) {
            ExecSql(connection, QStringLiteral("update REF_OP set RECEBIDA = ? where ID = ?"),
                    {QString::number(sum), referenceLineId});
        }
        // Runs after RECEBIDA is written, inside the same action.
        RecalculateOperation(connection, operationId);
    });
    return std::nullopt;
}
