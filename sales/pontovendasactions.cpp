// The quick point of sale: starting and saving a sale, the change, and the
// lines entered in the grid, by search, by the reader and by colour.
#include "sales/pontovendas.h"

#include "data/datasetops.h"
#include "data/money.h"
#include "data/sharedops.h"
#include "sales/corpedidovenda.h"
#include "sales/leitorvenda.h"
#include "sales/pesquisaprodutovenda.h"
#include "sales/saledata.h"
#include "sales/salelineentry.h"
#include "ui/actionguard.h"
#include "ui/dbcombobox.h"
#include "ui/dbedit.h"
#include "ui/dbgrid.h"
#include "ui/dialogs.h"
#include "ui/windowsetup.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QScopedValueRollback>

#include <utility>

namespace {

const QString OpenSales = QStringLiteral("STATUS='0'");

// True while the dataset holds an unposted record, whether an edited one or a newly appended one.
// The grid code uses it to tell a line being typed from a stored one.
bool isEditing(const ClientDataSet &dataset)
{
    return dataset.state() == ClientDataSet::State::Edit ||
           dataset.state() == ClientDataSet::State::Insert;
}

} // namespace

// This cancels only an appended record whose REF is blank once trimmed; an edited record is always
// kept. saveSale and deleteLines call it before writing or deleting, so an empty row left in the
// grid is neither stored nor taken as the line to delete.
void TfrmPontoVendas::dropEmptyLine()
{
    // A line appended in the grid and left without a reference is no line.
    if (m_items.state() == ClientDataSet::State::Insert &&
        m_items.text(QStringLiteral("REF")).trimmed().isEmpty()) {
        m_items.cancel();
    }
}

// Pending sale changes are applied with errors tolerated. On failure the first error is shown and
// false is returned, so callers such as printing, the exchange and the customer list stop before
// working on a sale that was not stored.
bool TfrmPontoVendas::storeSale()
{
    const ApplyResult result = m_sales.applyUpdates(ClientDataSet::ErrorsTolerated);
    if (!result.ok()) {
        Dialogs().error(result.firstError);
    }
    return result.ok();
}

// The sales dataset is refreshed, and the cursor is then moved to saleId. With zero or less the
// cursor stays where refresh left it. CDSvendaDataChange then updates the window. A database error
// is shown here and not passed on.
void TfrmPontoVendas::reloadSale(int saleId)
{
    try {
        // The lines are read again too: the operation may have changed them.
        m_filteredSale = -1;
        m_sales.refresh();
        if (saleId > 0) {
            m_sales.locate(QStringLiteral("ID"), saleId);
        }
        CDSvendaDataChange();
    } catch (const DbError &error) {
        Dialogs().error(error.message());
    }
}

// The ID filter narrows the dataset to this one sale. From then on filterText no longer equals
// OpenSales, which Button5Click checks before it starts a new sale.
void TfrmPontoVendas::showChosenSale(int saleId)
{
    ApplyFilter(m_sales, QStringLiteral("ID=") + FilterLiteral(saleId));
    reloadSale(saleId);
}

// Any edit of the current sale is stored first. The open-sales filter is put back only if another
// filter is in place. NewSale's ID is then reloaded so the cursor lands on the new sale. The New
// button stays off until the detailed window's finishing turns it on again.
void TfrmPontoVendas::Button5Click()
{
    try {
        storeSale();
        if (m_sales.filterText() != OpenSales) {
            ApplyFilter(m_sales, OpenSales);
        }
        reloadSale(NewSale(m_conexao));
        m_new->setEnabled(false);
    } catch (const DbError &error) {
        Dialogs().error(error.message());
    }
}

// A typed seller is matched by text; with an empty box the selected index is used. For example, a
// name typed that is not in the list gives index -1 and so no id. An item whose data does not
// convert to an int also gives no id.
std::optional<int> TfrmPontoVendas::chosenSellerId() const
{
    const QString text = m_seller->currentText().trimmed();
    const int index = text.isEmpty() ? m_seller->currentIndex() : m_seller->findText(text);
    if (index < 0) {
        return std::nullopt;
    }
    bool ok = false;
    const int id = m_seller->itemData(index).toInt(&ok);
    return ok ? std::optional<int>(id) : std::nullopt;
}

