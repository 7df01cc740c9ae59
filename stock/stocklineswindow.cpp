/*
 * Lets the user type stock document lines into a grid over the shared movement log. Leaving a cell
 * with a reference typed stores the line, fills its keys, date and price, and applies it at once,
 * then asks for a colour when the product has colours. Column moves reach DBGrid1ColExit through a
 * queued call, and m_busy keeps the stores it triggers from re-entering. Arrow keys in a cell
 * editor commit the editor and save the line before the row changes, and "." becomes "," outside
 * REF. Subclasses take part through inListMode, afterColourChoice and lineStarted.
 */
#include "stock/stocklineswindow.h"

#include "data/clientdataset.h"
#include "data/dmconexao.h"
#include "data/money.h"
#include "data/sharedops.h"
#include "stock/stockcompanions.h"
#include "stock/stocknames.h"
#include "ui/actionguard.h"
#include "ui/datasetfill.h"
#include "ui/dbgrid.h"
#include "ui/dialogs.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QChildEvent>
#include <QKeyEvent>
#include <QScopedValueRollback>

namespace {

// Only Edit and Insert count as editing; a browsing or inactive log does not.
bool isEditing(const ClientDataSet &dataset)
{
    return dataset.state() == ClientDataSet::State::Edit ||
           dataset.state() == ClientDataSet::State::Insert;
}

} // namespace

// A line that already has an ID keeps it, so only a first store draws a new key; ID_OP is written
// only for order lines.
void FillNewLineKeys(Connection &connection, ClientDataSet &log, const StockLineOwner &owner)
{
    if (log.value(QStringLiteral("ID")).isNull()) {
        log.setValue(QStringLiteral("ID"), NextId(connection, QStringLiteral("ACOMPANHAMENTO")));
    }
    log.setValue(QStringLiteral("TIPO"), StockDocumentType(owner.kind));
    log.setValue(QStringLiteral("STATUS"), 0);
    if (owner.kind == StockDocumentKind::Order) {
        log.setValue(QStringLiteral("ID_OP"), owner.orderId);
    }
}

// m_log is the shared follow-up dataset, not one of the window's own, so the destructor only
// cancels an open edit and never closes it.
StockLinesWindow::StockLinesWindow(StockDocumentKind kind, QWidget *parent)
    : QDialog(parent), m_conexao(DMconexao::current().conexao),
      m_log(SharedDataSet(StockFollowUpDataSet)), m_kind(kind)
{
}

StockLinesWindow::~StockLinesWindow()
{
    // Pending lines stay in the log; a line being typed is not left half made.
    try {
        if (isEditing(m_log)) {
            m_log.cancel();
        }
    } catch (const DbError &) {
        // Closing goes on.
    }
}

DBGrid *StockLinesWindow::createGrid(const QList<DBGridColumn> &columns)
{
    m_grid = new DBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setDataSet(&m_log);
    m_grid->setColumns(columns);
    m_grid->setAllowInsert(true);
    m_grid->installEventFilter(this);
    m_grid->viewport()->installEventFilter(this);
    // Only a move to another column of a valid cell counts; moving up or down within one column
    // does not call cellChanged.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            Guarded([this](const QModelIndex &current, const QModelIndex &previous) {
                if (current.isValid() && previous.isValid() &&
                    current.column() != previous.column()) {
                    cellChanged(current.column(), previous.column());
                }
            }));
    connect(m_grid, &QAbstractItemView::doubleClicked, this,
            Guarded(this, &StockLinesWindow::DBGrid1DblClick));
    return m_grid;
}

void StockLinesWindow::fillReferencePickList()
{
    ClientDataSet &products = SharedDataSet(StockProductsDataSet);
    // A filtered product list with a non-empty filter gives the pick list just its REF values;
    // otherwise every product with ID above zero is read, one column only.
    if (products.isActive() && products.isFiltered() && !products.filterText().isEmpty()) {
        FillPickList(products, QStringLiteral("REF"), m_grid, QStringLiteral("REF"));
        return;
    }
    // Every product, in the shared list's order, without reading whole rows.
    QStringList refs;
    SqlQuery query(m_conexao);
    query.exec(QStringLiteral("select REF from ESTOQUE where ID > 0 order by ID"));
    while (query.next()) {
        refs << query.value(0).toString();
    }
    m_grid->setPickList(QStringLiteral("REF"), refs);
}

