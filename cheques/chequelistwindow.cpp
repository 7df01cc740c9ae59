/*
 * Lists the received or the issued cheques from their shared dataset, starting with the active
 * ones (STATUS=0), and shows the sum of VALOR below them. Menu entries and F-keys refilter the
 * list, and they change the current cheque's STATUS, situation or existence through the chequedata
 * functions. They also open the filter, account, print and history dialogs. After each write the
 * dataset is refreshed. The total is recomputed after status changes and deletions, and the cheque
 * just handled is located again after a situation change or a history visit. TfrmCheque and
 * TfrmChequeEnviado only fix the kind.
 */
#include "cheques/chequelistwindow.h"

#include "cash/moneysum.h"
#include "cheques/cadconta.h"
#include "cheques/chequefilters.h"
#include "cheques/chequehistorywindow.h"
#include "cheques/chequeprint.h"
#include "data/datasetops.h"
#include "data/dmconexao.h"
#include "data/money.h"
#include "ui/actionguard.h"
#include "ui/dbgrid.h"
#include "ui/dialogs.h"
#include "ui/windowsetup.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

bool received(ChequeKind kind)
{
    return kind == ChequeKind::Received;
}

// The filter of the active cheques as each window has always written it.
QString activeFilter(ChequeKind kind)
{
    return received(kind) ? QStringLiteral("STATUS=0") : QStringLiteral(" STATUS=0");
}

} // namespace

ChequeListWindow::ChequeListWindow(QWidget *parent, ChequeKind kind)
    : QDialog(parent), m_kind(kind), m_conexao(DMconexao::current().conexao),
      m_cheques(SharedDataSet(ChequeDataSetName(kind)))
{
    // setupUi must come first: it creates m_grid, which receives the dataset, and m_total, which
    // showTotal writes to once the active filter is applied.
    setupUi();
    CentreWindow(this);
    ApplyWindowColour(this);
    setWindowState(Qt::WindowMaximized);
    ApplyFilter(m_cheques, activeFilter(m_kind));
    m_grid->setDataSet(&m_cheques);
    showTotal();
}