void TfrmPontoVendas::Button2Click()
{
    saveSale();
}

// Everything SaveSale needs is collected from the boxes: the discount text, the date text, the
// seller's text and the seller's resolved id.
SaveSaleInput TfrmPontoVendas::saveInput() const
{
    SaveSaleInput input;
    input.discount = m_sales.text(QStringLiteral("DESCONTO"));
    input.dateText = m_date->text();
    input.seller = m_seller->currentText().trimmed();
    input.sellerId = chosenSellerId();
    return input;
}

// m_saving stays true for the whole call and is restored on every return or exception. While it is
// true, the exit handlers of the discount, the other box and the seller return at once. This keeps
// dialogs and focus changes raised here from starting a second save.
bool TfrmPontoVendas::saveSale()
{
    const int sale = currentSaleId();
    if (sale <= 0 || m_saving) {
        return false;
    }
    const QScopedValueRollback saving(m_saving, true);
    // An unacceptable discount stops the save before anything is written, and the focus goes back
    // to the discount box.
    if (!SaleDiscount(m_sales.text(QStringLiteral("DESCONTO")))) {
        Dialogs().information(InvalidDiscountMessage());
        m_discount->setFocus();
        return false;
    }
    try {
        // The order matters: the empty row is dropped, the lines are applied, then the sale row is
        // applied, and only then SaveSale runs on the stored data.
        dropEmptyLine();
        m_items.applyUpdates(ClientDataSet::ErrorsTolerated).throwIfRefused();
        if (!storeSale()) {
            return false;
        }
        const SaveSaleResult result = SaveSale(m_conexao, sale, saveInput());
        reloadSale(sale);
        // SaveSale's result only adds notices after the reload. A date that cannot be read or a
        // missing seller still counts as a completed save, and finishing is enabled.
        if (!result.dateReadable) {
            Dialogs().information(QStringLiteral("Click no botão NOVO antes de continuar"));
        }
        if (!result.sellerChosen) {
            Dialogs().information(QStringLiteral("Selecione um Vendedor"));
        }
        m_finish->setEnabled(true);
        return true;
    } catch (const DbError &error) {
        Dialogs().error(error.message());
        return false;
    }
}

// This runs when the focus leaves the discount box. A valid discount goes straight to saveSale. An
// invalid one is replaced by the value stored in PONTOVENDA for this sale.
void TfrmPontoVendas::DBEdit4Exit()
{
    const int sale = currentSaleId();
    if (sale <= 0 || m_saving) {
        return;
    }
    if (!SaleDiscount(m_sales.text(QStringLiteral("DESCONTO")))) {
        // Back to the discount the sale has, and to the box to type another.
        const QScopedValueRollback saving(m_saving, true);
        Dialogs().information(InvalidDiscountMessage());
        try {
            m_sales.setValue(QStringLiteral("DESCONTO"),
                             SelectValue(m_conexao,
                                         QStringLiteral("select DESCONTO from PONTOVENDA "
                                                        "where ID = ?"),
                                         {sale}));
        } catch (const DbError &error) {
            Dialogs().error(error.message());
        }
        m_discount->setFocus();
        m_discount->selectAll();
        return;
    }
    saveSale();
}

// The sale is stored first. It is reloaded only when that store succeeds and RecordChange also
// reports true.
void TfrmPontoVendas::DBEdit3Exit()
{
    const int sale = currentSaleId();
    if (sale <= 0 || m_saving) {
        return;
    }
    const QScopedValueRollback saving(m_saving, true);
    try {
        if (storeSale() && RecordChange(m_conexao, sale)) {
            reloadSale(sale);
        }
    } catch (const DbError &error) {
        Dialogs().error(error.message());
    }
}

