// The exchange window through its controls: the picker records an exchange
// with its quantity and colour, "Finalizar" asks first and applies it once,
// an applied row locks the window's buttons and refuses deletion.
#include "data/clientdataset.h"
#include "data/datafolder.h"
#include "data/datasetops.h"
#include "data/dmconexao.h"
#include "data/loggeduser.h"
#include "data/money.h"
#include "sales/exchangedata.h"
#include "sales/saledata.h"
#include "sales/trocaprod.h"
#include "tests/sales/pontovendasdriver.h"
#include "tests/sales/salefixture.h"
#include "tests/support/testdatabase.h"
#include "tests/support/windowtestenvironment.h"
#include "ui/dbgrid.h"
#include "ui/scripteddialogs.h"
#include "users/userdata.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

// Drives the exchange window on a fresh fixture for each test, with a level 1 user, answering its
// dialogs through m_env.dialogs.
class TestTrocaProd : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void exchangeThroughTheWindow_data();
    void exchangeThroughTheWindow();
    void openSaleIsRefused();

private:
    int sale(bool finish);
    void pick(TfrmTrocaProd &window, const QString &ref);

    WindowTestEnvironment m_env;
    Connection &m_db = m_env.db;
    SaleFixture m_shop;
};

void TestTrocaProd::init()
{
    WindowTestOptions options;
    options.userLevel = 1;
    m_env.openDatabase(options);
    DB_CHECK(m_shop = SeedSaleData(m_db));
    m_env.openModule(options);
}

void TestTrocaProd::cleanup()
{
    m_env.stop();
}

// Three white shirts, paid in cash; the lines dataset shows them as the
// point of sale leaves it.
int TestTrocaProd::sale(bool finish)
{
    // With finish set the sale is paid in cash at a zero commission rate; without it the sale
    // stays saved but open.
    const int id = NewSale(m_db);
    AddSaleLine(m_db, id, {m_shop.shirt, "C100", "Camiseta", "3", "30", m_shop.white, "Branco P"});
    SaveSale(m_db, id,
             {QString(), BrazilianDateText(QDate::currentDate()), "Ana Paula", m_shop.seller});
    if (finish) {
        FinishSaleOptions cash;
        cash.paymentForm = CashPaymentForm;
        cash.commissionRate = "0";
        FinishSale(m_db, id, cash);
    }
    // CDSitens is filtered to this sale's lines, so the exchange window sees only them.
    ApplyFilter(SharedDataSet("CDSitens"), "ID_COMPRA=" + QString::number(id));
    return id;
}

// Button1 shows the product search. The row of ref in CDSestoque becomes a cell of DBGrid3, which
// is scrolled into view, then clicked and double-clicked at its centre; the double click does the
// picking.
void TestTrocaProd::pick(TfrmTrocaProd &window, const QString &ref)
{
    QTest::mouseClick(child<QPushButton>(window, "Button1"), Qt::LeftButton);
    auto *search = child<QLineEdit>(window, "Edit1");
    QVERIFY(search->isVisible());
    ClientDataSet &products = SharedDataSet("CDSestoque");
    QVERIFY(products.locate("REF", ref));
    auto *grid = child<DBGrid>(window, "DBGrid3");
    const QModelIndex cell = grid->model()->index(products.recNo(), 0);
    grid->scrollTo(cell);
    const QPoint centre = grid->visualRect(cell).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, centre);
}

// Stock starts at 20 trousers, 5 black shirts and 10 white shirts, 3 of them sold. Taking 2
// trousers leaves 18. The unreadable "um" counts as one black shirt, 5 → 4, and leaves the
// trousers at 20.
void TestTrocaProd::exchangeThroughTheWindow_data()
{
    QTest::addColumn<QString>("taken");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<int>("trousers"); // stock after finishing
    QTest::addColumn<int>("black");
    QTest::newRow("trousers, no colour window") << "S200"
                                                << "2" << 18 << 5;
    QTest::newRow("a black shirt, quantity unreadable") << "C100"
                                                        << "um" << 20 << 4;
}

