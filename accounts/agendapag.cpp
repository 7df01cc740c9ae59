/*
 * Shows a bills agenda. Two read-only lists hold the open bills to pay and to receive that are due
 * up to today, each with a count and total taken from SummariseBills. A third list shows open
 * bills of both tables due on the single day a set number of days ahead, with that number read
 * from and written to the settings file. The constructor sets each dataset's SQL, builds the
 * widgets, then reloads with the overdue warning. The buttons open the full bill windows modally
 * and reload without the warning when those close.
 */
#include "accounts/agendapag.h"

#include "accounts/accountsnames.h"
#include "accounts/billoperations.h"
#include "accounts/billwidgets.h"
#include "accounts/billwindows.h"
#include "data/clientdataset.h"
#include "data/configini.h"
#include "data/datasetops.h"
#include "data/dmconexao.h"
#include "data/money.h"
#include "ui/actionguard.h"
#include "ui/dbgrid.h"
#include "ui/dialogs.h"
#include "ui/windowregistry.h"
#include "ui/windowsetup.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

// The login opens it by this name before the main window.
static const bool agendaRegistered =
    WindowRegistry::add(BillsAgendaWindow, QStringLiteral("TAgendaPag"),
                        []() -> QWidget * { return new TAgendaPag(); });

namespace {

// The date as a filter literal in Brazilian text form.
QString quotedToday(const QDate &date)
{
    return FilterLiteral(BrazilianDateText(date));
}

} // namespace

