/*
 * Runs the piecework entry window. The employee list drives three dependent datasets: the
 * employee's references, their functions filtered by the current reference, and their production
 * entries. The current entry in turn drives the history list. m_syncing is raised around every
 * reload the code itself makes, so the currentChanged handlers do not cascade. The handlers are
 * then called explicitly: employeeChanged calls referenceChanged and then entryChanged. Buttons
 * open modal child dialogs and reload afterwards. "Ver Produção Finalizada" switches to finalised
 * piecework and disables the editing buttons for the rest of the window's life, and the destructor
 * restores the selection and the filters.
 */
#include "production/producaofuncwindow.h"

#include "data/clientdataset.h"
#include "data/datasetops.h"
#include "data/dmconexao.h"
#include "data/loggeduser.h"
#include "data/money.h"
#include "production/pieceworkcompanions.h"
#include "production/pieceworkdata.h"
#include "production/pieceworkdatasets.h"
#include "production/pieceworknames.h"
#include "production/pieceworkprints.h"
#include "registries/registriesnames.h"
#include "registries/registrydatasets.h"
#include "ui/actionguard.h"
#include "ui/dbgrid.h"
#include "ui/dialogs.h"
#include "ui/windowregistry.h"
#include "ui/windowsetup.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

SC_REGISTER_WINDOW("Produção/Produção funcionarios", TfrmProducaoFunc);

namespace {

// Every column built here is read-only, since these grids only display and navigate.
DBGridColumn Column(const char *field, const QString &title = QString(), int width = 0)
{
    DBGridColumn column = DBGridColumn::text(QLatin1String(field), title, width);
    column.readOnly = true;
    return column;
}

} // namespace

TfrmProducaoFunc::TfrmProducaoFunc(QWidget *parent)
    : QDialog(parent), m_conexao(DMconexao::current().conexao),
      m_employees(RegistryDataSet(ActiveEmployeesDataSet)),
      m_functions(RegistryDataSet(EmployeeFunctionsDataSet)),
      m_refs(PieceworkDataSet(EmployeeRefsDataSet)),
      m_entries(PieceworkDataSet(PieceworkEntriesDataSet)),
      m_history(PieceworkDataSet(PieceworkHistoryDataSet))
{
    setObjectName(QStringLiteral("frmProducaoFunc"));
    setWindowTitle(QStringLiteral("Lançamento de Produção"));
    setupUi();
    setupMenu();
    CentreWindow(this);
    ApplyWindowColour(this);
    // Below level 1 the constructor returns before any dataset is loaded or any handler connected,
    // so the window shows empty grids.
    if (!RequireLevel(LoggedUserLevel(), 1, this)) {
        return;
    }
    // Open piecework is selected first. The employee refresh runs with m_syncing set, so no change
    // handler reacts to it.
    SelectFinalisedPiecework(false);
    m_syncing = true;
    m_employees.refresh();
    m_syncing = false;
    m_employeeGrid->setDataSet(&m_employees);
    m_functionGrid->setDataSet(&m_functions);
    m_refGrid->setDataSet(&m_refs);
    m_entryGrid->setDataSet(&m_entries);
    m_historyGrid->setDataSet(&m_history);
    m_employeeGrid->setColumns({Column("ID", QString(), 40), Column("NOME", QString(), 200)});
    m_functionGrid->setColumns({Column("ID", QString(), 40), Column("NOME", QString(), 150),
                                Column("VALOR", QString(), 70)});
    m_refGrid->setColumns({Column("ID", QString(), 40), Column("REF", QString(), 80),
                           Column("ITEM", QString(), 160)});
    m_entryGrid->setColumns({Column("ID", QString(), 50), Column("REF", QString(), 70),
                             Column("COR", QString(), 90), Column("FUNCAO", QString(), 150),
                             Column("CUSTO", QString(), 60), Column("QTD", QString(), 50),
                             Column("TOTAL", QString(), 70)});
    m_historyGrid->setColumns({Column("TIPO", QString(), 90), Column("COR", QString(), 90),
                               Column("OP", QString(), 150), Column("QTD", QString(), 50),
                               Column("DATA", QString(), 80)});
    // Each dataset's currentChanged calls its handler only while m_syncing is false, so reloads
    // made by the handlers themselves do not re-enter them.
    const auto follow = [this](ClientDataSet &dataset, void (TfrmProducaoFunc::*handler)()) {
        connect(&dataset, &ClientDataSet::currentChanged, this, Guarded([this, handler] {
            if (!m_syncing) {
                (this->*handler)();
            }
        }));
    };
    follow(m_employees, &TfrmProducaoFunc::employeeChanged);
    follow(m_refs, &TfrmProducaoFunc::referenceChanged);
    follow(m_entries, &TfrmProducaoFunc::entryChanged);
    // Loads the references, functions, entries and history of the first employee.
    employeeChanged();
}

