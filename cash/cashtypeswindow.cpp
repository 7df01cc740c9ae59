#include "cash/cashtypeswindow.h"

#include "app/windowregistry.h"
#include "cash/cashbook.h"
#include "data/clientdataset.h"
#include "data/dmconexao.h"
#include "data/sharedops.h"
#include "ui/dbgrid.h"
#include "ui/dialogs.h"
#include "ui/windowsetup.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenuBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

SC_REGISTER_WINDOW("Configurações/Caixa", TfrmTipoCaixa);

namespace {

const QString Include = QStringLiteral("INCLUIR");
const QString Save = QStringLiteral("GRAVAR");
const QString Table = QStringLiteral("TIPOCAIXA");

Connection &moduleConnection()
{
    DMconexao *module = DMconexao::instance();
    if (!module) {
        qFatal("TfrmTipoCaixa needs the data module");
    }
    return module->conexao;
}

bool isEditing(const ClientDataSet &dataset)
{
    return dataset.state() == ClientDataSet::State::Edit ||
           dataset.state() == ClientDataSet::State::Insert;
}

} // namespace

TfrmTipoCaixa::TfrmTipoCaixa(QWidget *parent)
    : QDialog(parent), m_conexao(moduleConnection()), m_cdsId(new ClientDataSet(&m_conexao, this))
{
    setupUi();
    FormCreate();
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

    // Two entries kept from an older layout; they do nothing and never show.
    m_menu = new QMenuBar(this);
    m_menu->setObjectName(QStringLiteral("MainMenu1"));
    m_menu->addAction(QStringLiteral("Relatórios"))->setVisible(false);
    m_menu->addAction(QStringLiteral("Comissão"))->setVisible(false);
    m_menu->setVisible(false);

    m_grid = new DBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setDataSet(m_cdsId);
    DBGridColumn id = DBGridColumn::text(QStringLiteral("ID"), QString(), 50);
    id.readOnly = true; // the key is given by the window, never typed
    m_grid->setColumns({id, DBGridColumn::text(QStringLiteral("CAIXA"), QString(), 220),
                        DBGridColumn::text(QStringLiteral("NIVEL_ACESSO"), QString(), 100)});
    m_grid->setAllowInsert(true);
    m_grid->horizontalHeader()->setStretchLastSection(true);

    m_include = new QPushButton(Include, this);
    m_include->setObjectName(QStringLiteral("Button1"));
    m_include->setAutoDefault(false);
    m_delete = new QPushButton(QStringLiteral("APAGAR"), this);
    m_delete->setObjectName(QStringLiteral("Button2"));
    m_delete->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_include);
    buttons->addWidget(m_delete);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(m_menu);
    layout->addLayout(buttons);
    layout->addWidget(m_grid);

    connect(m_include, &QPushButton::clicked, this, &TfrmTipoCaixa::Button1Click);
    connect(m_delete, &QPushButton::clicked, this, &TfrmTipoCaixa::Button2Click);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current, const QModelIndex &previous) {
                // Only the user's move to another column, not the grid
                // placing itself on a row it was given.
                if (!m_storing && previous.isValid() && current.isValid() &&
                    current.column() != previous.column()) {
                    DBGrid1ColEnter();
                }
            });
}

void TfrmTipoCaixa::FormCreate()
{
    ApplyWindowColour(this);
    try {
        m_cdsId->open();
    } catch (const DbError &error) {
        Dialogs().error(error.message());
    }
}

bool TfrmTipoCaixa::apply()
{
    const ApplyResult result = m_cdsId->applyUpdates(ClientDataSet::ErrorsTolerated);
    if (!result.ok()) {
        Dialogs().error(result.firstError);
    }
    return result.ok();
}

void TfrmTipoCaixa::focusName()
{
    const int column = m_grid->columnOf(QStringLiteral("CAIXA"));
    const int row = m_cdsId->recNo();
    if (column >= 0 && row >= 0) {
        m_grid->setCurrentIndex(m_grid->model()->index(row, column));
        m_grid->setFocus();
    }
}

void TfrmTipoCaixa::Button1Click()
{
    if (!m_cdsId->isActive()) {
        return;
    }
    const QScopedValueRollback storing(m_storing, true);
    try {
        if (m_include->text() == Include) {
            // The new row is stored at once, still without a name.
            m_cdsId->insert();
            m_cdsId->setValue(QStringLiteral("ID"), NextId(m_conexao, Table));
            m_include->setText(Save);
            apply();
            focusName();
            return;
        }
        if (!isEditing(*m_cdsId) && m_cdsId->changeCount() == 0) {
            return; // nothing typed, nothing to save
        }
        // A row appended in the grid and saved before leaving its column
        // has no ID yet.
        if (m_cdsId->state() == ClientDataSet::State::Insert) {
            m_cdsId->setValue(QStringLiteral("ID"), NextId(m_conexao, Table));
        }
        m_cdsId->post();
        if (apply()) {
            Dialogs().information(QStringLiteral("Inserido Com Sucesso!"));
        }
    } catch (const DbError &error) {
        Dialogs().error(error.message());
    }
}

void TfrmTipoCaixa::Button2Click()
{
    if (!m_cdsId->isActive() || m_cdsId->isEmpty()) {
        return;
    }
    try {
        m_cdsId->deleteRecord();
        apply();
    } catch (const DbError &error) {
        Dialogs().error(error.message());
    }
}

void TfrmTipoCaixa::DBGrid1ColEnter()
{
    if (m_cdsId->state() != ClientDataSet::State::Insert) {
        return;
    }
    try {
        m_cdsId->setValue(QStringLiteral("ID"), NextId(m_conexao, Table));
        apply();
    } catch (const DbError &error) {
        Dialogs().error(error.message());
    }
}

void TfrmTipoCaixa::done(int result)
{
    // The posting windows list the cash types from the shared dataset.
    RefreshSharedAfterCommit(m_conexao, QStringLiteral("CDStipoCaixa"));
    QDialog::done(result);
}
