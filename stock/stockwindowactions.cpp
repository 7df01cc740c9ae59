// The stock control window: its buttons, boxes that act when left, and menu.
#include "stock/stockwindow.h"

#include "data/datasetops.h"
#include "data/dmconexao.h"
#include "data/sharedops.h"
#include "stock/categorydialog.h"
#include "stock/categoryfilterdialog.h"
#include "stock/colourdialog.h"
#include "stock/productops.h"
#include "ui/actionguard.h"
#include "ui/dbedit.h"
#include "ui/dbimage.h"
#include "ui/dialogs.h"
#include "ui/windowregistry.h"
#include "ui/windowsetup.h"

#include <QImageReader>
#include <QMenu>
#include <QMenuBar>
#include <QScopedValueRollback>
#include <QShortcut>

namespace {

// Height in pixels. Example: a picture 500 pixels high is stored, and one 501 high clears FOTO
// instead.
constexpr int HighestPicture = 500;

// The same test enableProductForm uses: the products are open and a row is current.
bool HasProduct(ClientDataSet &products)
{
    return products.isActive() && products.recNo() >= 0;
}

} // namespace

// Entries appear only for windows registered in WindowRegistry, because addWindowEntry adds
// nothing otherwise. Each menu left without a visible entry is then hidden.
void TfrmEstoquePrincipal::setupMenu()
{
    QMenu *update = m_menu->addMenu(QStringLiteral("&Atualizar"));
    addWindowEntry(update, QStringLiteral("&Entrada"), QStringLiteral("TfrmEntrada"),
                   QKeySequence(Qt::CTRL | Qt::Key_E));
    addWindowEntry(update, QStringLiteral("&Saida"), QStringLiteral("TfrmSaida"),
                   QKeySequence(Qt::CTRL | Qt::Key_S));
    addWindowEntry(update, QStringLiteral("Movimentação deste produto"),
                   QStringLiteral("TfrmMovProduto"), QKeySequence(Qt::CTRL | Qt::Key_M));
    // The price adjustment exists only when its window is registered; its entry is hidden and
    // Ctrl+R reaches it through a separate QShortcut.
    if (WindowRegistry::has(QStringLiteral("Tatualiza_geral"))) {
        // Hidden from the menu; only its shortcut reaches it.
        QAction *hidden = update->addAction(QStringLiteral("&Reajuste de preços"));
        hidden->setObjectName(QStringLiteral("Reajustedepreos1"));
        hidden->setVisible(false);
        auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_R), this);
        connect(shortcut, &QShortcut::activated, this,
                Guarded(this, &TfrmEstoquePrincipal::ReajusteClick));
        connect(hidden, &QAction::triggered, this,
                Guarded(this, &TfrmEstoquePrincipal::ReajusteClick));
    }
    addWindowEntry(update, QStringLiteral("Preços"), QStringLiteral("TfrmPrecoEst"),
                   QKeySequence(Qt::Key_F5));
    QAction *transfer = update->addAction(QStringLiteral("Transferir para loja"));
    transfer->setObjectName(QStringLiteral("Transferirparaloja1"));
    // Added disabled and connected to nothing.
    transfer->setEnabled(false);

    QAction *category = m_menu->addAction(QStringLiteral("&Categoria"));
    category->setObjectName(QStringLiteral("Categoria1"));
    // The list is filled again after the register closes, so categories added or renamed there can
    // be chosen at once.
    connect(category, &QAction::triggered, this, Guarded([this] {
                ShowModalAndFree<TfrmCadCatEstoque>(this);
                FillCategories();
            }));

    QMenu *filter = m_menu->addMenu(QStringLiteral("Filtrar"));
    QMenu *sector = filter->addMenu(QStringLiteral("Filtrar por Setor"));
    for (const QString &name :
         {QStringLiteral("Produção"), QStringLiteral("Vendas"), QStringLiteral("Escritório")}) {
        // name is captured by value, so each of the three entries filters by its own sector.
        connect(sector->addAction(name), &QAction::triggered, this,
                Guarded([this, name] { FiltrarSetor(name); }));
    }
    connect(filter->addAction(QStringLiteral("Filtrar por categoria")), &QAction::triggered, this,
            Guarded([this] { ShowModalAndFree<TfrmFiltraCategoriaEst>(this); }));
    connect(filter->addAction(QStringLiteral("Ver Todos")), &QAction::triggered, this,
            Guarded(this, &TfrmEstoquePrincipal::VerTodos));

    QMenu *print = m_menu->addMenu(QStringLiteral("Imprimir"));
    addWindowEntry(print, QStringLiteral("Código de barras"), QStringLiteral("TfrmCodPrint"),
                   QKeySequence(Qt::Key_F7));
    addWindowEntry(print, QStringLiteral("Cores"), QStringLiteral("TfrmPrintCor"),
                   QKeySequence(Qt::Key_F8));

    QMenu *search = m_menu->addMenu(QStringLiteral("Pesquisar"));
    connect(search->addAction(QStringLiteral("Pesquisar por REF.:")), &QAction::triggered, this,
            Guarded([this] {
                PesquisarPor(QStringLiteral("REF"), QStringLiteral("Digite a Referência"));
            }));
    connect(search->addAction(QStringLiteral("Pesquisar por Nome")), &QAction::triggered, this,
            Guarded([this] {
                PesquisarPor(QStringLiteral("ITEM"), QStringLiteral("Pesquisar ITEM"));
            }));

    QMenu *order = m_menu->addMenu(QStringLiteral("Pedido"));
    addWindowEntry(order, QStringLiteral("Efetuar Pedido"), QStringLiteral("TfrmPedido"),
                   QKeySequence(Qt::CTRL | Qt::Key_A));
    // The forecasts register one window per category they show.
    QMenu *weekly = order->addMenu(QStringLiteral("Gastos Semanais"));
    addWindowEntry(weekly, QStringLiteral("Elástico"), QStringLiteral("TfrmPrev/Elástico"));
    addWindowEntry(weekly, QStringLiteral("Linha"), QStringLiteral("TfrmPrev/Linha"));
    addWindowEntry(weekly, QStringLiteral("Tecidos"), QStringLiteral("TfrmPrev/Tecido"));
    QMenu *perColour = order->addMenu(QStringLiteral("Gastos Semanais por Cor"));
    addWindowEntry(perColour, QStringLiteral("Elásticos"), QStringLiteral("TfrmPrevCor/Elástico"));
    addWindowEntry(perColour, QStringLiteral("Linhas"), QStringLiteral("TfrmPrevCor/Linha"));
    addWindowEntry(perColour, QStringLiteral("Tecidos"), QStringLiteral("TfrmPrevCor/Tecido"));

    QMenu *reports = m_menu->addMenu(QStringLiteral("&Relatórios"));
    addWindowEntry(reports, QStringLiteral("Geral"), QStringLiteral("TfrmRelGeral"));
    addWindowEntry(reports, QStringLiteral("Tabela de preço"), QStringLiteral("TPrintTabela"));

    QMenu *about = m_menu->addMenu(QStringLiteral("?"));
    connect(
        about->addAction(QStringLiteral("Informátivo")), &QAction::triggered, this, Guarded([] {
            Dialogs().information(QStringLiteral("O sistema possui configurações personalizadas "
                                                 "para categoria \"Elástico\" "));
        }));

    // A menu whose windows are not there yet shows nothing at all.
    for (QMenu *menu : {weekly, perColour, print, order, reports}) {
        // The submenus weekly and perColour are checked before order, because their own menu
        // actions count among order's entries; an order menu with only empty submenus is hidden
        // too.
        bool any = false;
        for (QAction *action : menu->actions()) {
            any = any || action->isVisible();
        }
        menu->menuAction()->setVisible(any);
    }
    // The cost button works only when the cost window is registered.
    m_button1->setEnabled(WindowRegistry::has(QStringLiteral("Tcusto")));
}

