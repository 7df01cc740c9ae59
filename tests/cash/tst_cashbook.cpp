// The one posting operation of the cash book.
#include "cash/cashbook.h"
#include "cash/cashdatasets.h"
#include "cash/cashsources.h"
#include "data/datasetops.h"
#include "data/dmconexao.h"
#include "data/money.h"
#include "tests/support/testdatabase.h"
#include "ui/datasetmodel.h"

#include <QtTest>

#include <memory>

// Each test gets a freshly opened database and a data module with the cash datasets declared and
// opened; cleanup drops the module so the next test builds its own.
class TestCashBook : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { m_module.reset(); }
    void moneyFormsReadBack_data();
    void moneyFormsReadBack();
    void emptyStatusCountsAsOpen();
    void postingJoinsTheFailingAction();
    void postingsOfOneActionCommitTogether();
    void idsStayAboveRowsWrittenWithoutTheSequence();
    void longDescriptionsAreCutAmountsNever();
    void sharedCashBookShowsNewRowsKeepingUnappliedEdits();
    void gridOnTheCashBookShowsThePostingOnceCommitted();

private:
    QString storedValue(int id);
    int rowCount();

    Connection m_db;
    std::unique_ptr<DMconexao> m_module;
};

void TestCashBook::init()
{
    DB_CHECK(TestDatabase::openFresh(m_db));
    m_module = std::make_unique<DMconexao>(m_db);
    // The datasets must be declared before openAtCreation, so that SharedDataSet("CDScaixa")
    // exists and is open in every test.
    DeclareCashDatasets(*m_module);
    DB_CHECK(m_module->openAtCreation());
}

QString TestCashBook::storedValue(int id)
{
    return SelectValue(m_db, "select VALOR from CAIXA where ID = ?", {id}).toString();
}

int TestCashBook::rowCount()
{
    return SelectValue(m_db, "select count(*) from CAIXA").toInt();
}

void TestCashBook::moneyFormsReadBack_data()
{
    QTest::addColumn<int>("form"); // 0 formatted, 1 number text, 2 stored text
    // amount feeds forms 0 and 1 and text feeds form 2; out picks the direction; stored is the
    // exact VALOR text, and readBack is what ParseMoney gives for it.
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("out");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<double>("readBack");

    QTest::newRow("formatted in") << 0 << 1234.5 << "" << false << "R$ 1.234,50" << 1234.5;
    QTest::newRow("formatted out") << 0 << 10.5 << "" << true << "-R$ 10,50" << -10.5;
    // The formatted form rounds to cents and groups thousands, so 1234567.891 is stored as "R$
    // 1.234.567,89".
    QTest::newRow("formatted millions")
        << 0 << 1234567.891 << "" << false << "R$ 1.234.567,89" << 1234567.89;
    QTest::newRow("number in") << 1 << 1234.5 << "" << false << "1234,5" << 1234.5;
    QTest::newRow("number out") << 1 << 1234.5 << "" << true << "-1234,5" << -1234.5;
    QTest::newRow("text in") << 2 << 0.0 << "R$ 1.234,50" << false << "R$ 1.234,50" << 1234.5;
    QTest::newRow("text out") << 2 << 0.0 << "R$ 1.234,50" << true << "-R$ 1.234,50" << -1234.5;
    // The out direction puts a '-' in front of plain text and keeps the rest of the text as typed.
    QTest::newRow("plain text out") << 2 << 0.0 << "1234,5" << true << "-1234,5" << -1234.5;
    // The sign typed or stored never turns the direction round.
    QTest::newRow("negative text out") << 2 << 0.0 << "-R$ 5,00" << true << "-R$ 5,00" << -5.0;
    // The in direction drops a typed minus, so "-R$ 5,00" is stored as "R$ 5,00".
    QTest::newRow("negative text in") << 2 << 0.0 << "-R$ 5,00" << false << "R$ 5,00" << 5.0;
    // A sign after "R$" is moved to the front: "-R$ 5,00".
    QTest::newRow("sign after R$ out") << 2 << 0.0 << "R$ -5,00" << true << "-R$ 5,00" << -5.0;
    QTest::newRow("negative formatted out") << 0 << -10.5 << "" << true << "-R$ 10,50" << -10.5;
    QTest::newRow("negative formatted in") << 0 << -10.5 << "" << false << "R$ 10,50" << 10.5;
    QTest::newRow("negative number out") << 1 << -50.0 << "" << true << "-50" << -50.0;
    QTest::newRow("negative number in") << 1 << -50.0 << "" << false << "50" << 50.0;
    // Text with no digits is stored as typed and reads back as 0.
    QTest::newRow("no digits") << 2 << 0.0 << "abc" << false << "abc" << 0.0;
}

