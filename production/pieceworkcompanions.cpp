/*
 * Builds the companion dialogs of the piecework windows. They add a cost function or a product
 * reference to an employee, launch pieces at a rate, keep a catalogue of other entries, compare
 * production per function, send produced pieces into stock by reference and colour, and filter
 * entries by period. Each window shows a dataset in a DBGrid and leaves the write to a data
 * function on the current DMconexao connection. Slots are wrapped by Guarded or RunGuarded, and in
 * the grids Enter and double-click act as the insert action.
 */
#include "production/pieceworkcompanions.h"

#include "data/clientdataset.h"
#include "data/datasetops.h"
#include "data/dmconexao.h"
#include "data/money.h"
#include "production/pieceworkdata.h"
#include "production/pieceworkdatasets.h"
#include "production/pieceworknames.h"
#include "production/productionnumber.h"
#include "registries/entrycatalogue.h"
#include "stock/stockdata.h"
#include "ui/actionguard.h"
#include "ui/dbgrid.h"
#include "ui/dialogs.h"
#include "ui/windowsetup.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

Connection &Conexao()
{
    // Every write in these windows goes through the current DMconexao connection.
    return DMconexao::current().conexao;
}

DBGridColumn ReadOnly(const QString &field, const QString &title = QString(), int width = 0)
{
    // The title and width go to DBGridColumn::text as given, empty and 0 when left out.
    DBGridColumn column = DBGridColumn::text(field, title, width);
    column.readOnly = true;
    return column;
}

QLabel *Heading(QWidget *parent, const QString &text)
{
    // The label is two points larger than its default font and bold, and every heading here is
    // named Label1.
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("Label1"));
    QFont font = label->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + 2);
    label->setFont(font);
    return label;
}

QMenuBar *MenuOf(QDialog *window)
{
    // The window must already have a layout, because the menu bar is set through layout(). Each
    // window therefore creates its QVBoxLayout before calling MenuOf.
    auto *menu = new QMenuBar(window);
    menu->setObjectName(QStringLiteral("MainMenu1"));
    window->layout()->setMenuBar(menu);
    return menu;
}

// The CDScustoProd join: the catalogue's columns come second.
const QString CostName = QStringLiteral("NOME_1");
// Value column from the catalogue side of the same join.
const QString CostValue = QStringLiteral("VALOR_1");

} // namespace

// Function window ---------------------------------------------------------

TfrmListaOpProdFunc::TfrmListaOpProdFunc(int employeeId, int productId, QWidget *parent)
    : QDialog(parent), m_employee(employeeId), m_product(productId),
      m_costs(SharedDataSet(QStringLiteral("CDScustoProd")))
{
    // Shows the CDScustoProd cost rows of one product and adds the current row as a function of
    // the employee. Inserting does not close the window, so several functions can be added in a
    // row.
    setObjectName(QStringLiteral("frmListaOpProdFunc"));
    setWindowTitle(QStringLiteral("Adicionar Operação"));
    resize(420, 420);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Heading(this, QStringLiteral("Adicionar Operação")));
    auto *grid = new DBGrid(this);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setReadOnly(true);
    grid->setRowSelect(true);
    layout->addWidget(grid);
    QPushButton *close = NamedButton(this, "btnFechar", QStringLiteral("Fechar"));
    layout->addWidget(close);
    CentreWindow(this);
    ApplyWindowColour(this);
    // The filter text is ID_PROD= followed by the product ID through FilterLiteral, and it is set
    // before the grid gets the dataset.
    ApplyFilter(m_costs, QStringLiteral("ID_PROD=") + FilterLiteral(QString::number(productId)));
    grid->setDataSet(&m_costs);
    grid->setColumns({ReadOnly(CostName, QStringLiteral("NOME"), 220),
                      ReadOnly(CostValue, QStringLiteral("VALOR"), 100)});
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Enter and double-click both lead to the same insert.
    connect(grid, &DBGrid::enterPressed, this, Guarded(this, &TfrmListaOpProdFunc::InserirClick));
    connect(grid, &QAbstractItemView::doubleClicked, this,
            Guarded(this, &TfrmListaOpProdFunc::InserirClick));
}