QAction *TfrmEstoquePrincipal::addWindowEntry(QMenu *menu, const QString &caption,
                                              const QString &window, const QKeySequence &shortcut)
{
    // nullptr tells the caller no entry was made; the callers here ignore the result.
    if (!WindowRegistry::has(window)) {
        return nullptr;
    }
    QAction *action = menu->addAction(caption);
    action->setShortcut(shortcut);
    // The window keeps its shortcuts while the menu is closed.
    addAction(action);
    // The window name is captured by value and looked up in the registry only when the entry is
    // chosen.
    connect(action, &QAction::triggered, this,
            Guarded([window] { WindowRegistry::openModal(window); }));
    return action;
}

void TfrmEstoquePrincipal::Button4Click()
{
    // A second NOVO while inserting keeps the pending new row instead of replacing it.
    if (m_products.state() == ClientDataSet::State::Insert) {
        return;
    }
    try {
        // The ID is fetched before inserting, so a failure here leaves no half-made row behind.
        const int id = NextId(m_conexao, QStringLiteral("estoque"));
        m_products.insert();
        m_products.setValue(QStringLiteral("ID"), id);
        // A MINIMO of 0 keeps checkLowStock from warning about the new product.
        m_products.setValue(QStringLiteral("MINIMO"), 0);
    } catch (const DbError &error) {
        Dialogs().error(error.message());
        return;
    }
    m_dbEdit2->setFocus();
}