TfrmProducaoFunc::~TfrmProducaoFunc()
{
    // The shared lists go back to what other windows expect of them.
    try {
        if (m_finalised) {
            SelectFinalisedPiecework(false);
        }
        // Raised before the lists are closed, so any change signal they send reaches no handler of
        // a window being destroyed.
        m_syncing = true;
        if (m_functions.isFiltered() || !m_functions.filterText().isEmpty()) {
            m_functions.setFiltered(false);
            m_functions.setFilterText(QString());
            m_functions.close();
        }
        if (!m_entries.filterText().isEmpty()) {
            m_entries.setFiltered(false);
            m_entries.setFilterText(QString());
            m_entries.close();
        }
    } catch (const DbError &) {
        // Nothing is lost: the lists are read again when next used.
    }
}

void TfrmProducaoFunc::setupUi()
{
    resize(1000, 680);
    auto *layout = new QVBoxLayout(this);
    // Grids are read-only with whole-row selection. The top row's three boxes share the width
    // 2:2:2, and the bottom row gives entries and history 3:2.
    const auto grid = [this](const char *name) {
        auto *view = new DBGrid(this);
        view->setObjectName(QLatin1String(name));
        view->setReadOnly(true);
        view->setRowSelect(true);
        return view;
    };
    const auto button = [this](const char *name, const QString &text) {
        QPushButton *made = NamedButton(this, name, text);
        return made;
    };
    auto *top = new QHBoxLayout;
    auto *employeeBox = new QGroupBox(QStringLiteral("Funcionario"), this);
    auto *employeeLayout = new QVBoxLayout(employeeBox);
    m_employeeGrid = grid("DBGrid1");
    employeeLayout->addWidget(m_employeeGrid);
    top->addWidget(employeeBox, 2);

    auto *refBox = new QGroupBox(QStringLiteral("Referência"), this);
    auto *refLayout = new QVBoxLayout(refBox);
    m_refGrid = grid("DBGrid3");
    refLayout->addWidget(m_refGrid);
    auto *refButtons = new QHBoxLayout;
    QPushButton *addRef = button("btnAddRef", QStringLiteral("Add Ref. - F2"));
    QPushButton *delRef = button("btnDelRef", QStringLiteral("Del  Ref."));
    refButtons->addWidget(addRef);
    refButtons->addWidget(delRef);
    refLayout->addLayout(refButtons);
    top->addWidget(refBox, 2);

    auto *functionBox = new QGroupBox(QStringLiteral("Funçoes"), this);
    auto *functionLayout = new QVBoxLayout(functionBox);
    m_functionGrid = grid("DBGrid2");
    functionLayout->addWidget(m_functionGrid);
    auto *functionButtons = new QHBoxLayout;
    QPushButton *addFunction = button("btnAddFuncao", QStringLiteral("Add. Função - F1"));
    QPushButton *delFunction = button("btnDelFuncao", QStringLiteral("Del  Função"));
    functionButtons->addWidget(addFunction);
    functionButtons->addWidget(delFunction);
    functionLayout->addLayout(functionButtons);
    top->addWidget(functionBox, 2);
    layout->addLayout(top, 1);

    auto *entryBox = new QGroupBox(QStringLiteral("Lançamento de produção"), this);
    auto *entryLayout = new QVBoxLayout(entryBox);
    m_entryGrid = grid("DBGrid4");
    entryLayout->addWidget(m_entryGrid);
    auto *entryButtons = new QHBoxLayout;
    QPushButton *launch = button("btnLancar", QStringLiteral("Lançar Produção Funcionario - F11"));
    QPushButton *deleteEntry = button("btnApagarLancamento", QStringLiteral("Apagar  Lançamento"));
    QPushButton *others = button("btnOutros", QStringLiteral("Outros - F10"));
    m_openValue = new QLabel(this);
    m_openValue->setObjectName(QStringLiteral("lblProducao"));
    QFont bold = m_openValue->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    m_openValue->setFont(bold);
    entryButtons->addWidget(launch);
    entryButtons->addWidget(deleteEntry);
    entryButtons->addWidget(others);
    entryButtons->addStretch();
    entryButtons->addWidget(new QLabel(QStringLiteral("Produção em aberto:"), this));
    entryButtons->addWidget(m_openValue);
    entryLayout->addLayout(entryButtons);

    auto *historyBox =
        new QGroupBox(QStringLiteral("Historico de lançamento de funcionario."), this);
    auto *historyLayout = new QVBoxLayout(historyBox);
    m_historyGrid = grid("DBGrid5");
    historyLayout->addWidget(m_historyGrid);
    QPushButton *deleteHistory = button("btnApagarHistorico", QStringLiteral("Apagar Historico"));
    historyLayout->addWidget(deleteHistory);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(entryBox, 3);
    bottom->addWidget(historyBox, 2);
    layout->addLayout(bottom, 1);
    // These are the buttons that change open production; VerFinalizadaClick disables them.
    m_openOnly = {launch, deleteEntry, others, deleteHistory};
    // The function keys press the buttons that name them, wherever the focus is.
    const auto key = [this](QPushButton *pressed, Qt::Key keyCode) {
        auto *action = new QAction(this);
        action->setShortcut(keyCode);
        // Only while this window has the focus, not under the windows it opens.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
        connect(action, &QAction::triggered, pressed, [pressed] {
            // The enabled check makes F10 and F11 do nothing once finalised mode has disabled
            // their buttons.
            if (pressed->isEnabled()) {
                pressed->click();
            }
        });
    };
    key(addFunction, Qt::Key_F1);
    key(addRef, Qt::Key_F2);
    key(others, Qt::Key_F10);
    key(launch, Qt::Key_F11);

    connect(addFunction, &QPushButton::clicked, this,
            Guarded(this, &TfrmProducaoFunc::AddFuncaoClick));
    connect(delFunction, &QPushButton::clicked, this,
            Guarded(this, &TfrmProducaoFunc::DelFuncaoClick));
    connect(addRef, &QPushButton::clicked, this, Guarded(this, &TfrmProducaoFunc::AddRefClick));
    connect(delRef, &QPushButton::clicked, this, Guarded(this, &TfrmProducaoFunc::DelRefClick));
    connect(launch, &QPushButton::clicked, this, Guarded(this, &TfrmProducaoFunc::LancarClick));
    // Double-clicking an entry opens the launch dialog, as F11 does, except in finalised mode.
    connect(m_entryGrid, &QAbstractItemView::doubleClicked, this, Guarded([this] {
                if (!m_finalised) {
                    LancarClick();
                }
            }));
    connect(deleteEntry, &QPushButton::clicked, this,
            Guarded(this, &TfrmProducaoFunc::ApagarLancamentoClick));
    connect(deleteHistory, &QPushButton::clicked, this,
            Guarded(this, &TfrmProducaoFunc::ApagarHistoricoClick));
    connect(others, &QPushButton::clicked, this, Guarded(this, &TfrmProducaoFunc::OutrosClick));
}