// Nothing happens without a sale, with an empty seller box, or during a save. ID_VEND is written
// only when chosenSellerId resolves an id, but the sale is stored in either case.
void TfrmPontoVendas::DBComboBox1Exit()
{
    if (currentSaleId() <= 0 || m_seller->currentText().trimmed().isEmpty() || m_saving) {
        return;
    }
    try {
        if (const std::optional<int> seller = chosenSellerId()) {
            m_sales.setValue(QStringLiteral("ID_VEND"), *seller);
        }
        storeSale();
    } catch (const DbError &error) {
        Dialogs().error(error.message());
    }
}

// This moves the focus to the paid amount. The detailed window overrides it.
void TfrmPontoVendas::focusPaid()
{
    m_paid->setFocus();
}

// The checks run in order: quantity, reference, then product. An empty quantity passes, because
// only a typed quantity is checked. An unknown reference clears REF before the refusal is thrown,
// so the reference cell comes back empty.
void TfrmPontoVendas::checkLineBeforePost()
{
    // Whatever posts the line (the grid, a row move, the search, the reader,
    // the colour window): a line the sale cannot hold never reaches the
    // database.
    const QString quantity = m_items.text(QStringLiteral("QUANT")).trimmed();
    if (!quantity.isEmpty() && !SaleQuantity(quantity)) {
        throw SaleRefused(InvalidQuantityMessage());
    }
    const QString ref = m_items.text(QStringLiteral("REF")).trimmed();
    if (ref.isEmpty()) {
        throw SaleRefused(QStringLiteral("Informe a referência do produto"));
    }
    const std::optional<SaleProduct> product = FindSaleProduct(m_conexao, ref);
    if (!product) {
        m_items.setValue(QStringLiteral("REF"), QVariant());
        throw SaleRefused(QStringLiteral("Ref.: Inválida"), ref);
    }
    // ID, ID_COMPRA, ID_PROD, ITEM and VALOR_UNI are filled only when missing. A price or product
    // already set on the line therefore wins over the product's own.
    if (m_items.value(QStringLiteral("ID")).isNull()) {
        m_items.setValue(QStringLiteral("ID"), NextId(m_conexao, QStringLiteral("LISTAVENDA")));
    }
    if (m_items.value(QStringLiteral("ID_COMPRA")).isNull()) {
        m_items.setValue(QStringLiteral("ID_COMPRA"), currentSaleId());
    }
    if (m_items.value(QStringLiteral("ID_PROD")).toInt() <= 0) {
        m_items.setValue(QStringLiteral("ID_PROD"), product->id);
    }
    if (m_items.text(QStringLiteral("ITEM")).isEmpty()) {
        m_items.setValue(QStringLiteral("ITEM"), product->item);
    }
    if (m_items.text(QStringLiteral("VALOR_UNI")).isEmpty()) {
        m_items.setValue(QStringLiteral("VALOR_UNI"), product->price);
    }
}

// This returns true only when a typed quantity is refused. An appended line just loses its QUANT.
// An edited line is cancelled back to its stored state. The grid cursor is then put on that row's
// QUANT cell so the value can be typed again.
bool TfrmPontoVendas::refuseTypedQuantity()
{
    if (!isEditing(m_items)) {
        return false;
    }
    const QString quantity = m_items.text(QStringLiteral("QUANT")).trimmed();
    if (quantity.isEmpty() || SaleQuantity(quantity)) {
        return false;
    }
    Dialogs().information(InvalidQuantityMessage());
    if (m_items.state() == ClientDataSet::State::Insert) {
        m_items.setValue(QStringLiteral("QUANT"), QVariant());
    } else {
        m_items.cancel(); // the line as it is stored
    }
    const int row = m_items.recNo();
    if (row >= 0) {
        m_lines->setCurrentIndex(
            m_lines->model()->index(row, m_lines->columnOf(QStringLiteral("QUANT"))));
    }
    return true;
}

