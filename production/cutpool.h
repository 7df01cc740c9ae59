#pragma once
// The cut-piece pool (ALL_COR_OP, one row per product and colour) and its
// total (ALL_OP_CORTE): cutting puts pieces in, production operations draw
// them out. Every change locks the total row first, so changes of the pool
// from several workstations follow one another and a colour new to the pool
// gets one row however many operations send it at once. DISPONIVEL and
// TOTAL change in the same transaction as RECEBIDO and UTILIZADO.

#include "data/database.h"

#include <optional>

struct CutPoolRow
{
    int id = 0;
    QString colour;
    int productId = 0;
    double received = 0;  // RECEBIDO
    double used = 0;      // UTILIZADO
    double available = 0; // DISPONIVEL
};

// Adds received pieces to the product's colour, making its row when new.
// Gives the pool row's ID.
int AddToCutPool(Connection &connection, int productId, const QString &colour, double pieces);

// Takes pieces out for a production operation. Refused (false, nothing
// written) when the row does not hold that many available pieces.
bool DrawFromCutPool(Connection &connection, int poolRowId, double pieces);

std::optional<CutPoolRow> FindCutPoolRow(Connection &connection, int productId,
                                         const QString &colour);
// TOTAL of the pool's total row.
double CutPoolTotal(Connection &connection);
