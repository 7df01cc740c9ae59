// The race harness itself: workstations meet at their barriers, one that ends
// early holds nobody, and one that fails is named with its error.
#include "tests/support/testdatabase.h"
#include "tests/support/workstationprocesses.h"

#include <QtTest>

namespace {

// Arguments: rows. Writes one cash row at a time, each committed before it
// meets the other workstation, and writes the next only once they met again.
const RegisterWorkstationScenario writeThenMeet(
    QStringLiteral("write then meet"), [](Connection &connection, const QStringList &arguments) {
        for (int row = 1; row <= arguments.value(0).toInt(); ++row) {
            RunAction(connection, [&] {
                ExecSql(connection, "insert into CAIXA (ID, ORIGEM) values (?, 'barrier')", {row});
            });
            WaitForOtherWorkstations();
            WaitForOtherWorkstations();
        }
        return QStringList();
    });

// Arguments: rows. Gives the cash rows it sees after each meeting.
const RegisterWorkstationScenario
    meetThenRead(QStringLiteral("meet then read"),
                 [](Connection &connection, const QStringList &arguments) {
                     QStringList seen;
                     for (int row = 1; row <= arguments.value(0).toInt(); ++row) {
                         WaitForOtherWorkstations();
                         seen << SelectValue(connection, "select count(*) from CAIXA").toString();
                         WaitForOtherWorkstations();
                     }
                     return seen;
                 });

const RegisterWorkstationScenario refuse(QStringLiteral("refuse"),
                                         [](Connection &, const QStringList &) -> QStringList {
                                             throw DbError("refused here");
                                         });

} // namespace

class TestWorkstationProcesses : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void workstationsMeetAtEachBarrier();
    void oneThatEndsEarlyHoldsNobody();
    void oneThatFailsIsNamedWithItsError();

private:
    ConnectionParams m_params;
};

void TestWorkstationProcesses::init()
{
    if (!TestDatabase::serverAvailable()) {
        SKIP_OR_FAIL_WITHOUT_SERVER();
    }
    m_params = TestDatabase::freshServerDatabase("harness");
}

void TestWorkstationProcesses::workstationsMeetAtEachBarrier()
{
    const WorkstationsOutcome outcome =
        RunWorkstationProcesses(m_params, {{"write then meet", {"3"}}, {"meet then read", {"3"}}});
    QCOMPARE(outcome.failures, QStringList());
    QCOMPARE(outcome.results, QList<QStringList>({{}, {"1", "2", "3"}}));
}

void TestWorkstationProcesses::oneThatEndsEarlyHoldsNobody()
{
    const WorkstationsOutcome outcome = RunWorkstationProcesses(
        m_params, {{"write then meet", {"0"}}, {"meet then read", {"2"}}}, 60000);
    QCOMPARE(outcome.failures, QStringList());
    QCOMPARE(outcome.results, QList<QStringList>({{}, {"0", "0"}}));
}

void TestWorkstationProcesses::oneThatFailsIsNamedWithItsError()
{
    const WorkstationsOutcome outcome =
        RunWorkstationProcesses(m_params, {{"meet then read", {"1"}}, {"refuse", {}}}, 60000);
    QCOMPARE(outcome.failures,
             QStringList({"workstation 2 (refuse) failed (exit 1): refused here"}));
    QCOMPARE(outcome.results, QList<QStringList>({{"0"}, {}}));
}

SC_WORKSTATION_TEST_MAIN(TestWorkstationProcesses)
#include "tst_workstationprocesses.moc"