void ChequeListWindow::setupUi()
{
    const bool isReceived = received(m_kind);
    setObjectName(isReceived ? QStringLiteral("frmCheque") : QStringLiteral("frmChequeEnviado"));
    setWindowTitle(isReceived ? QStringLiteral("Relação de Cheques Recebidos")
                              : QStringLiteral("Controle de Cheque Enviado"));
    resize(1100, 600);

    auto *menu = new QMenuBar(this);
    // Each entry is placed under a submenu when parentMenu is given, or else straight on the bar,
    // and its handler is connected through Guarded.
    const auto entry = [this](QMenu *parentMenu, QMenuBar *bar, const QString &caption,
                              const char *name, void (ChequeListWindow::*method)()) {
        QAction *action = parentMenu ? parentMenu->addAction(caption) : bar->addAction(caption);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, Guarded(this, method));
        return action;
    };
    entry(nullptr, menu, QStringLiteral("Atualizar"), "Atualizar1",
          &ChequeListWindow::Atualizar1Click);
    entry(nullptr, menu, QStringLiteral("Cadastrar Conta"), "CadastrarConta1",
          &ChequeListWindow::CadastrarConta1Click);
    // Both print entries appear in either window, and each prints its own kind, whichever list is
    // open.
    QMenu *print = menu->addMenu(QStringLiteral("Imprimir"));
    entry(print, nullptr, QStringLiteral("Cheques enviados"), "ChequesEnviados1",
          &ChequeListWindow::ImprimirEnviados1Click);
    entry(print, nullptr, QStringLiteral("Cheques recebidos"), "ChequesRecebidos1",
          &ChequeListWindow::ImprimirRecebidos1Click);
    // Only the received window offers filters by name, by CPF/CNPJ and show-all. The issued window
    // gets a single Filtrar entry that opens the date dialog.
    if (isReceived) {
        QMenu *filter = menu->addMenu(QStringLiteral("Filtrar"));
        entry(filter, nullptr, QStringLiteral("por Data"), "porData1",
              &ChequeListWindow::PorData1Click);
        entry(filter, nullptr, QStringLiteral("por Nome"), "porNome1",
              &ChequeListWindow::PorNome1Click);
        entry(filter, nullptr, QStringLiteral("por CPF ou CNPJ"), "porCPF1",
              &ChequeListWindow::PorCpf1Click);
        entry(filter, nullptr, QStringLiteral("Ver todos"), "Vertodos1",
              &ChequeListWindow::VerTodos1Click);
    } else {
        entry(nullptr, menu, QStringLiteral("Filtrar"), "porData1",
              &ChequeListWindow::PorData1Click);
    }
    entry(nullptr, menu, QStringLiteral("Ver Origem"), "VerOrigem1",
          &ChequeListWindow::VerOrigem1Click);
    QMenu *situation = menu->addMenu(QStringLiteral("Situação do Cheque"));
    entry(situation, nullptr, QStringLiteral("Compensado"), "Compensado1",
          &ChequeListWindow::Compensado1Click);
    entry(situation, nullptr, QStringLiteral("Devolvido"), "Devolvido1",
          &ChequeListWindow::Devolvido1Click);
    entry(nullptr, menu, QStringLiteral("Excluir Cheque"), "ExcluirCheque1",
          &ChequeListWindow::ExcluirCheque1Click);

    auto *group = new QGroupBox(isReceived ? QStringLiteral("   CHEQUES RECEBIDOS  ")
                                           : QStringLiteral("   CHEQUES ENVIADOS  "),
                                this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    m_grid = new DBGrid(group);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setColumns(
        {DBGridColumn::text(QStringLiteral("BANCO"), QString(), 110),
         DBGridColumn::text(QStringLiteral("AG"), QString(), 60),
         DBGridColumn::text(QStringLiteral("CONTA"), QString(), 80),
         DBGridColumn::text(QStringLiteral("NUMERO"), QString(), 80),
         DBGridColumn::text(QStringLiteral("NOME"), QString(), 150),
         DBGridColumn::text(QStringLiteral("RESP"), QString(), 150),
         {.field = QStringLiteral("VENC"), .width = 85, .format = DBGridColumn::Format::Date},
         DBGridColumn::text(QStringLiteral("VALOR"), QString(), 95),
         {.field = QStringLiteral("DT_SAIDA"),
          .title = QStringLiteral("DATA SAIDA"),
          .width = 85,
          .format = DBGridColumn::Format::Date},
         DBGridColumn::text(QStringLiteral("RESP_DEST"), QStringLiteral("DESTINATARIO"), 120),
         DBGridColumn::text(QStringLiteral("COMPESADO"), QStringLiteral("SITUAÇÃO DO CHEQUE"),
                            140),
         DBGridColumn::text(QStringLiteral("DESDE"), QStringLiteral("CLIENTE DESDE"), 100)});
    m_grid->horizontalHeader()->setStretchLastSection(true);
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(m_grid);

    m_total = new QLabel(this);
    m_total->setObjectName(QStringLiteral("lbTotal"));
    QFont bold = m_total->font();
    bold.setBold(true);
    bold.setPointSize(12);
    m_total->setFont(bold);
    auto *remove = new QPushButton(isReceived ? QStringLiteral("EXCLUIR CHEQUE RECEBIDO")
                                              : QStringLiteral("EXCLUIR CHEQUE ENVIADO"),
                                   this);
    remove->setObjectName(QStringLiteral("Button1"));
    remove->setAutoDefault(false);

    // These labels only describe what keyPressEvent does with F2, F3, F5 and F6; changing the keys
    // there means changing these texts too.
    auto *help = new QVBoxLayout;
    for (const QString &text :
         {QStringLiteral("Para desativar registro pressione  - F2"),
          QStringLiteral("Para ativar  registro  pressione  - F3"),
          QStringLiteral("Para exibir  todos registros desativados  pressione  - F5"),
          QStringLiteral("Para exibir registros ativos  pressione  - F6")}) {
        help->addWidget(new QLabel(text, this));
    }
    auto *bottom = new QHBoxLayout;
    bottom->addLayout(help);
    bottom->addStretch();
    bottom->addWidget(m_total);
    bottom->addWidget(remove);

    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menu);
    layout->addWidget(group, 1);
    layout->addLayout(bottom);

    connect(remove, &QPushButton::clicked, this,
            Guarded(this, &ChequeListWindow::ExcluirCheque1Click));
    connect(m_grid, &QAbstractItemView::doubleClicked, this,
            Guarded(this, &ChequeListWindow::DBGrid1DblClick));
}

