// The grids of bills (settle several, all bills, fixed expenses), the
// paid or received bills with their report, and the name filter.
#include "accounts/billoperations.h"
#include "accounts/billprints.h"
#include "accounts/billwidgets.h"
#include "accounts/billwindows.h"
#include "data/clientdataset.h"
#include "data/configini.h"
#include "data/datasetops.h"
#include "data/dmconexao.h"
#include "data/money.h"
#include "reports/datasetreportsource.h"
#include "ui/actionguard.h"
#include "ui/datasetfill.h"
#include "ui/dbcombobox.h"
#include "ui/dbedit.h"
#include "ui/dbgrid.h"
#include "ui/dbmemo.h"
#include "ui/dbnavigator.h"
#include "ui/dialogs.h"
#include "ui/windowsetup.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Open fixed expenses only: STATUS 0 with DESPESA exactly 'Fixa'. listAllClick uses it alone, and
// filterClick appends dueRange to it, so it must not end in a connector.
const QString FixedFilter = QStringLiteral(" STATUS=0 AND DESPESA='Fixa'");

// Turns a date into the Brazilian text form and passes it through FilterLiteral, so the filters
// below compare VENC against a quoted literal rather than a bare date.
QString quotedDate(const QDate &date)
{
    return FilterLiteral(BrazilianDateText(date));
}

// Gives an inclusive due-date clause that begins with " AND", so it only works appended to a base
// filter. For example, FixedFilter + dueRange(d1, d2) reads " STATUS=0 AND DESPESA='Fixa' AND
// VENC>=<d1> and VENC <=<d2>", and a bill due on d1 or on d2 is kept.
QString dueRange(const QDate &first, const QDate &last)
{
    return QStringLiteral(" AND VENC>=") + quotedDate(first) + QStringLiteral(" and VENC <=") +
           quotedDate(last);
}

} // namespace

// ---------------------------------------------------------------- grids

BillGridWindow::BillGridWindow(const BillKind &kind, Mode mode, QWidget *parent)
    : QDialog(parent), m_kind(kind), m_mode(mode), m_conexao(DMconexao::current().conexao),
      m_bills(SharedDataSet(kind.dataset))
{
    // setupUi must come first: listAllClick ends in refreshTotal, which writes to m_total, and
    // that label only exists once setupUi has built it.
    setupUi();
    listAllClick();
}

BillGridWindow::~BillGridWindow() = default;

