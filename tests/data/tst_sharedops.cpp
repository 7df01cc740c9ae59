// The shared operations that work on the database alone.
#include "data/money.h"
#include "data/sharedops.h"
#include "tests/support/testdatabase.h"

#include <QtTest>

#include <thread>

class TestSharedOps : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every slot, so each slot starts from a newly opened fresh database and rows
    // inserted by one slot never reach another.
    void init() { DB_CHECK(TestDatabase::openFresh(m_db)); }
    void nextIdFollowsTheHighestId();
    void nextIdIsUniqueAcrossConnections();
    void identifiersNeverComeFromValues();
    void lookups();
    void updateByIdIgnoresErrors();
    void recomputeLineTotals();
    void recomputeProductCosts();
    void recomputedCostsAreTheProgramsSums();
    void recomputedCostsAreAllOrNothing();

private:
    // Connection used by every slot except nextIdIsUniqueAcrossConnections; init reopens it for
    // each slot.
    Connection m_db;
};

void TestSharedOps::nextIdFollowsTheHighestId()
{
    // An empty table gives 1. After rows 41 and 0 the next ID is 42, so the result follows the
    // highest ID and not the row count or the last row inserted.
    QCOMPARE(NextId(m_db, "VENDEDOR"), 1);
    DB_CHECK(ExecSql(m_db, "insert into VENDEDOR (ID) values (41)"));
    DB_CHECK(ExecSql(m_db, "insert into VENDEDOR (ID) values (0)"));
    QCOMPARE(NextId(m_db, "VENDEDOR"), 42);
    QCOMPARE(NextId(m_db, "vendedor"), 43); // nobody used 42: still never repeats
    // A block of IDs for rows written together: none of it already taken,
    // none of it handed out again.
    QCOMPARE(NextIds(m_db, "VENDEDOR", 5), 44);
    // NextIds(…, 5) returned 44 and so reserved 44 to 48, which puts the next single ID at 49.
    QCOMPARE(NextId(m_db, "VENDEDOR"), 49);
    DB_CHECK(ExecSql(m_db, "insert into VENDEDOR (ID) values (52)"));
    // After 49 was handed out, the block 50 to 53 would hold row 52, so the block becomes 54 to 57
    // and the next block starts at 58.
    QCOMPARE(NextIds(m_db, "VENDEDOR", 4), 54); // the highest row fell inside the block
    QCOMPARE(NextIds(m_db, "VENDEDOR", 2), 58);
    // A block of zero IDs is refused with DbError rather than returning a start value.
    QVERIFY_THROWS_EXCEPTION(DbError, NextIds(m_db, "VENDEDOR", 0));
}

// Two connections of one program on an embedded file; two workstations
// through the server are tst_nextidconcurrency's.
void TestSharedOps::nextIdIsUniqueAcrossConnections()
{
    // Works on its own embedded copy, not m_db, so both connections open the same file as separate
    // connections.
    const ConnectionParams params = TestDatabase::embeddedParams(TestDatabase::freshCopy());
    constexpr int PerWorkstation = 60;
    QStringList failures;
    // Both threads append to failures, so each append takes this lock.
    std::mutex failuresLock;
    // Each thread opens its own Connection and takes an ID and inserts its row inside one
    // RunAction. A DbError from opening or from any action is recorded and ends that thread's
    // loop.
    auto workstation = [&](const QString &name) {
        Connection connection;
        try {
            connection.open(params);
            for (int i = 0; i < PerWorkstation; ++i) {
                RunAction(connection, [&] {
                    const int id = NextId(connection, "CAIXA");
                    ExecSql(connection, "insert into CAIXA (ID, ORIGEM) values (?, ?)",
                            {id, name});
                });
            }
        } catch (const DbError &error) {
            std::lock_guard guard(failuresLock);
            failures << error.message();
        }
    };
    // Both threads start before either is joined, so their actions can interleave on the shared
    // table.
    std::thread first(workstation, QString("A"));
    std::thread second(workstation, QString("B"));
    first.join();
    second.join();
    // Read only after both joins, so every thread's failure is already in the list.
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join("\n")));
    Connection check;
    DB_CHECK(check.open(params));
    QCOMPARE(SelectValue(check, "select count(*) from CAIXA").toInt(), 2 * PerWorkstation);
    // 120 rows with 120 distinct IDs: an ID handed out twice would leave fewer distinct IDs than
    // rows.
    QCOMPARE(SelectValue(check, "select count(distinct ID) from CAIXA").toInt(),
             2 * PerWorkstation);
}