void TestCashBook::moneyFormsReadBack()
{
    QFETCH(int, form);
    QFETCH(double, amount);
    QFETCH(QString, text);
    QFETCH(bool, out);
    QFETCH(QString, stored);
    QFETCH(double, readBack);

    CashPosting posting;
    posting.direction = out ? CashDirection::Out : CashDirection::In;
    posting.amount = form == 0   ? CashAmount::formatted(amount)
                     : form == 1 ? CashAmount::numberText(amount)
                                 : CashAmount::storedText(text);
    int id = 0;
    DB_CHECK(id = PostToCashBook(m_db, posting));
    QCOMPARE(storedValue(id), stored);
    QCOMPARE(ParseMoney(storedValue(id)), readBack);

    // The balance of the cash book is the sum of what the rows read as.
    ClientDataSet &cash = SharedDataSet("CDScaixa");
    // A posting made outside any action is committed and shown in the shared dataset at once.
    QCOMPARE(cash.recordCount(), 1);
    QCOMPARE(SumMoneyColumn(cash, "VALOR"), readBack);
}

void TestCashBook::emptyStatusCountsAsOpen()
{
    // Without bornClosed the row gets no STATUS; the copy sets bornClosed and a closing date,
    // which gives STATUS 1 and that DATA_FECHAMENTO.
    CashPosting open;
    open.amount = CashAmount::formatted(20);
    CashPosting closed = open;
    closed.bornClosed = true;
    closed.date = QDate(2015, 3, 6);
    int openId = 0;
    int closedId = 0;
    DB_CHECK(openId = PostToCashBook(m_db, open));
    DB_CHECK(closedId = PostToCashBook(m_db, closed));
    // A row written directly with STATUS 0 and VALOR '7'.
    DB_CHECK(ExecSql(m_db, "insert into CAIXA (ID, VALOR, STATUS) values (?, '7', 0)", {99}));

    QVERIFY(SelectValue(m_db, "select STATUS from CAIXA where ID = ?", {openId}).isNull());
    QCOMPARE(SelectValue(m_db, "select STATUS from CAIXA where ID = ?", {closedId}).toInt(), 1);
    QCOMPARE(
        SelectValue(m_db, "select DATA_FECHAMENTO from CAIXA where ID = ?", {closedId}).toDate(),
        QDate(2015, 3, 6));
    QVERIFY(IsOpenCashStatus(QVariant()));
    QVERIFY(IsOpenCashStatus(0));
    QVERIFY(!IsOpenCashStatus(1));

    // The cash control's view of the open rows: the empty STATUS and the 0.
    ClientDataSet &cash = SharedDataSet("CDScaixa");
    // The filter keeps both the STATUS 0 row and the row with no STATUS, so the sum is 20 + 7 =
    // 27; the closed 20 is left out.
    ApplyFilter(cash, " STATUS<>1");
    QCOMPARE(cash.recordCount(), 2);
    QCOMPARE(SumMoneyColumn(cash, "VALOR"), 27.0);
}

void TestCashBook::postingJoinsTheFailingAction()
{
    CashPosting posting;
    posting.amount = CashAmount::formatted(50);
    // The null ID insert fails, and the posting made earlier in the same action is rolled back
    // with it: neither the table nor the dataset holds a row.
    QVERIFY_THROWS_EXCEPTION(DbError, RunAction(m_db, [&] {
                                 PostToCashBook(m_db, posting);
                                 // A later write of the same action is refused.
                                 ExecSql(m_db, "insert into CAIXA (ID) values (null)");
                             }));
    QCOMPARE(rowCount(), 0);
    QCOMPARE(SharedDataSet("CDScaixa").recordCount(), 0);
    // The next action starts clean, and its row shows.
    DB_CHECK(PostToCashBook(m_db, posting));
    QCOMPARE(rowCount(), 1);
    QCOMPARE(SharedDataSet("CDScaixa").recordCount(), 1);
}

void TestCashBook::postingsOfOneActionCommitTogether()
{
    CashPosting posting;
    posting.amount = CashAmount::numberText(3);
    QList<int> ids;
    DB_CHECK(RunAction(m_db, [&] {
        // Within one action, neither posting shows until the commit, and the two get distinct IDs.
        ids << PostToCashBook(m_db, posting) << PostToCashBook(m_db, posting);
        QCOMPARE(SharedDataSet("CDScaixa").recordCount(), 0); // not committed yet
    }));
    QCOMPARE(ids.size(), 2);
    QVERIFY(ids.at(0) != ids.at(1));
    QCOMPARE(rowCount(), 2);
    QCOMPARE(SharedDataSet("CDScaixa").recordCount(), 2);
}

