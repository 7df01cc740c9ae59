/*
 * Builds one tool button per Button value, in enum order, so the enum value doubles as the index
 * into m_buttons. A click goes to clicked(), which calls the matching dataset action and then
 * recomputes which buttons are enabled. setDataSet wires the dataset's reset, current-row, state
 * and row-count signals to updateButtons, so changes made elsewhere are reflected too. Delete is
 * not performed here; it is raised as deleteRequested for the window to handle.
 */
#include "ui/dbnavigator.h"

#include "data/clientdataset.h"
#include "ui/actionguard.h"
#include "ui/dialogs.h"

#include <QHBoxLayout>
#include <QMetaEnum>
#include <QStyle>
#include <QToolButton>

namespace {

// Icon, short caption and tooltip for one navigator button.
struct Look
{
    QStyle::StandardPixmap icon;
    const char *text;
    const char *tip;
};

// Gives the look for each enum value; the empty entry after the switch is reached only for a value
// outside the enum.
Look lookOf(DBNavigator::Button which)
{
    switch (which) {
    case DBNavigator::First:
        return {QStyle::SP_MediaSkipBackward, "|<", "Primeiro"};
    case DBNavigator::Prior:
        return {QStyle::SP_MediaSeekBackward, "<", "Anterior"};
    case DBNavigator::Next:
        return {QStyle::SP_MediaSeekForward, ">", "Próximo"};
    case DBNavigator::Last:
        return {QStyle::SP_MediaSkipForward, ">|", "Último"};
    case DBNavigator::Insert:
        return {QStyle::SP_FileIcon, "+", "Inserir"};
    case DBNavigator::Delete:
        return {QStyle::SP_TrashIcon, "-", "Excluir"};
    case DBNavigator::Edit:
        return {QStyle::SP_FileDialogContentsView, "^", "Editar"};
    case DBNavigator::Post:
        return {QStyle::SP_DialogApplyButton, "v", "Gravar"};
    case DBNavigator::Cancel:
        return {QStyle::SP_DialogCancelButton, "x", "Cancelar"};
    case DBNavigator::Refresh:
        return {QStyle::SP_BrowserReload, "@", "Atualizar"};
    }
    return {QStyle::SP_CustomBase, "", ""};
}

} // namespace

DBNavigator::DBNavigator(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Each button's object name is its enum key, so a button can be found by name, as "Next".
    const QMetaEnum names = QMetaEnum::fromType<Button>();
    // The enum runs contiguously from First (0) to Refresh, so the i-th button appended here sits
    // at m_buttons index i, which setVisibleButtons and updateButtons rely on.
    for (int i = First; i <= Refresh; ++i) {
        const auto which = Button(i);
        const Look look = lookOf(which);
        auto *button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(names.valueToKey(i)));
        button->setIcon(style()->standardIcon(look.icon));
        button->setText(QString::fromLatin1(look.text));
        button->setToolTip(QString::fromUtf8(look.tip));
        // The buttons never take keyboard focus, so focus stays in whatever control had it when a
        // button is clicked.
        button->setFocusPolicy(Qt::NoFocus);
        // The lambda captures the button's own enum value, so clicked() needs no lookup of the
        // sender.
        connect(button, &QToolButton::clicked, this, Guarded([this, which] { clicked(which); }));
        layout->addWidget(button);
        m_buttons << button;
    }
    // With no dataset yet, this disables every button.
    updateButtons();
}

void DBNavigator::setDataSet(ClientDataSet *dataset)
{
    // Drops the previous dataset's connections first, so a replaced dataset no longer drives this
    // navigator.
    for (const QMetaObject::Connection &connection : std::as_const(m_connections)) {
        disconnect(connection);
    }
    m_connections.clear();
    // m_dataset is a QPointer, so a destroyed dataset later reads as null and every button is
    // disabled.
    m_dataset = dataset;
    if (dataset) {
        m_connections
            << connect(dataset, &ClientDataSet::reset, this, &DBNavigator::updateButtons)
            << connect(dataset, &ClientDataSet::currentChanged, this, &DBNavigator::updateButtons)
            << connect(dataset, &ClientDataSet::stateChanged, this, &DBNavigator::updateButtons)
            << connect(dataset, &ClientDataSet::rowRemoved, this, &DBNavigator::updateButtons)
            << connect(dataset, &ClientDataSet::rowsAppended, this, &DBNavigator::updateButtons);
    }
    updateButtons();
}

void DBNavigator::setVisibleButtons(const QList<Button> &buttons)
{
    for (int i = First; i <= Refresh; ++i) {
        // Buttons not listed are hidden; a value listed twice has no extra effect.
        m_buttons.at(i)->setVisible(buttons.contains(Button(i)));
    }
}

void DBNavigator::clicked(Button which)
{
    // Clicks do nothing without an open dataset.
    if (!m_dataset || !m_dataset->isActive()) {
        return;
    }
    try {
        switch (which) {
        case First:
            m_dataset->first();
            break;
        case Prior:
            m_dataset->prior();
            break;
        case Next:
            m_dataset->next();
            break;
        case Last:
            m_dataset->last();
            break;
        case Insert:
            m_dataset->insert();
            break;
        case Delete:
            // The window confirms and deletes, so the dataset is not touched here.
            emit deleteRequested();
            break;
        case Edit:
            m_dataset->edit();
            break;
        case Post:
            m_dataset->post();
            break;
        case Cancel:
            m_dataset->cancel();
            break;
        case Refresh:
            m_dataset->refresh();
            break;
        }
    } catch (const DbError &error) {
        // A DbError from any action is shown in an error box instead of leaving the click handler.
        Dialogs().error(error.message());
    }
    // Runs after failures too, so the buttons match whatever state the failed call left.
    updateButtons();
}

void DBNavigator::updateButtons()
{
    // Editing means any active state other than Browse. A recNo below zero means there is no
    // current row, which counts as both at start and at end.
    const bool active = m_dataset && m_dataset->isActive();
    const bool browsing = active && m_dataset->state() == ClientDataSet::State::Browse;
    const bool editing = active && !browsing;
    const bool hasRow = active && m_dataset->recNo() >= 0;
    const bool atStart = !hasRow || m_dataset->recNo() == 0;
    // The last fetched row is the end only when nothing more can be fetched. With recNo 4,
    // fetchedCount 5 and canFetchMore false, Next and Last are disabled; if more rows can be
    // fetched, they stay enabled.
    const bool atEnd = !hasRow || (m_dataset->recNo() == m_dataset->fetchedCount() - 1 &&
                                   !m_dataset->canFetchMore());
    m_buttons.at(First)->setEnabled(active && !atStart);
    m_buttons.at(Prior)->setEnabled(active && !atStart);
    m_buttons.at(Next)->setEnabled(active && !atEnd);
    m_buttons.at(Last)->setEnabled(active && !atEnd);
    m_buttons.at(Insert)->setEnabled(active);
    // Delete needs only a current row, whatever the dataset state.
    m_buttons.at(Delete)->setEnabled(hasRow);
    // Edit needs browsing with a row; Post and Cancel need a non-browse state.
    m_buttons.at(Edit)->setEnabled(browsing && hasRow);
    m_buttons.at(Post)->setEnabled(editing);
    m_buttons.at(Cancel)->setEnabled(editing);
    m_buttons.at(Refresh)->setEnabled(active);
}
