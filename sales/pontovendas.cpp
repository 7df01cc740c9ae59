// The quick point of sale: its controls, its creation and what follows a
// change of the current sale. The actions are in pontovendasactions.cpp and
// pontovendasfinish.cpp.
#include "sales/pontovendas.h"

#include "data/datasetops.h"
#include "data/dmconexao.h"
#include "data/loggeduser.h"
#include "data/money.h"
#include "registries/registrydatasets.h"
#include "sales/pointofsalelinks.h"
#include "sales/saledata.h"
#include "stock/stocknames.h"
#include "ui/actionguard.h"
#include "ui/datasetfill.h"
#include "ui/dbcombobox.h"
#include "ui/dbedit.h"
#include "ui/dbgrid.h"
#include "ui/dbradiogroup.h"
#include "ui/dialogs.h"
#include "ui/windowregistry.h"
#include "ui/windowsetup.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QVBoxLayout>

#include <functional>

SC_REGISTER_WINDOW("Vendas/Ponto de Vendas - Rápido", TfrmPontoVendas);

namespace {

// The object name is set only when one is given; otherwise the label keeps an empty object name.
QLabel *caption(const QString &text, QWidget *parent, const char *name = nullptr)
{
    auto *label = new QLabel(text, parent);
    if (name) {
        label->setObjectName(QLatin1String(name));
    }
    return label;
}

// The object name ties each button to its handler's name, for example Button5 for NOVO and
// Button5Click.
QPushButton *button(const QString &text, const char *name, QWidget *parent)
{
    auto *push = new QPushButton(text, parent);
    push->setObjectName(QLatin1String(name));
    // Enter in a box belongs to the box, never to a default button.
    push->setAutoDefault(false);
    push->setDefault(false);
    return push;
}

// The box is bound to one field of the dataset, named as the DBEditN members in the header.
DBEdit *edit(ClientDataSet &dataset, const char *field, const char *name, QWidget *parent)
{
    auto *box = new DBEdit(&dataset, QLatin1String(field), parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

} // namespace

// The public constructor always builds the quick kind; Kind::Detailed comes only through the
// protected constructor.
TfrmPontoVendas::TfrmPontoVendas(QWidget *parent) : TfrmPontoVendas(Kind::Quick, parent) {}

// m_sales and m_items are references to datasets shared by name, so rows, filters and the
// beforePost hook set here act on the same objects other code uses.
TfrmPontoVendas::TfrmPontoVendas(Kind kind, QWidget *parent)
    : QDialog(parent), m_kind(kind), m_conexao(DMconexao::current().conexao),
      m_sales(SharedDataSet(QStringLiteral("CDSvenda"))),
      m_items(SharedDataSet(QStringLiteral("CDSitens")))
{
    setupUi();
    setupMenu();
    connectSignals();
    // The hook is swapped, not chained: the previous one is kept so the destructor can put it
    // back, and the shared dataset stops calling into this window once it is gone.
    m_previousBeforePost = m_items.beforePost;
    // While the window exists, every line posted into CDSitens runs checkLineBeforePost, and the
    // previous hook is not called from here.
    m_items.beforePost = [this](ClientDataSet &) { checkLineBeforePost(); };
    // FormCreate comes last because it fills the widgets from setupUi and calls
    // CDSvendaDataChange, which uses m_returnAction, m_finish and the labels.
    FormCreate();
}

TfrmPontoVendas::~TfrmPontoVendas()
{
    m_items.beforePost = m_previousBeforePost;
}

int TfrmPontoVendas::currentSaleId() const
{
    // With no active dataset or no current row (recNo below 0) the result is 0, which the rest of
    // the window reads as no sale.
    if (!m_sales.isActive() || m_sales.recNo() < 0) {
        return 0;
    }
    return m_sales.value(QStringLiteral("ID")).toInt();
}

// Every box is bound to a CDSvenda field and the grid to CDSitens; the kind decides whether the
// payment controls exist at all.
void TfrmPontoVendas::setupUi()
{
    setObjectName(QStringLiteral("frmPontoVendas"));
    setWindowTitle(QStringLiteral("Ponto de Vendas"));
    resize(1060, 620);

    m_date = edit(m_sales, "DT_SAIDA", "DBEdit1", this);
    // The date box, the lines grid and the paid box are watched by this window's eventFilter.
    m_date->installEventFilter(this);
    m_code = edit(m_sales, "ID", "DBEdit6", this);
    m_code->setReadOnly(true);
    m_seller = new DBComboBox(this);
    m_seller->setObjectName(QStringLiteral("DBComboBox1"));
    m_seller->setDataField(&m_sales, QStringLiteral("VENDEDOR"));
    m_seller->setMinimumWidth(220);
    m_date->setMaximumWidth(110);
    m_code->setMaximumWidth(70);

    auto *top = new QHBoxLayout;
    top->addWidget(caption(QStringLiteral("DATA DE SAIDA"), this));
    top->addWidget(m_date);
    top->addWidget(m_code);
    top->addSpacing(16);
    top->addWidget(caption(QStringLiteral("VENDEDOR"), this));
    top->addWidget(m_seller);
    top->addStretch(1);

    m_lines = new DBGrid(this);
    m_lines->setObjectName(QStringLiteral("DBGrid1"));
    m_lines->setDataSet(&m_items);
    DBGridColumn id = DBGridColumn::text(QStringLiteral("ID"), QString(), 50);
    id.readOnly = true; // given when the line is stored
    m_lines->setColumns(
        {id, DBGridColumn::text(QStringLiteral("REF"), QString(), 80),
         DBGridColumn::text(QStringLiteral("ITEM"), QString(), 200),
         DBGridColumn::text(QStringLiteral("QUANT"), QString(), 60),
         DBGridColumn::numeric(QStringLiteral("VALOR_UNI"), NumberFormat::money(), QString(), 90),
         DBGridColumn::text(QStringLiteral("VALOR_TOTAL"), QString(), 90),
         DBGridColumn::text(QStringLiteral("ID_COR"), QString(), 55),
         DBGridColumn::text(QStringLiteral("COR"), QString(), 110)});
    m_lines->setAllowInsert(true);
    m_lines->setAllowDelete(true);
    m_lines->installEventFilter(this);

    m_total = edit(m_sales, "TOTAL", "DBEdit2", this);
    m_discount = edit(m_sales, "DESCONTO", "DBEdit4", this);
    // Only the quick kind builds the payment group and the paid and change boxes; for the detailed
    // kind these pointers stay null, which connectSignals checks for m_paid.
    const bool quick = m_kind == Kind::Quick;
    if (quick) {
        m_payment = new DBRadioGroup(QString(), this);
        m_payment->setObjectName(QStringLiteral("DBRadioGroup2"));
        m_payment->setItems(QuickPaymentForms());
        m_payment->setDataField(&m_sales, QStringLiteral("FORMA_PGTO"));
        m_paid = edit(m_sales, "V_PAGO", "DBEdit3", this);
        m_paid->setNumberFormat(NumberFormat::money());
        m_paid->setFieldTitle(QStringLiteral("VALOR PAGO R$"));
        m_paid->installEventFilter(this);
        m_change = edit(m_sales, "TROCO", "DBEdit5", this);
    }
    m_lineCount = caption(QStringLiteral("Total de linhas: "), this, "Label12");
    m_pieceCount = caption(QStringLiteral("Total de produtos: "), this, "Label13");

    auto *amounts = new QGridLayout;
    amounts->addWidget(
        caption(quick ? QStringLiteral("Valor Total") : QStringLiteral("VALOR TOTAL"), this), 0,
        0);
    amounts->addWidget(m_total, 0, 1, 1, 2);
    amounts->addWidget(
        caption(quick ? QStringLiteral("DESCONTO") : QStringLiteral("DESCONTO %"), this), 1, 0);
    amounts->addWidget(m_discount, 1, 1);
    auto *side = new QVBoxLayout;
    side->addLayout(amounts);
    // In the quick kind the grid gains the percent sign and the paid and change rows, and the side
    // column runs amounts, payment group, counters, stretch.
    if (quick) {
        amounts->addWidget(caption(QStringLiteral("% "), this), 1, 2);
        amounts->addWidget(caption(QStringLiteral("VALOR PAGO R$"), this), 2, 0);
        amounts->addWidget(m_paid, 2, 1, 1, 2);
        amounts->addWidget(caption(QStringLiteral("TROCO R$"), this), 3, 0);
        amounts->addWidget(m_change, 3, 1, 1, 2);
        side->addWidget(m_payment);
    }
    m_sideLayout = side;
    m_topLayout = top;
    side->addWidget(m_lineCount);
    side->addWidget(m_pieceCount);
    side->addStretch();

    auto *middle = new QHBoxLayout;
    middle->addWidget(m_lines, 1);
    middle->addLayout(side);

    auto *help = new QVBoxLayout;
    help->addWidget(caption(QStringLiteral("Tecla TAB - usado para passar de uma coluna para "
                                           "outra e atualizar valores."),
                            this, "Label8"));
    help->addWidget(
        caption(QStringLiteral("Tecla DELETE - usado para excluir  item"), this, "Label9"));
    help->addWidget(caption(QStringLiteral("Tecla ENTER - usado para atualizar informações."),
                            this, "Label10"));
    help->addWidget(caption(QStringLiteral("F5 - Pesquisar produto"), this, "Label11"));

    m_new = button(QStringLiteral("NOVO"), "Button5", this);
    m_save = button(QStringLiteral("Gravar"), "Button2", this);
    m_cancel = button(QStringLiteral("CANCELAR COMPRA"), "Button6", this);
    m_finish = button(QStringLiteral("FINALIZAR COMPRA"), "Button7", this);
    // Finishing starts disabled; CDSvendaDataChange enables it once there is a current sale.
    m_finish->setEnabled(false);
    auto *buttons = new QHBoxLayout;
    buttons->addLayout(help, 1);
    buttons->addWidget(m_new);
    buttons->addWidget(m_save);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_finish);

    m_menu = new QMenuBar(this);
    m_menu->setObjectName(QStringLiteral("MainMenu1"));
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(m_menu);
    layout->addLayout(top);
    layout->addLayout(middle, 1);
    layout->addLayout(buttons);
}

void TfrmPontoVendas::setupMenu()
{
    const PointOfSaleLinkSet &links = PointOfSaleLinks();
    m_searchAction = m_menu->addAction(QStringLiteral("Pesquisar Produtos"));
    m_searchAction->setObjectName(QStringLiteral("PesquisarProdutos1"));
    m_searchAction->setShortcut(QKeySequence(Qt::Key_F5));

    QMenu *sales = m_menu->addMenu(QStringLiteral("Vendas"));
    m_salesMenu = sales;
    sales->setObjectName(QStringLiteral("Vendas1"));
    m_saleList = sales->addAction(QStringLiteral("Lista de Vendas"));
    m_saleList->setObjectName(QStringLiteral("ListadeVendas1"));
    m_saleList->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    // Entries whose link is unset are hidden, as their handlers would do nothing: openSaleList
    // gives nullopt and printSummary returns without calling anything.
    m_saleList->setVisible(bool(links.openSaleList));
    m_quoteList = sales->addAction(QStringLiteral("Lista de Orçamento"));
    m_quoteList->setObjectName(QStringLiteral("ListadeOrcamento1"));
    m_quoteList->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    m_quoteList->setVisible(bool(links.openSaleList));
    m_returnAction = sales->addAction(QStringLiteral("Devolver venda ao estoque"));
    m_returnAction->setObjectName(QStringLiteral("Devolvervendaaoestoque1"));
    // This entry starts enabled; CDSvendaDataChange then enables it only for a finished sale.
    m_returnAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));

    QMenu *print = m_menu->addMenu(QStringLiteral("Imprimir "));
    m_printMenu = print;
    print->setObjectName(QStringLiteral("Imprimir1"));
    m_printCurrent = print->addAction(QStringLiteral("Venda Atual"));
    m_printCurrent->setObjectName(QStringLiteral("VendaAtual1"));
    m_printCurrent->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    m_printSummary = print->addAction(QStringLiteral("Venda Resumida"));
    m_printSummary->setObjectName(QStringLiteral("VendaResumida1"));
    m_printSummary->setVisible(bool(links.printSummary));

    m_readerAction = m_menu->addAction(QStringLiteral("Usar Leitor"));
    m_readerAction->setObjectName(QStringLiteral("UsarLeitor1"));
}

