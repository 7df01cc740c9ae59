// The analysis windows through their controls (best sellers, the annual
// chart on a day the test sets, repricing from the detailed point of sale),
// and a picture of each sales window on the demo database.
#include "data/clientdataset.h"
#include "data/datafolder.h"
#include "data/datasetops.h"
#include "data/dmconexao.h"
#include "data/loggeduser.h"
#include "data/money.h"
#include "data/sharedops.h"
#include "sales/pontovendasdet.h"
#include "sales/saledata.h"
#include "sales/salelists.h"
#include "sales/salesanalysis.h"
#include "sales/trocaprod.h"
#include "tests/sales/pontovendasdriver.h"
#include "tests/sales/salefixture.h"
#include "tests/support/testdatabase.h"
#include "tests/support/windowtestenvironment.h"
#include "tools/demodata.h"
#include "ui/dbgrid.h"
#include "ui/scripteddialogs.h"
#include "ui/windowregistry.h"
#include "users/userdata.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <memory>

// Every test gets a fresh database and module from init and has them stopped by cleanup, so no
// rows, shared datasets or clock setting carry from one test to the next.
class TestSalesAnalysis : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void bestSellersAndTheirOrder();
    void annualChartOnTheFifteenthOfJune();
    void repricingFromThePointOfSale_data();
    void repricingFromThePointOfSale();
    void demoDetailedSales();
    void pictures();

private:
    void addSale(const QString &date, const QString &total, int status,
                 const QList<QPair<QString, QString>> &lines = {});

    WindowTestEnvironment m_env;
    Connection &m_db = m_env.db;
    SaleFixture m_shop;
};

// Runs before each test as a level 2 user: the two tests that read the demo database get
// FillDemoData, every other test gets the small sale fixture kept in m_shop.
void TestSalesAnalysis::init()
{
    WindowTestOptions options;
    options.userLevel = 2;
    m_env.openDatabase(options);
    // QTest::currentTestFunction names the slot about to run, so the choice of data follows the
    // test.
    if (QTest::currentTestFunction() == QLatin1String("pictures") ||
        QTest::currentTestFunction() == QLatin1String("demoDetailedSales")) {
        DB_CHECK(FillDemoData(m_db));
    } else {
        DB_CHECK(m_shop = SeedSaleData(m_db));
    }
    // The seeding sits between opening the database and opening the module, so the module starts
    // on a database that already holds its rows.
    m_env.openModule(options);
}

void TestSalesAnalysis::cleanup()
{
    // annualChartOnTheFifteenthOfJune fixes the sales clock to a set day; putting today back here
    // keeps that day from reaching any later test.
    SalesClock() = [] { return QDate::currentDate(); };
    m_env.stop();
}

// Writes one sale with its filter date taken from the Brazilian date, and one line per (REF,
// quantity) pair at unit price "10". The line total is the quantity text with "0" appended, so "9"
// becomes "90", which equals ten times the quantity only for whole numbers.
void TestSalesAnalysis::addSale(const QString &date, const QString &total, int status,
                                const QList<QPair<QString, QString>> &lines)
{
    const int id = NextId(m_db, "PONTOVENDA");
    ExecSql(m_db,
            "insert into PONTOVENDA (ID, TIPO, DT_SAIDA, DT_FILTRO, TOTAL, STATUS) "
            "values (?,?,?,?,?,?)",
            {id, "Venda", date, FilterDateText(ParseBrazilianDate(date)), total, status});
    for (const auto &[ref, quantity] : lines) {
        ExecSql(m_db,
                "insert into LISTAVENDA (ID, ID_COMPRA, REF, QUANT, VALOR_UNI, VALOR_TOTAL) "
                "values (?,?,?,?,?,?)",
                {NextId(m_db, "LISTAVENDA"), id, ref, quantity, "10", quantity + "0"});
    }
}

void TestSalesAnalysis::bestSellersAndTheirOrder()
{
    QVERIFY(WindowRegistry::has("Vendas/Produtos mais vendidos"));
    // C100 sold 10 and S200 sold 9, so the window lists C100 first; S200's total is 9 × 10 = 90.
    DB_CHECK(addSale("01/03/2024", "0", 1, {{"S200", "9"}, {"C100", "10"}}));
    TfrmMaisVendidos window;
    QCOMPARE(window.windowTitle(), QString("Os produtos mais vendidos"));
    ClientDataSet &rows = window.rows();
    QCOMPARE(rows.recordCount(), 2);
    QCOMPARE(rows.value(0, "REF").toString() + rows.value(1, "REF").toString(),
             QString("C100S200"));
    QCOMPARE(rows.value(0, "QTD").toString(), QString("10"));
    QCOMPARE(rows.value(1, "TOTAL").toString(), QString("90"));
    // Opening the window also writes its rows to MaisVendidos.xml in the data folder.
    QVERIFY(QFile::exists(DataFolder::filePath("MaisVendidos.xml")));
    // A click on a title orders by it, ascending, numbers by their value.
    auto *grid = child<DBGrid>(window, "DBGrid1");
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The click lands 5 pixels inside the QTD header. Ordered as text, "10" would come before "9"
    // and leave C100 on top; S200 on top shows the order is by number, 9 before 10.
    const int quantity = grid->columnOf("QTD");
    QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(grid->horizontalHeader()->sectionViewportPosition(quantity) + 5, 5));
    QCOMPARE(rows.value(0, "REF").toString(), QString("S200"));
}

