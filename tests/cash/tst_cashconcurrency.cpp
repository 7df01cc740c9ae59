// Two workstations, each a process of its own with its own connection through
// the local Firebird server, opening and closing the same cash days at the
// same moment.
#include "cash/cashbook.h"
#include "cash/cashcontrol.h"
#include "cash/cashsources.h"
#include "tests/support/testdatabase.h"
#include "tests/support/workstationprocesses.h"

#include <QtTest>

namespace {

// Arguments: typed amount, today, days. Opens today and the days before it,
// newest first; gives how many it opened.
const RegisterWorkstationScenario openCashDays(
    QStringLiteral("open cash days"), [](Connection &connection, const QStringList &arguments) {
        // The date arrives as ISO text, the same form the test builds with toString(Qt::ISODate).
        const QDate today = QDate::fromString(arguments.value(1), Qt::ISODate);
        int posted = 0;
        // Walks back from today. Day 0 is today and day 7 is a week before, so both processes try
        // the same dates in the same order. A missing or non-numeric count converts to 0 and opens
        // nothing.
        for (int day = 0; day < arguments.value(2).toInt(); ++day) {
            // A day this process opens adds one, and a day the other process opened first adds
            // nothing. So the two processes' sums together must equal the number of days.
            posted += OpenCashDay(connection, arguments.value(0), today.addDays(-day));
        }
        // The count goes back as the single result text, which the test reads with value(0).
        return QStringList{QString::number(posted)};
    });

// Arguments: counted cents, today. Finds the open rows as the window does,
// meets the other workstation, then closes them and withdraws what it counted.
// Gives the outcome: "closed", "already closed" or "changed".
const RegisterWorkstationScenario closeCash(
    QStringLiteral("close cash"), [](Connection &connection, const QStringList &arguments) {
        // The counted amount comes in cents. For example, 5000 is later stored as R$ 50,00.
        const qint64 counted = arguments.value(0).toLongLong();
        const QDate today = QDate::fromString(arguments.value(1), Qt::ISODate);
        // The rows are read before the meeting point, so both processes hold the same snapshot.
        // They race to close it only after WaitForOtherWorkstations, and that is what lets one of
        // them find the rows already closed.
        const OpenCashRows rows = FindOpenCashRows(connection, today);
        WaitForOtherWorkstations();
        // Only the outcome is used here; the closed-row count in the result is ignored.
        const CashClosingOutcome outcome = CloseCashRows(connection, rows, counted, today).outcome;
        if (outcome == CashClosingOutcome::Closed) {
            // Only the process that closed posts the withdrawal, so the losing process adds no
            // withdrawal row.
            PostWithdrawal(connection, counted);
            return QStringList{"closed"};
        }
        // Any outcome other than Closed or AlreadyClosed is reported as "changed".
        return QStringList{outcome == CashClosingOutcome::AlreadyClosed ? "already closed"
                                                                        : "changed"};
    });

// A quick sale at another counter; gives its cash row.
const RegisterWorkstationScenario
    postQuickSale(QStringLiteral("post quick sale"),
                  [](Connection &connection, const QStringList &) {
                      // Posts a quick sale with the fixed values 77 and 35.5. The new row's ID
                      // goes back as text so the test can find that row.
                      return QStringList{
                          QString::number(PostToCashBook(connection, QuickSalePosting(77, 35.5)))};
                  });

} // namespace

// Every scenario runs in a separate process and connects through m_params, not through m_db. So
// each test needs a database that the processes can reach on the server.
class TestCashConcurrency : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void twoFirstOpeningsGiveOneOpeningRow();
    void twoClosingsOfTheSameRowsCloseOnce();
    void aRowPostedWhileTheAmountIsAskedStaysOpen();

private:
    // The where clause is spliced in as text, and its ? marks are filled from values in order.
    int count(const QString &where, const QVariantList &values = {});

    // Kept from init so each workstation process can open its own connection to the same database.
    ConnectionParams m_params;
    Connection m_db;
    QDate m_today = QDate::currentDate();
};

void TestCashConcurrency::init()
{
    // Without a reachable server the macro skips or fails the test, so nothing below runs with
    // m_db closed.
    if (!TestDatabase::serverAvailable()) {
        SKIP_OR_FAIL_WITHOUT_SERVER();
    }
    // A new database per test keeps one test's rows out of the next test's counts.
    m_params = TestDatabase::freshServerDatabase("cash");
    DB_CHECK(m_db.open(m_params));
}

int TestCashConcurrency::count(const QString &where, const QVariantList &values)
{
    return SelectValue(m_db, "select count(*) from CAIXA where " + where, values).toInt();
}

