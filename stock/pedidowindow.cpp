/*
 * Edits purchase orders whose header rows live in the shared CDSpedido dataset (m_orders) and
 * whose lines live in m_log, filtered to the current order. The constructor builds the widgets,
 * wires each action through Guarded, then FormCreate opens the datasets. Each current-row change
 * or reset of m_orders reruns CDSpedidoDataChange. It refilters the lines only when the order id
 * differs from m_filteredOrder, so code that sets m_filteredOrder to -1 forces a refilter.
 * storeOrder writes the header and then the lines. AtualizarClick, GerarPedidoClick and
 * LancarEstoqueClick all build on it, and LancarEstoqueClick asks every question before storing
 * anything.
 */
#include "stock/pedidowindow.h"

#include "data/clientdataset.h"
#include "data/datasetops.h"
#include "data/dmconexao.h"
#include "data/money.h"
#include "data/sharedops.h"
#include "registries/registriesnames.h"
#include "registries/registrydatasets.h"
#include "reports/datasetreportsource.h"
#include "reports/reportpreview.h"
#include "stock/stockdocumentprint.h"
#include "stock/stocknames.h"
#include "ui/actionguard.h"
#include "ui/datasetfill.h"
#include "ui/dbcombobox.h"
#include "ui/dbedit.h"
#include "ui/dbgrid.h"
#include "ui/dbnavigator.h"
#include "ui/dialogs.h"
#include "ui/windowregistry.h"
#include "ui/windowsetup.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

SC_REGISTER_WINDOW("TfrmPedido", TfrmPedido);

