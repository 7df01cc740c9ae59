#include "cash/cashtypeswindow.h"

#include "cash/cashbook.h"
#include "data/clientdataset.h"
#include "data/datasetops.h"
#include "data/dmconexao.h"
#include "data/sharedops.h"
#include "ui/dbgrid.h"
#include "ui/dialogs.h"
#include "ui/gridregister.h"
#include "ui/windowregistry.h"

#include <QHeaderView>
#include <QPushButton>
#include <QScopedValueRollback>

SC_REGISTER_WINDOW("Configurações/Caixa", TfrmTipoCaixa);

namespace {

const QString Table = QStringLiteral("TIPOCAIXA");

} // namespace

TfrmTipoCaixa::TfrmTipoCaixa(QWidget *parent)
    : QDialog(parent), m_conexao(DMconexao::current().conexao),
      m_cdsId(new ClientDataSet(&m_conexao, this)),
      m_register(new GridRegister(this, m_conexao, *m_cdsId, Table))
{
    setupUi();
    m_register->open();
}

TfrmTipoCaixa::~TfrmTipoCaixa() = default;

void TfrmTipoCaixa::setupUi()
{
    setObjectName(QStringLiteral("frmTipoCaixa"));
    setWindowTitle(QStringLiteral("Cadastrar Caixa"));
    resize(430, 320);

    m_cdsId->setObjectName(QStringLiteral("CDSID"));
    m_cdsId->setCommandText(QStringLiteral("select * from TIPOCAIXA "));
    m_cdsId->setTableName(Table);
    m_cdsId->setUpdateMode(ClientDataSet::UpdateMode::WhereKeyOnly);

    m_register->build({DBGridColumn::text(QStringLiteral("CAIXA"), QString(), 220),
                       DBGridColumn::text(QStringLiteral("NIVEL_ACESSO"), QString(), 100)});
    m_register->grid()->horizontalHeader()->setStretchLastSection(true);

    connect(m_register->includeButton(), &QPushButton::clicked, this,
            &TfrmTipoCaixa::Button1Click);
    connect(m_register->deleteButton(), &QPushButton::clicked, this, &TfrmTipoCaixa::Button2Click);
}

void TfrmTipoCaixa::Button1Click()
{
    if (!m_cdsId->isActive()) {
        return;
    }
    const QScopedValueRollback storing(m_register->storing(), true);
    try {
        if (m_register->includeShown()) {
            // The new row is stored at once, still without a name.
            m_cdsId->insert();
            m_cdsId->setValue(QStringLiteral("ID"), NextId(m_conexao, Table));
            m_register->showSave();
            m_register->apply();
            m_register->focusColumn(QStringLiteral("CAIXA"));
            return;
        }
        if (!m_register->isEditing() && m_cdsId->changeCount() == 0) {
            return; // nothing typed, nothing to save
        }
        // A row appended in the grid and saved before leaving its column
        // has no ID yet.
        if (m_cdsId->state() == ClientDataSet::State::Insert) {
            m_cdsId->setValue(QStringLiteral("ID"), NextId(m_conexao, Table));
        }
        m_cdsId->post();
        if (m_register->apply()) {
            Dialogs().information(QStringLiteral("Inserido Com Sucesso!"));
        }
    } catch (const DbError &error) {
        Dialogs().error(error.message());
    }
}

void TfrmTipoCaixa::Button2Click()
{
    m_register->deleteCurrent();
}

void TfrmTipoCaixa::DBGrid1ColEnter()
{
    m_register->storeAppendedRow();
}

void TfrmTipoCaixa::done(int result)
{
    // The posting windows list the cash types from the shared dataset.
    RefreshSharedAfterCommit(m_conexao, QStringLiteral("CDStipoCaixa"));
    QDialog::done(result);
}
