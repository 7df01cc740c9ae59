#pragma once
// Lines that the product search, the barcode reader and the colour window
// put into the sale: through the shared lines dataset, so its handlers store
// each line at once and keep the totals.

#include <QString>

#include <optional>

class ClientDataSet;
class Connection;
struct SaleProduct;

// Fills the line being inserted, or appends one, with the product, the
// quantity, the product's price text and VALOR_TOTAL, then posts it.
void StoreProductLine(Connection &connection, ClientDataSet &items, int saleId,
                      const SaleProduct &product, const QString &quantity, const QString &total);

// Asks a line's quantity until it is a whole number above 0, saying why a
// typed one is refused; nullopt when the user gives up.
std::optional<QString> AskSaleQuantity(const QString &caption, const QString &prompt,
                                       const QString &defaultText);

// The current line's product, when it keeps its stock in colours and the
// line has no colour yet.
std::optional<SaleProduct> ProductAwaitingColour(Connection &connection, ClientDataSet &items);