void BillGridWindow::setupUi()
{
    ApplyWindowColour(this);
    auto *layout = new QVBoxLayout(this);
    auto *menu = new QMenuBar(this);
    layout->setMenuBar(menu);

    // The column list depends on the mode and on the kind of bill. Only receivables get the
    // penalty columns, and only the settle and fixed modes show DT_PGTO for typing a payment date.
    QList<DBGridColumn> columns;
    const auto text = [](const char *field, const QString &title = QString(), int width = 0) {
        return DBGridColumn::text(QLatin1String(field), title, width);
    };
    const bool receivables = !m_kind.payables();
    switch (m_mode) {
    case Mode::SettleMany:
        setWindowTitle(m_kind.settleCaption);
        if (receivables) {
            // In the receivables settle grid the fees and the amount due replace N_DOC and
            // DT_ENTRADA. DT_PGTO and CAIXA are the cells that settleClick reads back.
            columns = {text("ID", {}, 50),
                       text("DESPESA"),
                       text("NOME", {}, 150),
                       text("ORIGEM", {}, 150),
                       text("VALOR"),
                       text("VENC"),
                       text("MULTA"),
                       text("JUROS"),
                       text("A_RECEBER", QStringLiteral("À RECEBER")),
                       text("DT_PGTO"),
                       text("CAIXA")};
        } else {
            // In the payables settle grid there are no fee columns. DT_PGTO and CAIXA stay
            // editable, because settleClick builds its lines from them.
            columns = {text("ID", {}, 50),    text("DESPESA"),
                       text("NOME", {}, 150), text("ORIGEM", {}, 150),
                       text("N_DOC"),         text("DT_ENTRADA"),
                       text("VALOR"),         text("VENC"),
                       text("DT_PGTO"),       text("CAIXA")};
        }
        break;
    case Mode::AllBills:
        setWindowTitle(QStringLiteral("Todas as Contas"));
        // The AllBills list has no DT_PGTO column, so nothing can be settled from it; receivables
        // add the fee columns just before CAIXA.
        columns = {text("ID", {}, 50),      text("DESPESA"), text("NOME", {}, 150),
                   text("ORIGEM", {}, 150), text("N_DOC"),   text("DT_ENTRADA"),
                   text("VALOR"),           text("VENC")};
        if (receivables) {
            columns << text("MULTA") << text("JUROS", QStringLiteral("JUROS a.m"))
                    << text("A_RECEBER", QStringLiteral("TOTAL  C/ JUROS e MULTA"));
        }
        columns << text("CAIXA");
        break;
    case Mode::FixedExpenses:
        setWindowTitle(QStringLiteral("Despesas Fixa"));
        // The fixed list has no ID column. settleClick and deleteClick still read ID from the
        // dataset row, not from the grid.
        columns = {text("DESPESA"), text("NOME", {}, 150), text("ORIGEM", {}, 150),
                   text("N_DOC"),   text("DT_ENTRADA"),    text("VALOR"),
                   text("VENC"),    text("DT_PGTO"),       text("CAIXA")};
        break;
    }
    // The loop runs after the switch so it covers whichever list was built. A field that a mode
    // does not show is simply never matched.
    for (DBGridColumn &column : columns) {
        // What identifies a bill is not typed over.
        if (column.field == QLatin1String("ID") || column.field == QLatin1String("A_RECEBER") ||
            column.field == QLatin1String("MULTA") || column.field == QLatin1String("JUROS")) {
            column.readOnly = true;
        }
    }

    // The date pickers exist only outside FixedExpenses. rangeFilter reads them, and it is reached
    // only from the non-fixed branch of filterClick.
    if (m_mode != Mode::FixedExpenses) {
        auto *dates = new QHBoxLayout;
        m_first = DatePicker(this, "DateTimePicker1");
        m_last = DatePicker(this, "DateTimePicker2");
        dates->addWidget(new QLabel(QStringLiteral("DATA INICIAL"), this));
        dates->addWidget(m_first);
        dates->addWidget(new QLabel(QStringLiteral("DATA FINAL"), this));
        dates->addWidget(m_last);
        dates->addStretch();
        layout->addLayout(dates);
    }

    m_grid = new DBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setDataSet(&m_bills);
    m_grid->setColumns(columns);
    layout->addWidget(m_grid, 1);
    // The CAIXA cells get a pick list from CDStipoCaixa only when the connection module holds that
    // dataset; otherwise this step is skipped.
    if (DMconexao::current().has(QStringLiteral("CDStipoCaixa"))) {
        FillPickList(OpenedShared(QStringLiteral("CDStipoCaixa")), QStringLiteral("CAIXA"), m_grid,
                     QStringLiteral("CAIXA"));
    }

    auto *buttons = new QHBoxLayout;
    // AllBills has no settle button, and settleClick is reached only through it. This is why
    // m_toCash, which settleClick reads, exists only in the same modes.
    if (m_mode != Mode::AllBills) {
        QPushButton *settle =
            NamedButton(this, "Button1",
                        m_mode == Mode::FixedExpenses ? QStringLiteral("QUITAR DESPESAS")
                                                      : QStringLiteral("QUITAR TODAS"));
        buttons->addWidget(settle);
        connect(settle, &QPushButton::clicked, this, Guarded(this, &BillGridWindow::settleClick));
    }
    QPushButton *remove = NamedButton(this, "Button2", QStringLiteral("APAGAR DESPESA"));
    buttons->addWidget(remove);
    connect(remove, &QPushButton::clicked, this, Guarded(this, &BillGridWindow::deleteClick));
    // The FILTRAR and LISTAR TODAS buttons are only for the dated modes. The fixed mode filters
    // through its menu action instead, which asks for the range in a separate window.
    if (m_mode != Mode::FixedExpenses) {
        QPushButton *filter = NamedButton(this, "Button3", QStringLiteral("FILTRAR"));
        QPushButton *all = NamedButton(this, "Button4", QStringLiteral("LISTAR TODAS"));
        buttons->addWidget(filter);
        buttons->addWidget(all);
        connect(filter, &QPushButton::clicked, this, Guarded(this, &BillGridWindow::filterClick));
        connect(all, &QPushButton::clicked, this, Guarded(this, &BillGridWindow::listAllClick));
    }
    if (m_mode != Mode::AllBills) {
        m_toCash = new QCheckBox(QStringLiteral("Lançar no Caixa"), this);
        m_toCash->setObjectName(QStringLiteral("CheckBox1"));
        // Posting to the cash book is on by default; settleClick copies this state into
        // postToCash.
        m_toCash->setChecked(true);
        buttons->addWidget(m_toCash);
    }
    buttons->addStretch();
    m_total = new QLabel(this);
    m_total->setObjectName(QStringLiteral("LabelTotal"));
    QFont bold = m_total->font();
    bold.setBold(true);
    m_total->setFont(bold);
    buttons->addWidget(m_total);
    layout->addLayout(buttons);

    // AllBills has no save action, so edits typed in that grid are not applied from this window.
    if (m_mode != Mode::AllBills) {
        menu->addAction(QStringLiteral("Atualizar"), this,
                        Guarded(this, &BillGridWindow::updateClick));
    }
    // In settle mode, filtering by name opens a separate window that filters the same shared
    // dataset. In fixed mode, "Filtrar" reuses filterClick and its date-range prompt.
    if (m_mode == Mode::SettleMany) {
        QMenu *filter = menu->addMenu(QStringLiteral("Filtrar"));
        filter->addAction(m_kind.payables() ? QStringLiteral("Filtrar por nome")
                                            : QStringLiteral("por nome"),
                          this, Guarded(this, &BillGridWindow::nameFilter));
    } else if (m_mode == Mode::FixedExpenses) {
        menu->addAction(QStringLiteral("Filtrar"), this,
                        Guarded(this, &BillGridWindow::filterClick));
    }
    menu->addAction(QStringLiteral("Imprimir"), this, Guarded(this, &BillGridWindow::printClick));
    // Changing the interest and fine rates is offered only in the receivables list of all bills.
    if (m_mode == Mode::AllBills && receivables) {
        menu->addAction(QStringLiteral("Atualizar Juros e Multa"), this,
                        Guarded(this, &BillGridWindow::ratesClick));
    }
    // A double click reaches rowChosen in every mode, but rowChosen acts only in SettleMany.
    connect(m_grid, &QAbstractItemView::doubleClicked, this,
            Guarded(this, &BillGridWindow::rowChosen));
    resize(980, 520);
    CentreWindow(this);
}