// This acts only on a fresh appended row: insert state, a valid row, no REF and no ID. It also
// returns if the cursor is already on that row's REF cell, which avoids a needless move.
void TfrmPontoVendas::startLineInReference()
{
    // A new line is begun by its reference, wherever the user last was.
    if (m_items.state() != ClientDataSet::State::Insert || m_items.recNo() < 0 ||
        !m_items.text(QStringLiteral("REF")).isEmpty() ||
        !m_items.value(QStringLiteral("ID")).isNull()) {
        return;
    }
    const int column = m_lines->columnOf(QStringLiteral("REF"));
    const QModelIndex current = m_lines->currentIndex();
    if (current.isValid() && current.row() == m_items.recNo() && current.column() == column) {
        return;
    }
    // m_restoringColumn is true only while this move of the cursor happens, and m_lastColumn is
    // set to the reference column beforehand.
    const QScopedValueRollback restoring(m_restoringColumn, true);
    m_lastColumn = column;
    m_lines->setCurrentIndex(m_lines->model()->index(m_items.recNo(), column));
}

// This runs each time the grid's cell or row changes.
void TfrmPontoVendas::DBGrid1ColExit()
{
    const int sale = currentSaleId();
    // m_enterPending is read and cleared on every call, including the calls that return early. An
    // Enter that was pressed before is therefore never acted on by a later exit.
    const bool enter = std::exchange(m_enterPending, false);
    // m_busy blocks re-entry. Posting and applying can move the grid again, and that would call
    // this handler inside itself.
    if (m_busy || sale <= 0 || !m_items.isActive() || m_items.recNo() < 0) {
        return;
    }
    const QScopedValueRollback busy(m_busy, true);
    if (refuseTypedQuantity()) {
        return;
    }
    // Storing the line reads the lines again, which closes the cell editor
    // that had the focus: the focus stays in the grid.
    const bool inGrid = m_lines->hasFocus() || m_lines->isAncestorOf(QApplication::focusWidget());
    // The guard runs on every exit from this point on, early returns included. It puts the focus
    // back on the grid only if the focus was there before and now no visible widget holds it.
    const auto keepFocus = qScopeGuard([this, inGrid] {
        const QWidget *focus = QApplication::focusWidget();
        if (inGrid && isVisible() && (!focus || !focus->isVisible())) {
            m_lines->setFocus();
        }
    });
    const QString ref = m_items.text(QStringLiteral("REF")).trimmed();
    try {
        if (m_items.state() == ClientDataSet::State::Insert) {
            if (ref.isEmpty()) {
                return; // nothing typed yet: a new line is not stored empty
            }
            if (m_items.value(QStringLiteral("ID")).isNull()) {
                const int line = NextId(m_conexao, QStringLiteral("LISTAVENDA"));
                m_items.setValue(QStringLiteral("ID"), line);
            }
            // A new line always belongs to the current sale, whatever ID_COMPRA it held.
            m_items.setValue(QStringLiteral("ID_COMPRA"), sale);
        }
        if (isEditing(m_items) && !ref.isEmpty()) {
            const std::optional<SaleProduct> product = FindSaleProduct(m_conexao, ref);
            if (!product) {
                // A new line goes, an edited one keeps the reference it had.
                m_items.cancel();
                Dialogs().warning(QStringLiteral("Erro - Escolha outra Referência"),
                                  QStringLiteral("Ref.: Inválida"));
                return;
            }
            // ITEM and ID_PROD are always taken again from the reference, so a changed reference
            // also changes the product. VALOR_UNI is filled only when empty, which keeps a price
            // the user typed.
            m_items.setValue(QStringLiteral("ITEM"), product->item);
            m_items.setValue(QStringLiteral("ID_PROD"), product->id);
            if (m_items.text(QStringLiteral("VALOR_UNI")).isEmpty()) {
                m_items.setValue(QStringLiteral("VALOR_UNI"), product->price);
            }
            // Posting stores the line and recomputes its total and the sale's.
            m_items.post();
            // The colour window opens only after the post, and only for a product with colours
            // whose line has no positive ID_COR.
            if (product->hasColours && m_items.value(QStringLiteral("ID_COR")).toInt() <= 0) {
                showColourWindow();
            }
        }
    } catch (const DbError &error) {
        Dialogs().warning(QStringLiteral("Erro - Escolha outra Referência"), error.message());
        return;
    }
    // Enter on a complete line goes on to the payment; Tab stays in the grid.
    if (enter && !isEditing(m_items) && !m_items.text(QStringLiteral("QUANT")).isEmpty() &&
        !m_sales.text(QStringLiteral("DESCONTO")).isEmpty()) {
        focusPaid();
    }
    // Run from the event loop after the grid moved: nothing may escape it.
    try {
        // Each call ends by applying the lines. A change was written only when this point is
        // reached without an earlier return.
        m_items.applyUpdates(ClientDataSet::ErrorsTolerated).throwIfRefused();
    } catch (const DbError &error) {
        Dialogs().error(error.message());
    }
}