void TfrmListaOpProdFunc::InserirClick()
{
    // Nothing happens while the dataset is closed or has no current record, with recNo below 0.
    if (!m_costs.isActive() || m_costs.recNo() < 0) {
        return;
    }
    // The cost's ID_CUSTO, not the row's own ID, is sent with the window's employee and product.
    AddEmployeeFunction(Conexao(), m_employee, m_costs.value(QStringLiteral("ID_CUSTO")).toInt(),
                        m_product);
    Dialogs().information(QStringLiteral("Inserido com sucesso!"));
}

// Reference window --------------------------------------------------------

TfrmRef::TfrmRef(int employeeId, QWidget *parent)
    : QDialog(parent), m_employee(employeeId), m_products(PieceworkDataSet(SalesProductsDataSet))
{
    // Lists the sales products and adds the current one as a reference of the employee.
    setObjectName(QStringLiteral("frmRef"));
    setWindowTitle(QStringLiteral("Adicionar Referência"));
    resize(520, 480);
    auto *layout = new QVBoxLayout(this);
    QMenuBar *menu = MenuOf(this);
    QAction *search = menu->addAction(QStringLiteral("Pesquisar"));
    search->setObjectName(QStringLiteral("actPesquisar"));
    // F5 on the menu action; keyPressEvent catches the F5 presses that reach the dialog instead.
    search->setShortcut(Qt::Key_F5);
    layout->addWidget(Heading(this, QStringLiteral("Adicionar Referência")));
    auto *grid = new DBGrid(this);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setReadOnly(true);
    grid->setRowSelect(true);
    layout->addWidget(grid);
    QPushButton *close = NamedButton(this, "btnFechar", QStringLiteral("Fechar"));
    layout->addWidget(close);
    CentreWindow(this);
    ApplyWindowColour(this);
    // The dataset is opened only when it is not active yet.
    if (!m_products.isActive()) {
        m_products.open();
    }
    grid->setDataSet(&m_products);
    grid->setColumns({ReadOnly(QStringLiteral("REF"), QString(), 90),
                      ReadOnly(QStringLiteral("ITEM"), QString(), 260),
                      ReadOnly(QStringLiteral("QTD"), QString(), 70)});
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(search, &QAction::triggered, this, Guarded(this, &TfrmRef::PesquisarClick));
    connect(grid, &DBGrid::enterPressed, this, Guarded(this, &TfrmRef::InserirClick));
    connect(grid, &QAbstractItemView::doubleClicked, this, Guarded(this, &TfrmRef::InserirClick));
}

void TfrmRef::InserirClick()
{
    // No current product means no insert.
    if (!m_products.isActive() || m_products.recNo() < 0) {
        return;
    }
    // The product's ID column of the current row identifies the reference.
    AddEmployeeReference(Conexao(), m_employee, m_products.value(QStringLiteral("ID")).toInt());
    Dialogs().information(QStringLiteral("Inserido com sucesso!"));
}

