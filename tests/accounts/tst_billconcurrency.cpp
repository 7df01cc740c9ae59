// Two workstations, each a process of its own with its own connection through
// the local Firebird server, settle the same bills at the same moment: each bill is settled
// once with one cash row, part payments both count, and a fixed expense
// moves once.
#include "accounts/accountsdata.h"
#include "accounts/billoperations.h"
#include "data/database.h"
#include "data/money.h"
#include "tests/support/testdatabase.h"
#include "tests/support/workstationprocesses.h"

#include <QtTest>

#include <functional>

// Registering BillTable lets it be a QTest column type for addColumn and QFETCH.
Q_DECLARE_METATYPE(BillTable)

namespace {

// "done" when the action went through, "refused" when the bill refused it.
QString Attempt(const std::function<void()> &action)
{
    try {
        action();
        return QStringLiteral("done");
    } catch (const BillRefused &) {
        return QStringLiteral("refused");
    }
}

// This is the reverse of BillTableName. Any name other than that of the payables, an empty one
// included, maps to Receivables.
BillTable TableNamed(const QString &name)
{
    return name == BillTableName(BillTable::Payables) ? BillTable::Payables
                                                      : BillTable::Receivables;
}

// Arguments: table, "several" or "one", then a bill for each round, settled
// once the other workstation is at the same round. Gives each round's attempt.
const RegisterWorkstationScenario
    settleEachRound(QStringLiteral("settle each round"),
                    [](Connection &connection, const QStringList &arguments) {
                        // Argument 0 names the table and argument 1 picks the path. Every argument
                        // from index 2 on is one bill id, one per round.
                        const BillTable table = TableNamed(arguments.value(0));
                        QStringList attempts;
                        for (const QString &bill : arguments.mid(2)) {
                            const int id = bill.toInt();
                            // Both processes line up here before each round, so they reach the
                            // same bill together. Without this, one process could finish every
                            // bill before the other starts, and nothing would race.
                            WaitForOtherWorkstations();
                            attempts << Attempt([&] {
                                // "several" goes through SettleBills with a single line, the
                                // "QUITAR TODAS" path. Anything else goes through SettleBill,
                                // which settles one bill.
                                if (arguments.value(1) == "several") {
                                    SettleManyOptions options;
                                    options.lines = {{id, QDate(2015, 3, 6), "Loja"}};
                                    SettleBills(connection, table, options);
                                } else {
                                    SettleBill(connection, table, id, {.date = QDate(2015, 3, 6)});
                                }
                            });
                        }
                        return attempts;
                    });

// Arguments: payable. Pays 40 of it.
const RegisterWorkstationScenario
    payPart(QStringLiteral("pay part"), [](Connection &connection, const QStringList &arguments) {
        // Both workstations run this on the same payable. The test expects both payments to go
        // through, each taking 40 off.
        return QStringList{Attempt([&] {
            PayPartOfBill(connection, BillTable::Payables,
                          {arguments.value(0).toInt(), "parte", "40", QDate(2015, 3, 6)});
        })};
    });

// Arguments: fixed payable. Settles it and moves it to the next month.
const RegisterWorkstationScenario
    settleFixedExpense(QStringLiteral("settle fixed expense"), [](Connection &connection,
                                                                  const QStringList &arguments) {
        return QStringList{Attempt([&] {
            // The line names the due date the bill has, 2015-03-05. After one workstation moves
            // the bill, the other one finds a different due date, and the single-process test
            // refuses that as Moved.
            SettleFixedExpenses(connection,
                                {.lines = {{arguments.value(0).toInt(), QDate(2015, 3, 5),
                                            QDate(2015, 3, 6), "Loja"}},
                                 .postToCash = true,
                                 .today = QDate(2015, 3, 6)});
        })};
    });

// Arguments: today. Opening the receivables brings their late fees up to date;
// gives how many bills it wrote.
const RegisterWorkstationScenario updateLateFees(
    QStringLiteral("update late fees"), [](Connection &connection, const QStringList &arguments) {
        // The number of bills written comes back as text, so that the test can add up what the two
        // openings wrote.
        return QStringList{QString::number(
            UpdateLateFees(connection, QDate::fromString(arguments.value(0), Qt::ISODate)))};
    });

// Arguments: receivable, today. Settles it with "QUITAR TODAS" and commits
// only once the other workstation's late-fee write waits for that row.
const RegisterWorkstationScenario settleWhileFeesAreWritten(
    QStringLiteral("settle while fees are written"),
    [](Connection &connection, const QStringList &arguments) {
        // The settlement stays uncommitted while this process waits. It commits only after the
        // other workstation is seen waiting on a CONTASARECEBER row, so the fee write meets a row
        // this transaction has changed but not committed.
        TransactionScope scope(connection);
        SettleManyOptions options;
        options.lines = {{arguments.value(0).toInt(), QDate(2015, 3, 20), "Loja"}};
        options.today = QDate::fromString(arguments.value(1), Qt::ISODate);
        SettleBills(connection, BillTable::Receivables, options);
        // This lines up with the other scenario's wait, so that scenario starts writing fees only
        // after this settlement holds its row.
        WaitForOtherWorkstations();
        WaitUntilAnotherWorkstationWaits(QStringLiteral("CONTASARECEBER"));
        scope.commit();
        return QStringList{"settled while the fees waited"};
    });

// Arguments: today. The receivables window's write aside, once the other
// workstation holds its row.
const RegisterWorkstationScenario
    writeFeesOnceHeld(QStringLiteral("write fees once held"), [](Connection &connection,
                                                                 const QStringList &arguments) {
        // The wait ensures the other workstation has already settled its bill before the fees are
        // written. The scenario gives the number of rows written.
        WaitForOtherWorkstations();
        return QStringList{QString::number(
            WriteLateFees(connection, QDate::fromString(arguments.value(0), Qt::ISODate)).rows)};
    });

// What both workstations gave, the first's first; a failed one fails the race.
QStringList Results(const WorkstationsOutcome &outcome)
{
    // When a workstation failed, its failure texts are returned instead of results, so the
    // QCOMPARE in the test prints them.
    if (!outcome.failures.isEmpty()) {
        return outcome.failures;
    }
    // value() gives an empty list for a workstation that returned nothing, so a missing result
    // shortens the list rather than crashing.
    return outcome.results.value(0) + outcome.results.value(1);
}

// Every bill here is due on 2015-03-05, the day before the settlement date the scenarios use.
int AddBill(Connection &db, BillTable table, const QString &value, const QString &expense)
{
    Bill bill;
    bill.type = "SAIDA";
    bill.expense = expense;
    bill.name = "Malharia Sul";
    bill.origin = "Malha PV";
    bill.value = value;
    bill.frequency = "Mensal";
    bill.dueDate = QDate(2015, 3, 5);
    bill.cashType = "Financeiro";
    return InsertBill(db, table, bill);
}

int Count(Connection &db, const QString &sql, const QVariantList &values = {})
{
    return SelectValue(db, sql, values).toInt();
}

} // namespace

