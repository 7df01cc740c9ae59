// The sale lists and their filter windows.
#include "sales/salelists.h"

#include "data/clientdataset.h"
#include "data/datasetops.h"
#include "data/dmconexao.h"
#include "data/loggeduser.h"
#include "data/money.h"
#include "sales/pointofsalelinks.h"
#include "sales/saleprints.h"
#include "sales/salequeries.h"
#include "ui/actionguard.h"
#include "ui/dbgrid.h"
#include "ui/dialogs.h"
#include "ui/windowsetup.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Text of the hidden date labels until a date filter sets them.
const QString NoDate = QStringLiteral("__/__/____");

// The quick list is ordered by its date text (day first), as it always was;
// within one day text the index it walks puts finished sales first.
QString listSelect(SaleListWindow::Kind kind)
{
    // SITUACAO is derived from STATUS in the query itself, and the type is bound later through
    // :Ptipo.
    return QStringLiteral(
               "select ID, TIPO, DT_SAIDA, ID_CLIENTE, CLIENTE, DESCONTO, RECEBIMENTO, VENDEDOR, "
               "ID_VEND, FORMA_PGTO, TIPO_PAG, TOTAL, STATUS, CAIXA, ENTRADA, DT_FILTRO, "
               "COMISSAO1, case when STATUS > 0 then 'FINALIZADO' else 'EM ABERTO' end SITUACAO "
               "from PONTOVENDA where TIPO = :Ptipo ") +
           (kind == SaleListWindow::Kind::Quick
                ? QStringLiteral("ORDER BY DT_SAIDA DESC, STATUS DESC")
                : QStringLiteral("ORDER BY ID DESC"));
}

// Builds column=value as filter text, with the value passed through FilterLiteral; every filter
// below is made of these pieces.
QString eq(const char *column, const QString &value)
{
    return QLatin1String(column) + QLatin1Char('=') + FilterLiteral(value);
}

// One list only reads; a closed window leaves nothing behind.
static const bool linked = [] {
    // Runs at static initialisation and registers the quick list and the summary preview on
    // PointOfSaleLinks, so code that holds those links can open them.
    PointOfSaleLinks().openSaleList = [](QWidget *parent, const QString &type) {
        return OpenSaleList(SaleListWindow::Kind::Quick, parent, type);
    };
    PointOfSaleLinks().printSummary = [](QWidget *parent, int saleId) {
        PreviewSaleSummary(parent, saleId);
    };
    return true;
}();

} // namespace

// The window is owned here: it runs modally, its choice is read after exec, and it is destroyed on
// return along with its list dataset.
std::optional<int> OpenSaleList(SaleListWindow::Kind kind, QWidget *parent, const QString &type)
{
    std::unique_ptr<SaleListWindow> window;
    if (kind == SaleListWindow::Kind::Quick) {
        window = std::make_unique<TfrmListaVendRap>(type, parent);
    } else {
        window = std::make_unique<TfrmListaVendDet>(type, parent);
    }
    window->exec();
    return window->chosenSale();
}

SaleListWindow::SaleListWindow(Kind kind, const QString &type, QWidget *parent)
    : QDialog(parent), m_kind(kind), m_type(type), m_conexao(DMconexao::current().conexao),
      m_list(std::make_unique<ClientDataSet>(&m_conexao))
{
    Q_UNUSED(linked);
    m_list->setObjectName(QStringLiteral("CDSpesquisa"));
    m_list->setCommandText(listSelect(kind));
    // Rows arrive as the grid asks for them, so the footer total comes from SaleListTotal and not
    // from summing fetched rows.
    m_list->setFetchOnDemand(true);
    m_list->setParam(QStringLiteral("Ptipo"), type);
    setupUi();
    setupMenu();
    CentreWindow(this);
    ApplyWindowColour(this);
    // Loading runs only after setupUi, because showTotal writes to m_total. The leading empty
    // combo item stands for "no customer".
    RunGuarded([this] {
        m_customers->addItem(QString());
        m_customers->addItems(SaleCustomers(m_conexao));
        m_list->open();
        showTotal();
    });
}

SaleListWindow::~SaleListWindow() = default;