// Returns whatever refreshTotal last wrote, "Total " prefix included in AllBills, so the print
// header repeats the on-screen total.
QString BillGridWindow::totalText() const
{
    return m_total->text();
}

void BillGridWindow::refreshTotal()
{
    // Sums the bills that pass the current filter in cents, then formats the result; only AllBills
    // puts "Total " in front of it.
    const QString total = CentsMoneyText(SummariseBills(m_bills).totalCents);
    m_total->setText(m_mode == Mode::AllBills ? QStringLiteral("Total ") + total : total);
}

QString BillGridWindow::rangeFilter() const
{
    // SettleMany narrows settleRange and AllBills narrows allRange, each followed by the inclusive
    // due-date range from the two pickers.
    const QString base = m_mode == Mode::SettleMany ? m_kind.settleRange : m_kind.allRange;
    return base + dueRange(m_first->date(), m_last->date());
}

void BillGridWindow::listAllClick()
{
    // Pending cell edits are dropped before the rows are filtered again, so the new list shows
    // only stored values.
    m_bills.cancelUpdates();
    switch (m_mode) {
    case Mode::SettleMany:
        ApplyFilter(m_bills, m_kind.settleFilter);
        break;
    case Mode::AllBills:
        ApplyFilter(m_bills, m_kind.allFilter);
        break;
    case Mode::FixedExpenses:
        ApplyFilter(m_bills, FixedFilter);
        break;
    }
    refreshTotal();
}

void BillGridWindow::filterClick()
{
    // Pending edits are dropped before the range dialog opens. A cancelled range therefore still
    // loses them, but it keeps the filter and total as they were.
    m_bills.cancelUpdates();
    if (m_mode == Mode::FixedExpenses) {
        TfrmRelFixa range(this);
        if (range.exec() != QDialog::Accepted) {
            return;
        }
        // The range comes from the modal window's pickers, read only after it was accepted.
        ApplyFilter(m_bills, FixedFilter + dueRange(range.first(), range.last()));
    } else {
        ApplyFilter(m_bills, rangeFilter());
    }
    refreshTotal();
}

void BillGridWindow::settleClick()
{
    // An edit still open is posted first, so the cell being typed in counts among the values read
    // below.
    if (m_bills.state() == ClientDataSet::State::Edit) {
        m_bills.post();
    }
    // Only the rows already fetched are scanned, and they are read by index without moving the
    // current record.
    const int rows = m_bills.fetchedCount();
    bool done = false;
    if (m_mode == Mode::FixedExpenses) {
        FixedExpenseOptions options;
        options.postToCash = m_toCash->isChecked();
        // A fixed expense is settled only when both DT_PGTO and CAIXA are filled. A row missing
        // either is skipped silently, and its due date travels with the line.
        for (int row = 0; row < rows; ++row) {
            const QVariant paid = m_bills.value(row, QStringLiteral("DT_PGTO"));
            const QString cash = m_bills.value(row, QStringLiteral("CAIXA")).toString();
            if (paid.isNull() || paid.toString().isEmpty() || cash.isEmpty()) {
                continue;
            }
            options.lines << FixedExpenseLine{m_bills.value(row, QStringLiteral("ID")).toInt(),
                                              m_bills.value(row, QStringLiteral("VENC")).toDate(),
                                              paid.toDate(), cash};
        }
        // If no row qualifies, nothing is written: the user is told which fields to fill, and the
        // grid keeps its edits.
        if (options.lines.isEmpty()) {
            Dialogs().information(
                QStringLiteral("Informe DT_PGTO e CAIXA das despesas a quitar."));
            return;
        }
        // A false result from TellRefusal ends here, leaving the grid and its pending edits as
        // they were.
        done = TellRefusal([&] { SettleFixedExpenses(m_conexao, options); });
    } else {
        SettleManyOptions options;
        options.postToCash = m_toCash->isChecked();
        // For other bills only DT_PGTO is required. CAIXA is passed as typed, and it may be empty.
        for (int row = 0; row < rows; ++row) {
            const QVariant paid = m_bills.value(row, QStringLiteral("DT_PGTO"));
            if (paid.isNull() || paid.toString().isEmpty()) {
                continue;
            }
            options.lines << SettlementLine{
                m_bills.value(row, QStringLiteral("ID")).toInt(), paid.toDate(),
                m_bills.value(row, QStringLiteral("CAIXA")).toString()};
        }
        if (options.lines.isEmpty()) {
            Dialogs().information(QStringLiteral("Informe DT_PGTO das contas a quitar."));
            return;
        }
        done = TellRefusal([&] { SettleBills(m_conexao, m_kind.table, options); });
    }
    if (!done) {
        return;
    }
    // The settlement wrote what the cells held; the list is read again.
    m_bills.cancelUpdates();
    // The list is read again from storage, so settled bills drop out of it when its filter
    // excludes them.
    m_bills.refresh();
    Dialogs().information(QStringLiteral("Operação Realizada Com Sucesso"));
    refreshTotal();
}

