/*
 * Declares the cash folder's two shared datasets on the connection module. Both open when the
 * module is created and are written back matching all columns.
 */
#include "cash/cashdatasets.h"

#include "cash/cashnames.h"
#include "data/dmconexao.h"

void DeclareCashDatasets(DMconexao &module)
{
    using Mode = ClientDataSet::UpdateMode;
    module.declare({
        {.name = "CDStipoCaixa",
         .sql = "select * from TIPOCAIXA",
         .updateMode = Mode::WhereAll,
         .openAtCreation = true},
        {.name = CashBookDataSet,
         .sql = "select * from CAIXA where ID>0 order by DATA desc",
         .updateMode = Mode::WhereAll,
         .openAtCreation = true,
         .fetchOnDemand = true},
    });
}