void TestTrocaProd::exchangeThroughTheWindow()
{
    QFETCH(QString, taken);
    QFETCH(QString, quantity);
    QFETCH(int, trousers);
    QFETCH(int, black);
    int id = 0;
    DB_CHECK(id = sale(true));
    TfrmTrocaProd window(m_db, id);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowTitle(), QString("Troca de Mercadoria"));
    // The quantity answer is queued before pick because the question is asked during the double
    // click.
    m_env.dialogs->answerText(quantity);
    if (taken == "C100") {
        // Space marks the black colour and Return confirms it; if the colour window is still open
        // it is rejected so the test does not wait on it.
        WhenShown<TfrmCorTrocaVenda>([this](TfrmCorTrocaVenda *colours) {
            QVERIFY(colours->colours().locate("ID", m_shop.black));
            auto *grid = child<DBGrid>(*colours, "DBGrid1");
            grid->setFocus();
            QTest::keyClick(grid, Qt::Key_Space);
            QTest::keyClick(grid, Qt::Key_Return);
            if (colours->isVisible()) {
                colours->reject();
            }
        });
    }
    pick(window, taken);
    QCOMPARE(m_env.dialogs->texts(), QStringList({"Quantidade"}));
    QCOMPARE(CountRows(m_db, "HIST_TROCA_VENDA", "STATUS = 0"), 1);
    if (taken == "C100") {
        QCOMPARE(SelectValue(m_db, "select ID_COR_TROCA from HIST_TROCA_VENDA").toInt(),
                 m_shop.black);
    }
    ClientDataSet &history = SharedDataSet("CDShistTrocaVend");
    QCOMPARE(history.recordCount(), 1);

    // No: nothing is applied.
    m_env.dialogs->answerNo();
    QTest::mouseClick(child<QPushButton>(window, "Button2"), Qt::LeftButton);
    QCOMPARE(CountRows(m_db, "HIST_TROCA_VENDA", "STATUS = 1"), 0);
    // After No the white shirts stay at 10 − 3 = 7.
    QCOMPARE(Pieces(m_db, "COR", m_shop.white), 7);

    m_env.dialogs->clear();
    m_env.dialogs->answerYes();
    QTest::mouseClick(child<QPushButton>(window, "Button2"), Qt::LeftButton);
    QCOMPARE(m_env.dialogs->texts(),
             QStringList({"DESEJA FINALIZAR ESSA TROCA?", "Finalizado com Sucesso"}));
    // Applying returns the three white shirts, 7 → 10.
    QCOMPARE(Pieces(m_db, "COR", m_shop.white), 10);
    QCOMPARE(Pieces(m_db, "ESTOQUE", m_shop.trousers), trousers);
    QCOMPARE(Pieces(m_db, "COR", m_shop.black), black);
    // The applied row locks the buttons and cannot be deleted.
    QTRY_VERIFY(!child<QPushButton>(window, "Button2")->isEnabled());
    QVERIFY(!child<QPushButton>(window, "Button1")->isEnabled());
    m_env.dialogs->clear();
    m_env.dialogs->answerYes();
    auto *exchanges = child<DBGrid>(window, "DBGrid2");
    exchanges->setFocus();
    // Delete on the applied row answers with the refusal, and the one row stays.
    QTest::keyClick(exchanges, Qt::Key_Delete);
    QCOMPARE(m_env.dialogs->texts().last(),
             QString("Essa troca já foi finalizada e não pode ser alterada"));
    QCOMPARE(CountRows(m_db, "HIST_TROCA_VENDA"), 1);
}

// Finalizar on a sale that is still open is refused: the trousers stay at 20 and the picked
// exchange stays recorded but not applied (STATUS = 0).
void TestTrocaProd::openSaleIsRefused()
{
    int id = 0;
    DB_CHECK(id = sale(false));
    TfrmTrocaProd window(m_db, id);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    m_env.dialogs->answerText("1");
    pick(window, "S200");
    m_env.dialogs->clear();
    m_env.dialogs->answerYes();
    QTest::mouseClick(child<QPushButton>(window, "Button2"), Qt::LeftButton);
    QCOMPARE(m_env.dialogs->texts().last(), QString("Essa venda ainda não foi finalizada!"));
    QCOMPARE(Pieces(m_db, "ESTOQUE", m_shop.trousers), 20);
    QCOMPARE(CountRows(m_db, "HIST_TROCA_VENDA", "STATUS = 0"), 1);
}

QTEST_MAIN(TestTrocaProd)
#include "tst_trocaprod.moc"