void BillGridWindow::deleteClick()
{
    // A first check with no current row avoids dropping edits for nothing. Dropping pending
    // changes can itself leave no current record, so the check is repeated after it.
    if (m_bills.recNo() < 0) {
        return;
    }
    m_bills.cancelUpdates();
    if (m_bills.recNo() < 0) {
        return;
    }
    // The ID is read after the edits are dropped, so it belongs to a stored row.
    const int id = m_bills.value(QStringLiteral("ID")).toInt();
    // Fixed expenses are deleted at once without any question, with the cheque flag false.
    if (m_mode == Mode::FixedExpenses) {
        DeleteBill(m_conexao, m_kind.table, id, false);
        Dialogs().information(QStringLiteral("Excluido com sucesso!"));
    } else {
        // The cheque question is asked only for a payable in settle mode whose DESPESA is CHEQUE.
        // Because && stops early, no dialog appears for any other row.
        const bool cheque = m_mode == Mode::SettleMany && m_kind.payables() &&
                            m_bills.text(QStringLiteral("DESPESA")) == QLatin1String("CHEQUE") &&
                            Dialogs().question(QStringLiteral("AVISO"),
                                               QStringLiteral("Deseja excluir esse cheque ?"));
        // The series question is asked for every delete outside the fixed mode, and its answer
        // goes to DeleteBill.
        const bool series =
            Dialogs().question(QStringLiteral("AVISO"),
                               QStringLiteral("Deseja excluir todos os itens pendentes dessa "
                                              "despesa ?"));
        DeleteBill(m_conexao, m_kind.table, id, cheque, series);
        // The confirmation is skipped in only one case. For example, answering yes to the series
        // question for a receivable in settle mode shows no "Registro Excluido!".
        if (!(series && !m_kind.payables() && m_mode == Mode::SettleMany)) {
            Dialogs().information(QStringLiteral("Registro Excluido!"));
        }
    }
    // The list is reread so the deleted row, or the series, leaves the grid, and then the total is
    // recomputed.
    m_bills.refresh();
    refreshTotal();
}

void BillGridWindow::updateClick()
{
    if (m_bills.state() == ClientDataSet::State::Edit) {
        m_bills.post();
    }
    // Errors are tolerated here. When the result is not ok, only the first error is shown and the
    // total is left as it was.
    const ApplyResult result = m_bills.applyUpdates(ClientDataSet::ErrorsTolerated);
    if (!result.ok()) {
        Dialogs().information(result.firstError);
        return;
    }
    Dialogs().information(QStringLiteral("Atualizado com sucesso !"));
    refreshTotal();
}

void BillGridWindow::printClick()
{
    // Each mode sets the title and header. Only the receivables settle print leaves the footer
    // off, and the fixed print has no total in its header.
    BillListPrint print;
    print.columns = OpenBillColumns();
    print.footerUser = ConfigLoggedUser();
    switch (m_mode) {
    case Mode::SettleMany:
        print.title = m_kind.settleCaption;
        print.headerLines << totalText();
        print.footer = m_kind.payables();
        break;
    case Mode::AllBills:
        print.title = QStringLiteral("Relação de Todas as Contas ");
        print.headerLines << totalText();
        print.footer = true;
        break;
    case Mode::FixedExpenses:
        print.title = QStringLiteral("Relação de Contas a Pagar Fixa");
        print.footer = true;
        break;
    }
    // The rows come from m_bills under its current filter, so the print matches what the grid
    // shows.
    const DataSetReportSource rows(m_bills);
    ShowBillReport(this, BillListLayout(print), rows);
}

void BillGridWindow::nameFilter()
{
    if (m_kind.payables()) {
        // The name window filters the same shared dataset this grid shows, which is why the total
        // is recomputed after it closes.
        ShowModalAndFree<TfrmFiltranome>(this);
    } else {
        ShowModalAndFree<TfrmFiltranomeReceber>(this);
    }
    refreshTotal();
}

