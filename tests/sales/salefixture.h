#pragma once
// A small shop for the sale tests: a shirt held in two colours, trousers
// without colours, and two sellers.

#include "data/database.h"

#include <QStringList>

struct SaleFixture
{
    int shirt = 0;         // "C100", "Camiseta", R$ 50,00, colours below
    int white = 0;         // "Branco P": 10 pieces
    int black = 0;         // "Preto M": 5 pieces
    int trousers = 0;      // "S200", "Calça", R$ 100,00, 20 pieces, barcode below
    int seller = 0;        // "Ana Paula", 5 %
    int sellerWithout = 0; // "Beto", 0 %
};

inline const QString TrousersBarcode = QStringLiteral("7890000000200");

SaleFixture SeedSaleData(Connection &db);

// Every row of the table, ordered by ID, each as one text: for comparing the
// database before and after an action.
QStringList TableRows(Connection &db, const QString &table);
// The rows of every table a sale writes.
QStringList SaleTablesSnapshot(Connection &db);

int CountRows(Connection &db, const QString &table, const QString &where = QString(),
              const QVariantList &values = {});
int Pieces(Connection &db, const QString &table, int id);
