// Two workstations, each a process of its own with its own connection through
// the local Firebird server, launch pieces of one combination and send the
// open production to payables at the same moment: no piece is lost and no
// entry is billed twice.
#include "data/money.h"
#include "production/pieceworkdata.h"
#include "tests/production/tst_pieceworkfixture.h"
#include "tests/support/testdatabase.h"
#include "tests/support/workstationprocesses.h"

#include <QtTest>

#include <cmath>

namespace {

// Arguments: employee, times. One piece of C100 Azul Costura each time.
const RegisterWorkstationScenario
    launchOnePieceRepeatedly(QStringLiteral("launch one piece repeatedly"),
                             [](Connection &connection, const QStringList &arguments) {
                                 // Runs in a workstation process on its own connection. Arguments
                                 // are read by position, and a missing one reads as 0, so a
                                 // missing count launches nothing.
                                 PieceLaunch launch;
                                 launch.employeeId = arguments.value(0).toInt();
                                 launch.ref = "C100";
                                 launch.colour = "Azul";
                                 launch.function = "Costura";
                                 launch.rate = "0,25";
                                 launch.pieces = 1;
                                 const int times = arguments.value(1).toInt();
                                 for (int i = 0; i < times; ++i) {
                                     LaunchPieces(connection, launch);
                                 }
                                 // This scenario reports no results.
                                 return QStringList();
                             });

// Arguments: times. Gives the bills made.
const RegisterWorkstationScenario
    sendToPayablesRepeatedly(QStringLiteral("send to payables repeatedly"),
                             [](Connection &connection, const QStringList &arguments) {
                                 // Each call bills whatever is open at that moment; the total of
                                 // bills across calls is reported back.
                                 int bills = 0;
                                 const int times = arguments.value(0).toInt();
                                 for (int i = 0; i < times; ++i) {
                                     bills +=
                                         SendToPayables(connection, QDate(2026, 12, 25)).bills;
                                 }
                                 // Returned as the first result, which BillsMade adds up.
                                 return QStringList{QString::number(bills)};
                             });

// The bills of every workstation together.
int BillsMade(const WorkstationsOutcome &outcome)
{
    // A workstation whose results are empty adds 0.
    int bills = 0;
    for (const QStringList &results : outcome.results) {
        bills += results.value(0).toInt();
    }
    return bills;
}

} // namespace

class TestPieceworkConcurrency : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void twoWorkstationsLaunchIntoOneEntry();
    void twoWorkstationsSendToPayablesAtOnce();
    void launchesWhileAnotherSendsAreBilledOrOpenNeverLost();

private:
    ConnectionParams m_params;
    Connection m_db;
    PieceworkShop m_shop;
};

// The workstation processes need a shared server database, so the test does not run on the local
// file setup.
void TestPieceworkConcurrency::init()
{
    if (!TestDatabase::serverAvailable()) {
        SKIP_OR_FAIL_WITHOUT_SERVER();
    }
    // The params are kept so that the child processes connect to this same database.
    m_params = TestDatabase::freshServerDatabase("piecework");
    DB_CHECK(m_db.open(m_params));
    DB_CHECK(m_shop = SeedPieceworkShop(m_db));
}

void TestPieceworkConcurrency::cleanup()
{
    m_db.close();
}

// Two processes each launch one piece 100 times into one combination. There must be exactly one
// entry with QTD 200 and TOTAL 200 × 0,25 = 50, plus 200 one-piece history rows.
void TestPieceworkConcurrency::twoWorkstationsLaunchIntoOneEntry()
{
    const WorkstationRun hundred{QStringLiteral("launch one piece repeatedly"),
                                 {QString::number(m_shop.ana), QStringLiteral("100")}};
    const WorkstationsOutcome outcome = RunWorkstationProcesses(m_params, {hundred, hundred});
    QVERIFY2(outcome.failures.isEmpty(), qPrintable(outcome.failures.join('\n')));
    const QString ana = QString::number(m_shop.ana);
    QCOMPARE(PieceworkEntries(m_db),
             QList<QStringList>({{ana, "C100", "Azul", "Costura", "0,25", "200", "50", "0"}}));
    QCOMPARE(SelectValue(m_db, "select count(*) from HIST_PRODUCAO_FUNC where QTD = '1'").toInt(),
             200);
}

