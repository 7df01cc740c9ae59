// The payroll window.
#include "payroll/payrollwindows.h"

#include "accounts/billoperations.h"
#include "cash/cashnames.h"
#include "data/clientdataset.h"
#include "data/datasetops.h"
#include "data/dmconexao.h"
#include "data/loggeduser.h"
#include "data/money.h"
#include "payroll/payrolldatasets.h"
#include "payroll/payrollprints.h"
#include "registries/registriesnames.h"
#include "registries/registrydatasets.h"
#include "ui/actionguard.h"
#include "ui/datasetfill.h"
#include "ui/dbgrid.h"
#include "ui/dialogs.h"
#include "ui/windowregistry.h"
#include "ui/windowsetup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

SC_REGISTER_WINDOW("Financeiro/Folha de Pagamento", TfrmFolha);

namespace {

// Each picker starts on today's date, with a calendar popup and a day-first display.
QDateEdit *datePicker(QWidget *parent, const char *name)
{
    auto *picker = new QDateEdit(QDate::currentDate(), parent);
    picker->setObjectName(QLatin1String(name));
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return picker;
}

// The sum of VALOR over the rows the dataset shows, read as money; empty
// values count nothing.
qint64 shownSum(ClientDataSet &dataset)
{
    // A closed dataset sums to 0 without reading any rows.
    if (!dataset.isActive()) {
        return 0;
    }
    qint64 sum = 0;
    // The rows counted are the ones the dataset holds after its filter, so the labels follow the
    // chosen period.
    const int rows = dataset.recordCount();
    for (int row = 0; row < rows; ++row) {
        sum += MoneyCents(dataset.value(row, QStringLiteral("VALOR")).toString());
    }
    return sum;
}

// Builds an inclusive range on the column, with both ends passed through FilterLiteral. For
// example, DATA with a period of 01/03 to 31/03 gives "DATA >=" plus the start literal, " AND ",
// then "DATA <=" plus the end literal.
QString periodFilter(const QString &column, const PayrollPeriod &period)
{
    return column + QStringLiteral(" >=") + FilterLiteral(BrazilianDateText(period.start)) +
           QStringLiteral(" AND ") + column + QStringLiteral(" <=") +
           FilterLiteral(BrazilianDateText(period.end));
}

} // namespace

// The connection and the three datasets are bound first. setupUi must run before FormCreate,
// because FormCreate hands these datasets to the grids that setupUi creates.
TfrmFolha::TfrmFolha(QWidget *parent)
    : QDialog(parent), m_conexao(DMconexao::current().conexao),
      m_employees(RegistryDataSet(ActiveEmployeesDataSet)),
      m_discounts(RegistryDataSet(DeductionsDataSet)),
      m_credits(PayrollDataSet(PayrollCreditsDataSet))
{
    setupUi();
    FormCreate();
}

TfrmFolha::~TfrmFolha() = default;

