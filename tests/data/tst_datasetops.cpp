// The shared dataset operations against a real database.
#include "data/datasetops.h"
#include "tests/support/testdatabase.h"

#include <QtTest>

class TestDataSetOps : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void deleteRowsWhereDeletesEveryMatch_data();
    void deleteRowsWhereDeletesEveryMatch();
    void deleteRowsWhereRefusesAColumnThatIsNoName();
    void filterLiteral_data();
    void filterLiteral();
    void filterLikeFindsAndStands_data();
    void filterLikeFindsAndStands();
    void sumMoneyColumn();
    void sumMoneyColumnOfNothingInserts();
    void applyFilterIgnoresAnInvalidFilter();
    void refreshAllDatasetsSkipsAFailingOne();

private:
    QList<int> idsInTable();
    void openSellers();

    Connection m_db;
    QScopedPointer<ClientDataSet> m_sellers;
};

// Every test starts from a freshly opened database holding six sellers with IDs 1 to 6 in row
// order, plus an open dataset over them.
void TestDataSetOps::init()
{
    DB_CHECK(TestDatabase::openFresh(m_db));
    // The rows mix accents, letter case, money text in several shapes, a non-number, an empty
    // value, an apostrophe and a TIPO that looks like a number. The matching, quoting and summing
    // tests below all rely on this mix.
    const QList<QStringList> rows = {
        {"Bermuda Calça", "R$ 1.234,5", "Interno"},
        {"calça jeans", "10,5", "Interno"},
        {"CALÇADO", "abc", "Externo"},
        {"Camisa", "-R$ 5,00", "Interno"},
        {"Blusa", "", "D'Ávila"},
        {"Calção", "0", "5"},
    };
    for (int i = 0; i < rows.size(); ++i) {
        DB_CHECK(ExecSql(m_db,
                         "insert into VENDEDOR (ID, NOME, COMISSAO, TIPO) "
                         "values (?, ?, ?, ?)",
                         {i + 1, rows.at(i).at(0), rows.at(i).at(1), rows.at(i).at(2)}));
    }
    openSellers();
}

void TestDataSetOps::openSellers()
{
    m_sellers.reset(new ClientDataSet(&m_db));
    // Ordering by ID makes the dataset's rows follow IDs 1 to 6, which the expected lists of names
    // below assume.
    m_sellers->setCommandText(QStringLiteral("select * from VENDEDOR where ID > 0 order by ID"));
    DB_CHECK(m_sellers->open());
}

QList<int> TestDataSetOps::idsInTable()
{
    // Read through a separate query on the connection, so deletions are checked in the table
    // itself and not only in the dataset's view.
    QList<int> ids;
    SqlQuery query(m_db);
    query.exec(QStringLiteral("select ID from VENDEDOR order by ID"));
    while (query.next()) {
        ids << query.value(0).toInt();
    }
    return ids;
}

void TestDataSetOps::deleteRowsWhereDeletesEveryMatch_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QList<int>>("left");
    // "Interno" is the TIPO of rows 1, 2 and 4. The apostrophe value must match only row 5, and
    // the text "5" only row 6.
    QTest::newRow("three texts") << "TIPO" << QVariant("Interno") << QList<int>{3, 5, 6};
    QTest::newRow("quote inside") << "TIPO" << QVariant("D'Ávila") << QList<int>{1, 2, 3, 4, 6};
    QTest::newRow("number") << "ID" << QVariant(4) << QList<int>{1, 2, 3, 5, 6};
    QTest::newRow("number text") << "TIPO" << QVariant("5") << QList<int>{1, 2, 3, 4, 5};
    QTest::newRow("no match") << "TIPO" << QVariant("Nenhum") << QList<int>{1, 2, 3, 4, 5, 6};
}

