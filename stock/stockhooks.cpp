#include "stock/stockhooks.h"

#include "data/dmconexao.h"
#include "stock/stockdata.h"

#include <QPointer>
#include <QSet>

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

// The products whose totals the next apply of the colours recomputes.
class TouchedProducts
{
public:
    QVariant current; // ID_PROD of the current row when last seen

    void change(const QVariant &product)
    {
        if (!product.isNull() && !m_changedSet.contains(product.toInt())) {
            m_changedSet.insert(product.toInt());
            m_changed.append(product.toInt());
        }
    }
    void visit(const QVariant &product)
    {
        if (product.isNull()) {
            return;
        }
        m_visited.removeAll(product.toInt());
        m_visited.append(product.toInt());
        while (m_visited.size() > VisitedKept) {
            m_visited.removeFirst();
        }
    }
    QList<int> all() const
    {
        QList<int> products = m_changed;
        for (int product : m_visited) {
            if (!m_changedSet.contains(product)) {
                products.append(product);
            }
        }
        return products;
    }
    void clear()
    {
        m_changed.clear();
        m_changedSet.clear();
        m_visited.clear();
    }

private:
    static constexpr int VisitedKept = 16;
    QList<int> m_changed;
    QSet<int> m_changedSet;
    QList<int> m_visited;
};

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

    // Rows are changed and deleted only while current, so every product
    // whose colours changed since the last apply is seen here, however many
    // there are. Products only visited are kept too, but few of them: a
    // report walking every colour must not make the next apply sum them all.
    ClientDataSet &colours = module.dataset(QStringLiteral("CDScor"));
    auto touched = std::make_shared<TouchedProducts>();
    auto visit = [&colours, touched] {
        touched->current = CurrentValue(colours, QStringLiteral("ID_PROD"));
        touched->visit(touched->current);
    };
    auto change = [&colours, touched](int row) {
        if (row != colours.recNo()) {
            return;
        }
        // A row moved to another product changes both.
        touched->change(touched->current);
        touched->current = CurrentValue(colours, QStringLiteral("ID_PROD"));
        touched->change(touched->current);
    };
    // The removed row was the current one.
    auto remove = [touched] { touched->change(touched->current); };
    QObject::connect(&colours, &ClientDataSet::currentChanged, &colours, visit);
    QObject::connect(&colours, &ClientDataSet::rowChanged, &colours, change);
    QObject::connect(&colours, &ClientDataSet::rowRemoved, &colours, remove);
    QPointer<ClientDataSet> productsPointer(&products);
    colours.afterApplyUpdates = [touched, visit, productsPointer](ClientDataSet &dataset) {
        ColoursAfterApply(dataset, productsPointer.data(), touched->all());
        // Forgotten only after the commit: a retried apply needs them again.
        if (Connection *connection = dataset.connection()) {
            connection->afterCommit([touched, visit] {
                touched->clear();
                visit();
            });
        }
    };
}
