/*
 * Edits the bank accounts in a grid bound to the shared CDScontaCheque dataset, where rows are
 * typed in place. store gives a new row an id, posts any pending edit and applies the changes to
 * the database. Saving, deleting and leaving a cell of a new row all go through store. store
 * reports the first database error and tells its caller whether it succeeded.
 */
#include "cheques/cadconta.h"

#include "data/dmconexao.h"
#include "data/sharedops.h"
#include "ui/actionguard.h"
#include "ui/dbgrid.h"
#include "ui/dialogs.h"
#include "ui/windowsetup.h"

#include <QHeaderView>
#include <QMenuBar>
#include <QVBoxLayout>

// Both members are references to the current connection and the shared dataset, so the dialog owns
// neither of them.
TCadConta::TCadConta(QWidget *parent)
    : QDialog(parent), m_conexao(DMconexao::current().conexao),
      m_accounts(SharedDataSet(QStringLiteral("CDScontaCheque")))
{
    setupUi();
    CentreWindow(this);
    ApplyWindowColour(this);
}

void TCadConta::setupUi()
{
    setObjectName(QStringLiteral("CadConta"));
    setWindowTitle(QStringLiteral("Cadastrar Conta Bancaria"));
    resize(640, 360);
    auto *menu = new QMenuBar(this);
    QAction *save = menu->addAction(QStringLiteral("Gravar"));
    save->setObjectName(QStringLiteral("Gravar1"));
    QAction *remove = menu->addAction(QStringLiteral("Apagar"));
    remove->setObjectName(QStringLiteral("Apagar1"));

    // The dataset is opened, only when closed, before the grid is bound to it.
    if (!m_accounts.isActive()) {
        m_accounts.open();
    }
    m_grid = new DBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setColumns({{.field = QStringLiteral("ID"), .width = 50, .readOnly = true},
                        DBGridColumn::text(QStringLiteral("AG"), QStringLiteral("AGENCIA"), 90),
                        DBGridColumn::text(QStringLiteral("OP"), QString(), 60),
                        DBGridColumn::text(QStringLiteral("CT"), QStringLiteral("CONTA"), 120),
                        DBGridColumn::text(QStringLiteral("BC"), QStringLiteral("BANCO"), 150),
                        DBGridColumn::text(QStringLiteral("TIPO"), QString(), 100)});
    m_grid->setDataSet(&m_accounts);
    m_grid->setAllowInsert(true);
    m_grid->horizontalHeader()->setStretchLastSection(true);

    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menu);
    layout->addWidget(m_grid);

    connect(save, &QAction::triggered, this, Guarded(this, &TCadConta::Gravar1Click));
    connect(remove, &QAction::triggered, this, Guarded(this, &TCadConta::Apagar1Click));
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentColumnChanged, this,
            Guarded(this, &TCadConta::DBGrid1ColExit));
}

bool TCadConta::store()
{
    // An inserted row gets its id from NextId for AGENCIA_CONTA only when none is set; the grid's
    // ID column is read-only.
    if (m_accounts.state() == ClientDataSet::State::Insert &&
        m_accounts.value(QStringLiteral("ID")).isNull()) {
        m_accounts.setValue(QStringLiteral("ID"),
                            NextId(m_conexao, QStringLiteral("AGENCIA_CONTA")));
    }
    if (m_accounts.state() != ClientDataSet::State::Browse) {
        m_accounts.post();
    }
    // With NoErrorAllowed, a failed update shows its first error and store returns false, so no
    // success message follows.
    const ApplyResult result = m_accounts.applyUpdates(ClientDataSet::NoErrorAllowed);
    if (!result.ok()) {
        Dialogs().information(result.firstError);
        return false;
    }
    return true;
}

void TCadConta::DBGrid1ColExit()
{
    // Only a row being inserted is stored on a column change; edits to existing rows wait for
    // Gravar.
    if (m_accounts.state() == ClientDataSet::State::Insert) {
        store();
    }
}

void TCadConta::Gravar1Click()
{
    if (store()) {
        Dialogs().information(QStringLiteral("Registro inserido com sucesso!"));
    }
}

void TCadConta::Apagar1Click()
{
    // There is nothing to delete when the dataset is closed or empty. Otherwise the deletion is
    // applied to the database right away through store.
    if (!m_accounts.isActive() || m_accounts.isEmpty()) {
        return;
    }
    m_accounts.deleteRecord();
    if (store()) {
        Dialogs().information(QStringLiteral("Registro excluido com sucesso!"));
    }
}