void TestDataSetOps::deleteRowsWhereDeletesEveryMatch()
{
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    QFETCH(QList<int>, left);
    DB_CHECK(DeleteRowsWhere(*m_sellers, column, value));
    QCOMPARE(idsInTable(), left);
    // Checked only when DeleteRowsWhere leaves the dataset filtered.
    if (m_sellers->isFiltered()) {
        // The filter stays: the dataset shows no row of the value any more.
        QCOMPARE(m_sellers->recordCount(), 0);
        QCOMPARE(m_sellers->filterText(), column + "=" + FilterLiteral(value));
    }
}

void TestDataSetOps::deleteRowsWhereRefusesAColumnThatIsNoName()
{
    // "TIPO OR 1=1" would make a filter of its own: nothing may be deleted.
    QVERIFY_THROWS_EXCEPTION(DbError, DeleteRowsWhere(*m_sellers, "TIPO OR 1", 1));
    // The throw must come before any delete: all six rows remain.
    QCOMPARE(idsInTable(), (QList<int>{1, 2, 3, 4, 5, 6}));
}

void TestDataSetOps::filterLiteral_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");
    // Integers and number-like text stay bare. Other text is wrapped in single quotes with inner
    // quotes doubled. Dates are written dd/MM/yyyy. "12,5" is quoted, so a decimal comma does not
    // count as a number.
    QTest::newRow("integer") << QVariant(42) << "42";
    QTest::newRow("number text") << QVariant("-3.5") << "-3.5";
    QTest::newRow("text") << QVariant("Fixa") << "'Fixa'";
    QTest::newRow("quote") << QVariant("D'Ávila") << "'D''Ávila'";
    QTest::newRow("decimal comma") << QVariant("12,5") << "'12,5'";
    QTest::newRow("date") << QVariant(QDate(2015, 12, 25)) << "'25/12/2015'";
    QTest::newRow("injection") << QVariant("1' OR '1'='1") << "'1'' OR ''1''=''1'";
}

void TestDataSetOps::filterLiteral()
{
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    QCOMPARE(FilterLiteral(value), expected);
}

void TestDataSetOps::filterLikeFindsAndStands_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fallback");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("current");
    // cal lists the rows whose NOME contains "cal" in any case, accented capitals included, kept
    // in ID order. current is the first shown row, or empty when none shows.
    const QStringList cal = {"Bermuda Calça", "calça jeans", "CALÇADO", "Calção"};
    const QStringList all = {"Bermuda Calça", "calça jeans", "CALÇADO",
                             "Camisa",        "Blusa",       "Calção"};
    QTest::newRow("cal") << "cal" << QString() << cal << "calça jeans";
    QTest::newRow("upper case") << "CALÇ" << QString() << cal << "calça jeans";
    QTest::newRow("contains only")
        << "jeans" << QString() << QStringList{"calça jeans"} << "calça jeans";
    QTest::newRow("quote") << "d'" << QString() << QStringList{} << "";
    // With empty text, the fallback "ID>4" filters instead, leaving rows 5 and 6. Without a
    // fallback every row shows.
    QTest::newRow("empty takes fallback") << ""
                                          << "ID>4" << QStringList{"Blusa", "Calção"} << "Blusa";
    QTest::newRow("empty without fallback") << "" << QString() << all << "Bermuda Calça";
}

void TestDataSetOps::filterLikeFindsAndStands()
{
    QFETCH(QString, text);
    QFETCH(QString, fallback);
    QFETCH(QStringList, shown);
    QFETCH(QString, current);
    DB_CHECK(FilterLike(*m_sellers, QStringLiteral("NOME"), text, fallback));
    QStringList names;
    // Names are collected by row index, in the order the filtered dataset shows them.
    for (int row = 0; row < m_sellers->recordCount(); ++row) {
        names << m_sellers->value(row, QStringLiteral("NOME")).toString();
    }
    QCOMPARE(names, shown);
    QCOMPARE(m_sellers->text(QStringLiteral("NOME")), current);
}

