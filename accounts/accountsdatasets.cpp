#include "accounts/accountsdatasets.h"

#include "data/dmconexao.h"

void DeclareAccountsDatasets(DMconexao &module)
{
    module.declare({
        {.name = "CDScontas",
         .sql = "select * from CONTASAPAGAR  where  ID>0 order by VENC ASC",
         .fetchOnDemand = true},
        {.name = "CDSreceber",
         .sql = "select * from CONTASARECEBER where ID>0 order by VENC ASC",
         .fetchOnDemand = true},
        {.name = "CDShistConta",
         .sql = "select * from HIST_CONTAS where ID>0",
         .fetchOnDemand = true},
        {.name = "CDStaxaJuros", .sql = "select * from TAXASVENCIMENTO where ID>0"},
    });
}