namespace {

// The search dialog filters the shared dataset by the same literal name, so the two names must
// match.
const QString OrdersDataSet = QStringLiteral("CDSpedido");

QPushButton *button(const QString &text, const char *name, QWidget *parent)
{
    auto *push = new QPushButton(text, parent);
    push->setObjectName(QLatin1String(name));
    // With autoDefault off, pressing Enter in an edit box does not click this button as a default
    // button.
    push->setAutoDefault(false);
    return push;
}

DBEdit *edit(ClientDataSet &dataset, const char *field, const char *name, QWidget *parent)
{
    auto *box = new DBEdit(&dataset, QLatin1String(field), parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

QString today()
{
    return BrazilianDateText(QDate::currentDate());
}

// Edit and Insert are the two states in which cancel discards unposted changes.
bool isEditing(const ClientDataSet &dataset)
{
    return dataset.state() == ClientDataSet::State::Edit ||
           dataset.state() == ClientDataSet::State::Insert;
}

} // namespace

TfrmPedido::TfrmPedido(QWidget *parent)
    : StockLinesWindow(StockDocumentKind::Order, parent), m_orders(SharedDataSet(OrdersDataSet))
{
    setupUi();
    connectSignals();
    FormCreate();
}

// m_orders is a shared dataset held by reference, so without this an unposted row would remain in
// it after the window closes. A DbError must not leave the destructor, so it is swallowed.
TfrmPedido::~TfrmPedido()
{
    try {
        if (isEditing(m_orders)) {
            m_orders.cancel();
        }
    } catch (const DbError &) {
        // Closing goes on.
    }
}

// Returns 0 when the dataset is closed or has no current row; every action treats 0 as nothing to
// act on.
int TfrmPedido::currentOrderId() const
{
    if (!m_orders.isActive() || m_orders.recNo() < 0) {
        return 0;
    }
    return m_orders.value(QStringLiteral("ID")).toInt();
}

// The id is 0 when no order is current.
StockLineOwner TfrmPedido::owner() const
{
    return {StockDocumentKind::Order, currentOrderId()};
}

void TfrmPedido::setupUi()
{
    setObjectName(QStringLiteral("frmPedido"));
    setWindowTitle(QStringLiteral("Solicitar Pedido"));
    resize(1000, 640);

    m_supplierKind = new QGroupBox(QStringLiteral(" FORNECEDOR "), this);
    m_supplierKind->setObjectName(QStringLiteral("RadioGroup1"));
    m_supplierChoice = new QButtonGroup(m_supplierKind);
    auto *kinds = new QVBoxLayout(m_supplierKind);
    const QStringList kindNames = {QStringLiteral("Cadastrado"), QStringLiteral("Não Cadastrado")};
    for (int i = 0; i < kindNames.size(); ++i) {
        auto *choice = new QRadioButton(kindNames.at(i), m_supplierKind);
        m_supplierChoice->addButton(choice, i);
        kinds->addWidget(choice);
    }
    // Starts on "Não Cadastrado" (id 1), which matches the hidden combo and visible name box set
    // below; RadioGroup1Click swaps them later.
    m_supplierChoice->button(1)->setChecked(true);

    auto *nameBox = new QGroupBox(QStringLiteral(" NOME "), this);
    m_registered = new QComboBox(nameBox);
    m_registered->setObjectName(QStringLiteral("CBNome"));
    m_registered->setEditable(true);
    m_registered->hide();
    m_name = new QLineEdit(nameBox);
    m_name->setObjectName(QStringLiteral("EdtNome"));
    auto *names = new QVBoxLayout(nameBox);
    names->addWidget(m_registered);
    names->addWidget(m_name);

    m_date = edit(m_orders, "DATA", "data", this);
    // DATA is written only by GerarPedidoClick, so the field is read-only here.
    m_date->setReadOnly(true);
    m_forecast = edit(m_orders, "PREVISAO", "prev", this);
    m_term = edit(m_orders, "PRAZO_PAG", "prazo", this);
    m_cash = new DBComboBox(this);
    m_cash->setObjectName(QStringLiteral("caixa"));
    m_cash->setDataField(&m_orders, QStringLiteral("CAIXA"));
    m_cash->setEditable(false);
    m_total = new QLineEdit(this);
    m_total->setObjectName(QStringLiteral("DBtotal"));
    m_total->setReadOnly(true);
    m_payables = new QCheckBox(QStringLiteral("Lançar no  Contas a Pagar"), this);
    m_payables->setObjectName(QStringLiteral("CheckBox1"));
    // With this box checked, LancarEstoqueClick refuses to run until a cash entry is chosen.
    m_payables->setChecked(true);
    m_status = new QLabel(QStringLiteral("STATUS: "), this);
    m_status->setObjectName(QStringLiteral("Label9"));
    m_delivery = new QLabel(QStringLiteral("DATA ENTREGA: "), this);
    m_delivery->setObjectName(QStringLiteral("Label10"));

    auto *header = new QGridLayout;
    header->addWidget(m_supplierKind, 0, 0, 2, 1);
    header->addWidget(nameBox, 0, 1, 2, 2);
    header->addWidget(new QLabel(QStringLiteral("DATA DO PEDIDO"), this), 0, 3);
    header->addWidget(m_date, 1, 3);
    header->addWidget(new QLabel(QStringLiteral("PREVISÃO ENTREGA"), this), 0, 4);
    auto *forecast = new QHBoxLayout;
    forecast->addWidget(m_forecast);
    forecast->addWidget(new QLabel(QStringLiteral("dias"), this));
    header->addLayout(forecast, 1, 4);
    header->addWidget(new QLabel(QStringLiteral("PRAZO PAGAMENTO"), this), 0, 5);
    auto *term = new QHBoxLayout;
    term->addWidget(m_term);
    term->addWidget(new QLabel(QStringLiteral("dias"), this));
    header->addLayout(term, 1, 5);
    header->addWidget(new QLabel(QStringLiteral("CAIXA"), this), 2, 0);
    header->addWidget(m_cash, 3, 0);
    header->addWidget(new QLabel(QStringLiteral("VALOR TOTAL"), this), 2, 1);
    header->addWidget(m_total, 3, 1);
    header->addWidget(m_payables, 3, 2);
    header->addWidget(m_status, 2, 3, 1, 2);
    header->addWidget(m_delivery, 3, 3, 1, 2);
    auto *navigator = new DBNavigator(this);
    navigator->setObjectName(QStringLiteral("DBNavigator1"));
    navigator->setDataSet(&m_orders);
    navigator->setVisibleButtons({DBNavigator::First, DBNavigator::Prior, DBNavigator::Next,
                                  DBNavigator::Last, DBNavigator::Edit});
    header->addWidget(navigator, 3, 5);

    // ITEM, COR, V_TOTAL and ID_COR are read-only in the grid; the other columns stay editable.
    DBGridColumn item = DBGridColumn::text(QStringLiteral("ITEM"), QStringLiteral("PRODUTO"), 220);
    item.readOnly = true;
    DBGridColumn colour = DBGridColumn::text(QStringLiteral("COR"), QString(), 130);
    colour.readOnly = true;
    DBGridColumn total =
        DBGridColumn::text(QStringLiteral("V_TOTAL"), QStringLiteral("TOTAL"), 90);
    total.readOnly = true;
    DBGridColumn colourId = DBGridColumn::text(QStringLiteral("ID_COR"), QStringLiteral("ID"), 60);
    colourId.readOnly = true;
    createGrid({DBGridColumn::text(QStringLiteral("REF"), QString(), 80), item,
                DBGridColumn::text(QStringLiteral("QTD"), QStringLiteral("PEÇAS"), 70), colour,
                DBGridColumn::text(QStringLiteral("KG"), QStringLiteral("KG/MT"), 70),
                DBGridColumn::text(QStringLiteral("V_UNI"), QStringLiteral("VALOR"), 90), total,
                colourId,
                DBGridColumn::text(QStringLiteral("ID_OP"), QStringLiteral("IDPO"), 60)});

    m_new = button(QStringLiteral("NOVO"), "Button1", this);
    m_generate = button(QStringLiteral("GERAR PEDIDO"), "Button2", this);
    m_update = button(QStringLiteral("ATUALIZAR"), "Button3", this);
    m_launch = button(QStringLiteral("LANÇAR ESTOQUE"), "Button4", this);
    m_deleteLine = button(QStringLiteral("APAGAR ITEM"), "Button5", this);
    m_deleteOrder = button(QStringLiteral("APAGAR PEDIDO"), "Button6", this);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *push :
         {m_new, m_generate, m_update, m_launch, m_deleteLine, m_deleteOrder}) {
        buttons->addWidget(push);
    }

    auto *menu = new QMenuBar(this);
    menu->setObjectName(QStringLiteral("MainMenu1"));
    m_searchAction = menu->addAction(QStringLiteral("Pesquisar Produto"));
    m_ordersAction = menu->addAction(QStringLiteral("Pedidos"));
    m_printAction = menu->addAction(QStringLiteral("Imprimir"));
    m_readerAction = menu->addAction(QStringLiteral("Usar Leitor"));

    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menu);
    layout->addLayout(header);
    // A stretch of 1 gives the grid all spare height.
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
}

