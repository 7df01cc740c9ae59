#include "registries/comprasextrato.h"

#include "data/clientdataset.h"
#include "data/datasetops.h"
#include "data/dmconexao.h"
#include "registries/registriesnames.h"
#include "registries/registrydatasets.h"
#include "registries/registryprints.h"
#include "ui/actionguard.h"
#include "ui/dbgrid.h"
#include "ui/windowregistry.h"
#include "ui/windowsetup.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// By class name: other windows and the screenshots open them so.
template <class Window> bool RegisterByClassName(const char *className)
{
    // The class name is passed for both names WindowRegistry::add takes.
    return WindowRegistry::add(QLatin1String(className), QLatin1String(className),
                               []() -> QWidget * { return new Window(); });
}

// Shared by both statement windows, which list "CDScaixa".
const QStringList StatementColumns = {QStringLiteral("TIPO"), QStringLiteral("ORIGEM"),
                                      QStringLiteral("HISTORICO"), QStringLiteral("VALOR"),
                                      QStringLiteral("DATA")};

// Returned by reference, so the window filters the shared list itself and other users of that list
// see the same filter.
ClientDataSet &ListDataSet(const QString &name)
{
    ClientDataSet &list = SharedDataSet(name);
    return list;
}

} // namespace

PersonListWindow::PersonListWindow(const PersonListKind &kind, QWidget *parent)
    : QDialog(parent), m_kind(kind), m_list(ListDataSet(kind.listDataSet))
{
    // The person is the register list's current row; an empty list leaves m_personId and
    // m_personName as they were initialised.
    ClientDataSet &person = RegistryDataSet(kind.personDataSet);
    if (!person.isActive()) {
        person.open();
    }
    if (!person.isEmpty()) {
        m_personId = person.value(QStringLiteral("ID")).toInt();
        m_personName = person.text(QStringLiteral("NOME"));
    }
    setupUi();
    CentreWindow(this);
    // Opening shows every row of the person, with no period.
    applyFilter(std::nullopt);
}

void PersonListWindow::setupUi()
{
    setObjectName(m_kind.objectName);
    setWindowTitle(m_kind.caption);
    resize(820, 460);

    auto *menu = new QMenuBar(this);
    QAction *print = menu->addAction(QStringLiteral("Imprimir"));
    print->setObjectName(QStringLiteral("Imprimir"));

    // Both pickers start at today's date.
    m_start = new QDateEdit(QDate::currentDate(), this);
    m_start->setObjectName(QStringLiteral("DateTimePicker1"));
    m_start->setCalendarPopup(true);
    m_start->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    m_end = new QDateEdit(QDate::currentDate(), this);
    m_end->setObjectName(QStringLiteral("DateTimePicker2"));
    m_end->setCalendarPopup(true);
    m_end->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    auto *filter = new QPushButton(QStringLiteral("FILTRAR"), this);
    filter->setObjectName(QStringLiteral("Button1"));
    // Without this, Enter in a date editor would press a button through QDialog's default-button
    // handling.
    filter->setAutoDefault(false);
    auto *all = new QPushButton(QStringLiteral("VER TODOS"), this);
    all->setObjectName(QStringLiteral("Button2"));
    all->setAutoDefault(false);
    m_total = new QLabel(this);
    m_total->setObjectName(QStringLiteral("Label3"));
    QFont bold = m_total->font();
    bold.setBold(true);
    m_total->setFont(bold);

    m_grid = new DBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setDataSet(&m_list);
    QList<DBGridColumn> columns;
    for (const QString &column : m_kind.columns) {
        // Only the totalled column is shown as money; the others are shown as text.
        columns << (column == m_kind.totalColumn ? DBGridColumn::money(column)
                                                 : DBGridColumn::text(column));
    }
    m_grid->setColumns(columns);
    m_grid->setReadOnly(true);

    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("DATA INICIAL"), this));
    bar->addWidget(m_start);
    bar->addWidget(new QLabel(QStringLiteral("DATA FINAL"), this));
    bar->addWidget(m_end);
    bar->addWidget(filter);
    bar->addWidget(all);
    bar->addStretch();
    bar->addWidget(m_total);
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menu);
    layout->addLayout(bar);
    layout->addWidget(m_grid);

    connect(filter, &QPushButton::clicked, this, Guarded(this, &PersonListWindow::Button1Click));
    connect(all, &QPushButton::clicked, this, Guarded(this, &PersonListWindow::Button2Click));
    connect(print, &QAction::triggered, this, Guarded(this, &PersonListWindow::ImprimirClick));
}

void PersonListWindow::applyFilter(const std::optional<Period> &period)
{
    // The kind's filter builds the filter from the person's ID, name and period. The total is then
    // summed in cents over the rows left, so the label always matches the grid.
    ApplyFilter(m_list, m_kind.filter(m_personId, m_personName, period));
    m_total->setText(TotalLabelText(MoneyTotalCents(m_list, m_kind.totalColumn)));
}