void BillGridWindow::ratesClick()
{
    // Both boxes are prefilled with the stored rates, and cancelling either one saves nothing. The
    // window closes only after both rates are saved.
    const LateFeeRates rates = CurrentLateFeeRates(m_conexao);
    const std::optional<QString> interest =
        Dialogs().inputBox(QStringLiteral("Informe a Taxa de Juros a.m"),
                           QStringLiteral("Taxa de Juros a.m"), rates.interestText);
    if (!interest) {
        return;
    }
    const std::optional<QString> fine =
        Dialogs().inputBox(QStringLiteral("Informe a Taxa da Multa"),
                           QStringLiteral("Taxa da Multa"), rates.fineText);
    if (!fine) {
        return;
    }
    SaveLateFeeRates(m_conexao, *interest, *fine);
    Dialogs().information(QStringLiteral("Atualizado com sucesso!"));
    close();
}

void BillGridWindow::rowChosen()
{
    // Only the settle grid hands a row back. Accepting ends the dialog through done(), which keeps
    // that row current.
    if (m_mode != Mode::SettleMany || m_bills.recNo() < 0) {
        return;
    }
    if (Dialogs().question(QStringLiteral("ALERTA"),
                           QStringLiteral("Deseja editar esta conta?"))) {
        accept();
    }
}

void BillGridWindow::done(int result)
{
    // The list window shows the row chosen here, under its own filter.
    const QVariant current = m_bills.isActive() && m_bills.recNo() >= 0
                                 ? m_bills.value(QStringLiteral("ID"))
                                 : QVariant();
    m_bills.cancelUpdates();
    ApplyFilter(m_bills, m_kind.openFilter);
    if (current.isValid()) {
        // The result of locate is not checked. A bill outside openFilter leaves the cursor
        // wherever the new filter put it.
        m_bills.locate(QStringLiteral("ID"), current);
    }
    QDialog::done(result);
}

// Each window class below fixes one pairing of kind and mode, and gives the window its object
// name.
TfrmQuitasAll::TfrmQuitasAll(QWidget *parent)
    : BillGridWindow(PayablesKind(), Mode::SettleMany, parent)
{
    setObjectName(QStringLiteral("frmQuitasAll"));
}

TfrmQuitasAllR::TfrmQuitasAllR(QWidget *parent)
    : BillGridWindow(ReceivablesKind(), Mode::SettleMany, parent)
{
    setObjectName(QStringLiteral("frmQuitasAllR"));
}

TfrmTodas::TfrmTodas(QWidget *parent) : BillGridWindow(PayablesKind(), Mode::AllBills, parent)
{
    setObjectName(QStringLiteral("frmTodas"));
}

TfrmTodasR::TfrmTodasR(QWidget *parent) : BillGridWindow(ReceivablesKind(), Mode::AllBills, parent)
{
    setObjectName(QStringLiteral("frmTodasR"));
}

TfrmDespesaFixa::TfrmDespesaFixa(QWidget *parent)
    : BillGridWindow(PayablesKind(), Mode::FixedExpenses, parent)
{
    setObjectName(QStringLiteral("frmDespesaFixa"));
}

// ---------------------------------------------------------------- date range

DateRangeWindow::DateRangeWindow(const QString &caption, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(caption);
    ApplyWindowColour(this);
    auto *form = new QFormLayout(this);
    m_first = DatePicker(this, "DateTimePicker1");
    m_last = DatePicker(this, "DateTimePicker2");
    form->addRow(QStringLiteral("DATA INICIAL"), m_first);
    form->addRow(QStringLiteral("DATA FINAL"), m_last);
    QPushButton *filter = NamedButton(this, "Button1", QStringLiteral("FILTRAR"));
    form->addRow(filter);
    connect(filter, &QPushButton::clicked, this, Guarded(this, &DateRangeWindow::filterClick));
    CentreWindow(this);
}

void DateRangeWindow::filterClick()
{
    // Accepting is all this does: callers check exec() for Accepted, and only then read first()
    // and last().
    accept();
}

QDate DateRangeWindow::first() const
{
    return m_first->date();
}

QDate DateRangeWindow::last() const
{
    return m_last->date();
}

TfrmRelFixa::TfrmRelFixa(QWidget *parent) : DateRangeWindow(QStringLiteral("Relatório"), parent)
{
    setObjectName(QStringLiteral("frmRelFixa"));
}

// ---------------------------------------------------------------- settled bills

