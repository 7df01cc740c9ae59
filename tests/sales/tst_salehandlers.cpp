// What the sale-line dataset does after a post and an apply: the line is
// stored at once, every line total of the sale is recomputed and the sale
// shows the sum.
#include "data/datasetops.h"
#include "data/dmconexao.h"
#include "data/sharedops.h"
#include "sales/saledata.h"
#include "sales/salesdatasets.h"
#include "stock/stockdatasets.h"
#include "tests/support/testdatabase.h"

#include <QtTest>

#include <memory>

// Test fixture. Each slot runs against a fresh database and a fresh data module built by init, on
// a sale that is current in CDSvenda and whose lines are the only ones CDSitens shows.
class TestSaleHandlers : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void postedLineIsStoredWithItsTotal_data();
    void postedLineIsStoredWithItsTotal();
    void everyLineOfTheSaleIsRecomputed();
    void deletingTheLastLineLeavesZero();
    void colourIsCutToItsColumn();

private:
    // Appends one line for m_sale to CDSitens and posts it. VALOR_TOTAL is first set to a wrong
    // value, so a correct stored total can only come from the post recomputing it.
    void postLine(const QString &quantity, const QString &price, const QString &colour = {});
    // Reads the column straight from the LISTAVENDA table rather than from the dataset. The column
    // name is spliced into the SQL text, so only the tests' own names are passed.
    QString stored(const QString &column, int lineId);

    Connection m_db;
    std::unique_ptr<DMconexao> m_module;
    // Id of the sale under test. everyLineOfTheSaleIsRecomputed takes the second sale made in init
    // to be m_sale + 1.
    int m_sale = 0;
};

void TestSaleHandlers::init()
{
    // A fresh database per test keeps ids, lines and totals from carrying over between slots.
    DB_CHECK(TestDatabase::openFresh(m_db));
    m_module = std::make_unique<DMconexao>(m_db);
    DeclareStockDatasets(*m_module);
    DeclareSalesDatasets(*m_module);
    DB_CHECK(m_module->openAtCreation());
    DB_CHECK(m_sale = NewSale(m_db));
    // Gives everyLineOfTheSaleIsRecomputed a line outside the current sale, so it can show that
    // recomputing stops at m_sale.
    NewSale(m_db); // another open sale, whose lines are never touched
    ClientDataSet &sales = m_module->dataset("CDSvenda");
    // The refresh makes the sales just inserted visible, and locate leaves CDSvenda on m_sale, so
    // the TOTAL text read in the tests is that sale's.
    sales.refresh();
    QVERIFY(sales.locate("ID", m_sale));
    // Restricts CDSitens to the lines of m_sale, which is why recordCount counts only that sale's
    // lines.
    ApplyFilter(m_module->dataset("CDSitens"), "ID_COMPRA=" + FilterLiteral(m_sale));
}

void TestSaleHandlers::cleanup()
{
    // Dropping the module here means the next init builds its datasets on the new database.
    m_module.reset();
}

void TestSaleHandlers::postLine(const QString &quantity, const QString &price,
                                const QString &colour)
{
    ClientDataSet &items = m_module->dataset("CDSitens");
    items.append();
    items.setValue("ID", NextId(m_db, "LISTAVENDA"));
    items.setValue("ID_COMPRA", m_sale);
    items.setValue("REF", "C100");
    items.setValue("QUANT", quantity);
    items.setValue("VALOR_UNI", price);
    items.setValue("VALOR_TOTAL", "999"); // whatever a window wrote first
    items.setValue("COR", colour);
    items.post();
}

QString TestSaleHandlers::stored(const QString &column, int lineId)
{
    // Totals are compared as the text the table holds, so a result like 118,8 keeps its own form
    // rather than a formatted money form.
    return SelectValue(m_db, QString("select %1 from LISTAVENDA where ID = ?").arg(column),
                       {lineId})
        .toString();
}

void TestSaleHandlers::postedLineIsStoredWithItsTotal_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("lineTotal");
    QTest::addColumn<QString>("saleTotal");
    // 2 × 1.234,50 gives 2469 as the stored line text, and the sale shows R$ 2.469,00.
    QTest::newRow("money text price") << "2"
                                      << "R$ 1.234,50"
                                      << "2469"
                                      << "R$ 2.469,00";
    // 12 × 9,90 = 118,8, stored as 118,8, and the sale shows R$ 118,80.
    QTest::newRow("plain number price") << "12"
                                        << "9,90"
                                        << "118,8"
                                        << "R$ 118,80";
    // A quantity that is not a number counts as zero, so the line total is 0.
    QTest::newRow("unreadable quantity") << "dois"
                                         << "R$ 5,00"
                                         << "0"
                                         << "R$ 0,00";
    // An empty price counts as zero, whatever the quantity.
    QTest::newRow("no price") << "3"
                              << ""
                              << "0"
                              << "R$ 0,00";
}

