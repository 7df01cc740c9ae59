/*
 * Declares four datasets on the connection module: the sales newest first, every sale line oldest
 * first, one sale's lines chosen by the :Pidc parameter, and the exchange history joined with
 * ESTOQUE. The sale handlers are installed afterwards, once all four are declared.
 */
#include "sales/salesdatasets.h"

#include "data/dmconexao.h"
#include "sales/salehandlers.h"

void DeclareSalesDatasets(DMconexao &module)
{
    // The ID>0 filters leave out rows whose ID is zero or negative.
    module.declare({
        {.name = "CDSvenda",
         .sql = "select * from PONTOVENDA  where ID>0  ORDER BY ID DESC",
         .openAtCreation = true,
         .fetchOnDemand = true},
        {.name = "CDSitens",
         .sql = "select * from LISTAVENDA where id>0 order by ID ASC",
         .openAtCreation = true,
         .fetchOnDemand = true},
        {.name = "CDStotal",
         .sql = "select * from LISTAVENDA where id_compra = :Pidc",
         .openAtCreation = true},
        {.name = "CDShistTrocaVend",
         .sql = "select * from HIST_TROCA_VENDA inner join ESTOQUE ON "
                "ESTOQUE.id=HIST_TROCA_VENDA.id_prod_troca ",
         .openAtCreation = true,
         .table = "HIST_TROCA_VENDA",
         .fetchOnDemand = true},
    });
    InstallSaleHandlers(module);
}
