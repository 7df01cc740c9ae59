// What the product, colour and log datasets leave in the database after an
// apply, and where they stand afterwards.
#include "data/datasetops.h"
#include "data/dmconexao.h"
#include "data/sharedops.h"
#include "stock/stockdatasets.h"
#include "tests/support/testdatabase.h"

#include <QtTest>

#include <memory>

namespace {

using ColourRows = QList<QPair<int, QString>>; // QTD, PESO

// Inserts a product row straight with SQL under the next ESTOQUE id, with ITEM built from the
// reference. Pieces default to 0 and weight to an empty string. The id is returned so tests can
// read the row back.
int AddProduct(Connection &db, const QString &ref, int pieces = 0, const QString &weight = "")
{
    const int id = NextId(db, "ESTOQUE");
    ExecSql(db, "insert into ESTOQUE (ID, REF, ITEM, QTD, T_KG) values (?,?,?,?,?)",
            {id, ref, "Produto " + ref, pieces, weight});
    return id;
}

// Inserts a colour row for the product straight with SQL, so no dataset apply runs for it. The
// product's QTD and T_KG keep their values until some apply recomputes them.
int AddColourRow(Connection &db, int product, int pieces, const QString &weight)
{
    const int id = NextId(db, "COR");
    ExecSql(db, "insert into COR (ID, ID_PROD, COR, QTD, PESO) values (?,?,?,?,?)",
            {id, product, "Cor", pieces, weight});
    return id;
}

// Stores the total exactly as given. Tests pass a total that is not quantity times unit value, so
// a recomputed total can be told apart from the stored one.
int AddLogLine(Connection &db, const QString &type, int status, int quantity,
               const QString &unitValue, const QString &total)
{
    const int id = NextId(db, "ACOMPANHAMENTO");
    ExecSql(db,
            "insert into ACOMPANHAMENTO (ID, TIPO, STATUS, QTD, V_UNI, V_TOTAL) "
            "values (?,?,?,?,?,?)",
            {id, type, status, quantity, unitValue, total});
    return id;
}

} // namespace

// Each test function gets a fresh database and module from init, so no rows carry over between
// functions or data rows.
class TestStockHooks : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void productTotalsFollowColours_data();
    void productTotalsFollowColours();
    void deletingColoursLeavesTheRestSummed();
    void coloursOfManyProductsInOneApply_data();
    void coloursOfManyProductsInOneApply();
    void productApplyStampsTheDayOnlyWithColours();
    void pendingLogValues_data();
    void pendingLogValues();
    void refusedApplyKeepsChangesAndTotals();

private:
    // Datasets belong to the module, so this reference is only good between init and cleanup.
    ClientDataSet &dataset(const QString &name) { return m_module->dataset(name); }
    Connection m_db;
    std::unique_ptr<DMconexao> m_module;
};

// QtTest runs init before every test function and data row. The module is built on the freshly
// opened connection, and only then are the stock datasets declared on it.
void TestStockHooks::init()
{
    DB_CHECK(TestDatabase::openFresh(m_db));
    m_module = std::make_unique<DMconexao>(m_db);
    DeclareStockDatasets(*m_module);
}

// Destroys the module and its datasets before the next init opens another database.
void TestStockHooks::cleanup()
{
    m_module.reset();
}

void TestStockHooks::productTotalsFollowColours_data()
{
    QTest::addColumn<ColourRows>("colours");
    QTest::addColumn<QString>("through");
    QTest::addColumn<int>("pieces");
    QTest::addColumn<QString>("weight");

    // 3 + 5 gives 8 pieces, and 1,5 + 2,25 gives 3,75, summed with comma decimals. For zeroAndSix,
    // 0 + 6 gives 6 pieces, and two empty weights give the weight "0".
    const ColourRows pieces35 = {{3, "1,5"}, {5, "2,25"}};
    const ColourRows zeroAndSix = {{0, ""}, {6, ""}};
    QTest::newRow("colours applied") << pieces35 << "CDScor" << 8 << "3,75";
    QTest::newRow("product applied") << pieces35 << "CDSestoque" << 8 << "3,75";
    QTest::newRow("colour at 0, colours applied") << zeroAndSix << "CDScor" << 6 << "0";
    QTest::newRow("colour at 0, product applied") << zeroAndSix << "CDSestoque" << 6 << "0";
    // Typed stock of a product without colours is its own.
    QTest::newRow("no colours, product applied") << ColourRows() << "CDSestoque" << 7 << "1,5";
}

