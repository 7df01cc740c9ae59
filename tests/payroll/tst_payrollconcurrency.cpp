// Two workstations, each a process of its own through the local Firebird
// server: one settles the
// payroll after its summary while the other settles one of the employee's
// bills in the bills window, or both settle the same employees at once.
// Every bill and every salary is settled once and paid once.
#include "accounts/billoperations.h"
#include "data/money.h"
#include "payroll/payrolldata.h"
#include "tests/support/testdatabase.h"
#include "tests/support/workstationprocesses.h"

#include <QtTest>

namespace {

// Runs two workstation processes against one fresh server database and checks that racing
// settlements never pay anything twice. Each scenario registered below is a lambda that a
// workstation process runs on its list of arguments. It returns result strings that the test reads
// back by position. In the first test, one station computes and settles each employee's payroll
// while the other settles that employee's contested bill in the bills window. In the second, both
// stations settle the same three employees month by month. WaitForOtherWorkstations is where the
// stations meet in each round, after the summary is read and before either side settles.
const PayrollPeriod March{QDate(2026, 3, 1), QDate(2026, 3, 31)};
// Debits are left out, so in the first test only the employee's open payables are added to the
// salary of 1000.
const PayrollOptions CreditsOnly{.debits = false, .credits = true};
// Debits and credits both count, so settling a month closes its credits and its discounts along
// with the salary.
const PayrollOptions AllParts{.debits = true, .credits = true};

// One settled employee as a result line: already settled, credits closed,
// discounts closed, cents paid.
QString SettledLine(const SettledEmployee &settled)
{
    // The fields are separated by single spaces and the flag is written as 0 or 1. For example, a
    // fresh settlement closing one credit and one discount for 2070.00 gives "0 1 1 207000".
    return QStringLiteral("%1 %2 %3 %4")
        .arg(int(settled.alreadySettled))
        .arg(settled.creditsClosed)
        .arg(settled.discountsClosed)
        .arg(settled.paidCents);
}

// Reverses SettledLine by splitting on spaces. A missing field reads as an empty QString, so a
// short line becomes an unsettled employee with zero counts instead of an error.
SettledEmployee FromLine(const QString &line)
{
    const QStringList parts = line.split(' ');
    SettledEmployee settled;
    settled.alreadySettled = parts.value(0) == "1";
    settled.creditsClosed = parts.value(1).toInt();
    settled.discountsClosed = parts.value(2).toInt();
    settled.paidCents = parts.value(3).toLongLong();
    return settled;
}

// Arguments: the employee of each round. The summary is read before the other
// workstation acts; gives per round how many were settled, then the settled
// employee.
const RegisterWorkstationScenario settleThePayrollEachRound(
    QStringLiteral("settle the payroll each round"),
    [](Connection &connection, const QStringList &arguments) {
        QStringList results;
        for (const QString &round : arguments) {
            const int employeeId = round.toInt();
            // The summary's result is thrown away. What the round needs is that the summary runs
            // before the stations meet, so the other station's bill settlement falls between
            // summary and settlement.
            ComputePayroll(connection, {employeeId}, March, CreditsOnly);
            WaitForOtherWorkstations();
            const QList<SettledEmployee> settled =
                SettlePayroll(connection, {.employeeIds = {employeeId},
                                           .period = March,
                                           .paymentDate = QDate(2026, 4, 5),
                                           .cashType = QString("Financeiro"),
                                           .options = CreditsOnly});
            // Each round adds two entries: the number of settled employees, then that employee's
            // line or an empty string. So round r sits at indices 2(r-1) and 2r-1.
            results << QString::number(settled.size())
                    << (settled.isEmpty() ? QString() : SettledLine(settled.constFirst()));
        }
        return results;
    });

// Arguments: the payable of each round, settled in the bills window. Gives per
// round "settled", "already settled" or another refusal.
const RegisterWorkstationScenario settleTheBillEachRound(
    QStringLiteral("settle the bill each round"),
    [](Connection &connection, const QStringList &arguments) {
        QStringList results;
        for (const QString &round : arguments) {
            // Waits at the same meeting point as the payroll station, so each bill settlement
            // races the same round's payroll settlement.
            WaitForOtherWorkstations();
            try {
                // The date 2026-03-20 falls inside the March period that the payroll covers.
                SettleBill(connection, BillTable::Payables, round.toInt(),
                           {.date = QDate(2026, 3, 20)});
                results << "settled";
            } catch (const BillRefused &refused) {
                // Only an AlreadySettled refusal maps to the fixed text that the test accepts. Any
                // other refusal's message is passed through unchanged, and the test fails showing
                // that text.
                results << (refused.reason() == BillRefused::Reason::AlreadySettled
                                ? QStringLiteral("already settled")
                                : refused.message());
            }
        }
        return results;
    });

// Arguments: the employees, then the first day of each round's month. Both
// workstations read the summary, meet, then settle the month.
const RegisterWorkstationScenario
    settleEachMonth(QStringLiteral("settle each month"),
                    [](Connection &connection, const QStringList &arguments) {
                        QList<int> employees;
                        // The first argument holds the employee ids separated by commas; "1,2,3"
                        // gives {1, 2, 3}.
                        for (const QString &id : arguments.value(0).split(',')) {
                            employees << id.toInt();
                        }
                        QStringList results;
                        // Every remaining argument is the ISO date of a month's first day, one per
                        // round.
                        for (const QString &round : arguments.mid(1)) {
                            const QDate first = QDate::fromString(round, Qt::ISODate);
                            // Finds the month's last day: 2030-02-01 plus one month is 2030-03-01,
                            // and one day less is 2030-02-28.
                            const PayrollPeriod month{first, first.addMonths(1).addDays(-1)};
                            ComputePayroll(connection, employees, month, AllParts);
                            WaitForOtherWorkstations();
                            // The payment date is the month's last day, which the test later
                            // matches against DT_PGTO and DT_QUITACAO.
                            const QList<SettledEmployee> settled =
                                SettlePayroll(connection, {.employeeIds = employees,
                                                           .period = month,
                                                           .paymentDate = month.end,
                                                           .cashType = QString("Financeiro"),
                                                           .options = AllParts});
                            QStringList lines;
                            for (const SettledEmployee &employee : settled) {
                                lines << SettledLine(employee);
                            }
                            // Gives one entry per round: the settled employees' lines joined by
                            // commas. SettledLine writes no commas, so the test can split them
                            // back apart.
                            results << lines.join(',');
                        }
                        return results;
                    });

} // namespace

