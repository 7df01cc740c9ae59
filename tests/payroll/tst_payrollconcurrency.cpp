// Two workstations through the local Firebird server: one settles the
// payroll after its summary while the other settles one of the employee's
// bills in the bills window, or both settle the same employees at once.
// Every bill and every salary is settled once and paid once.
#include "accounts/billoperations.h"
#include "data/money.h"
#include "payroll/payrolldata.h"
#include "tests/support/testdatabase.h"

#include <QtTest>

#include <latch>
#include <thread>

namespace {

const PayrollPeriod March{QDate(2026, 3, 1), QDate(2026, 3, 31)};
const PayrollOptions CreditsOnly{.debits = false, .credits = true};
const PayrollOptions AllParts{.debits = true, .credits = true};

struct Outcome
{
    QList<SettledEmployee> settled;
    bool billSettled = false;
    bool billRefused = false;
    QString failure;
};

void SettleThePayroll(const ConnectionParams &params, int employeeId, std::latch &start,
                      Outcome &outcome)
{
    Connection connection;
    try {
        connection.open(params);
        // The summary is read before the other workstation acts.
        ComputePayroll(connection, {employeeId}, March, CreditsOnly);
        start.arrive_and_wait();
        outcome.settled = SettlePayroll(connection, {.employeeIds = {employeeId},
                                                     .period = March,
                                                     .paymentDate = QDate(2026, 4, 5),
                                                     .cashType = QString("Financeiro"),
                                                     .options = CreditsOnly});
    } catch (const DbError &error) {
        outcome.failure = error.message();
    }
}

void SettleTheBill(const ConnectionParams &params, int billId, std::latch &start, Outcome &outcome)
{
    Connection connection;
    try {
        connection.open(params);
        start.arrive_and_wait();
        SettleBill(connection, BillTable::Payables, billId, {.date = QDate(2026, 3, 20)});
        outcome.billSettled = true;
    } catch (const BillRefused &refused) {
        outcome.billRefused = refused.reason() == BillRefused::Reason::AlreadySettled;
    } catch (const DbError &error) {
        outcome.failure = error.message();
    }
}

} // namespace

class TestPayrollConcurrency : public QObject
{
    Q_OBJECT

private slots:
    void billSettledElsewhereIsPaidOnce();
    void samePayrollSettledTwiceAtOncePaysOnce();
};