void TestStockHooks::productTotalsFollowColours()
{
    QFETCH(ColourRows, colours);
    QFETCH(QString, through);
    int other = 0;
    int product = 0;
    // A and C sit on either side of B. A is where the product cursor is parked before a colour
    // apply.
    DB_CHECK(other = AddProduct(m_db, "A"));
    DB_CHECK(product = AddProduct(m_db, "B", 7, "1,5"));
    DB_CHECK(AddProduct(m_db, "C"));
    ClientDataSet &products = dataset("CDSestoque");
    ClientDataSet &colourSet = dataset("CDScor");
    // The product dataset is open on B before either kind of apply.
    DB_CHECK(products.open());
    QVERIFY(products.locate("ID", product));
    if (through == "CDScor") {
        // Only B's colours are shown. Each appended row gets a fresh COR id and ID_PROD B before
        // it is posted.
        ApplyFilter(colourSet, "ID_PROD=" + FilterLiteral(product));
        for (const auto &[pieces, weight] : colours) {
            DB_CHECK(colourSet.append());
            DB_CHECK(colourSet.setValue("ID", NextId(m_db, "COR")));
            DB_CHECK(colourSet.setValue("ID_PROD", product));
            DB_CHECK(colourSet.setValue("QTD", pieces));
            DB_CHECK(colourSet.setValue("PESO", weight));
            DB_CHECK(colourSet.post());
        }
        // Moves the product cursor away before applying the colours, so the totals must reach the
        // product the colours name, not the current one. The checks below also expect the product
        // dataset back on B afterwards.
        QVERIFY(products.locate("ID", other));
        QVERIFY(colourSet.applyUpdates(ClientDataSet::NoErrorAllowed).ok());
    } else {
        // Here the colours are written behind the datasets, and an unrelated ITEM edit is applied.
        // That apply recomputes B's totals from its colours; with no colours, B keeps the typed 7
        // and 1,5.
        for (const auto &[pieces, weight] : colours) {
            DB_CHECK(AddColourRow(m_db, product, pieces, weight));
        }
        DB_CHECK(products.setValue("ITEM", "Camiseta"));
        QVERIFY(products.applyUpdates(ClientDataSet::NoErrorAllowed).ok());
    }
    QTEST(SelectValue(m_db, "select QTD from ESTOQUE where ID = ?", {product}).toInt(), "pieces");
    QTEST(SelectValue(m_db, "select T_KG from ESTOQUE where ID = ?", {product}).toString(),
          "weight");
    // The window shows the product whose stock changed, as the database has it.
    QCOMPARE(products.value("ID").toInt(), product);
    QTEST(products.value("QTD").toInt(), "pieces");
    // The apply leaves no edit pending in the product dataset.
    QCOMPARE(products.changeCount(), 0);
}

void TestStockHooks::deletingColoursLeavesTheRestSummed()
{
    int product = 0;
    // D gets colours of 3/"1" and 4/"2". E gets one of 9/"9", straight with SQL, so E's QTD stays
    // at the 0 it was inserted with.
    DB_CHECK(product = AddProduct(m_db, "D"));
    DB_CHECK(AddColourRow(m_db, product, 3, "1"));
    DB_CHECK(AddColourRow(m_db, product, 4, "2"));
    int keep = 0;
    DB_CHECK(keep = AddProduct(m_db, "E"));
    DB_CHECK(AddColourRow(m_db, keep, 9, "9"));
    ClientDataSet &colours = dataset("CDScor");
    ApplyFilter(colours, "ID_PROD=" + FilterLiteral(product));
    // Deletes the current row among D's colours. The totals of 4 and "2" that follow show that the
    // 3-piece colour went and that the one left is summed alone.
    DB_CHECK(colours.deleteRecord());
    QVERIFY(colours.applyUpdates(ClientDataSet::NoErrorAllowed).ok());
    QCOMPARE(SelectValue(m_db, "select QTD from ESTOQUE where ID = ?", {product}).toInt(), 4);
    QCOMPARE(SelectValue(m_db, "select T_KG from ESTOQUE where ID = ?", {product}).toString(),
             QString("2"));

    // The last colour gone, no row is current: the product holds nothing.
    DB_CHECK(DeleteRowsWhere(colours, "ID_PROD", product));
    QCOMPARE(SelectValue(m_db, "select QTD from ESTOQUE where ID = ?", {product}).toInt(), 0);
    QCOMPARE(SelectValue(m_db, "select T_KG from ESTOQUE where ID = ?", {product}).toString(),
             QString("0"));
    // E was never part of an apply, so it still reads 0: removing D's colours recomputed D only.
    QCOMPARE(SelectValue(m_db, "select QTD from ESTOQUE where ID = ?", {keep}).toInt(), 0);
}

