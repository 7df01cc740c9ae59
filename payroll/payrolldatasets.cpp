/*
 * Declares the payroll's two shared datasets on the connection module, each only when the module
 * does not have it yet. PayrollDataSet runs that declaration on the current module before every
 * lookup, so the datasets exist the first time one is asked for.
 */
#include "payroll/payrolldatasets.h"

#include "data/dmconexao.h"

void DeclarePayrollDatasets(DMconexao &module)
{
    QList<SharedDataset> datasets{
        {.name = PayrollCreditsDataSet,
         .sql = "select * from CONTASAPAGAR where id_resp = :Pidresp AND NOME = :nome AND "
                "STATUS=0 ORDER BY VENC",
         .table = "CONTASAPAGAR"},
        {.name = CatalogueDataSet,
         .sql = "select  * from LISTA_LANCAMENTO_FUNC",
         .table = "LISTA_LANCAMENTO_FUNC"},
    };
    QList<SharedDataset> missing;
    for (SharedDataset &dataset : datasets) {
        if (!module.has(dataset.name)) {
            missing.append(std::move(dataset));
        }
    }
    module.declare(missing);
}

ClientDataSet &PayrollDataSet(const QString &name)
{
    // With no current module nothing is declared, and the lookup still goes through SharedDataSet.
    if (DMconexao *module = DMconexao::currentOrNull()) {
        DeclarePayrollDatasets(*module);
    }
    return SharedDataSet(name);
}