void TfrmPedido::connectSignals()
{
    connect(m_new, &QPushButton::clicked, this, Guarded(this, &TfrmPedido::NovoClick));
    connect(m_generate, &QPushButton::clicked, this, Guarded(this, &TfrmPedido::GerarPedidoClick));
    // The lambda drops AtualizarClick's bool result, which only GerarPedidoClick uses.
    connect(m_update, &QPushButton::clicked, this, Guarded([this] { AtualizarClick(); }));
    connect(m_launch, &QPushButton::clicked, this, Guarded(this, &TfrmPedido::LancarEstoqueClick));
    connect(m_deleteLine, &QPushButton::clicked, this,
            Guarded(this, &TfrmPedido::ApagarItemClick));
    connect(m_deleteOrder, &QPushButton::clicked, this,
            Guarded(this, &TfrmPedido::ApagarPedidoClick));
    connect(m_searchAction, &QAction::triggered, this,
            Guarded(this, &StockLinesWindow::PesquisarProdutoClick));
    connect(m_readerAction, &QAction::triggered, this,
            Guarded(this, &StockLinesWindow::UsarLeitorClick));
    connect(m_ordersAction, &QAction::triggered, this, Guarded(this, &TfrmPedido::PedidosClick));
    connect(m_printAction, &QAction::triggered, this, Guarded(this, &TfrmPedido::ImprimirClick));
    connect(m_supplierChoice, &QButtonGroup::idClicked, this,
            Guarded(this, &TfrmPedido::RadioGroup1Click));
    // Typing a supplier name puts a browsed current order into Edit, so the change counts as
    // pending: NovoClick and the destructor cancel it unless storeOrder posts it first. An order
    // already in Edit or Insert, or no current row, is left alone.
    connect(m_name, &QLineEdit::textEdited, this, Guarded([this] {
                if (m_orders.isActive() && m_orders.state() == ClientDataSet::State::Browse &&
                    m_orders.recNo() >= 0) {
                    m_orders.edit();
                }
            }));
    connect(&m_orders, &ClientDataSet::currentChanged, this, &TfrmPedido::CDSpedidoDataChange);
    connect(&m_orders, &ClientDataSet::reset, this, &TfrmPedido::CDSpedidoDataChange);
}