// Holds no state; each test makes its own server database and its own workstation run.
class TestPayrollConcurrency : public QObject
{
    Q_OBJECT

private slots:
    void billSettledElsewhereIsPaidOnce();
    void samePayrollSettledTwiceAtOncePaysOnce();
};

// Twelve rounds, each with its own employee and its own pair of open payables, so every round
// races on fresh rows.
void TestPayrollConcurrency::billSettledElsewhereIsPaidOnce()
{
    // Without a reachable server the two processes cannot share a database, so the test goes no
    // further.
    if (!TestDatabase::serverAvailable()) {
        SKIP_OR_FAIL_WITHOUT_SERVER();
    }
    const ConnectionParams params = TestDatabase::freshServerDatabase("payroll");
    Connection setup;
    DB_CHECK(setup.open(params));
    constexpr int Rounds = 12;
    // Counts how many rounds the bills window won (index 0) and how many the payroll won (index
    // 1). The counts are only logged, since either order must pay the same.
    int bothWays[2] = {0, 0};
    QStringList employees;
    QStringList contested;
    for (int round = 1; round <= Rounds; ++round) {
        DB_CHECK(ExecSql(setup,
                         "insert into FUNC (ID, NOME, SALARIO, STATUS) values (?, ?, '1000', 1)",
                         {round, QString("EMP%1").arg(round)}));
        // Round 3 gets bill 1030 worth 100 and bill 1031 worth 50. Bill ids start at 1010 and
        // never meet employee ids 1 to 12, which matters because both appear in CAIXA.ID_OP below.
        const int bill = 1000 + round * 10;
        for (const auto &[id, value] :
             {std::pair{bill, QString("100")}, std::pair{bill + 1, QString("50")}}) {
            DB_CHECK(ExecSql(setup,
                             "insert into CONTASAPAGAR (ID, ID_RESP, TIPO, DESPESA, NOME, ORIGEM, "
                             "VALOR, VENC, CAIXA, STATUS) values (?, ?, 'Costura', 'PRODUÇÃO', "
                             "?, 'Produção - Costura', ?, '2026-03-15', 'Financeiro', 0)",
                             {id, round, QString("EMP%1").arg(round), value}));
        }
        employees << QString::number(round);
        // Only the 100 bill is contested; the 50 bill is left for the payroll alone.
        contested << QString::number(bill);
    }
    const WorkstationsOutcome outcome =
        RunWorkstationProcesses(params, {{"settle the payroll each round", employees},
                                         {"settle the bill each round", contested}});
    QVERIFY2(outcome.failures.isEmpty(), qPrintable(outcome.failures.join('\n')));
    QCOMPARE(outcome.results[0].size(), 2 * Rounds);
    QCOMPARE(outcome.results[1].size(), Rounds);
    for (int round = 1; round <= Rounds; ++round) {
        const int bill = 1000 + round * 10;
        const QString billOutcome = outcome.results[1][round - 1];
        // The payroll settles the round's employee every time, whichever side won the bill.
        QCOMPARE(outcome.results[0][2 * (round - 1)], QString("1"));
        const SettledEmployee payroll = FromLine(outcome.results[0][2 * round - 1]);
        // Exactly one of them settled the contested bill.
        QVERIFY2(billOutcome == "settled" || billOutcome == "already settled",
                 qPrintable(billOutcome));
        const bool billSettled = billOutcome == "settled";
        // If the bills window won, the payroll closes only the 50 bill. Otherwise it closes both
        // bills and the bills window is refused.
        QCOMPARE(payroll.creditsClosed, billSettled ? 1 : 2);
        ++bothWays[billSettled ? 0 : 1];
        QCOMPARE(SelectValue(setup,
                             "select count(*) from CONTASAPAGAR where ID_RESP = ? and "
                             "STATUS = 1 and DT_PGTO is not null",
                             {round})
                     .toInt(),
                 2);
        // Salary and both bills are paid once: 1000 + 100 + 50.
        qint64 paid = 0;
        SqlQuery cash(setup);
        // Salary rows carry the employee id as ID_OP and the bills window's row carries the bill
        // id, so this query reads both. If the bills window won, the rows are -1050.00 for salary
        // plus -100.00 for the bill. If the payroll won, there is one -1150.00 salary row. Either
        // way the sum is -115000 cents.
        DB_CHECK(cash.exec("select VALOR from CAIXA where ID_OP in (?, ?)", {round, bill}));
        while (cash.next()) {
            paid += MoneyCents(cash.value(0).toString());
        }
        QVERIFY2(paid == -115000,
                 qPrintable(QString("round %1: paid %2, bill settled %3, closed %4, payroll %5")
                                .arg(round)
                                .arg(paid)
                                .arg(billSettled)
                                .arg(payroll.creditsClosed)
                                .arg(payroll.paidCents)));
    }
    // Logged so that a run which never reached one of the two orders can be seen; the test does
    // not require both orders.
    qInfo() << "bill first:" << bothWays[0] << "payroll first:" << bothWays[1];
}