void TestSalesAnalysis::annualChartOnTheFifteenthOfJune()
{
    QVERIFY(WindowRegistry::has("Vendas/Análise anual de vendas"));
    // With today at 15/06/2023 the window covers 15/06/2022 to 16/05/2023. 14/06/2022 falls before
    // the start and 17/05/2023 after the end, and 10/05/2023 is inside the range but has status 0,
    // so June sums 1000,50 + 10 = 1010,5 and May holds only the 7.
    SalesClock() = [] { return QDate(2023, 6, 15); };
    DB_CHECK(addSale("14/06/2022", "999", 1));
    DB_CHECK(addSale("15/06/2022", "R$ 1.000,50", 1));
    DB_CHECK(addSale("30/06/2022", "10", 1));
    DB_CHECK(addSale("16/05/2023", "7", 1));
    DB_CHECK(addSale("17/05/2023", "999", 1));
    DB_CHECK(addSale("10/05/2023", "999", 0));
    TfrmVendaAnual window;
    QCOMPARE(window.windowTitle(), QString("Analise anual de venda"));
    QCOMPARE(child<QLabel>(window, "Label1")->text(),
             QString("Vendas entre: 15/06/2022 e 16/05/2023"));
    QCOMPARE(window.chart()->title(), QString("Relação de vendas dos últimos 12 meses"));
    auto *series = qobject_cast<QBarSeries *>(window.chart()->series().value(0));
    QVERIFY(series);
    QBarSet *bars = series->barSets().value(0);
    QCOMPARE(bars->count(), 12);
    // The bars run from January at index 0, so June sits at 5 and May at 4; January had no sales
    // in range and stays at 0.
    QCOMPARE(bars->at(5), 1010.5); // Junho
    QCOMPARE(bars->at(4), 7.0);    // Maio
    QCOMPARE(bars->at(0), 0.0);
    QCOMPARE(bars->color(), QColor(0x00, 0x80, 0x00));
    // The months dataset keeps the same June sum as text with a decimal comma.
    QCOMPARE(window.months().value(0, "JUN").toString(), QString("1010,5"));
    QVERIFY(QFile::exists(DataFolder::filePath("VendaAnual.xml")));
}

// Three cases: Yes gives price 2 (R$ 35,00); No keeps the line's R$ 50,00; on a finished sale the
// question is still asked, then refused, and the price stays.
void TestSalesAnalysis::repricingFromThePointOfSale_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<bool>("finished");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QStringList>("texts");
    const QString question = "Deseja Atualizar todos os preços dessa compra?";
    QTest::newRow("Preço 2") << true << false << "R$ 35,00" << QStringList{question};
    QTest::newRow("answered No") << false << false << "R$ 50,00" << QStringList{question};
    QTest::newRow("a finished sale")
        << true << true << "R$ 50,00" << QStringList{question, "Esta venda já está finalizada"};
}

void TestSalesAnalysis::repricingFromThePointOfSale()
{
    QFETCH(bool, confirm);
    QFETCH(bool, finished);
    QFETCH(QString, price);
    QFETCH(QStringList, texts);
    // The shirt's second price is R$ 35,00, the one the second radio button selects.
    DB_CHECK(ExecSql(m_db,
                     "insert into PRECOS_PROD (ID, ID_PROD, PRECO1, PRECO2, PRECO3) "
                     "values (?,?,?,?,?)",
                     {NextId(m_db, "PRECOS_PROD"), m_shop.shirt, "R$ 40,00", "R$ 35,00", "30"}));
    int sale = 0;
    DB_CHECK(sale = NewSale(m_db));
    DB_CHECK(AddSaleLine(
        m_db, sale,
        {m_shop.shirt, "C100", "Camiseta", "2", "R$ 50,00", m_shop.white, "Branco P"}));
    TfrmPontoVendasDet window;
    showPointOfSale(window);
    QCOMPARE(window.currentSaleId(), sale);
    // The sale is marked finished only after the window has opened on it, so the window opens the
    // same way in every row.
    if (finished) {
        DB_CHECK(ExecSql(m_db, "update PONTOVENDA set STATUS = 1 where ID = ?", {sale}));
    }
    // The answer is queued before Button1 is clicked because the question is asked during that
    // click; the price window is closed so the action that opened it can return.
    WhenShown<TfrmListaPrecosVend>([this, confirm](TfrmListaPrecosVend *prices) {
        QCOMPARE(prices->windowTitle(), QString("Preços "));
        prices->findChildren<QRadioButton *>().at(1)->click();
        if (confirm) {
            m_env.dialogs->answerYes();
        } else {
            m_env.dialogs->answerNo();
        }
        QTest::mouseClick(child<QPushButton>(*prices, "Button1"), Qt::LeftButton);
        prices->close();
    });
    child<QAction>(window, "Preco1")->trigger();
    QCOMPARE(m_env.dialogs->texts(), texts);
    QCOMPARE(SelectValue(m_db, "select VALOR_UNI from LISTAVENDA where ID_COMPRA = ?", {sale})
                 .toString(),
             price);
}