void TestSharedOps::identifiersNeverComeFromValues()
{
    // Only a plain name passes. A table or column name that carries SQL is refused: NextId throws
    // DbError, and LookupValue returns no value instead of running the text.
    QVERIFY(IsSqlIdentifier("CONTAS_A_PAGAR"));
    QVERIFY(!IsSqlIdentifier("ESTOQUE; delete from USUARIO"));
    QVERIFY(!IsSqlIdentifier("ID=1 or 1"));
    QVERIFY_THROWS_EXCEPTION(DbError, NextId(m_db, "CAIXA where 1=1 --"));
    QVERIFY(!LookupValue(m_db, "ESTOQUE", "REF", 1, "ITEM from USUARIO --").has_value());
}

void TestSharedOps::lookups()
{
    // Prices are stored as text such as 'R$ 59,90' and come back unchanged as text.
    DB_CHECK(ExecSql(m_db, "insert into ESTOQUE (ID, REF, ITEM, QTD, PRECO_VENDA, CATEGORIA) "
                           "values (1, '1020', 'Calça', 8, 'R$ 59,90', 'Elástico')"));
    QCOMPARE(LookupProductColumn(m_db, "ESTOQUE", "1020", "QTD"), QString("8"));
    QCOMPARE(LookupProductColumn(m_db, "ESTOQUE", "1020", "PRECO_VENDA"), QString("R$ 59,90"));
    // The quoted reference is matched as a value, so it finds no row and gives an empty string.
    QCOMPARE(LookupProductColumn(m_db, "ESTOQUE", "x' or '1'='1", "ITEM"), QString());
    QCOMPARE(LookupValue(m_db, "ESTOQUE", "REF", "1020", "CATEGORIA"),
             std::optional<QString>("Elástico"));
    // No matching row gives an optional holding an empty string. An unknown column, on the next
    // line, gives no value at all.
    QCOMPARE(LookupValue(m_db, "ESTOQUE", "REF", "9999", "ITEM"), std::optional<QString>(""));
    QVERIFY(!LookupValue(m_db, "ESTOQUE", "REF", "1020", "NO_SUCH_COLUMN").has_value());
}

void TestSharedOps::updateByIdIgnoresErrors()
{
    DB_CHECK(ExecSql(m_db, "insert into COR (ID, QTD, PESO) values (3, 1, '1')"));
    // A successful update returns true, and PESO keeps the text "2,5" exactly as given.
    QVERIFY(UpdateById(m_db, "COR", {{"QTD", 5}, {"PESO", "2,5"}}, 3));
    QCOMPARE(SelectValue(m_db, "select PESO from COR where ID = 3").toString(), QString("2,5"));
    // A value the column cannot take, or an unknown column, makes UpdateById return false instead
    // of throwing.
    QVERIFY(!UpdateById(m_db, "COR", {{"QTD", "not a number"}}, 3));
    QVERIFY(!UpdateById(m_db, "COR", {{"NO_SUCH", 1}}, 3));
    // QTD still reads 5, so neither failed update changed the row.
    QCOMPARE(SelectValue(m_db, "select QTD from COR where ID = 3").toInt(), 5);
}

