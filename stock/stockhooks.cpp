#include "stock/stockhooks.h"

#include "data/dmconexao.h"
#include "stock/stockdata.h"

#include <QPointer>

#include <memory>

namespace {

// The hooks' own failures are not the user's business, but a conflict with
// another workstation must reach RunAction, which runs the apply again:
// swallowing it would commit totals summed from stale colours.
template <class Work> void IgnoringFailures(Work work)
{
    try {
        work();
    } catch (const DbError &error) {
        if (error.isConflict()) {
            throw;
        }
    }
}

// Reopening waits for the commit: rows read inside the action's transaction
// would vanish with it, and a rolled-back apply keeps its change log.
void ShowAgainOn(ClientDataSet &dataset, const QVariant &id)
{
    Connection *connection = dataset.connection();
    if (!connection) {
        return;
    }
    QPointer<ClientDataSet> target(&dataset);
    connection->afterCommit([target, id] {
        if (!target) {
            return;
        }
        try {
            target->refresh();
            if (!id.isNull() && target->hasField(QStringLiteral("ID"))) {
                target->locate(QStringLiteral("ID"), id);
            }
        } catch (const DbError &) {
            // Not finding the row again is no error.
        }
    });
}

QVariant CurrentValue(ClientDataSet &dataset, const QString &field)
{
    if (!dataset.isActive() || !dataset.hasField(field)) {
        return QVariant();
    }
    return dataset.value(field);
}

constexpr int TouchedProductsKept = 16;

} // namespace

void StockLogAfterApply(ClientDataSet &log)
{
    const QVariant current = CurrentValue(log, QStringLiteral("ID"));
    if (Connection *connection = log.connection()) {
        IgnoringFailures([&] { RecomputePendingLogValues(*connection); });
    }
    ShowAgainOn(log, current);
}

void ProductsAfterApply(ClientDataSet &products)
{
    const QVariant id = CurrentValue(products, QStringLiteral("ID"));
    Connection *connection = products.connection();
    if (connection && !id.isNull()) {
        IgnoringFailures([&] {
            RecomputeProductTotals(*connection, id.toInt(), TotalsStamp::Today,
                                   TotalsWithoutColours::Keep);
        });
    }
    ShowAgainOn(products, id);
}

void ColoursAfterApply(ClientDataSet &colours, ClientDataSet *products,
                       const QList<int> &touchedProducts)
{
    QList<int> targets = touchedProducts;
    const QVariant current = CurrentValue(colours, QStringLiteral("ID_PROD"));
    if (!current.isNull()) {
        targets.removeAll(current.toInt());
        targets.append(current.toInt());
    }
    Connection *connection = colours.connection();
    if (!connection) {
        return;
    }
    for (int product : std::as_const(targets)) {
        if (product <= 0) {
            continue;
        }
        // The last colour of a product deleted: it holds nothing any more.
        IgnoringFailures([&] {
            RecomputeProductTotals(*connection, product, TotalsStamp::Keep,
                                   TotalsWithoutColours::Zero);
        });
    }
    if (products && !targets.isEmpty()) {
        ShowAgainOn(*products, targets.constLast());
    }
}

void InstallStockHooks(DMconexao &module)
{
    ClientDataSet &log = module.dataset(QStringLiteral("CDSacompanhamento"));
    log.afterApplyUpdates = [](ClientDataSet &dataset) { StockLogAfterApply(dataset); };

    ClientDataSet &products = module.dataset(QStringLiteral("CDSestoque"));
    products.afterApplyUpdates = [](ClientDataSet &dataset) { ProductsAfterApply(dataset); };

    // Rows are changed and deleted only while current, so the products of
    // the rows current since the last apply are those whose colours may have
    // changed; a deletion leaves no row of that product current any more.
    ClientDataSet &colours = module.dataset(QStringLiteral("CDScor"));
    auto touched = std::make_shared<QList<int>>();
    auto remember = [&colours, touched] {
        const QVariant product = CurrentValue(colours, QStringLiteral("ID_PROD"));
        if (product.isNull()) {
            return;
        }
        touched->removeAll(product.toInt());
        touched->append(product.toInt());
        // A report walking every colour must not make the next apply sum them all.
        while (touched->size() > TouchedProductsKept) {
            touched->removeFirst();
        }
    };
    QObject::connect(&colours, &ClientDataSet::currentChanged, &colours, remember);
    QObject::connect(&colours, &ClientDataSet::rowChanged, &colours, remember);
    QPointer<ClientDataSet> productsPointer(&products);
    colours.afterApplyUpdates = [touched, remember, productsPointer](ClientDataSet &dataset) {
        const QList<int> products = *touched;
        ColoursAfterApply(dataset, productsPointer.data(), products);
        // Forgotten only after the commit: a retried apply needs them again.
        if (Connection *connection = dataset.connection()) {
            connection->afterCommit([touched, remember] {
                touched->clear();
                remember();
            });
        }
    };
}
