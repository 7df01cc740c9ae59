// The sale lists through their controls: what each list shows, its filters
// and total, choosing a sale into either point of sale, and who may print.
#include "data/clientdataset.h"
#include "data/datafolder.h"
#include "data/dmconexao.h"
#include "data/loggeduser.h"
#include "data/money.h"
#include "data/sharedops.h"
#include "sales/pontovendas.h"
#include "sales/pontovendasdet.h"
#include "sales/salelists.h"
#include "tests/sales/pontovendasdriver.h"
#include "tests/sales/salefixture.h"
#include "tests/support/testdatabase.h"
#include "tests/support/windowtestenvironment.h"
#include "ui/dbgrid.h"
#include "ui/scripteddialogs.h"
#include "users/userdata.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>

#include <memory>

// Drives the quick and detailed sale lists through their widgets and actions, on five sales
// inserted in init plus any a test adds.
class TestSaleLists : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void quotesAndTheirSituation();
    void filters_data();
    void filters();
    void dateAndSellerWindows();
    void chosenSaleBecomesCurrent_data();
    void chosenSaleBecomesCurrent();
    void printFollowsTheUsersLevel_data();
    void printFollowsTheUsersLevel();

private:
    // Inserts a PONTOVENDA row directly, bypassing the datasets, and returns its id. DT_FILTRO is
    // derived from the dd/MM/yyyy date so that date filters have a comparable value.
    int addSale(const QString &type, int status, const QString &total, const QString &date,
                const QString &customer, const QString &seller, const QString &quickForm,
                const QString &receipt);
    // Creates a user with password 1234 at the given level and makes it the logged user, which is
    // what the print actions read.
    void login(int level);

    WindowTestEnvironment m_env;
    Connection &m_db = m_env.db;
    SaleFixture m_shop;
    // Ids from init in insertion order. Test rows refer to them by index: 0 to 2 are sales, 3 and
    // 4 are quotes.
    QList<int> m_sales;
};

void TestSaleLists::init()
{
    WindowTestOptions options;
    options.userLevel = 2;
    m_env.openDatabase(options);
    // Seeding happens before openModule, so the module's datasets open on data that is already
    // there.
    DB_CHECK(m_shop = SeedSaleData(m_db));
    m_env.openModule(options);
    m_sales.clear();
    // A total stored as money text counts in full, like a saved one.
    m_sales << addSale("Venda", 1, "R$ 1.234,50", "01/03/2024", "Maria", "Ana Paula",
                       "1- DINHEIRO", QString());
    m_sales << addSale("Venda", 0, "100", "15/03/2024", "João", "Beto", QString(), "Cartão");
    m_sales << addSale("Venda", 1, "50,25", "02/04/2024", "Maria", "Beto", QString(),
                       "Promissória");
    m_sales << addSale("Orçamento", 0, "70", "03/04/2024", "João", "Ana Paula", QString(),
                       QString());
    m_sales << addSale("Orçamento", 1, "30", "04/04/2024", "Maria", "Ana Paula", QString(),
                       QString());
}

void TestSaleLists::cleanup()
{
    m_env.stop();
}

void TestSaleLists::login(int level)
{
    int user = 0;
    DB_CHECK(user = AddUser(m_db, QString("nivel%1").arg(level), "1234", level));
    DB_CHECK(SetLoggedUser(user));
}

int TestSaleLists::addSale(const QString &type, int status, const QString &total,
                           const QString &date, const QString &customer, const QString &seller,
                           const QString &quickForm, const QString &receipt)
{
    const int id = NextId(m_db, "PONTOVENDA");
    ExecSql(m_db,
            "insert into PONTOVENDA (ID, TIPO, STATUS, TOTAL, DT_SAIDA, DT_FILTRO, CLIENTE, "
            "VENDEDOR, FORMA_PGTO, RECEBIMENTO) values (?,?,?,?,?,?,?,?,?,?)",
            {id, type, status, total, date, FilterDateText(ParseBrazilianDate(date)), customer,
             seller, quickForm, receipt});
    return id;
}

// Walks the list by row index, so the returned order is the list's own sort order.
static QStringList shownIds(SaleListWindow &window)
{
    QStringList ids;
    ClientDataSet &list = window.list();
    for (int row = 0; row < list.recordCount(); ++row) {
        ids << list.value(row, "ID").toString();
    }
    return ids;
}

static QAction *action(QWidget &window, const char *name)
{
    // Returns null when the window has no action with that object name, which is how an absent
    // menu item is checked.
    return window.findChild<QAction *>(QLatin1String(name));
}

