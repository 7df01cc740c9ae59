/*
 * Declares the production datasets on the data module once and hands them out by name.
 * ProductionDataSet declares them before looking a name up, so callers need not call
 * DeclareProductionDatasets first. OpenOperationLines goes through ProductionDataSet and rebinds
 * the IDOP parameter of both joined line datasets.
 */
#include "production/productiondatasets.h"

#include "data/dmconexao.h"
#include "production/productionnames.h"

void DeclareProductionDatasets(DMconexao &module)
{
    // All five are declared together in one call, so checking one name is enough to skip a second
    // declaration.
    if (module.has(OperationsDataSet)) {
        return;
    }
    module.declare({
        {.name = OperationsDataSet,
         .sql = "select * from OPERACAO",
         .table = "OPERACAO",
         .fetchOnDemand = true},
        // The windows narrow both joins to one operation through :IDOP, so
        // moving to another operation reads only its lines.
        {.name = OperationRefsDataSet,
         .sql = "select * from REF_OP inner join estoque ON REF_OP.id_prod = ESTOQUE.id "
                "where REF_OP.ID_OP = :IDOP order by REF_OP.ID",
         .table = "REF_OP"},
        {.name = OperationRawMaterialDataSet,
         .sql = "select * from MATERIAPRIMA inner join ESTOQUE ON "
                "MATERIAPRIMA.id_prod = ESTOQUE.id where MATERIAPRIMA.ID_OP = :IDOP "
                "order by MATERIAPRIMA.ID",
         .table = "MATERIAPRIMA"},
        {.name = RefLinesDataSet,
         .sql = "select * from REF_OP",
         .openAtCreation = true,
         .fetchOnDemand = true},
        {.name = RawMaterialLinesDataSet,
         .sql = "select * from MATERIAPRIMA",
         .openAtCreation = true,
         .fetchOnDemand = true},
    });
}

ClientDataSet &ProductionDataSet(const QString &name)
{
    if (DMconexao *module = DMconexao::currentOrNull()) {
        DeclareProductionDatasets(*module);
    }
    return SharedDataSet(name);
}

void OpenOperationLines(int operationId)
{
    for (const QLatin1String name : {OperationRefsDataSet, OperationRawMaterialDataSet}) {
        ClientDataSet &lines = ProductionDataSet(name);
        // An open dataset first leaves any edit or insert and drops its changes not yet applied,
        // so none of them survive the reopen.
        if (lines.isActive()) {
            if (lines.state() != ClientDataSet::State::Browse) {
                lines.cancel();
            }
            lines.cancelUpdates();
        }
        lines.close();
        // For example, operationId 7 makes both datasets read only the rows whose ID_OP is 7.
        lines.setParam(QStringLiteral("IDOP"), operationId);
        lines.open();
    }
}
