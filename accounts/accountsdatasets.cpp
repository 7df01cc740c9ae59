#include "accounts/accountsdatasets.h"

#include "accounts/billoperations.h"
#include "data/dmconexao.h"

void DeclareAccountsDatasets(DMconexao &module)
{
    // The lists filter on STATUS and show due-date order: the qualified
    // ORDER BY is kept as written when a filter is sent along, so Firebird
    // walks the (STATUS, VENC) index and stops at the rows shown.
    module.declare({
        {.name = "CDScontas",
         .sql = "select * from CONTASAPAGAR  where  ID>0 order by CONTASAPAGAR.VENC ASC",
         .fetchOnDemand = true},
        // Shows today's late fees before they are written (ReceivablesSelectSql).
        {.name = "CDSreceber", .sql = ReceivablesSelectSql(), .fetchOnDemand = true},
        {.name = "CDShistConta",
         .sql = "select * from HIST_CONTAS where ID>0",
         .fetchOnDemand = true},
        {.name = "CDStaxaJuros", .sql = "select * from TAXASVENCIMENTO where ID>0"},
    });
}
