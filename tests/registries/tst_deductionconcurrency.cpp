// Two workstations, each a process of its own with its own connection through
// the local Firebird server, post the same employee deduction to the cash book
// at the same moment: the cash book gets one row.
#include "data/clientdataset.h"
#include "registries/registrydata.h"
#include "tests/support/testdatabase.h"
#include "tests/support/workstationprocesses.h"

#include <QtTest>

namespace {

// Arguments: the rounds; round n posts deduction n of employee n. Each round
// the window's list is open before the other workstation posts. Gives per
// round "posted", "already posted" or "missing".
const RegisterWorkstationScenario postDeductions(
    QStringLiteral("post deductions"), [](Connection &connection, const QStringList &arguments) {
        QStringList results;
        for (int round = 1; round <= arguments.value(0).toInt(); ++round) {
            ClientDataSet deductions(&connection);
            deductions.setCommandText(
                "select * from DESC_FUNCIONARIO where id_fun = :Pidfun AND status=0");
            deductions.setParam("Pidfun", round);
            deductions.open();
            WaitForOtherWorkstations();
            switch (RecordDeductions(connection, deductions, round, QString("Loja")).refusal) {
            case DeductionPostingRefusal::None:
                results << "posted";
                break;
            case DeductionPostingRefusal::AlreadyPosted:
                results << "already posted";
                break;
            case DeductionPostingRefusal::Missing:
                results << "missing";
                break;
            }
        }
        return results;
    });

} // namespace

class TestDeductionConcurrency : public QObject
{
    Q_OBJECT

private slots:
    void oneDeductionPostedAtOnceGivesOneCashRow();
};

void TestDeductionConcurrency::oneDeductionPostedAtOnceGivesOneCashRow()
{
    if (!TestDatabase::serverAvailable()) {
        SKIP_OR_FAIL_WITHOUT_SERVER();
    }
    const ConnectionParams params = TestDatabase::freshServerDatabase("deductions");
    Connection setup;
    DB_CHECK(setup.open(params));
    constexpr int Rounds = 5;
    for (int round = 1; round <= Rounds; ++round) {
        DB_CHECK(ExecSql(setup, "insert into FUNC (ID, NOME, STATUS) values (?, ?, 1)",
                         {round, QString("EMP%1").arg(round)}));
        DB_CHECK(ExecSql(setup,
                         "insert into DESC_FUNCIONARIO (ID, ID_FUN, TIPO, ORIGEM, VALOR, STATUS) "
                         "values (?, ?, 'DEBITO', 'Vale', 'R$ 10,00', 0)",
                         {round, round}));
    }
    const WorkstationRun post{"post deductions", {QString::number(Rounds)}};
    const WorkstationsOutcome outcome = RunWorkstationProcesses(params, {post, post});
    QVERIFY2(outcome.failures.isEmpty(), qPrintable(outcome.failures.join('\n')));
    QCOMPARE(outcome.results[0].size(), Rounds);
    QCOMPARE(outcome.results[1].size(), Rounds);
    for (int round = 1; round <= Rounds; ++round) {
        const QStringList refusals = {outcome.results[0][round - 1],
                                      outcome.results[1][round - 1]};
        QCOMPARE(refusals.count("posted"), 1);
        QCOMPARE(refusals.count("already posted"), 1);
        QCOMPARE(SelectValue(setup, "select count(*) from CAIXA where ID_OP = ?", {round}).toInt(),
                 1);
    }
    QCOMPARE(SelectValue(setup, "select count(*) from CAIXA").toInt(), Rounds);
    QCOMPARE(SelectValue(setup, "select min(VALOR) || max(VALOR) from CAIXA").toString(),
             QStringLiteral("-R$ 10,00-R$ 10,00"));
}

SC_WORKSTATION_TEST_MAIN(TestDeductionConcurrency)
#include "tst_deductionconcurrency.moc"
