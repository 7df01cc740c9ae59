/*
 * Runs the cash control window: a grid over the cash book dataset, a menu of actions, and labels
 * with the cash and sales totals. On first show it offers to close open rows of earlier days,
 * filters the grid to today, asks for the day's opening amount when the day has none, and computes
 * the totals. Closing and opening go through CloseCashRows and OpenCashDay, which recheck the rows
 * under a lock and report whether another workstation got there first. The window shows those
 * outcomes and offers a withdrawal after a successful close. The hidden period labels carry the
 * advanced filter's dates into the sales totals and the print-out, and btnTotalClick is rerun
 * after each action that can change the rows in view.
 */
#include "cash/caixawindow.h"

#include "cash/cashcontrol.h"
#include "cash/cashentrywindow.h"
#include "cash/cashnames.h"
#include "cash/filtrowindow.h"
#include "cash/moneysum.h"
#include "cash/printcaixa.h"
#include "data/datasetops.h"
#include "data/dmconexao.h"
#include "data/money.h"
#include "ui/actionguard.h"
#include "ui/dbgrid.h"
#include "ui/dialogs.h"
#include "ui/windowregistry.h"
#include "ui/windowsetup.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

SC_REGISTER_WINDOW("Financeiro/Controle de Caixa", TfrmCaixa);

namespace {

const QString Warning = QStringLiteral("AVISO");
const QString CountedPrompt = QStringLiteral("Confirme O valor no caixa");
const QString WithdrawalPrompt = QStringLiteral("Saldo para saque");

// Wraps the date in FilterLiteral so it can be joined directly into a dataset filter string, as
// FormShow and applyAdvancedFilter do.
QString dateLiteral(const QDate &date)
{
    return FilterLiteral(BrazilianDateText(date));
}

// A withdrawal typed that is no number takes nothing out.
qint64 withdrawalCents(const QString &typed)
{
    return ReadCents(typed).value_or(0);
}

} // namespace

// m_caixa is a reference to the dataset SharedDataSet returns, not one the window owns; the grid,
// the filters and the deletions all act on it.
TfrmCaixa::TfrmCaixa(QWidget *parent)
    : QDialog(parent), m_conexao(DMconexao::current().conexao),
      m_caixa(SharedDataSet(CashBookDataSet))
{
    setupUi();
    CentreWindow(this);
    ApplyWindowAppearance(this, QString());
}

TfrmCaixa::~TfrmCaixa() = default;

