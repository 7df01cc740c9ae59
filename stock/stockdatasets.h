#pragma once
class DMconexao;
// Products, colours, the movement log, categories, orders, costs and prices.
void DeclareStockDatasets(DMconexao &module);
