/*
 * Shows and edits the history entries of one cheque, using the shared CDShistCheque dataset
 * filtered to that cheque and kind. Entries come from Novo1Click or are typed straight into the
 * grid. Atualizar1Click gives any new row its keys and posts it. Then, in one database action, it
 * copies the current entry's text into the cheque's situation and applies the pending rows. A
 * deletion is applied at once, while an unsaved insert is only cancelled. The issued-cheque window
 * saves pending changes when it closes; the received one does not.
 */
#include "cheques/chequehistorywindow.h"

#include "data/datasetops.h"
#include "data/dmconexao.h"
#include "data/sharedops.h"
#include "ui/actionguard.h"
#include "ui/dbgrid.h"
#include "ui/dialogs.h"
#include "ui/windowsetup.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

ChequeHistoryWindow::ChequeHistoryWindow(QWidget *parent, ChequeKind kind, int chequeId)
    : QDialog(parent), m_kind(kind), m_cheque(chequeId), m_conexao(DMconexao::current().conexao),
      m_history(SharedDataSet(QStringLiteral("CDShistCheque")))
{
    setupUi();
    CentreWindow(this);
    ApplyWindowColour(this);
    // Both ID_CH and TIPO are needed because received and issued cheques share CHEQUE_HISTORICO,
    // and each kind numbers its cheques in its own table.
    ApplyFilter(m_history, QStringLiteral("ID_CH=%1 AND TIPO=").arg(chequeId) +
                               FilterLiteral(ChequeHistoryType(kind)));
    m_grid->setDataSet(&m_history);
}

void ChequeHistoryWindow::setupUi()
{
    const bool received = m_kind == ChequeKind::Received;
    setObjectName(received ? QStringLiteral("frmHistorico")
                           : QStringLiteral("frmHistoricoENVIADO"));
    setWindowTitle(received ? QStringLiteral("Historico do Cheque - Recebido")
                            : QStringLiteral("Historico do Cheque Enviado"));
    resize(520, 360);
    auto *menu = new QMenuBar(this);
    m_save = menu->addAction(QStringLiteral("Atualizar"));
    m_save->setObjectName(QStringLiteral("Atualizar1"));
    QAction *remove = menu->addAction(QStringLiteral("Apagar Registro"));
    remove->setObjectName(QStringLiteral("ApagarRegistro1"));
    QAction *add = menu->addAction(QStringLiteral("Novo"));
    add->setObjectName(QStringLiteral("Novo1"));

    m_grid = new DBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setColumns(
        {DBGridColumn::text(QStringLiteral("HISTORICO"), QString(), 320),
         {.field = QStringLiteral("DATA"), .width = 90, .format = DBGridColumn::Format::Date}});
    m_grid->horizontalHeader()->setStretchLastSection(true);
    auto *close = new QPushButton(QStringLiteral("Fechar"), this);
    close->setObjectName(QStringLiteral("Button1"));
    close->setAutoDefault(false);

    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menu);
    layout->addWidget(m_grid, 1);
    layout->addWidget(close);

    connect(m_save, &QAction::triggered, this,
            Guarded(this, &ChequeHistoryWindow::Atualizar1Click));
    connect(remove, &QAction::triggered, this,
            Guarded(this, &ChequeHistoryWindow::ApagarRegistro1Click));
    connect(add, &QAction::triggered, this, Guarded(this, &ChequeHistoryWindow::Novo1Click));
    // Fechar only rejects; a save on closing happens only in TfrmHistoricoENVIADO::done, which
    // reject() reaches.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Enter moves on to the next column, then stores.
    connect(m_grid, &DBGrid::enterPressed, this,
            Guarded(this, &ChequeHistoryWindow::Atualizar1Click));
}