void SaleListWindow::setupUi()
{
    setWindowTitle(QStringLiteral("Lista de Compras"));
    resize(1000, 560);
    m_customers = new QComboBox(this);
    m_customers->setObjectName(QStringLiteral("ComboBox1"));
    m_customers->setMinimumWidth(280);
    m_grid = new DBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setDataSet(m_list.get());
    QList<DBGridColumn> columns;
    for (const char *field : {"ID", "DT_SAIDA", "CLIENTE", "DESCONTO", "RECEBIMENTO", "VENDEDOR",
                              "TIPO_PAG", "ENTRADA", "TOTAL", "SITUACAO"}) {
        columns << DBGridColumn::text(QLatin1String(field));
    }
    m_grid->setColumns(columns);
    m_grid->setReadOnly(true);
    m_grid->setRowSelect(true);
    m_total = new QLabel(QStringLiteral("Total:"), this);
    m_total->setObjectName(QStringLiteral("Label2"));
    // dt1 and dt2 hold the last period as text but stay hidden.
    m_dt1 = new QLabel(NoDate, this);
    m_dt1->setObjectName(QStringLiteral("dt1"));
    m_dt1->hide();
    m_dt2 = new QLabel(NoDate, this);
    m_dt2->setObjectName(QStringLiteral("dt2"));
    m_dt2->hide();

    m_menu = new QMenuBar(this);
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(m_menu);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Exibir venda por nome:"), this));
    top->addWidget(m_customers);
    top->addStretch(1);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Duplo clique para escolher  "), this));
    bottom->addStretch(1);
    bottom->addWidget(m_total);
    layout->addLayout(bottom);

    // activated fires only on a user choice, not on the addItem calls in the constructor, so
    // filling the combo does not filter.
    connect(m_customers, &QComboBox::activated, this,
            Guarded(this, &SaleListWindow::ComboBox1Change));
    connect(m_grid, &QAbstractItemView::doubleClicked, this,
            Guarded(this, &SaleListWindow::DBGrid1DblClick));
    // Enter in the grid and a double click both choose the current sale.
    connect(m_grid, &DBGrid::enterPressed, this, Guarded(this, &SaleListWindow::DBGrid1DblClick));
}

void SaleListWindow::setupMenu()
{
    // Adds an action to the given menu, or to the bar itself when menu is null, names it, and
    // routes its trigger through Guarded.
    const auto add = [this](QMenu *menu, const QString &text, const char *name,
                            const std::function<void()> &action) {
        QAction *item = menu ? menu->addAction(text) : m_menu->addAction(text);
        item->setObjectName(QLatin1String(name));
        connect(item, &QAction::triggered, this, Guarded(action));
        return item;
    };
    add(nullptr, QStringLiteral("Fechar"), "Fechar1", [this] { close(); });
    QMenu *filters = m_menu->addMenu(QStringLiteral("Filtrar"));
    filters->setObjectName(QStringLiteral("Filtrar1"));
    add(filters, QStringLiteral("por data"), "pordata1", [this] { PorDataClick(); });
    add(filters, QStringLiteral("por Vendedor"), "porVendedor1", [this] { PorVendedorClick(); });
    if (m_kind == Kind::Detailed) {
        QMenu *receipts = filters->addMenu(QStringLiteral("Recebimento"));
        receipts->setObjectName(QStringLiteral("Recebimento1"));
        // Receipt filters match either column joined by OR: for example, Dinheiro lists rows whose
        // FORMA_PGTO is 1- DINHEIRO or whose RECEBIMENTO is Dinheiro.
        const auto either = [](const QString &quick, const QString &detailed) {
            return eq("FORMA_PGTO", quick) + QStringLiteral(" OR ") + eq("RECEBIMENTO", detailed);
        };
        add(receipts, QStringLiteral("Dinheiro"), "Dinheiro1", [this, either] {
            setFilter(either(QStringLiteral("1- DINHEIRO"), QStringLiteral("Dinheiro")));
        });
        add(receipts, QStringLiteral("Cartão"), "Cartao1", [this, either] {
            setFilter(either(QStringLiteral("3- CARTÃO"), QStringLiteral("Cartão")));
        });
        add(receipts, QStringLiteral("Cheque"), "Cheque1", [this, either] {
            setFilter(either(QStringLiteral("2- CHEQUE"), QStringLiteral("Cheque")));
        });
        add(receipts, QStringLiteral("Promissória"), "Promissoria1",
            [this] { setFilter(eq("RECEBIMENTO", QStringLiteral("Promissória"))); });
        // ID>0 is the filter that lists every sale again; it exists only in the detailed list's
        // menu.
        add(filters, QStringLiteral("Ver todos"), "Vertodos1",
            [this] { setFilter(QStringLiteral("ID>0")); });
    }
    // ImprimirClick checks the level again on its own, apart from this enabled state.
    m_print = add(nullptr, QStringLiteral("Imprimir"), "Imprimir1", [this] { ImprimirClick(); });
    // The level of the user who logged in, not what the settings file says.
    m_print->setEnabled(LoggedUserLevel() > 1);
    QMenu *situation = m_menu->addMenu(QStringLiteral("Listar por:"));
    situation->setObjectName(QStringLiteral("Listarpor1"));
    // Each situation filter replaces the whole filter text, so it drops any customer, date or
    // seller filter set before.
    add(situation, QStringLiteral("Finalizado"), "Finalizado1",
        [this] { setFilter(QStringLiteral("STATUS = 1")); });
    add(situation, QStringLiteral("Em Aberto"), "EmAberto1",
        [this] { setFilter(QStringLiteral("STATUS = 0")); });
    add(nullptr, QStringLiteral("Pesquisar"), "Pesquisar1", [this] { PesquisarClick(); });
}

