// Two workstations, each a process of its own with its own connection through
// the local Firebird server, take new IDs of one table at the same moment:
// none is handed out twice.
#include "data/sharedops.h"
#include "tests/support/testdatabase.h"
#include "tests/support/workstationprocesses.h"

#include <QtTest>

namespace {

// Arguments: origin, rows. Each row takes its ID and is written in one action.
const RegisterWorkstationScenario
    insertCashRows(QStringLiteral("insert cash rows"),
                   [](Connection &connection, const QStringList &arguments) {
                       for (int i = 0; i < arguments.value(1).toInt(); ++i) {
                           RunAction(connection, [&] {
                               const int id = NextId(connection, "CAIXA");
                               ExecSql(connection, "insert into CAIXA (ID, ORIGEM) values (?, ?)",
                                       {id, arguments.value(0)});
                           });
                       }
                       return QStringList();
                   });

} // namespace

class TestNextIdConcurrency : public QObject
{
    Q_OBJECT

private slots:
    void nextIdIsUniqueAcrossWorkstations();
};

void TestNextIdConcurrency::nextIdIsUniqueAcrossWorkstations()
{
    if (!TestDatabase::serverAvailable()) {
        SKIP_OR_FAIL_WITHOUT_SERVER();
    }
    const ConnectionParams params = TestDatabase::freshServerDatabase("nextid");
    constexpr int PerWorkstation = 60;
    const QString rows = QString::number(PerWorkstation);
    const WorkstationsOutcome outcome = RunWorkstationProcesses(
        params, {{"insert cash rows", {"A", rows}}, {"insert cash rows", {"B", rows}}});
    QVERIFY2(outcome.failures.isEmpty(), qPrintable(outcome.failures.join('\n')));
    Connection check;
    DB_CHECK(check.open(params));
    QCOMPARE(SelectValue(check, "select count(*) from CAIXA").toInt(), 2 * PerWorkstation);
    QCOMPARE(SelectValue(check, "select count(distinct ID) from CAIXA").toInt(),
             2 * PerWorkstation);
    QCOMPARE(SelectValue(check, "select count(*) from CAIXA where ORIGEM = 'A'").toInt(),
             PerWorkstation);
}

SC_WORKSTATION_TEST_MAIN(TestNextIdConcurrency)
#include "tst_nextidconcurrency.moc"
