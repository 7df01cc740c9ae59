/*
 * Three dialogs over the sale queries. TfrmMaisVendidos reads the best sellers once, while a
 * progress window is shown, and keeps them in m_sellers; fill rebuilds CDSVendidos from that list,
 * and a click on a column title reorders the list in memory and fills again, without a new query.
 * TfrmVendaAnual takes its period from SalesClock, writes the month sums into one row of
 * CDSvendas, saves it and draws them as bars. TfrmListaPrecosVend turns the chosen radio button
 * into a PriceLevel and reprices its sale after the user confirms.
 */
#include "sales/salesanalysis.h"

#include "data/clientdataset.h"
#include "data/datafolder.h"
#include "data/dmconexao.h"
#include "data/money.h"
#include "sales/saledata.h"
#include "ui/actionguard.h"
#include "ui/dbgrid.h"
#include "ui/dialogs.h"
#include "ui/windowregistry.h"
#include "ui/windowsetup.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <variant>

SC_REGISTER_WINDOW("Vendas/Produtos mais vendidos", TfrmMaisVendidos);
SC_REGISTER_WINDOW("Vendas/Análise anual de vendas", TfrmVendaAnual);

namespace {

// Field names of CDSvendas in calendar order. The loop in TfrmVendaAnual reads indexes 0 to 11, so
// this list must keep twelve entries, January first, matching the month index of MonthSums.
const QStringList MonthColumns = {
    QStringLiteral("JANEIRO"), QStringLiteral("FEV"), QStringLiteral("MAR"),
    QStringLiteral("ABR"),     QStringLiteral("MAI"), QStringLiteral("JUN"),
    QStringLiteral("JUL"),     QStringLiteral("AGO"), QStringLiteral("SET"),
    QStringLiteral("OUT"),     QStringLiteral("NOV"), QStringLiteral("DEZ")};

// Category labels of the chart's month axis. Label i sits under bar i, so the order must match
// MonthColumns and the sums.
const QStringList MonthNames = {
    QStringLiteral("Janeiro"), QStringLiteral("Fevereiro"), QStringLiteral("Março"),
    QStringLiteral("Abril"),   QStringLiteral("Maio"),      QStringLiteral("Junho"),
    QStringLiteral("Julho"),   QStringLiteral("Agosto"),    QStringLiteral("Setembro"),
    QStringLiteral("Outubro"), QStringLiteral("Novembro"),  QStringLiteral("Dezembro")};

} // namespace

// QTD and TOTAL are text fields filled with NumberText, so the grid shows formatted numbers. For
// that reason sortBy orders the numeric m_sellers list rather than the dataset's text.
TfrmMaisVendidos::TfrmMaisVendidos(QWidget *parent)
    : QDialog(parent), m_rows(std::make_unique<ClientDataSet>())
{
    setObjectName(QStringLiteral("frmMaisVendidos"));
    setWindowTitle(QStringLiteral("Os produtos mais vendidos"));
    resize(720, 520);
    m_rows->setObjectName(QStringLiteral("CDSVendidos"));
    m_rows->addField(QStringLiteral("ID"), QMetaType::Int);
    m_rows->addField(QStringLiteral("REF"), QMetaType::QString, 20);
    m_rows->addField(QStringLiteral("ITEM"), QMetaType::QString, 200);
    m_rows->addField(QStringLiteral("QTD"), QMetaType::QString, 25);
    m_rows->addField(QStringLiteral("TOTAL"), QMetaType::QString, 25);
    m_rows->createDataSet();
    m_grid = new DBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setDataSet(m_rows.get());
    m_grid->setColumns({DBGridColumn::text(QStringLiteral("REF"), QString(), 90),
                        DBGridColumn::text(QStringLiteral("ITEM"), QString(), 330),
                        DBGridColumn::text(QStringLiteral("QTD"), QString(), 90),
                        DBGridColumn::text(QStringLiteral("TOTAL"), QString(), 110)});
    m_grid->setReadOnly(true);
    m_grid->setRowSelect(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    // The clicked section index is mapped back to the grid column's field, so sortBy receives REF,
    // ITEM, QTD or TOTAL as they are set above.
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            Guarded([this](int section) { sortBy(m_grid->dataModel()->column(section).field); }));
    CentreWindow(this);
    ApplyWindowColour(this);
    RunGuarded([this] {
        // Every sale line is read once: say so while the database adds them up.
        QProgressDialog progress(QStringLiteral("Somando as vendas de cada produto..."), QString(),
                                 0, 0, this);
        // A 0 to 0 range shows a busy bar, and a null cancel text leaves out the cancel button. A
        // minimum duration of 0 shows the window at once, and processing events without user input
        // lets it paint before the query blocks.
        progress.setWindowTitle(windowTitle());
        progress.setMinimumDuration(0);
        progress.show();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // This is the only database read. Every later sort works on this copy.
        m_sellers = BestSellers(DMconexao::current().conexao);
        progress.close();
        fill();
        // Saved once, in the query's order (most pieces first). Later sorts do not rewrite the
        // file.
        m_rows->saveToFile(DataFolder::filePath(QStringLiteral("MaisVendidos.xml")));
    });
}