void TfrmProducaoFunc::setupMenu()
{
    // The menu is set on the layout that setupUi created, so setupMenu must run after setupUi. It
    // then sits above all the boxes.
    auto *menu = new QMenuBar(this);
    menu->setObjectName(QStringLiteral("MainMenu1"));
    layout()->setMenuBar(menu);
    const auto item = [this](QMenu *parentMenu, const char *name, const QString &text,
                             const QKeySequence &keys, void (TfrmProducaoFunc::*handler)()) {
        QAction *action = parentMenu->addAction(text);
        action->setObjectName(QLatin1String(name));
        if (!keys.isEmpty()) {
            action->setShortcut(keys);
        }
        connect(action, &QAction::triggered, this, Guarded(this, handler));
        return action;
    };
    QMenu *production = menu->addMenu(QStringLiteral("Produção"));
    item(production, "actComparar", QStringLiteral("Comparar Produção"),
         QKeySequence(QStringLiteral("Ctrl+C")), &TfrmProducaoFunc::CompararClick);
    item(production, "actVerFinalizada", QStringLiteral("Ver Produção Finalizada"), {},
         &TfrmProducaoFunc::VerFinalizadaClick);
    QMenu *print = menu->addMenu(QStringLiteral("Imprimir"));
    item(print, "actProducaoTotal", QStringLiteral("Produção Total"),
         QKeySequence(QStringLiteral("Ctrl+P")), &TfrmProducaoFunc::ProducaoTotalClick);
    item(print, "actHistorico", QStringLiteral("Historico de Produção"),
         QKeySequence(QStringLiteral("Ctrl+H")), &TfrmProducaoFunc::HistoricoClick);
    QMenu *money = menu->addMenu(QStringLiteral("Financeiro"));
    item(money, "actContasPagar", QStringLiteral("Lançar contas a pagar"),
         QKeySequence(QStringLiteral("Ctrl+L")), &TfrmProducaoFunc::ContasPagarClick);
    QMenu *stock = menu->addMenu(QStringLiteral("Estoque"));
    item(stock, "actLancarEstoque", QStringLiteral("Lançar no Estoque"), {},
         &TfrmProducaoFunc::LancarEstoqueClick);
    QMenu *search = menu->addMenu(QStringLiteral("Pesquisar"));
    item(search, "actPesquisarFuncionario", QStringLiteral("Funcionario"),
         QKeySequence(Qt::Key_F5), &TfrmProducaoFunc::PesquisarFuncionarioClick);
    // Filtrar is an action placed directly on the menu bar, not inside a menu.
    QAction *filter = menu->addAction(QStringLiteral("Filtrar"));
    filter->setObjectName(QStringLiteral("actFiltrar"));
    connect(filter, &QAction::triggered, this, Guarded(this, &TfrmProducaoFunc::FiltrarClick));
}