// For example, -12345 gives "R$ -123,45", 5 gives "R$ 0,05", and 123456789 gives "R$ 1234567,89",
// with no thousands separator.
QString AgendaTotalText(qint64 cents)
{
    const QString sign = cents < 0 ? QStringLiteral("-") : QString();
    const qint64 magnitude = qAbs(cents);
    return QStringLiteral("R$ %1%2,%3")
        .arg(sign)
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

// All three datasets use the current DMconexao connection and are children of the window, so they
// are deleted with it.
TAgendaPag::TAgendaPag(QWidget *parent)
    : QWidget(parent), m_payables(new ClientDataSet(&DMconexao::current().conexao, this)),
      m_receivables(new ClientDataSet(&DMconexao::current().conexao, this)),
      m_coming(new ClientDataSet(&DMconexao::current().conexao, this))
{
    setObjectName(QStringLiteral("AgendaPag"));
    m_payables->setObjectName(QStringLiteral("CDSpagar"));
    m_payables->setCommandText(QStringLiteral(
        "select * from CONTASAPAGAR where  status = 0   ORDER BY CONTASAPAGAR.VENC  ASC"));
    m_receivables->setObjectName(QStringLiteral("CDSreceber"));
    m_receivables->setCommandText(QStringLiteral("select * from CONTASARECEBER where STATUS = 0"));
    // Only the chosen day's bills are read, not every open bill of both tables.
    // Only the rows shown are read; counts and totals come from the database.
    m_payables->setFetchOnDemand(true);
    m_receivables->setFetchOnDemand(true);
    m_coming->setObjectName(QStringLiteral("CDSfuturo"));
    // Each branch has its own placeholder, dia1 and dia2, and showComing sets both to the same
    // day. UNION also merges rows that are identical across the two tables.
    m_coming->setCommandText(QStringLiteral(
        "select ID,TIPO,ORIGEM,VALOR,VENC from  CONTASARECEBER where  STATUS = 0 and VENC = :dia1 "
        "union select ID,TIPO,ORIGEM,VALOR,VENC from  CONTASAPAGAR where  STATUS = 0 and VENC = "
        ":dia2"));
    setupUi();
    // With true, the overdue check runs and its message can appear when the window first opens.
    reload(true);
}

void TAgendaPag::setupUi()
{
    setWindowTitle(QStringLiteral("Agenda de pagamentos /recebimentos"));
    ApplyWindowColour(this);
    auto *layout = new QVBoxLayout(this);
    auto *lists = new QHBoxLayout;
    // count and total are references, so the member label pointers are set inside this lambda.
    // That is why the setObjectName calls below must come after the two group calls.
    const auto group = [&](const QString &title, ClientDataSet *rows, const char *gridName,
                           QLabel *&count, QLabel *&total, QPushButton *button) {
        auto *box = new QGroupBox(title, this);
        auto *boxLayout = new QVBoxLayout(box);
        auto *grid = new DBGrid(box);
        grid->setObjectName(QLatin1String(gridName));
        grid->setDataSet(rows);
        grid->setColumns({DBGridColumn::text(QStringLiteral("ORIGEM"), QString(), 180),
                          DBGridColumn::text(QStringLiteral("VALOR"), QString(), 90),
                          DBGridColumn::text(QStringLiteral("VENC"), QString(), 80)});
        grid->setReadOnly(true);
        boxLayout->addWidget(grid);
        count = new QLabel(box);
        total = new QLabel(box);
        boxLayout->addWidget(count);
        boxLayout->addWidget(total);
        boxLayout->addWidget(button);
        lists->addWidget(box);
    };
    QPushButton *payables = NamedButton(this, "BtnPagar", QStringLiteral("Contas a pagar"));
    QPushButton *receivables = NamedButton(this, "BtnReceber", QStringLiteral("Contas a receber"));
    group(QStringLiteral("  Contas a pagar  "), m_payables, "DBGridPagar", m_payCount, m_payTotal,
          payables);
    group(QStringLiteral("  Contas a receber  "), m_receivables, "DBGridReceber", m_receiveCount,
          m_receiveTotal, receivables);
    m_payCount->setObjectName(QStringLiteral("LabelPagarCount"));
    m_payTotal->setObjectName(QStringLiteral("LabelPagarTotal"));
    m_receiveCount->setObjectName(QStringLiteral("LabelReceberCount"));
    m_receiveTotal->setObjectName(QStringLiteral("LabelReceberTotal"));
    layout->addLayout(lists);

    auto *future = new QGroupBox(QStringLiteral("  Lançamentos Futuros  "), this);
    auto *futureLayout = new QVBoxLayout(future);
    auto *grid = new DBGrid(future);
    grid->setObjectName(QStringLiteral("DBGridFuturo"));
    grid->setDataSet(m_coming);
    grid->setColumns({DBGridColumn::text(QStringLiteral("TIPO"), QString(), 90),
                      DBGridColumn::text(QStringLiteral("ORIGEM"), QString(), 220),
                      DBGridColumn::text(QStringLiteral("VALOR"), QString(), 90),
                      DBGridColumn::text(QStringLiteral("VENC"), QString(), 80)});
    grid->setReadOnly(true);
    futureLayout->addWidget(grid);
    auto *daysRow = new QHBoxLayout;
    daysRow->addWidget(new QLabel(QStringLiteral("Exibir movimento dos proximos"), future));
    m_days = new QSpinBox(future);
    m_days->setObjectName(QStringLiteral("SpinDias"));
    // 0 shows the bills due today; the upper limit caps the value typed in.
    m_days->setRange(0, 3650);
    daysRow->addWidget(m_days);
    daysRow->addWidget(new QLabel(QStringLiteral("dias"), future));
    QPushButton *update = NamedButton(future, "BtnAtualizar", QStringLiteral("Atualizar"));
    daysRow->addWidget(update);
    daysRow->addStretch();
    futureLayout->addLayout(daysRow);
    layout->addWidget(future);

    connect(payables, &QPushButton::clicked, this, Guarded(this, &TAgendaPag::payablesClick));
    connect(receivables, &QPushButton::clicked, this,
            Guarded(this, &TAgendaPag::receivablesClick));
    connect(update, &QPushButton::clicked, this, Guarded(this, &TAgendaPag::updateClick));
    resize(860, 560);
    CentreWindow(this);
}

void TAgendaPag::reload(bool warn)
{
    const QDate today = QDate::currentDate();
    // STATUS in the filter too: the counts and totals are read over the
    // filter alone, and it lets the lists walk the (STATUS, VENC) index.
    const QString upToToday = QStringLiteral("STATUS = 0 AND VENC <=") + quotedToday(today);
    ApplyFilter(*m_payables, upToToday);
    ApplyFilter(*m_receivables, upToToday);
    // Counts and totals come over the filter just applied, not over the rows fetched on demand.
    const BillListSummary pay = SummariseBills(*m_payables);
    const BillListSummary receive = SummariseBills(*m_receivables);
    m_payCount->setText(QStringLiteral("Nº Contas a Pagar: ") + QString::number(pay.count));
    m_payTotal->setText(QStringLiteral("Valor total: ") + AgendaTotalText(pay.totalCents));
    m_receiveCount->setText(QStringLiteral("Nº Contas a Receber: ") +
                            QString::number(receive.count));
    m_receiveTotal->setText(QStringLiteral("Valor total: ") + AgendaTotalText(receive.totalCents));
    // A value of the settings file that is no number is read as 0 days.
    const int days = qMax(0, ConfigAgendaDays());
    m_days->setValue(days);
    showComing(days);
    // After the modal windows close, reload passes false, so the message is not repeated each
    // time.
    if (!warn) {
        return;
    }
    Connection &connection = DMconexao::current().conexao;
    // Yields 1 when either table has an open bill due strictly before today, so a bill due today
    // is not overdue. RDB$DATABASE supplies the single row.
    const int overdue =
        SelectValue(connection,
                    QStringLiteral("select IIF(exists(select 1 from CONTASAPAGAR where STATUS = 0 "
                                   "and VENC < ?) or exists(select 1 from CONTASARECEBER where "
                                   "STATUS = 0 and VENC < ?), 1, 0) from RDB$DATABASE"),
                    {today, today})
            .toInt();
    if (overdue > 0) {
        Dialogs().information(QStringLiteral("Existem conta(s) vencida(s) no sistema "));
    }
}

// The dataset is closed before its parameters change and then reopened. It shows only bills due
// exactly on that day, not every day up to it.
void TAgendaPag::showComing(int days)
{
    const QDate day = QDate::currentDate().addDays(days);
    m_coming->close();
    m_coming->setParam(QStringLiteral("dia1"), day);
    m_coming->setParam(QStringLiteral("dia2"), day);
    m_coming->open();
}

void TAgendaPag::updateClick()
{
    const int days = m_days->value();
    // The chosen number of days is shown even when it could not be saved.
    if (!WriteAgendaDays(days)) {
        Dialogs().information(
            QStringLiteral("Não foi possível gravar o arquivo de configuração."));
    } else {
        Dialogs().information(QStringLiteral("Atualizado com sucesso"));
    }
    showComing(days);
}

void TAgendaPag::payablesClick()
{
    ShowModalAndFree<TfrmContasPagar>(this);
    // Reloads so counts and totals reflect changes made in the window just closed.
    reload(false);
}

void TAgendaPag::receivablesClick()
{
    ShowModalAndFree<TfrmContasRecebe>(this);
    reload(false);
}

void TAgendaPag::keyPressEvent(QKeyEvent *event)
{
    // Escape closes the agenda; every other key goes to QWidget.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
