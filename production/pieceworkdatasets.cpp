/*
 * Declares the piece-work window's shared datasets on the current data module and switches the
 * entry and history lists between open and finalised rows. DeclarePieceworkDatasets builds five
 * declarations and passes on only those whose names the module does not know yet. PieceworkDataSet
 * calls it before every lookup, so each dataset is declared on first use. SelectFinalisedPiecework
 * swaps the command texts of the entry and history datasets.
 */
#include "production/pieceworkdatasets.h"

#include "data/dmconexao.h"
#include "production/pieceworknames.h"

namespace {

// Each open query and its finalised counterpart take the same parameters (:idfun3, or :idfunc_h
// and :ref), so switching between them needs no new parameter binding.
const QString OpenEntries = QStringLiteral(
    "select * from PRODUCAO_FUNC where id_func = :idfun3 AND status='0' order by ID");
const QString FinalisedEntries =
    QStringLiteral("select * from producao_func where id_func = :idfun3 AND STATUS=1 order by ID");
const QString OpenHistory =
    QStringLiteral("select * from  HIST_PRODUCAO_FUNC where id_func = :idfunc_h  AND  ref = :ref "
                   "AND status='0' ORDER BY ID DESC");
const QString FinalisedHistory =
    QStringLiteral("select * from hist_producao_func where id_func = :idfunc_h  AND  ref = :ref "
                   "AND status=1 ORDER BY ID DESC");

} // namespace

void DeclarePieceworkDatasets(DMconexao &module)
{
    QList<SharedDataset> datasets{
        // Only the product columns the grids show: the photo stays unread.
        {.name = EmployeeRefsDataSet,
         .sql = "select REF_FUNC.*, ESTOQUE.REF, ESTOQUE.ITEM, ESTOQUE.QTD from REF_FUNC "
                "inner join estoque ON estoque.id=ref_func.id_ref where id_func = :idfun2 "
                "order by REF_FUNC.ID",
         .table = "REF_FUNC"},
        {.name = PieceworkEntriesDataSet, .sql = OpenEntries, .table = "PRODUCAO_FUNC"},
        {.name = PieceworkHistoryDataSet, .sql = OpenHistory, .table = "HIST_PRODUCAO_FUNC"},
        {.name = SalesProductsDataSet,
         .sql = "select ID, REF, ITEM, QTD from ESTOQUE where SETOR = 'Vendas' order by REF",
         .table = "ESTOQUE",
         .fetchOnDemand = true},
        {.name = EntryCatalogueDataSet,
         .sql = "select  * from LISTA_LANCAMENTO_FUNC",
         .table = "LISTA_LANCAMENTO_FUNC"},
    };
    // Only undeclared datasets are passed on, so the repeated calls from PieceworkDataSet declare
    // nothing twice. When none are missing, declare is not called at all.
    QList<SharedDataset> missing;
    for (SharedDataset &dataset : datasets) {
        if (!module.has(dataset.name)) {
            missing.append(std::move(dataset));
        }
    }
    if (!missing.isEmpty()) {
        module.declare(missing);
    }
}

ClientDataSet &PieceworkDataSet(const QString &name)
{
    // When no module is current, nothing is declared and the lookup goes straight to
    // SharedDataSet.
    if (DMconexao *module = DMconexao::currentOrNull()) {
        DeclarePieceworkDatasets(*module);
    }
    return SharedDataSet(name);
}

void SelectFinalisedPiecework(bool finalised)
{
    ClientDataSet &entries = PieceworkDataSet(PieceworkEntriesDataSet);
    ClientDataSet &history = PieceworkDataSet(PieceworkHistoryDataSet);
    // Both lists are closed before their command text changes. Reopening them with the same
    // parameter values is left to the caller.
    entries.close();
    history.close();
    entries.setCommandText(finalised ? FinalisedEntries : OpenEntries);
    history.setCommandText(finalised ? FinalisedHistory : OpenHistory);
}