void ChequeListWindow::keyPressEvent(QKeyEvent *event)
{
    // F2 and F3 set the current cheque's STATUS. F5 shows only deactivated rows and F6 only active
    // ones, and both replace any name, date or document filter in force.
    switch (event->key()) {
    case Qt::Key_F2:
        RunGuarded([this] { setActive(false); });
        return;
    case Qt::Key_F3:
        RunGuarded([this] { setActive(true); });
        return;
    case Qt::Key_F5:
        RunGuarded([this] { showList(QStringLiteral("STATUS<>0")); });
        return;
    case Qt::Key_F6:
        RunGuarded([this] { showList(QStringLiteral("STATUS=0")); });
        return;
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}

std::optional<int> ChequeListWindow::currentCheque()
{
    // No cheque is current when the dataset is closed or empty, or when the row has no ID; callers
    // then do nothing.
    if (!m_cheques.isActive() || m_cheques.isEmpty() ||
        m_cheques.value(QStringLiteral("ID")).isNull()) {
        return std::nullopt;
    }
    return m_cheques.value(QStringLiteral("ID")).toInt();
}

void ChequeListWindow::showTotal()
{
    // The sum is kept in whole cents and converted only for display: values 10,10 and 20,25 give
    // 3035 cents, shown as the amount 30.35.
    const qint64 cents = SumDataSetMoneyCents(m_cheques, QStringLiteral("VALOR"));
    m_total->setText(QStringLiteral("Total: R$ ") + NumberText(CentsToAmount(cents)));
}

void ChequeListWindow::showList(const QString &filter)
{
    // The filter and the total are updated together, so the label matches the rows shown.
    ApplyFilter(m_cheques, filter);
    showTotal();
}

void ChequeListWindow::setActive(bool active)
{
    const std::optional<int> cheque = currentCheque();
    if (!cheque) {
        return;
    }
    // The change is written through SetChequeActive rather than the grid. refresh() then reloads
    // the rows before the total is recomputed.
    SetChequeActive(m_conexao, m_kind, *cheque, active);
    m_cheques.refresh();
    showTotal();
}

void ChequeListWindow::Atualizar1Click()
{
    QStringList refused;
    // Both kinds' shared datasets are stored, whichever window asks; a dataset that is not open is
    // skipped.
    for (ChequeKind kind : {ChequeKind::Received, ChequeKind::Issued}) {
        ClientDataSet &cheques = SharedDataSet(ChequeDataSetName(kind));
        if (!cheques.isActive()) {
            continue;
        }
        // A row still being edited is posted first, so its change is among those applied.
        if (cheques.state() != ClientDataSet::State::Browse) {
            cheques.post();
        }
        // ErrorsTolerated lets the remaining rows, and the other kind, go through when one row is
        // refused. Only the first refusal is reported, after all rows were tried.
        const ApplyResult result = cheques.applyUpdates(ClientDataSet::ErrorsTolerated);
        if (!result.ok()) {
            refused << result.firstError;
        }
    }
    showTotal();
    if (refused.isEmpty()) {
        Dialogs().information(QStringLiteral("Atualizado com sucesso!"));
    } else {
        Dialogs().information(
            QStringLiteral("Registro não gravado (alterado ou excluído em outra estação): ") +
            refused.first());
    }
}

void ChequeListWindow::CadastrarConta1Click()
{
    ShowModalAndFree<TCadConta>(this);
}

void ChequeListWindow::ImprimirEnviados1Click()
{
    PreviewChequeList(this, ChequeKind::Issued);
}

void ChequeListWindow::ImprimirRecebidos1Click()
{
    PreviewChequeList(this, ChequeKind::Received);
}

void ChequeListWindow::PorData1Click()
{
    if (received(m_kind)) {
        ShowModalAndFree<TfrmFiltra>(this);
    } else {
        ShowModalAndFree<TfrmFiltra2>(this);
    }
}

void ChequeListWindow::PorNome1Click()
{
    // Cancelling leaves the list as it was. The trimmed name is matched only among active cheques,
    // unlike the date, document and show-all filters, which also include deactivated ones.
    const std::optional<QString> name = Dialogs().inputBox(
        QStringLiteral("Filtrar por Nome"), QStringLiteral("Informe o nome"), QString());
    if (!name) {
        return;
    }
    FilterLike(m_cheques, QStringLiteral("NOME"), name->trimmed(), activeFilter(m_kind));
    showTotal();
}

void ChequeListWindow::PorCpf1Click()
{
    ShowModalAndFree<TfrmFiltraCPF>(this);
}

void ChequeListWindow::VerTodos1Click()
{
    // An empty filter shows every cheque, active or deactivated.
    showList(QString());
}

void ChequeListWindow::filterByDueDate(const QDate &from, const QDate &to)
{
    // The period replaces the whole filter, so deactivated cheques due in it are listed too.
    showList(QStringLiteral("VENC>=") + FilterLiteral(BrazilianDateText(from)) +
             QStringLiteral("AND VENC <=") + FilterLiteral(BrazilianDateText(to)));
}

void ChequeListWindow::filterByDocument(const QString &document)
{
    // The match is by equality with the masked text, so CPF_CNPJ must hold the same mask
    // characters; deactivated cheques are included.
    showList(QStringLiteral("CPF_CNPJ=") + FilterLiteral(document));
}

void ChequeListWindow::VerOrigem1Click()
{
    // ORIGEM is shown as stored, even when it is empty.
    if (currentCheque()) {
        Dialogs().information(m_cheques.text(QStringLiteral("ORIGEM")));
    }
}

void ChequeListWindow::setSituation(ChequeSituation situation)
{
    const std::optional<int> cheque = currentCheque();
    if (!cheque) {
        return;
    }
    // Today's date is offered pre-filled, and cancelling stops here before anything is written.
    const QDate today = QDate::currentDate();
    const std::optional<QString> answer =
        Dialogs().inputBox(QStringLiteral("Confime a Data"), QStringLiteral("Confirme a Data"),
                           BrazilianDateText(today));
    if (!answer) {
        return;
    }
    // Text that does not parse as a Brazilian date is not refused: it falls back to today, so a
    // mistyped date records today.
    const QDate date = ParseBrazilianDate(answer->trimmed());
    SetChequeSituation(m_conexao, m_kind, *cheque, situation, date.isValid() ? date : today);
    // refresh() picks up the situation just written, and locate puts the cursor back on the same
    // cheque by ID.
    m_cheques.refresh();
    m_cheques.locate(QStringLiteral("ID"), *cheque);
    Dialogs().information(QStringLiteral("Finalizado com sucesso"));
}

void ChequeListWindow::Compensado1Click()
{
    setSituation(ChequeSituation::Cleared);
}

void ChequeListWindow::Devolvido1Click()
{
    setSituation(ChequeSituation::Bounced);
}

void ChequeListWindow::ExcluirCheque1Click()
{
    const std::optional<int> cheque = currentCheque();
    // Nothing is deleted without a current cheque or when the question is answered no.
    // DeleteCheque also removes the history and the bill, and its result, whether a bill was
    // deleted, is not used here.
    if (!cheque || !Dialogs().question(QStringLiteral("Aviso"),
                                       QStringLiteral("Deseja excluir esse cheque?"))) {
        return;
    }
    DeleteCheque(m_conexao, m_kind, *cheque);
    m_cheques.refresh();
    showTotal();
}

void ChequeListWindow::DBGrid1DblClick()
{
    const std::optional<int> cheque = currentCheque();
    if (!cheque) {
        return;
    }
    // The history window is modal. Once it closes, the list is refreshed to show any situation
    // copied from the history, and the same cheque is located again.
    if (received(m_kind)) {
        ShowModalAndFree<TfrmHistorico>(this, *cheque);
    } else {
        ShowModalAndFree<TfrmHistoricoENVIADO>(this, *cheque);
    }
    m_cheques.refresh();
    m_cheques.locate(QStringLiteral("ID"), *cheque);
}

TfrmCheque::TfrmCheque(QWidget *parent) : ChequeListWindow(parent, ChequeKind::Received) {}

TfrmChequeEnviado::TfrmChequeEnviado(QWidget *parent)
    : ChequeListWindow(parent, ChequeKind::Issued)
{
}