bool TfrmEstoquePrincipal::applyProduct()
{
    // NoErrorAllowed passes the result on to the caller; on failure only firstError is shown.
    const ApplyResult result = m_products.applyUpdates(ClientDataSet::NoErrorAllowed);
    if (!result.ok()) {
        Dialogs().warning(QStringLiteral("Falha ao Gravar Registro"), result.firstError);
        if (HasProduct(m_products)) {
            // Back in edit, so the user can correct the row and save again; with no current row
            // there is nothing to edit.
            m_products.edit();
        }
        return false;
    }
    return true;
}

void TfrmEstoquePrincipal::Button5Click()
{
    if (applyProduct()) {
        Dialogs().information(QStringLiteral("Registrado com sucesso!"));
    }
}

void TfrmEstoquePrincipal::Button6Click()
{
    if (!HasProduct(m_products) ||
        !Dialogs().question(QStringLiteral("AVISO"),
                            QStringLiteral("Deseja realmente excluir esse registro?"))) {
        return;
    }
    // The ID and row are read before cancel, which discards any unsaved typing on the product
    // being deleted.
    const QVariant id = m_products.value(QStringLiteral("ID"));
    const int row = m_products.recNo();
    try {
        m_products.cancel();
        DeleteProduct(m_conexao, id.toInt());
    } catch (const DbError &error) {
        Dialogs().error(error.message());
        return;
    }
    // Colours and costs show the deleted product's rows, that is none,
    // until another product is shown.
    DMconexao *module = &DMconexao::current();
    const QString byProduct = QStringLiteral("ID_PROD=") + FilterLiteral(id);
    if (module->has(QStringLiteral("CDScusto"))) {
        ApplyFilter(module->dataset(QStringLiteral("CDScusto")), byProduct);
    }
    ApplyFilter(m_colours, byProduct);
    // The product that took its place, or the one before it when it was the
    // last; with none left the form stays empty and closed to typing.
    try {
        m_products.refresh();
        // Example: with rows 0 to 4, deleting row 2 moves to the row now at 2, which was row 3.
        // Deleting row 4 fails at 4 and moves to 3.
        if (!m_products.moveTo(row)) {
            m_products.moveTo(row - 1);
        }
    } catch (const DbError &error) {
        Dialogs().error(error.message());
    }
    Dialogs().information(QStringLiteral("Arquivo excluido com sucesso!"));
}

void TfrmEstoquePrincipal::Button1Click()
{
    // Unsaved product changes are stored first; a refused save keeps the cost window closed.
    if (m_products.changeCount() > 0 && !applyProduct()) {
        return;
    }
    WindowRegistry::openModal(QStringLiteral("Tcusto"));
}

void TfrmEstoquePrincipal::Button2Click()
{
    // Saved first, as for the cost window; the colour window then opens only when a product is
    // current.
    if (m_products.changeCount() > 0 && !applyProduct()) {
        return;
    }
    if (!HasProduct(m_products)) {
        return;
    }
    ShowModalAndFree<Tcor>(this);
}

void TfrmEstoquePrincipal::Button3Click()
{
    if (!HasProduct(m_products)) {
        return;
    }
    // Put into edit, so the new number waits for ATUALIZAR like any typed change.
    m_products.edit();
    m_products.setValue(QStringLiteral("COD_BARRAS"),
                        NewBarcodeNumber(QDateTime::currentDateTime()));
}

void TfrmEstoquePrincipal::DBEdit2Exit()
{
    const QString ref = m_dbEdit2->text();
    // Only a new product's reference is checked; an existing product keeps its own reference
    // unchecked.
    if (m_products.state() != ClientDataSet::State::Insert || ref.isEmpty()) {
        return;
    }
    // Checked through the connection against the stored products, so a reference still unsaved in
    // this window is not counted.
    if (ProductWithRef(m_conexao, ref)) {
        Dialogs().information(QStringLiteral("Referência já cadastada na base de dados. "));
        // Clearing the field and returning focus keeps the user on the reference until it is
        // unique or left empty.
        m_products.setValue(QStringLiteral("REF"), QString());
        m_dbEdit2->setFocus();
    }
}

void TfrmEstoquePrincipal::DBEdit11Exit()
{
    // Price and margin do not invert each other exactly: passing through
    // the box must not move the price.
    const bool typed = std::exchange(m_marginTyped, false);
    if (!typed || !HasProduct(m_products)) {
        return;
    }
    // Both values are written back, so the margin may be stored as MarginToPrice returns it rather
    // than as it was typed.
    const PriceAndMargin computed = MarginToPrice(m_dbEdit10->text(), m_dbEdit11->text());
    m_products.setValue(QStringLiteral("PRECO_VENDA"), computed.price);
    m_products.setValue(QStringLiteral("M_LUCRO"), computed.margin);
    // Posted and back in edit: the change waits for "ATUALIZAR".
    m_products.edit();
    m_products.post();
    m_products.edit();
}

