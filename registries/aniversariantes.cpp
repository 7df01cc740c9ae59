/*
 * Shows the shared customer list narrowed to the customers whose birthday falls on the given date,
 * in a read-only grid that can be printed or double-clicked to open the customer register. The
 * constructor narrows the list and the destructor restores it, so the narrowing lasts only as long
 * as the window. Other windows using the same shared list see only the birthday rows while it is
 * open.
 */
#include "registries/aniversariantes.h"

#include "data/clientdataset.h"
#include "registries/clientewindow.h"
#include "registries/registriesnames.h"
#include "registries/registrydata.h"
#include "registries/registrydatasets.h"
#include "registries/registryprints.h"
#include "ui/actionguard.h"
#include "ui/dbgrid.h"
#include "ui/dialogs.h"
#include "ui/windowregistry.h"
#include "ui/windowsetup.h"

#include <QMenuBar>
#include <QVBoxLayout>

// Registered at static initialisation under the birthday-list window name, so the window can be
// opened by that name.
static const bool registeredBirthdays =
    WindowRegistry::add(QString(BirthdayListWindow), QString(BirthdayListWindow),
                        []() -> QWidget * { return new TfrmListaAniversariante(); });

TfrmListaAniversariante::TfrmListaAniversariante(QWidget *parent, const QDate &today)
    : QDialog(parent), m_customers(RegistryDataSet(CustomersDataSet))
{
    setupUi();
    CentreWindow(this);
    try {
        // The shared dataset itself is narrowed.
        NarrowToBirthdays(m_customers, today);
    } catch (const DbError &) {
        // The list is whole again; the window shows it empty-handed.
        RestoreCustomerList(m_customers);
        // A constructor that throws never reaches the destructor, so this catch is the only place
        // the list gets restored in that case.
        throw;
    }
}

TfrmListaAniversariante::~TfrmListaAniversariante()
{
    // A destructor must not let an exception escape, so a failing restore is reported in a dialog
    // instead.
    try {
        RestoreCustomerList(m_customers);
    } catch (const DbError &error) {
        Dialogs().error(error.message());
    }
}

void TfrmListaAniversariante::setupUi()
{
    setObjectName(QStringLiteral("frmListaAniversariante"));
    setWindowTitle(QStringLiteral("Aniversariantes do dia"));
    resize(760, 360);
    auto *menu = new QMenuBar(this);
    QAction *print = menu->addAction(QStringLiteral("Imprimir"));
    print->setObjectName(QStringLiteral("Imprimir"));
    m_grid = new DBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    // Bound to the shared list, so the grid shows exactly the narrowed rows.
    m_grid->setDataSet(&m_customers);
    m_grid->setColumns({DBGridColumn::text(QStringLiteral("NOME"), QString(), 240),
                        DBGridColumn::text(QStringLiteral("EMAIL"), QString(), 160),
                        DBGridColumn::text(QStringLiteral("TELEFONE"), QString(), 110),
                        DBGridColumn::text(QStringLiteral("CELULAR"), QString(), 110),
                        DBGridColumn::text(QStringLiteral("DT_NASC"), QString(), 90)});
    m_grid->setReadOnly(true);
    m_grid->setRowSelect(true);
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menu);
    layout->addWidget(m_grid);
    connect(print, &QAction::triggered, this,
            Guarded(this, &TfrmListaAniversariante::ImprimirClick));
    connect(m_grid, &QAbstractItemView::doubleClicked, this,
            Guarded(this, &TfrmListaAniversariante::DBGrid1DblClick));
}

void TfrmListaAniversariante::DBGrid1DblClick()
{
    // The register works on the same shared customer list, which is still narrowed while this
    // window is open.
    ShowModalAndFree<TfrmCadCliente>(this);
}

void TfrmListaAniversariante::ImprimirClick()
{
    // Prints the rows the list holds now, that is, the narrowed ones.
    PreviewBirthdayList(this, m_customers);
}