class TestBillConcurrency : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void aBillIsSettledOnceWhenTwoSettleIt_data();
    void aBillIsSettledOnceWhenTwoSettleIt();
    void twoPartPaymentsBothCount();
    void aFixedExpenseMovesOnce();
    void twoOpeningsOfTheReceivablesWriteTheFeesOnce();
    void aBillSettledWhileItsFeesAreWrittenKeepsItsSettlement();

private:
    ConnectionParams m_params;
    Connection m_db;
};

// Each test gets a new server database. Both workstation processes connect to it with m_params,
// while m_db is the test's own connection for checking.
void TestBillConcurrency::init()
{
    if (!TestDatabase::serverAvailable()) {
        SKIP_OR_FAIL_WITHOUT_SERVER();
    }
    m_params = TestDatabase::freshServerDatabase("bills");
    DB_CHECK(m_db.open(m_params));
}

void TestBillConcurrency::aBillIsSettledOnceWhenTwoSettleIt_data()
{
    QTest::addColumn<BillTable>("table");
    QTest::addColumn<bool>("several");
    QTest::newRow("payable, settle one") << BillTable::Payables << false;
    QTest::newRow("receivable, QUITAR TODAS") << BillTable::Receivables << true;
}

void TestBillConcurrency::aBillIsSettledOnceWhenTwoSettleIt()
{
    QFETCH(BillTable, table);
    QFETCH(bool, several);
    // Each of the 21 rounds has its own new bill, so each round is a separate race over one bill.
    constexpr int Rounds = 21;
    QStringList first{BillTableName(table), several ? "several" : "one"};
    QList<int> bills;
    for (int round = 0; round < Rounds; ++round) {
        int id = 0;
        DB_CHECK(id = AddBill(m_db, table, "R$ 150,00", "Única"));
        first << QString::number(id);
        bills << id;
    }
    const WorkstationRun settle{"settle each round", first};
    // Both processes run the same scenario with the same bill ids, so in every round both try the
    // same bill.
    const WorkstationsOutcome outcome = RunWorkstationProcesses(m_params, {settle, settle});
    QVERIFY2(outcome.failures.isEmpty(), qPrintable(outcome.failures.join('\n')));
    QCOMPARE(outcome.results[0].size(), Rounds);
    QCOMPARE(outcome.results[1].size(), Rounds);
    for (int round = 0; round < Rounds; ++round) {
        // In each round exactly one attempt must win and one must be refused, and the bill must
        // have exactly one CAIXA row.
        const QStringList attempts{outcome.results[0][round], outcome.results[1][round]};
        QCOMPARE(attempts.count("done"), 1);
        QCOMPARE(attempts.count("refused"), 1);
        QCOMPARE(Count(m_db, "select count(*) from CAIXA where ID_OP = ?", {bills[round]}), 1);
    }
    // The total number of CAIXA rows equals the number of rounds, so a refused attempt left no
    // stray row.
    QCOMPARE(Count(m_db, "select count(*) from CAIXA"), Rounds);
    QCOMPARE(
        Count(m_db, QString("select count(*) from %1 where STATUS = 1").arg(BillTableName(table))),
        Rounds);
}