void TestSalesAnalysis::demoDetailedSales()
{
    // On promissory notes: 89,90 + 2 x 29,90 with 50,00 down, then the jeans
    // exchanged for the dress (119,90): the three notes share 179,70 - 50,00.
    int sale = 0;
    // The newest finished sale paid by promissory notes.
    DB_CHECK(sale = SelectValue(m_db,
                                "select max(ID) from PONTOVENDA where RECEBIMENTO = ? and "
                                "STATUS = 1",
                                {"Promissória"})
                        .toInt());
    QVERIFY(sale > 0);
    QVERIFY(!SelectValue(m_db, "select CLIENTE from PONTOVENDA where ID = ?", {sale})
                 .toString()
                 .isEmpty());
    // Exactly one applied exchange (STATUS = 1) is on record for that sale.
    QCOMPARE(SelectValue(m_db,
                         "select count(*) from HIST_TROCA_VENDA where ID_VENDA = ? and "
                         "STATUS = 1",
                         {sale})
                 .toInt(),
             1);
    SqlQuery bills(m_db);
    DB_CHECK(bills.exec("select VALOR from CONTASARECEBER where ORIGEM = ? order by PARCELA_N",
                        {SaleOrigin(sale)}));
    QStringList amounts;
    double sum = 0;
    while (bills.next()) {
        // Each amount passes through ParseMoney and FormatMoney so the list holds one text form,
        // and the sum adds the parsed values.
        amounts << FormatMoney(ParseMoney(bills.value(0).toString()));
        sum += ParseMoney(bills.value(0).toString());
    }
    QCOMPARE(amounts.size(), 3);
    // 179,70 − 50,00 = 129,70. It is compared as 12970 cents, so the floating sum need not be
    // exact.
    QCOMPARE(qRound64(sum * 100), 12970);
    // A quote to another registered customer, still open.
    QCOMPARE(SelectValue(m_db,
                         "select count(*) from PONTOVENDA where TIPO = ? and STATUS = 0 "
                         "and ID_CLIENTE = 2",
                         {"Orçamento"})
                 .toInt(),
             1);
}

void TestSalesAnalysis::pictures()
{
    // Pictures are taken only when SC_SCREENSHOT_DIR names a folder, which is created if missing.
    QString folder = qEnvironmentVariable("SC_SCREENSHOT_DIR");
    if (folder.isEmpty()) {
        QSKIP("SC_SCREENSHOT_DIR is not set");
    }
    QDir().mkpath(folder);
    // Shows the window, waits until it is exposed and 50 ms more for painting, saves its grab as
    // name.png in the folder, then hides it.
    const auto save = [&folder](QWidget &window, const QString &name) {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(50);
        QVERIFY(window.grab().save(QDir(folder).filePath(name + ".png")));
        window.hide();
    };
    int sale = 0;
    // The newest finished sale that has a customer, used by the point of sale, exchange and price
    // windows below.
    DB_CHECK(sale = SelectValue(m_db, "select max(ID) from PONTOVENDA where STATUS = 1 and "
                                      "CLIENTE is not null")
                        .toInt());
    {
        TfrmPontoVendasDet window;
        // CDSvenda is filtered to that sale so the point of sale window shows it.
        ApplyFilter(SharedDataSet("CDSvenda"), "ID=" + QString::number(sale));
        window.show();
        save(window, "pontovendasdet");
        // The exchange window is parented to the point of sale window and lives in the same inner
        // scope, so both are destroyed before the list windows are built.
        TfrmTrocaProd exchange(m_db, sale, &window);
        save(exchange, "trocaprod");
    }
    TfrmListaVendDet detailed("Venda");
    save(detailed, "listavenddet");
    TfrmListaVendRap quick("Orçamento");
    save(quick, "listavendrap");
    TfrmMaisVendidos best;
    save(best, "maisvendidos");
    TfrmVendaAnual chart;
    save(chart, "vendaanual");
    TfrmListaPrecosVend prices(sale);
    save(prices, "listaprecosvend");
}

QTEST_MAIN(TestSalesAnalysis)
#include "tst_salesanalysis.moc"