void TfrmFolha::setupUi()
{
    setObjectName(QStringLiteral("frmFolha"));
    setWindowTitle(QStringLiteral("Folha de Pagamento - Funcionarios"));
    resize(1100, 640);
    setWindowState(Qt::WindowMaximized);

    auto *menu = new QMenuBar(this);
    QAction *configure = menu->addAction(QStringLiteral("Configurar Pagamento"));
    configure->setObjectName(QStringLiteral("ConfigurarPagamento"));

    m_grid1 = new DBGrid(this);
    m_grid1->setObjectName(QStringLiteral("DBGrid1"));
    // The PRINT column is bound to ID but reads its tick from m_marks rather than from a field. It
    // is read-only, and the only way to toggle it is a double-click, handled in DBGrid1DblClick.
    DBGridColumn mark = DBGridColumn::text(QStringLiteral("ID"), QStringLiteral("PRINT"), 50);
    mark.checkBox = true;
    mark.readOnly = true;
    mark.isChecked = [this](const QVariant &id) { return m_marks.contains(id.toInt()); };
    m_grid1->setColumns({mark, DBGridColumn::text(QStringLiteral("ID"), QString(), 50),
                         DBGridColumn::text(QStringLiteral("NOME"), QString(), 260)});
    m_grid1->setReadOnly(true);
    m_grid1->setRowSelect(true);
    m_grid1->horizontalHeader()->setStretchLastSection(true);

    m_grid2 = new DBGrid(this);
    m_grid2->setObjectName(QStringLiteral("DBGrid2"));
    m_grid2->setColumns({DBGridColumn::text(QStringLiteral("TIPO"), QString(), 70),
                         DBGridColumn::text(QStringLiteral("DATA"), QString(), 85),
                         DBGridColumn::text(QStringLiteral("ORIGEM"), QString(), 150),
                         DBGridColumn::text(QStringLiteral("VALOR"), QString(), 80)});
    m_grid2->setReadOnly(true);
    m_grid2->setRowSelect(true);

    m_grid3 = new DBGrid(this);
    m_grid3->setObjectName(QStringLiteral("DBGrid3"));
    m_grid3->setColumns({DBGridColumn::text(QStringLiteral("DESPESA"), QString(), 95),
                         DBGridColumn::text(QStringLiteral("ORIGEM"), QString(), 150),
                         DBGridColumn::text(QStringLiteral("VENC"), QStringLiteral("DATA"), 85),
                         DBGridColumn::text(QStringLiteral("VALOR"), QString(), 80)});
    m_grid3->setReadOnly(true);
    m_grid3->setRowSelect(true);

    m_label6 = new QLabel(QStringLiteral("0"), this);
    m_label6->setObjectName(QStringLiteral("Label6"));
    m_label7 = new QLabel(QStringLiteral("0"), this);
    m_label7->setObjectName(QStringLiteral("Label7"));

    auto *button1 = NamedButton(this, "Button1", QStringLiteral("IMPRIMIR"));
    auto *button2 = NamedButton(this, "Button2", QStringLiteral("RELATORIO"));
    auto *button3 = NamedButton(this, "Button3", QStringLiteral("FILTRAR"));
    m_button4 = NamedButton(this, "Button4", QStringLiteral("QUITAR  FOLHA "));
    // Settling stays disabled until Button2Click has shown a summary, and Button4Click disables it
    // again before each settlement.
    m_button4->setEnabled(false);
    m_button4->setToolTip(
        QStringLiteral("Para ativar  este botão clicar antes no botão relatorio."));
    auto *button5 = NamedButton(this, "Button5", QStringLiteral("Lançar Crédito"));
    auto *button6 = NamedButton(this, "Button6", QStringLiteral("Apagar Lançamento"));
    auto *button7 = NamedButton(this, "Button7", QStringLiteral("Lançar Débito"));
    auto *button8 = NamedButton(this, "Button8", QStringLiteral("Apagar Débito"));

    m_picker1 = datePicker(this, "DateTimePicker1");
    m_picker2 = datePicker(this, "DateTimePicker2");
    m_cashTypes = new QComboBox(this);
    m_cashTypes->setObjectName(QStringLiteral("ComboBox1"));
    m_cashTypes->setMinimumWidth(160);
    m_toCash = new QCheckBox(QStringLiteral("Lançar no Caixa"), this);
    m_toCash->setObjectName(QStringLiteral("CheckBox1"));
    m_toCash->setChecked(true);

    auto *employees = new QGroupBox(QStringLiteral("Lista de  Funcionarios:"), this);
    auto *employeesLayout = new QVBoxLayout(employees);
    employeesLayout->addWidget(m_grid1);

    auto *discounts = new QGroupBox(QStringLiteral("Descontos / Valor:"), this);
    auto *discountsLayout = new QVBoxLayout(discounts);
    discountsLayout->addWidget(m_grid2);
    auto *discountsRow = new QHBoxLayout;
    discountsRow->addWidget(button7);
    discountsRow->addWidget(button8);
    discountsRow->addStretch();
    discountsRow->addWidget(m_label6);
    discountsLayout->addLayout(discountsRow);

    auto *credits = new QGroupBox(QStringLiteral("Creditos:"), this);
    auto *creditsLayout = new QVBoxLayout(credits);
    creditsLayout->addWidget(m_grid3);
    auto *creditsRow = new QHBoxLayout;
    creditsRow->addWidget(button5);
    creditsRow->addWidget(button6);
    creditsRow->addStretch();
    creditsRow->addWidget(m_label7);
    creditsLayout->addLayout(creditsRow);

    auto *period = new QHBoxLayout;
    period->addWidget(new QLabel(QStringLiteral("SELECIONAR PERIODO:"), this));
    period->addWidget(m_picker1);
    period->addWidget(m_picker2);
    period->addWidget(button3);
    period->addSpacing(20);
    period->addWidget(button2);
    period->addWidget(button1);
    period->addStretch();

    auto *settle = new QHBoxLayout;
    settle->addStretch();
    settle->addWidget(m_cashTypes);
    settle->addWidget(m_toCash);
    settle->addWidget(m_button4);

    auto *lists = new QHBoxLayout;
    lists->addWidget(employees, 2);
    lists->addWidget(discounts, 3);
    lists->addWidget(credits, 3);

    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menu);
    layout->addLayout(lists, 1);
    layout->addLayout(period);
    layout->addLayout(settle);

    connect(configure, &QAction::triggered, this,
            Guarded(this, &TfrmFolha::ConfigurarPagamentoClick));
    connect(m_grid1, &QAbstractItemView::doubleClicked, this,
            Guarded(this, &TfrmFolha::DBGrid1DblClick));
    connect(button1, &QPushButton::clicked, this, Guarded(this, &TfrmFolha::Button1Click));
    connect(button2, &QPushButton::clicked, this, Guarded(this, &TfrmFolha::Button2Click));
    connect(button3, &QPushButton::clicked, this, Guarded(this, &TfrmFolha::Button3Click));
    connect(m_button4, &QPushButton::clicked, this, Guarded(this, &TfrmFolha::Button4Click));
    connect(button5, &QPushButton::clicked, this, Guarded(this, &TfrmFolha::Button5Click));
    connect(button6, &QPushButton::clicked, this, Guarded(this, &TfrmFolha::Button6Click));
    connect(button7, &QPushButton::clicked, this, Guarded(this, &TfrmFolha::Button7Click));
    connect(button8, &QPushButton::clicked, this, Guarded(this, &TfrmFolha::Button8Click));
}

