// Two workstations, each with its own connection through the local Firebird
// server, settle the same bills at the same moment: each bill is settled
// once with one cash row, part payments both count, and a fixed expense
// moves once.
#include "accounts/accountsdata.h"
#include "accounts/billoperations.h"
#include "data/database.h"
#include "data/money.h"
#include "tests/support/testdatabase.h"

#include <QtTest>

#include <atomic>
#include <functional>
#include <latch>
#include <thread>

Q_DECLARE_METATYPE(BillTable)

namespace {

struct Outcome
{
    int done = 0;
    int refused = 0;
    QStringList failures;
};

// Runs work on two connections at once, each after both are ready.
QPair<Outcome, Outcome> OnTwoWorkstations(const ConnectionParams &params,
                                          const std::function<void(Connection &)> &work)
{
    std::latch start(2);
    const auto station = [&](Outcome &outcome) {
        Connection connection;
        try {
            connection.open(params);
        } catch (const DbError &error) {
            outcome.failures << error.message();
            start.count_down();
            return;
        }
        start.arrive_and_wait();
        try {
            work(connection);
            ++outcome.done;
        } catch (const BillRefused &) {
            ++outcome.refused;
        } catch (const DbError &error) {
            outcome.failures << error.message();
        }
    };
    Outcome first;
    Outcome second;
    std::thread one([&] { station(first); });
    std::thread two([&] { station(second); });
    one.join();
    two.join();
    return {first, second};
}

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

private:
    ConnectionParams m_params;
    Connection m_db;
};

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
    constexpr int Rounds = 21;
    for (int round = 0; round < Rounds; ++round) {
        int id = 0;
        DB_CHECK(id = AddBill(m_db, table, "R$ 150,00", "Única"));
        const auto [first, second] = OnTwoWorkstations(m_params, [&](Connection &connection) {
            if (several) {
                SettleManyOptions options;
                options.lines = {{id, QDate(2015, 3, 6), "Loja"}};
                SettleBills(connection, table, options);
            } else {
                SettleBill(connection, table, id, {.date = QDate(2015, 3, 6)});
            }
        });
        QCOMPARE(first.failures + second.failures, QStringList());
        QCOMPARE(first.done + second.done, 1);
        QCOMPARE(first.refused + second.refused, 1);
        QCOMPARE(Count(m_db, "select count(*) from CAIXA where ID_OP = ?", {id}), 1);
    }
    QCOMPARE(Count(m_db, "select count(*) from CAIXA"), Rounds);
    QCOMPARE(
        Count(m_db, QString("select count(*) from %1 where STATUS = 1").arg(BillTableName(table))),
        Rounds);
}

void TestBillConcurrency::twoPartPaymentsBothCount()
{
    int id = 0;
    DB_CHECK(id = AddBill(m_db, BillTable::Payables, "100", "Única"));
    const auto [first, second] = OnTwoWorkstations(m_params, [&](Connection &connection) {
        PayPartOfBill(connection, BillTable::Payables, {id, "parte", "40", QDate(2015, 3, 6)});
    });
    QCOMPARE(first.failures + second.failures, QStringList());
    QCOMPARE(first.done + second.done, 2);
    QCOMPARE(SelectValue(m_db, "select VALOR from CONTASAPAGAR where ID = ?", {id}).toString(),
             "20");
    QStringList history;
    SqlQuery query(m_db);
    query.exec("select VALOR_ANT, A_PAGAR from HIST_CONTAS where ID_CONTA = ? order by ID", {id});
    while (query.next()) {
        history << query.value(0).toString() + "→" + query.value(1).toString();
    }
    QCOMPARE(history, QStringList({"100→60", "60→20"}));
}

void TestBillConcurrency::aFixedExpenseMovesOnce()
{
    int id = 0;
    DB_CHECK(id = AddBill(m_db, BillTable::Payables, "R$ 80,00", "Fixa"));
    const auto [first, second] = OnTwoWorkstations(m_params, [&](Connection &connection) {
        SettleFixedExpenses(connection,
                            {.lines = {{id, QDate(2015, 3, 5), QDate(2015, 3, 6), "Loja"}},
                             .postToCash = true,
                             .today = QDate(2015, 3, 6)});
    });
    QCOMPARE(first.failures + second.failures, QStringList());
    QCOMPARE(first.done + second.done, 1);
    QCOMPARE(first.refused + second.refused, 1);
    QCOMPARE(SelectValue(m_db, "select VENC from CONTASAPAGAR where ID = ?", {id}).toDate(),
             QDate(2015, 4, 4));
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
    std::atomic<int> written = 0;
    const auto [first, second] = OnTwoWorkstations(
        m_params, [&](Connection &connection) { written += UpdateLateFees(connection, today); });
    QCOMPARE(first.failures + second.failures, QStringList());
    QCOMPARE(first.done + second.done, 2);
    QCOMPARE(written.load(), Bills);
    // 15 days late on R$ 100,00: 10 % fine, 2 % a month.
    QCOMPARE(SelectValue(m_db, "select A_RECEBER from CONTASARECEBER where VALOR = 'R$ 100,00'")
                 .toString(),
             QString("111"));
    QCOMPARE(Count(m_db, "select count(*) from CONTASARECEBER where FEES_UNTIL >= ?", {today}),
             Bills);
    QCOMPARE(UpdateLateFees(m_db, today), 0);
}

QTEST_GUILESS_MAIN(TestBillConcurrency)
#include "tst_billconcurrency.moc"
