/*
 * Handlers for the shared sale-line dataset: each posted line is applied at once, and after each
 * apply the stored line totals of the sale current in sales are recomputed through the lines'
 * connection. Updating the screen waits for the connection's after-commit callback, which holds
 * both datasets through QPointer so a window closed in the meantime is skipped. That callback
 * refreshes the lines, sums their VALOR_TOTAL into the sale's TOTAL, posts the sale without
 * applying it, and returns to the line that was current. InstallSaleHandlers puts both steps on
 * CDSitens and captures CDSvenda by reference.
 */
#include "sales/salehandlers.h"

#include "data/dmconexao.h"
#include "data/money.h"
#include "sales/saledata.h"

#include <QPointer>

namespace {

// Returns a null QVariant when the dataset is closed, has no current record or lacks the field, so
// callers test isNull for every way of having no value.
QVariant currentValue(ClientDataSet &dataset, const QString &field)
{
    if (!dataset.isActive() || dataset.recNo() < 0 || !dataset.hasField(field)) {
        return QVariant();
    }
    return dataset.value(field);
}

// Reads each fetched row by index through valueAt, parsing each cell's text with ParseMoney.
double visibleSum(ClientDataSet &items, const QString &column)
{
    const int field = items.fieldIndex(column);
    double sum = 0;
    const int rows = items.recordCount();
    for (int row = 0; row < rows; ++row) {
        sum += ParseMoney(items.valueAt(row, field).toString());
    }
    return sum;
}

// Runs once the apply's transaction has committed: rows read inside it
// would be gone if it rolled back.
void showTotals(ClientDataSet &items, ClientDataSet &sales, const QVariant &lineId,
                const QVariant &saleId)
{
    items.refresh();
    // The sale's ID was taken before the apply; if the user has moved to another sale since, its
    // TOTAL is left untouched.
    if (!sales.isActive() || currentValue(sales, QStringLiteral("ID")) != saleId) {
        return;
    }
    sales.edit();
    const double sum = visibleSum(items, QStringLiteral("VALOR_TOTAL"));
    sales.setValue(QStringLiteral("TOTAL"), FormatMoney(sum));
    sales.post();
    // A null lineId means no line was current at apply time, so the cursor stays where the refresh
    // left it.
    if (!lineId.isNull()) {
        items.locate(QStringLiteral("ID"), lineId);
    }
}

} // namespace

void SaleLinesAfterPost(ClientDataSet &items)
{
    items.applyUpdates(ClientDataSet::ErrorsTolerated).throwIfRefused();
}

void SaleLinesAfterApply(ClientDataSet &items, ClientDataSet &sales)
{
    Connection *connection = items.connection();
    const QVariant saleId = currentValue(sales, QStringLiteral("ID"));
    if (!connection || saleId.isNull()) {
        return;
    }
    const QVariant lineId = currentValue(items, QStringLiteral("ID"));
    RecomputeSaleLineTotals(*connection, saleId.toInt());
    // Either dataset may be destroyed before the commit callback runs; the QPointers become null
    // and the callback returns.
    QPointer<ClientDataSet> itemsAlive(&items);
    QPointer<ClientDataSet> salesAlive(&sales);
    connection->afterCommit([itemsAlive, salesAlive, lineId, saleId] {
        if (!itemsAlive || !salesAlive) {
            return;
        }
        try {
            showTotals(*itemsAlive, *salesAlive, lineId, saleId);
        } catch (const DbError &) {
            // The totals are stored; the window shows them at its next reopen.
        }
    });
}

void InstallSaleHandlers(DMconexao &module)
{
    ClientDataSet &items = module.dataset(QStringLiteral("CDSitens"));
    ClientDataSet &sales = module.dataset(QStringLiteral("CDSvenda"));
    items.afterPost = [](ClientDataSet &lines) { SaleLinesAfterPost(lines); };
    items.afterApplyUpdates = [&sales](ClientDataSet &lines) {
        SaleLinesAfterApply(lines, sales);
    };
}