// Gives 0 when the list is closed or has no current record, and every caller treats 0 as no
// employee selected.
int TfrmProducaoFunc::currentEmployee() const
{
    if (!m_employees.isActive() || m_employees.recNo() < 0) {
        return 0;
    }
    return m_employees.value(QStringLiteral("ID")).toInt();
}

void TfrmProducaoFunc::employeeChanged()
{
    const int employee = currentEmployee();
    m_syncing = true;
    try {
        // The function list opens with the reference's filter below.
        m_functions.close();
        m_functions.setParam(QStringLiteral("idfun"), employee);
        m_refs.close();
        m_refs.setParam(QStringLiteral("idfun2"), employee);
        m_refs.open();
        m_entries.close();
        m_entries.setParam(QStringLiteral("idfun3"), employee);
        m_entries.open();
    } catch (...) {
        m_syncing = false;
        throw;
    }
    m_syncing = false;
    referenceChanged();
    entryChanged();
}

void TfrmProducaoFunc::referenceChanged()
{
    // With no current reference the filter becomes ID_REF=0. A reference with ID_REF 7 gives
    // "ID_REF=" plus FilterLiteral("7").
    const int product = m_refs.isActive() && m_refs.recNo() >= 0
                            ? m_refs.value(QStringLiteral("ID_REF")).toInt()
                            : 0;
    m_syncing = true;
    ApplyFilter(m_functions, QStringLiteral("ID_REF=") + FilterLiteral(QString::number(product)));
    // The list is reopened after the filter is set, so its first load is already filtered.
    if (!m_functions.isActive()) {
        m_functions.open();
    }
    m_syncing = false;
}