void TfrmRef::keyPressEvent(QKeyEvent *event)
{
    // F5 that no shortcut took (the grid passes it on).
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier) {
        // Runs under the same guard as a connected slot. The event is consumed and not passed to
        // QDialog.
        RunGuarded([this] { PesquisarClick(); });
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmRef::PesquisarClick()
{
    const std::optional<QString> ref =
        Dialogs().inputBox(QStringLiteral("Digite a ref."), QStringLiteral("Digite a ref."), {});
    // A cancelled or empty answer leaves the current row as it was.
    if (ref && !ref->isEmpty()) {
        m_products.locate(QStringLiteral("REF"), *ref, true, true);
    }
}

// Launch window -----------------------------------------------------------

namespace {

QString TotalText(double total)
{
    // Three decimals, with the point turned into a comma, so 12.5 shows as 12,500.
    return QString::number(total, 'f', 3).replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

TfrmLancar::TfrmLancar(const LaunchContext &context, QWidget *parent)
    : QDialog(parent), m_context(context), m_function(new QComboBox(this)),
      m_ref(new QLineEdit(this)), m_rate(new QLineEdit(this)), m_pieces(new QLineEdit(this)),
      m_total(new QLineEdit(this)), m_colour(new QComboBox(this))
{
    setObjectName(QStringLiteral("frmLancar"));
    setWindowTitle(QStringLiteral("Lançar Produção"));
    setMinimumWidth(340);
    // Launches pieces of one reference at a function's rate. The function combo holds each rate as
    // item data, and choosing a function copies that rate into Custo. Any change of Custo or QTD
    // recomputes TOTAL.
    auto *layout = new QVBoxLayout(this);
    QMenuBar *menu = MenuOf(this);
    QAction *close = menu->addAction(QStringLiteral("Fechar"));
    close->setObjectName(QStringLiteral("actFechar"));
    connect(close, &QAction::triggered, this, &QDialog::reject);
    auto *form = new QFormLayout;
    m_function->setObjectName(QStringLiteral("cbOperacao"));
    m_ref->setObjectName(QStringLiteral("edtReferencia"));
    m_ref->setReadOnly(true);
    m_ref->setFocusPolicy(Qt::NoFocus);
    m_rate->setObjectName(QStringLiteral("edtCusto"));
    m_pieces->setObjectName(QStringLiteral("edtQtd"));
    m_total->setObjectName(QStringLiteral("edtTotal"));
    m_total->setReadOnly(true);
    m_total->setFocusPolicy(Qt::NoFocus);
    m_colour->setObjectName(QStringLiteral("cbCores"));
    m_colour->setEditable(true);
    m_colour->setInsertPolicy(QComboBox::NoInsert);
    form->addRow(QStringLiteral("Operação"), m_function);
    form->addRow(QStringLiteral("Referência"), m_ref);
    form->addRow(QStringLiteral("Custo"), m_rate);
    form->addRow(QStringLiteral("QTD"), m_pieces);
    form->addRow(QStringLiteral("TOTAL"), m_total);
    form->addRow(QStringLiteral("Cores"), m_colour);
    layout->addLayout(form);
    auto *launch = new QPushButton(QStringLiteral("LANÇAR"), this);
    launch->setObjectName(QStringLiteral("btnLancar"));
    // Enter is handled by the event filter, so the button is kept from becoming the dialog's
    // default.
    launch->setAutoDefault(false);
    layout->addWidget(launch);

    for (const LaunchFunction &function : std::as_const(m_context.functions)) {
        // Each item carries its rate text as data for OperacaoExit.
        m_function->addItem(function.name, function.rate);
    }
    // findText gives -1 when the context's function is not listed, which leaves the combo with no
    // selection.
    m_function->setCurrentIndex(m_function->findText(m_context.function));
    m_ref->setText(m_context.ref);
    // The rate is looked up by name in the context list. The first function with that name wins,
    // and the rate stays empty when none matches.
    QString rate;
    for (const LaunchFunction &function : std::as_const(m_context.functions)) {
        if (function.name == m_context.function) {
            rate = function.rate;
            break;
        }
    }
    m_rate->setText(rate);
    // QTD and TOTAL start at 0, and showEvent selects the 0 so that typing replaces it.
    m_pieces->setText(QStringLiteral("0"));
    m_total->setText(QStringLiteral("0"));
    m_colour->addItems(m_context.colours);
    m_colour->setCurrentText(m_context.colour);
    // The filter makes Enter move on or launch, and makes leaving the function combo reload the
    // rate.
    for (QWidget *control :
         std::initializer_list<QWidget *>{m_function, m_rate, m_pieces, m_colour, launch}) {
        control->installEventFilter(this);
    }
    CentreWindow(this);
    ApplyWindowColour(this);
    connect(launch, &QPushButton::clicked, this, Guarded(this, &TfrmLancar::LancarClick));
    // activated fires only on a choice by the user, not on the setCurrentIndex call during setup.
    connect(m_function, &QComboBox::activated, this, Guarded(this, &TfrmLancar::OperacaoExit));
    connect(m_pieces, &QLineEdit::textChanged, this, Guarded(this, &TfrmLancar::QtdChange));
    // The rate field reaches the same recalculation, so an edited rate updates TOTAL too.
    connect(m_rate, &QLineEdit::textChanged, this, Guarded(this, &TfrmLancar::QtdChange));
}

void TfrmLancar::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_pieces->setFocus();
    m_pieces->selectAll();
}

bool TfrmLancar::eventFilter(QObject *watched, QEvent *event)
{
    // The focus-out is not consumed; it still reaches QDialog after the rate is reloaded.
    if (event->type() == QEvent::FocusOut && watched == m_function) {
        RunGuarded([this] { OperacaoExit(); });
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter on the button launches, and on any other watched control moves focus to the next
        // child. In both cases the key is consumed and goes no further.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (qobject_cast<QPushButton *>(watched)) {
                RunGuarded([this] { LancarClick(); });
            } else {
                focusNextChild();
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmLancar::OperacaoExit()
{
    const int index = m_function->currentIndex();
    // The rate is copied only when the selected item's text is what the combo shows. With index -1
    // nothing is copied and the typed rate stays.
    if (index >= 0 && m_function->itemText(index) == m_function->currentText()) {
        m_rate->setText(m_function->itemData(index).toString());
    }
}

void TfrmLancar::QtdChange()
{
    // PieceRate reads the rate, QTD is read with a point as the comma, and the product is shown
    // through TotalText.
    m_total->setText(TotalText(PieceworkTotal(
        PieceRate(m_rate->text()), ProductionNumber(m_pieces->text(), DecimalPoint::AsComma))));
}

void TfrmLancar::LancarClick()
{
    // Brings the displayed TOTAL up to date before the checks.
    QtdChange();
    const QString piecesText = m_pieces->text().trimmed();
    const double total = PieceworkTotal(PieceRate(m_rate->text()),
                                        ProductionNumber(piecesText, DecimalPoint::AsComma));
    // Refused with the message when the total is 0, when QTD is not a whole number, or when it is
    // not above 0. Nothing is written in these cases.
    if (total == 0 || !IsWholeNumber(piecesText) || ProductionWholeNumber(piecesText) <= 0) {
        Dialogs().information(QStringLiteral("Informe a quantidade"));
        m_pieces->setFocus();
        return;
    }
    PieceLaunch launch;
    launch.employeeId = m_context.employeeId;
    launch.ref = m_ref->text();
    // The typed colour is trimmed, and it may be one that is not in the list.
    launch.colour = m_colour->currentText().trimmed();
    launch.function = m_function->currentText();
    launch.rate = m_rate->text().trimmed();
    launch.pieces = ProductionWholeNumber(piecesText);
    // The write itself; a failure leaves the form as typed, because the steps after it do not run.
    const LaunchedPieces launched = LaunchPieces(Conexao(), launch);
    // A new non-empty colour joins the list so later launches offer it.
    if (!launch.colour.isEmpty() && m_colour->findText(launch.colour) < 0) {
        m_colour->addItem(launch.colour);
    }
    m_colour->setCurrentText(launch.colour);
    // Resetting QTD fires textChanged, which sets TOTAL back through QtdChange.
    m_pieces->setText(QStringLiteral("0"));
    // The callback is optional and gets the new entry's ID.
    if (m_context.launched) {
        m_context.launched(launched.entryId);
    }
    m_pieces->setFocus();
    m_pieces->selectAll();
}

// Other-entry window ------------------------------------------------------

TfrmLista::TfrmLista(int employeeId, QWidget *parent)
    : QDialog(parent), m_employee(employeeId),
      m_catalogue(PieceworkDataSet(EntryCatalogueDataSet)), m_grid(new DBGrid(this))
{
    // Lets the user edit the catalogue of other entries and launch one for the employee. The grid
    // is editable, and typed changes stay pending until Atualizar applies them.
    setObjectName(QStringLiteral("frmLista"));
    setWindowTitle(QStringLiteral("Lista de Lançamento"));
    resize(480, 440);
    auto *layout = new QVBoxLayout(this);
    QMenuBar *menu = MenuOf(this);
    QAction *add = menu->addAction(QStringLiteral("Add Lista"));
    add->setObjectName(QStringLiteral("actAddLista"));
    QAction *update = menu->addAction(QStringLiteral("Atualizar"));
    update->setObjectName(QStringLiteral("actAtualizar"));
    QAction *search = menu->addAction(QStringLiteral("Pesquisar"));
    search->setObjectName(QStringLiteral("actPesquisar"));
    search->setShortcut(Qt::Key_F5);
    layout->addWidget(Heading(this, QStringLiteral("Adicionar Operação")));
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    layout->addWidget(m_grid);
    CentreWindow(this);
    ApplyWindowColour(this);
    // Refresh loads the catalogue anew on each opening of the window.
    m_catalogue.refresh();
    m_grid->setDataSet(&m_catalogue);
    m_grid->setColumns({DBGridColumn::text(QStringLiteral("DESCRICAO"), QString(), 280),
                        DBGridColumn::text(QStringLiteral("VALOR"), QString(), 100)});
    connect(add, &QAction::triggered, this, Guarded(this, &TfrmLista::AddListaClick));
    connect(update, &QAction::triggered, this, Guarded(this, &TfrmLista::AtualizarClick));
    connect(search, &QAction::triggered, this, Guarded(this, &TfrmLista::PesquisarClick));
    // Enter while typing in a cell moves on; on a row as it is stored it launches.
    connect(m_grid, &DBGrid::enterPressed, this, Guarded([this] {
                if (m_catalogue.state() == ClientDataSet::State::Browse &&
                    m_catalogue.changeCount() == 0) {
                    LancarClick();
                }
            }));
    // Unlike Enter, a double-click does not require the Browse state, only that no changes are
    // pending.
    connect(m_grid, &QAbstractItemView::doubleClicked, this, Guarded([this] {
                if (m_catalogue.changeCount() == 0) {
                    LancarClick();
                }
            }));
}

void TfrmLista::AddListaClick()
{
    const std::optional<QString> description =
        Dialogs().inputBox(QStringLiteral("Informe o tipo de Lançamento"),
                           QStringLiteral("Informe o tipo de Lançamento"), QString());
    // A cancelled or blank description stops before the value is asked.
    if (!description || description->trimmed().isEmpty()) {
        return;
    }
    const std::optional<QString> value = Dialogs().inputBox(
        QStringLiteral("Valor"), QStringLiteral("Valor"), QStringLiteral("0,00"));
    // Only a cancel stops here; an empty value is still sent, trimmed.
    if (!value) {
        return;
    }
    // After the refresh the new entry is located by the returned ID, so it becomes the current
    // row.
    const int id = AddCatalogueEntry(Conexao(), description->trimmed(), value->trimmed());
    m_catalogue.refresh();
    m_catalogue.locate(QStringLiteral("ID"), id);
    Dialogs().information(QStringLiteral("Inserido com Sucesso!"));
}

void TfrmLista::AtualizarClick()
{
    // A pending row edit is posted first, so it is part of what applyUpdates sends.
    if (m_catalogue.state() != ClientDataSet::State::Browse) {
        m_catalogue.post();
    }
    // The success message follows only when the result passes throwIfRefused.
    m_catalogue.applyUpdates(ClientDataSet::NoErrorAllowed).throwIfRefused();
    Dialogs().information(QStringLiteral("Atualizado com sucesso!"));
}

void TfrmLista::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier) {
        RunGuarded([this] { PesquisarClick(); });
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmLista::PesquisarClick()
{
    const std::optional<QString> text =
        Dialogs().inputBox(QStringLiteral("Pesquisar por descrição"),
                           QStringLiteral("Pesquisar por descrição"), QString());
    if (text && !text->isEmpty()) {
        m_catalogue.locate(QStringLiteral("DESCRICAO"), *text, true, true);
    }
}

void TfrmLista::LancarClick()
{
    // Without a current catalogue row nothing is launched.
    if (!m_catalogue.isActive() || m_catalogue.recNo() < 0) {
        return;
    }
    // The catalogue row's ID is the entry added for the employee.
    AddOtherEntry(Conexao(), m_employee, m_catalogue.value(QStringLiteral("ID")).toInt());
    Dialogs().information(QStringLiteral("Inserido com sucesso!"));
}

// Comparison window -------------------------------------------------------

TfrmCompara::TfrmCompara(QWidget *parent)
    : QDialog(parent), m_totals(new ClientDataSet(nullptr, this))
{
    // Shows the pieces produced per function, read once when the window is built and never
    // refreshed.
    setObjectName(QStringLiteral("frmCompara"));
    setWindowTitle(QStringLiteral("Comparar produção "));
    resize(460, 420);
    auto *layout = new QVBoxLayout(this);
    // An in-memory dataset with no connection: FUNCAO is text of size 200 and TOTAL_PRODUZIDO an
    // integer.
    m_totals->addField(QStringLiteral("FUNCAO"), QMetaType::QString, 200);
    m_totals->addField(QStringLiteral("TOTAL_PRODUZIDO"), QMetaType::Int);
    m_totals->createDataSet();
    for (const FunctionTotal &total : CompareProduction(Conexao())) {
        m_totals->append();
        m_totals->setValue(QStringLiteral("FUNCAO"), total.function);
        m_totals->setValue(QStringLiteral("TOTAL_PRODUZIDO"), total.pieces);
        m_totals->post();
    }
    // Back to the first row after the appends, which leave the cursor on the last one.
    m_totals->first();
    auto *grid = new DBGrid(this);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setDataSet(m_totals);
    grid->setColumns(
        {ReadOnly(QStringLiteral("FUNCAO"), QString(), 260),
         ReadOnly(QStringLiteral("TOTAL_PRODUZIDO"), QStringLiteral("TOTAL PRODUZIDO"), 130)});
    grid->setReadOnly(true);
    layout->addWidget(grid);
    CentreWindow(this);
    ApplyWindowColour(this);
}

// Stock launch window -----------------------------------------------------

TfrmLancaEst::TfrmLancaEst(QWidget *parent)
    : QDialog(parent), m_refs(new ClientDataSet(nullptr, this)),
      m_colours(new ClientDataSet(&Conexao(), this)), m_refGrid(new DBGrid(this)),
      m_colourGrid(new DBGrid(this))
{
    // The left grid holds in-memory references with a typed TRANFERIR count. The right grid shows
    // the COR rows of the current reference's product, with a typed TRANSFER. Moving to another
    // reference applies the colour edits and then reloads the colours for the new product.
    setObjectName(QStringLiteral("frmLancaEst"));
    setWindowTitle(QStringLiteral("Lançar produção no estoque"));
    resize(700, 460);
    auto *layout = new QVBoxLayout(this);
    QMenuBar *menu = MenuOf(this);
    QMenu *launches = menu->addMenu(QStringLiteral("Lançamento"));
    QAction *launch = launches->addAction(QStringLiteral("Lançar no estoque"));
    launch->setObjectName(QStringLiteral("actLancarEstoque"));
    QAction *update = menu->addAction(QStringLiteral("Atualizar"));
    update->setObjectName(QStringLiteral("actAtualizar"));
    QAction *colour = menu->addAction(QStringLiteral("Criar Cor"));
    colour->setObjectName(QStringLiteral("actCriarCor"));
    auto *grids = new QHBoxLayout;
    m_refs->addField(QStringLiteral("REF"), QMetaType::QString, 150);
    // The field is spelled TRANFERIR, as LancarEstoqueClick reads it.
    m_refs->addField(QStringLiteral("TRANFERIR"), QMetaType::Int);
    m_refs->createDataSet();
    // The reference rows are filled once, at construction; only the colours are reopened later.
    for (const QString &ref : OpenProductionReferences(Conexao())) {
        m_refs->append();
        m_refs->setValue(QStringLiteral("REF"), ref);
        m_refs->post();
    }
    m_refs->first();
    m_refGrid->setObjectName(QStringLiteral("DBGrid1"));
    m_refGrid->setDataSet(m_refs);
    m_refGrid->setColumns({ReadOnly(QStringLiteral("REF"), QString(), 100),
                           DBGridColumn::text(QStringLiteral("TRANFERIR"), QString(), 90)});
    m_refGrid->installEventFilter(this);
    grids->addWidget(m_refGrid, 1);
    // :idprod is set by referenceChanged before each open.
    m_colours->setCommandText(
        QStringLiteral("select  * from COR where id_prod = :idprod order by ID"));
    m_colours->setTableName(QStringLiteral("COR"));
    m_colourGrid->setObjectName(QStringLiteral("DBGrid2"));
    m_colourGrid->setDataSet(m_colours);
    m_colourGrid->setColumns({ReadOnly(QStringLiteral("COR"), QString(), 140),
                              ReadOnly(QStringLiteral("TAM"), QString(), 50),
                              ReadOnly(QStringLiteral("QTD"), QString(), 70),
                              DBGridColumn::text(QStringLiteral("TRANSFER"), QString(), 90)});
    // Rows cannot be inserted from the grid; new colours come only from Criar Cor.
    m_colourGrid->setAllowInsert(false);
    grids->addWidget(m_colourGrid, 2);
    layout->addLayout(grids);
    CentreWindow(this);
    ApplyWindowColour(this);
    connect(launch, &QAction::triggered, this, Guarded(this, &TfrmLancaEst::LancarEstoqueClick));
    connect(update, &QAction::triggered, this, Guarded(this, &TfrmLancaEst::AtualizarClick));
    connect(colour, &QAction::triggered, this, Guarded(this, &TfrmLancaEst::CriarCorClick));
    // Order matters: the colour edits of the product being left are applied before the reopen,
    // which would drop them.
    connect(m_refs, &ClientDataSet::currentChanged, this, Guarded([this] {
                saveColourTransfers();
                referenceChanged();
            }));
    // Loads the colours of the first reference, since currentChanged is connected after the rows
    // were filled.
    referenceChanged();
}

int TfrmLancaEst::currentProduct() const
{
    return m_product;
}

void TfrmLancaEst::referenceChanged()
{
    // With no reference row, or no product with that REF, the product stays 0 and the colours open
    // with idprod 0.
    m_product = 0;
    if (m_refs->recNo() >= 0) {
        if (const std::optional<ProductSummary> product =
                FindProductByRef(Conexao(), m_refs->text(QStringLiteral("REF")))) {
            m_product = product->id;
        }
    }
    m_colours->close();
    m_colours->setParam(QStringLiteral("idprod"), m_product);
    m_colours->open();
}

void TfrmLancaEst::saveColourTransfers()
{
    if (!m_colours->isActive()) {
        return;
    }
    // A pending row edit is posted so that applyUpdates sends it.
    if (m_colours->state() != ClientDataSet::State::Browse) {
        m_colours->post();
    }
    // As the window always did: a transfer that cannot be saved is typed again.
    (void)m_colours->applyUpdates(ClientDataSet::ErrorsTolerated);
}

void TfrmLancaEst::AtualizarClick()
{
    // Unlike the save on a reference change, this path lets a refused update stop before the
    // refresh.
    if (m_colours->state() != ClientDataSet::State::Browse) {
        m_colours->post();
    }
    m_colours->applyUpdates(ClientDataSet::NoErrorAllowed).throwIfRefused();
    m_colours->refresh();
}

void TfrmLancaEst::LancarEstoqueClick()
{
    // Pending edits in both grids are posted before anything is read or applied.
    if (m_refs->state() != ClientDataSet::State::Browse) {
        m_refs->post();
    }
    if (m_colours->state() != ClientDataSet::State::Browse) {
        m_colours->post();
    }
    QList<ReferenceTransfer> references;
    const int count = m_refs->recordCount();
    for (int row = 0; row < count; ++row) {
        // Values are read by row index without moving the cursor. A null TRANFERIR gives 0 through
        // toInt.
        references.append({m_refs->value(row, QStringLiteral("REF")).toString(),
                           m_refs->value(row, QStringLiteral("TRANFERIR")).toInt()});
    }
    Connection &connection = Conexao();
    // The colour transfers and the stock launch run in one RunAction, so they are written
    // together.
    RunAction(connection, [&] {
        m_colours->applyUpdates(ClientDataSet::NoErrorAllowed).throwIfRefused();
        LaunchPieceworkIntoStock(connection, references);
    });
    // The typed pieces went in: a second launch must not put them in again.
    const int current = m_refs->recNo();
    for (int row = 0; row < count; ++row) {
        m_refs->moveTo(row);
        // Only rows that hold a count are edited, and the count is set to null rather than 0.
        if (!m_refs->value(QStringLiteral("TRANFERIR")).isNull()) {
            m_refs->edit();
            m_refs->setValue(QStringLiteral("TRANFERIR"), QVariant());
            m_refs->post();
        }
    }
    // Returns to the reference that was current before the clearing.
    m_refs->moveTo(current);
    m_colours->refresh();
    Dialogs().information(QStringLiteral("Enviado com sucesso"));
}

void TfrmLancaEst::CriarCorClick()
{
    // Without a product for the current reference there is nothing to add a colour to.
    if (currentProduct() == 0) {
        return;
    }
    const std::optional<QString> colour =
        Dialogs().inputBox(QStringLiteral("Informe a COR"), QStringLiteral("Informe a COR"), {});
    if (!colour || colour->trimmed().isEmpty()) {
        return;
    }
    const std::optional<QString> size =
        Dialogs().inputBox(QStringLiteral("Informe o TAM"), QStringLiteral("Informe o TAM"), {});
    // Only a cancel stops here; an empty size is accepted, trimmed.
    if (!size) {
        return;
    }
    // Pending transfers are applied first, because the refresh after the insert would otherwise
    // drop them.
    saveColourTransfers();
    CreatePieceworkColour(Conexao(), currentProduct(), colour->trimmed(), size->trimmed());
    m_colours->refresh();
}

bool TfrmLancaEst::eventFilter(QObject *watched, QEvent *event)
{
    // A product with colours gets its pieces per colour: its reference takes
    // no typed pieces.
    if (watched == m_refGrid && event->type() == QEvent::KeyPress && m_colours->isActive() &&
        m_colours->recNo() >= 0 && m_colours->value(QStringLiteral("ID")).toInt() >= 1) {
        // Backspace and the single characters with codes 35 to 42 pass. Any other printable key is
        // eaten while the current colour row has an ID of 1 or more. Keys without printable text,
        // such as arrows, always pass.
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        const bool allowed =
            key->key() == Qt::Key_Backspace ||
            (text.size() == 1 && text.at(0).unicode() >= 35 && text.at(0).unicode() <= 42);
        if (!text.isEmpty() && text.at(0).isPrint() && !allowed) {
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Period filter -----------------------------------------------------------

TfrmFiltrarProducao::TfrmFiltrarProducao(ClientDataSet *entries, QWidget *parent)
    : QDialog(parent), m_entries(entries), m_from(new QDateEdit(QDate::currentDate(), this)),
      m_to(new QDateEdit(QDate::currentDate(), this))
{
    // Filters the caller's entries dataset by DATA over a period, or clears that filter. The
    // dialog writes to the dataset passed in, so that dataset must outlive it.
    setObjectName(QStringLiteral("frmFiltrar"));
    setWindowTitle(QStringLiteral("Filtrar"));
    auto *layout = new QFormLayout(this);
    m_from->setObjectName(QStringLiteral("dtInicial"));
    m_to->setObjectName(QStringLiteral("dtFinal"));
    // Both dates start today and are shown as day/month/year with a calendar popup.
    for (QDateEdit *date : {m_from, m_to}) {
        date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        date->setCalendarPopup(true);
    }
    layout->addRow(QStringLiteral("Data inicial"), m_from);
    layout->addRow(QStringLiteral("Data Final"), m_to);
    auto *filter = new QPushButton(QStringLiteral("Filtrar"), this);
    filter->setObjectName(QStringLiteral("btnFiltrar"));
    auto *clear = new QPushButton(QStringLiteral("Limpar Filtro"), this);
    clear->setObjectName(QStringLiteral("btnLimpar"));
    // Limpar Filtro is kept from being an auto-default button, so it does not become the dialog's
    // default.
    clear->setAutoDefault(false);
    layout->addRow(filter, clear);
    CentreWindow(this);
    ApplyWindowColour(this);
    connect(filter, &QPushButton::clicked, this,
            Guarded(this, &TfrmFiltrarProducao::FiltrarClick));
    connect(clear, &QPushButton::clicked, this, Guarded(this, &TfrmFiltrarProducao::LimparClick));
}

void TfrmFiltrarProducao::FiltrarClick()
{
    // The bounds are inclusive on both ends, and both dates go through BrazilianDateText and
    // FilterLiteral.
    ApplyFilter(*m_entries, QStringLiteral("DATA >= %1 AND DATA <= %2")
                                .arg(FilterLiteral(BrazilianDateText(m_from->date())),
                                     FilterLiteral(BrazilianDateText(m_to->date()))));
    accept();
}

void TfrmFiltrarProducao::LimparClick()
{
    // An empty filter text removes the period filter, and the dialog closes as accepted, as
    // Filtrar does.
    ApplyFilter(*m_entries, QString());
    accept();
}