TfrmMaisVendidos::~TfrmMaisVendidos() = default;

// Closing and recreating the dataset drops the previous rows. ID is then numbered 1..n in the
// list's current order, so it gives the rank under the last sort.
void TfrmMaisVendidos::fill()
{
    m_rows->close();
    m_rows->createDataSet();
    int number = 0;
    for (const BestSeller &row : std::as_const(m_sellers)) {
        m_rows->append();
        m_rows->setValue(QStringLiteral("ID"), ++number);
        m_rows->setValue(QStringLiteral("REF"), row.ref);
        m_rows->setValue(QStringLiteral("ITEM"), row.item);
        m_rows->setValue(QStringLiteral("QTD"), NumberText(row.quantity));
        m_rows->setValue(QStringLiteral("TOTAL"), NumberText(row.total));
        m_rows->post();
    }
    m_rows->first();
}

void TfrmMaisVendidos::sortBy(const QString &field)
{
    // For one field, every key holds the same variant alternative, so the variant comparison
    // compares the values themselves. QTD and TOTAL compare as numbers and ITEM as text; any other
    // field name, ID included, orders by REF.
    const auto key = [&field](const BestSeller &row) -> std::variant<double, QString> {
        if (field == QLatin1String("QTD")) {
            return row.quantity;
        }
        if (field == QLatin1String("TOTAL")) {
            return row.total;
        }
        return field == QLatin1String("ITEM") ? row.item : row.ref;
    };
    // The sort is always ascending, and a second click on the same title leaves the order as it
    // is. Being stable, it keeps the previous order among equal keys, for example among the
    // products never sold, which all have 0 pieces.
    std::stable_sort(m_sellers.begin(), m_sellers.end(),
                     [&key](const BestSeller &a, const BestSeller &b) { return key(a) < key(b); });
    fill();
}

