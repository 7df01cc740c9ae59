// The shared operations that work on the database alone.
#include "data/sharedops.h"
#include "tests/support/testdatabase.h"

#include <QtTest>

#include <thread>

class TestSharedOps : public QObject
{
    Q_OBJECT

private slots:
    void init() { DB_CHECK(TestDatabase::openFresh(m_db)); }
    void nextIdFollowsTheHighestId();
    void nextIdIsUniqueAcrossWorkstations_data();
    void nextIdIsUniqueAcrossWorkstations();
    void identifiersNeverComeFromValues();
    void lookups();
    void updateByIdIgnoresErrors();
    void recomputeLineTotals();
    void recomputeProductCosts();

private:
    Connection m_db;
};

void TestSharedOps::nextIdFollowsTheHighestId()
{
    QCOMPARE(NextId(m_db, "VENDEDOR"), 1);
    DB_CHECK(ExecSql(m_db, "insert into VENDEDOR (ID) values (41)"));
    DB_CHECK(ExecSql(m_db, "insert into VENDEDOR (ID) values (0)"));
    QCOMPARE(NextId(m_db, "VENDEDOR"), 42);
    QCOMPARE(NextId(m_db, "vendedor"), 43); // nobody used 42: still never repeats
    // A block of IDs for rows written together: none of it already taken,
    // none of it handed out again.
    QCOMPARE(NextIds(m_db, "VENDEDOR", 5), 44);
    QCOMPARE(NextId(m_db, "VENDEDOR"), 49);
    DB_CHECK(ExecSql(m_db, "insert into VENDEDOR (ID) values (52)"));
    QCOMPARE(NextIds(m_db, "VENDEDOR", 4), 54); // the highest row fell inside the block
    QCOMPARE(NextIds(m_db, "VENDEDOR", 2), 58);
    QVERIFY_THROWS_EXCEPTION(DbError, NextIds(m_db, "VENDEDOR", 0));
}

void TestSharedOps::nextIdIsUniqueAcrossWorkstations_data()
{
    QTest::addColumn<bool>("throughServer");
    QTest::newRow("embedded") << false;
    QTest::newRow("server") << true;
}

void TestSharedOps::nextIdIsUniqueAcrossWorkstations()
{
    QFETCH(bool, throughServer);
    const std::optional<ConnectionParams> found = TestDatabase::freshParams(throughServer);
    if (!found) {
        SKIP_OR_FAIL_WITHOUT_SERVER();
    }
    const ConnectionParams params = *found;
    constexpr int PerWorkstation = 60;
    QStringList failures;
    std::mutex failuresLock;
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
    std::thread first(workstation, QString("A"));
    std::thread second(workstation, QString("B"));
    first.join();
    second.join();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join("\n")));
    Connection check;
    DB_CHECK(check.open(params));
    QCOMPARE(SelectValue(check, "select count(*) from CAIXA").toInt(), 2 * PerWorkstation);
    QCOMPARE(SelectValue(check, "select count(distinct ID) from CAIXA").toInt(),
             2 * PerWorkstation);
}

void TestSharedOps::identifiersNeverComeFromValues()
{
    QVERIFY(IsSqlIdentifier("CONTAS_A_PAGAR"));
    QVERIFY(!IsSqlIdentifier("ESTOQUE; delete from USUARIO"));
    QVERIFY(!IsSqlIdentifier("ID=1 or 1"));
    QVERIFY_THROWS_EXCEPTION(DbError, NextId(m_db, "CAIXA where 1=1 --"));
    QVERIFY(!LookupValue(m_db, "ESTOQUE", "REF", 1, "ITEM from USUARIO --").has_value());
}

void TestSharedOps::lookups()
{
    DB_CHECK(ExecSql(m_db, "insert into ESTOQUE (ID, REF, ITEM, QTD, PRECO_VENDA, CATEGORIA) "
                           "values (1, '1020', 'Calça', 8, 'R$ 59,90', 'Elástico')"));
    QCOMPARE(LookupProductColumn(m_db, "ESTOQUE", "1020", "QTD"), QString("8"));
    QCOMPARE(LookupProductColumn(m_db, "ESTOQUE", "1020", "PRECO_VENDA"), QString("R$ 59,90"));
    QCOMPARE(LookupProductColumn(m_db, "ESTOQUE", "x' or '1'='1", "ITEM"), QString());
    QCOMPARE(LookupValue(m_db, "ESTOQUE", "REF", "1020", "CATEGORIA"),
             std::optional<QString>("Elástico"));
    QCOMPARE(LookupValue(m_db, "ESTOQUE", "REF", "9999", "ITEM"), std::optional<QString>(""));
    QVERIFY(!LookupValue(m_db, "ESTOQUE", "REF", "1020", "NO_SUCH_COLUMN").has_value());
}

void TestSharedOps::updateByIdIgnoresErrors()
{
    DB_CHECK(ExecSql(m_db, "insert into COR (ID, QTD, PESO) values (3, 1, '1')"));
    QVERIFY(UpdateById(m_db, "COR", {{"QTD", 5}, {"PESO", "2,5"}}, 3));
    QCOMPARE(SelectValue(m_db, "select PESO from COR where ID = 3").toString(), QString("2,5"));
    QVERIFY(!UpdateById(m_db, "COR", {{"QTD", "not a number"}}, 3));
    QVERIFY(!UpdateById(m_db, "COR", {{"NO_SUCH", 1}}, 3));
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
    DB_CHECK(RecomputeLineTotals(m_db, "select * from LISTAVENDA where ID_COMPRA = ?", {9},
                                 "QUANT", "VALOR_UNI", "VALOR_TOTAL", "LISTAVENDA"));
    QCOMPARE(SelectValue(m_db, "select VALOR_TOTAL from LISTAVENDA where ID = 1").toString(),
             QString("21"));
    QCOMPARE(SelectValue(m_db, "select VALOR_TOTAL from LISTAVENDA where ID = 2").toString(),
             QString("3703,5"));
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
    QCOMPARE(RecomputeProductCosts(m_db), 0);

    // Hundreds of stale products are rewritten in blocks.
    DB_CHECK(ExecSql(m_db, "execute block as declare i integer = 10; begin "
                           "while (i < 460) do begin "
                           "insert into ESTOQUE (ID, REF, CUSTO) values (:i, :i, 'R$ 9,99'); "
                           "i = i + 1; end end"));
    QCOMPARE(RecomputeProductCosts(m_db), 450);
    QCOMPARE(SelectValue(m_db, "select count(*) from ESTOQUE where CUSTO = '0'").toInt(), 451);
}

QTEST_GUILESS_MAIN(TestSharedOps)
#include "tst_sharedops.moc"