void TestSaleLists::quotesAndTheirSituation()
{
    TfrmListaVendDet quotes("Orçamento");
    QCOMPARE(quotes.windowTitle(), QString("Lista de Compras"));
    // A list built for Orçamento shows only the two quotes, newest first. STATUS 1 shows as
    // FINALIZADO and STATUS 0 as EM ABERTO.
    QCOMPARE(shownIds(quotes),
             QStringList({QString::number(m_sales.at(4)), QString::number(m_sales.at(3))}));
    QCOMPARE(quotes.list().value(0, "SITUACAO").toString(), QString("FINALIZADO"));
    QCOMPARE(quotes.list().value(1, "SITUACAO").toString(), QString("EM ABERTO"));
    // 70 + 30 gives "R$ 100"; the total label drops a zero fraction.
    QCOMPARE(child<QLabel>(quotes, "Label2")->text(), QString("Total: R$ 100"));
    TfrmListaVendRap sales("Venda");
    QCOMPARE(sales.list().recordCount(), 3);
    // The three sales: 1234,50 + 100 + 50,25 = 1384,75.
    QCOMPARE(child<QLabel>(sales, "Label2")->text(), QString("Total: R$ 1384,75"));
    // Only the detailed list filters by receipt form.
    QVERIFY(!action(sales, "Dinheiro1"));
    QVERIFY(action(quotes, "Dinheiro1"));
}

void TestSaleLists::filters_data()
{
    QTest::addColumn<QString>("item"); // a menu item, or "customer:" and a name
    QTest::addColumn<QList<int>>("shown");
    QTest::addColumn<QString>("total");
    // STATUS 1 sales are indexes 0 and 2: 1234,5 + 50,25 = 1284,75, newest first.
    QTest::newRow("Finalizado") << "Finalizado1" << QList<int>{2, 0} << "Total: R$ 1284,75";
    QTest::newRow("Em Aberto") << "EmAberto1" << QList<int>{1} << "Total: R$ 100";
    // Sale 0 has no RECEBIMENTO, yet Dinheiro finds it through its quick form text in FORMA_PGTO.
    QTest::newRow("Dinheiro, quick form") << "Dinheiro1" << QList<int>{0} << "Total: R$ 1234,5";
    QTest::newRow("Cartão") << "Cartao1" << QList<int>{1} << "Total: R$ 100";
    QTest::newRow("Promissória") << "Promissoria1" << QList<int>{2} << "Total: R$ 50,25";
    QTest::newRow("Ver todos") << "Vertodos1" << QList<int>{2, 1, 0} << "Total: R$ 1384,75";
    QTest::newRow("a customer") << "customer:Maria" << QList<int>{2, 0} << "Total: R$ 1284,75";
    // D'Ávila has only a quote, so the Venda list comes out empty. The apostrophe in the name must
    // not break the filter.
    QTest::newRow("a name with a quote") << "customer:D'Ávila" << QList<int>{} << "Total: R$ 0";
}

void TestSaleLists::filters()
{
    QFETCH(QString, item);
    QFETCH(QList<int>, shown);
    QFETCH(QString, total);
    // This quote puts D'Ávila among the customer box's names for the last row.
    DB_CHECK(addSale("Orçamento", 0, "5", "01/01/2024", "D'Ávila", "Beto", QString(), QString()));
    TfrmListaVendDet window("Venda");
    if (item.startsWith("customer:")) {
        auto *customers = child<QComboBox>(window, "ComboBox1");
        const int index = customers->findText(item.mid(9));
        QVERIFY(index > 0);
        customers->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, so the signal is raised by hand as a user's
        // choice would.
        emit customers->activated(index);
    } else {
        action(window, item.toLatin1().constData())->trigger();
    }
    QStringList expected;
    for (const int index : std::as_const(shown)) {
        expected << QString::number(m_sales.at(index));
    }
    QCOMPARE(shownIds(window), expected);
    QCOMPARE(child<QLabel>(window, "Label2")->text(), total);
}