void TfrmFolha::FormCreate()
{
    // Options are read once for each window. ConfigurarPagamentoClick closes the window after a
    // change, so the next opening reads the new values.
    m_options = ConfigPayrollOptions();
    ApplyWindowColour(this);
    // A user below level 1 gets a window with no cash types filled in and no dataset attached to
    // any grid.
    if (!RequireLevel(LoggedUserLevel(), 1, this)) {
        return;
    }
    ClientDataSet &cashTypes = SharedDataSet(QStringLiteral("CDStipoCaixa"));
    if (!cashTypes.isActive()) {
        cashTypes.open();
    }
    FillComboBox(cashTypes, QStringLiteral("CAIXA"), QStringLiteral("ID"), m_cashTypes);
    // No cash type is preselected. Settling with "Lançar no Caixa" ticked therefore stops and asks
    // the user to pick one.
    m_cashTypes->setCurrentIndex(-1);

    // Employees added or deactivated since the list was read.
    m_employees.refresh();
    m_grid1->setDataSet(&m_employees);
    m_grid2->setDataSet(&m_discounts);
    m_grid3->setDataSet(&m_credits);
    // Row moves and full resets both lead to reloadEmployee, which skips the work when the current
    // ID has not changed.
    connect(&m_employees, &ClientDataSet::currentChanged, this,
            Guarded(this, &TfrmFolha::CDSfuncDataChange));
    connect(&m_employees, &ClientDataSet::reset, this,
            Guarded(this, &TfrmFolha::CDSfuncDataChange));
    // The reload is forced so that the side lists get their parameters and filters even when the
    // first ID equals the one already held.
    m_employees.first();
    reloadEmployee(true);
}

QList<int> TfrmFolha::markedIds() const
{
    // Marks live in a set and have no order. Sorting gives the summary and the settlement a stable
    // sequence; for example, marks {7, 2, 5} become [2, 5, 7].
    QList<int> ids(m_marks.cbegin(), m_marks.cend());
    std::sort(ids.begin(), ids.end());
    return ids;
}

void TfrmFolha::CDSfuncDataChange()
{
    reloadEmployee(false);
}