void TfrmProducaoFunc::entryChanged()
{
    const bool any = m_entries.isActive() && m_entries.recNo() >= 0;
    const QString ref = any ? m_entries.text(QStringLiteral("REF")) : QString();
    m_syncing = true;
    try {
        // The history is read for the entry's REF and ID_FUNC. With no current entry it is read
        // for an empty REF and the current employee.
        m_history.close();
        m_history.setParam(QStringLiteral("ref"), ref);
        m_history.setParam(QStringLiteral("idfunc_h"),
                           any ? m_entries.value(QStringLiteral("ID_FUNC")).toInt()
                               : currentEmployee());
        m_history.open();
        // When the entry's REF is found among the references, the function filter follows it.
        // referenceChanged clears m_syncing on return, so the flag is set again for the rest of
        // this block.
        if (any && !ref.isEmpty() && m_refs.isActive() &&
            m_refs.locate(QStringLiteral("REF"), ref, true, true)) {
            m_syncing = false;
            referenceChanged();
            m_syncing = true;
        }
        const QString function = any ? m_entries.text(QStringLiteral("FUNCAO")) : QString();
        // The function list is then placed on the entry's FUNCAO by name, when present.
        if (any && !function.isEmpty() && m_functions.isActive()) {
            m_functions.locate(QStringLiteral("NOME"), function, true, true);
        }
    } catch (...) {
        m_syncing = false;
        throw;
    }
    m_syncing = false;
    // The open production total is recomputed from the database for the current employee after
    // every entry change.
    m_openValue->setText(NumberText(OpenProductionValue(m_conexao, currentEmployee())));
}

// Refreshes the entries and returns to the entry whose ID is stayOn. With 0 the cursor stays where
// the refresh left it, and entryChanged then updates the history and total.
void TfrmProducaoFunc::reloadEntries(int stayOn)
{
    m_syncing = true;
    try {
        m_entries.refresh();
        if (stayOn > 0) {
            m_entries.locate(QStringLiteral("ID"), stayOn);
        }
    } catch (...) {
        m_syncing = false;
        throw;
    }
    m_syncing = false;
    entryChanged();
}

void TfrmProducaoFunc::AddFuncaoClick()
{
    const int employee = currentEmployee();
    if (employee == 0) {
        return;
    }
    // Functions are tied to a reference, so adding one needs a current reference; its ID_REF goes
    // to the child dialog.
    if (!m_refs.isActive() || m_refs.recNo() < 0) {
        Dialogs().information(QStringLiteral("Adicione uma referência ao funcionário"));
        return;
    }
    ShowModalAndFree<TfrmListaOpProdFunc>(employee, m_refs.value(QStringLiteral("ID_REF")).toInt(),
                                          this);
    referenceChanged();
}

void TfrmProducaoFunc::DelFuncaoClick()
{
    if (!m_functions.isActive() || m_functions.recNo() < 0) {
        return;
    }
    if (!Dialogs().question(QStringLiteral("AVISO"),
                            QStringLiteral("Deseja Excluir Operação ?"))) {
        return;
    }
    // The row is deleted by ID, and referenceChanged then applies the filter again.
    DeleteEmployeeFunction(m_conexao, m_functions.value(QStringLiteral("ID")).toInt());
    referenceChanged();
}

void TfrmProducaoFunc::AddRefClick()
{
    const int employee = currentEmployee();
    if (employee == 0) {
        return;
    }
    ShowModalAndFree<TfrmRef>(employee, this);
    // The refresh is silenced, so referenceChanged is called directly to refilter the functions.
    m_syncing = true;
    m_refs.refresh();
    m_syncing = false;
    referenceChanged();
}

void TfrmProducaoFunc::DelRefClick()
{
    if (!m_refs.isActive() || m_refs.recNo() < 0) {
        return;
    }
    if (!Dialogs().question(QStringLiteral("AVISO"), QStringLiteral("Deseja Excluir ?"))) {
        return;
    }
    DeleteEmployeeReference(m_conexao, m_refs.value(QStringLiteral("ID")).toInt());
    m_syncing = true;
    m_refs.refresh();
    m_syncing = false;
    referenceChanged();
}