// The notice comes before the modal colour window, which works on the lines dataset for the
// current sale.
void TfrmPontoVendas::showColourWindow()
{
    Dialogs().information(QStringLiteral("Selecione uma COR"));
    ShowModalAndFree<TfrmCorPedidoVenda>(m_conexao, m_items, currentSaleId(), this);
}

// This returns false when the lines are inactive or no line has that ID. Otherwise the colour
// window opens on the located line, and true is returned once it closes.
bool TfrmPontoVendas::openColourWindowFor(int lineId)
{
    if (!m_items.isActive() || !m_items.locate(QStringLiteral("ID"), lineId)) {
        return false;
    }
    ShowModalAndFree<TfrmCorPedidoVenda>(m_conexao, m_items, currentSaleId(), this);
    return true;
}

// The window opens only for a row with a reference whose product has colours; other rows are
// ignored silently.
void TfrmPontoVendas::DBGrid1DblClick()
{
    try {
        if (m_items.recNo() >= 0 && !m_items.text(QStringLiteral("REF")).isEmpty()) {
            const std::optional<SaleProduct> product =
                FindSaleProduct(m_conexao, m_items.text(QStringLiteral("REF")));
            if (product && product->hasColours) {
                ShowModalAndFree<TfrmCorPedidoVenda>(m_conexao, m_items, currentSaleId(), this);
            }
        }
    } catch (const DbError &error) {
        Dialogs().error(error.message());
    }
}

// The first question confirms the deletion. The second chooses between every line of that REF in
// the sale and the current record alone. After a cancel or a deletion, the lines are filtered for
// the sale again and applied.
void TfrmPontoVendas::deleteLines()
{
    const int sale = currentSaleId();
    if (sale <= 0 || !m_items.isActive() || m_items.recNo() < 0) {
        return;
    }
    try {
        dropEmptyLine();
        const QString warning = QStringLiteral("AVISO");
        if (!Dialogs().question(warning, QStringLiteral("Deseja realmente excluir?"))) {
            Dialogs().information(QStringLiteral("Operação cancelada"));
        } else {
            if (Dialogs().question(warning,
                                   QStringLiteral("Deseja excluir todas as cores dessa ref "))) {
                DeleteSaleLinesOfRef(m_conexao, sale, m_items.text(QStringLiteral("REF")));
            } else {
                m_items.deleteRecord();
                m_items.applyUpdates(ClientDataSet::ErrorsTolerated).throwIfRefused();
            }
            Dialogs().information(QStringLiteral("Excluido com sucesso"));
        }
        filterLines(sale);
        m_items.applyUpdates(ClientDataSet::ErrorsTolerated).throwIfRefused();
    } catch (const DbError &error) {
        Dialogs().error(error.message());
    }
}

// This returns true, after telling the user, when there is no current sale. Callers return on
// true.
bool TfrmPontoVendas::refuseWithoutSale()
{
    if (currentSaleId() > 0) {
        return false;
    }
    Dialogs().information(
        QStringLiteral("Nenhuma venda aberta: clique em NOVO para começar uma venda"));
    return true;
}

// Only an accepted search applies the lines. The colour window then follows when
// ProductAwaitingColour reports a product that still needs one.
void TfrmPontoVendas::PesquisarProdutosClick()
{
    if (refuseWithoutSale()) {
        return;
    }
    const int sale = currentSaleId();
    try {
        if (ShowModalAndFree<TfrmPesquisaProdutoVenda>(m_conexao, m_items, sale, this) ==
            QDialog::Accepted) {
            m_items.applyUpdates(ClientDataSet::ErrorsTolerated).throwIfRefused();
            if (ProductAwaitingColour(m_conexao, m_items)) {
                showColourWindow();
            }
        }
    } catch (const DbError &error) {
        Dialogs().error(error.message());
    }
}