TfrmVendaAnual::TfrmVendaAnual(QWidget *parent)
    : QDialog(parent), m_months(std::make_unique<ClientDataSet>()), m_chart(new QChart)
{
    setObjectName(QStringLiteral("frmVendaAnual"));
    setWindowTitle(QStringLiteral("Analise anual de venda"));
    resize(900, 520);
    m_months->setObjectName(QStringLiteral("CDSvendas"));
    m_months->addField(QStringLiteral("ID"), QMetaType::Int);
    m_months->addField(QStringLiteral("MES"), QMetaType::QString, 25);
    m_months->addField(QStringLiteral("VALOR"), QMetaType::QString, 25);
    for (const QString &column : MonthColumns) {
        m_months->addField(column, QMetaType::QString, 25);
    }
    m_months->createDataSet();
    // SalesClock gives today, or a fixed day under test. AnnualChartPeriod turns it into the span
    // from 365 days back to 30 days back, which the label shows.
    const SalePeriod period = AnnualChartPeriod(SalesClock()());
    m_period = new QLabel(QStringLiteral("Vendas entre: ") + BrazilianDateText(period.first) +
                              QStringLiteral(" e ") + BrazilianDateText(period.last),
                          this);
    m_period->setObjectName(QStringLiteral("Label1"));
    m_chart->setTitle(QStringLiteral("Relação de vendas dos últimos 12 meses"));
    m_chart->legend()->hide();
    auto *view = new QChartView(m_chart, this);
    view->setObjectName(QStringLiteral("Chart1"));
    view->setRenderHint(QPainter::Antialiasing);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_period);
    layout->addWidget(view, 1);
    CentreWindow(this);
    ApplyWindowColour(this);

    // The list starts as twelve zeros, so if the guarded call ends without assigning it, the row
    // and the chart still get a value for every month.
    QList<double> sums(12, 0.0);
    RunGuarded([&] { sums = MonthSums(DMconexao::current().conexao, period); });
    // Only the twelve month columns of the single row are set; ID, MES and VALOR stay empty.
    m_months->append();
    for (int month = 0; month < 12; ++month) {
        m_months->setValue(MonthColumns.at(month), NumberText(sums.at(month)));
    }
    m_months->post();
    // The file is written in a separate guarded call, after the row is posted.
    RunGuarded(
        [this] { m_months->saveToFile(DataFolder::filePath(QStringLiteral("VendaAnual.xml"))); });

    auto *bars = new QBarSet(QString());
    bars->setColor(QColor(0x00, 0x80, 0x00));
    // Bar i is month index i (January first), not the i-th month of the period. A period starting
    // mid-year therefore still appears in calendar order.
    for (const double sum : std::as_const(sums)) {
        *bars << sum;
    }
    auto *series = new QBarSeries;
    series->append(bars);
    series->setLabelsVisible(true);
    m_chart->addSeries(series);
    auto *months = new QBarCategoryAxis;
    months->append(MonthNames);
    m_chart->addAxis(months, Qt::AlignBottom);
    series->attachAxis(months);
    auto *values = new QValueAxis;
    // The value axis starts at 0, so bars are measured from zero even when every sum is large.
    values->setMin(0);
    m_chart->addAxis(values, Qt::AlignLeft);
    series->attachAxis(values);
}

TfrmVendaAnual::~TfrmVendaAnual() = default;

TfrmListaPrecosVend::TfrmListaPrecosVend(int saleId, QWidget *parent)
    : QDialog(parent), m_saleId(saleId), m_levels(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("frmListaPrecosVend"));
    setWindowTitle(QStringLiteral("Preços "));
    auto *group = new QGroupBox(QStringLiteral("  Lista de Preços  "), this);
    group->setObjectName(QStringLiteral("RadioGroup1"));
    auto *levels = new QVBoxLayout(group);
    // The button ids run 0 to 3 in the same order as PriceLevel, which lets Button1Click cast the
    // checked id directly. Reordering either the texts or the enum breaks this mapping.
    int id = 0;
    for (const QString &text : {QStringLiteral("Preço 1 "), QStringLiteral("Preço 2 "),
                                QStringLiteral("Preço 3 "), QStringLiteral("Preço de Venda")}) {
        auto *choice = new QRadioButton(text, group);
        m_levels->addButton(choice, id++);
        levels->addWidget(choice);
    }
    auto *run = new QPushButton(QStringLiteral("ATUALIZAR PREÇOS"), this);
    run->setObjectName(QStringLiteral("Button1"));
    // Keeps the button from becoming the dialog's default, so Enter alone does not start a
    // reprice.
    run->setAutoDefault(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(run);
    connect(run, &QPushButton::clicked, this, Guarded(this, &TfrmListaPrecosVend::Button1Click));
    CentreWindow(this);
    ApplyWindowColour(this);
}

void TfrmListaPrecosVend::Button1Click()
{
    // The question comes before the level check, so it is asked even when no level is chosen.
    if (!Dialogs().question(QStringLiteral("Aviso"),
                            QStringLiteral("Deseja Atualizar todos os preços dessa compra?"))) {
        return;
    }
    // No button starts checked, so checkedId is -1 until the user picks one.
    const int level = m_levels->checkedId();
    if (level < 0) {
        return; // nothing chosen: every line stays as it is
    }
    try {
        // The count of changed lines is discarded and success shows no message. Only SaleRefused
        // is shown here; any other exception passes on to the Guarded wrapper of the click.
        RepriceSale(DMconexao::current().conexao, m_saleId, PriceLevel(level));
    } catch (const SaleRefused &refused) {
        Dialogs().information(refused.message());
    }
}