void TestBillConcurrency::twoPartPaymentsBothCount()
{
    int id = 0;
    DB_CHECK(id = AddBill(m_db, BillTable::Payables, "100", "Única"));
    const WorkstationRun pay{"pay part", {QString::number(id)}};
    // Paying 40 twice on 100 must leave 20, which shows neither payment overwrote the other.
    QCOMPARE(Results(RunWorkstationProcesses(m_params, {pay, pay})),
             QStringList({"done", "done"}));
    QCOMPARE(SelectValue(m_db, "select VALOR from CONTASAPAGAR where ID = ?", {id}).toString(),
             "20");
    QStringList history;
    SqlQuery query(m_db);
    query.exec("select VALOR_ANT, A_PAGAR from HIST_CONTAS where ID_CONTA = ? order by ID", {id});
    while (query.next()) {
        history << query.value(0).toString() + "→" + query.value(1).toString();
    }
    // The second history row starts from 60, so the second payment read the bill after the first
    // had committed, not both from 100.
    QCOMPARE(history, QStringList({"100→60", "60→20"}));
}

void TestBillConcurrency::aFixedExpenseMovesOnce()
{
    int id = 0;
    DB_CHECK(id = AddBill(m_db, BillTable::Payables, "R$ 80,00", "Fixa"));
    const WorkstationRun settle{"settle fixed expense", {QString::number(id)}};
    const QStringList attempts = Results(RunWorkstationProcesses(m_params, {settle, settle}));
    QCOMPARE(attempts.size(), 2);
    QCOMPARE(attempts.count("done"), 1);
    QCOMPARE(attempts.count("refused"), 1);
    // The bill moves only once: the expected new due date, 2015-04-04, is 30 days after
    // 2015-03-05, not 60.
    QCOMPARE(SelectValue(m_db, "select VENC from CONTASAPAGAR where ID = ?", {id}).toDate(),
             QDate(2015, 4, 4));
    // One settled copy and one CAIXA row come from the single successful attempt.
    QCOMPARE(Count(m_db, "select count(*) from CONTASAPAGAR where STATUS = 1"), 1);
    QCOMPARE(Count(m_db, "select count(*) from CAIXA"), 1);
}

