// The list of open bills, and the small windows it opens for the current
// bill: settle it, pay part of it, see its history.
#include "accounts/billoperations.h"
#include "accounts/billprints.h"
#include "accounts/billwidgets.h"
#include "accounts/billwindows.h"
#include "data/backgroundwork.h"
#include "data/clientdataset.h"
#include "data/datasetops.h"
#include "data/dmconexao.h"
#include "data/money.h"
#include "ui/actionguard.h"
#include "ui/datasetfill.h"
#include "ui/dbcombobox.h"
#include "ui/dbedit.h"
#include "ui/dbgrid.h"
#include "ui/dbmemo.h"
#include "ui/dbnavigator.h"
#include "ui/dialogs.h"
#include "ui/windowregistry.h"
#include "ui/windowsetup.h"

#include <QCheckBox>
#include <QCoreApplication>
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

// Each twin gets its own menu path; both construct BillListWindow and differ only in the kind they
// pass.
SC_REGISTER_WINDOW("Financeiro/Contas a Pagar", TfrmContasPagar);
SC_REGISTER_WINDOW("Financeiro/Contas a Receber", TfrmContasRecebe);

namespace {

// The label is parented, so Qt deletes it together with the window.
QLabel *caption(QWidget *parent, const QString &text)
{
    return new QLabel(text, parent);
}

} // namespace

// The steps run in order: receivables fee parameters first, then the widgets, then the open-bills
// filter and the first row, then the count and the overdue label, and only then the background
// write, so the list is already shown when the write starts.
BillListWindow::BillListWindow(const BillKind &kind, QWidget *parent)
    : QDialog(parent), m_kind(kind), m_conexao(DMconexao::current().conexao),
      m_bills(SharedDataSet(kind.dataset))
{
    // Receivables are listed with today's late fees computed by the select,
    // and the rows are written on a connection of their own meanwhile: every
    // overdue row's fees changing is a write of most of the table, which the
    // user need not wait for.
    const QDate today = QDate::currentDate();
    // The fee parameters are set before the filter is applied and the first row is read, so the
    // values shown come from today's rates.
    if (!m_kind.payables()) {
        SetLateFeeParams(m_bills, CurrentLateFeeRates(m_conexao), today);
    }
    setupUi();
    ApplyFilter(m_bills, m_kind.openFilter);
    m_bills.first();
    refreshLabels();
    // A reset of the shared dataset recounts the bills, for example after RefreshSharedAfterCommit
    // reloads CDSreceber once the background write ends.
    connect(&m_bills, &ClientDataSet::reset, this, [this] { refreshLabels(); });
    if (!m_kind.payables()) {
        StartLateFeesWrite(m_conexao, today);
    }
}

// The result lives in a shared_ptr because both lambdas use it after this function has returned.
// The worker writes it on its own connection, built from the same parameters. The completion is
// tied to the application object, not to a window, so it still runs after the list window has
// closed.
void StartLateFeesWrite(Connection &connection, const QDate &today)
{
    auto written = std::make_shared<LateFeesWritten>();
    BackgroundWork::start(
        QStringLiteral("late fees"), connection.params(),
        [written, today](Connection &aside) { *written = WriteLateFees(aside, today); },
        QCoreApplication::instance(),
        [written](const QString &error) {
            // A non-empty error means the write did not complete.
            if (!error.isEmpty()) {
                // The list still shows today's fees; the rows are written at
                // the next opening (another workstation held one of them).
                Dialogs().information(QStringLiteral("Juros e multa não foram atualizados: ") +
                                      error);
                return;
            }
            // Rows the select could not compute are shown as written now.
            if (DMconexao *module = DMconexao::currentOrNull(); module && written->byProgram > 0) {
                RefreshSharedAfterCommit(module->conexao, QStringLiteral("CDSreceber"));
            }
        });
}