void StockLinesWindow::applyLines()
{
    // Errors are tolerated during the apply, but throwIfRefused on its result raises a DbError,
    // which DBGrid1ColExit catches and shows.
    m_log.applyUpdates(ClientDataSet::ErrorsTolerated).throwIfRefused();
}

void StockLinesWindow::cellChanged(int, int)
{
    if (m_busy || inListMode()) {
        return;
    }
    // Once the grid has finished moving: the line may be stored and shown again.
    QMetaObject::invokeMethod(
        this, [this] { RunGuarded([this] { DBGrid1ColExit(); }); }, Qt::QueuedConnection);
}

void StockLinesWindow::DBGrid1ColExit()
{
    // A negative recNo means there is no current row to store.
    if (m_busy || inListMode() || !m_log.isActive() || m_log.recNo() < 0) {
        return;
    }
    // The rollback puts m_busy back on every return below, so post and apply moving the grid
    // cannot start this method again.
    const QScopedValueRollback busy(m_busy, true);
    const QString ref = m_log.text(QStringLiteral("REF")).trimmed();
    if (!isEditing(m_log)) {
        return;
    }
    if (ref.isEmpty()) {
        return; // nothing typed yet: a new line is not stored empty
    }
    std::optional<StockDocumentProduct> product;
    try {
        product = FindDocumentProduct(m_conexao, ref);
        if (!product) {
            // A new line goes, an edited one keeps the reference it had.
            m_log.cancel();
            Dialogs().warning(QStringLiteral("Erro - Escolha outra Referência"),
                              QStringLiteral("Ref.: Inválida"));
            return;
        }
        // The state is read before post, which leaves Insert behind; lineStarted is told only
        // about a line that was new.
        const bool inserting = m_log.state() == ClientDataSet::State::Insert;
        if (inserting) {
            FillNewLineKeys(m_conexao, m_log, owner());
            if (m_kind != StockDocumentKind::Order) {
                m_log.setValue(QStringLiteral("DATA"), BrazilianDateText(QDate::currentDate()));
            }
        }
        m_log.setValue(QStringLiteral("ITEM"), product->item);
        // The exit window keeps the price the line was given.
        if (m_log.text(QStringLiteral("V_UNI")).isEmpty() &&
            (inserting || m_kind != StockDocumentKind::Exit)) {
            m_log.setValue(QStringLiteral("V_UNI"), product->salePrice.isEmpty()
                                                        ? QStringLiteral("0.00")
                                                        : product->salePrice);
        }
        m_log.post();
        applyLines();
        if (inserting) {
            lineStarted();
        }
    } catch (const DbError &error) {
        Dialogs().warning(QStringLiteral("Erro - Escolha outra Referência"), error.message());
        return;
    }
    // Reached only when the product was found and stored, since every failure returned above. A
    // colour is asked for only when the line has neither an ID_COR above zero nor a COR text.
    if (product->hasColours && m_log.value(QStringLiteral("ID_COR")).toInt() <= 0 &&
        m_log.text(QStringLiteral("COR")).isEmpty()) {
        askColour();
    }
    linesChanged();
}

void StockLinesWindow::askColour()
{
    Dialogs().information(QStringLiteral("Selecione uma COR"));
    openColourWindow();
}

void StockLinesWindow::openColourWindow()
{
    // Lines shown in list mode are launched lines and are not given colours.
    if (!m_log.isActive() || m_log.recNo() < 0 || inListMode()) {
        return;
    }
    // The first colour chosen completes a line that has none yet.
    if (m_log.state() == ClientDataSet::State::Browse &&
        m_log.value(QStringLiteral("ID_COR")).toInt() <= 0) {
        m_log.edit();
    }
    ShowColourWindow(m_conexao, m_log, owner(), this);
    if (m_log.state() == ClientDataSet::State::Edit) {
        m_log.cancel();
    }
    afterColourChoice();
    linesChanged();
}