void TestSaleLists::dateAndSellerWindows()
{
    TfrmListaVendRap window("Venda");
    // Placeholder shown before any date filter is set.
    QCOMPARE(child<QLabel>(window, "dt1")->text(), QString("__/__/____"));
    auto *customers = child<QComboBox>(window, "ComboBox1");
    // Choosing Maria without activated applies no filter yet; the date filter below takes her name
    // into account.
    customers->setCurrentIndex(customers->findText("Maria"));
    // Registered before the trigger because the handler runs when the dialog appears. From
    // 01/03/2024 to 02/04/2024 there are sales 0, 1 and 2; with Maria only 0 and 2 remain,
    // totalling 1284,75.
    WhenShown<TfrmFiltroVendRap>([](TfrmFiltroVendRap *dates) {
        QCOMPARE(dates->windowTitle(), QString("Filtro por data"));
        child<QDateEdit>(*dates, "DateTimePicker1")->setDate(QDate(2024, 3, 1));
        child<QDateEdit>(*dates, "DateTimePicker2")->setDate(QDate(2024, 4, 2));
        QTest::mouseClick(child<QPushButton>(*dates, "Button1"), Qt::LeftButton);
        dates->close();
    });
    action(window, "pordata1")->trigger();
    // Both dates included, the customer box's name too.
    QCOMPARE(shownIds(window).size(), 2);
    QCOMPARE(child<QLabel>(window, "Label2")->text(), QString("Total: R$ 1284,75"));
    QCOMPARE(child<QLabel>(window, "dt1")->text(), QString("01/03/2024"));
    QCOMPARE(child<QLabel>(window, "dt2")->text(), QString("02/04/2024"));

    WhenShown<TfrmFiltraVendedorVendRap>([](TfrmFiltraVendedorVendRap *sellers) {
        auto *names = child<QComboBox>(*sellers, "ComboBox1");
        // The Venda sellers are Ana Paula, Beto and Beto, which gives two distinct names.
        QCOMPARE(names->count(), 2); // each seller once
        const int beto = names->findText("Beto");
        names->setCurrentIndex(beto);
        emit names->activated(beto);
        sellers->close();
    });
    action(window, "porVendedor1")->trigger();
    // The seller's filter replaces the date filter.
    QCOMPARE(shownIds(window),
             QStringList({QString::number(m_sales.at(1)), QString::number(m_sales.at(2))}));
    QCOMPARE(child<QLabel>(window, "Label2")->text(), QString("Total: R$ 150,25"));
}

void TestSaleLists::chosenSaleBecomesCurrent_data()
{
    QTest::addColumn<bool>("detailed");
    QTest::addColumn<bool>("doubleClick");
    QTest::newRow("quick, Enter") << false << false;
    QTest::newRow("detailed, double click") << true << true;
    QTest::newRow("detailed, Enter") << true << false;
}

void TestSaleLists::chosenSaleBecomesCurrent()
{
    QFETCH(bool, detailed);
    QFETCH(bool, doubleClick);
    std::unique_ptr<TfrmPontoVendas> window;
    if (detailed) {
        window = std::make_unique<TfrmPontoVendasDet>();
    } else {
        window = std::make_unique<TfrmPontoVendas>();
    }
    showPointOfSale(*window);
    const int finished = m_sales.at(0);
    // Locates the finished sale in the list and chooses it with Enter or with a double click on
    // column 1 of its row.
    const auto choose = [finished, doubleClick](SaleListWindow *list) {
        QVERIFY(QTest::qWaitForWindowExposed(list));
        QVERIFY(list->list().locate("ID", finished));
        auto *grid = child<DBGrid>(*list, "DBGrid1");
        grid->setFocus();
        if (doubleClick) {
            const QModelIndex cell = grid->model()->index(list->list().recNo(), 1);
            grid->scrollTo(cell);
            const QPoint centre = grid->visualRect(cell).center();
            // The single click first selects the row under the pointer, so the double click lands
            // on the located sale.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre);
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, centre);
        } else {
            QTest::keyClick(grid, Qt::Key_Return);
        }
        if (list->isVisible()) {
            // Closing the list lets the window's call return, so a missed choice fails at
            // QTRY_COMPARE instead of leaving the list open.
            list->reject(); // not chosen: the comparison below fails
        }
    };
    if (detailed) {
        WhenShown<TfrmListaVendDet>(choose);
    } else {
        WhenShown<TfrmListaVendRap>(choose);
    }
    // Ctrl+L opens the sale list whose handler was registered above.
    QTest::keyClick(window.get(), Qt::Key_L, Qt::ControlModifier);
    // Retried until the choice has reached the point of sale.
    QTRY_COMPARE(window->currentSaleId(), finished);
    // Choosing a finished sale enables returning it to stock.
    QCOMPARE(child<QAction>(*window, "Devolvervendaaoestoque1")->isEnabled(), true);
}

void TestSaleLists::printFollowsTheUsersLevel_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("enabled");
    // A level 1 user gets the print action disabled in both lists; level 2 gets it enabled.
    QTest::newRow("level 1") << 1 << false;
    QTest::newRow("level 2") << 2 << true;
}

void TestSaleLists::printFollowsTheUsersLevel()
{
    QFETCH(int, level);
    QFETCH(bool, enabled);
    login(level);
    TfrmListaVendRap quick("Venda");
    TfrmListaVendDet detailed("Venda");
    QCOMPARE(action(quick, "Imprimir1")->isEnabled(), enabled);
    QCOMPARE(action(detailed, "Imprimir1")->isEnabled(), enabled);
}

QTEST_MAIN(TestSaleLists)
#include "tst_salelists.moc"