void TestDataSetOps::sumMoneyColumn()
{
    double sum = 0;
    // The assignment sits inside DB_CHECK so that a DbError fails the test.
    DB_CHECK(sum = SumMoneyColumn(*m_sellers, QStringLiteral("COMISSAO")));
    // 1234.5 + 10.5 - 5 = 1240. "abc", "" and "0" add nothing.
    QCOMPARE(sum, 1234.5 + 10.5 - 5);
    // Summing leaves the dataset on record 5 in Edit state, and this test pins that side effect.
    QCOMPARE(m_sellers->recNo(), 5);
    QCOMPARE(m_sellers->state(), ClientDataSet::State::Edit);
    // Filtered, only the rows shown count.
    ApplyFilter(*m_sellers, QStringLiteral("ID>=2"));
    // IDs 2 to 6 give 10.5 + 0 - 5 + 0 + 0 = 5.5.
    QCOMPARE(SumMoneyColumn(*m_sellers, QStringLiteral("COMISSAO")), 10.5 - 5);
    ApplyFilter(*m_sellers, QStringLiteral("ID<3"));
    // IDs 1 and 2 give 1234.5 + 10.5 = 1245.
    QCOMPARE(SumMoneyColumn(*m_sellers, QStringLiteral("COMISSAO")), 1245.0);
    // An unknown column sums to 0 instead of throwing.
    QCOMPARE(SumMoneyColumn(*m_sellers, QStringLiteral("NAO_EXISTE")), 0.0);
}

void TestDataSetOps::sumMoneyColumnOfNothingInserts()
{
    // No row has an ID above 100. The sum is 0, and the dataset is left in Insert state holding
    // one record, the new row.
    ApplyFilter(*m_sellers, QStringLiteral("ID>100"));
    QCOMPARE(SumMoneyColumn(*m_sellers, QStringLiteral("COMISSAO")), 0.0);
    QCOMPARE(m_sellers->state(), ClientDataSet::State::Insert);
    QCOMPARE(m_sellers->recordCount(), 1);
}

void TestDataSetOps::applyFilterIgnoresAnInvalidFilter()
{
    ApplyFilter(*m_sellers, QStringLiteral("TIPO='Interno'"));
    QCOMPARE(m_sellers->recordCount(), 3);
    // The unterminated quote makes this filter invalid. ApplyFilter drops filtering instead of
    // throwing, and the dataset stays open.
    ApplyFilter(*m_sellers, QStringLiteral("TIPO='Interno"));
    QVERIFY(!m_sellers->isFiltered());
    QVERIFY(m_sellers->isActive());
    // A valid filter still applies afterwards: rows 5 and 6.
    ApplyFilter(*m_sellers, QStringLiteral("ID>=5"));
    QCOMPARE(m_sellers->recordCount(), 2);
}

void TestDataSetOps::refreshAllDatasetsSkipsAFailingOne()
{
    // Never opened, and its query names a table that does not exist.
    ClientDataSet broken(&m_db);
    broken.setCommandText(QStringLiteral("select * from TABELA_QUE_NAO_EXISTE"));
    ClientDataSet cashTypes(&m_db);
    cashTypes.setCommandText(QStringLiteral("select * from TIPOCAIXA"));
    // Opened while TIPOCAIXA is still empty, so the later count of 1 can only come from the
    // refresh.
    DB_CHECK(cashTypes.open());
    QCOMPARE(cashTypes.recordCount(), 0);
    DB_CHECK(ExecSql(m_db, "insert into TIPOCAIXA (ID, CAIXA) values (1, 'Loja')"));
    DB_CHECK(ExecSql(m_db, "insert into VENDEDOR (ID, NOME) values (7, 'Novo')"));
    // The failing dataset comes first, so the test shows that its failure stops neither the
    // refresh of the others nor the call itself, which must not throw.
    DB_CHECK(RefreshAllDatasets({&broken, m_sellers.data(), &cashTypes}));
    QVERIFY(!broken.isActive());
    // The six rows from init plus the new ID 7.
    QCOMPARE(m_sellers->recordCount(), 7);
    QCOMPARE(cashTypes.recordCount(), 1);
    QCOMPARE(cashTypes.text(QStringLiteral("CAIXA")), QStringLiteral("Loja"));
}

QTEST_GUILESS_MAIN(TestDataSetOps)
#include "tst_datasetops.moc"