void TfrmPontoVendas::connectSignals()
{
    connect(m_new, &QPushButton::clicked, this, Guarded(this, &TfrmPontoVendas::Button5Click));
    connect(m_save, &QPushButton::clicked, this, Guarded(this, &TfrmPontoVendas::Button2Click));
    connect(m_cancel, &QPushButton::clicked, this, Guarded(this, &TfrmPontoVendas::Button6Click));
    connect(m_finish, &QPushButton::clicked, this, Guarded(this, &TfrmPontoVendas::Button7Click));
    connect(m_searchAction, &QAction::triggered, this,
            Guarded(this, &TfrmPontoVendas::PesquisarProdutosClick));
    connect(m_returnAction, &QAction::triggered, this,
            Guarded(this, &TfrmPontoVendas::DevolverClick));
    connect(m_printCurrent, &QAction::triggered, this,
            Guarded(this, &TfrmPontoVendas::VendaAtualClick));
    connect(m_readerAction, &QAction::triggered, this,
            Guarded(this, &TfrmPontoVendas::UsarLeitorClick));
    connect(m_saleList, &QAction::triggered, this,
            Guarded([this] { openChosenSaleList(QStringLiteral("Venda")); }));
    connect(m_quoteList, &QAction::triggered, this,
            Guarded([this] { openChosenSaleList(QStringLiteral("Orçamento")); }));
    connect(m_printSummary, &QAction::triggered, this,
            Guarded(this, &TfrmPontoVendas::printSummary));

    connect(m_discount, &QLineEdit::editingFinished, this,
            Guarded(this, &TfrmPontoVendas::DBEdit4Exit));
    if (m_paid) {
        connect(m_paid, &QLineEdit::editingFinished, this,
                Guarded(this, &TfrmPontoVendas::DBEdit3Exit));
    }
    connect(m_seller->lineEdit(), &QLineEdit::editingFinished, this,
            Guarded(this, &TfrmPontoVendas::DBComboBox1Exit));

    // Moves between grid cells arrive through the selection model; DBGrid1CellChanged decides
    // whether a move counts as leaving a cell.
    connect(m_lines->selectionModel(), &QItemSelectionModel::currentChanged, this,
            Guarded(this, &TfrmPontoVendas::DBGrid1CellChanged));
    connect(m_lines, &QAbstractItemView::doubleClicked, this,
            Guarded(this, &TfrmPontoVendas::DBGrid1DblClick));
    connect(m_lines, &DBGrid::deleteRequested, this, Guarded(this, &TfrmPontoVendas::deleteLines));
    // m_enterPending marks that Enter, not Tab, moved the cell. On a stored line (Browse state
    // with a current row) whose quantity and the sale's discount are both filled, Enter goes
    // straight to focusPaid.
    connect(m_lines, &DBGrid::enterPressed, this, Guarded([this] {
                m_enterPending = true;
                if (m_items.state() == ClientDataSet::State::Browse && m_items.recNo() >= 0 &&
                    !m_items.text(QStringLiteral("QUANT")).isEmpty() &&
                    !m_sales.text(QStringLiteral("DESCONTO")).isEmpty()) {
                    focusPaid();
                }
            }));
    // The default shortcut context is the whole window, so Delete removes lines from anywhere in
    // it, as the grid's own deleteRequested does.
    auto *deleteKey = new QShortcut(QKeySequence(Qt::Key_Delete), this);
    connect(deleteKey, &QShortcut::activated, this, Guarded(this, &TfrmPontoVendas::deleteLines));

    // A move to another sale row, a change to a sale row, or a reset of the sale dataset all rerun
    // CDSvendaDataChange.
    for (auto signal : {&ClientDataSet::currentChanged, &ClientDataSet::rowChanged}) {
        connect(&m_sales, signal, this, &TfrmPontoVendas::CDSvendaDataChange);
    }
    connect(&m_sales, &ClientDataSet::reset, this, &TfrmPontoVendas::CDSvendaDataChange);
    // Any change to the set of lines recounts the two labels.
    connect(&m_items, &ClientDataSet::reset, this, &TfrmPontoVendas::refreshLabels);
    connect(&m_items, &ClientDataSet::rowChanged, this, &TfrmPontoVendas::refreshLabels);
    connect(&m_items, &ClientDataSet::rowRemoved, this, &TfrmPontoVendas::refreshLabels);
    connect(&m_items, &ClientDataSet::rowsAppended, this, &TfrmPontoVendas::refreshLabels);
    connect(&m_items, &ClientDataSet::stateChanged, this, &TfrmPontoVendas::startLineInReference);
}