void TestStockHooks::coloursOfManyProductsInOneApply_data()
{
    QTest::addColumn<QString>("change");
    // Each product starts with colours of 1 and 2 pieces. Editing the first to 10 gives 10 + 2 =
    // 12, deleting it leaves 2, and moving it leaves 2 while the other product gets 20 × 1 = 20.
    QTest::addColumn<int>("pieces");      // each product's total afterwards
    QTest::addColumn<int>("otherPieces"); // the product the colours moved to
    QTest::newRow("first colours edited") << "edit" << 12 << 0;
    QTest::newRow("first colours deleted") << "delete" << 2 << 0;
    QTest::newRow("first colours moved away") << "move" << 2 << 20;
}

// More products than a short memory of visited rows would hold, and every
// colour walked over before the one apply.
void TestStockHooks::coloursOfManyProductsInOneApply()
{
    QFETCH(QString, change);
    constexpr int Products = 20;
    QList<int> products;
    QList<int> firstColours;
    int other = 0;
    DB_CHECK(other = AddProduct(m_db, "OUTRO"));
    for (int i = 0; i < Products; ++i) {
        int product = 0;
        // QTD starts at 3, matching 1 + 2, so the expected 12, 2 and 20 can only come from the
        // changes.
        DB_CHECK(product = AddProduct(m_db, "P" + QString::number(i), 3));
        int first = 0;
        DB_CHECK(first = AddColourRow(m_db, product, 1, ""));
        DB_CHECK(AddColourRow(m_db, product, 2, ""));
        products << product;
        firstColours << first;
    }
    ClientDataSet &colours = dataset("CDScor");
    // Clears any filter and reads again, so all 40 colours of the 20 products are in the dataset
    // together.
    DB_CHECK(colours.setFiltered(false));
    DB_CHECK(colours.refresh());
    // Each first colour is changed in turn, and every change stays pending until the single apply.
    for (int colour : std::as_const(firstColours)) {
        QVERIFY(colours.locate("ID", colour));
        if (change == "edit") {
            DB_CHECK(colours.setValue("QTD", 10));
            DB_CHECK(colours.post());
        } else if (change == "delete") {
            DB_CHECK(colours.deleteRecord());
        } else {
            DB_CHECK(colours.setValue("ID_PROD", other));
            DB_CHECK(colours.post());
        }
    }
    // Walks to the end so the cursor passes every row after the changes and before the single
    // apply.
    DB_CHECK(colours.first());
    while (!colours.eof()) {
        DB_CHECK(colours.next());
    }
    QVERIFY(colours.applyUpdates(ClientDataSet::NoErrorAllowed).ok());
    for (int product : std::as_const(products)) {
        QTEST(SelectValue(m_db, "select QTD from ESTOQUE where ID = ?", {product}).toInt(),
              "pieces");
    }
    QTEST(SelectValue(m_db, "select QTD from ESTOQUE where ID = ?", {other}).toInt(),
          "otherPieces");
}

// F has one colour; G has none and 3 typed pieces. Each gets its own OBS edit and apply. Only F's
// row gets today's date in ATUALIZADO, while G's stays null.
void TestStockHooks::productApplyStampsTheDayOnlyWithColours()
{
    int coloured = 0;
    int plain = 0;
    DB_CHECK(coloured = AddProduct(m_db, "F"));
    DB_CHECK(AddColourRow(m_db, coloured, 2, ""));
    DB_CHECK(plain = AddProduct(m_db, "G", 3));
    ClientDataSet &products = dataset("CDSestoque");
    DB_CHECK(products.open());
    for (int id : {coloured, plain}) {
        QVERIFY(products.locate("ID", id));
        DB_CHECK(products.setValue("OBS", "visto"));
        QVERIFY(products.applyUpdates(ClientDataSet::NoErrorAllowed).ok());
    }
    QCOMPARE(SelectValue(m_db, "select ATUALIZADO from ESTOQUE where ID = ?", {coloured}).toDate(),
             QDate::currentDate());
    QVERIFY(SelectValue(m_db, "select ATUALIZADO from ESTOQUE where ID = ?", {plain}).isNull());
}

