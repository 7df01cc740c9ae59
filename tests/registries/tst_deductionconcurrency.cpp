// Two workstations, each with its own connection through the local Firebird
// server, post the same employee deduction to the cash book at the same
// moment: the cash book gets one row.
#include "data/clientdataset.h"
#include "registries/registrydata.h"
#include "tests/support/testdatabase.h"

#include <QtTest>

#include <latch>
#include <thread>

namespace {

struct Workstation
{
    DeductionPostingResult result;
    QString failure;
};

Workstation PostDeduction(const ConnectionParams &params, int deduction, std::latch &start)
{
    Workstation station;
    Connection connection;
    try {
        connection.open(params);
        ClientDataSet deductions(&connection);
        deductions.setCommandText(
            "select * from DESC_FUNCIONARIO where id_fun = :Pidfun AND status=0");
        deductions.setParam("Pidfun", 1);
        deductions.open();
        start.arrive_and_wait();
        station.result = RecordDeductions(connection, deductions, deduction, QString("Loja"));
    } catch (const DbError &error) {
        station.failure = error.message();
    }
    return station;
}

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
    DB_CHECK(ExecSql(setup, "insert into FUNC (ID, NOME, STATUS) values (1, 'ANA', 1)"));
    constexpr int Rounds = 5;
    for (int round = 1; round <= Rounds; ++round) {
        DB_CHECK(ExecSql(setup,
                         "insert into DESC_FUNCIONARIO (ID, ID_FUN, TIPO, ORIGEM, VALOR, STATUS) "
                         "values (?, 1, 'DEBITO', 'Vale', 'R$ 10,00', 0)",
                         {round}));
        std::latch start(2);
        Workstation first;
        Workstation second;
        std::thread one([&] { first = PostDeduction(params, round, start); });
        std::thread two([&] { second = PostDeduction(params, round, start); });
        one.join();
        two.join();
        QCOMPARE(first.failure + second.failure, QString());
        const QList<DeductionPostingRefusal> refusals = {first.result.refusal,
                                                         second.result.refusal};
        QCOMPARE(refusals.count(DeductionPostingRefusal::None), 1);
        QCOMPARE(refusals.count(DeductionPostingRefusal::AlreadyPosted), 1);
        QCOMPARE(SelectValue(setup, "select count(*) from CAIXA where ID_OP = ?", {round}).toInt(),
                 1);
    }
    QCOMPARE(SelectValue(setup, "select count(*) from CAIXA").toInt(), Rounds);
    QCOMPARE(SelectValue(setup, "select min(VALOR) || max(VALOR) from CAIXA").toString(),
             QStringLiteral("-R$ 10,00-R$ 10,00"));
}

QTEST_GUILESS_MAIN(TestDeductionConcurrency)
#include "tst_deductionconcurrency.moc"
