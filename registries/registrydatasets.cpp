/*
 * Declares the registries' shared datasets on the current connection module and hands them out by
 * name. Only names the module does not have yet are passed to declare, so calling this again is
 * harmless. Both accessors declare through the current module first, when there is one, so a
 * dataset asked for before start-up declared it is declared before SharedDataSet looks it up.
 */
#include "registries/registrydatasets.h"

#include "data/dmconexao.h"
#include "registries/registriesnames.h"

namespace {
// The sellers' dataset name lives only in this file; callers reach that dataset through
// SellersDataSet.
const QString Sellers = QStringLiteral("CDSvendedor");
}

void DeclareRegistryDatasets(DMconexao &module)
{
    using Mode = ClientDataSet::UpdateMode;
    QList<SharedDataset> datasets{
        // Newest first, as the sellers window lists them.
        {.name = Sellers, .sql = "select * from VENDEDOR where id>0 ORDER BY ID DESC"},
        // Where-all: a save over a row another workstation changed is refused.
        {.name = CustomersDataSet, .sql = CustomersQuery, .updateMode = Mode::WhereAll},
        {.name = SuppliersDataSet,
         .sql = "select * from FORNECEDOR",
         .updateMode = Mode::WhereAll},
        {.name = SupplierCategoriesDataSet,
         .sql = "select * from CAT_FORN where ID>0 order by ID ASC"},
        {.name = EmployeesDataSet,
         .sql = "select * from FUNC",
         .updateMode = Mode::WhereAll,
         .openAtCreation = true},
        {.name = ActiveEmployeesDataSet,
         .sql = "select * from FUNC where status > 0",
         .openAtCreation = true,
         .table = "FUNC"},
        {.name = DeductionsDataSet,
         .sql = "select * from DESC_FUNCIONARIO where id_fun = :Pidfun AND status=0",
         .table = "DESC_FUNCIONARIO"},
        {.name = EmployeeFunctionsDataSet,
         .sql = "select * from FUNCOES_FUNC inner join custos_ALL ON "
                "custos_ALL.id=funcoes_func.id_custo where id_func = :idfun",
         .table = "FUNCOES_FUNC"},
    };
    // Collects only the names the module lacks, so datasets declared earlier are not passed to
    // declare a second time.
    QList<SharedDataset> missing;
    for (SharedDataset &dataset : datasets) {
        if (!module.has(dataset.name)) {
            // Moving out of the local list is fine because it is not read after this loop.
            missing.append(std::move(dataset));
        }
    }
    module.declare(missing);
}

ClientDataSet &SellersDataSet()
{
    // Without a current module nothing is declared, and the lookup goes straight to SharedDataSet.
    if (DMconexao *module = DMconexao::currentOrNull()) {
        DeclareRegistryDatasets(*module);
    }
    return SharedDataSet(Sellers);
}

ClientDataSet &RegistryDataSet(const QString &name)
{
    if (DMconexao *module = DMconexao::currentOrNull()) {
        DeclareRegistryDatasets(*module);
    }
    return SharedDataSet(name);
}