void TestStockHooks::pendingLogValues_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("quantity");
    QTest::addColumn<QString>("unitValue");
    QTest::addColumn<QString>("total");

    // Lines at status 0 of type ENTRADA, SAIDA or PEDIDO get quantity times unit value, with the
    // R$ prefix and thousands dot read as well: 4 × 1.234,50 = 4938, 3 × 2,5 = 7,5, 2 × 10 = 20.
    // An empty unit value gives 0. A line at status 1, or of type VENDA, keeps the stale 99.
    QTest::newRow("pending entry") << "ENTRADA" << 0 << 4 << "R$ 1.234,50"
                                   << "4938";
    QTest::newRow("pending exit") << "SAIDA" << 0 << 3 << "2,5"
                                  << "7,5";
    QTest::newRow("pending order") << "PEDIDO" << 0 << 2 << "10"
                                   << "20";
    QTest::newRow("empty unit value") << "ENTRADA" << 0 << 4 << ""
                                      << "0";
    QTest::newRow("launched line kept") << "ENTRADA" << 1 << 4 << "10"
                                        << "99";
    QTest::newRow("sale line kept") << "VENDA" << 0 << 4 << "10"
                                    << "99";
}

void TestStockHooks::pendingLogValues()
{
    QFETCH(QString, type);
    QFETCH(int, status);
    QFETCH(int, quantity);
    QFETCH(QString, unitValue);
    int line = 0;
    int other = 0;
    DB_CHECK(line = AddLogLine(m_db, type, status, quantity, unitValue, "99"));
    // The edited line is at status 1, so it is not itself recomputed. The line under test is never
    // edited.
    DB_CHECK(other = AddLogLine(m_db, "ENTRADA", 1, 1, "1", "5"));
    ClientDataSet &log = dataset("CDSacompanhamento");
    DB_CHECK(log.open());
    // Any apply recomputes every pending line, not only the changed one.
    QVERIFY(log.locate("ID", other));
    DB_CHECK(log.setValue("ITEM", "Linha"));
    QVERIFY(log.applyUpdates(ClientDataSet::ErrorsTolerated).ok());
    QTEST(SelectValue(m_db, "select V_TOTAL from ACOMPANHAMENTO where ID = ?", {line}).toString(),
          "total");
    // After the apply the dataset is still on the edited line, and its own copy of the untouched
    // line shows the recomputed total.
    QCOMPARE(log.value("ID").toInt(), other);
    QVERIFY(log.locate("ID", line));
    QTEST(log.value("V_TOTAL").toString(), "total");
}

void TestStockHooks::refusedApplyKeepsChangesAndTotals()
{
    int product = 0;
    DB_CHECK(product = AddProduct(m_db, "H"));
    DB_CHECK(AddColourRow(m_db, product, 2, ""));
    ClientDataSet &colours = dataset("CDScor");
    ApplyFilter(colours, "ID_PROD=" + FilterLiteral(product));
    // H's only colour is the current row; its edit to 10 is posted but not yet applied.
    DB_CHECK(colours.setValue("QTD", 10));
    DB_CHECK(colours.post());
    // Another workstation deletes the row meanwhile: the apply is refused.
    DB_CHECK(ExecSql(m_db, "delete from COR where ID_PROD = ?", {product}));
    // H's QTD is set straight to 2 so that any recompute would show.
    DB_CHECK(ExecSql(m_db, "update ESTOQUE set QTD = 2 where ID = ?", {product}));
    QVERIFY(!colours.applyUpdates(ClientDataSet::NoErrorAllowed).ok());
    // The refused apply leaves the edit pending and still shown, and QTD stays at the 2 written
    // directly, so no totals were written.
    QCOMPARE(colours.changeCount(), 1);
    QCOMPARE(colours.value("QTD").toInt(), 10);
    QCOMPARE(SelectValue(m_db, "select QTD from ESTOQUE where ID = ?", {product}).toInt(), 2);
}

// QTEST_GUILESS_MAIN builds only a QCoreApplication; no widgets are involved here.
QTEST_GUILESS_MAIN(TestStockHooks)
#include "tst_stockhooks.moc"
