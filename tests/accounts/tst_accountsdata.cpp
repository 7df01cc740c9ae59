// Bills to pay and to receive: series of instalments, rates in force, series look-up.
#include "accounts/accountsdata.h"
#include "accounts/accountsdatasets.h"
#include "data/database.h"
#include "data/datasetops.h"
#include "data/dmconexao.h"
#include "data/money.h"
#include "tests/support/testdatabase.h"

#include <QtTest>

#include <memory>

// Q_DECLARE_METATYPE lets BillTable serve as a QTest data column, so addColumn<BillTable> and
// QFETCH(BillTable, ...) compile.
Q_DECLARE_METATYPE(BillTable)

namespace {

// Builds a bill with every descriptive field filled but no value, amount due or due date; tests
// set those directly or through InstalmentSeries, and checks such as NOME, DT_ENTRADA, CATEGORIA
// and FREQ "Mensal" expect these exact values.
Bill model()
{
    Bill bill;
    bill.responsibleId = 4;
    bill.type = "SAIDA";
    bill.expense = "Parcelado";
    bill.name = "Malharia Sul";
    bill.origin = "Malha PV";
    bill.document = "NF 77";
    bill.entryDate = QDate(2015, 1, 5);
    bill.frequency = "Mensal";
    bill.paymentForm = "BOLETO";
    bill.cashType = "Financeiro";
    bill.category = "OUTROS PAGAMENTOS";
    return bill;
}

} // namespace

class TestAccountsData : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function, so every test starts on a freshly opened database; the id
    // expectations of idsStayAboveRowsWrittenWithoutTheSequence depend on that.
    void init() { DB_CHECK(TestDatabase::openFresh(m_db)); }
    void instalmentsAddUpToTheAmount_data();
    void instalmentsAddUpToTheAmount();
    void frequencyMovesDueDates_data();
    void frequencyMovesDueDates();
    void seriesIsStoredOneRowPerInstalment_data();
    void seriesIsStoredOneRowPerInstalment();
    void repeatingBillCarriesTheWholeAmount();
    void seriesIsStoredAllOrNothing();
    void idsStayAboveRowsWrittenWithoutTheSequence();
    void tablesKeepTheirColumnOrder();
    void ratesOfTheHighestId_data();
    void ratesOfTheHighestId();
    void seriesIsFoundWithItsLastInstalment();

private:
    Connection m_db;
};

void TestAccountsData::instalmentsAddUpToTheAmount_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<double>>("expected");
    // The odd cent lands on the last instalment: 100 in 3 gives 33.33 twice and 100 - 66.66 =
    // 33.34; 200 in 3 rounds up to 66.67 and the last takes 200 - 133.34 = 66.66; a count of 0
    // behaves like 1.
    QTest::newRow("100 in 3") << 100.0 << 3 << QList<double>{33.33, 33.33, 33.34};
    QTest::newRow("200 in 3") << 200.0 << 3 << QList<double>{66.67, 66.67, 66.66};
    QTest::newRow("1000 in 3") << 1000.0 << 3 << QList<double>{333.33, 333.33, 333.34};
    QTest::newRow("0,05 in 2") << 0.05 << 2 << QList<double>{0.03, 0.02};
    QTest::newRow("even") << 10.0 << 4 << QList<double>{2.5, 2.5, 2.5, 2.5};
    QTest::newRow("one") << 59.9 << 1 << QList<double>{59.9};
    QTest::newRow("none asked") << 59.9 << 0 << QList<double>{59.9};
}

void TestAccountsData::instalmentsAddUpToTheAmount()
{
    QFETCH(double, amount);
    QFETCH(int, count);
    QFETCH(QList<double>, expected);
    const QList<double> values = SplitIntoInstalments(amount, count);
    QCOMPARE(values, expected);
    // Summing in whole cents through qRound64 avoids comparing binary fractions such as 33.33 *
    // 100, which are not exact in a double.
    qint64 cents = 0;
    for (double value : values) {
        cents += qRound64(value * 100);
    }
    QCOMPARE(cents, qRound64(amount * 100));
}

