// Two counters, each with its own connection through the local Firebird
// server, sell the last pieces of one colour at the same moment: no piece is
// sold twice and none is lost.
#include "sales/saledata.h"
#include "tests/sales/salefixture.h"
#include "tests/support/testdatabase.h"

#include <QtTest>

#include <atomic>
#include <latch>
#include <thread>

namespace {

struct CounterResult
{
    int sold = 0;
    int refused = 0;
    QStringList failures; // anything but a refusal for want of stock
};

CounterResult SellOnePieceRepeatedly(const ConnectionParams &params, const SaleFixture &shop,
                                     int times, std::latch &start)
{
    CounterResult result;
    Connection connection;
    try {
        connection.open(params);
    } catch (const DbError &error) {
        result.failures << error.message();
        start.count_down();
        return result;
    }
    start.arrive_and_wait();
    FinishSaleOptions cash;
    cash.paymentForm = CashPaymentForm;
    cash.commissionRate = QStringLiteral("5");
    for (int i = 0; i < times; ++i) {
        try {
            const int sale = NewSale(connection);
            AddSaleLine(connection, sale,
                        {shop.shirt, QStringLiteral("C100"), QStringLiteral("Camiseta"),
                         QStringLiteral("1"), QStringLiteral("R$ 50,00"), shop.black,
                         QStringLiteral("Preto M")});
            ExecSql(connection, QStringLiteral("update PONTOVENDA set ID_VEND = ? where ID = ?"),
                    {shop.seller, sale});
            FinishSale(connection, sale, cash);
            ++result.sold;
        } catch (const SaleRefused &refused) {
            if (refused.stockShort()) {
                ++result.refused;
            } else {
                result.failures << refused.message();
            }
        } catch (const DbError &error) {
            result.failures << error.message();
        }
    }
    return result;
}

} // namespace

class TestSaleConcurrency : public QObject
{
    Q_OBJECT

private slots:
    void lastPiecesOfAColourAreSoldOnce();
};

void TestSaleConcurrency::lastPiecesOfAColourAreSoldOnce()
{
    if (!TestDatabase::serverAvailable()) {
        SKIP_OR_FAIL_WITHOUT_SERVER();
    }
    const ConnectionParams params = TestDatabase::freshServerDatabase("sales");
    Connection setup;
    DB_CHECK(setup.open(params));
    SaleFixture shop;
    DB_CHECK(shop = SeedSaleData(setup)); // the black colour holds the last 5 pieces
    QCOMPARE(Pieces(setup, "COR", shop.black), 5);

    constexpr int Times = 10;
    std::latch start(2);
    CounterResult first;
    CounterResult second;
    std::thread one([&] { first = SellOnePieceRepeatedly(params, shop, Times, start); });
    std::thread two([&] { second = SellOnePieceRepeatedly(params, shop, Times, start); });
    one.join();
    two.join();

    QCOMPARE(first.failures + second.failures, QStringList());
    QCOMPARE(first.sold + second.sold, 5);
    QCOMPARE(first.refused + second.refused, 2 * Times - 5);
    QCOMPARE(Pieces(setup, "COR", shop.black), 0);
    QCOMPARE(Pieces(setup, "COR", shop.white), 10);
    QCOMPARE(Pieces(setup, "ESTOQUE", shop.shirt), 10);
    // Exactly the sales that took a piece left their rows.
    QCOMPARE(CountRows(setup, "PONTOVENDA", "STATUS = 1"), 5);
    QCOMPARE(CountRows(setup, "PONTOVENDA", "STATUS = 0"), 2 * Times - 5);
    QCOMPARE(CountRows(setup, "ACOMPANHAMENTO", "TIPO = 'VENDA'"), 5);
    QCOMPARE(CountRows(setup, "CAIXA"), 5);
    QCOMPARE(CountRows(setup, "CONTASAPAGAR"), 5);
}

QTEST_GUILESS_MAIN(TestSaleConcurrency)
#include "tst_saleconcurrency.moc"
