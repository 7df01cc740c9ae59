// What the stock control window computes apart from its widgets.
#include "data/datasetops.h"
#include "data/dmconexao.h"
#include "stock/productops.h"
#include "stock/stockdatasets.h"
#include "tests/support/testdatabase.h"

#include <QtTest>

// Tests the price and margin conversions, and product counting on a filtered dataset, without any
// window.
class TestProductOps : public QObject
{
    Q_OBJECT

private slots:
    void marginToPrice_data();
    void marginToPrice();
    void priceToMargin_data();
    void priceToMargin();
    void countsWithoutFetchingEveryProduct_data();
    void countsWithoutFetchingEveryProduct();
};

void TestProductOps::marginToPrice_data()
{
    QTest::addColumn<QString>("cost");
    QTest::addColumn<QString>("margin");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("shownMargin");
    // The price is cost × (1 + margin / 100): 10 × 1.5 gives R$ 15,00. In the next row "1.000"
    // reads as one thousand, so 1000 × 1.335 gives R$ 1.335,00. The shown margin is rounded to a
    // whole percent: 33,5 becomes 34%.
    QTest::newRow("50 on 10") << "R$ 10,00"
                              << "50"
                              << "R$ 15,00"
                              << "50%";
    QTest::newRow("margin with its sign") << "1.000"
                                          << "33,5%"
                                          << "R$ 1.335,00"
                                          << "34%";
    // An unreadable cost gives a price of R$ 0,00, and the margin is still shown.
    QTest::newRow("unreadable cost") << "abc"
                                     << "50"
                                     << "R$ 0,00"
                                     << "50%";
}

void TestProductOps::marginToPrice()
{
    QFETCH(QString, cost);
    QFETCH(QString, margin);
    const PriceAndMargin result = MarginToPrice(cost, margin);
    QTEST(result.price, "price");
    QTEST(result.margin, "shownMargin");
}

// The margin is taken on the price: (8 − 10) / 8 gives −25,00% and sets negative; (1500 − 1000) /
// 1500 gives 33,33%. The shown price drops the thousands dot. An empty cost or price gives no
// result at all.
void TestProductOps::priceToMargin_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("cost");
    QTest::addColumn<bool>("computed");
    QTest::addColumn<QString>("shownPrice");
    QTest::addColumn<QString>("margin");
    QTest::addColumn<bool>("negative");
    QTest::newRow("8 on 10") << "8"
                             << "10" << true << "R$ 8,00"
                             << "-25,00%" << true;
    QTest::newRow("1.500 on 1000") << "R$ 1.500,00"
                                   << "1000" << true << "R$ 1500,00"
                                   << "33,33%" << false;
    QTest::newRow("no cost") << "12"
                             << "" << false << ""
                             << "" << false;
    QTest::newRow("no price") << ""
                              << "10" << false << ""
                              << "" << false;
}

void TestProductOps::priceToMargin()
{
    QFETCH(QString, price);
    QFETCH(QString, cost);
    QFETCH(bool, computed);
    const std::optional<PriceAndMargin> result = PriceToMargin(price, cost);
    QCOMPARE(result.has_value(), computed);
    if (result) {
        QTEST(result->price, "shownPrice");
        QTEST(result->margin, "margin");
        QTEST(result->negative, "negative");
    }
}

void TestProductOps::countsWithoutFetchingEveryProduct_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("count");
    QTest::newRow("all") << "" << 450;
    QTest::newRow("one sector") << "SETOR='Vendas'" << 150;
    // The names with a 9: 19 in each hundred up to 399, and 409 to 449.
    QTest::newRow("a search by name") << "Upper(ITEM) Like Upper('%9%')" << 4 * 19 + 5;
}

// Each row builds its own fresh database of 450 products, then checks that CountShownProducts and
// the dataset's recordCount both match the expected count under the filter.
void TestProductOps::countsWithoutFetchingEveryProduct()
{
    QFETCH(QString, filter);
    Connection db;
    DB_CHECK(TestDatabase::openFresh(db));
    DB_CHECK(RunAction(db, [&] {
        SqlQuery insert(db);
        insert.prepare("insert into ESTOQUE (ID, REF, ITEM, SETOR) values (?, ?, ?, ?)");
        const QStringList sectors = {"Produção", "Vendas", "Escritório"};
        for (int id = 1; id <= 450; ++id) {
            insert.bindValue(0, id);
            insert.bindValue(1, QString("R%1").arg(id));
            insert.bindValue(2, QString("Item %1").arg(id));
            // id % 3 picks the sector: ids 1, 4, 7 and so on get "Vendas", so each of the three
            // sectors gets 150 products.
            insert.bindValue(3, sectors.at(id % 3));
            insert.exec();
        }
    }));
    DMconexao module(db);
    DeclareStockDatasets(module);
    ClientDataSet &products = module.dataset("CDSestoque");
    ApplyFilter(products, filter);
    QTEST(CountShownProducts(products), "count");
    QTEST(products.recordCount(), "count");
}

// QTEST_GUILESS_MAIN builds a main without a GUI application, since no widget is created here.
QTEST_GUILESS_MAIN(TestProductOps)
#include "tst_productops.moc"