SettledBillsWindow::SettledBillsWindow(const BillKind &kind, QWidget *parent)
    : QDialog(parent), m_kind(kind), m_conexao(DMconexao::current().conexao),
      m_bills(SharedDataSet(kind.dataset))
{
    setWindowTitle(kind.settledCaption);
    ApplyWindowColour(this);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    // Builds a DBEdit bound to one field of m_bills. It is parented to the given owner so that
    // edits inside a group box belong to that box, and it is added to the given form.
    const auto bound = [&](QWidget *owner, QFormLayout *into, const char *name,
                           const QString &label, const QString &field) {
        auto *edit = new DBEdit(&m_bills, field, owner);
        edit->setObjectName(QLatin1String(name));
        into->addRow(label, edit);
        return edit;
    };
    bound(this, form, "DBEdit1", QStringLiteral("NUMERO DO DOCUMENTO"), QStringLiteral("N_DOC"));
    bound(this, form, "DBEdit2", QStringLiteral("DATA DE ENTRADA"), QStringLiteral("DT_ENTRADA"));
    // VALOR is shown in money format; the other edits use their default format.
    bound(this, form, "DBEdit3", QStringLiteral("VALOR"), QStringLiteral("VALOR"))
        ->setNumberFormat(NumberFormat::money());
    bound(this, form, "DBEdit4", QStringLiteral("VENCIMENTO"), QStringLiteral("VENC"));
    // The fee and amount-due fields appear only for receivables.
    if (!kind.payables()) {
        bound(this, form, "DBEdit10", QStringLiteral("JUROS"), QStringLiteral("JUROS"));
        bound(this, form, "DBEdit11", QStringLiteral("MULTA"), QStringLiteral("MULTA"));
        bound(this, form, "DBEdit12", QStringLiteral("A RECEBER"), QStringLiteral("A_RECEBER"));
    }
    bound(this, form, "DBEdit13", kind.paymentLabel, QStringLiteral("FORMA_PAG"));
    bound(this, form, "DBEdit14", QStringLiteral("CATEGORIA"), QStringLiteral("CATEGORIA"));
    // PARCELA is not a bound field; showCurrent composes it from two fields on each move.
    m_instalment = new QLineEdit(this);
    m_instalment->setObjectName(QStringLiteral("EditParcela"));
    m_instalment->setReadOnly(true);
    form->addRow(QStringLiteral("PARCELA"), m_instalment);
    auto *notes = new DBMemo(this);
    notes->setDataField(&m_bills, QStringLiteral("OBS"));
    notes->setMaximumHeight(50);
    form->addRow(QStringLiteral("OBS"), notes);
    layout->addLayout(form);

    auto *party = new QGroupBox(kind.partyGroup, this);
    auto *partyForm = new QFormLayout(party);
    bound(party, partyForm, "DBEdit5", QStringLiteral("CÓDIGO"), QStringLiteral("ID_RESP"));
    bound(party, partyForm, "DBEdit6", QStringLiteral("NOME"), QStringLiteral("NOME"));
    bound(party, partyForm, "DBEdit7", QStringLiteral("ORIGEM"), QStringLiteral("ORIGEM"));
    layout->addWidget(party);

    auto *cash = new QGroupBox(QStringLiteral("LANÇAMENTO NO CAIXA"), this);
    auto *cashForm = new QFormLayout(cash);
    bound(cash, cashForm, "DBEdit8", kind.dateLabel, QStringLiteral("DT_PGTO"));
    bound(cash, cashForm, "DBEdit9", QStringLiteral("CAIXA"), QStringLiteral("CAIXA"));
    // STATUS is shown as a word derived in showCurrent, never as the stored number.
    m_status = new QLineEdit(cash);
    m_status->setObjectName(QStringLiteral("EditStatus"));
    m_status->setReadOnly(true);
    cashForm->addRow(QStringLiteral("STATUS"), m_status);
    layout->addWidget(cash);

    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("LabelCount"));
    layout->addWidget(m_count);
    auto *navigator = new DBNavigator(this);
    navigator->setDataSet(&m_bills);
    // The navigator only moves between rows; editing goes through the bound edits and the
    // Atualizar button.
    navigator->setVisibleButtons(
        {DBNavigator::First, DBNavigator::Prior, DBNavigator::Next, DBNavigator::Last});
    layout->addWidget(navigator);

    auto *buttons = new QHBoxLayout;
    QPushButton *remove = NamedButton(
        this, "Button1", kind.payables() ? QStringLiteral("Apagar") : QStringLiteral("APAGAR"));
    QPushButton *search = NamedButton(this, "Button2", QStringLiteral("Pesquisar"));
    QPushButton *report = NamedButton(this, "Button3", QStringLiteral("Relatório"));
    QPushButton *receipt = NamedButton(this, "Button5", kind.receiptButton);
    connect(remove, &QPushButton::clicked, this, Guarded(this, &SettledBillsWindow::deleteClick));
    connect(search, &QPushButton::clicked, this, Guarded(this, &SettledBillsWindow::searchClick));
    connect(report, &QPushButton::clicked, this, Guarded(this, &SettledBillsWindow::reportClick));
    connect(receipt, &QPushButton::clicked, this,
            Guarded(this, &SettledBillsWindow::receiptClick));
    buttons->addWidget(remove);
    buttons->addWidget(search);
    buttons->addWidget(report);
    if (kind.payables()) {
        QPushButton *update = NamedButton(this, "Button4", QStringLiteral("Atualizar"));
        connect(update, &QPushButton::clicked, this,
                Guarded(this, &SettledBillsWindow::updateClick));
        buttons->addWidget(update);
    }
    buttons->addWidget(receipt);
    layout->addLayout(buttons);

    // currentChanged is connected before the filter is applied and before first(), so the opening
    // row already fills the status and instalment boxes.
    connect(&m_bills, &ClientDataSet::currentChanged, this, [this] { showCurrent(); });
    ApplyFilter(m_bills, kind.settledFilter);
    m_bills.first();
    refreshCount();
    // The reset connection is made after the first explicit count, so later re-filters, such as
    // the one after a report, update the count themselves.
    connect(&m_bills, &ClientDataSet::reset, this, [this] { refreshCount(); });
    resize(520, 700);
    CentreWindow(this);
}