void TestAccountsData::frequencyMovesDueDates_data()
{
    QTest::addColumn<QString>("frequency");
    QTest::addColumn<int>("days");
    // Day counts are paired with BillFrequencies() by position, so that list's order matters; the
    // size check fails if a frequency is added or removed without a matching count here.
    const QList<int> known = {7, 15, 30, 60, 90, 180, 365};
    const QStringList words = BillFrequencies();
    QCOMPARE(words.size(), known.size());
    for (int i = 0; i < words.size(); ++i) {
        QTest::newRow(qPrintable(words.at(i))) << words.at(i) << known.at(i);
    }
    // Anything not matching a listed word exactly, including an empty string or the same word in
    // other case, falls back to 30 days.
    QTest::newRow("empty") << "" << 30;
    QTest::newRow("unknown") << "Diário" << 30;
    QTest::newRow("other case") << "quinzenal" << 30;
}

void TestAccountsData::frequencyMovesDueDates()
{
    QFETCH(QString, frequency);
    QFETCH(int, days);
    QCOMPARE(FrequencyDays(frequency), days);
    Bill bill = model();
    bill.frequency = frequency;
    // The first instalment falls on the given date and each later one moves by the frequency's
    // days, e.g. 7 days gives 8 and 15 February 2015.
    const QList<Bill> series = InstalmentSeries(bill, 90, 3, QDate(2015, 2, 1));
    QCOMPARE(series.at(1).dueDate, QDate(2015, 2, 1).addDays(days));
    QCOMPARE(series.at(2).dueDate, QDate(2015, 2, 1).addDays(2 * days));
}

void TestAccountsData::seriesIsStoredOneRowPerInstalment_data()
{
    QTest::addColumn<BillTable>("table");
    QTest::addColumn<double>("amount");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QList<QDate>>("dueDates");
    // Monthly means 30 days here: 10 January + 30 is 9 February, + 60 is 11 March; VALOR holds
    // text with "R$" and a decimal comma.
    QTest::newRow("3 of 100,00 to pay")
        << BillTable::Payables << 100.0 << QStringList{"R$ 33,33", "R$ 33,33", "R$ 33,34"}
        << QList<QDate>{{2015, 1, 10}, {2015, 2, 9}, {2015, 3, 11}};
    QTest::newRow("3 of 1.000,00 to receive")
        << BillTable::Receivables << 1000.0 << QStringList{"R$ 333,33", "R$ 333,33", "R$ 333,34"}
        << QList<QDate>{{2015, 1, 10}, {2015, 2, 9}, {2015, 3, 11}};
}

void TestAccountsData::seriesIsStoredOneRowPerInstalment()
{
    QFETCH(BillTable, table);
    QFETCH(double, amount);
    QFETCH(QStringList, values);
    QFETCH(QList<QDate>, dueDates);
    QList<Bill> series = InstalmentSeries(model(), amount, 3, QDate(2015, 1, 10));
    DB_CHECK(InsertBills(m_db, table, series));

    SqlQuery rows(m_db);
    // Ordering by ID lines row i up with series.at(i), whose id InsertBills has filled in on the
    // list passed to it.
    DB_CHECK(rows.exec(QStringLiteral("select * from %1 order by ID").arg(BillTableName(table))));
    double sum = 0;
    for (int i = 0; i < 3; ++i) {
        QVERIFY(rows.next());
        QCOMPARE(rows.value("ID").toInt(), series.at(i).id);
        QCOMPARE(rows.value("VALOR").toString(), values.at(i));
        QCOMPARE(rows.value("VENC").toDate(), dueDates.at(i));
        QCOMPARE(rows.value("PARCELA_N").toString(), QString::number(i + 1));
        QCOMPARE(rows.value("QTD_PARCELA").toInt(), 3);
        QCOMPARE(rows.value("FREQ").toString(), QString("Mensal"));
        QCOMPARE(rows.value("NOME").toString(), QString("Malharia Sul"));
        QCOMPARE(rows.value("DT_ENTRADA").toDate(), QDate(2015, 1, 5));
        QCOMPARE(rows.value("CATEGORIA").toString(), QString("OUTROS PAGAMENTOS"));
        // New rows are open: STATUS 0 and no payment date.
        QCOMPARE(rows.value("STATUS").toInt(), 0);
        QVERIFY(rows.value("DT_PGTO").isNull());
        sum += ParseMoney(rows.value("VALOR").toString());
    }
    QVERIFY(!rows.next());
    // The stored texts, parsed back, still add up to the amount to the cent.
    QCOMPARE(qRound64(sum * 100), qRound64(amount * 100));
}