void TfrmFolha::reloadEmployee(bool force)
{
    // With no current employee the ID is 0. Printing and the entry lists treat that as no
    // employee, because both require an ID above 0.
    const QVariant id = m_employees.isActive() && !m_employees.isEmpty()
                            ? m_employees.value(QStringLiteral("ID"))
                            : QVariant(0);
    // currentChanged fires on every row move. Without this check, each move would close and
    // re-filter both side lists.
    if (!force && id == m_shownEmployee) {
        return;
    }
    m_shownEmployee = id;
    const QString name = m_employees.isActive() && !m_employees.isEmpty()
                             ? m_employees.text(QStringLiteral("NOME"))
                             : QString();
    // Each list is closed before its parameters change, so the new employee's values are in place
    // before the filters below are applied.
    m_discounts.close();
    m_discounts.setParam(QStringLiteral("Pidfun"), id.toInt());
    m_credits.close();
    m_credits.setParam(QStringLiteral("Pidresp"), id.toInt());
    // As the bill stores it: a name longer than the bill's column still
    // finds its credits.
    m_credits.setParam(QStringLiteral("nome"), BillNameOf(name));
    // With a period set, discounts are limited by DATA and credits by VENC, the field that grid 3
    // titles DATA. Without a period, discounts are limited to the employee and credits keep only
    // what their parameters select.
    if (m_period.isValid()) {
        ApplyFilter(m_discounts, QStringLiteral("ID_FUN=") + FilterLiteral(id.toString()) +
                                     QStringLiteral(" AND ") +
                                     periodFilter(QStringLiteral("DATA"), m_period));
        ApplyFilter(m_credits, periodFilter(QStringLiteral("VENC"), m_period));
    } else {
        ApplyFilter(m_discounts, QStringLiteral("ID_FUN=") + FilterLiteral(id.toString()));
        ApplyFilter(m_credits, QString());
    }
    // The labels are recomputed from the rows now shown, after the filters have been applied.
    showSums();
}

void TfrmFolha::showSums()
{
    m_label6->setText(CentsNumberText(shownSum(m_discounts)));
    m_label7->setText(CentsNumberText(shownSum(m_credits)));
}

void TfrmFolha::DBGrid1DblClick()
{
    if (!m_employees.isActive() || m_employees.isEmpty()) {
        return;
    }
    const int id = m_employees.value(QStringLiteral("ID")).toInt();
    // remove returns false for an unmarked ID, which is then inserted, so each double-click flips
    // the mark.
    if (!m_marks.remove(id)) {
        m_marks.insert(id);
    }
    // The model data did not change, so only a viewport repaint redraws the checkbox.
    m_grid1->viewport()->update();
}

void TfrmFolha::Button3Click()
{
    // m_period changes only here. Printing, the side-list filters and settlement keep the old
    // period until FILTRAR is pressed again, while Button2Click reads the pickers directly.
    m_period = {m_picker1->date(), m_picker2->date()};
    reloadEmployee(true);
}

void TfrmFolha::Button1Click()
{
    if (!m_period.isValid()) {
        Dialogs().information(QStringLiteral("Selecione um periodo"));
        return;
    }
    // Nothing is printed when the options give no statement kind or when no employee with an ID
    // above 0 is current.
    const std::optional<StatementKind> kind = StatementFor(m_options);
    if (!kind || m_shownEmployee.toInt() <= 0) {
        return;
    }
    PreviewStatement(
        this, ReadStatement(m_conexao, m_shownEmployee.toInt(), m_period, m_options, *kind));
}

void TfrmFolha::Button2Click()
{
    if (LoggedUserLevel() < 1) {
        Dialogs().information(QStringLiteral("Acesso Negado"));
        reject();
        return;
    }
    // The summary covers only the marked employees, for the dates the pickers show now. With
    // nothing marked, ComputePayroll receives an empty list.
    const PayrollPeriod period{m_picker1->date(), m_picker2->date()};
    const QList<PayrollLine> lines = ComputePayroll(m_conexao, markedIds(), period, m_options);
    ShowModalAndFree<TfrmRelatorio>(lines, period, this);
    // The button is enabled once the summary window closes, whatever the summary contained.
    m_button4->setEnabled(true);
}