void TestSharedOps::recomputeLineTotals()
{
    DB_CHECK(ExecSql(m_db, "insert into LISTAVENDA (ID, ID_COMPRA, QUANT, VALOR_UNI) values "
                           "(1, 9, '2', 'R$ 10,50')"));
    DB_CHECK(ExecSql(m_db, "insert into LISTAVENDA (ID, ID_COMPRA, QUANT, VALOR_UNI) values "
                           "(2, 9, '3', '1.234,5')"));
    DB_CHECK(ExecSql(m_db, "insert into LISTAVENDA (ID, ID_COMPRA, QUANT, VALOR_UNI) values "
                           "(3, 8, '1', '5')"));
    // Only rows of purchase 9 are rewritten. Each total is QUANT times the money value of
    // VALOR_UNI: 2 × 10,50 = 21, and 3 × 1.234,5 = 3703,5, because the dot marks thousands and the
    // comma marks decimals.
    DB_CHECK(RecomputeLineTotals(m_db, "select * from LISTAVENDA where ID_COMPRA = ?", {9},
                                 "QUANT", "VALOR_UNI", "VALOR_TOTAL", "LISTAVENDA"));
    QCOMPARE(SelectValue(m_db, "select VALOR_TOTAL from LISTAVENDA where ID = 1").toString(),
             QString("21"));
    QCOMPARE(SelectValue(m_db, "select VALOR_TOTAL from LISTAVENDA where ID = 2").toString(),
             QString("3703,5"));
    // Row 3 belongs to purchase 8, so its total stays null.
    QVERIFY(SelectValue(m_db, "select VALOR_TOTAL from LISTAVENDA where ID = 3").isNull());
}

void TestSharedOps::recomputeProductCosts()
{
    DB_CHECK(ExecSql(m_db, "insert into ESTOQUE (ID, REF, CUSTO) values (1, 'A', 'R$ 1,00')"));
    DB_CHECK(ExecSql(m_db, "insert into ESTOQUE (ID, REF, CUSTO) values (2, 'B', '11,75')"));
    DB_CHECK(ExecSql(m_db, "insert into ESTOQUE (ID, REF, CUSTO) values (3, 'C', '7')"));
    DB_CHECK(ExecSql(m_db, "insert into CUSTOS_ALL (ID, NOME, VALOR) values (1, 'Linha', "
                           "'R$ 1,25')"));
    DB_CHECK(ExecSql(m_db, "insert into CUSTOS_ALL (ID, NOME, VALOR) values (2, 'Tecido', "
                           "'10,5')"));
    DB_CHECK(ExecSql(m_db, "insert into CUSTOS_ALL (ID, NOME, VALOR) values (3, 'Erro', 'abc')"));
    // Each link is {CUSTOS ID, product, catalogue item}. Product A (1) takes items 1 and 2.
    // Product B (2) takes items 1, 2 and the unreadable 'abc'. Product C (3) takes none.
    const QList<QList<int>> links = {{1, 1, 1}, {2, 1, 2}, {3, 2, 1}, {4, 2, 2}, {5, 2, 3}};
    for (const QList<int> &link : links) {
        DB_CHECK(ExecSql(m_db, "insert into CUSTOS (ID, ID_PROD, ID_CUSTO) values (?, ?, ?)",
                         {link[0], link[1], link[2]}));
    }
    // A: 1,25 + 10,5; B: the same, already right; C: no items gives 0.
    QCOMPARE(RecomputeProductCosts(m_db), 2);
    QCOMPARE(SelectValue(m_db, "select CUSTO from ESTOQUE where ID = 1").toString(),
             QString("11,75"));
    QCOMPARE(SelectValue(m_db, "select CUSTO from ESTOQUE where ID = 2").toString(),
             QString("11,75"));
    QCOMPARE(SelectValue(m_db, "select CUSTO from ESTOQUE where ID = 3").toString(), QString("0"));
    // A second run finds every cost current and rewrites nothing.
    QCOMPARE(RecomputeProductCosts(m_db), 0);

    // Hundreds of stale products are rewritten in blocks.
    DB_CHECK(ExecSql(m_db, "execute block as declare i integer = 10; begin "
                           "while (i < 460) do begin "
                           "insert into ESTOQUE (ID, REF, CUSTO) values (:i, :i, 'R$ 9,99'); "
                           "i = i + 1; end end"));
    // Products 10 to 459 make 450 products with no items, and each becomes '0'. Together with C
    // that gives 451 costs of '0'.
    QCOMPARE(RecomputeProductCosts(m_db), 450);
    QCOMPARE(SelectValue(m_db, "select count(*) from ESTOQUE where CUSTO = '0'").toInt(), 451);
}