void TfrmCaixa::setupUi()
{
    setObjectName(QStringLiteral("frmCaixa"));
    setWindowTitle(QStringLiteral("Controle de Caixa"));
    resize(1000, 640);

    auto *menu = new QMenuBar(this);
    // On the bar itself when no menu is given.
    const auto action = [this, menu](QMenu *parentMenu, const QString &caption, const char *name,
                                     void (TfrmCaixa::*method)()) {
        QAction *entry = parentMenu ? parentMenu->addAction(caption) : menu->addAction(caption);
        entry->setObjectName(QLatin1String(name));
        connect(entry, &QAction::triggered, this, Guarded(this, method));
        return entry;
    };
    action(nullptr, QStringLiteral("Atualizar"), "Atualizar1", &TfrmCaixa::Atualizar1Click);
    QMenu *entries = menu->addMenu(QStringLiteral("Lançamentos"));
    entries->setObjectName(QStringLiteral("Lancamentos1"));
    action(entries, QStringLiteral("Crédito"), "Credito1", &TfrmCaixa::Credito1Click);
    action(entries, QStringLiteral("Débito"), "Debito1", &TfrmCaixa::Debito1Click);
    action(nullptr, QStringLiteral("Imprimir"), "Imprimir1", &TfrmCaixa::Imprimir1Click);
    action(nullptr, QStringLiteral("Filtro Avançado"), "FiltroAvancado1",
           &TfrmCaixa::FiltroAvancado1Click);
    action(nullptr, QStringLiteral("Fechar Caixa"), "FecharCaixa1", &TfrmCaixa::FecharCaixa1Click);

    auto *title = new QLabel(QStringLiteral("Controle de Caixa"), this);
    title->setObjectName(QStringLiteral("Label1"));
    QFont titleFont = title->font();
    titleFont.setPointSize(16);
    titleFont.setBold(true);
    title->setFont(titleFont);
    auto *help = new QLabel(QStringLiteral("Excluir registro pressione DELETE"), this);
    help->setObjectName(QStringLiteral("Label2"));

    m_grid = new DBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setColumns(
        {{.field = QStringLiteral("ID"), .width = 60, .readOnly = true},
         DBGridColumn::text(QStringLiteral("ORIGEM"), QString(), 160),
         {.field = QStringLiteral("DATA"), .width = 90, .format = DBGridColumn::Format::Date},
         DBGridColumn::text(QStringLiteral("HISTORICO"), QString(), 260),
         DBGridColumn::text(QStringLiteral("N_DOC"), QString(), 90),
         DBGridColumn::text(QStringLiteral("VALOR"), QString(), 110),
         DBGridColumn::text(QStringLiteral("CAIXA"), QString(), 110)});
    m_grid->setDataSet(&m_caixa);
    m_grid->setAllowDelete(true);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // A row turns red when its VALOR parses below zero, that is money out, so a row holding "R$
    // -50,00" shows in red.
    m_grid->setRowForeground([this](int row) {
        return ParseMoney(m_caixa.value(row, QStringLiteral("VALOR")).toString()) < 0
                   ? QColor(Qt::red)
                   : QColor();
    });
    // Lets eventFilter see the grid's Delete key; the deleteRequested signal on the next line is a
    // second route to the same deletion.
    m_grid->installEventFilter(this);
    connect(m_grid, &DBGrid::deleteRequested, this, Guarded(this, &TfrmCaixa::deleteCurrentRow));

    const auto label = [this](const char *name) {
        auto *created = new QLabel(this);
        created->setObjectName(QLatin1String(name));
        QFont bold = created->font();
        bold.setBold(true);
        bold.setPointSize(11);
        created->setFont(bold);
        return created;
    };
    m_total = label("Label4");
    m_cheque = label("lbTotalCH");
    m_card = label("lbTotalCT");
    m_promissory = label("lbTotalPro");
    m_general = label("lbTotalG");
    // m_start and m_end are never shown: they only carry the period's dates as text, for
    // periodDate and the print-out.
    m_start = new QLabel(this);
    m_start->setObjectName(QStringLiteral("Lbdata1"));
    m_start->hide();
    m_end = new QLabel(this);
    m_end->setObjectName(QStringLiteral("Lbdata2"));
    m_end->hide();
    m_totalButton = new QPushButton(QStringLiteral("Total"), this);
    m_totalButton->setObjectName(QStringLiteral("btnTotal"));
    m_totalButton->setAutoDefault(false);
    m_totalButton->hide();
    connect(m_totalButton, &QPushButton::clicked, this, Guarded(this, &TfrmCaixa::btnTotalClick));

    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menu);
    layout->addWidget(title);
    layout->addWidget(help);
    layout->addWidget(m_grid, 1);
    auto *sales = new QHBoxLayout;
    for (QLabel *each : {m_cheque, m_card, m_promissory, m_general}) {
        sales->addWidget(each);
    }
    sales->addStretch();
    layout->addLayout(sales);
    layout->addWidget(m_total);
}

void TfrmCaixa::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // m_opened keeps the opening dialogs to the first show; hiding and showing the window again
    // does not rerun FormShow.
    if (!m_opened) {
        m_opened = true;
        RunGuarded([this] { FormShow(); });
    }
}

