#pragma once
// What the stock control window computes and writes, apart from its widgets.

#include "data/database.h"

#include <QDateTime>

#include <optional>

class ClientDataSet;

struct PriceAndMargin
{
    QString price;  // PRECO_VENDA as the window writes it
    QString margin; // M_LUCRO
    bool negative = false;
};

// Price = cost x (margin / 100 + 1): the price "R$ ###,###,##0.00" and the
// margin "0%". The cost is read without "R$", the margin without "%";
// unreadable texts count as 0.
PriceAndMargin MarginToPrice(const QString &costText, const QString &marginText);

// Margin = (price - cost) x 100 / price, "0.00%", the price written back as
// "R$ 0.00". Nothing when the cost is not above 0 (or the price is 0, which
// has no margin).
std::optional<PriceAndMargin> PriceToMargin(const QString &priceText, const QString &costText);

// "yyyyMMdd" followed by "hhmmss": 14 digits.
QString NewBarcodeNumber(const QDateTime &now);

// The ID of the first product with exactly that reference.
std::optional<int> ProductWithRef(Connection &connection, const QString &ref);

// The first FORNECEDOR or FABRICANTE of the products that starts with the
// prefix, ignoring case; empty when none does.
QString CompleteProductText(Connection &connection, const QString &column, const QString &prefix);

// The product, its colour rows and its cost items, in one action. The log
// lines of the product stay.
void DeleteProduct(Connection &connection, int productId);

// Sum of COD (cones of an "Elástico" colour) over the colours shown.
double ConesTotal(ClientDataSet &colours);

// How many products the dataset shows, without fetching them all.
int CountShownProducts(ClientDataSet &products);
