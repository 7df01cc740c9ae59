#pragma once
// Drawing cut pieces from the pool into a production operation: the pool
// row, the operation's reference line of the product and its colour line
// change together or not at all.

#include "data/database.h"

enum class DrawRefusal {
    None,
    NotWholeNumber, // the typed quantity is not a whole number from 0 up
    OverAvailable,  // more pieces than the pool row has available
    NoPoolRow,
};

// The message a refusal shows; empty for None.
QString DrawRefused(DrawRefusal refusal);

// Draws the typed number of pieces of a pool row into the operation in one
// transaction. A refusal writes nothing.
DrawRefusal DrawIntoOperation(Connection &connection, int operationId, int poolRowId,
                              const QString &typedPieces);
