/*
 * Shared operation window whose OperationWindowKind decides caption, filter, grid columns and
 * which buttons and menus exist; the parameterless constructor uses the cutting kind. It edits
 * three production datasets: operations, their reference lines and their raw-material lines.
 * Moving the operations cursor runs recordChanged, which reopens the line datasets for the current
 * operation and refreshes labels, button states and reminders. Edits stay cached in the datasets
 * until applyPending posts and applies all three, which most actions do before opening a companion
 * window, followed by reloadLines or reloadOperation. Closing offers to save, then discards
 * whatever was not applied and may offer the pending payment list.
 */
#include "production/operacaowindow.h"

#include "data/clientdataset.h"
#include "data/datasetops.h"
#include "data/dmconexao.h"
#include "data/loggeduser.h"
#include "data/money.h"
#include "data/sharedops.h"
#include "production/materiaprimawindow.h"
#include "production/operacaocompanions.h"
#include "production/operationdata.h"
#include "production/operationlinks.h"
#include "production/printop.h"
#include "production/producaoestoquewindow.h"
#include "production/productiondatasets.h"
#include "production/productionnames.h"
#include "production/receivingdata.h"
#include "ui/actionguard.h"
#include "ui/dbedit.h"
#include "ui/dbmemo.h"
#include "ui/dbnavigator.h"
#include "ui/dialogs.h"
#include "ui/windowregistry.h"
#include "ui/windowsetup.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

// Makes the cutting window reachable through the window registry under this path.
SC_REGISTER_WINDOW("Produção/Criar Operação de Corte", TfrmOperacao);

namespace {

const QString Aviso = QStringLiteral("Aviso");

// Object names set here are how subclasses find these buttons with findChild.
QPushButton *button(QWidget *parent, const char *name, const QString &text)
{
    auto *created = new QPushButton(text, parent);
    created->setObjectName(QLatin1String(name));
    return created;
}

// Creates a line edit bound to one field of the given dataset.
DBEdit *edit(QWidget *parent, const char *name, ClientDataSet &dataset, const char *field)
{
    auto *created = new DBEdit(parent);
    created->setObjectName(QLatin1String(name));
    created->setDataField(&dataset, QLatin1String(field));
    return created;
}

DBGridColumn readOnly(DBGridColumn column)
{
    column.readOnly = true;
    return column;
}

} // namespace

// Kind for cutting operations: only rows whose TIPO equals the cutting type, new rows get that
// type, and pieces can be sent to the pool.
OperationWindowKind CuttingWindowKind()
{
    OperationWindowKind kind;
    kind.objectName = QStringLiteral("frmOperacao");
    kind.caption = QStringLiteral("Cadastrar Operação - CORTE");
    kind.filter = QStringLiteral("TIPO=") + FilterLiteral(QString(CuttingType));
    kind.newType = CuttingType;
    kind.sendsToPool = true;
    // Includes PORCENTAGEM, which the outsourced kind lacks; QUANTPREV is titled as the expected
    // return.
    kind.referenceColumns = {
        readOnly(DBGridColumn::text(QStringLiteral("REF"), QString(), 80)),
        DBGridColumn::text(QStringLiteral("PORCENTAGEM"), QStringLiteral("PERC.%"), 60),
        DBGridColumn::text(QStringLiteral("QUANTPREV"), QStringLiteral("PREV.RETORNO"), 90),
        DBGridColumn::text(QStringLiteral("RECEBIDA"), QString(), 80),
        readOnly(DBGridColumn::text(QStringLiteral("DIFERENCA"), QString(), 80)),
        readOnly(
            DBGridColumn::text(QStringLiteral("APROVENTAMENTO"), QStringLiteral("APROV.%"), 70)),
        DBGridColumn::text(QStringLiteral("V_UNI"), QString(), 70),
        readOnly(DBGridColumn::text(QStringLiteral("TOTAL"), QString(), 80))};
    // Ends with DB_PESO, the kilogram output column that the outsourced kind drops.
    kind.rawMaterialColumns = {
        readOnly(DBGridColumn::text(QStringLiteral("DESCRICAO"), QString(), 200)),
        DBGridColumn::text(QStringLiteral("DB"), QStringLiteral("SAIDA PEÇAS"), 90),
        readOnly(DBGridColumn::text(QStringLiteral("COR"), QString(), 120)),
        DBGridColumn::text(QStringLiteral("DB_PESO"), QStringLiteral("SAIDA EM  KG"), 90)};
    return kind;
}

// The default window is the cutting one.
TfrmOperacao::TfrmOperacao(QWidget *parent) : TfrmOperacao(CuttingWindowKind(), parent) {}