void TfrmCaixa::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TfrmCaixa::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // An open cell editor takes its own keys; this is the grid's.
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            RunGuarded([this] { deleteCurrentRow(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmCaixa::FormShow()
{
    const QDate today = QDate::currentDate();
    // Earlier days are handled before today is filtered and opened. The period labels are still
    // empty here, so btnTotalClick takes today as both ends of the sales period.
    closeEarlierDays();
    ApplyFilter(m_caixa, QStringLiteral("DATA=") + dateLiteral(today));
    openToday();
    btnTotalClick();
}

void TfrmCaixa::closeEarlierDays()
{
    // The grid shows today's rows once the day is open; the earlier open
    // rows are only summed here, which the database does at once.
    const QDate today = QDate::currentDate();
    // Only rows dated before today are counted, and the count and sum kept in rows are what
    // CloseCashRows later compares against. If another workstation changed them in between,
    // nothing is closed and the Changed outcome is reported.
    const OpenCashRows rows = FindOpenCashRows(m_conexao, today);
    if (rows.count == 0) {
        return;
    }
    // Example: open rows of 100,00 and -30,00 give 7000 cents, which is shown as the sum and
    // offered as the counted amount.
    const QString sum = NumberText(CentsToAmount(rows.cents));
    if (!Dialogs().question(Warning, QStringLiteral("O caixa anterior esta aberto, valor R$ ") +
                                         sum + QStringLiteral(" Deseja finalizar?"))) {
        return;
    }
    const std::optional<QString> answer = Dialogs().inputBox(CountedPrompt, CountedPrompt, sum);
    if (!answer) {
        return;
    }
    const QString counted = MoneyTextToNumberText(*answer);
    const std::optional<qint64> cents = ReadCents(counted);
    if (!cents) {
        // Nothing is closed on an amount that cannot be read.
        throw DbError(QStringLiteral("'%1' não é um valor válido.").arg(answer->trimmed()));
    }
    // The counted cents go into VALOR_FECHAMENTO of every row closed. Both AlreadyClosed and
    // Changed return before any withdrawal is offered.
    const CashClosingResult closed = CloseCashRows(m_conexao, rows, *cents, today);
    switch (closed.outcome) {
    case CashClosingOutcome::AlreadyClosed:
        Dialogs().information(QStringLiteral("O caixa anterior já foi fechado em outra estação."));
        return;
    case CashClosingOutcome::Changed:
        Dialogs().information(QStringLiteral(
            "Os registros do caixa anterior mudaram em outra estação; nada foi fechado."));
        return;
    case CashClosingOutcome::Closed:
        break;
    }
    if (Dialogs().question(Warning, QStringLiteral("Deseja retirar o dinheiro do caixa?"))) {
        offerWithdrawal(counted);
    }
}

void TfrmCaixa::offerWithdrawal(const QString &defaultText)
{
    // Cancel posts nothing. Any other answer posts a withdrawal row, whose default is the counted
    // amount.
    const std::optional<QString> amount =
        Dialogs().inputBox(WithdrawalPrompt, WithdrawalPrompt, defaultText);
    if (amount) {
        PostWithdrawal(m_conexao, withdrawalCents(*amount));
    }
}

void TfrmCaixa::openToday()
{
    const QDate today = QDate::currentDate();
    // A day counts as opened once a CAIXA row dated that day has a non-empty ENTRADA. Cancelling
    // the prompt leaves it unopened, so the question comes back the next time the window opens.
    if (CashDayOpened(m_conexao, today)) {
        return;
    }
    const QString prompt = QStringLiteral("Informe o valor inicial do caixa");
    const std::optional<QString> amount =
        Dialogs().inputBox(prompt, prompt, QStringLiteral("0,00"));
    if (!amount) {
        return;
    }
    // A blank answer would leave the day unmarked and ask again.
    const QString typed = amount->trimmed().isEmpty() ? QStringLiteral("0,00") : *amount;
    // OpenCashDay checks again under the cash lock, so two workstations opening the same day post
    // only one opening row.
    OpenCashDay(m_conexao, typed, today);
}

QDate TfrmCaixa::periodDate(const QLabel *label) const
{
    // The label is read first as a Brazilian date, then as an ISO date. Empty or unreadable text
    // falls back to today.
    const QString text = label->text().trimmed();
    QDate date = ParseBrazilianDate(text);
    if (!date.isValid()) {
        date = QDate::fromString(text, Qt::ISODate);
    }
    return date.isValid() ? date : QDate::currentDate();
}

void TfrmCaixa::btnTotalClick()
{
    // The cash figure sums VALOR over only the rows the current filter shows. The sales figures
    // come from PONTOVENDA for the period dates alone, whatever TIPO or CAIXA filter is set.
    const qint64 cash = SumDataSetMoneyCents(m_caixa, QStringLiteral("VALOR"));
    const SalesByPaymentForm sales =
        SalesTotals(m_conexao, periodDate(m_start), periodDate(m_end));
    m_total->setText(QStringLiteral("Total em Caixa: ") + FormatMoney(CentsToAmount(cash)));
    m_cheque->setText(QStringLiteral("Vendas Cheque: ") +
                      FormatMoney(CentsToAmount(sales.cheque)));
    m_card->setText(QStringLiteral("Vendas Cartão: ") + FormatMoney(CentsToAmount(sales.card)));
    m_promissory->setText(QStringLiteral("Vendas Promissória: ") +
                          FormatMoney(CentsToAmount(sales.promissory)));
    // Example: cash 7000, cheque 5000, card 2500 and promissory 0 cents give 14500 cents,
    // formatted as the general total.
    m_general->setText(
        QStringLiteral("Total Geral: ") +
        FormatMoney(CentsToAmount(sales.cheque + sales.card + sales.promissory + cash)));
}

void TfrmCaixa::Atualizar1Click()
{
    // A row still being edited or inserted is posted first, so its change is part of what
    // applyUpdates writes.
    if (m_caixa.state() == ClientDataSet::State::Edit ||
        m_caixa.state() == ClientDataSet::State::Insert) {
        m_caixa.post();
    }
    const ApplyResult result = m_caixa.applyUpdates(ClientDataSet::ErrorsTolerated);
    if (result.ok()) {
        Dialogs().information(QStringLiteral("Atualizado com sucesso"));
    } else {
        Dialogs().information(
            QStringLiteral("Registro não gravado (alterado ou excluído em outra estação): ") +
            result.firstError);
    }
    // The totals are recomputed whether or not every change was written.
    btnTotalClick();
}

void TfrmCaixa::deleteCurrentRow()
{
    // An inactive or empty dataset has no current row, so nothing is asked.
    if (!m_caixa.isActive() || m_caixa.isEmpty()) {
        return;
    }
    if (Dialogs().question(Warning, QStringLiteral("Deseja realmente excluir esse registro?"))) {
        // Reaches the database with "Atualizar".
        m_caixa.deleteRecord();
    }
}

void TfrmCaixa::Credito1Click()
{
    // The credit window may have posted a row, so the totals are computed again once it closes.
    ShowModalAndFree<TfrmCredito>(this);
    btnTotalClick();
}

void TfrmCaixa::Debito1Click()
{
    ShowModalAndFree<TfrmDebito>(this);
    btnTotalClick();
}

void TfrmCaixa::Imprimir1Click()
{
    // The print copies the label texts as btnTotalClick last set them. The period texts are
    // whatever applyAdvancedFilter last stored, possibly empty.
    TPrintCaixa::Preview(this, m_caixa, periodStart(), periodEnd(), salesTexts());
}

void TfrmCaixa::FiltroAvancado1Click()
{
    ShowModalAndFree<TfrmFiltro>(this);
}

void TfrmCaixa::FecharCaixa1Click()
{
    if (!ConfirmOrAbort(QStringLiteral("Deseja realmente fechar o caixa? "))) {
        return;
    }
    const QDate today = QDate::currentDate();
    // The grid is narrowed to rows not closed. Unlike closeEarlierDays, the rows found below have
    // no date limit.
    ApplyFilter(m_caixa, QStringLiteral(" STATUS<>1"));
    const OpenCashRows rows = FindOpenCashRows(m_conexao);
    const std::optional<QString> answer =
        Dialogs().inputBox(CountedPrompt, CountedPrompt, NumberText(CentsToAmount(rows.cents)));
    if (!answer) {
        return;
    }
    const QString counted = MoneyTextToNumberText(*answer);
    // Here an unreadable counted amount closes the rows with 0, instead of throwing as
    // closeEarlierDays does.
    const CashClosingResult closed =
        CloseCashRows(m_conexao, rows, ReadCents(counted).value_or(0), today);
    // The grid and totals are refreshed before any outcome message, so they show the database as
    // it now stands whichever outcome came back.
    m_caixa.refresh();
    btnTotalClick();
    if (closed.outcome == CashClosingOutcome::AlreadyClosed) {
        Dialogs().information(QStringLiteral("O caixa já foi fechado em outra estação."));
        return;
    }
    if (closed.outcome == CashClosingOutcome::Changed) {
        Dialogs().information(
            QStringLiteral("Os registros do caixa mudaram em outra estação; nada foi fechado."));
        return;
    }
    // No rows were updated, so no withdrawal is offered.
    if (closed.rows == 0) {
        return;
    }
    if (!ConfirmOrAbort(QStringLiteral("Deseja dar saida no caixa? "))) {
        return;
    }
    offerWithdrawal(counted);
    btnTotalClick();
}

void TfrmCaixa::applyAdvancedFilter(const QDate &from, const QDate &to, const QString &type,
                                    const QString &cashType)
{
    const QString d1 = dateLiteral(from);
    const QString d2 = dateLiteral(to);
    QString filter;
    const QString kind = type == QLatin1String("Credito")  ? QStringLiteral("CREDITO")
                         : type == QLatin1String("Debito") ? QStringLiteral("DEBITO")
                                                           : QString();
    if (kind.isEmpty() && cashType.isEmpty()) {
        filter = QStringLiteral("DATA >=") + d1 + QStringLiteral(" AND DATA<=") + d2;
    } else if (kind.isEmpty()) {
        filter = QStringLiteral("DATA>=") + d1 + QStringLiteral(" AND DATA <=") + d2 +
                 QStringLiteral("  AND CAIXA =") + FilterLiteral(cashType);
    } else if (cashType.isEmpty()) {
        filter = QStringLiteral("DATA >=") + d1 + QStringLiteral(" AND DATA <=") + d2 +
                 QStringLiteral("AND TIPO=") + FilterLiteral(kind);
    } else {
        filter = QStringLiteral("DATA >=") + d1 + QStringLiteral(" AND DATA <=") + d2 +
                 QStringLiteral(" AND TIPO =") + FilterLiteral(kind) +
                 QStringLiteral(" AND CAIXA =") + FilterLiteral(cashType);
    }
    // Example: "Debito" with an empty cash type gives a date range plus TIPO 'DEBITO', and no
    // CAIXA condition.
    ApplyFilter(m_caixa, filter);
    // Storing the dates in the hidden labels makes the next totals and the print use this period.
    m_start->setText(BrazilianDateText(from));
    m_end->setText(BrazilianDateText(to));
    btnTotalClick();
}

QString TfrmCaixa::totalText() const
{
    return m_total->text();
}

QStringList TfrmCaixa::salesTexts() const
{
    return {m_cheque->text(), m_card->text(), m_promissory->text(), m_general->text()};
}

QString TfrmCaixa::periodStart() const
{
    return m_start->text();
}

QString TfrmCaixa::periodEnd() const
{
    return m_end->text();
}
