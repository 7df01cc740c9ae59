/*
 * Registers with the data module the datasets the stock windows use: products, colours, the
 * movement log, stock categories, purchase orders, cost categories, costs and sale prices. Each
 * entry names the dataset and its select, and may also say whether it opens when the module is
 * created, whether it fetches rows on demand, how updates find their row, which table takes the
 * writes, and a setup step. The stock hooks are installed on the same module once every dataset is
 * declared.
 */
#include "stock/stockdatasets.h"

#include "data/dmconexao.h"
#include "stock/stockhooks.h"
#include "stock/stocknames.h"

void DeclareStockDatasets(DMconexao &module)
{
    using Mode = ClientDataSet::UpdateMode;
    // Several selects keep only rows with ID above 0. CDScustoProd joins CUSTOS_ALL but names
    // CUSTOS as its table, so its writes go to CUSTOS alone.
    module.declare({
        {.name = StockProductsDataSet,
         .sql = "select * from ESTOQUE where ID>0 order by id ASC",
         .openAtCreation = true,
         .fetchOnDemand = true},
        {.name = StockColoursDataSet,
         .sql = "select * from COR",
         .openAtCreation = true,
         .fetchOnDemand = true,
         .setup =
             [](ClientDataSet &dataset) {
                 // SOMA_QTD is a running sum of QTD over the colour rows the dataset holds.
                 dataset.addAggregate("SOMA_QTD", ClientDataSet::AggregateKind::Sum, "QTD");
             }},
        {.name = StockFollowUpDataSet,
         .sql = "select * from ACOMPANHAMENTO WHERE id>0 order by ID desc",
         .fetchOnDemand = true},
        {.name = "CDScadCatEst", .sql = "select * from CAT_ESTOQUE where ID>0 order by ID ASC"},
        {.name = "CDSpedido",
         .sql = "select * from PEDIDO where id>0 ORDER by id DESC",
         .fetchOnDemand = true},
        {.name = "CDScatCusto", .sql = "select * from CAT_CUSTOS where ID>0 order by ID ASC"},
        {.name = "CDScustoALL",
         .sql = "select * from CUSTOS_ALL where id>0 order by NOME ASC",
         .updateMode = Mode::WhereAll},
        {.name = "CDScusto",
         .sql = "select * from CUSTOS",
         .updateMode = Mode::WhereAll,
         .fetchOnDemand = true},
        {.name = "CDScustoProd",
         .sql = "select * from CUSTOS inner join CUSTOS_ALL ON CUSTOS.ID_CUSTO=CUSTOS_ALL.ID",
         .updateMode = Mode::WhereAll,
         .table = "CUSTOS",
         .fetchOnDemand = true},
        {.name = "CDSprecoVend", .sql = "select * from PRECOS_PROD "},
    });
    // Installed after the declare call, so every stock dataset above already exists in the module.
    InstallStockHooks(module);
}