void TestSaleHandlers::postedLineIsStoredWithItsTotal()
{
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    QFETCH(QString, lineTotal);
    QFETCH(QString, saleTotal);
    DB_CHECK(postLine(quantity, price));
    ClientDataSet &items = m_module->dataset("CDSitens");
    ClientDataSet &sales = m_module->dataset("CDSvenda");
    const int line = items.value("ID").toInt();
    QVERIFY(line > 0);
    // No pending changes means the post was applied to the table at once.
    QCOMPARE(items.changeCount(), 0);
    QCOMPARE(stored("VALOR_TOTAL", line), lineTotal);
    QCOMPARE(items.text("VALOR_TOTAL"), lineTotal);
    // The sale shows the sum; the window stores it when it applies the sale.
    QCOMPARE(sales.value("ID").toInt(), m_sale);
    QCOMPARE(sales.text("TOTAL"), saleTotal);
    // The one pending change is the sale's new TOTAL. The next line checks that it has not reached
    // PONTOVENDA yet.
    QCOMPARE(sales.changeCount(), 1);
    QVERIFY(SelectValue(m_db, "select TOTAL from PONTOVENDA where ID = ?", {m_sale}).isNull());
}

void TestSaleHandlers::everyLineOfTheSaleIsRecomputed()
{
    int otherLine = 0;
    // A line on the other open sale, with its total spoiled to 'x'. If recomputing reached past
    // m_sale, the check on the last line of this test would fail.
    DB_CHECK(otherLine =
                 AddSaleLine(m_db, m_sale + 1, {0, "S200", "Calça", "1", "R$ 100,00", {}, {}}));
    DB_CHECK(ExecSql(m_db, "update LISTAVENDA set VALOR_TOTAL = 'x' where ID = ?", {otherLine}));
    DB_CHECK(postLine("1", "R$ 10,00"));
    ClientDataSet &items = m_module->dataset("CDSitens");
    const int first = items.value("ID").toInt();
    // A total written behind the dataset's back is put right by the next apply.
    DB_CHECK(ExecSql(m_db, "update LISTAVENDA set VALOR_TOTAL = '5' where ID = ?", {first}));
    DB_CHECK(postLine("2", "R$ 20,00"));
    const int second = items.value("ID").toInt();
    QVERIFY(second != first); // the dataset stands on the line just posted
    QCOMPARE(stored("VALOR_TOTAL", first), QString("10"));
    // 2 × 20,00 = 40. With the first line put back to 1 × 10,00 = 10, the sale shows 10 + 40 = R$
    // 50,00.
    QCOMPARE(stored("VALOR_TOTAL", second), QString("40"));
    QCOMPARE(items.recordCount(), 2);
    QCOMPARE(m_module->dataset("CDSvenda").text("TOTAL"), QString("R$ 50,00"));
    QCOMPARE(stored("VALOR_TOTAL", otherLine), QString("x"));
}

void TestSaleHandlers::deletingTheLastLineLeavesZero()
{
    DB_CHECK(postLine("1", "R$ 10,00"));
    ClientDataSet &items = m_module->dataset("CDSitens");
    // The deletion only reaches the table through applyUpdates. With no lines left, the sale total
    // is recomputed as R$ 0,00.
    items.deleteRecord();
    QVERIFY(items.applyUpdates(ClientDataSet::NoErrorAllowed).ok());
    QCOMPARE(items.recordCount(), 0);
    QCOMPARE(m_module->dataset("CDSvenda").text("TOTAL"), QString("R$ 0,00"));
}

void TestSaleHandlers::colourIsCutToItsColumn()
{
    DB_CHECK(postLine("1", "R$ 10,00", "Azul marinho mesclado GG"));
    const int line = m_module->dataset("CDSitens").value("ID").toInt();
    // COR keeps the first 20 characters of the colour, so "Azul marinho mesclado GG" is stored as
    // "Azul marinho mesclad".
    QCOMPARE(stored("COR", line), QString("Azul marinho mesclad"));
}

QTEST_GUILESS_MAIN(TestSaleHandlers)
#include "tst_salehandlers.moc"
