/*
 * A four-button bar that steps a ClientDataSet to its first, prior, next or last record and
 * enables each button only when that step could move. Each button comes from a local helper and
 * sits in a layout with no margins. A click calls move with a pointer to the matching dataset
 * member function. setDataSet breaks the links to the previous dataset before linking the new one,
 * so each current-row change, reset or state change of the linked dataset reruns updateButtons.
 */
#include "stock/navigatorbar.h"

#include "data/clientdataset.h"
#include "ui/dialogs.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace {

QToolButton *NavigatorButton(QWidget *parent, const QString &name, const QString &symbol,
                             const QString &tip)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(symbol);
    button->setToolTip(tip);
    // With NoFocus, clicking a button does not take keyboard focus from the widget that had it.
    button->setFocusPolicy(Qt::NoFocus);
    button->setMinimumWidth(28);
    return button;
}

} // namespace

NavigatorBar::NavigatorBar(QWidget *parent)
    : QWidget(parent), m_first(NavigatorButton(this, QStringLiteral("First"), QStringLiteral("|◀"),
                                               QStringLiteral("Primeiro"))),
      m_prior(NavigatorButton(this, QStringLiteral("Prior"), QStringLiteral("◀"),
                              QStringLiteral("Anterior"))),
      m_next(NavigatorButton(this, QStringLiteral("Next"), QStringLiteral("▶"),
                             QStringLiteral("Próximo"))),
      m_last(NavigatorButton(this, QStringLiteral("Last"), QStringLiteral("▶|"),
                             QStringLiteral("Último")))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton *button : {m_first, m_prior, m_next, m_last}) {
        layout->addWidget(button);
    }
    connect(m_first, &QToolButton::clicked, this, [this] { move(&ClientDataSet::first); });
    connect(m_prior, &QToolButton::clicked, this, [this] { move(&ClientDataSet::prior); });
    connect(m_next, &QToolButton::clicked, this, [this] { move(&ClientDataSet::next); });
    connect(m_last, &QToolButton::clicked, this, [this] { move(&ClientDataSet::last); });
    // There is no dataset yet, so this first run disables all four buttons.
    updateButtons();
}

void NavigatorBar::setDataSet(ClientDataSet *dataset)
{
    // The old dataset's links are broken first; otherwise its signals would keep refreshing this
    // bar after a swap.
    for (const QMetaObject::Connection &connection : std::as_const(m_connections)) {
        disconnect(connection);
    }
    m_connections.clear();
    // Null is accepted and leaves every button disabled.
    m_dataset = dataset;
    if (dataset) {
        auto update = [this] { updateButtons(); };
        m_connections << connect(dataset, &ClientDataSet::currentChanged, this, update)
                      << connect(dataset, &ClientDataSet::reset, this, update)
                      << connect(dataset, &ClientDataSet::stateChanged, this, update);
    }
    updateButtons();
}

// Returns quietly when there is no dataset or it is closed. A DbError thrown by the step is shown
// in a dialog instead of leaving the click handler, and the buttons are refreshed in both cases.
void NavigatorBar::move(void (ClientDataSet::*step)())
{
    if (!m_dataset || !m_dataset->isActive()) {
        return;
    }
    try {
        (m_dataset->*step)();
    } catch (const DbError &error) {
        Dialogs().error(error.message());
    }
    updateButtons();
}

void NavigatorBar::updateButtons()
{
    // A recNo below zero, as on an empty dataset, counts as inactive.
    const bool active = m_dataset && m_dataset->isActive() && m_dataset->recNo() >= 0;
    const int row = active ? m_dataset->recNo() : -1;
    // Next and Last stay enabled at the last fetched row while rows remain unfetched. For example,
    // on row 9 with 10 rows fetched, 9 + 1 < 10 is false, so more is true only if canFetchMore is.
    const bool more = active && (row + 1 < m_dataset->fetchedCount() || m_dataset->canFetchMore());
    // First and Prior need a row before the current one, so both are disabled on row 0.
    m_first->setEnabled(active && row > 0);
    m_prior->setEnabled(active && row > 0);
    m_next->setEnabled(more);
    m_last->setEnabled(more);
}