void ChequeHistoryWindow::keyPressEvent(QKeyEvent *event)
{
    // Escape also goes through reject(), so in the issued window it still triggers the save in
    // done().
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool ChequeHistoryWindow::hasPendingChanges() const
{
    // Pending means a row is open for edit or insert, or posted rows are waiting for applyUpdates;
    // an inactive dataset never counts.
    return m_history.isActive() &&
           (m_history.state() != ClientDataSet::State::Browse || m_history.changeCount() > 0);
}

void ChequeHistoryWindow::giveMissingKeys()
{
    // In Browse no row is open, so there is nothing to key or post.
    if (m_history.state() == ClientDataSet::State::Browse) {
        return;
    }
    // A null ID marks a row the grid appended on its own rather than through Novo1Click. It gets
    // the same keys Novo1Click sets, and today's date only when none was typed.
    if (m_history.value(QStringLiteral("ID")).isNull()) {
        // An entry added straight in the grid.
        m_history.setValue(QStringLiteral("ID"),
                           NextId(m_conexao, QStringLiteral("CHEQUE_HISTORICO")));
        m_history.setValue(QStringLiteral("TIPO"), ChequeHistoryType(m_kind));
        m_history.setValue(QStringLiteral("ID_CH"), m_cheque);
        if (m_history.value(QStringLiteral("DATA")).isNull()) {
            m_history.setValue(QStringLiteral("DATA"), QDate::currentDate());
        }
    }
    m_history.post();
}

void ChequeHistoryWindow::Novo1Click()
{
    // A pending row is stored first, with its own success message, so the earlier entry is saved
    // and becomes the situation before the new one opens.
    if (hasPendingChanges()) {
        Atualizar1Click();
    }
    m_history.append();
    m_history.setValue(QStringLiteral("ID"),
                       NextId(m_conexao, QStringLiteral("CHEQUE_HISTORICO")));
    m_history.setValue(QStringLiteral("TIPO"), ChequeHistoryType(m_kind));
    m_history.setValue(QStringLiteral("ID_CH"), m_cheque);
    m_history.setValue(QStringLiteral("DATA"), QDate::currentDate());
    m_save->setText(QStringLiteral("Gravar"));
    m_grid->setFocus();
    // The cursor goes to the HISTORICO cell of the row just appended, ready for typing.
    m_grid->setCurrentIndex(
        m_grid->model()->index(m_history.recNo(), m_grid->columnOf(QStringLiteral("HISTORICO"))));
}

void ChequeHistoryWindow::Atualizar1Click()
{
    if (!m_history.isActive()) {
        return;
    }
    giveMissingKeys();
    // The text is read after posting, from the row the cursor is on, which need not be the newest.
    // An empty text leaves the cheque's situation untouched.
    const QString situation =
        m_history.isEmpty() ? QString() : m_history.text(QStringLiteral("HISTORICO"));
    // The situation update and the history rows run inside one RunAction, and throwIfRefused
    // raises when a row is refused, so the success message below is reached only when both went
    // through.
    RunAction(m_conexao, [&] {
        if (!situation.isEmpty()) {
            SetChequeSituationText(m_conexao, m_kind, m_cheque, situation);
        }
        m_history.applyUpdates(ClientDataSet::NoErrorAllowed).throwIfRefused();
    });
    m_save->setText(QStringLiteral("Atualizar"));
    Dialogs().information(QStringLiteral("Atualizado com sucesso!"));
}

void ChequeHistoryWindow::ApagarRegistro1Click()
{
    if (!m_history.isActive() || m_history.isEmpty()) {
        return;
    }
    // An unsaved insert exists only in the dataset, so it is cancelled instead of deleted, the
    // caption returns to Atualizar and no message is shown.
    if (m_history.state() == ClientDataSet::State::Insert) {
        m_history.cancel();
        m_save->setText(QStringLiteral("Atualizar"));
        return;
    }
    // The deletion is applied straight away, with no confirmation question.
    m_history.deleteRecord();
    m_history.applyUpdates(ClientDataSet::NoErrorAllowed).throwIfRefused();
    Dialogs().information(QStringLiteral("Excluido com sucesso!"));
}

TfrmHistorico::TfrmHistorico(QWidget *parent, int chequeId)
    : ChequeHistoryWindow(parent, ChequeKind::Received, chequeId)
{
}

TfrmHistoricoENVIADO::TfrmHistoricoENVIADO(QWidget *parent, int chequeId)
    : ChequeHistoryWindow(parent, ChequeKind::Issued, chequeId)
{
}

void TfrmHistoricoENVIADO::done(int result)
{
    // Every way of closing ends here: Fechar, Escape and the window's close button. Pending
    // entries are stored first through RunGuarded, then the base done() closes the window.
    if (hasPendingChanges()) {
        RunGuarded([this] { Atualizar1Click(); });
    }
    ChequeHistoryWindow::done(result);
}