void TestAccountsData::repeatingBillCarriesTheWholeAmount()
{
    Bill bill = model();
    bill.expense = "Recorrente";
    bill.frequency = "Semanal";
    bill.amountDue = "50";
    // SeriesKind::Repeat gives each of the 4 weekly rows the whole 50 instead of splitting it, and
    // keeps the amount due text as set.
    QList<Bill> series = InstalmentSeries(bill, 50, 4, QDate(2015, 1, 10), SeriesKind::Repeat);
    DB_CHECK(InsertBills(m_db, BillTable::Receivables, series));
    SqlQuery rows(m_db);
    DB_CHECK(rows.exec("select VALOR, VENC, A_RECEBER from CONTASARECEBER order by ID"));
    for (int i = 0; i < 4; ++i) {
        QVERIFY(rows.next());
        QCOMPARE(rows.value(0).toString(), QString("R$ 50,00"));
        QCOMPARE(rows.value(1).toDate(), QDate(2015, 1, 10).addDays(7 * i));
        QCOMPARE(rows.value(2).toString(), QString("50"));
    }
}

void TestAccountsData::seriesIsStoredAllOrNothing()
{
    Bill bill = model();
    bill.value = QString(16, QChar('9')); // wider than VALOR: the second row is refused
    // Built from model(), not bill, so this first row is an ordinary bill of 20.
    QList<Bill> bills = InstalmentSeries(model(), 20, 1, QDate(2015, 1, 10));
    bills << bill;
    bills.first().name = QString(90, QChar('N')); // a long name is cut, not refused
    // The oversized second row makes the whole call throw DbError, and the count of 0 shows the
    // valid first row was not kept either.
    QVERIFY_THROWS_EXCEPTION(DbError, InsertBills(m_db, BillTable::Payables, bills));
    QCOMPARE(SelectValue(m_db, "select count(*) from CONTASAPAGAR").toInt(), 0);

    bills.removeLast();
    DB_CHECK(InsertBills(m_db, BillTable::Payables, bills));
    // The 90-character name is stored as its first 70 characters.
    QCOMPARE(SelectValue(m_db, "select NOME from CONTASAPAGAR").toString(),
             QString(70, QChar('N')));
}

void TestAccountsData::idsStayAboveRowsWrittenWithoutTheSequence()
{
    // A bill copied in from elsewhere, far above the sequence; then more
    // instalments than one statement writes.
    DB_CHECK(ExecSql(m_db, "insert into CONTASARECEBER (ID, VALOR) values (300, '1')"));
    // Ids continue past the highest ID present (300) rather than from the sequence, giving 301 to
    // 311 in series order; InsertBills returns them and also writes them into bills.
    QList<Bill> bills = InstalmentSeries(model(), 100, 11, QDate(2015, 1, 10));
    QList<int> ids;
    DB_CHECK(ids = InsertBills(m_db, BillTable::Receivables, bills));
    QCOMPARE(ids.size(), 11);
    for (int i = 0; i < ids.size(); ++i) {
        QCOMPARE(ids.at(i), 301 + i);
        QCOMPARE(bills.at(i).id, ids.at(i));
        // Each id's PARCELA_N matches its position, so the ids follow the instalment order.
        QCOMPARE(
            SelectValue(m_db, "select PARCELA_N from CONTASARECEBER where ID = ?", {ids.at(i)})
                .toString(),
            QString::number(i + 1));
    }
    Bill one = model();
    // A single insert afterwards goes on from the batch's last id, 311, to 312.
    DB_CHECK(InsertBill(m_db, BillTable::Receivables, one));
    QCOMPARE(one.id, 312);
}

void TestAccountsData::tablesKeepTheirColumnOrder()
{
    // describe() on a prepared select * returns the columns in table order, so BillColumns must
    // name every column of each table in that exact order.
    for (BillTable table : {BillTable::Payables, BillTable::Receivables}) {
        SqlQuery query(m_db);
        QList<FbColumn> columns;
        DB_CHECK(query.prepare("select * from " + BillTableName(table)));
        DB_CHECK(columns = query.describe());
        QStringList names;
        for (const FbColumn &column : columns) {
            names << column.name;
        }
        QCOMPARE(names, BillColumns(table));
    }
}