void TestPayrollConcurrency::billSettledElsewhereIsPaidOnce()
{
    if (!TestDatabase::serverAvailable()) {
        SKIP_OR_FAIL_WITHOUT_SERVER();
    }
    const ConnectionParams params = TestDatabase::freshServerDatabase("payroll");
    Connection setup;
    DB_CHECK(setup.open(params));
    constexpr int Rounds = 12;
    int bothWays[2] = {0, 0};
    for (int round = 1; round <= Rounds; ++round) {
        DB_CHECK(ExecSql(setup,
                         "insert into FUNC (ID, NOME, SALARIO, STATUS) values (?, ?, '1000', 1)",
                         {round, QString("EMP%1").arg(round)}));
        const int bill = 1000 + round * 10;
        for (const auto &[id, value] :
             {std::pair{bill, QString("100")}, std::pair{bill + 1, QString("50")}}) {
            DB_CHECK(ExecSql(setup,
                             "insert into CONTASAPAGAR (ID, ID_RESP, TIPO, DESPESA, NOME, ORIGEM, "
                             "VALOR, VENC, CAIXA, STATUS) values (?, ?, 'Costura', 'PRODUÇÃO', "
                             "?, 'Produção - Costura', ?, '2026-03-15', 'Financeiro', 0)",
                             {id, round, QString("EMP%1").arg(round), value}));
        }
        std::latch start(2);
        Outcome payroll;
        Outcome bills;
        std::thread one([&] { SettleThePayroll(params, round, start, payroll); });
        std::thread two([&] { SettleTheBill(params, bill, start, bills); });
        one.join();
        two.join();
        QCOMPARE(payroll.failure + bills.failure, QString());
        QCOMPARE(payroll.settled.size(), 1);
        // Exactly one of them settled the contested bill.
        QVERIFY(bills.billSettled != bills.billRefused);
        QCOMPARE(payroll.settled.constFirst().creditsClosed, bills.billSettled ? 1 : 2);
        ++bothWays[bills.billSettled ? 0 : 1];
        QCOMPARE(SelectValue(setup,
                             "select count(*) from CONTASAPAGAR where ID_RESP = ? and "
                             "STATUS = 1 and DT_PGTO is not null",
                             {round})
                     .toInt(),
                 2);
        // Salary and both bills are paid once: 1000 + 100 + 50.
        qint64 paid = 0;
        SqlQuery cash(setup);
        DB_CHECK(cash.exec("select VALOR from CAIXA where ID_OP in (?, ?)", {round, bill}));
        while (cash.next()) {
            paid += MoneyCents(cash.value(0).toString());
        }
        QVERIFY2(paid == -115000,
                 qPrintable(QString("round %1: paid %2, bill settled %3, closed %4, payroll %5")
                                .arg(round)
                                .arg(paid)
                                .arg(bills.billSettled)
                                .arg(payroll.settled.constFirst().creditsClosed)
                                .arg(payroll.settled.constFirst().paidCents)));
    }
    qInfo() << "bill first:" << bothWays[0] << "payroll first:" << bothWays[1];
}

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
    for (int round = 1; round <= Rounds; ++round) {
        // Each round pays a month of its own: a credit and a discount each
        // for the first two; the third has only the salary, so no bill's row
        // lock stands between the two stations.
        const QDate first(2030, 1, 1);
        const PayrollPeriod month{first.addMonths(round - 1), first.addMonths(round).addDays(-1)};
        for (const int id : {1, 2}) {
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
        std::latch start(2);
        Outcome stations[2];
        const auto settle = [&](int station) {
            Connection connection;
            try {
                connection.open(params);
                ComputePayroll(connection, employees, month, AllParts);
                start.arrive_and_wait();
                stations[station].settled =
                    SettlePayroll(connection, {.employeeIds = employees,
                                               .period = month,
                                               .paymentDate = month.end,
                                               .cashType = QString("Financeiro"),
                                               .options = AllParts});
            } catch (const DbError &error) {
                stations[station].failure = error.message();
            }
        };
        std::thread one(settle, 0);
        std::thread two(settle, 1);
        one.join();
        two.join();
        QCOMPARE(stations[0].failure + stations[1].failure, QString());
        QCOMPARE(stations[0].settled.size(), 3);
        QCOMPARE(stations[1].settled.size(), 3);
        for (int i = 0; i < 3; ++i) {
            const int id = employees.at(i);
            const SettledEmployee &a = stations[0].settled.at(i);
            const SettledEmployee &b = stations[1].settled.at(i);
            // One station settled the employee, the other found it paid.
            QVERIFY2(a.alreadySettled != b.alreadySettled,
                     qPrintable(QString("round %1 employee %2").arg(round).arg(id)));
            const SettledEmployee &payer = a.alreadySettled ? b : a;
            ++settledBy[a.alreadySettled ? 1 : 0];
            const bool withBills = id != 3;
            const qint64 paid = 100000 * id + (withBills ? 10000 - 3000 : 0);
            QCOMPARE(payer.creditsClosed, withBills ? 1 : 0);
            QCOMPARE(payer.discountsClosed, withBills ? 1 : 0);
            QCOMPARE(payer.paidCents, paid);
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
    QCOMPARE(SelectValue(setup, "select count(*) from CAIXA").toInt(), 3 * Rounds);
    qInfo() << "employees settled by station one:" << settledBy[0] << "two:" << settledBy[1];
}

QTEST_GUILESS_MAIN(TestPayrollConcurrency)
#include "tst_payrollconcurrency.moc"
