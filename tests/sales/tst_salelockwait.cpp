// Another workstation froze in the middle of an action and holds the stock
// row of a colour: finishing a sale of that colour is refused after a short
// wait with a message, writes nothing, and goes through once the row is free.
#include "sales/saledata.h"
#include "tests/sales/salefixture.h"
#include "tests/support/testdatabase.h"

#include <QElapsedTimer>
#include <QtTest>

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
    QTest::newRow("embedded, two connections") << false;
    QTest::newRow("server, two connections") << true;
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

    Connection frozen;
    DB_CHECK(frozen.open(*params));
    auto holding = std::make_unique<TransactionScope>(frozen);
    DB_CHECK(
        ExecSql(frozen, QStringLiteral("update COR set QTD = QTD where ID = ?"), {shop.black}));

    FinishSaleOptions cash;
    cash.paymentForm = CashPaymentForm;
    cash.commissionRate = QStringLiteral("5");
    QElapsedTimer clock;
    clock.start();
    QString shown;
    try {
        FinishSale(counter, sale, cash);
    } catch (const DbError &error) {
        shown = error.message();
        QVERIFY(error.isLockTimeout());
    }
    const qint64 waited = clock.elapsed();
    QVERIFY2(shown.startsWith(QStringLiteral("Outra estação está usando estes registros")),
             qPrintable(shown));
    QVERIFY2(shown.contains(QStringLiteral("tente novamente")), qPrintable(shown));
    // A few seconds: the lock wait once, not once per retry.
    QVERIFY2(waited < (LockWaitSeconds + 4) * 1000, qPrintable(QString::number(waited)));
    QCOMPARE(SaleTablesSnapshot(counter), before);

    // The other workstation comes back to life and lets go.
    holding.reset();
    DB_CHECK(FinishSale(counter, sale, cash));
    QCOMPARE(CountRows(counter, "PONTOVENDA", "STATUS = 1"), 1);
    QCOMPARE(Pieces(counter, "COR", shop.black), 3);
    QCOMPARE(CountRows(counter, "ACOMPANHAMENTO", "TIPO = 'VENDA'"), 1);
    QCOMPARE(CountRows(counter, "CAIXA"), 1);
}

QTEST_GUILESS_MAIN(TestSaleLockWait)
#include "tst_salelockwait.moc"