namespace {

// Products with the given cost items attached, the Nth at ID 10 * N so the
// recomputation has gaps to step over; every catalogue item is one text.
void AddProductsWithItems(Connection &db, const QList<QStringList> &products, const QString &cost)
{
    // itemIds maps each item text to its CUSTOS_ALL ID, numbered 1, 2, … in first-seen order, so
    // repeated text shares one catalogue row. NOME holds the ID as text, and attached numbers the
    // CUSTOS rows from 1 across all products.
    QHash<QString, int> itemIds;
    int attached = 0;
    for (qsizetype n = 0; n < products.size(); ++n) {
        const int product = int(10 * (n + 1));
        ExecSql(db, "insert into ESTOQUE (ID, REF, CUSTO) values (?, ?, ?)",
                {product, QString::number(product), cost});
        for (const QString &text : products.at(n)) {
            if (!itemIds.contains(text)) {
                const int item = int(itemIds.size()) + 1;
                ExecSql(db, "insert into CUSTOS_ALL (ID, NOME, VALOR) values (?, ?, ?)",
                        {item, QString::number(item), text});
                itemIds.insert(text, item);
            }
            ExecSql(db, "insert into CUSTOS (ID, ID_PROD, ID_CUSTO) values (?, ?, ?)",
                    {++attached, product, itemIds.value(text)});
        }
    }
}

// Returns the stored CUSTO text of one product.
QString CostOf(Connection &db, int product)
{
    return SelectValue(db, "select CUSTO from ESTOQUE where ID = ?", {product}).toString();
}

} // namespace