// Each step runs on its own, and a DbError in one is shown in a dialog. For example, if the
// supplier list fails to open, the cash list and orders still load.
void TfrmPedido::FormCreate()
{
    CentreWindow(this);
    ApplyWindowColour(this);
    const auto step = [](const std::function<void()> &work) {
        try {
            work();
        } catch (const DbError &error) {
            Dialogs().error(error.message());
        }
    };
    step([this] { fillReferencePickList(); });
    step([this] {
        ClientDataSet &suppliers = RegistryDataSet(SuppliersDataSet);
        if (!suppliers.isActive()) {
            suppliers.open();
        }
        // storeOrder later reads this combo's item data back as ID_FORNECEDOR.
        FillComboBox(suppliers, QStringLiteral("NOME"), QStringLiteral("ID"), m_registered);
    });
    step([this] {
        ClientDataSet &cashTypes = SharedDataSet(QStringLiteral("CDStipoCaixa"));
        if (!cashTypes.isActive()) {
            cashTypes.open();
        }
        FillDbComboBox(cashTypes, QStringLiteral("CAIXA"), QStringLiteral("ID"), m_cash);
    });
    step([this] {
        if (!m_orders.isActive()) {
            m_orders.open();
        }
        // No order has id -1, so the first CDSpedidoDataChange always applies the line filter,
        // even for order 0.
        m_filteredOrder = -1;
        CDSpedidoDataChange();
    });
}

// m_name shows FORNECEDOR for a stored or in-progress order and is blank otherwise. Launch is
// enabled only for an order whose STATUS is not 1 and whose DT_ENTREGA is null; for example, order
// 7 with STATUS 0 and no delivery date enables it. The status label reads "PEDIDO ENVIADO" once
// DATA is set, which GerarPedidoClick does.
void TfrmPedido::CDSpedidoDataChange()
{
    const int order = currentOrderId();
    m_name->setText(order > 0 || isEditing(m_orders) ? m_orders.text(QStringLiteral("FORNECEDOR"))
                                                     : QString());
    if (order != m_filteredOrder) {
        m_filteredOrder = order;
        // An unposted line of the previous order is cancelled so that it is not carried into the
        // new filter.
        if (isEditing(m_log)) {
            m_log.cancel();
        }
        ApplyFilter(m_log, OrderLinesFilter(order));
    }
    const bool received = order > 0 && m_orders.value(QStringLiteral("STATUS")).toInt() == 1;
    const QVariant delivered =
        order > 0 ? m_orders.value(QStringLiteral("DT_ENTREGA")) : QVariant();
    m_launch->setEnabled(order > 0 && !received && delivered.isNull());
    m_status->setText(order > 0 && !m_orders.value(QStringLiteral("DATA")).isNull()
                          ? QStringLiteral("STATUS: PEDIDO ENVIADO")
                          : QStringLiteral("STATUS: "));
    m_delivery->setText(delivered.isNull() ? QStringLiteral("DATA ENTREGA: ")
                                           : QStringLiteral("DATA ENTREGA:") +
                                                 BrazilianDateText(delivered.toDate()));
    showLinesTotal();
}

// Sums the V_TOTAL text of every filtered line and rounds to cents. For example, lines of 12,50
// and 7,25 give 19.75, and a sum of 19.7499999 becomes 1975 / 100 = 19.75. A missing column leaves
// the total at 0.
void TfrmPedido::showLinesTotal()
{
    // The lines of one order: a few dozen at most.
    double total = 0;
    const int column = m_log.fieldIndex(QStringLiteral("V_TOTAL"));
    for (int row = 0; column >= 0 && row < m_log.recordCount(); ++row) {
        total += ParseMoney(m_log.valueAt(row, column).toString());
    }
    m_total->setText(NumberText(double(qRound64(total * 100)) / 100));
}

bool TfrmPedido::registeredSupplier() const
{
    // Id 0 is "Cadastrado", the first button added in setupUi. No checked button (-1) counts as
    // unregistered.
    return m_supplierChoice->checkedId() == 0;
}

// "Cadastrado" shows the supplier combo. The other choice shows the free-text box, and the box is
// disabled whenever it is hidden.
void TfrmPedido::RadioGroup1Click()
{
    const bool registered = registeredSupplier();
    m_registered->setVisible(registered);
    m_name->setVisible(!registered);
    m_name->setEnabled(!registered);
}

// Discards any pending order change, then inserts a row with the next PEDIDO id and STATUS 0.
// Resetting m_filteredOrder makes the lines filter to the new id, which has no lines yet. Launch
// is then enabled regardless of what CDSpedidoDataChange decided.
void TfrmPedido::NovoClick()
{
    if (isEditing(m_orders)) {
        m_orders.cancel();
    }
    m_orders.insert();
    m_orders.setValue(QStringLiteral("ID"), NextId(m_conexao, QStringLiteral("PEDIDO")));
    m_orders.setValue(QStringLiteral("STATUS"), 0);
    m_filteredOrder = -1;
    CDSpedidoDataChange();
    m_launch->setEnabled(true);
    m_name->setFocus();
}