QString SaleListWindow::filter() const
{
    // An unfiltered list reports an empty filter, and SaleListTotal then receives that empty text
    // in its scope.
    return m_list->isFiltered() ? m_list->filterText() : QString();
}

void SaleListWindow::setFilter(const QString &filter)
{
    // Filtering is switched off while the text changes and back on after it, then the list is
    // refreshed under the new text and the footer recomputed for it.
    m_list->setFiltered(false);
    m_list->setFilterText(filter);
    m_list->setFiltered(true);
    m_list->refresh();
    showTotal();
}

void SaleListWindow::showTotal()
{
    // The database computes the total for the type and the same filter text; for example, type
    // Venda with STATUS = 1 sums only finished sales.
    const double total = SaleListTotal(m_conexao, {m_type, filter()});
    m_total->setText(QStringLiteral("Total: R$ ") + NumberText(total));
    // Both lists stand on their first (newest) sale: going to the last row
    // would read every sale listed.
    m_list->first();
}

void SaleListWindow::ComboBox1Change()
{
    const QString name = m_customers->currentText();
    // The empty first item clears the filter, and any name narrows the list to that customer,
    // dropping a period set before.
    setFilter(name.isEmpty() ? QString() : eq("CLIENTE", name));
}

void SaleListWindow::filterByDates(const QDate &first, const QDate &last)
{
    // Both bounds are inclusive, so choosing the same day as first and last lists that day's
    // sales.
    const QString period = QStringLiteral("DT_FILTRO >=") + FilterLiteral(FilterDateText(first)) +
                           QStringLiteral(" and DT_FILTRO <=") +
                           FilterLiteral(FilterDateText(last));
    const QString name = m_customers->currentText();
    // The customer chosen in the combo is kept and ANDed with the period.
    setFilter(name.isEmpty() ? period : eq("CLIENTE", name) + QStringLiteral(" AND ") + period);
    // The period is kept for the list print, which receives m_first and m_last.
    m_first = first;
    m_last = last;
    m_dt1->setText(BrazilianDateText(first));
    m_dt2->setText(BrazilianDateText(last));
}

void SaleListWindow::filterBySeller(const QString &seller)
{
    // Replaces the whole filter, customer and period included.
    setFilter(eq("VENDEDOR", seller));
}

void SaleListWindow::PorDataClick()
{
    if (m_kind == Kind::Quick) {
        TfrmFiltroVendRap(*this, this).exec();
    } else {
        TfrmFiltroVendDet(*this, this).exec();
    }
}

void SaleListWindow::PorVendedorClick()
{
    if (m_kind == Kind::Quick) {
        TfrmFiltraVendedorVendRap(*this, this).exec();
    } else {
        TfrmFiltraVendedorVendDet(*this, this).exec();
        // The detailed list recomputes the total once more after its seller window closes.
        showTotal();
    }
}

void SaleListWindow::ImprimirClick()
{
    // Levels 1 and below print nothing. The print gets the type, the current filter and the last
    // period, which holds null QDates when no date filter was run.
    if (LoggedUserLevel() <= 1) {
        return;
    }
    const SaleListScope scope{m_type, filter()};
    if (m_kind == Kind::Quick) {
        TfrmPrintListaVendRap::Preview(this, m_conexao, scope, m_first, m_last);
    } else {
        TfrmPrintListaVendDet::Preview(this, m_conexao, scope, m_first, m_last);
    }
}

void SaleListWindow::PesquisarClick()
{
    const std::optional<QString> answer =
        Dialogs().inputBox(QStringLiteral("Digite o codigo da compra"),
                           QStringLiteral("Digite o codigo da compra"), QString());
    bool ok = false;
    // A cancelled box or text that is not an integer leaves ok false and nothing is searched; for
    // example, " 42 " trims to 42 and locates sale 42.
    const int id = answer ? answer->trimmed().toInt(&ok) : 0;
    if (ok) {
        m_list->locate(QStringLiteral("ID"), id);
    }
}