void TestSharedOps::recomputedCostsAreTheProgramsSums()
{
    // Each product's items as the catalogue holds them, and its cost when it
    // is not NumberText of the items read by ParseMoney and added up.
    struct Case
    {
        const char *name;
        QStringList items;
        QString expected;
    };
    // Case n becomes product 10 * (n + 1). An empty expected value is worked out below from
    // ParseMoney and NumberText, so the recomputation must agree with those functions. Only "no
    // binary noise" carries a fixed result.
    const QList<Case> cases = {
        {"thousands", {"1.234,567", "10,5", "R$ 2.000"}, {}},
        {"three decimals", {"0,125", "2,310", "7,005", "0,001"}, {}},
        {"no items", {}, {}},
        {"zeros", {"0,000", "R$ 0,00", "-0"}, {}},
        {"negatives", {"-R$ 5,00", "2,25"}, {}},
        {"all negative", {"-1,5", "-0,255"}, {}},
        {"unreadable items count 0", {"abc", "1,2,3", "-", "R$", "", "12,5 kg", "1e5", "--1"}, {}},
        {"forms the program reads", {"12,", ",5", "+7", "0000000012", ",2500"}, {}},
        {"blanks",
         {" 12 ",
          QString::fromUtf8("\xc2\xa0"
                            "3,25"),
          "1\t0", "2\n,5"},
         {}},
        {"decimals past the third", {"0,1234", "2,5"}, {}},
        {"finer still", {"0,1234", "0,00005", "1,5"}, {}},
        {"rounded to 15 digits", {"9999999,99", ",000000001"}, {}},
        {"a trillion and more", QStringList(101, "9999999999"), {}},
        {"large whole items", {"9999999999", "-999999999", "0,001"}, {}},
        // Binary floating point would leave "0,0049999999": the sum is exact.
        {"no binary noise", QStringList(5, "99999,999") + QStringList(5, "-99999,998"), "0,005"},
    };
    QList<QStringList> products;
    for (const Case &c : cases) {
        products << c.items;
    }
    DB_CHECK(AddProductsWithItems(m_db, products, "R$ 9,99"));
    // Attached rows of no product or of no catalogue item change nothing.
    DB_CHECK(ExecSql(m_db, "insert into CUSTOS (ID, ID_PROD, ID_CUSTO) values (1001, 15, 1)"));
    DB_CHECK(ExecSql(m_db, "insert into CUSTOS (ID, ID_PROD, ID_CUSTO) values (1002, 20, 999)"));
    DB_CHECK(ExecSql(m_db, "insert into CUSTOS (ID, ID_PROD, ID_CUSTO) values (1003, null, 1)"));

    // Every case's sum differs from the stored "R$ 9,99", so each product is counted once.
    QCOMPARE(RecomputeProductCosts(m_db), int(cases.size()));
    for (qsizetype n = 0; n < cases.size(); ++n) {
        const Case &c = cases.at(n);
        QString expected = c.expected;
        if (expected.isEmpty()) {
            double sum = 0;
            for (const QString &item : c.items) {
                sum += ParseMoney(item);
            }
            expected = NumberText(sum);
        }
        QVERIFY2(CostOf(m_db, int(10 * (n + 1))) == expected,
                 qPrintable(QStringLiteral("%1: %2, expected %3")
                                .arg(c.name, CostOf(m_db, int(10 * (n + 1))), expected)));
    }
    QCOMPARE(RecomputeProductCosts(m_db), 0);

    // A cost that reads the same once "R$", blanks and dots are gone is left
    // as it stands; a cost that reads otherwise, or none, is written.
    const QList<QPair<QString, QVariant>> stored = {{"R$ 11,75", 0},
                                                    {QString::fromUtf8("R$\xc2\xa0"
                                                                       "11,75"),
                                                     0},
                                                    {"1.1,75", 0},
                                                    {"11,750", 1},
                                                    {"11.75", 1},
                                                    {"R $ 11,75", 1},
                                                    {"", 1},
                                                    {QString(), 1}};
    // Each pass leaves product 10 with only its first link (CUSTOS ID 1 to item 1) and sets that
    // item to 11,75. writes 0 means the stored text is kept. For example, "1.1,75" loses its dot
    // and reads 11,75, so it is kept, while "11.75" becomes 1175 and is rewritten.
    for (const auto &[cost, writes] : stored) {
        DB_CHECK(ExecSql(m_db, "update ESTOQUE set CUSTO = ? where ID = 10", {cost}));
        DB_CHECK(ExecSql(m_db, "update CUSTOS_ALL set VALOR = '11,75' where ID = 1"));
        DB_CHECK(ExecSql(m_db, "delete from CUSTOS where ID_PROD = 10 and ID <> 1"));
        QVERIFY2(RecomputeProductCosts(m_db) == writes.toInt(), qPrintable(cost));
        QCOMPARE(CostOf(m_db, 10), writes.toInt() == 0 ? cost : QString("11,75"));
    }
}

void TestSharedOps::recomputedCostsAreAllOrNothing()
{
    // The second product's cost cannot be stored (16 characters), once as a
    // sum of thousandths and once as a sum of finer items: the first one,
    // already worked out, is not written either.
    const QList<QStringList> tooLong = {QStringList(12, "9999999999") << "0,345",
                                        {"9999999,99", ",00000001", ",00000001"}};
    // Each pass empties all three tables, then adds product 10 with the item 1,5 and product 20
    // with the long items. 12 × 9999999999 + 0,345 gives "119999999988,345", which is 16
    // characters, and 9999999,99 + 0,00000002 gives "9999999,99000002", also 16.
    for (const QStringList &items : tooLong) {
        DB_CHECK(ExecSql(m_db, "delete from CUSTOS"));
        DB_CHECK(ExecSql(m_db, "delete from CUSTOS_ALL"));
        DB_CHECK(ExecSql(m_db, "delete from ESTOQUE"));
        DB_CHECK(AddProductsWithItems(m_db, {{"1,5"}, items}, "R$ 9,99"));
        // A result of 0, with product 10 keeping its old cost, shows that its already computed 1,5
        // was not written either.
        QCOMPARE(RecomputeProductCosts(m_db), 0);
        QCOMPARE(CostOf(m_db, 10), QString("R$ 9,99"));
        QCOMPARE(CostOf(m_db, 20), QString("R$ 9,99"));
    }
}

QTEST_GUILESS_MAIN(TestSharedOps)
#include "tst_sharedops.moc"