void TestBillConcurrency::twoOpeningsOfTheReceivablesWriteTheFeesOnce()
{
    const QDate today(2015, 3, 20);
    DB_CHECK(SaveLateFeeRates(m_db, "2", "10"));
    constexpr int Bills = 30;
    for (int i = 0; i < Bills; ++i) {
        DB_CHECK(AddBill(m_db, BillTable::Receivables, QString("R$ %1,00").arg(100 + i), "Única"));
    }
    const WorkstationRun open{"update late fees", {today.toString(Qt::ISODate)}};
    const QStringList written = Results(RunWorkstationProcesses(m_params, {open, open}));
    QCOMPARE(written.size(), 2);
    // The two openings may split the work between them in any way, but together they write each of
    // the 30 bills exactly once.
    QCOMPARE(written[0].toInt() + written[1].toInt(), Bills);
    // 15 days late on R$ 100,00: 10 % fine, 2 % a month.
    QCOMPARE(SelectValue(m_db, "select A_RECEBER from CONTASARECEBER where VALOR = 'R$ 100,00'")
                 .toString(),
             QString("111"));
    // Every row is marked current through today, so a third opening on the same day writes
    // nothing.
    QCOMPARE(Count(m_db, "select count(*) from CONTASARECEBER where FEES_UNTIL >= ?", {today}),
             Bills);
    QCOMPARE(UpdateLateFees(m_db, today), 0);
}

// One workstation settles a receivable while another's receivables window
// writes the day's fees aside and comes to that row: the settlement keeps
// the amount it posted, and every other bill gets its fees.
void TestBillConcurrency::aBillSettledWhileItsFeesAreWrittenKeepsItsSettlement()
{
    const QDate today(2015, 3, 20);
    DB_CHECK(SaveLateFeeRates(m_db, "2", "10"));
    constexpr int Bills = 30;
    QList<int> ids;
    for (int i = 0; i < Bills; ++i) {
        DB_CHECK(ids << AddBill(m_db, BillTable::Receivables, QString("R$ %1,00").arg(100 + i),
                                "Única"));
    }
    // The settled bill is the one in the middle of the 30 ids, so the fee writer has other rows
    // besides it.
    const int settled = ids.at(Bills / 2);
    const QString day = today.toString(Qt::ISODate);
    const QStringList results = Results(RunWorkstationProcesses(
        m_params, {{"settle while fees are written", {QString::number(settled), day}},
                   {"write fees once held", {day}}}));
    // The fee writer reports 29 rows: every bill except the one that was settled.
    QCOMPARE(results, QStringList({"settled while the fees waited", QString::number(Bills - 1)}));
    // 15 days late on R$ 115,00: 11,50 of fine and 1,15 of interest.
    QCOMPARE(Count(m_db, "select count(*) from CAIXA where VALOR = '127,65'"), 1);
    // The settled row is still closed and still holds the amount the settlement posted. The
    // concurrent fee write did not overwrite it.
    QCOMPARE(SelectValue(m_db,
                         "select STATUS || '|' || A_RECEBER from CONTASARECEBER where ID = ?",
                         {settled})
                 .toString(),
             QString("1|127,65"));
    // Every other bill is still open, is marked current through today, and has its fine written.
    QCOMPARE(Count(m_db,
                   "select count(*) from CONTASARECEBER where STATUS = 0 and FEES_UNTIL >= ? "
                   "and MULTA is not null",
                   {today}),
             Bills - 1);
    QCOMPARE(UpdateLateFees(m_db, today), 0);
}

SC_WORKSTATION_TEST_MAIN(TestBillConcurrency)
#include "tst_billconcurrency.moc"
