#pragma once
class DMconexao;
// Sales, sale lines, one sale's lines and the exchange history.
void DeclareSalesDatasets(DMconexao &module);