void TfrmProducaoFunc::LancarClick()
{
    const int employee = currentEmployee();
    if (employee == 0 || m_finalised) {
        return;
    }
    // The launch dialog receives the context as it stands now: employee, current REF, current
    // function and colour, and the choices built below.
    LaunchContext context;
    context.employeeId = employee;
    if (m_refs.isActive() && m_refs.recNo() >= 0) {
        context.ref = m_refs.text(QStringLiteral("REF"));
    }
    if (m_functions.isActive()) {
        const int count = m_functions.recordCount();
        // The choices are every NOME/VALOR pair of the filtered function list, so only functions
        // of the current reference are offered.
        for (int row = 0; row < count; ++row) {
            context.functions.append({m_functions.value(row, QStringLiteral("NOME")).toString(),
                                      m_functions.value(row, QStringLiteral("VALOR")).toString()});
        }
        if (m_functions.recNo() >= 0) {
            context.function = m_functions.text(QStringLiteral("NOME"));
        }
    }
    const int count = m_entries.recordCount();
    // Colours are collected from every entry: distinct and non-empty, in first-seen order. Entries
    // Azul, blank, Azul, Preto give [Azul, Preto].
    for (int row = 0; row < count; ++row) {
        const QString colour = m_entries.value(row, QStringLiteral("COR")).toString();
        if (!colour.isEmpty() && !context.colours.contains(colour)) {
            context.colours << colour;
        }
    }
    if (m_entries.recNo() >= 0) {
        context.colour = m_entries.text(QStringLiteral("COR"));
    }
    int lastEntry = 0;
    // Each entry the child reports through launched is reloaded at once. After the dialog closes,
    // the last reported one is reloaded again so the cursor ends on it. Capturing by reference
    // holds only because the dialog runs within this call.
    context.launched = [&](int entryId) {
        lastEntry = entryId;
        reloadEntries(entryId);
    };
    ShowModalAndFree<TfrmLancar>(context, this);
    if (lastEntry > 0) {
        reloadEntries(lastEntry);
    }
}

void TfrmProducaoFunc::ApagarLancamentoClick()
{
    if (m_finalised || !m_entries.isActive() || m_entries.recNo() < 0) {
        return;
    }
    if (!Dialogs().question(QStringLiteral("AVISO"), QStringLiteral("Deseja Excluir ?"))) {
        return;
    }
    // Deleted by entry ID. reloadEntries(0) leaves the cursor wherever the refresh puts it.
    DeleteEntry(m_conexao, m_entries.value(QStringLiteral("ID")).toInt());
    reloadEntries(0);
}

void TfrmProducaoFunc::ApagarHistoricoClick()
{
    if (!m_history.isActive() || m_history.recNo() < 0) {
        return;
    }
    if (m_finalised) {
        Dialogs().information(
            QStringLiteral("Produção finalizada: já foi lançada no financeiro e não pode ser "
                           "alterada"));
        return;
    }
    const int history = m_history.value(QStringLiteral("ID")).toInt();
    // The history row's ID_PROD is kept as the entry to return to after the reload.
    const int entry = m_history.value(QStringLiteral("ID_PROD")).toInt();
    if (!Dialogs().question(QStringLiteral("AVISO"),
                            QStringLiteral("Deseja Excluir Historico ?"))) {
        return;
    }
    // A PieceworkRefused shows its own message and any other DbError a generic one. Either way the
    // entries are reloaded so the grids show what the database now holds.
    try {
        DeleteHistoryRow(m_conexao, history);
    } catch (const PieceworkRefused &refused) {
        Dialogs().information(refused.message());
    } catch (const DbError &) {
        Dialogs().information(QStringLiteral("Falha ao Excluir"));
    }
    reloadEntries(entry);
}

void TfrmProducaoFunc::OutrosClick()
{
    const int employee = currentEmployee();
    if (employee == 0 || m_finalised) {
        return;
    }
    ShowModalAndFree<TfrmLista>(employee, this);
    reloadEntries(0);
}