TfrmOperacao::TfrmOperacao(const OperationWindowKind &kind, QWidget *parent)
    : QDialog(parent), m_kind(kind), m_conexao(DMconexao::current().conexao),
      m_operations(ProductionDataSet(OperationsDataSet)),
      m_refs(ProductionDataSet(OperationRefsDataSet)),
      m_rawMaterial(ProductionDataSet(OperationRawMaterialDataSet))
{
    setupUi();
    setupMenu();
    connectActions();
    // The cell editors of the raw-material grid come and go: their keys are
    // seen on their way through the application.
    qApp->installEventFilter(this);
    CentreWindow(this);
    ApplyWindowColour(this);
    // Below level 1 the window stays built, but its dataset is neither filtered nor opened here.
    if (!RequireLevel(LoggedUserLevel(), 1, this)) {
        return;
    }
    // The kind's filter is applied first; a dataset already open only gets refiltered.
    ApplyFilter(m_operations, m_kind.filter);
    if (!m_operations.isActive()) {
        m_operations.open();
    }
    // Fills the lines and labels for whichever operation is current on arrival.
    recordChanged();
}

TfrmOperacao::~TfrmOperacao()
{
    // The filter was installed on the whole application, so it must be removed before this object
    // goes away.
    qApp->removeEventFilter(this);
}