void SaleListWindow::DBGrid1DblClick()
{
    // With no current record there is nothing to choose, and the dialog stays open.
    if (m_list->recNo() < 0) {
        return;
    }
    // m_chosen is set before accept, so chosenSale holds it once exec returns in OpenSaleList.
    m_chosen = m_list->value(QStringLiteral("ID")).toInt();
    accept();
}

void SaleListWindow::keyPressEvent(QKeyEvent *event)
{
    // Enter anywhere in the window chooses the current sale instead of reaching QDialog's own
    // Enter handling.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        RunGuarded([this] { DBGrid1DblClick(); });
        return;
    }
    QDialog::keyPressEvent(event);
}

TfrmListaVendRap::TfrmListaVendRap(const QString &type, QWidget *parent)
    : SaleListWindow(Kind::Quick, type, parent)
{
    setObjectName(QStringLiteral("frmListaVendRap"));
}

TfrmListaVendDet::TfrmListaVendDet(const QString &type, QWidget *parent)
    : SaleListWindow(Kind::Detailed, type, parent)
{
    setObjectName(QStringLiteral("frmListaVendDet"));
}

SaleDateFilterWindow::SaleDateFilterWindow(SaleListWindow &list, QWidget *parent)
    : QDialog(parent), m_list(list)
{
    setWindowTitle(QStringLiteral("Filtro por data"));
    // Both dates start at today, so pressing FILTRAR at once lists today's sales.
    m_first = new QDateEdit(QDate::currentDate(), this);
    m_first->setObjectName(QStringLiteral("DateTimePicker1"));
    m_first->setCalendarPopup(true);
    m_last = new QDateEdit(QDate::currentDate(), this);
    m_last->setObjectName(QStringLiteral("DateTimePicker2"));
    m_last->setCalendarPopup(true);
    auto *run = new QPushButton(QStringLiteral("FILTRAR"), this);
    run->setObjectName(QStringLiteral("Button1"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("DATA INICIAL"), this));
    layout->addWidget(m_first);
    layout->addWidget(new QLabel(QStringLiteral("DATA FINAL"), this));
    layout->addWidget(m_last);
    layout->addWidget(run);
    connect(run, &QPushButton::clicked, this, Guarded(this, &SaleDateFilterWindow::Button1Click));
    CentreWindow(this);
}

void SaleDateFilterWindow::Button1Click()
{
    // Filters the list behind this window, which stays open for another period.
    m_list.filterByDates(m_first->date(), m_last->date());
}

TfrmFiltroVendRap::TfrmFiltroVendRap(SaleListWindow &list, QWidget *parent)
    : SaleDateFilterWindow(list, parent)
{
    setObjectName(QStringLiteral("frmFiltroVendRap"));
}

TfrmFiltroVendDet::TfrmFiltroVendDet(SaleListWindow &list, QWidget *parent)
    : SaleDateFilterWindow(list, parent)
{
    setObjectName(QStringLiteral("frmFiltroVendDet"));
}

SaleSellerFilterWindow::SaleSellerFilterWindow(SaleListWindow &list, QWidget *parent)
    : QDialog(parent), m_list(list)
{
    setWindowTitle(QStringLiteral("Filtrar por Vendedor"));
    m_sellers = new QComboBox(this);
    m_sellers->setObjectName(QStringLiteral("ComboBox1"));
    m_sellers->setMinimumWidth(260);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Nome do Vendedor"), this));
    layout->addWidget(m_sellers);
    RunGuarded([this] { m_sellers->addItems(SaleSellers(DMconexao::current().conexao)); });
    // No seller is selected at first; activated fires only when the user picks one, and each pick
    // filters at once.
    m_sellers->setCurrentIndex(-1);
    connect(m_sellers, &QComboBox::activated, this,
            Guarded(this, &SaleSellerFilterWindow::ComboBox1Change));
    CentreWindow(this);
}

void SaleSellerFilterWindow::ComboBox1Change()
{
    m_list.filterBySeller(m_sellers->currentText());
}

TfrmFiltraVendedorVendRap::TfrmFiltraVendedorVendRap(SaleListWindow &list, QWidget *parent)
    : SaleSellerFilterWindow(list, parent)
{
    setObjectName(QStringLiteral("frmFiltraVendedorVendRap"));
}

TfrmFiltraVendedorVendDet::TfrmFiltraVendedorVendDet(SaleListWindow &list, QWidget *parent)
    : SaleSellerFilterWindow(list, parent)
{
    setObjectName(QStringLiteral("frmFiltraVendedorVendDet"));
}
