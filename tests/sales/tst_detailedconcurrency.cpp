// Two workstations, each a process of its own with its own connection through
// the local Firebird server, finish the same detailed sale, or the same exchange, at the same
// moment: one succeeds, the other is refused, and stock moves once.
#include "data/money.h"
#include "sales/detailedfinish.h"
#include "sales/exchangedata.h"
#include "sales/saledata.h"
#include "tests/sales/salefixture.h"
#include "tests/support/testdatabase.h"
#include "tests/support/workstationprocesses.h"

#include <QtTest>

namespace {

// Arguments: "sale" or "exchange", then the sale of each round, finished once
// the other workstation is at the same round. Gives per round "done" or the
// message of the refusal.
const RegisterWorkstationScenario
    finishEachRound(QStringLiteral("finish each round"),
                    [](Connection &connection, const QStringList &arguments) {
                        // A DbError message counts as a refusal and becomes that round's result.
                        // Other exceptions are not caught here.
                        QStringList results;
                        // The first argument is the mode, and each argument after it is a sale ID.
                        for (const QString &round : arguments.mid(1)) {
                            const int sale = round.toInt();
                            // Both processes wait here so that they try the same sale together.
                            WaitForOtherWorkstations();
                            try {
                                if (arguments.value(0) == "sale") {
                                    FinishSaleOptions options;
                                    options.commissionRate = "5";
                                    options.detailed = DetailedPayment{10, {QDate::currentDate()}};
                                    FinishSale(connection, sale, options);
                                } else {
                                    FinishExchange(connection, sale);
                                }
                                results << "done";
                            } catch (const DbError &error) {
                                results << error.message();
                            }
                        }
                        return results;
                    });

// Each round's results of both workstations, one line a round.
QStringList EachRound(const WorkstationsOutcome &outcome)
{
    // Failures are returned unchanged, so that they show up in the comparison.
    if (!outcome.failures.isEmpty()) {
        return outcome.failures;
    }
    QStringList rounds;
    const QStringList first = outcome.results.value(0);
    const QStringList second = outcome.results.value(1);
    // The loop runs to the longer list, and a missing result reads as empty. Sorting makes the
    // order of the workstations irrelevant. Because the sort is case-sensitive, "Esta venda já
    // está finalizada" sorts before "done".
    for (qsizetype round = 0; round < qMax(first.size(), second.size()); ++round) {
        QStringList both{first.value(round), second.value(round)};
        both.sort();
        rounds << both.join(" | ");
    }
    return rounds;
}

} // namespace

// Each test needs a reachable server, builds its sales over a setup connection, runs two
// workstation processes over the same sales, and then checks that stock and records moved once per
// sale.
class TestDetailedConcurrency : public QObject
{
    Q_OBJECT

private slots:
    void sameSaleFinishedOnce();
    void sameExchangeFinishedOnce();
};