// Six entries are prepared: two employees × three colours, four pieces each. Two simultaneous
// sends must produce six bills between them, three per employee, and leave no entry open.
void TestPieceworkConcurrency::twoWorkstationsSendToPayablesAtOnce()
{
    for (int employee : {m_shop.ana, m_shop.bruno}) {
        for (const QString &colour : QStringList{"Azul", "Preto", "Branco"}) {
            PieceLaunch launch;
            launch.employeeId = employee;
            launch.ref = "C100";
            launch.colour = colour;
            launch.function = "Costura";
            launch.rate = "0,25";
            launch.pieces = 4;
            DB_CHECK(LaunchPieces(m_db, launch));
        }
    }
    const WorkstationRun send{QStringLiteral("send to payables repeatedly"),
                              {QStringLiteral("1")}};
    const WorkstationsOutcome outcome = RunWorkstationProcesses(m_params, {send, send});
    QVERIFY2(outcome.failures.isEmpty(), qPrintable(outcome.failures.join('\n')));
    QCOMPARE(BillsMade(outcome), 6);
    QCOMPARE(SelectValue(m_db, "select count(*) from CONTASAPAGAR").toInt(), 6);
    for (int employee : {m_shop.ana, m_shop.bruno}) {
        QCOMPARE(
            SelectValue(m_db, "select count(*) from CONTASAPAGAR where ID_RESP = ?", {employee})
                .toInt(),
            3);
    }
    QCOMPARE(SelectValue(m_db, "select count(*) from PRODUCAO_FUNC where STATUS = 0").toInt(), 0);
}

// One process launches 60 single pieces while another sends 15 times. The checks: every piece lies
// in one entry; each bill matches one closed entry; at most one entry is still open; and each
// history row's status follows its entry.
void TestPieceworkConcurrency::launchesWhileAnotherSendsAreBilledOrOpenNeverLost()
{
    const WorkstationsOutcome outcome = RunWorkstationProcesses(
        m_params, {{QStringLiteral("launch one piece repeatedly"),
                    {QString::number(m_shop.ana), QStringLiteral("60")}},
                   {QStringLiteral("send to payables repeatedly"), {QStringLiteral("15")}}});
    QVERIFY2(outcome.failures.isEmpty(), qPrintable(outcome.failures.join('\n')));
    // Every piece is in exactly one entry, billed with its entry's amount or still open.
    QCOMPARE(SelectValue(m_db, "select sum(cast(QTD as integer)) from PRODUCAO_FUNC").toInt(), 60);
    QCOMPARE(SelectValue(m_db, "select count(*) from CONTASAPAGAR").toInt(),
             SelectValue(m_db, "select count(*) from PRODUCAO_FUNC where STATUS = 1").toInt());
    QCOMPARE(SelectValue(m_db, "select count(*) from PRODUCAO_FUNC where STATUS = 0").toInt() <= 1,
             true);
    // A history row is closed exactly when its own entry is.
    QCOMPARE(SelectValue(m_db, "select count(*) from HIST_PRODUCAO_FUNC H join PRODUCAO_FUNC P on "
                               "P.ID = H.ID_PROD where H.STATUS <> P.STATUS")
                 .toInt(),
             0);
    SqlQuery bills(m_db);
    DB_CHECK(bills.exec("select VALOR from CONTASAPAGAR"));
    // Amounts are summed in whole cents so that floating-point rounding cannot break the
    // comparison.
    qint64 cents = 0;
    while (bills.next()) {
        cents += std::llround(ParseMoney(bills.value(0).toString()) * 100);
    }
    // At most one entry is open, so max picks its TOTAL. The coalesce gives 0 when every entry is
    // billed.
    const double open =
        ParseMoney(SelectValue(m_db, "select coalesce(max(TOTAL), '0') from PRODUCAO_FUNC where "
                                     "STATUS = 0")
                       .toString());
    // 60 pieces × 0,25 = 15,00, so billed plus open must come to 1500 cents.
    QCOMPARE(cents + std::llround(open * 100), qint64(1500));
}

SC_WORKSTATION_TEST_MAIN(TestPieceworkConcurrency)
#include "tst_pieceworkconcurrency.moc"
