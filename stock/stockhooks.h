#pragma once
// What the product, colour and movement-log datasets do after each apply,
// inside the apply's transaction: keep the pending log values and the
// products' totals in step with their colours.

#include <QList>

class ClientDataSet;
class DMconexao;

// V_TOTAL of the pending document lines, then the log shown again on the
// line that was current.
void StockLogAfterApply(ClientDataSet &log);
// The current product's totals from its colours (stamped with today), then
// the products shown again on it.
void ProductsAfterApply(ClientDataSet &products);
// The totals of the product whose colours were applied, then the products
// shown again on it. touchedProducts are every product whose colours
// changed since the last apply and a few only visited; the product of the
// current row is added.
void ColoursAfterApply(ClientDataSet &colours, ClientDataSet *products,
                       const QList<int> &touchedProducts);

// Sets the three hooks on CDSacompanhamento, CDSestoque and CDScor.
void InstallStockHooks(DMconexao &module);
