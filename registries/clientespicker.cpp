/*
 * A read-only grid over the shared customer list from which a sale's customer is picked.
 * Double-clicking a row passes that customer's ID and NOME with the shared "CDSvenda" list to
 * PickCustomerIntoSale, then accepts the dialog. The list is opened on construction only when it
 * is not already active, so a list another window has narrowed or positioned is used as it stands.
 * Pesquisar hands a typed name to LocateNameStart.
 */
#include "registries/clientespicker.h"

#include "data/clientdataset.h"
#include "data/dmconexao.h"
#include "registries/pesquisawindow.h"
#include "registries/registriesnames.h"
#include "registries/registrydata.h"
#include "registries/registrydatasets.h"
#include "ui/actionguard.h"
#include "ui/dbgrid.h"
#include "ui/dialogs.h"
#include "ui/windowregistry.h"
#include "ui/windowsetup.h"

#include <QLabel>
#include <QMenuBar>
#include <QVBoxLayout>

// Registered at static initialisation under the customer-picker name, so the window can be opened
// by that name.
static const bool registeredPicker =
    WindowRegistry::add(QString(CustomerPickerWindow), QString(CustomerPickerWindow),
                        []() -> QWidget * { return new TfrmClientes(); });

TfrmClientes::TfrmClientes(QWidget *parent)
    : QDialog(parent), m_customers(RegistryDataSet(CustomersDataSet))
{
    setupUi();
    CentreWindow(this);
    // Opening an already active list would requery it and lose its current filter and row, so it
    // is opened only when closed.
    if (!m_customers.isActive()) {
        m_customers.open();
    }
}

// m_customers is only a reference to the shared list, so nothing is closed or restored here.
TfrmClientes::~TfrmClientes() = default;

void TfrmClientes::setupUi()
{
    setObjectName(QStringLiteral("frmClientes"));
    setWindowTitle(QStringLiteral("Clientes Cadastrados"));
    resize(900, 420);
    auto *menu = new QMenuBar(this);
    QAction *search = menu->addAction(QStringLiteral("Pesquisar"));
    search->setObjectName(QStringLiteral("Pesquisar"));
    QAction *close = menu->addAction(QStringLiteral("Fechar"));
    close->setObjectName(QStringLiteral("Fechar"));
    auto *hint = new QLabel(QStringLiteral("Duplo clique para escolher cor"), this);
    hint->setObjectName(QStringLiteral("Label1"));
    m_grid = new DBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setDataSet(&m_customers);
    QList<DBGridColumn> columns;
    // Each column gets the default title and width; the order here is the grid's column order.
    for (const char *field :
         {"ID", "NOME", "TELEFONE", "CELULAR", "CELULAR2", "IDENTIDADE", "CPF", "CNPJ", "EMAIL"}) {
        columns << DBGridColumn::text(QLatin1String(field));
    }
    m_grid->setColumns(columns);
    m_grid->setReadOnly(true);
    m_grid->setRowSelect(true);
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menu);
    layout->addWidget(hint);
    layout->addWidget(m_grid);

    connect(search, &QAction::triggered, this, Guarded(this, &TfrmClientes::PesquisarClick));
    connect(close, &QAction::triggered, this, Guarded(this, &TfrmClientes::FecharClick));
    connect(m_grid, &QAbstractItemView::doubleClicked, this,
            Guarded(this, &TfrmClientes::DBGrid1DblClick));
}

void TfrmClientes::PesquisarClick()
{
    // A cancelled box gives an empty optional, and the current row is left untouched.
    const std::optional<QString> name = Dialogs().inputBox(
        QStringLiteral("Nome do Cliente"), QStringLiteral("Digite o Nome do Cliente"), QString());
    if (name) {
        LocateNameStart(m_customers, *name);
    }
}

void TfrmClientes::FecharClick()
{
    close();
}

void TfrmClientes::DBGrid1DblClick()
{
    // An empty list has no current row to read ID and NOME from, so the double-click does nothing
    // and the dialog stays open.
    if (m_customers.isEmpty()) {
        return;
    }
    // The current row's ID and NOME go into the shared sale list.
    PickCustomerIntoSale(SharedDataSet(QStringLiteral("CDSvenda")),
                         m_customers.value(QStringLiteral("ID")).toInt(),
                         m_customers.text(QStringLiteral("NOME")));
    // accept() ends the dialog with the Accepted result, unlike Fechar, which only closes it.
    accept();
}