// A sale is shown only when the list gives one back; closing the list without a choice leaves the
// current sale as it is.
void TfrmPontoVendas::openChosenSaleList(const QString &type)
{
    if (const std::optional<int> sale = openSaleList(type)) {
        showChosenSale(*sale);
    }
}

std::optional<int> TfrmPontoVendas::openSaleList(const QString &type)
{
    // Without a link the result is nullopt; setupMenu hides both list entries in that case.
    if (!PointOfSaleLinks().openSaleList) {
        return std::nullopt;
    }
    return PointOfSaleLinks().openSaleList(this, type);
}

void TfrmPontoVendas::printSummary()
{
    if (PointOfSaleLinks().printSummary) {
        // With no current sale the link is called with sale 0.
        PointOfSaleLinks().printSummary(this, currentSaleId());
    }
}

void TfrmPontoVendas::DBGrid1CellChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // m_restoringColumn keeps the setCurrentIndex below from re-entering this handler.
    if (!current.isValid() || m_restoringColumn) {
        return;
    }
    if (!previous.isValid()) {
        // The lines were read again: the grid stays in the user's column.
        if (m_lastColumn > 0 && current.column() != m_lastColumn) {
            // The rollback puts the flag back to false however the block ends. Example:
            // m_lastColumn 3 (QUANT) and a reload landing on column 0 moves the index to column 3
            // of the same row; a last column of 0 or the initial -1 leaves it alone.
            const QScopedValueRollback restoring(m_restoringColumn, true);
            m_lines->setCurrentIndex(m_lines->model()->index(current.row(), m_lastColumn));
        }
        return;
    }
    // Recorded on every real move, including moves within the same column, so a reload can return
    // to it.
    m_lastColumn = current.column();
    // m_busy skips moves caused by the window's own handling of a cell, and moving up or down
    // within one column is not leaving a cell.
    if (!m_busy && current.column() != previous.column()) {
        m_enterPending = false; // set again when Enter made this move
        // Once the grid has finished moving: the line may be stored and shown again.
        QMetaObject::invokeMethod(this, &TfrmPontoVendas::DBGrid1ColExit, Qt::QueuedConnection);
    }
}

