#pragma once
// What the sale-line dataset does for every window that edits sale lines: a
// posted line is stored at once, and after each apply every line of the
// current sale gets QUANT x VALOR_UNI as its total and the sale's TOTAL
// shows their sum (posted, not applied: the window applies the sale).

class ClientDataSet;
class DMconexao;

// CDSitensAfterPost: applies the lines, errors tolerated.
void SaleLinesAfterPost(ClientDataSet &items);
// CDSitensAfterApplyUpdates: the totals of the sale current in sales, then
// the lines shown again on the line that was current.
void SaleLinesAfterApply(ClientDataSet &items, ClientDataSet &sales);

// Sets both handlers on CDSitens.
void InstallSaleHandlers(DMconexao &module);