void TfrmEstoquePrincipal::DBEdit13Exit()
{
    const bool typed = std::exchange(m_priceTyped, false);
    if (!typed || !HasProduct(m_products)) {
        return;
    }
    const std::optional<PriceAndMargin> computed =
        PriceToMargin(m_dbEdit13->text(), m_dbEdit10->text());
    // With no result, price and margin stay exactly as typed.
    if (!computed) {
        return;
    }
    m_products.setValue(QStringLiteral("PRECO_VENDA"), computed->price);
    m_products.setValue(QStringLiteral("M_LUCRO"), computed->margin);
    if (computed->negative) {
        Dialogs().information(QStringLiteral("Seu lucro está NEGATIVO"));
    }
    m_products.edit();
    m_products.post();
    m_products.edit();
}

void TfrmEstoquePrincipal::Image1DblClick()
{
    if (!HasProduct(m_products)) {
        return;
    }
    const QString path = Dialogs().openFile(
        QStringLiteral("Abrir"),
        QStringLiteral("Imagens (*.jpg *.jpeg *.bmp *.png)|*.jpg;*.jpeg;*.bmp;*.png|"
                       "Todos (*.*)|*.*"));
    if (path.isEmpty()) {
        return;
    }
    QImageReader reader(path);
    // The format is read before read(), and PictureAsJpeg receives it together with the path and
    // image.
    const QByteArray format = reader.format();
    const QImage image = reader.read();
    if (image.isNull()) {
        Dialogs().information(QStringLiteral("Arquivo Invalido!"));
        return;
    }
    m_products.edit();
    if (image.height() > HighestPicture) {
        // A tall picture clears FOTO, since the row is already in edit, instead of keeping the old
        // picture.
        m_products.setValue(QStringLiteral("FOTO"), QVariant(QMetaType(QMetaType::QByteArray)));
        Dialogs().information(
            QStringLiteral("Imagem muito Grande, tamanho maximo 500px de altura"));
        return;
    }
    m_products.setValue(QStringLiteral("FOTO"), PictureAsJpeg(path, image, format));
}

void TfrmEstoquePrincipal::CompleteText(DBEdit *box, const QString &column)
{
    // m_completing keeps completion from running again while it writes its own text into the box.
    if (m_completing || !HasProduct(m_products)) {
        return;
    }
    const QString text = box->text();
    const int before = m_typedLength.value(box, 0);
    m_typedLength[box] = int(text.size());
    const int caret = box->cursorPosition();
    // Typing at the very start of a non-empty box is left alone.
    if (caret == 0 && !text.isEmpty()) {
        return;
    }
    // Deleting is left alone: the completion would put back what was deleted.
    if (text.size() <= before) {
        return;
    }
    const QString prefix = text.left(caret);
    const QString found = CompleteProductText(m_conexao, column, prefix);
    // The stored spelling wins, so one supplier is not written two ways.
    const QString completed = found.isEmpty() ? prefix : found.left(255);
    QScopedValueRollback<bool> guard(m_completing, true);
    if (completed != text) {
        m_products.setValue(column, completed);
    }
    // The caret goes back to where the user typed, so the completed rest follows it and the next
    // keystroke continues the prefix.
    box->setCursorPosition(caret);
    m_typedLength[box] = int(box->text().size());
}

void TfrmEstoquePrincipal::FiltrarSetor(const QString &sector)
{
    // Set so the low stock warning is shown again for the product shown after filtering.
    m_checkAgain = true;
    ApplyFilter(m_products, QStringLiteral("SETOR=") + FilterLiteral(sector));
}

void TfrmEstoquePrincipal::VerTodos()
{
    m_checkAgain = true;
    try {
        // Both the filter flag and its text are cleared, so a later filter starts from nothing;
        // refresh then reloads every product.
        m_products.setFiltered(false);
        m_products.setFilterText(QString());
        m_products.refresh();
    } catch (const DbError &error) {
        Dialogs().error(error.message());
    }
}

void TfrmEstoquePrincipal::PesquisarPor(const QString &column, const QString &question)
{
    const std::optional<QString> text = Dialogs().inputBox(question, question, QString());
    // Cancelling the box or leaving it empty searches nothing.
    if (!text || text->isEmpty() || !m_products.isActive()) {
        return;
    }
    // Nothing found: locate leaves the current product where it was.
    m_products.locate(column, *text, true, true);
}

void TfrmEstoquePrincipal::ReajusteClick()
{
    // Asked first, because the adjustment window changes every product's price.
    if (Dialogs().question(QStringLiteral("Aviso"), QStringLiteral("Ajustar preço de todos?"))) {
        WindowRegistry::openModal(QStringLiteral("Tatualiza_geral"));
    }
}
