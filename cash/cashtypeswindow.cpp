/*
 * Edits the cash types table in a grid of its own, reached from the settings menu. The window
 * keeps a private dataset on TIPOCAIXA and hands it to a GridRegister, which draws the grid and
 * its buttons and knows which row is new, edited or missing a required field. The button handlers
 * and done only decide when to insert, post, apply or cancel. On closing, the shared cash types
 * dataset is refreshed so the posting windows list the changes.
 */
#include "cash/cashtypeswindow.h"

#include "cash/cashbook.h"
#include "data/clientdataset.h"
#include "data/datasetops.h"
#include "data/dmconexao.h"
#include "data/sharedops.h"
#include "ui/actionguard.h"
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
    // Opened only after setupUi has set the command text and update mode.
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
    // Updates here match on the key alone, while the shared cash types dataset matches all
    // columns.
    m_cdsId->setUpdateMode(ClientDataSet::UpdateMode::WhereKeyOnly);

    m_register->build({DBGridColumn::text(QStringLiteral("CAIXA"), QString(), 220),
                       DBGridColumn::text(QStringLiteral("NIVEL_ACESSO"), QString(), 100)});
    m_register->grid()->horizontalHeader()->setStretchLastSection(true);
    m_register->setRequiredFields({QStringLiteral("CAIXA"), QStringLiteral("NIVEL_ACESSO")});

    connect(m_register->includeButton(), &QPushButton::clicked, this,
            Guarded(this, &TfrmTipoCaixa::Button1Click));
    connect(m_register->deleteButton(), &QPushButton::clicked, this,
            Guarded(this, &TfrmTipoCaixa::Button2Click));
}

void TfrmTipoCaixa::Button1Click()
{
    if (!m_cdsId->isActive()) {
        return;
    }
    // The storing flag stays true for the whole click and is restored on every return and on an
    // exception.
    const QScopedValueRollback storing(m_register->storing(), true);
    try {
        if (m_register->includeShown()) {
            // The new row is stored once it has its name and level.
            m_cdsId->insert();
            m_register->showSave();
            m_register->focusColumn(QStringLiteral("CAIXA"));
            return;
        }
        // Nothing typed (a second click on "INCLUIR" too): nothing to save.
        if ((!m_register->isEditing() && m_cdsId->changeCount() == 0) ||
            m_register->isUntouchedInsert()) {
            return;
        }
        const QString missing = m_register->missingFields();
        if (!missing.isEmpty()) {
            Dialogs().information(missing);
            // Focus goes to the first missing field: CAIXA when its text is blank, otherwise
            // NIVEL_ACESSO.
            m_register->focusColumn(m_cdsId->text(QStringLiteral("CAIXA")).trimmed().isEmpty()
                                        ? QStringLiteral("CAIXA")
                                        : QStringLiteral("NIVEL_ACESSO"));
            return;
        }
        m_cdsId->post();
        // The row is posted to the dataset first, then applied; the message appears only when
        // apply reports success.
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
    // Rows posted with Enter but not saved yet are kept; a new row still
    // missing its name or level never was one.
    if (m_cdsId->isActive()) {
        try {
            // A row still missing a field is cancelled, and then whatever remains pending is
            // applied.
            if (m_register->isEditing() && !m_register->missingFields().isEmpty()) {
                m_cdsId->cancel();
            }
            if (m_cdsId->changeCount() > 0) {
                m_register->apply();
            }
        } catch (const DbError &error) {
            Dialogs().error(error.message());
        }
    }
    // The posting windows list the cash types from the shared dataset.
    RefreshSharedAfterCommit(m_conexao, QStringLiteral("CDStipoCaixa"));
    QDialog::done(result);
}