void TfrmFolha::Button4Click()
{
    // nullopt means no cash-book entries are made. A ticked box with a blank combo stops at the
    // next check.
    const std::optional<QString> cashType =
        m_toCash->isChecked() ? std::optional<QString>(m_cashTypes->currentText()) : std::nullopt;
    if (cashType && cashType->trimmed().isEmpty()) {
        Dialogs().information(QStringLiteral("Selecione um caixa"));
        return;
    }
    if (!m_period.isValid()) {
        Dialogs().information(QStringLiteral("Informe um periodo"));
        return;
    }
    // If the user cancels, or types a date that ParseBrazilianDate does not accept, the method
    // returns with nothing written and the button still disabled from the summary step.
    const std::optional<QString> answer = Dialogs().inputBox(
        QStringLiteral("Informe a data de pagamento"),
        QStringLiteral("Confirmar data de Pagamento"), BrazilianDateText(QDate::currentDate()));
    if (!answer) {
        return;
    }
    const QDate paymentDate = ParseBrazilianDate(answer->trimmed());
    if (!paymentDate.isValid()) {
        return;
    }
    PayrollSettlement settlement;
    settlement.employeeIds = markedIds();
    settlement.period = m_period;
    settlement.paymentDate = paymentDate;
    settlement.cashType = cashType;
    settlement.options = m_options;
    // Settled employees stay settled even when a later one fails; a second
    // settlement waits for the next summary.
    m_button4->setEnabled(false);
    // Re-reads the shared bills and the cash book after commit, then reloads the current
    // employee's lists.
    const auto showSettled = [this] {
        RefreshSharedAfterCommit(m_conexao, QStringLiteral("CDScontas"));
        RefreshSharedAfterCommit(m_conexao, CashBookDataSet);
        reloadEmployee(true);
    };
    QList<SettledEmployee> settled;
    try {
        settled = SettlePayroll(m_conexao, settlement);
    } catch (const DbError &) {
        // The employees settled before the failure show as settled.
        showSettled();
        // The error is rethrown after the refresh, so the failure still reaches the caller once
        // the screen shows what was committed.
        throw;
    }
    showSettled();
    // A period already paid is never paid again: the user is told whom it
    // skipped, the others are settled.
    QStringList skipped;
    for (const SettledEmployee &employee : std::as_const(settled)) {
        if (employee.alreadySettled) {
            skipped << employee.employeeName;
        }
    }
    if (!skipped.isEmpty()) {
        Dialogs().warning(QStringLiteral("AVISO"),
                          QStringLiteral("A folha de %1 a %2 já foi quitada para: %3.\n"
                                         "Esses funcionários não foram pagos novamente.")
                              .arg(BrazilianDateText(m_period.start),
                                   BrazilianDateText(m_period.end), skipped.join(", ")));
    }
    // Success is shown when at least one employee was newly paid, or when the list came back
    // empty. For example, 3 settled with 1 skipped shows both the warning and the success message,
    // while 2 settled with 2 skipped shows only the warning.
    if (skipped.size() < settled.size() || settled.isEmpty()) {
        Dialogs().information(QStringLiteral("Atualizado com sucesso!"));
    }
}

void TfrmFolha::openEntryList(bool credits)
{
    // The entry list needs a current employee with an ID above 0. The side lists are reloaded
    // afterwards so that entries posted from that window appear here.
    if (m_shownEmployee.toInt() <= 0) {
        return;
    }
    ShowModalAndFree<TfrmListaFolha>(credits, m_shownEmployee.toInt(),
                                     m_employees.text(QStringLiteral("NOME")), this);
    reloadEmployee(true);
}

void TfrmFolha::Button5Click()
{
    openEntryList(true);
}

void TfrmFolha::Button7Click()
{
    openEntryList(false);
}

void TfrmFolha::deleteCurrent(ClientDataSet &dataset)
{
    if (!dataset.isActive() || dataset.isEmpty()) {
        return;
    }
    if (!Dialogs().question(QStringLiteral("AVISO"),
                            QStringLiteral("Deseja realmente excluir esse registro?"))) {
        return;
    }
    // The deletion is applied at once. On failure the pending change is cancelled and both lists
    // are re-read, so the grid matches the database before the error appears.
    dataset.deleteRecord();
    const ApplyResult result = dataset.applyUpdates(ClientDataSet::NoErrorAllowed);
    if (!result.ok()) {
        dataset.cancelUpdates();
        reloadEmployee(true);
        Dialogs().error(result.firstError);
        return;
    }
    // After a successful delete only the totals need refreshing.
    showSums();
    Dialogs().information(QStringLiteral("Excluido com Sucesso"));
}

void TfrmFolha::Button6Click()
{
    deleteCurrent(m_credits);
}

void TfrmFolha::Button8Click()
{
    deleteCurrent(m_discounts);
}

void TfrmFolha::ConfigurarPagamentoClick()
{
    if (ShowModalAndFree<TConfigPagto>(this) == QDialog::Accepted) {
        // Reopened with the new configuration.
        reject();
    }
}

// Accepting, rejecting and closing from the title bar all pass through done, so the lists are
// reset whichever way the window ends.
void TfrmFolha::done(int result)
{
    // The shared lists go back to showing everything for the next window.
    if (m_discounts.isActive()) {
        ApplyFilter(m_discounts, QString());
    }
    // Credits are closed and their filtering switched off, unlike discounts, which get an empty
    // filter and stay open.
    m_credits.close();
    m_credits.setFilterText(QString());
    m_credits.setFiltered(false);
    QDialog::done(result);
}