bool TfrmOperacao::eventFilter(QObject *watched, QEvent *event)
{
    // Only a line edit inside the raw-material grid is affected: both '.' and ',' insert the
    // decimal point of BrazilLocale(), and returning true drops the original key.
    if (event->type() == QEvent::KeyPress) {
        auto *editor = qobject_cast<QLineEdit *>(watched);
        const auto *key = static_cast<QKeyEvent *>(event);
        if (editor && m_rawGrid->isAncestorOf(editor) &&
            (key->text() == QStringLiteral(".") || key->text() == QStringLiteral(","))) {
            editor->insert(BrazilLocale().decimalPoint());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

int TfrmOperacao::currentOperation() const
{
    // Zero stands for no operation; callers treat any value of zero or less as nothing to act on.
    // An unsaved new row already has its ID from NextId.
    if (!m_operations.isActive() || m_operations.isEmpty()) {
        return 0;
    }
    return m_operations.value(QStringLiteral("ID")).toInt();
}

void TfrmOperacao::setupUi()
{
    // Caption and object name come from the kind, so each subclass gets its own.
    setObjectName(m_kind.objectName);
    setWindowTitle(m_kind.caption);
    resize(980, 700);
    auto *layout = new QVBoxLayout(this);

    auto *searchRow = new QHBoxLayout;
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("edtBusca"));
    m_byId = new QRadioButton(QStringLiteral("ID"), this);
    m_byId->setObjectName(QStringLiteral("rbID"));
    m_byId->setChecked(true);
    m_byDescription = new QRadioButton(QStringLiteral("DESCRIÇÃO"), this);
    m_byDescription->setObjectName(QStringLiteral("rbDescricao"));
    m_byResponsible = new QRadioButton(QStringLiteral("RESPONSAVEL"), this);
    m_byResponsible->setObjectName(QStringLiteral("rbResponsavel"));
    m_navigator = new DBNavigator(this);
    m_navigator->setObjectName(QStringLiteral("DBNavigator1"));
    m_navigator->setDataSet(&m_operations);
    m_navigator->setVisibleButtons(
        {DBNavigator::First, DBNavigator::Prior, DBNavigator::Next, DBNavigator::Last});
    searchRow->addWidget(m_search);
    searchRow->addWidget(m_byId);
    searchRow->addWidget(m_byDescription);
    searchRow->addWidget(m_byResponsible);
    QPushButton *find = button(this, "btnBuscar", QStringLiteral("Buscar"));
    connect(find, &QPushButton::clicked, this, Guarded(this, &TfrmOperacao::BuscarClick));
    searchRow->addWidget(find);
    searchRow->addWidget(m_navigator);
    layout->addLayout(searchRow);

    auto *head = new QGridLayout;
    m_pedido = edit(this, "edtPedido", m_operations, "ID");
    m_pedido->setReadOnly(true);
    head->addWidget(new QLabel(QStringLiteral("PEDIDO"), this), 0, 0);
    head->addWidget(m_pedido, 1, 0);
    head->addWidget(new QLabel(QStringLiteral("DESCRICAO"), this), 0, 1);
    head->addWidget(edit(this, "edtDescricao", m_operations, "DESCRICAO"), 1, 1);
    auto *memo = new DBMemo(this);
    memo->setObjectName(QStringLiteral("memObs"));
    memo->setDataField(&m_operations, QStringLiteral("OBS"));
    memo->setMaximumHeight(60);
    head->addWidget(new QLabel(QStringLiteral("OBS"), this), 0, 2);
    head->addWidget(memo, 1, 2, 2, 1);

    auto *send = new QGroupBox(QStringLiteral("  Enviar Produção  "), this);
    auto *sendLayout = new QGridLayout(send);
    sendLayout->addWidget(new QLabel(QStringLiteral("EMPRESA / RESPONSAVEL"), send), 0, 0);
    sendLayout->addWidget(edit(send, "edtResponsavel", m_operations, "RESPONSAVEL"), 1, 0);
    m_responsavel = button(send, "btnResponsavel", QStringLiteral("..."));
    sendLayout->addWidget(m_responsavel, 1, 1);
    sendLayout->addWidget(new QLabel(QStringLiteral("TOTAL PEÇAS"), send), 0, 2);
    sendLayout->addWidget(edit(send, "edtQtd", m_operations, "QTD"), 1, 2);
    sendLayout->addWidget(new QLabel(QStringLiteral("DATA ENVIO"), send), 0, 3);
    sendLayout->addWidget(edit(send, "edtDataEnvio", m_operations, "DATA_ENVIO"), 1, 3);
    head->addWidget(send, 2, 0, 1, 2);

    auto *totals = new QHBoxLayout;
    totals->addWidget(new QLabel(QStringLiteral("TOTAL RECEBIDO"), this));
    totals->addWidget(edit(this, "edtEntregues", m_operations, "ENTREGUES"));
    totals->addWidget(new QLabel(QStringLiteral("TOTAL  PAGAR"), this));
    totals->addWidget(edit(this, "edtTotalPagar", m_operations, "TOTAL_PAGAR"));
    totals->addWidget(new QLabel(QStringLiteral("DATA ENTREGA"), this));
    m_dataEntrega = new QLineEdit(this);
    m_dataEntrega->setObjectName(QStringLiteral("edtDataEntrega"));
    // Only kinds with typedDelivery let the user type a delivery date here.
    m_dataEntrega->setEnabled(m_kind.typedDelivery);
    m_dataEntrega->setMaxLength(10);
    totals->addWidget(m_dataEntrega);
    m_baixar = button(this, "btnBaixar", QStringLiteral("BAIXAR  MATERIA  PRIMA"));
    m_novo = button(this, "btnNovo", QStringLiteral("NOVO"));
    m_gravar = button(this, "btnGravar", QStringLiteral("GRAVAR"));
    totals->addWidget(m_baixar);
    totals->addWidget(m_novo);
    totals->addWidget(m_gravar);
    layout->addLayout(head);
    layout->addLayout(totals);

    auto *refs = new QGroupBox(QStringLiteral("REFERÊNCIAS"), this);
    auto *refsLayout = new QVBoxLayout(refs);
    m_refGrid = new DBGrid(refs);
    m_refGrid->setObjectName(QStringLiteral("DBGrid1"));
    m_refGrid->setDataSet(&m_refs);
    m_refGrid->setColumns(m_kind.referenceColumns);
    m_refGrid->setToolTip(QStringLiteral("Duplo Clique para adicionar custo"));
    m_refGrid->setAllowInsert(false);
    refsLayout->addWidget(m_refGrid);
    auto *refButtons = new QHBoxLayout;
    m_aproveitamento = button(refs, "btnAproveitamento", QStringLiteral("Aproveitamento"));
    m_detalhamento = button(refs, "btnDetalhamento", QStringLiteral("Detalhamento de cores"));
    // Aproveitamento needs both a pool-sending kind and a registered yield link.
    m_aproveitamento->setVisible(m_kind.sendsToPool && bool(OperationLinks().openYield));
    m_detalhamento->setVisible(bool(OperationLinks().openColourDetail));
    m_receber = button(refs, "btnReceberMercadoria", QStringLiteral("Receber Mercadoria"));
    m_receber->setVisible(m_kind.receivesByReference);
    refButtons->addWidget(m_aproveitamento);
    refButtons->addWidget(m_detalhamento);
    refButtons->addWidget(m_receber);
    // Indices 0 to 2 of m_lineButtons are the reference buttons and 3 to 5 the raw-material
    // buttons; connectActions and both loops depend on this order.
    m_lineButtons << button(refs, "btnInserirRef", QStringLiteral("INSERIR"))
                  << button(refs, "btnAtualizarRef", QStringLiteral("ATUALIZAR"))
                  << button(refs, "btnApagarRef", QStringLiteral("APAGAR ITEM"));
    for (int i = 0; i < 3; ++i) {
        refButtons->addWidget(m_lineButtons.at(i));
    }
    refButtons->addWidget(
        new QLabel(QStringLiteral("O calculo de previsão de retorno é feito em KG"), refs));
    m_percentLabel = new QLabel(refs);
    m_percentLabel->setObjectName(QStringLiteral("lblPorcentagem"));
    refButtons->addWidget(m_percentLabel);
    refsLayout->addLayout(refButtons);
    layout->addWidget(refs, 2);

    auto *raw = new QGroupBox(QStringLiteral("MATERIA PRIMA USADA:"), this);
    auto *rawLayout = new QVBoxLayout(raw);
    m_rawGrid = new DBGrid(raw);
    m_rawGrid->setObjectName(QStringLiteral("DBGrid2"));
    m_rawGrid->setDataSet(&m_rawMaterial);
    m_rawGrid->setColumns(m_kind.rawMaterialColumns);
    m_rawGrid->setAllowInsert(false);
    rawLayout->addWidget(m_rawGrid);
    auto *rawButtons = new QHBoxLayout;
    m_totalKgLabel = new QLabel(raw);
    m_totalKgLabel->setObjectName(QStringLiteral("lblTotalKg"));
    rawButtons->addWidget(m_totalKgLabel);
    m_lineButtons << button(raw, "btnInserirMat", QStringLiteral("INSERIR"))
                  << button(raw, "btnAtualizarMat", QStringLiteral("ATUALIZAR"))
                  << button(raw, "btnApagarMat", QStringLiteral("APAGAR ITEM"));
    for (int i = 3; i < 6; ++i) {
        rawButtons->addWidget(m_lineButtons.at(i));
    }
    rawLayout->addLayout(rawButtons);
    layout->addWidget(raw, 1);
    m_deliveryLabel = new QLabel(this);
    m_deliveryLabel->setObjectName(QStringLiteral("lblTempo"));
    layout->addWidget(m_deliveryLabel);
}

void TfrmOperacao::setupMenu()
{
    auto *menu = new QMenuBar(this);
    menu->setObjectName(QStringLiteral("MainMenu1"));
    // Set as the layout's menu bar, so it takes no index among the layout items.
    layout()->setMenuBar(menu);
    // Always created so Ctrl+E works; whether it also appears in a menu depends on stockMenu.
    auto *stock = new QAction(this);
    stock->setObjectName(QStringLiteral("actLancarEstoque"));
    stock->setShortcut(QKeySequence(QStringLiteral("Ctrl+E")));
    if (m_kind.stockMenu) {
        QMenu *stockMenu = menu->addMenu(QStringLiteral("Estoque"));
        stock->setText(QStringLiteral("Lançar Referências no estoque"));
        stockMenu->addAction(stock);
        QAction *query = stockMenu->addAction(QStringLiteral("Consultar Produção "));
        query->setObjectName(QStringLiteral("actConsultarProducao"));
    } else {
        // No menu entry: Ctrl+E only.
        addAction(stock);
    }
    QMenu *print = menu->addMenu(QStringLiteral("Imprimir"));
    QAction *order = print->addAction(QStringLiteral("Imprimir ordem de serviço"));
    order->setObjectName(QStringLiteral("actImprimirOS"));
    order->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    QAction *list = print->addAction(QStringLiteral("Lista de operações"));
    list->setObjectName(QStringLiteral("actListaOperacoes"));
    list->setShortcut(QKeySequence(QStringLiteral("Ctrl+L")));
    QMenu *operations = menu->addMenu(QStringLiteral("Operações"));
    QAction *listOp = operations->addAction(QStringLiteral("Listar Operação"));
    listOp->setObjectName(QStringLiteral("actListarOperacao"));
    QAction *remove = operations->addAction(QStringLiteral("Excluir Operação"));
    remove->setObjectName(QStringLiteral("actExcluirOperacao"));
    QMenu *filter = menu->addMenu(QStringLiteral("Filtro"));
    QAction *filterOn = filter->addAction(QStringLiteral("Filtrar"));
    filterOn->setObjectName(QStringLiteral("actFiltrar"));
    QAction *filterOff = filter->addAction(QStringLiteral("Limpar Filtro"));
    filterOff->setObjectName(QStringLiteral("actLimparFiltro"));
    QMenu *launches = menu->addMenu(QStringLiteral("Lançamentos"));
    // Exists only when the payment-list link is registered; the outsourced window reconnects it to
    // its own list.
    if (OperationLinks().openPaymentList) {
        QAction *pay = launches->addAction(QStringLiteral("Lista a lançar"));
        pay->setObjectName(QStringLiteral("actListaLancar"));
        connect(pay, &QAction::triggered, this, Guarded([this] {
                    // The list reads the operations again: what was typed is written first.
                    applyPending();
                    OperationLinks().openPaymentList(this);
                    reloadOperation(currentOperation());
                }));
    }
    // m_sendAction stays null for kinds that do not send to the pool, which LancarProducaoClick
    // checks.
    if (m_kind.sendsToPool) {
        m_sendAction = launches->addAction(QStringLiteral("Lançar para produção"));
        m_sendAction->setObjectName(QStringLiteral("actLancarProducao"));
        connect(m_sendAction, &QAction::triggered, this,
                Guarded(this, &TfrmOperacao::LancarProducaoClick));
    }
    connect(order, &QAction::triggered, this, Guarded(this, &TfrmOperacao::ImprimirClick));
    connect(list, &QAction::triggered, this, Guarded(this, &TfrmOperacao::ListarClick));
    // The print-menu list and the operations-menu list open the same window.
    connect(listOp, &QAction::triggered, this, Guarded(this, &TfrmOperacao::ListarClick));
    connect(remove, &QAction::triggered, this, Guarded(this, &TfrmOperacao::ExcluirClick));
    connect(filterOn, &QAction::triggered, this, Guarded(this, &TfrmOperacao::FiltrarClick));
    connect(filterOff, &QAction::triggered, this, Guarded(this, &TfrmOperacao::LimparFiltroClick));
    connect(stock, &QAction::triggered, this, Guarded(this, &TfrmOperacao::LancarEstoqueKey));
}

void TfrmOperacao::connectActions()
{
    connect(&m_operations, &ClientDataSet::currentChanged, this, Guarded([this] {
        // While done() cancels the datasets the cursor may move; the flag keeps that from
        // reopening lines and showing reminders.
        if (!m_closing) {
            recordChanged();
        }
    }));
    connect(m_novo, &QPushButton::clicked, this, Guarded(this, &TfrmOperacao::NovoClick));
    connect(m_gravar, &QPushButton::clicked, this, Guarded(this, &TfrmOperacao::GravarClick));
    connect(m_baixar, &QPushButton::clicked, this, Guarded(this, &TfrmOperacao::BaixarClick));
    connect(m_responsavel, &QPushButton::clicked, this,
            Guarded(this, &TfrmOperacao::ResponsavelClick));
    connect(m_refGrid, &QAbstractItemView::doubleClicked, this,
            Guarded(this, &TfrmOperacao::CustoRefDoubleClick));
    connect(m_lineButtons.at(0), &QPushButton::clicked, this,
            Guarded(this, &TfrmOperacao::InserirRefClick));
    connect(m_lineButtons.at(1), &QPushButton::clicked, this,
            Guarded(this, &TfrmOperacao::AtualizarRefClick));
    connect(m_lineButtons.at(2), &QPushButton::clicked, this,
            Guarded(this, &TfrmOperacao::ApagarRefClick));
    connect(m_lineButtons.at(3), &QPushButton::clicked, this,
            Guarded(this, &TfrmOperacao::InserirMatClick));
    connect(m_lineButtons.at(4), &QPushButton::clicked, this,
            Guarded(this, &TfrmOperacao::AtualizarMatClick));
    connect(m_lineButtons.at(5), &QPushButton::clicked, this,
            Guarded(this, &TfrmOperacao::ApagarMatClick));
    connect(m_aproveitamento, &QPushButton::clicked, this, Guarded([this] {
                if (OperationLinks().openYield) {
                    OperationLinks().openYield(this, currentOperation());
                }
            }));
    connect(m_detalhamento, &QPushButton::clicked, this,
            Guarded(this, &TfrmOperacao::DetalhamentoClick));
    connect(m_receber, &QPushButton::clicked, this,
            Guarded(this, &TfrmOperacao::ReceberMercadoriaClick));
    connect(m_dataEntrega, &QLineEdit::editingFinished, this,
            Guarded(this, &TfrmOperacao::DataEntregaEdited));
}

void TfrmOperacao::showLines(int operationId)
{
    // A line dataset holding cached changes is not reopened, because reopening would drop them; it
    // keeps its old lines even when another operation becomes current.
    for (ClientDataSet *lines : {&m_refs, &m_rawMaterial}) {
        if (lines->changeCount() > 0 && lines->isActive()) {
            continue; // typed lines wait for GRAVAR
        }
        // Closed, given the new IDOP and opened again, so it holds only the lines of that
        // operation.
        lines->close();
        lines->setParam(QStringLiteral("IDOP"), operationId);
        lines->open();
    }
}

void TfrmOperacao::reloadLines()
{
    // recordChanged reopens the lines through showLines as well, and also refreshes labels and
    // buttons.
    OpenOperationLines(currentOperation());
    recordChanged();
}

void TfrmOperacao::reloadOperation(int id)
{
    {
        const QScopedValueRollback reloading(m_reloading, true);
        // Rereads the operation rows, then puts the cursor back on the given ID.
        m_operations.refresh();
        m_operations.locate(QStringLiteral("ID"), id);
    }
    reloadLines();
}

void TfrmOperacao::setLineButtonsVisible(bool visible)
{
    for (QPushButton *lineButton : std::as_const(m_lineButtons)) {
        lineButton->setVisible(visible);
    }
}

// NOVO is left alone; it follows its own rule in NovoClick and GravarClick.
void TfrmOperacao::setEditingEnabled(bool enabled)
{
    m_gravar->setEnabled(enabled);
    m_baixar->setEnabled(enabled);
    for (QPushButton *lineButton : std::as_const(m_lineButtons)) {
        lineButton->setEnabled(enabled);
    }
}

void TfrmOperacao::recordChanged()
{
    // Reading the operation may bring its rows up to date, which announces
    // the current row again: that is this same change.
    const QScopedValueRollback reloading(m_reloading, true);
    const int id = currentOperation();
    // Reaching a different operation clears the delivery-reminder memory, so the reminder can
    // appear once for it.
    if (id != m_shownOperation) {
        m_shownOperation = id;
        m_deliveryAsked = 0;
    }
    showLines(id);
    const QVariant delivery =
        id > 0 ? m_operations.value(QStringLiteral("DATA_ENTREGA")) : QVariant();
    const QDate delivered = delivery.toDate();
    m_dataEntrega->setText(delivered.isValid() ? BrazilianDateText(delivered) : QString());
    // Cutting windows hide the line buttons once a delivery date is stored; windows with
    // typedDelivery always show them.
    setLineButtonsVisible(m_kind.typedDelivery || !delivered.isValid());
    m_percentLabel->clear();
    m_deliveryLabel->clear();
    m_totalKgLabel->clear();
    // Without an operation the labels stay empty and nothing else is computed.
    if (id <= 0) {
        return;
    }
    const QDate sent = m_operations.value(QStringLiteral("DATA_ENVIO")).toDate();
    if (sent.isValid() && delivered.isValid()) {
        // Whole days from sending to delivery: sent on day 3 of a month and delivered on day 13
        // shows 10.
        m_deliveryLabel->setText(QStringLiteral("Tempo para entrega: ") +
                                 QString::number(sent.daysTo(delivered)));
    }
    // A STATUS of 1 disables GRAVAR, BAIXAR and the line buttons; any other value enables them.
    setEditingEnabled(m_operations.value(QStringLiteral("STATUS")).toInt() != 1);
    m_totalKgLabel->setText(QStringLiteral("Total Kg: ") +
                            NumberText(TotalRawMaterialWeight(m_conexao, id)));
    const bool browsing = m_operations.state() == ClientDataSet::State::Browse;
    // Reminds only when pieces were received without a delivery date, the record is not being
    // edited, no reminder is pending and this operation has not been asked about yet.
    if (m_operations.value(QStringLiteral("ENTREGUES")).toInt() > 0 && !delivered.isValid() &&
        browsing && !m_warned && m_deliveryAsked != id) {
        // Once per operation reached: an action that rereads it does not ask again.
        m_deliveryAsked = id;
        // The production window does not remind of the raw material as well.
        m_warned = m_warned || m_kind.typedDelivery;
        Dialogs().information(QStringLiteral("Informe a data de Entrega"));
    }
    // Checks only the current raw-material line: an ID above zero with an empty DT_BAIXA_EST means
    // it was not written off. GravarClick resets m_warned so the reminder can come back.
    if (!m_rawMaterial.isEmpty() && m_rawMaterial.value(QStringLiteral("ID")).toInt() > 0 &&
        m_rawMaterial.text(QStringLiteral("DT_BAIXA_EST")).trimmed().isEmpty() && browsing &&
        !m_warned) {
        m_warned = true;
        Dialogs().information(QStringLiteral("Materia prima não foi dado baixa"));
    }
}

void TfrmOperacao::BuscarClick()
{
    // The checked radio button picks the search field; ID is checked when the window opens.
    const QString field = m_byId->isChecked()            ? QStringLiteral("ID")
                          : m_byDescription->isChecked() ? QStringLiteral("DESCRICAO")
                                                         : QStringLiteral("RESPONSAVEL");
    m_operations.locate(field, m_search->text(), true, true);
}

void TfrmOperacao::NovoClick()
{
    // A new operation still unsaved: NOVO waits for GRAVAR.
    m_novo->setEnabled(m_operations.state() != ClientDataSet::State::Insert);
    if (!m_novo->isEnabled()) {
        return;
    }
    // The ID is taken from NextId before the row is appended, so the new row's lines can be opened
    // under it at once.
    const int id = NextId(m_conexao, QStringLiteral("operacao"));
    m_operations.append();
    m_operations.setValue(QStringLiteral("ID"), id);
    m_operations.setValue(QStringLiteral("DATA_ENVIO"), QDate::currentDate());
    m_operations.setValue(QStringLiteral("STATUS_PG"), 0);
    // An empty newType leaves TIPO unset.
    if (!m_kind.newType.isEmpty()) {
        m_operations.setValue(QStringLiteral("TIPO"), m_kind.newType);
    }
    // Opens the lines for the new ID, normally empty unless a line dataset still holds cached
    // changes.
    showLines(id);
    setLineButtonsVisible(true);
    setEditingEnabled(true);
}

void TfrmOperacao::applyPending()
{
    RunAction(m_conexao, [&] {
        // Open edits are posted first, so the applies below also carry what is still in the
        // editors.
        if (m_operations.state() != ClientDataSet::State::Browse) {
            m_operations.post();
        }
        for (ClientDataSet *lines : {&m_refs, &m_rawMaterial}) {
            if (lines->state() != ClientDataSet::State::Browse) {
                lines->post();
            }
        }
        // The operation is applied before its lines; a refused update throws, and the datasets
        // after it are not applied.
        m_operations.applyUpdates(ClientDataSet::NoErrorAllowed).throwIfRefused();
        m_refs.applyUpdates(ClientDataSet::NoErrorAllowed).throwIfRefused();
        m_rawMaterial.applyUpdates(ClientDataSet::NoErrorAllowed).throwIfRefused();
    });
}

void TfrmOperacao::GravarClick()
{
    // Clears the reminder flag so recordChanged may show reminders again.
    m_warned = false;
    // Nothing to save when there is no row and nothing being edited.
    if (m_operations.isEmpty() && m_operations.state() == ClientDataSet::State::Browse) {
        return;
    }
    applyPending();
    m_novo->setEnabled(true);
    Dialogs().information(QStringLiteral("Registrado com Sucesso!"));
}

void TfrmOperacao::ResponsavelClick()
{
    ShowModalAndFree<TfrmResponsavel>(this);
    recordChanged();
}

void TfrmOperacao::InserirRefClick()
{
    const int id = currentOperation();
    if (id <= 0) {
        return;
    }
    // A null ID_RESP passes no cutter id to the insertion window.
    const QVariant cutter = m_operations.value(QStringLiteral("ID_RESP"));
    std::optional<int> cutterId;
    if (!cutter.isNull()) {
        cutterId = cutter.toInt();
    }
    ShowModalAndFree<TfrmProdOp>(id, cutterId, this);
    reloadLines();
}

void TfrmOperacao::CustoRefDoubleClick()
{
    if (m_refs.isEmpty()) {
        return;
    }
    // Gets the references dataset itself and works on its current line.
    ShowModalAndFree<TfrmOpCustoCor>(m_refs, this);
}

void TfrmOperacao::runRecalculation(const QString &savedMessage)
{
    const int id = currentOperation();
    Recalculation result;
    RunAction(m_conexao, [&] {
        // Pending edits are stored before recalculating, so the recalculation reads them.
        applyPending();
        result = RecalculateOperation(m_conexao, id, m_kind.recalculation);
    });
    // Rereads the operation so the grids show the recalculated values.
    reloadOperation(id);
    const QString percent = QStringLiteral("Porcentagem total: ") +
                            NumberText(result.percentageSum) + QStringLiteral(" %");
    m_percentLabel->setText(percent);
    if (!savedMessage.isEmpty()) {
        Dialogs().information(savedMessage);
    }
    // The sum of percentages is both kept on the label and shown in a message.
    Dialogs().information(percent);
    Dialogs().information(QStringLiteral("Atualizado com Sucesso!"));
}

void TfrmOperacao::AtualizarRefClick()
{
    if (currentOperation() > 0) {
        runRecalculation();
    }
}

void TfrmOperacao::ApagarRefClick()
{
    if (!m_refs.isEmpty()) {
        // Acts only on the current reference line.
        ConfirmAndDelete(m_refs);
    }
}

void TfrmOperacao::InserirMatClick()
{
    const int id = currentOperation();
    if (id <= 0) {
        return;
    }
    ShowModalAndFree<TfrmMateriaPrima>(id, this);
    reloadLines();
}

void TfrmOperacao::AtualizarMatClick()
{
    if (currentOperation() <= 0) {
        return;
    }
    runRecalculation(QStringLiteral("Atualizado com Sucesso!"));
}

void TfrmOperacao::ApagarMatClick()
{
    if (!m_rawMaterial.isEmpty()) {
        // Acts only on the current raw-material line.
        ConfirmAndDelete(m_rawMaterial);
    }
}

void TfrmOperacao::BaixarClick()
{
    const int id = currentOperation();
    if (id <= 0) {
        return;
    }
    applyPending();
    ShowModalAndFree<TFInalizarOp>(id, this);
    // Rereads the operation so its new state controls which buttons stay enabled.
    reloadOperation(id);
}

void TfrmOperacao::ImprimirClick()
{
    if (currentOperation() > 0) {
        // Unlike the outsourced version, pending edits are not written before printing.
        ShowWorkOrder(this, m_conexao, currentOperation());
    }
}

void TfrmOperacao::ListarClick()
{
    ShowModalAndFree<TfrmListaOp>(this);
}

void TfrmOperacao::ExcluirClick()
{
    // The ID is read from the PEDIDO edit, which shows ID of the current record.
    const int id = m_pedido->text().toInt();
    if (id <= 0) {
        return;
    }
    // Any open edit of the current record is dropped before the delete runs.
    m_operations.cancel();
    DeleteOperation(m_conexao, id);
    {
        const QScopedValueRollback reloading(m_reloading, true);
        m_operations.refresh();
        Dialogs().information(QStringLiteral("Excluido com Sucesso"));
        // Every dataset of the connection is refreshed, so other windows stop showing the deleted
        // operation.
        RefreshAllDatasets(DMconexao::current().all());
    }
    reloadLines();
}

void TfrmOperacao::FiltrarClick()
{
    ShowModalAndFree<production::TfrmRelFixa>(this);
    // The filter window works on the operations dataset; recordChanged then matches the lines to
    // whichever row is current.
    recordChanged();
}

void TfrmOperacao::LimparFiltroClick()
{
    {
        const QScopedValueRollback reloading(m_reloading, true);
        // Switches off the dataset filter and rereads the rows.
        m_operations.setFiltered(false);
        m_operations.refresh();
    }
    recordChanged();
}

void TfrmOperacao::LancarProducaoClick()
{
    const int id = currentOperation();
    if (id <= 0) {
        return;
    }
    // Starts as Sent, so any outcome other than the two refusals below goes on to the reload and
    // success message.
    SendResult result = SendResult::Sent;
    RunAction(m_conexao, [&] {
        applyPending();
        result = SendToProduction(m_conexao, id);
    });
    switch (result) {
    // Both refusals return before the reload, leaving the window as it was.
    case SendResult::AlreadySent:
        Dialogs().information(QStringLiteral("Essa operação ja foi enviada para a produção"));
        return;
    case SendResult::AlreadyInStock:
        Dialogs().information(QStringLiteral("As peças dessa operação já foram lançadas no "
                                             "estoque: ela não pode ser enviada para a produção"));
        return;
    case SendResult::Sent:
        break;
    }
    reloadOperation(id);
    Dialogs().information(QStringLiteral("Enviado com sucesso!"));
    if (m_sendAction) {
        // Once a send succeeds the action is disabled.
        m_sendAction->setEnabled(false);
    }
}

void TfrmOperacao::LancarEstoqueKey()
{
    const int id = currentOperation();
    // Zero or less means there is no current operation; only then is the question skipped.
    if (id <= 0 || !Dialogs().question(
                       Aviso, QStringLiteral("Deseja Lançar todas as referências no estoque?"))) {
        return;
    }
    applyPending();
    ShowModalAndFree<TfrmProducaoEstoque>(id, this);
    reloadLines();
}

void TfrmOperacao::DetalhamentoClick()
{
    if (OperationLinks().openColourDetail && currentOperation() > 0) {
        OperationLinks().openColourDetail(this, currentOperation());
        reloadLines();
    }
}

void TfrmOperacao::ReceberMercadoriaClick()
{
    const int id = currentOperation();
    if (id <= 0 || m_refs.isEmpty()) {
        return;
    }
    // Taken before the reload, so the same reference line can be found again afterwards.
    const int line = m_refs.value(QStringLiteral("ID")).toInt();
    const std::optional<QString> typed =
        Dialogs().inputBox(QStringLiteral("Informe a Quantidade"),
                           QStringLiteral("Informe a Quantidade"), QStringLiteral("0"));
    if (!typed) {
        return;
    }
    bool received = false;
    RunAction(m_conexao, [&] {
        applyPending();
        // A false result means the typed text was refused as a whole number of pieces.
        received = ReceiveByReference(m_conexao, line, *typed);
    });
    reloadLines();
    m_refs.locate(QStringLiteral("ID"), line);
    if (!received) {
        Dialogs().warning(Aviso, QStringLiteral("Informe um número inteiro de peças: ") + *typed);
    }
}

void TfrmOperacao::DataEntregaEdited()
{
    // Only kinds with typedDelivery store a typed date, and only while an operation is current.
    if (!m_kind.typedDelivery || currentOperation() <= 0) {
        return;
    }
    const QString typed = m_dataEntrega->text().trimmed();
    const QDate date = ParseBrazilianDate(typed);
    const QDate stored = m_operations.value(QStringLiteral("DATA_ENTREGA")).toDate();
    // Text that does not parse puts the stored date back in the edit, or an empty text, and
    // changes nothing.
    if (!typed.isEmpty() && !date.isValid()) {
        m_dataEntrega->setText(stored.isValid() ? BrazilianDateText(stored) : QString());
        Dialogs().warning(Aviso, QStringLiteral("Data inválida: ") + typed);
        return;
    }
    // An unchanged date returns here, so leaving the edit does not put the record into edit mode.
    if (date == stored) {
        return;
    }
    if (m_operations.state() == ClientDataSet::State::Browse) {
        m_operations.edit();
    }
    // An empty edit clears DATA_ENTREGA to null; the change stays cached until GRAVAR or another
    // applyPending.
    m_operations.setValue(QStringLiteral("DATA_ENTREGA"),
                          date.isValid() ? QVariant(date) : QVariant());
}

void TfrmOperacao::done(int result)
{
    RunGuarded([this] {
        // Counts as editing when any dataset is not browsing or a line dataset holds cached
        // changes.
        const bool editing = m_operations.state() != ClientDataSet::State::Browse ||
                             m_refs.changeCount() > 0 || m_rawMaterial.changeCount() > 0 ||
                             m_refs.state() != ClientDataSet::State::Browse ||
                             m_rawMaterial.state() != ClientDataSet::State::Browse;
        if (editing && m_operations.isActive()) {
            m_gravar->setEnabled(true);
            if (Dialogs().question(Aviso, QStringLiteral("Deseja Salvar As alterações?"))) {
                GravarClick();
            }
        }
    });
    // Set before cancelling, so cursor moves caused by the cancels do not run recordChanged.
    m_closing = true;
    for (ClientDataSet *dataset : {&m_operations, &m_refs, &m_rawMaterial}) {
        if (dataset->isActive() && dataset->state() != ClientDataSet::State::Browse) {
            dataset->cancel();
        }
        // Whatever was not applied, including edits the user declined to save, is discarded here.
        dataset->cancelUpdates();
    }
    RunGuarded([this] {
        const OperationLinkSet &links = OperationLinks();
        // Both links must be registered and there must be pending payments before the question is
        // asked.
        if (links.hasPendingPayments && links.openPaymentList && links.hasPendingPayments() &&
            Dialogs().question(
                Aviso, QStringLiteral("Deseja Lançar as operações pendentes no contas a pagar"))) {
            links.openPaymentList(this);
        }
    });
    QDialog::done(result);
}