void SettledBillsWindow::refreshCount()
{
    // The label text says "Contas Pagas" for both kinds. It is followed by showCurrent, because a
    // new list may have a new current row.
    m_count->setText(
        QStringLiteral("Nº de Contas Pagas: ") +
        QString::number(SummariseBills(m_bills, QStringLiteral("VALOR"), false).count));
    showCurrent();
}

void SettledBillsWindow::showCurrent()
{
    // With no open list or no current row, both derived boxes are cleared instead of showing stale
    // values.
    if (!m_bills.isActive() || m_bills.recNo() < 0) {
        m_status->clear();
        m_instalment->clear();
        return;
    }
    // Any STATUS of 1 or more reads PAGO, and 0 reads PENDENTE.
    const bool paid = m_bills.value(QStringLiteral("STATUS")).toInt() >= 1;
    m_status->setText(paid ? QStringLiteral("PAGO") : QStringLiteral("PENDENTE"));
    m_status->setStyleSheet(paid ? QStringLiteral("color: darkgreen;")
                                 : QStringLiteral("color: maroon;"));
    // The total count comes first, then the number: QTD_PARCELA 3 with PARCELA_N 1 shows "3/1".
    m_instalment->setText(m_bills.text(QStringLiteral("QTD_PARCELA")) + QStringLiteral("/") +
                          m_bills.text(QStringLiteral("PARCELA_N")));
}

void SettledBillsWindow::deleteClick()
{
    if (m_bills.recNo() < 0) {
        return;
    }
    // The bill is deleted without a question. Only the payables window confirms it afterwards.
    DeleteBill(m_conexao, m_kind.table, m_bills.value(QStringLiteral("ID")).toInt(), false);
    if (m_kind.payables()) {
        Dialogs().information(QStringLiteral("Registro Excluido"));
    }
}

void SettledBillsWindow::searchClick()
{
    const std::optional<QString> answer =
        Dialogs().inputBox(QStringLiteral("Digite o ID da Conta"),
                           QStringLiteral(" Digite o ID da Conta "), QString());
    if (!answer) {
        return;
    }
    bool ok = false;
    // The typed text is trimmed before it is read as a number. Text that is not a number, and an
    // ID that cannot be located, give the same message.
    const int id = answer->trimmed().toInt(&ok);
    if (!ok || !m_bills.locate(QStringLiteral("ID"), id)) {
        Dialogs().information(QStringLiteral("Conta não encontrada"));
    }
}

void SettledBillsWindow::reportClick()
{
    if (m_kind.payables()) {
        // The report window filters the same shared dataset, so the settled filter is applied
        // again once it closes.
        ShowModalAndFree<TfrmRelPagas>(this);
    } else {
        ShowModalAndFree<TfrmRelRecebidas>(this);
    }
    ApplyFilter(m_bills, m_kind.settledFilter);
}

void SettledBillsWindow::updateClick()
{
    if (m_bills.state() == ClientDataSet::State::Edit) {
        m_bills.post();
    }
    // Nothing is tolerated here: a refused update throws, and the success message is not reached.
    m_bills.applyUpdates(ClientDataSet::NoErrorAllowed).throwIfRefused();
    Dialogs().information(QStringLiteral("Atualizado com Sucesso"));
}

void SettledBillsWindow::receiptClick()
{
    if (m_bills.recNo() < 0) {
        return;
    }
    // The receipt uses the current row's display text for VALOR, and it is dated today rather than
    // with DT_PGTO.
    ReceiptData receipt;
    receipt.billId = m_bills.value(QStringLiteral("ID")).toInt();
    receipt.name = m_bills.text(QStringLiteral("NOME"));
    receipt.valueText = m_bills.text(QStringLiteral("VALOR"));
    receipt.description = m_bills.text(QStringLiteral("ORIGEM"));
    receipt.date = QDate::currentDate();
    receipt.received = !m_kind.payables();
    ShowBillReport(this, ReceiptLayout(receipt), ReceiptRows(receipt));
}

void SettledBillsWindow::done(int result)
{
    // The dataset is shared with the other windows, so closing drops pending edits and puts back
    // the open-bills filter they expect.
    m_bills.cancelUpdates();
    ApplyFilter(m_bills, m_kind.openFilter);
    QDialog::done(result);
}

TfrmContasPagas::TfrmContasPagas(QWidget *parent) : SettledBillsWindow(PayablesKind(), parent)
{
    setObjectName(QStringLiteral("frmContasPagas"));
}

TfrmContasRecebidas::TfrmContasRecebidas(QWidget *parent)
    : SettledBillsWindow(ReceivablesKind(), parent)
{
    setObjectName(QStringLiteral("frmContasRecebidas"));
}