void TestCashBook::idsStayAboveRowsWrittenWithoutTheSequence()
{
    // A row copied in from elsewhere, far above the sequence.
    DB_CHECK(ExecSql(m_db, "insert into CAIXA (ID, VALOR) values (500, '1')"));
    CashPosting posting;
    posting.amount = CashAmount::numberText(2);
    int first = 0;
    int second = 0;
    DB_CHECK(first = PostToCashBook(m_db, posting));
    DB_CHECK(second = PostToCashBook(m_db, posting));
    // New IDs continue above the highest existing ID, 500, rather than from a sequence.
    QCOMPARE(first, 501);
    QCOMPARE(second, 502);
    QCOMPARE(SelectValue(m_db, "select VALOR from CAIXA where ID = ?", {second}).toString(),
             QString("2"));
}

void TestCashBook::longDescriptionsAreCutAmountsNever()
{
    CashPosting posting;
    posting.amount = CashAmount::formatted(1);
    posting.origin = QString(45, QChar('N')); // a bill's NOME goes to ORIGEM (30)
    posting.history = QString(70, QChar('H'));
    int id = 0;
    // ORIGEM is cut to its 30 characters; the 70-character history is kept whole.
    DB_CHECK(id = PostToCashBook(m_db, posting));
    QCOMPARE(SelectValue(m_db, "select ORIGEM from CAIXA where ID = ?", {id}).toString(),
             QString(30, QChar('N')));
    QCOMPARE(SelectValue(m_db, "select HISTORICO from CAIXA where ID = ?", {id}).toString(),
             posting.history);

    // An amount too long for VALOR raises DbError instead of being cut, and the earlier row is the
    // only one in the table.
    posting.amount = CashAmount::storedText(QString(21, QChar('9')));
    QVERIFY_THROWS_EXCEPTION(DbError, PostToCashBook(m_db, posting));
    QCOMPARE(rowCount(), 1);
}

void TestCashBook::sharedCashBookShowsNewRowsKeepingUnappliedEdits()
{
    ClientDataSet &cash = SharedDataSet("CDScaixa");
    CashPosting posting;
    posting.amount = CashAmount::formatted(10);
    DB_CHECK(PostToCashBook(m_db, posting));
    // A total leaves the dataset in edit mode; the next posting still shows.
    QCOMPARE(SumMoneyColumn(cash, "VALOR"), 10.0);
    DB_CHECK(PostToCashBook(m_db, posting));
    QCOMPARE(cash.recordCount(), 2);

    // An edit typed in the grid and not yet applied is never thrown away.
    cash.first();
    cash.edit();
    cash.setValue("N_DOC", "123");
    cash.post();
    // While an edit is pending, a new posting leaves the dataset as it is: two records and the one
    // change. The third row shows only after the edit is applied and the dataset refreshed.
    DB_CHECK(PostToCashBook(m_db, posting));
    QCOMPARE(cash.recordCount(), 2);
    QCOMPARE(cash.changeCount(), 1);
    QVERIFY(cash.applyUpdates(ClientDataSet::NoErrorAllowed).ok());
    QCOMPARE(SelectValue(m_db, "select count(*) from CAIXA where N_DOC = '123'").toInt(), 1);
    cash.refresh();
    QCOMPARE(cash.recordCount(), 3);
}

void TestCashBook::gridOnTheCashBookShowsThePostingOnceCommitted()
{
    ClientDataSet &cash = SharedDataSet("CDScaixa");
    // A grid model on the shared dataset follows it, so its rows appear only once a posting is
    // committed.
    DataSetModel grid;
    grid.setDataSet(&cash);
    QCOMPARE(grid.rowCount(), 0);
    CashPosting posting;
    posting.amount = CashAmount::formatted(12.5);
    posting.history = "Troco";
    DB_CHECK(RunAction(m_db, [&] {
        PostToCashBook(m_db, posting);
        QCOMPARE(grid.rowCount(), 0); // not committed yet
    }));
    QCOMPARE(grid.rowCount(), 1);
    QCOMPARE(grid.cellText(0, grid.columnOf("HISTORICO")), QString("Troco"));
    // The grid shows VALOR formatted, with two decimals.
    QCOMPARE(grid.cellText(0, grid.columnOf("VALOR")), QString("R$ 12,50"));
    // QuickSalePosting is given 7 and 30; DeleteSaleCashRows with the same 7 removes that row from
    // the table and the grid, and the 'Troco' row stays.
    DB_CHECK(PostToCashBook(m_db, QuickSalePosting(7, 30)));
    QCOMPARE(grid.rowCount(), 2);
    // Returning the sale takes its row out of the grid, the other stays.
    DB_CHECK(DeleteSaleCashRows(m_db, 7));
    QCOMPARE(grid.rowCount(), 1);
    QCOMPARE(grid.cellText(0, grid.columnOf("HISTORICO")), QString("Troco"));
}

QTEST_GUILESS_MAIN(TestCashBook)
#include "tst_cashbook.moc"