void TestAccountsData::ratesOfTheHighestId_data()
{
    // Each row is split on ';' into ID, JUROS and MULTA; the two rates are inserted as the text
    // given.
    QTest::addColumn<QStringList>("rows"); // "ID;JUROS;MULTA"
    QTest::addColumn<int>("id");
    QTest::addColumn<double>("interest");
    QTest::addColumn<double>("fine");
    // The highest ID wins whatever the insert order; a comma is the decimal mark; text that is not
    // a number, empty text or a dot form reads as 0.0; a lone row with ID 0 gives id 0 and zero
    // rates despite its 9s.
    QTest::newRow("two rows") << QStringList{"2;2;10", "1;1,5;2"} << 2 << 2.0 << 10.0;
    QTest::newRow("decimal comma") << QStringList{"1;1,5;2,25"} << 1 << 1.5 << 2.25;
    QTest::newRow("not a number") << QStringList{"1;abc;"} << 1 << 0.0 << 0.0;
    QTest::newRow("dot is no decimal point") << QStringList{"1;1.5;2"} << 1 << 0.0 << 2.0;
    QTest::newRow("empty table") << QStringList{"0;9;9"} << 0 << 0.0 << 0.0;
}

void TestAccountsData::ratesOfTheHighestId()
{
    QFETCH(QStringList, rows);
    QFETCH(int, id);
    QFETCH(double, interest);
    QFETCH(double, fine);
    for (const QString &row : rows) {
        const QStringList parts = row.split(';');
        DB_CHECK(ExecSql(m_db, "insert into TAXASVENCIMENTO (ID, JUROS, MULTA) values (?, ?, ?)",
                         {parts.at(0).toInt(), parts.at(1), parts.at(2)}));
    }
    LateFeeRates rates;
    DB_CHECK(rates = CurrentLateFeeRates(m_db));
    QCOMPARE(rates.id, id);
    QCOMPARE(rates.interest, interest);
    QCOMPARE(rates.fine, fine);
}

void TestAccountsData::seriesIsFoundWithItsLastInstalment()
{
    // Three sets of receivables: the series under test, the same series for another name, and a
    // single bill of the same party with the same entry and due date but expense "Única".
    QList<Bill> series = InstalmentSeries(model(), 100, 3, QDate(2015, 1, 10));
    Bill other = model();
    other.name = "Outro Cliente";
    QList<Bill> others = InstalmentSeries(other, 100, 3, QDate(2015, 1, 10));
    Bill sameDay = model(); // a single bill of the same party, entered the same day
    sameDay.expense = "Única";
    QList<Bill> single = InstalmentSeries(sameDay, 45, 1, QDate(2015, 1, 10));
    DB_CHECK(InsertBills(m_db, BillTable::Receivables, series));
    DB_CHECK(InsertBills(m_db, BillTable::Receivables, others));
    DB_CHECK(InsertBills(m_db, BillTable::Receivables, single));

    // The promissory notes of the series, from its first and from its last row.
    DMconexao module(m_db);
    DeclareAccountsDatasets(module);
    ClientDataSet &receivables = module.dataset("CDSreceber");
    DB_CHECK(receivables.open());
    // The filter built from the first or from the last instalment finds the same 3 rows, adding up
    // to 100, without the other party's or the single bill.
    for (const Bill &current : {series.first(), series.last()}) {
        ApplyFilter(receivables, SeriesFilter(current));
        QCOMPARE(receivables.recordCount(), 3);
        QCOMPARE(SumMoneyColumn(receivables, "VALOR"), 100.0);
        receivables.cancel();
    }
    // The single bill shares name and dates with the series yet matches only itself.
    ApplyFilter(receivables, SeriesFilter(single.first()));
    QCOMPARE(receivables.recordCount(), 1);
    receivables.cancel();
    // An empty filter brings back all 7 rows before the delete.
    ApplyFilter(receivables, QString());

    // Deleting the open rows of the series: the settled one stays.
    DB_CHECK(
        ExecSql(m_db, "update CONTASARECEBER set STATUS = 1 where ID = ?", {series.at(0).id}));
    int deleted = 0;
    // Passing the middle instalment deletes only the series rows still at STATUS 0: 2 of the 3.
    DB_CHECK(deleted = DeleteOpenSeries(m_db, BillTable::Receivables, series.at(1)));
    QCOMPARE(deleted, 2);
    // 7 rows less the 2 deleted, seen through the dataset opened earlier.
    QCOMPARE(receivables.recordCount(), 5); // the shared dataset shows what is left
    // Left for this party: the settled first instalment and the single bill.
    QCOMPARE(
        SelectValue(m_db, "select count(*) from CONTASARECEBER where NOME = ?", {"Malharia Sul"})
            .toInt(),
        2);
}

QTEST_GUILESS_MAIN(TestAccountsData)
#include "tst_accountsdata.moc"