void TestCashConcurrency::twoFirstOpeningsGiveOneOpeningRow()
{
    // With eight days, both processes walk the same dates from today backwards, so they contend
    // for several of them.
    constexpr int Days = 8;
    const QString today = m_today.toString(Qt::ISODate);
    const QString days = QString::number(Days);
    const WorkstationsOutcome outcome =
        RunWorkstationProcesses(m_params, {{"open cash days", {"1", today, days}},
                                           {"open cash days", {"2", today, days}}});
    QVERIFY2(outcome.failures.isEmpty(), qPrintable(outcome.failures.join('\n')));
    // Every day must be opened by exactly one process, so the two counts add to Days, for example
    // 5 + 3 = 8.
    QCOMPARE(outcome.results[0].value(0).toInt() + outcome.results[1].value(0).toInt(), Days);
    for (int day = 0; day < Days; ++day) {
        // An opening row is one with a non-null ENTRADA. A duplicate opening on any date would
        // make this count 2.
        QCOMPARE(count("DATA = ? and ENTRADA is not null", {m_today.addDays(-day)}), 1);
    }
}

void TestCashConcurrency::twoClosingsOfTheSameRowsCloseOnce()
{
    // i % 5 gives offsets 0 to 4, so the dates run from 1 to 5 days before today. All fifty rows
    // lie before today and are open, with no STATUS.
    for (int i = 1; i <= 50; ++i) {
        DB_CHECK(ExecSql(m_db, "insert into CAIXA (ID, DATA, VALOR) values (?, ?, ?)",
                         {i, m_today.addDays(-1 - i % 5), "R$ 1,00"}));
    }
    // 50 rows of 100 cents make 5000 cents, the amount the first process counts.
    QCOMPARE(FindOpenCashRows(m_db, m_today).cents, qint64(5000));
    const QString today = m_today.toString(Qt::ISODate);
    const WorkstationsOutcome outcome = RunWorkstationProcesses(
        m_params, {{"close cash", {"5000", today}}, {"close cash", {"4900", today}}});
    QVERIFY2(outcome.failures.isEmpty(), qPrintable(outcome.failures.join('\n')));
    // Each process gives one text, so this list holds two entries in process order.
    const QStringList outcomes = outcome.results[0] + outcome.results[1];
    QCOMPARE(outcomes.count("closed"), 1);
    QCOMPARE(outcomes.count("already closed"), 1);
    // If the first process closed, its R$ 50,00 must be on the rows; otherwise the second's R$
    // 49,00 must be.
    const QString value = outcomes.value(0) == "closed" ? "R$ 50,00" : "R$ 49,00";
    // ORIGEM is null keeps the withdrawal row out, so exactly the 50 seeded rows must carry the
    // winner's amount.
    QCOMPARE(count("STATUS = 1 and VALOR_FECHAMENTO = ? and ORIGEM is null", {value}), 50);
    QCOMPARE(count("ORIGEM = 'Saque do caixa' and VALOR = ?", {value}), 1);
    // There is no second withdrawal of any amount.
    QCOMPARE(count("ORIGEM = 'Saque do caixa'"), 1);
}

void TestCashConcurrency::aRowPostedWhileTheAmountIsAskedStaysOpen()
{
    // A single open row of R$ 10,00, dated yesterday, matches the 1000 cents counted below.
    DB_CHECK(ExecSql(m_db, "insert into CAIXA (ID, DATA, VALOR) values (1, ?, 'R$ 10,00')",
                     {m_today.addDays(-1)}));
    // The rows are read before the sale, so the sale's row is not in the snapshot that gets
    // closed.
    const OpenCashRows rows = FindOpenCashRows(m_db);
    // Another counter sells while the counted amount is being typed here.
    const WorkstationsOutcome counter =
        RunWorkstationProcesses(m_params, {{"post quick sale", {}}});
    QVERIFY2(counter.failures.isEmpty(), qPrintable(counter.failures.join('\n')));
    const int sale = counter.results[0].value(0).toInt();
    // An ID above 1 shows that the sale made a new row and did not reuse the seeded one.
    QVERIFY(sale > 1);
    CashClosingResult result;
    DB_CHECK(result = CloseCashRows(m_db, rows, 1000, m_today));
    QCOMPARE(result.outcome, CashClosingOutcome::Closed);
    // Only the one row that was looked at is closed.
    QCOMPARE(result.rows, 1);
    // The sale posted in between keeps a null STATUS, so it stays open.
    QCOMPARE(SelectValue(m_db, "select STATUS from CAIXA where ID = ?", {sale}).isNull(), true);
    QCOMPARE(count("STATUS = 1"), 1);
}

SC_WORKSTATION_TEST_MAIN(TestCashConcurrency)
#include "tst_cashconcurrency.moc"
