#pragma once
// Pieces received per colour: the colour lines, their reference line's
// received pieces and the operation's recalculation change together.

#include "data/database.h"

#include <QList>

#include <optional>

struct ColourReceipt
{
    int colourLineId = 0;
    QString typed; // RECEBIDO as typed; empty counts 0
};

// Refused (the colour named, nothing written) when a typed receipt is not a
// whole number from 0 up. A reference line without colour lines keeps its
// RECEBIDA. Gives the refused colour; nullopt when written.
std::optional<QString> ReceiveByColour(Connection &connection, int operationId,
                                       int referenceLineId, const QList<ColourReceipt> &receipts);
