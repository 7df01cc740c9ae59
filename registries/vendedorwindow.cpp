#include "registries/vendedorwindow.h"

#include "app/windowregistry.h"
#include "data/clientdataset.h"
#include "data/dmconexao.h"
#include "data/sharedops.h"
#include "registries/registrydatasets.h"
#include "ui/dbgrid.h"
#include "ui/dialogs.h"
#include "ui/windowsetup.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QMenuBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

SC_REGISTER_WINDOW("Cadastros/Vendedores", TfrmVendedor);

namespace {

const QString Include = QStringLiteral("INCLUIR");
const QString Save = QStringLiteral("GRAVAR");
const QString Table = QStringLiteral("VENDEDOR");

Connection &moduleConnection()
{
    DMconexao *module = DMconexao::instance();
    if (!module) {
        qFatal("TfrmVendedor needs the data module");
    }
    return module->conexao;
}

} // namespace

TfrmVendedor::TfrmVendedor(QWidget *parent)
    : QDialog(parent), m_conexao(moduleConnection()), m_sellers(SellersDataSet())
{
    setupUi();
    FormCreate();
}

TfrmVendedor::~TfrmVendedor() = default;

void TfrmVendedor::setupUi()
{
    setObjectName(QStringLiteral("frmVendedor"));
    setWindowTitle(QStringLiteral("Cadastrar Vendedores"));
    resize(520, 340);

    // Entries and buttons kept from an older layout; they never show.
    m_menu = new QMenuBar(this);
    m_menu->setObjectName(QStringLiteral("MainMenu1"));
    m_menu->addAction(QStringLiteral("Relatórios"))->setVisible(false);
    m_menu->addAction(QStringLiteral("Comissão"))->setVisible(false);
    m_menu->setVisible(false);
    m_print = new QPushButton(QStringLiteral("IMPRIMIR"), this);
    m_print->setObjectName(QStringLiteral("Button3"));
    m_print->setVisible(false);
    m_sales = new QPushButton(QStringLiteral("VENDAS"), this);
    m_sales->setObjectName(QStringLiteral("Button4"));
    m_sales->setVisible(false);

    m_grid = new DBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setDataSet(&m_sellers);
    DBGridColumn id = DBGridColumn::text(QStringLiteral("ID"), QString(), 50);
    id.readOnly = true; // given by the window, never typed
    m_grid->setColumns(
        {id, DBGridColumn::text(QStringLiteral("NOME"), QString(), 220),
         DBGridColumn::text(QStringLiteral("COMISSAO"), QStringLiteral("COMISSAO%"), 90),
         DBGridColumn::text(QStringLiteral("TIPO"), QString(), 120)});
    m_grid->setAllowInsert(true);

    m_include = new QPushButton(Include, this);
    m_include->setObjectName(QStringLiteral("Button1"));
    m_include->setAutoDefault(false);
    m_delete = new QPushButton(QStringLiteral("APAGAR"), this);
    m_delete->setObjectName(QStringLiteral("Button2"));
    m_delete->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_include);
    buttons->addWidget(m_delete);
    buttons->addWidget(m_print);
    buttons->addWidget(m_sales);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(m_menu);
    layout->addLayout(buttons);
    layout->addWidget(m_grid);

    connect(m_include, &QPushButton::clicked, this, &TfrmVendedor::Button1Click);
    connect(m_delete, &QPushButton::clicked, this, &TfrmVendedor::Button2Click);
    connect(&m_sellers, &ClientDataSet::stateChanged, this, &TfrmVendedor::CDSvendedorDataChange);
    connect(&m_sellers, &ClientDataSet::rowChanged, this, &TfrmVendedor::CDSvendedorDataChange);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current, const QModelIndex &previous) {
                // The user's move to another column, not the grid placing
                // itself on a row it was given.
                if (!m_storing && previous.isValid() && current.isValid() &&
                    current.column() != previous.column()) {
                    DBGrid1ColEnter();
                }
            });
}

void TfrmVendedor::FormCreate()
{
    ApplyWindowColour(this);
    try {
        if (!m_sellers.isActive()) {
            m_sellers.open();
        }
    } catch (const DbError &error) {
        Dialogs().error(error.message());
    }
}

void TfrmVendedor::CDSvendedorDataChange()
{
    if (m_sellers.state() == ClientDataSet::State::Edit) {
        m_include->setText(Save);
    }
}

void TfrmVendedor::Button1Click()
{
    if (!m_sellers.isActive()) {
        return;
    }
    const QScopedValueRollback storing(m_storing, true);
    try {
        if (m_include->text() == Include) {
            m_sellers.insert();
            m_sellers.setValue(QStringLiteral("ID"), NextId(m_conexao, Table));
            // The name is typed first; leaving its cell stores the row.
            const int name = m_grid->columnOf(QStringLiteral("NOME"));
            m_grid->setCurrentIndex(m_grid->model()->index(m_sellers.recNo(), name));
            m_grid->setFocus();
        } else {
            m_sellers.post();
            if (m_sellers.applyUpdates(ClientDataSet::ErrorsTolerated).ok()) {
                Dialogs().information(QStringLiteral("Inserido Com Sucesso!"));
            }
        }
        switch (m_sellers.state()) {
        case ClientDataSet::State::Insert:
            if (m_sellers.value(QStringLiteral("ID")).isNull()) {
                m_sellers.setValue(QStringLiteral("ID"), NextId(m_conexao, Table));
            }
            break;
        case ClientDataSet::State::Edit:
            m_include->setText(Save);
            m_sellers.applyUpdates(ClientDataSet::ErrorsTolerated);
            break;
        default:
            m_include->setText(Include);
            m_sellers.refresh();
            break;
        }
    } catch (const DbError &) {
        // As the window always did: a failed save says nothing.
    }
}

void TfrmVendedor::Button2Click()
{
    if (!m_sellers.isActive() || m_sellers.isEmpty()) {
        return;
    }
    try {
        m_sellers.deleteRecord();
        const ApplyResult result = m_sellers.applyUpdates(ClientDataSet::ErrorsTolerated);
        if (!result.ok()) {
            Dialogs().error(result.firstError);
        }
    } catch (const DbError &error) {
        Dialogs().error(error.message());
    }
}

void TfrmVendedor::DBGrid1ColEnter()
{
    if (m_sellers.state() != ClientDataSet::State::Insert) {
        return;
    }
    try {
        if (m_sellers.value(QStringLiteral("ID")).isNull()) {
            m_sellers.setValue(QStringLiteral("ID"), NextId(m_conexao, Table));
        }
        const ApplyResult result = m_sellers.applyUpdates(ClientDataSet::ErrorsTolerated);
        if (!result.ok()) {
            Dialogs().error(result.firstError);
        }
    } catch (const DbError &error) {
        Dialogs().error(error.message());
    }
}
