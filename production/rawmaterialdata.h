#pragma once
// Raw material of an operation: issuing a line (nothing leaves the stock
// yet) and the write-off that takes the lines out of stock.

#include "data/database.h"

#include <QDate>
#include <QStringList>

#include <optional>

struct RawMaterialIssue
{
    int operationId = 0;
    int productId = 0;
    QString description;              // the raw material's ITEM
    std::optional<int> quantity;      // QTD
    std::optional<int> outQuantity;   // DB; none when the stock is short
    QString weight;                   // PESO, number text
    QString outWeight;                // DB_PESO, number text
    std::optional<int> colourId;      // IDCOR
    QString colour;                   // COR
    std::optional<int> referenceLine; // ID_REF
};
// Inserts the line; gives its ID.
int IssueRawMaterial(Connection &connection, const RawMaterialIssue &issue);

// The operation's reference line added last, for ID_REF; none when it has none.
std::optional<int> LastReferenceLine(Connection &connection, int operationId);

struct WriteOffResult
{
    int writtenOff = 0;      // lines taken out of stock now
    QStringList alreadyDone; // DESCRICAO of the lines written off before
    QString stoppedAt;       // DESCRICAO of the line over the stock, empty when none
    QString stoppedMessage;  // why it stopped
};
// Takes each pending line out of stock, one transaction per line (the exit
// in the movement log, the stock, the line's mark), in the lines' order. A
// line over the stock stops it: the lines before stay written off, the rest
// stay pending. DATA_ENVIO becomes today with the first line written off.
WriteOffResult WriteOffRawMaterial(Connection &connection, int operationId,
                                   const QDate &today = QDate::currentDate());