void TfrmPontoVendas::FormCreate()
{
    CentreWindow(this);
    ApplyWindowColour(this);
    // When the level check fails the rest is skipped: no lists are filled, no sale filter is set
    // and CDSvendaDataChange is not run.
    if (!RequireLevel(LoggedUserLevel(), 1, this)) {
        return;
    }
    // Each step on its own: without the sellers the sale can still be rung up.
    const auto step = [](const std::function<void()> &work) {
        try {
            work();
        } catch (const DbError &error) {
            Dialogs().error(error.message());
        }
    };
    // The sellers dataset is opened only when closed, so a shared one that is already open is not
    // opened again.
    step([this] {
        ClientDataSet &sellers = SellersDataSet();
        if (!sellers.isActive()) {
            sellers.open();
        }
        FillDbComboBox(sellers, QStringLiteral("NOME"), QStringLiteral("ID"), m_seller);
    });
    // The filter is set on the shared stock dataset itself; the grid's REF column then offers the
    // REF of each product of the Vendas sector.
    step([this] {
        ClientDataSet &products = SharedDataSet(StockProductsDataSet);
        ApplyFilter(products, QStringLiteral("SETOR='Vendas'"));
        FillPickList(products, QStringLiteral("REF"), m_lines, QStringLiteral("REF"));
    });
    // From here CDSvenda lists only sales whose STATUS is '0'.
    step([this] { ApplyFilter(m_sales, QStringLiteral("STATUS='0'")); });
    // Called directly so the lines, labels and buttons follow the current sale whether or not a
    // signal came from the filter.
    CDSvendaDataChange();
    // An empty date box, for instance with no current sale, shows today's date in Brazilian form.
    if (m_date->text().isEmpty()) {
        m_date->setText(BrazilianDateText(QDate::currentDate()));
    }
}