// Does nothing without a current row. Otherwise it puts the order into Edit, copies the supplier
// and displayed total, posts, and applies with NoErrorAllowed, so a refused row throws before any
// line is written. For a registered supplier, FORNECEDOR takes the typed text, but ID_FORNECEDOR
// changes only when that text matches a combo item. For an unregistered supplier, a blank name
// leaves both fields as they were, and any other name sets the id to 0.
void TfrmPedido::storeOrder()
{
    if (m_orders.recNo() < 0) {
        return;
    }
    if (!isEditing(m_orders)) {
        m_orders.edit();
    }
    if (registeredSupplier()) {
        const QString name = m_registered->currentText().trimmed();
        const int index = m_registered->findText(name);
        m_orders.setValue(QStringLiteral("FORNECEDOR"), name);
        if (index >= 0) {
            m_orders.setValue(QStringLiteral("ID_FORNECEDOR"), m_registered->itemData(index));
        }
    } else if (!m_name->text().trimmed().isEmpty()) {
        m_orders.setValue(QStringLiteral("FORNECEDOR"), m_name->text().trimmed());
        m_orders.setValue(QStringLiteral("ID_FORNECEDOR"), 0);
    }
    // TOTAL stores the text that showLinesTotal last displayed.
    m_orders.setValue(QStringLiteral("TOTAL"), m_total->text());
    m_orders.post();
    m_orders.applyUpdates(ClientDataSet::NoErrorAllowed).throwIfRefused();
    // A line in Insert or Edit whose REF is blank is cancelled instead of posted.
    if (isEditing(m_log) && m_log.text(QStringLiteral("REF")).trimmed().isEmpty()) {
        m_log.cancel();
    }
    m_log.post();
    applyLines();
}

// Returns false without a current order; GerarPedidoClick relies on this to stop.
bool TfrmPedido::AtualizarClick()
{
    if (currentOrderId() <= 0) {
        Dialogs().information(QStringLiteral("Clique em NOVO para começar um pedido"));
        return false;
    }
    // The first pass posts the lines, so the recomputed total includes a line that was still being
    // typed.
    storeOrder();
    showLinesTotal();
    storeOrder(); // with the total of the lines as stored
    Dialogs().information(QStringLiteral("Atualizado com Sucesso"));
    return true;
}

// Runs only after a successful update. It stamps DATA with today's date and calls
// CDSpedidoDataChange directly so the status label shows the order as sent.
void TfrmPedido::GerarPedidoClick()
{
    if (!AtualizarClick()) {
        return;
    }
    m_orders.edit();
    m_orders.setValue(QStringLiteral("DATA"), QDate::currentDate());
    m_orders.post();
    m_orders.applyUpdates(ClientDataSet::NoErrorAllowed).throwIfRefused();
    Dialogs().information(QStringLiteral("Registrado com Sucesso"));
    CDSpedidoDataChange();
}