void TestDetailedConcurrency::sameSaleFinishedOnce()
{
    if (!TestDatabase::serverAvailable()) {
        SKIP_OR_FAIL_WITHOUT_SERVER();
    }
    // Each test gets a database of its own on the server.
    const ConnectionParams params = TestDatabase::freshServerDatabase("detailedsale");
    Connection setup;
    DB_CHECK(setup.open(params));
    SaleFixture shop;
    DB_CHECK(shop = SeedSaleData(setup));
    constexpr int Rounds = 5;
    QStringList sales{"sale"};
    for (int round = 0; round < Rounds; ++round) {
        int sale = 0;
        DB_CHECK(sale = NewSale(setup));
        // Each of the five sales holds one white shirt.
        DB_CHECK(AddSaleLine(
            setup, sale,
            {shop.shirt, "C100", "Camiseta", "1", "R$ 50,00", shop.white, "Branco P"}));
        DB_CHECK(SaveSale(
            setup, sale,
            {QString(), BrazilianDateText(QDate::currentDate()), "Ana Paula", shop.seller}));
        // Sets the receipt and payment type directly on the sale row before the workstations
        // finish it.
        DB_CHECK(ExecSql(setup, "update PONTOVENDA set RECEBIMENTO = ?, TIPO_PAG = ? where ID = ?",
                         {NoteReceipt, SaleWithDownPayment, sale}));
        sales << QString::number(sale);
    }
    // Both processes run the same scenario on the same list of sales.
    const WorkstationRun finish{"finish each round", sales};
    QCOMPARE(EachRound(RunWorkstationProcesses(params, {finish, finish})),
             QStringList(Rounds, "Esta venda já está finalizada | done"));
    // Stock moves once per sale: white goes from 10 to 5, and the shirt from 15 to 10.
    QCOMPARE(Pieces(setup, "COR", shop.white), 10 - Rounds);
    QCOMPARE(Pieces(setup, "ESTOQUE", shop.shirt), 15 - Rounds);
    // Each sale leaves one row in CAIXA, CONTASARECEBER and ACOMPANHAMENTO.
    QCOMPARE(CountRows(setup, "CAIXA"), Rounds);          // one down payment each
    QCOMPARE(CountRows(setup, "CONTASARECEBER"), Rounds); // one note each
    QCOMPARE(CountRows(setup, "ACOMPANHAMENTO"), Rounds);
}

void TestDetailedConcurrency::sameExchangeFinishedOnce()
{
    if (!TestDatabase::serverAvailable()) {
        SKIP_OR_FAIL_WITHOUT_SERVER();
    }
    const ConnectionParams params = TestDatabase::freshServerDatabase("exchange");
    Connection setup;
    DB_CHECK(setup.open(params));
    SaleFixture shop;
    DB_CHECK(shop = SeedSaleData(setup));
    constexpr int Rounds = 3;
    QStringList sales{"exchange"};
    for (int round = 0; round < Rounds; ++round) {
        int sale = 0;
        DB_CHECK(sale = NewSale(setup));
        DB_CHECK(AddSaleLine(
            setup, sale,
            {shop.shirt, "C100", "Camiseta", "2", "R$ 50,00", shop.white, "Branco P"}));
        DB_CHECK(SaveSale(
            setup, sale,
            {QString(), BrazilianDateText(QDate::currentDate()), "Ana Paula", shop.seller}));
        FinishSaleOptions cash;
        cash.paymentForm = CashPaymentForm;
        cash.commissionRate = "0";
        // Each sale is finished in cash first. Then an exchange is recorded for it: one shirt
        // traded for one pair of trousers.
        DB_CHECK(FinishSale(setup, sale, cash));
        ExchangeInput input;
        input.saleId = sale;
        input.lineProductId = shop.shirt;
        input.takenProductId = shop.trousers;
        input.quantity = "1";
        DB_CHECK(RecordExchange(setup, input));
        sales << QString::number(sale);
    }
    const WorkstationRun finish{"finish each round", sales};
    QStringList expected{"done", NoPendingExchangeMessage()};
    // Sorted the same way EachRound sorts each round.
    expected.sort();
    QCOMPARE(EachRound(RunWorkstationProcesses(params, {finish, finish})),
             QStringList(Rounds, expected.join(" | ")));
    // Each round: 2 white pieces sold and given back once, 1 pair of trousers taken once.
    QCOMPARE(Pieces(setup, "COR", shop.white), 10);
    // Three exchanges, one pair each: 20 − 3 = 17.
    QCOMPARE(Pieces(setup, "ESTOQUE", shop.trousers), 20 - Rounds);
    // Each round leaves exactly one exchange history row with STATUS 1.
    QCOMPARE(CountRows(setup, "HIST_TROCA_VENDA", "STATUS = 1"), Rounds);
}

SC_WORKSTATION_TEST_MAIN(TestDetailedConcurrency)
#include "tst_detailedconcurrency.moc"