// The reader window opens only when a sale exists. It works directly on the lines dataset.
void TfrmPontoVendas::UsarLeitorClick()
{
    if (!refuseWithoutSale()) {
        ShowModalAndFree<TfrmLeitorVenda>(m_conexao, m_items, currentSaleId(), this);
    }
}

// An item view parents its cell editors to its viewport. Climbing from the focus widget to the
// viewport's direct child therefore finds the editor even when the focus is deep inside it, as in
// a pick list. The result is null when the focus is outside the grid.
QWidget *TfrmPontoVendas::openCellEditor() const
{
    QWidget *editor = QApplication::focusWidget();
    while (editor && editor->parentWidget() != m_lines->viewport()) {
        editor = editor->parentWidget();
    }
    return editor;
}

// commitData and closeEditor are protected slots of the view, so they are called by name.
// Committing first writes the typed value to the model before the editor closes. The hint tells
// the view which cell to edit next, if any.
void TfrmPontoVendas::closeCellEditor(QWidget *editor, int hint)
{
    // Called from key handling, where nothing may escape.
    try {
        QMetaObject::invokeMethod(m_lines, "commitData", Q_ARG(QWidget *, editor));
        QMetaObject::invokeMethod(
            m_lines, "closeEditor", Q_ARG(QWidget *, editor),
            Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::EndEditHint(hint)));
    } catch (const DbError &error) {
        Dialogs().error(error.message());
    }
}

// Tab and Backtab inside a cell editor become EditNextItem and EditPreviousItem, so the grid moves
// to the adjacent cell. Returning true tells Qt the focus move was handled.
bool TfrmPontoVendas::focusNextPrevChild(bool next)
{
    // A cell editor that is a box within a box (the reference's pick list)
    // would pass Tab on to the next control of the window.
    QWidget *editor = openCellEditor();
    if (!editor) {
        return QDialog::focusNextPrevChild(next);
    }
    closeCellEditor(editor, next ? QAbstractItemDelegate::EditNextItem
                                 : QAbstractItemDelegate::EditPreviousItem);
    return true;
}

bool TfrmPontoVendas::eventFilter(QObject *watched, QEvent *event)
{
    // Pressing on the date box writes today's date into DT_SAIDA through BrazilianDateText. The
    // press itself is not consumed.
    if (watched == m_date && event->type() == QEvent::MouseButtonPress && currentSaleId() > 0) {
        m_sales.setValue(QStringLiteral("DT_SAIDA"), BrazilianDateText(QDate::currentDate()));
    }
    if (watched == m_lines && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Up and Down leave a cell being typed: what was typed belongs to
        // the line that is left, before the grid moves or starts another.
        if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) &&
            key->modifiers() == Qt::NoModifier) {
            // The editor is committed and closed with NoHint. The key is then passed on, so the
            // grid still moves.
            if (QWidget *editor = openCellEditor()) {
                closeCellEditor(editor, QAbstractItemDelegate::NoHint);
            }
        }
        // Typing into an empty grid begins a line, as in every grid.
        const bool typed = !key->text().isEmpty() && key->text().at(0).isPrint() &&
                           !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        // Only a printable key without Ctrl or Alt, on an empty dataset in browse state, appends a
        // line. The key is not consumed, so the grid receives it afterwards.
        if (typed && currentSaleId() > 0 && m_items.isActive() &&
            m_items.state() == ClientDataSet::State::Browse && m_items.recordCount() == 0) {
            try {
                m_items.append(); // the grid then opens the reference cell with the key
            } catch (const DbError &error) {
                RunGuarded([&] { Dialogs().error(error.message()); });
                // When the append fails, the key is swallowed so that the grid does not act on it.
                return true;
            }
        }
    }
    // Enter in the paid box is consumed and moves the focus to the change box.
    if (watched == m_paid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_change->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