void StockLinesWindow::DBGrid1DblClick()
{
    if (inListMode() || !m_log.isActive() || m_log.recNo() < 0) {
        return;
    }
    const QString ref = m_log.text(QStringLiteral("REF")).trimmed();
    if (ref.isEmpty()) {
        return;
    }
    // Only products with colours react to a double-click; a line still being typed is stored and
    // applied first, so the colour window works on a saved row.
    const std::optional<StockDocumentProduct> product = FindDocumentProduct(m_conexao, ref);
    if (product && product->hasColours) {
        if (isEditing(m_log)) {
            m_log.post();
            applyLines();
        }
        openColourWindow();
    }
}

void StockLinesWindow::PesquisarProdutoClick()
{
    // A half-typed line is dropped before the list adds its own, and a cancelled list changes
    // nothing.
    if (isEditing(m_log)) {
        m_log.cancel();
    }
    if (ShowProductList(m_conexao, m_log, owner(), this) != QDialog::Accepted) {
        return;
    }
    linesChanged();
    const std::optional<StockDocumentProduct> product =
        FindDocumentProduct(m_conexao, m_log.text(QStringLiteral("REF")));
    if (product && product->hasColours && m_log.value(QStringLiteral("ID_COR")).toInt() <= 0) {
        askColour();
    }
}

void StockLinesWindow::UsarLeitorClick()
{
    // Any line being typed is dropped before the reader adds lines.
    if (isEditing(m_log)) {
        m_log.cancel();
    }
    ShowBarcodeReader(m_conexao, m_log, owner(), this);
    afterColourChoice();
    linesChanged();
}

void StockLinesWindow::saveLineAndMove()
{
    // Errors of this saving are not the user's business: the line stays
    // as typed and "ATUALIZAR" tells what is wrong with it.
    try {
        // A line with no reference is left open, never posted empty; the apply runs only when
        // changes are pending.
        if (isEditing(m_log) && !m_log.text(QStringLiteral("REF")).trimmed().isEmpty()) {
            m_log.post();
        }
        if (m_log.changeCount() > 0) {
            const ApplyResult ignored = m_log.applyUpdates(ClientDataSet::ErrorsTolerated);
            Q_UNUSED(ignored);
        }
    } catch (const DbError &) {
    }
}

bool StockLinesWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Each editor the grid places in its viewport is watched too, which is how editor key presses
    // arrive below.
    if (m_grid && watched == m_grid->viewport() && event->type() == QEvent::ChildAdded) {
        // A cell editor: it takes "," and "." as the decimal comma.
        if (QObject *child = static_cast<QChildEvent *>(event)->child()) {
            child->installEventFilter(this);
        }
    }
    // Only key presses of cell editors, neither the grid nor its viewport, are handled in this
    // block.
    if (event->type() == QEvent::KeyPress && m_grid && watched != m_grid &&
        watched != m_grid->viewport()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool inReference =
            m_grid->currentIndex().column() == m_grid->columnOf(QStringLiteral("REF"));
        if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) &&
            key->modifiers() == Qt::NoModifier && !inListMode()) {
            // What was typed belongs to the line that is left.
            if (auto *editor = qobject_cast<QWidget *>(watched)) {
                // commitData and closeEditor are protected slots of QAbstractItemView, so they are
                // invoked by name. Closing the editor first lets the grid move with the typed text
                // already in the line it leaves.
                QMetaObject::invokeMethod(m_grid, "commitData", Q_ARG(QWidget *, editor));
                QMetaObject::invokeMethod(
                    m_grid, "closeEditor", Q_ARG(QWidget *, editor),
                    Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
            }
            // A fresh arrow press sent to the grid moves the row; returning true keeps the editor
            // from handling the original.
            QKeyEvent move(QEvent::KeyPress, key->key(), Qt::NoModifier);
            QCoreApplication::sendEvent(m_grid, &move);
            return true;
        }
        // Prices and quantities take "," as the decimal sign, while a reference keeps its dot.
        if (key->text() == QStringLiteral(".") && !inReference) {
            QKeyEvent comma(QEvent::KeyPress, Qt::Key_Comma, key->modifiers(),
                            QStringLiteral(","));
            QCoreApplication::sendEvent(watched, &comma);
            return true;
        }
    }
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // On the grid itself the line is saved before the arrow press passes on and moves the row.
        if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) &&
            key->modifiers() == Qt::NoModifier && !inListMode()) {
            saveLineAndMove();
        }
    }
    return QDialog::eventFilter(watched, event);
}