void BillListWindow::setupUi()
{
    // Every caption, menu text and label that differs between the twins comes from m_kind.
    setWindowTitle(m_kind.listCaption);
    ApplyWindowColour(this);
    auto *layout = new QVBoxLayout(this);

    auto *menu = new QMenuBar(this);
    layout->setMenuBar(menu);
    QMenu *locate = menu->addMenu(QStringLiteral("Localizar"));
    locate->addAction(QStringLiteral("por ID"), this, Guarded(this, &BillListWindow::locateById));
    locate->addAction(QStringLiteral("por nome"), this,
                      Guarded(this, &BillListWindow::locateByName));
    QMenu *settle = menu->addMenu(m_kind.settleMenu);
    settle->setObjectName(QStringLiteral("MenuQuitar"));
    settle->addAction(QStringLiteral("Esta conta"), this,
                      Guarded(this, &BillListWindow::settleOne));
    settle->addAction(QStringLiteral("Varias contas"), this,
                      Guarded(this, &BillListWindow::settleMany));
    settle->addAction(m_kind.partMenu, this, Guarded(this, &BillListWindow::payPart));
    menu->addAction(m_kind.settledMenu, this, Guarded(this, &BillListWindow::settledBills));
    // Only payables get the fixed-expenses entry, and only receivables get the promissory-notes
    // entry below.
    if (m_kind.payables()) {
        menu->addAction(QStringLiteral("Despesas Fixas"), this,
                        Guarded(this, &BillListWindow::fixedExpenses));
    }
    menu->addAction(m_kind.listAllMenu, this, Guarded(this, &BillListWindow::listAll));
    if (!m_kind.payables()) {
        menu->addAction(QStringLiteral("Gerar Promissória"), this,
                        Guarded(this, &BillListWindow::promissoryNotes));
    }

    auto *form = new QFormLayout;
    // The lambda captures form by reference, which is safe because it is only called inside this
    // method.
    const auto bound = [&](const char *name, const QString &label, const QString &field) {
        auto *edit = new DBEdit(&m_bills, field, this);
        edit->setObjectName(QLatin1String(name));
        form->addRow(caption(this, label), edit);
        return edit;
    };
    bound("DBEdit1", QStringLiteral("NUMERO DO DOCUMENTO"), QStringLiteral("N_DOC"));
    bound("DBEdit2", QStringLiteral("ENTRADA"), QStringLiteral("DT_ENTRADA"));
    bound("DBEdit3", QStringLiteral("VALOR"), QStringLiteral("VALOR"))
        ->setNumberFormat(NumberFormat::money());
    bound("DBEdit4", QStringLiteral("VENCIMENTO"), QStringLiteral("VENC"));
    auto *payment = new DBComboBox(this);
    payment->setObjectName(QStringLiteral("DBComboBox1"));
    payment->addItems(PaymentForms());
    payment->setDataField(&m_bills, QStringLiteral("FORMA_PAG"));
    form->addRow(caption(this, m_kind.paymentLabel), payment);
    auto *category = new DBComboBox(this);
    category->setObjectName(QStringLiteral("DBComboBox2"));
    category->addItems(BillCategories());
    category->setDataField(&m_bills, QStringLiteral("CATEGORIA"));
    form->addRow(caption(this, QStringLiteral("CATEGORIA")), category);
    // PARCELA combines two fields, PARCELA_N and QTD_PARCELA, so it is a plain read-only edit that
    // showCurrent fills instead of a bound one.
    m_instalment = new QLineEdit(this);
    m_instalment->setObjectName(QStringLiteral("EditParcela"));
    m_instalment->setReadOnly(true);
    form->addRow(caption(this, QStringLiteral("PARCELA")), m_instalment);
    auto *notes = new DBMemo(this);
    notes->setObjectName(QStringLiteral("DBMemo1"));
    notes->setDataField(&m_bills, QStringLiteral("OBS"));
    notes->setMaximumHeight(60);
    form->addRow(caption(this, QStringLiteral("OBS")), notes);
    layout->addLayout(form);

    auto *party = new QGroupBox(m_kind.partyGroup, this);
    party->setObjectName(QStringLiteral("GroupParty"));
    auto *partyForm = new QFormLayout(party);
    auto *code = new DBEdit(&m_bills, QStringLiteral("ID_RESP"), party);
    code->setObjectName(QStringLiteral("DBEdit5"));
    partyForm->addRow(caption(party, QStringLiteral("CÓDIGO")), code);
    // Payables take the name as free text; receivables pick it from a combo filled from the client
    // dataset.
    if (m_kind.payables()) {
        auto *name = new DBEdit(&m_bills, QStringLiteral("NOME"), party);
        name->setObjectName(QStringLiteral("DBEdit6"));
        partyForm->addRow(caption(party, QStringLiteral("NOME")), name);
    } else {
        auto *name = new DBComboBox(party);
        // Both kinds give the name widget the same object name, so a lookup by that name finds it
        // whichever widget type it is.
        name->setObjectName(QStringLiteral("DBEdit6"));
        // The combo is filled only when the data module has the party dataset; otherwise it stays
        // empty but is still bound to NOME.
        if (DMconexao::current().has(m_kind.partyDataset)) {
            FillDbComboBox(OpenedShared(m_kind.partyDataset), QStringLiteral("NOME"),
                           QStringLiteral("ID"), name);
        }
        name->setDataField(&m_bills, QStringLiteral("NOME"));
        partyForm->addRow(caption(party, QStringLiteral("NOME")), name);
    }
    auto *origin = new DBEdit(&m_bills, QStringLiteral("ORIGEM"), party);
    origin->setObjectName(QStringLiteral("DBEdit7"));
    partyForm->addRow(caption(party, QStringLiteral("ORIGEM")), origin);
    layout->addWidget(party);

    auto *cash = new QGroupBox(QStringLiteral("LANÇAMENTO NO CAIXA"), this);
    auto *cashForm = new QFormLayout(cash);
    auto *cashType = new DBComboBox(cash);
    cashType->setObjectName(QStringLiteral("DBComboBox3"));
    cashType->setDataField(&m_bills, QStringLiteral("CAIXA"));
    cashForm->addRow(caption(cash, QStringLiteral("CAIXA")), cashType);
    m_count = new QLabel(cash);
    m_count->setObjectName(QStringLiteral("LabelCount"));
    cashForm->addRow(m_count);
    layout->addWidget(cash);

    m_overdue = new QLabel(QStringLiteral("Conta vencida"), this);
    m_overdue->setObjectName(QStringLiteral("LabelVencida"));
    m_overdue->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    // Hidden until showCurrent finds a payable that is past its due date.
    m_overdue->setVisible(false);
    layout->addWidget(m_overdue);

    auto *navigator = new DBNavigator(this);
    navigator->setObjectName(QStringLiteral("DBNavigator1"));
    navigator->setDataSet(&m_bills);
    navigator->setVisibleButtons(
        {DBNavigator::First, DBNavigator::Prior, DBNavigator::Next, DBNavigator::Last});
    layout->addWidget(navigator);

    auto *buttons = new QHBoxLayout;
    QPushButton *include = NamedButton(this, "Button1", QStringLiteral("INCLUIR"));
    QPushButton *save = NamedButton(this, "Button2", QStringLiteral("GRAVAR"));
    QPushButton *remove = NamedButton(this, "Button3", QStringLiteral("APAGAR"));
    QPushButton *history = NamedButton(this, "Button4", m_kind.historyButton);
    if (m_kind.payables()) {
        history->setToolTip(QStringLiteral("Histórico de pagamento"));
    }
    // With autoDefault off, pressing Enter in an edit does not click one of these buttons.
    for (QPushButton *button : {include, save, remove, history}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    connect(include, &QPushButton::clicked, this, Guarded(this, &BillListWindow::includeClick));
    connect(save, &QPushButton::clicked, this, Guarded(this, &BillListWindow::saveClick));
    connect(remove, &QPushButton::clicked, this, Guarded(this, &BillListWindow::deleteClick));
    connect(history, &QPushButton::clicked, this, Guarded(this, &BillListWindow::historyClick));

    // Both moving to another row and editing the current one refresh the instalment text and the
    // overdue label.
    connect(&m_bills, &ClientDataSet::currentChanged, this, [this] { showCurrent(); });
    connect(&m_bills, &ClientDataSet::rowChanged, this, [this] { showCurrent(); });
    resize(560, 640);
    CentreWindow(this);
}

void BillListWindow::showCurrent()
{
    // With the dataset closed or no current row (recNo below 0), the derived widgets are cleared
    // rather than left showing the previous bill.
    if (!m_bills.isActive() || m_bills.recNo() < 0) {
        m_instalment->clear();
        m_overdue->setVisible(false);
        return;
    }
    // For example, PARCELA_N 2 and QTD_PARCELA 5 give "2/5".
    m_instalment->setText(m_bills.text(QStringLiteral("PARCELA_N")) + QStringLiteral("/") +
                          m_bills.text(QStringLiteral("QTD_PARCELA")));
    const QDate due = m_bills.value(QStringLiteral("VENC")).toDate();
    // Receivables show their fees instead.
    m_overdue->setVisible(m_kind.payables() && due.isValid() && QDate::currentDate() > due);
}

void BillListWindow::refreshLabels()
{
    // The number comes from SummariseBills over the dataset's current rows, so it follows whatever
    // filter is applied at the moment.
    m_count->setText(
        m_kind.countLabel +
        QString::number(SummariseBills(m_bills, QStringLiteral("VALOR"), false).count));
    showCurrent();
}

// The dataset is shared and other windows apply their own filters to it, so this puts the
// open-bills filter back and recounts.
void BillListWindow::restoreFilter()
{
    ApplyFilter(m_bills, m_kind.openFilter);
    refreshLabels();
}

void BillListWindow::keyPressEvent(QKeyEvent *event)
{
    // Escape closes the window directly, and the return keeps QDialog from handling the key a
    // second time.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void BillListWindow::includeClick()
{
    if (m_kind.payables()) {
        ShowModalAndFree<TfrmIncluirConta>(this);
    } else {
        ShowModalAndFree<TfrmIncluirContaR>(this);
    }
    // The modal may have added rows to the shared dataset, so the count and the labels are
    // refreshed after it closes.
    refreshLabels();
}

void BillListWindow::saveClick()
{
    // A pending edit or insert is posted first so that applyUpdates sends it; throwIfRefused
    // raises when the server refuses any change, and then the success message is not shown.
    if (m_bills.state() == ClientDataSet::State::Edit ||
        m_bills.state() == ClientDataSet::State::Insert) {
        m_bills.post();
    }
    m_bills.applyUpdates(ClientDataSet::NoErrorAllowed).throwIfRefused();
    Dialogs().information(m_kind.saveMessage);
}

void BillListWindow::deleteClick()
{
    // With no current row there is nothing to delete.
    if (m_bills.recNo() < 0) {
        return;
    }
    if (!Dialogs().question(QStringLiteral("AVISO"),
                            QStringLiteral("Deseja Excluir esse Registro?"))) {
        return;
    }
    // Because of the &&, the cheque question is asked only for rows whose DESPESA is CHEQUE; for
    // every other row the flag is false without asking.
    const bool cheque = m_bills.text(QStringLiteral("DESPESA")) == QLatin1String("CHEQUE") &&
                        Dialogs().question(QStringLiteral("AVISO"),
                                           QStringLiteral("Deseja excluir esse cheque ?"));
    // The ID is read while the row is still current, before DeleteBill runs.
    DeleteBill(m_conexao, m_kind.table, m_bills.value(QStringLiteral("ID")).toInt(), cheque);
    Dialogs().information(QStringLiteral("Excluido com sucesso!"));
    refreshLabels();
}

void BillListWindow::historyClick()
{
    if (m_bills.recNo() < 0) {
        return;
    }
    const int id = m_bills.value(QStringLiteral("ID")).toInt();
    if (m_kind.payables()) {
        ShowModalAndFree<TfrmHistConta>(id, this);
    } else {
        ShowModalAndFree<TfrmHistContaR>(id, this);
    }
}

void BillListWindow::locateById()
{
    const std::optional<QString> answer =
        Dialogs().inputBox(QStringLiteral("Digite o ID da Conta"),
                           QStringLiteral(" Digite o ID da Conta "), QString());
    bool ok = false;
    // ok stays false when the box is cancelled or the text is not a whole number; for example,
    // "12a" shows the not-found message, while Cancel shows nothing.
    const int id = answer ? answer->trimmed().toInt(&ok) : 0;
    if (!ok || !m_bills.locate(QStringLiteral("ID"), id)) {
        if (answer) {
            Dialogs().information(QStringLiteral("Conta não encontrada"));
        }
    }
}

void BillListWindow::locateByName()
{
    const std::optional<QString> answer = Dialogs().inputBox(
        QStringLiteral("Digite o nome"), QStringLiteral(" Digite o nome "), QString());
    // A cancelled box or empty text leaves the current row where it was.
    if (answer && !answer->isEmpty()) {
        m_bills.locate(QStringLiteral("NOME"), *answer, true, true);
    }
}

void BillListWindow::settleOne()
{
    if (m_bills.recNo() < 0) {
        return;
    }
    // The ID is taken before the modal opens, so that window works on this bill even if the shared
    // dataset moves meanwhile.
    const int id = m_bills.value(QStringLiteral("ID")).toInt();
    if (m_kind.payables()) {
        ShowModalAndFree<Tfrmquitaruni>(id, this);
    } else {
        ShowModalAndFree<TfrmquitaruniR>(id, this);
    }
    refreshLabels();
}

void BillListWindow::settleMany()
{
    // Settling several bills does not depend on the current row, so it needs no recNo check.
    if (m_kind.payables()) {
        ShowModalAndFree<TfrmQuitasAll>(this);
    } else {
        ShowModalAndFree<TfrmQuitasAllR>(this);
    }
    refreshLabels();
}

void BillListWindow::payPart()
{
    if (m_bills.recNo() < 0) {
        return;
    }
    // As in settleOne, the bill is fixed by ID before the window opens.
    const int id = m_bills.value(QStringLiteral("ID")).toInt();
    if (m_kind.payables()) {
        ShowModalAndFree<TfrmContaPagarParte>(id, this);
    } else {
        ShowModalAndFree<TfrmRecebeParteR>(id, this);
    }
    refreshLabels();
}

void BillListWindow::settledBills()
{
    if (m_kind.payables()) {
        ShowModalAndFree<TfrmContasPagas>(this);
    } else {
        ShowModalAndFree<TfrmContasRecebidas>(this);
    }
    refreshLabels();
}

void BillListWindow::fixedExpenses()
{
    // Only the payables menu offers this entry, so no kind test is needed here.
    ShowModalAndFree<TfrmDespesaFixa>(this);
    refreshLabels();
}

void BillListWindow::listAll()
{
    if (m_kind.payables()) {
        ShowModalAndFree<TfrmTodas>(this);
    } else {
        ShowModalAndFree<TfrmTodasR>(this);
    }
    refreshLabels();
}

void BillListWindow::promissoryNotes()
{
    if (m_bills.recNo() < 0) {
        return;
    }
    // The current dataset itself is passed, so the notes are built from the bill that is current
    // at this moment.
    ShowPromissoryNotes(this, m_bills);
    refreshLabels();
}

TfrmContasPagar::TfrmContasPagar(QWidget *parent) : BillListWindow(PayablesKind(), parent)
{
    // The object name tells the payables twin apart at run time, since both share one class.
    setObjectName(QStringLiteral("frmContasPagar"));
}

TfrmContasRecebe::TfrmContasRecebe(QWidget *parent) : BillListWindow(ReceivablesKind(), parent)
{
    setObjectName(QStringLiteral("frmContasRecebe"));
}

// ---------------------------------------------------------------- settle one

SettleOneWindow::SettleOneWindow(const BillKind &kind, int billId, QWidget *parent)
    : QDialog(parent), m_kind(kind), m_conexao(DMconexao::current().conexao), m_billId(billId)
{
    // The title is the same for both kinds; only the date caption comes from the kind.
    setWindowTitle(QStringLiteral("Quitar conta Atual"));
    ApplyWindowColour(this);
    auto *form = new QFormLayout(this);
    // The date is prefilled with today's date as Brazilian text and parsed back in saveClick.
    m_date = new QLineEdit(BrazilianDateText(QDate::currentDate()), this);
    m_date->setObjectName(QStringLiteral("Edit1"));
    form->addRow(caption(this, kind.dateLabel), m_date);
    m_value = new QLineEdit(this);
    m_value->setObjectName(QStringLiteral("Edit2"));
    m_value->setReadOnly(true);
    // Payables show VALOR; receivables the amount due today with the fees.
    SqlQuery bill(m_conexao);
    // The table name comes from the kind, and the ID is passed as a bound parameter.
    bill.exec(
        QStringLiteral("select VALOR, VENC from %1 where ID = ?").arg(BillTableName(kind.table)),
        {billId});
    // If no row matches, the value field stays empty.
    if (bill.next()) {
        const QString value = bill.value(0).toString();
        m_value->setText(kind.payables()
                             ? value
                             : ComputeLateFee(value, bill.value(1).toDate(), QDate::currentDate(),
                                              CurrentLateFeeRates(m_conexao))
                                   .amountDue);
    }
    // The query is finished here so it does not keep its result open while the dialog is shown.
    bill.finish();
    form->addRow(caption(this, QStringLiteral("VALOR PAGO")), m_value);
    m_toCash = new QCheckBox(QStringLiteral("Lançar no Caixa"), this);
    m_toCash->setObjectName(QStringLiteral("CheckBox1"));
    m_toCash->setChecked(true);
    form->addRow(m_toCash);
    QPushButton *save = NamedButton(this, "Button1", QStringLiteral("GRAVAR"));
    form->addRow(save);
    connect(save, &QPushButton::clicked, this, Guarded(this, &SettleOneWindow::saveClick));
    CentreWindow(this);
}

void SettleOneWindow::saveClick()
{
    // TellRefusal reports whether the lambda ran to the end; when it did not, nothing else happens
    // here and the window stays open.
    const bool done = TellRefusal([&] {
        SettleBill(m_conexao, m_kind.table, m_billId,
                   {.date = ParseBrazilianDate(m_date->text().trimmed()),
                    .postToCash = m_toCash->isChecked()});
    });
    if (!done) {
        return;
    }
    Dialogs().information(QStringLiteral("Operação realizada com sucesso"));
    // The payables window closes; the receivables one stays, and a second
    // GRAVAR is told the bill is settled.
    if (m_kind.payables()) {
        // Only the payables window closes after a successful settle.
        accept();
    }
}

Tfrmquitaruni::Tfrmquitaruni(int billId, QWidget *parent)
    : SettleOneWindow(PayablesKind(), billId, parent)
{
    setObjectName(QStringLiteral("frmquitaruni"));
}

TfrmquitaruniR::TfrmquitaruniR(int billId, QWidget *parent)
    : SettleOneWindow(ReceivablesKind(), billId, parent)
{
    setObjectName(QStringLiteral("frmquitaruniR"));
}

// ---------------------------------------------------------------- part

PartPaymentWindow::PartPaymentWindow(const BillKind &kind, int billId, QWidget *parent)
    : QDialog(parent), m_kind(kind), m_conexao(DMconexao::current().conexao), m_billId(billId)
{
    setWindowTitle(kind.partCaption);
    // Only the close button is offered in the title bar.
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    ApplyWindowColour(this);
    auto *form = new QFormLayout(this);
    m_description = new QLineEdit(this);
    m_description->setObjectName(QStringLiteral("Edit1"));
    form->addRow(caption(this, QStringLiteral("Descrição:")), m_description);
    m_paid = new QLineEdit(this);
    m_paid->setObjectName(QStringLiteral("Edit2"));
    SetNumberFormat(m_paid, NumberFormat::money());
    form->addRow(caption(this, QStringLiteral("Valor pago:")), m_paid);
    m_remaining = new QLineEdit(this);
    m_remaining->setObjectName(QStringLiteral("Edit3"));
    // Display only: paidLeft writes into it.
    m_remaining->setEnabled(false);
    form->addRow(caption(this, QStringLiteral("Restante")), m_remaining);
    m_date = new QDateEdit(QDate::currentDate(), this);
    m_date->setObjectName(QStringLiteral("DateTimePicker1"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    form->addRow(caption(this, QStringLiteral("Data")), m_date);
    m_register = NamedButton(this, "Button1", QStringLiteral("Registrar"));
    // Register stays disabled until paidLeft has worked out a remaining value.
    m_register->setEnabled(false);
    m_register->setAutoDefault(false);
    form->addRow(m_register);
    // editingFinished fires on Enter or when focus leaves the field, and each time the remainder
    // is computed again.
    connect(m_paid, &QLineEdit::editingFinished, this,
            Guarded(this, &PartPaymentWindow::paidLeft));
    connect(m_register, &QPushButton::clicked, this,
            Guarded(this, &PartPaymentWindow::registerClick));
    CentreWindow(this);
}

void PartPaymentWindow::paidLeft()
{
    // VALOR is read from the table every time, so the remainder always starts from the stored
    // amount, not from a copy kept in the window.
    const QString open =
        SelectValue(
            m_conexao,
            QStringLiteral("select VALOR from %1 where ID = ?").arg(BillTableName(m_kind.table)),
            {m_billId})
            .toString();
    // When RemainingAfter returns no value, the field is cleared and Register is disabled, so an
    // amount that cannot be used cannot be registered.
    const std::optional<QString> remaining = RemainingAfter(open, m_paid->text());
    m_remaining->setText(remaining.value_or(QString()));
    m_register->setEnabled(remaining.has_value());
}

void PartPaymentWindow::registerClick()
{
    const bool done = TellRefusal([&] {
        const PartPaymentResult result =
            PayPartOfBill(m_conexao, m_kind.table,
                          {m_billId, m_description->text(), m_paid->text(), m_date->date()});
        // Written inside the lambda, so the new remainder is shown only when PayPartOfBill has
        // returned.
        m_remaining->setText(result.remaining);
    });
    if (done) {
        // Another payment needs its amount typed again.
        m_register->setEnabled(false);
        m_paid->clear();
        Dialogs().information(QStringLiteral("Atualizado com sucesso!"));
    }
}

TfrmContaPagarParte::TfrmContaPagarParte(int billId, QWidget *parent)
    : PartPaymentWindow(PayablesKind(), billId, parent)
{
    setObjectName(QStringLiteral("frmContaPagarParte"));
}

TfrmRecebeParteR::TfrmRecebeParteR(int billId, QWidget *parent)
    : PartPaymentWindow(ReceivablesKind(), billId, parent)
{
    setObjectName(QStringLiteral("frmRecebeParteR"));
}

// ---------------------------------------------------------------- history

BillHistoryWindow::BillHistoryWindow(const BillKind &kind, int billId, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(kind.historyCaption);
    ApplyWindowColour(this);
    // Both kinds share the history dataset, and a bill ID may exist in both tables, so TIPO
    // selects this kind's rows; FilterLiteral turns each value into a literal for the filter text.
    ClientDataSet &history = SharedDataSet(QStringLiteral("CDShistConta"));
    ApplyFilter(history,
                QStringLiteral("ID_CONTA=%1 AND TIPO=%2")
                    .arg(FilterLiteral(QString::number(billId)), FilterLiteral(kind.historyType)));
    auto *layout = new QVBoxLayout(this);
    auto *grid = new DBGrid(this);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setDataSet(&history);
    // Only the first column gets an explicit width, 220; DATA keeps its field name as the title.
    grid->setColumns(
        {DBGridColumn::text(QStringLiteral("HISTORICO"), QString(), 220),
         DBGridColumn::text(QStringLiteral("VALOR_ANT"), QStringLiteral("VALOR ANT.")),
         DBGridColumn::text(QStringLiteral("VALOR_PAGO"), QStringLiteral("VALOR PAGO")),
         DBGridColumn::text(QStringLiteral("A_PAGAR"), QStringLiteral("A PAGAR")),
         DBGridColumn::text(QStringLiteral("DATA"))});
    // Read-only, because the history is only for viewing here.
    grid->setReadOnly(true);
    layout->addWidget(grid);
    resize(640, 300);
    CentreWindow(this);
}

TfrmHistConta::TfrmHistConta(int billId, QWidget *parent)
    : BillHistoryWindow(PayablesKind(), billId, parent)
{
    setObjectName(QStringLiteral("frmHistConta"));
}

TfrmHistContaR::TfrmHistContaR(int billId, QWidget *parent)
    : BillHistoryWindow(ReceivablesKind(), billId, parent)
{
    setObjectName(QStringLiteral("frmHistContaR"));
}