void TfrmProducaoFunc::PesquisarFuncionarioClick()
{
    const std::optional<QString> name = Dialogs().inputBox(
        QStringLiteral("Nome do funcionario"), QStringLiteral("Nome do funcionario"), QString());
    // A cancelled or empty input leaves the current employee where it is.
    if (!name || name->isEmpty()) {
        return;
    }
    m_employees.locate(QStringLiteral("NOME"), *name, true, true);
}

void TfrmProducaoFunc::CompararClick()
{
    ShowModalAndFree<TfrmCompara>(this);
}

void TfrmProducaoFunc::VerFinalizadaClick()
{
    // Finalised mode works one way only: once it is on, the buttons stay disabled until the window
    // closes.
    if (m_finalised) {
        return;
    }
    m_finalised = true;
    SelectFinalisedPiecework(true);
    for (QPushButton *button : std::as_const(m_openOnly)) {
        button->setEnabled(false);
    }
    setWindowTitle(QStringLiteral("Lançamento de Produção - Produção Finalizada"));
    // Everything is reloaded for the current employee under the finalised selection.
    employeeChanged();
}

void TfrmProducaoFunc::ProducaoTotalClick()
{
    // Prints the entries currently in m_entries, including any filter from Filtrar, under the
    // current employee's name.
    const ReportRows rows = PieceworkEntryRows(m_entries);
    ShowPieceworkPrint(
        this, PieceworkEntriesLayout(m_employees.text(QStringLiteral("NOME")), rows), rows);
}

void TfrmProducaoFunc::HistoricoClick()
{
    // Unlike the history grid, these rows are read from the database for the employee as a whole,
    // not for one reference.
    const ReportRows rows = PieceworkHistoryRows(m_conexao, currentEmployee());
    ShowPieceworkPrint(
        this, PieceworkHistoryLayout(m_employees.text(QStringLiteral("NOME")), rows), rows);
}

void TfrmProducaoFunc::ContasPagarClick()
{
    Dialogs().information(
        QStringLiteral("Antes de lançar no financeiro adicione a produção ao estoque"));
    if (Dialogs().question(QStringLiteral("AVISO"),
                           QStringLiteral("Deseja lançar produção no estoque"))) {
        // Answering yes opens the stock window and stops; payables are sent only on a later call.
        LancarEstoqueClick();
        return;
    }
    // Moving to the first employee fires employeeChanged through the follow connection.
    m_employees.first();
    if (!Dialogs().question(QStringLiteral("AVISO"),
                            QStringLiteral("Deseja Lançar produção no financeiro?"))) {
        return;
    }
    const QDate today = QDate::currentDate();
    const std::optional<QString> typed = Dialogs().inputBox(
        QStringLiteral("Confirmar data de Vencimento"), QStringLiteral("Data de Vencimento"),
        BrazilianDateText(today.addDays(15)));
    if (!typed) {
        return;
    }
    // The suggested due date is today plus 15 days. Cancelling stops the call, and an unreadable
    // date falls back to today.
    QDate due = ParseBrazilianDate(typed->trimmed());
    if (!due.isValid()) {
        due = today;
    }
    const PayablesResult result = SendToPayables(m_conexao, due, today);
    reloadEntries(0);
    // A result of zero bills means no open production was found. Otherwise the message gives the
    // count and the total as money.
    Dialogs().information(
        result.bills == 0 ? QStringLiteral("Nenhuma produção em aberto para lançar no financeiro")
                          : QStringLiteral("Lançado no financeiro: %1 conta(s), total %2")
                                .arg(result.bills)
                                .arg(FormatMoney(result.amount)));
}

void TfrmProducaoFunc::LancarEstoqueClick()
{
    ShowModalAndFree<TfrmLancaEst>(this);
}

void TfrmProducaoFunc::FiltrarClick()
{
    // The filter dialog works on m_entries itself, and the reload then shows the filtered entries
    // with the history and total following them.
    ShowModalAndFree<TfrmFiltrarProducao>(&m_entries, this);
    reloadEntries(0);
}