void TfrmPontoVendas::CDSvendaDataChange()
{
    const int sale = currentSaleId();
    // Without a sale (0) the grid is disabled, so no line can be typed with no sale to hold it.
    m_lines->setEnabled(sale > 0);
    // The lines are refiltered only when the sale changes; m_filteredSale starts at -1, so the
    // first call always filters, even for sale 0.
    if (sale != m_filteredSale) {
        filterLines(sale);
    }
    // A sale counts as finished at STATUS 1 or above, and only then can it go back to stock;
    // STATUS 0 leaves that entry disabled.
    const bool finished = sale > 0 && m_sales.value(QStringLiteral("STATUS")).toInt() >= 1;
    m_returnAction->setEnabled(finished);
    refreshLabels();
    m_finish->setEnabled(sale > 0);
    m_new->setEnabled(true);
}

void TfrmPontoVendas::filterLines(int saleId)
{
    m_filteredSale = saleId;
    ApplyFilter(m_items, QStringLiteral("ID_COMPRA=") + FilterLiteral(saleId));
}

void TfrmPontoVendas::refreshLabels()
{
    int lines = 0;
    double pieces = 0;
    // With no sale filtered (m_filteredSale 0 or -1) both counters show 0, so lines of other sales
    // are never counted.
    if (m_items.isActive() && m_filteredSale > 0) {
        lines = m_items.recordCount();
        const int quantity = m_items.fieldIndex(QStringLiteral("QUANT"));
        for (int row = 0; row < lines; ++row) {
            // QUANT is read as text and parsed by ParseMoney, so the piece count is a double: two
            // lines with 2 and 3 give 2 lines and 5 products.
            pieces += ParseMoney(m_items.valueAt(row, quantity).toString());
        }
    }
    m_lineCount->setText(QStringLiteral("Total de linhas: %1").arg(lines));
    m_pieceCount->setText(QStringLiteral("Total de produtos: ") + NumberText(pieces));
}