void PersonListWindow::Button1Click()
{
    // The two picker dates form the period, start first.
    applyFilter(Period{m_start->date(), m_end->date()});
}

void PersonListWindow::Button2Click()
{
    applyFilter(std::nullopt);
}

void PersonListWindow::ImprimirClick()
{
    // Only the supplier order list sets printsList; in the other windows Imprimir does nothing.
    if (m_kind.printsList) {
        PreviewOrderList(this, m_list, m_personName, MoneyTotalCents(m_list, m_kind.totalColumn));
    }
}

QString PersonListWindow::totalText() const
{
    return m_total->text();
}

TfrmComprasCadCliente::TfrmComprasCadCliente(QWidget *parent)
    : PersonListWindow({.objectName = QStringLiteral("frmComprasCadCliente"),
                        .caption = QStringLiteral("Lista de Compras"),
                        .personDataSet = CustomersDataSet,
                        .listDataSet = QStringLiteral("CDSvenda"),
                        .columns = {QStringLiteral("RECEBIMENTO"), QStringLiteral("VENDEDOR"),
                                    QStringLiteral("FORMA_PGTO"), QStringLiteral("TIPO_PAG"),
                                    QStringLiteral("TOTAL"), QStringLiteral("ENTRADA"),
                                    QStringLiteral("DT_FILTRO"), QStringLiteral("V_PAGO"),
                                    QStringLiteral("TROCO"), QStringLiteral("COMISSAO1")},
                        .totalColumn = QStringLiteral("TOTAL"),
                        .filter =
                            [](int id, const QString &, const std::optional<Period> &period) {
                                // The customer filters use only the ID; the name argument is
                                // ignored.
                                return CustomerPurchasesFilter(id, period);
                            }},
                       parent)
{
}

TfrmExtratoCadCliente::TfrmExtratoCadCliente(QWidget *parent)
    : PersonListWindow({.objectName = QStringLiteral("frmExtratoCadCliente"),
                        .caption = QStringLiteral("Extrato do Cliente"),
                        .personDataSet = CustomersDataSet,
                        .listDataSet = QStringLiteral("CDScaixa"),
                        .columns = StatementColumns,
                        .totalColumn = QStringLiteral("VALOR"),
                        .filter =
                            [](int id, const QString &, const std::optional<Period> &period) {
                                return CustomerStatementFilter(id, period);
                            }},
                       parent)
{
}

TfrmComprasCadFornecedor::TfrmComprasCadFornecedor(QWidget *parent)
    : PersonListWindow({.objectName = QStringLiteral("frmComprasCadFornecedor"),
                        .caption = QStringLiteral("Lista de Pedidos"),
                        .personDataSet = SuppliersDataSet,
                        .listDataSet = QStringLiteral("CDSpedido"),
                        .columns = {QStringLiteral("ID"), QStringLiteral("PREVISAO"),
                                    QStringLiteral("PRAZO_PAG"), QStringLiteral("TOTAL"),
                                    QStringLiteral("N_DOC"), QStringLiteral("DATA"),
                                    QStringLiteral("DT_ENTREGA")},
                        .totalColumn = QStringLiteral("TOTAL"),
                        .filter =
                            [](int id, const QString &, const std::optional<Period> &period) {
                                return SupplierOrdersFilter(id, period);
                            },
                        .printsList = true},
                       parent)
{
}

TfrmExtratoCadFornecedor::TfrmExtratoCadFornecedor(QWidget *parent)
    : PersonListWindow({.objectName = QStringLiteral("frmExtratoCadFornecedor"),
                        .caption = QStringLiteral("Extrato do Fornecedor"),
                        .personDataSet = SuppliersDataSet,
                        .listDataSet = QStringLiteral("CDScaixa"),
                        .columns = StatementColumns,
                        .totalColumn = QStringLiteral("VALOR"),
                        .filter =
                            [](int id, const QString &name, const std::optional<Period> &period) {
                                // This is the only variant whose filter also uses the person's
                                // name.
                                return SupplierStatementFilter(id, name, period);
                            }},
                       parent)
{
}

namespace {
// The && chain stops at the first add that returns false, and the windows after it are not
// registered.
const bool registered =
    RegisterByClassName<TfrmComprasCadCliente>("TfrmComprasCadCliente") &&
    RegisterByClassName<TfrmExtratoCadCliente>("TfrmExtratoCadCliente") &&
    RegisterByClassName<TfrmComprasCadFornecedor>("TfrmComprasCadFornecedor") &&
    RegisterByClassName<TfrmExtratoCadFornecedor>("TfrmExtratoCadFornecedor");
} // namespace
