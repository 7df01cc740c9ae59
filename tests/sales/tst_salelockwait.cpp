// Another workstation froze in the middle of an action and holds the stock
// row of a colour: finishing a sale of that colour is refused after a short
// wait with a message, writes nothing, and goes through once the row is free.
#include "sales/saledata.h"
#include "tests/sales/salefixture.h"
#include "tests/support/testdatabase.h"
#include "tests/support/workstationprocesses.h"

#include <QElapsedTimer>
#include <QtTest>

namespace {

const QString HoldColour = QStringLiteral("update COR set QTD = QTD where ID = ?");

// The counter's first try while the row is held, and the sale tables after it.
struct HeldAttempt
{
    QString shown;
    bool lockTimeout = false;
    qint64 waited = 0;
    QStringList tablesAfter;
};

FinishSaleOptions CashOptions()
{
    FinishSaleOptions cash;
    cash.paymentForm = CashPaymentForm;
    cash.commissionRate = QStringLiteral("5");
    return cash;
}

HeldAttempt FinishWhileHeld(Connection &counter, int sale)
{
    HeldAttempt attempt;
    QElapsedTimer clock;
    clock.start();
    try {
        FinishSale(counter, sale, CashOptions());
    } catch (const DbError &error) {
        attempt.shown = error.message();
        attempt.lockTimeout = error.isLockTimeout();
    }
    attempt.waited = clock.elapsed();
    attempt.tablesAfter = SaleTablesSnapshot(counter);
    return attempt;
}

// Arguments: the colour. Holds its row until the counter has tried once.
const RegisterWorkstationScenario
    frozenWorkstation(QStringLiteral("frozen workstation"),
                      [](Connection &connection, const QStringList &arguments) {
                          {
                              TransactionScope holding(connection);
                              ExecSql(connection, HoldColour, {arguments.value(0).toInt()});
                              WaitForOtherWorkstations(); // held
                              WaitForOtherWorkstations(); // the counter was refused
                          } // rolled back: it comes back to life and lets go
                          WaitForOtherWorkstations();
                          return QStringList{"let go"};
                      });

// Arguments: the sale. Gives the message, whether it was the lock wait, the
// time waited, "finished" once the row is free, then the sale tables as the
// refused try left them.
const RegisterWorkstationScenario counterWorkstation(
    QStringLiteral("counter"), [](Connection &connection, const QStringList &arguments) {
        const int sale = arguments.value(0).toInt();
        WaitForOtherWorkstations();
        const HeldAttempt attempt = FinishWhileHeld(connection, sale);
        WaitForOtherWorkstations();
        WaitForOtherWorkstations();
        FinishSale(connection, sale, CashOptions());
        return QStringList{attempt.shown, attempt.lockTimeout ? "lock timeout" : "other",
                           QString::number(attempt.waited), "finished"} +
               attempt.tablesAfter;
    });

} // namespace

class TestSaleLockWait : public QObject
{
    Q_OBJECT

private slots:
    void heldStockRowRefusesTheSaleUntilReleased_data();
    void heldStockRowRefusesTheSaleUntilReleased();
};

void TestSaleLockWait::heldStockRowRefusesTheSaleUntilReleased_data()
{
    QTest::addColumn<bool>("throughServer");
    // An embedded database opens in one program only: two connections of it.
    QTest::newRow("embedded, two connections") << false;
    QTest::newRow("server, two workstations") << true;
}

void TestSaleLockWait::heldStockRowRefusesTheSaleUntilReleased()
{
    QFETCH(bool, throughServer);
    const std::optional<ConnectionParams> params = TestDatabase::freshParams(throughServer);
    if (!params) {
        SKIP_OR_FAIL_WITHOUT_SERVER();
    }
    Connection counter;
    DB_CHECK(counter.open(*params));
    SaleFixture shop;
    DB_CHECK(shop = SeedSaleData(counter));
    int sale = 0;
    DB_CHECK(sale = NewSale(counter));
    DB_CHECK(AddSaleLine(counter, sale,
                         {shop.shirt, QStringLiteral("C100"), QStringLiteral("Camiseta"),
                          QStringLiteral("2"), QStringLiteral("R$ 50,00"), shop.black,
                          QStringLiteral("Preto M")}));
    DB_CHECK(ExecSql(counter, QStringLiteral("update PONTOVENDA set ID_VEND = ? where ID = ?"),
                     {shop.seller, sale}));
    const QStringList before = SaleTablesSnapshot(counter);

    HeldAttempt attempt;
    if (throughServer) {
        const WorkstationsOutcome outcome = RunWorkstationProcesses(
            *params,
            {{QStringLiteral("frozen workstation"), {QString::number(shop.black)}},
             {QStringLiteral("counter"), {QString::number(sale)}}},
            60000);
        QVERIFY2(outcome.failures.isEmpty(), qPrintable(outcome.failures.join('\n')));
        QCOMPARE(outcome.results.value(0), QStringList{"let go"});
        const QStringList counted = outcome.results.value(1);
        QCOMPARE(counted.value(3), QStringLiteral("finished"));
        attempt.shown = counted.value(0);
        attempt.lockTimeout = counted.value(1) == QStringLiteral("lock timeout");
        attempt.waited = counted.value(2).toLongLong();
        attempt.tablesAfter = counted.mid(4);
    } else {
        Connection frozen;
        DB_CHECK(frozen.open(*params));
        auto holding = std::make_unique<TransactionScope>(frozen);
        DB_CHECK(ExecSql(frozen, HoldColour, {shop.black}));
        attempt = FinishWhileHeld(counter, sale);
        // The other workstation comes back to life and lets go.
        holding.reset();
        DB_CHECK(FinishSale(counter, sale, CashOptions()));
    }
    QVERIFY(attempt.lockTimeout);
    QVERIFY2(attempt.shown.startsWith(QStringLiteral("Outra estação está usando estes registros")),
             qPrintable(attempt.shown));
    QVERIFY2(attempt.shown.contains(QStringLiteral("tente novamente")), qPrintable(attempt.shown));
    // A few seconds: the lock wait once, not once per retry.
    QVERIFY2(attempt.waited < (LockWaitSeconds + 4) * 1000,
             qPrintable(QString::number(attempt.waited)));
    QCOMPARE(attempt.tablesAfter, before);

    // Finished once the row was free.
    QCOMPARE(CountRows(counter, "PONTOVENDA", "STATUS = 1"), 1);
    QCOMPARE(Pieces(counter, "COR", shop.black), 3);
    QCOMPARE(CountRows(counter, "ACOMPANHAMENTO", "TIPO = 'VENDA'"), 1);
    QCOMPARE(CountRows(counter, "CAIXA"), 1);
}

SC_WORKSTATION_TEST_MAIN(TestSaleLockWait)
#include "tst_salelockwait.moc"