// ---------------------------------------------------------------- settled report

SettledReportWindow::SettledReportWindow(const BillKind &kind, QWidget *parent)
    : DateRangeWindow(kind.reportCaption, parent), m_kind(kind)
{
}

void SettledReportWindow::filterClick()
{
    // The report filters the shared dataset to settled bills with a due date in the range. It is
    // VENC that is compared, not the payment date.
    ClientDataSet &bills = SharedDataSet(m_kind.dataset);
    ApplyFilter(bills, QStringLiteral("STATUS=1 and VENC >=") + quotedDate(first()) +
                           QStringLiteral(" and VENC <=") + quotedDate(last()));
    BillListPrint print;
    print.title = m_kind.reportTitle;
    print.columns = m_kind.payables() ? PaidBillColumns() : ReceivedBillColumns();
    print.headerLines << QStringLiteral("Data Inicial: ") + BrazilianDateText(first())
                      << QStringLiteral("Data Final: ") + BrazilianDateText(last());
    // Payables print "Total " and receivables print "Total: ", each followed by the cent total of
    // the rows the filter just kept.
    print.summaryLine =
        (m_kind.payables() ? QStringLiteral("Total ") : QStringLiteral("Total: ")) +
        CentsMoneyText(SummariseBills(bills).totalCents);
    const DataSetReportSource rows(bills);
    ShowBillReport(this, BillListLayout(print), rows);
}

TfrmRelPagas::TfrmRelPagas(QWidget *parent) : SettledReportWindow(PayablesKind(), parent)
{
    setObjectName(QStringLiteral("frmRelPagas"));
}

TfrmRelRecebidas::TfrmRelRecebidas(QWidget *parent)
    : SettledReportWindow(ReceivablesKind(), parent)
{
    setObjectName(QStringLiteral("frmRelRecebidas"));
}

// ---------------------------------------------------------------- name filter

NameFilterWindow::NameFilterWindow(const BillKind &kind, QWidget *parent)
    : QDialog(parent), m_kind(kind)
{
    setWindowTitle(QStringLiteral("Filtrar por Nome"));
    ApplyWindowColour(this);
    // The names come from a dataset of this window's own, opened at once with the kind's query and
    // freed with the window.
    m_names = new ClientDataSet(&DMconexao::current().conexao, this);
    m_names->setObjectName(QStringLiteral("CDSnomes"));
    m_names->setCommandText(kind.namesQuery);
    m_names->open();
    auto *layout = new QVBoxLayout(this);
    auto *search = new QHBoxLayout;
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("Edit1"));
    QPushButton *find = NamedButton(this, "Button1", QStringLiteral("Pesquisar"));
    search->addWidget(m_text);
    search->addWidget(find);
    layout->addLayout(search);
    m_grid = new DBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setDataSet(m_names);
    m_grid->setColumns({DBGridColumn::text(QStringLiteral("NOME"), QString(), 300)});
    m_grid->setReadOnly(true);
    m_grid->setRowSelect(true);
    layout->addWidget(m_grid);
    connect(find, &QPushButton::clicked, this, Guarded(this, &NameFilterWindow::searchClick));
    connect(m_grid, &QAbstractItemView::doubleClicked, this,
            Guarded(this, &NameFilterWindow::choose));
    connect(m_grid, &DBGrid::enterPressed, this, Guarded(this, &NameFilterWindow::choose));
    resize(380, 420);
    CentreWindow(this);
}

void NameFilterWindow::searchClick()
{
    // Narrows the list to names matching the typed text with FilterLike; an empty box passes empty
    // text along.
    FilterLike(*m_names, QStringLiteral("NOME"), m_text->text(), QString());
}

void NameFilterWindow::choose()
{
    // With no name selected, nothing happens and the window stays open.
    if (m_names->recNo() < 0) {
        return;
    }
    ClientDataSet &bills = SharedDataSet(m_kind.dataset);
    // Pending edits on the shared bills are dropped, and then the filter becomes an exact match on
    // the chosen name.
    bills.cancelUpdates();
    ApplyFilter(bills,
                QStringLiteral("NOME = ") + FilterLiteral(m_names->text(QStringLiteral("NOME"))));
    accept();
}

void NameFilterWindow::keyPressEvent(QKeyEvent *event)
{
    // Escape rejects, so no filter changes. Enter in the grid chooses through RunGuarded, and
    // other keys go to the dialog's default handling.
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_grid->hasFocus()) {
        RunGuarded([this] { choose(); });
        return;
    }
    QDialog::keyPressEvent(event);
}

// The two name windows differ only in the kind of bill they filter and in their object name.
TfrmFiltranome::TfrmFiltranome(QWidget *parent) : NameFilterWindow(PayablesKind(), parent)
{
    setObjectName(QStringLiteral("frmFiltranome"));
}

TfrmFiltranomeReceber::TfrmFiltranomeReceber(QWidget *parent)
    : NameFilterWindow(ReceivablesKind(), parent)
{
    setObjectName(QStringLiteral("frmFiltranomeReceber"));
}
