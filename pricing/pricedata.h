#pragma once
// The alternative prices of a product and the general sale price update.

#include "data/database.h"

#include <optional>

struct AlternativePrices
{
    int id = 0; // the PRECOS_PROD row shown; a new row takes it when free
    int productId = 0;
    QString price1;
    QString price2;
    QString price3;
};

// Writes the product's price row, creating it when the product has none.
// The product row is locked first, so two workstations saving at once
// leave one row. Gives the row's ID.
int SavePrices(Connection &connection, const AlternativePrices &prices);

struct SectorUpdate
{
    enum Result { Done, BadPercentage, Unreadable };
    Result result = Done;
    QString ref;     // the product whose price or cost does not read
    int updated = 0; // products written
};

// Every product of the sector gets PRECO_VENDA := old + old x p / 100 ("0.00")
// and M_LUCRO := new x (old - cost) / 100 ("00.00 %"), in one action that
// reads each price under its row's lock. A percentage, price or cost that is
// not a number refuses it all before anything is written.
SectorUpdate UpdateSectorPrices(Connection &connection, const QString &sector,
                                const QString &percentText);