// Both stations settle the same three employees over fifteen months starting January 2030.
void TestPayrollConcurrency::samePayrollSettledTwiceAtOncePaysOnce()
{
    if (!TestDatabase::serverAvailable()) {
        SKIP_OR_FAIL_WITHOUT_SERVER();
    }
    const ConnectionParams params = TestDatabase::freshServerDatabase("payroll");
    Connection setup;
    DB_CHECK(setup.open(params));
    constexpr int Rounds = 15;
    const QList<int> employees{1, 2, 3};
    for (const int id : employees) {
        DB_CHECK(ExecSql(setup, "insert into FUNC (ID, NOME, SALARIO, STATUS) values (?, ?, ?, 1)",
                         {id, QString("EMP%1").arg(id), QString::number(1000 * id)}));
    }
    int settledBy[2] = {0, 0};
    // The first argument is the employee list, which the scenario splits on commas. One ISO month
    // start follows for each round.
    QStringList months{"1,2,3"};
    const QDate first(2030, 1, 1);
    // Round 1 is January 2030; round 2 runs from 2030-02-01 to 2030-02-28.
    const auto monthOf = [&](int round) {
        return PayrollPeriod{first.addMonths(round - 1), first.addMonths(round).addDays(-1)};
    };
    for (int round = 1; round <= Rounds; ++round) {
        // Each round pays a month of its own: a credit and a discount each
        // for the first two; the third has only the salary, so no bill's row
        // lock stands between the two stations.
        const PayrollPeriod month = monthOf(round);
        for (const int id : {1, 2}) {
            // Ids of the form round*10+id stay distinct across rounds, for example 152 for round
            // 15 and employee 2. The rows are dated on the month's first day, so only that month's
            // settlement takes them.
            DB_CHECK(ExecSql(setup,
                             "insert into CONTASAPAGAR (ID, ID_RESP, TIPO, DESPESA, NOME, ORIGEM, "
                             "VALOR, VENC, CAIXA, STATUS) values (?, ?, 'Costura', 'PRODUÇÃO', "
                             "?, 'Produção - Costura', '100', ?, 'Financeiro', 0)",
                             {round * 10 + id, id, QString("EMP%1").arg(id), month.start}));
            DB_CHECK(ExecSql(setup,
                             "insert into DESC_FUNCIONARIO (ID, ID_FUN, TIPO, ORIGEM, VALOR, "
                             "STATUS, DATA) values (?, ?, 'DEBITO', 'Vale', '30', 0, ?)",
                             {round * 10 + id, id, month.start}));
        }
        months << month.start.toString(Qt::ISODate);
    }
    // Both processes run the same scenario with the same arguments, so they contend for every
    // employee in every round.
    const WorkstationRun settle{"settle each month", months};
    const WorkstationsOutcome outcome = RunWorkstationProcesses(params, {settle, settle});
    QVERIFY2(outcome.failures.isEmpty(), qPrintable(outcome.failures.join('\n')));
    QCOMPARE(outcome.results[0].size(), Rounds);
    QCOMPARE(outcome.results[1].size(), Rounds);
    for (int round = 1; round <= Rounds; ++round) {
        const PayrollPeriod month = monthOf(round);
        // Each station's entry for the round splits into one line per employee. The loop pairs
        // those lines, in order, with employees 1, 2 and 3.
        const QStringList stations[2] = {outcome.results[0][round - 1].split(','),
                                         outcome.results[1][round - 1].split(',')};
        QCOMPARE(stations[0].size(), 3);
        QCOMPARE(stations[1].size(), 3);
        for (int i = 0; i < 3; ++i) {
            const int id = employees.at(i);
            const SettledEmployee a = FromLine(stations[0].at(i));
            const SettledEmployee b = FromLine(stations[1].at(i));
            // One station settled the employee, the other found it paid.
            QVERIFY2(a.alreadySettled != b.alreadySettled,
                     qPrintable(QString("round %1 employee %2").arg(round).arg(id)));
            // The payer is whichever station did not find the employee already settled.
            const SettledEmployee &payer = a.alreadySettled ? b : a;
            ++settledBy[a.alreadySettled ? 1 : 0];
            const bool withBills = id != 3;
            // Salary is 1000*id, plus the 100 credit and minus the 30 discount for employees 1 and
            // 2. Employee 2 gets 200000 + 10000 - 3000 = 207000 cents; employee 3 gets 300000.
            const qint64 paid = 100000 * id + (withBills ? 10000 - 3000 : 0);
            QCOMPARE(payer.creditsClosed, withBills ? 1 : 0);
            QCOMPARE(payer.discountsClosed, withBills ? 1 : 0);
            QCOMPARE(payer.paidCents, paid);
            // The reference ties the salary row to its month, so exactly one row per employee and
            // reference shows no double payment.
            const QString reference = PayrollSettlementReference(month);
            QCOMPARE(SelectValue(setup,
                                 "select count(*) from CAIXA where ORIGEM = 'Salario' and "
                                 "ID_OP = ? and N_DOC = ?",
                                 {id, reference})
                         .toInt(),
                     1);
            QCOMPARE(SelectValue(setup,
                                 "select VALOR from CAIXA where ORIGEM = 'Salario' and "
                                 "ID_OP = ? and N_DOC = ?",
                                 {id, reference})
                         .toString(),
                     CentsNumberText(-paid));
        }
        // The two credits of the month are closed, with the month's last day as their payment
        // date.
        QCOMPARE(SelectValue(setup,
                             "select count(*) from CONTASAPAGAR where STATUS = 1 and "
                             "DT_PGTO = ? and VENC >= ? and VENC <= ?",
                             {month.end, month.start, month.end})
                     .toInt(),
                 2);
        QCOMPARE(SelectValue(setup,
                             "select count(*) from DESC_FUNCIONARIO where STATUS = 1 and "
                             "DT_QUITACAO = ? and DATA >= ? and DATA <= ?",
                             {month.end, month.start, month.end})
                     .toInt(),
                 2);
    }
    // Only salary rows exist here: three employees times fifteen rounds is 45, so neither station
    // wrote an extra row anywhere.
    QCOMPARE(SelectValue(setup, "select count(*) from CAIXA").toInt(), 3 * Rounds);
    qInfo() << "employees settled by station one:" << settledBy[0] << "two:" << settledBy[1];
}

SC_WORKSTATION_TEST_MAIN(TestPayrollConcurrency)
#include "tst_payrollconcurrency.moc"