// Needs a current order, plus a cash entry when payables is checked. Every dialog comes before
// storeOrder, so cancelling any of them returns with nothing written. For example, entering 3
// instalments asks for three due dates, each defaulting to today.
void TfrmPedido::LancarEstoqueClick()
{
    const int order = currentOrderId();
    if (order <= 0) {
        return;
    }
    if (m_payables->isChecked() && m_cash->currentText().trimmed().isEmpty()) {
        Dialogs().information(QStringLiteral("Selecione um Caixa"));
        return;
    }
    // Every question before anything is written.
    StockLaunchOptions options;
    options.kind = StockDocumentKind::Order;
    options.orderId = order;
    // If the user answers no, the launch goes ahead without bills.
    if (m_payables->isChecked() &&
        Dialogs().question(QStringLiteral("Aviso"), QStringLiteral("Lançar no contas a pagar?"))) {
        const std::optional<QString> count = Dialogs().inputBox(
            QStringLiteral("Numero de Parcelas"),
            QStringLiteral(" Por favor Informe o nº de Parcelas  "), QStringLiteral("1"));
        if (!count) {
            return;
        }
        const std::optional<int> instalments = InstalmentCount(*count);
        if (!instalments) {
            Dialogs().information(QStringLiteral("Número de parcelas inválido: informe um número "
                                                 "inteiro maior que 0"));
            return;
        }
        const std::optional<QString> document = Dialogs().inputBox(
            QStringLiteral("Numero do Documento"),
            QStringLiteral(" Por favor Informe o nº do Documento  "), QString());
        if (!document) {
            return;
        }
        // The request carries the instalment text exactly as typed, together with the document
        // number and the due dates collected below.
        OrderBillsRequest bills{*count, *document, {}};
        for (int i = 1; i <= *instalments; ++i) {
            const std::optional<QString> due = Dialogs().inputBox(
                QStringLiteral("Data de Vencimento nº ") + QString::number(i),
                QStringLiteral(" Por favor Informe a Data de Vencimento nº ") + QString::number(i),
                today());
            if (!due) {
                return;
            }
            bills.dueDates << *due;
        }
        options.bills = bills;
    }
    const std::optional<QString> delivery =
        Dialogs().inputBox(QStringLiteral("Confirmar Data de Entrega"),
                           QStringLiteral(" Por favor confirme a data  "), today());
    if (!delivery) {
        return;
    }
    options.deliveryDate = *delivery;
    storeOrder();
    try {
        LaunchStockDocument(m_conexao, options);
    } catch (const StockDocumentRefused &refused) {
        Dialogs().information(refused.message());
        // After a refusal, the order is reloaded so the window shows what is stored.
        showOrder(order);
        return;
    }
    Dialogs().information(QStringLiteral("Registrado com Sucesso"));
    ClientDataSet &products = SharedDataSet(StockProductsDataSet);
    // The shared product list is unfiltered and refreshed so that it shows stock as it stands
    // after the launch.
    products.setFiltered(false);
    products.setFilterText(QString());
    products.refresh();
    showOrder(order);
}

// Refreshes the orders and then locates orderId. A value of 0 skips the locate, leaving the
// current row wherever the refresh put it. Setting m_filteredOrder to -1 forces the lines to
// refilter.
void TfrmPedido::showOrder(int orderId)
{
    m_orders.refresh();
    if (orderId > 0) {
        m_orders.locate(QStringLiteral("ID"), orderId);
    }
    m_filteredOrder = -1;
    CDSpedidoDataChange();
}

void TfrmPedido::ApagarItemClick()
{
    if (!m_log.isActive() || m_log.recNo() < 0) {
        return;
    }
    // A new line that was never posted is simply cancelled. For a stored line, DeletePendingLine
    // returning 0 means nothing was deleted, which the message reports as a line already launched.
    if (m_log.state() == ClientDataSet::State::Insert) {
        m_log.cancel();
    } else if (DeletePendingLine(m_conexao, StockDocumentKind::Order,
                                 m_log.value(QStringLiteral("ID")).toInt()) == 0) {
        Dialogs().information(QStringLiteral("Itens lançados não podem ser excluídos"));
        return;
    }
    m_log.refresh();
    m_filteredOrder = -1;
    CDSpedidoDataChange();
}

void TfrmPedido::ApagarPedidoClick()
{
    const int order = currentOrderId();
    if (order <= 0) {
        return;
    }
    // An order still being inserted only needs a cancel; a stored order is removed through
    // DeleteOrder.
    if (m_orders.state() == ClientDataSet::State::Insert) {
        m_orders.cancel();
    } else {
        DeleteOrder(m_conexao, order);
    }
    Dialogs().information(QStringLiteral("Registro excluido com sucesso"));
    showOrder(0);
}

// A double click in the dialog filters CDSpedido to the chosen order. The forced refilter
// afterwards loads the lines of whatever order is now current.
void TfrmPedido::PedidosClick()
{
    ShowModalAndFree<TfrmPesquisaPedido>(m_conexao, this);
    m_filteredOrder = -1;
    CDSpedidoDataChange();
}

// Prints the current order's filtered lines with the company lines; the preview opens only if
// prepare succeeds.
void TfrmPedido::ImprimirClick()
{
    const int order = currentOrderId();
    if (order <= 0) {
        return;
    }
    ReportPreview preview(this);
    preview.setObjectName(QStringLiteral("TfrmPRintPEdido"));
    preview.setDialogs(DefaultReportPreviewDialogs(&preview));
    if (preview.prepare(TfrmPRintPEdido::layout(order, ReadCompanyLines(m_conexao)),
                        DataSetReportSource(m_log))) {
        preview.exec();
    }
}
