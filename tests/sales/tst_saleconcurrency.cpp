// Two counters, each a process of its own with its own connection through the
// local Firebird server, sell the last pieces of one colour at the same
// moment: no piece is sold twice and none is lost.
#include "data/sharedops.h"
#include "sales/saledata.h"
#include "tests/sales/salefixture.h"
#include "tests/support/testdatabase.h"
#include "tests/support/workstationprocesses.h"

#include <QtTest>

#include <chrono>
#include <thread>

namespace {

// A sale of these lines by that seller, paid in cash and finished as the
// counter finishes it.
void SellForCash(Connection &connection, int seller, const QList<SaleLineInput> &lines)
{
    FinishSaleOptions cash;
    cash.paymentForm = CashPaymentForm;
    cash.commissionRate = QStringLiteral("5");
    const int sale = NewSale(connection);
    for (const SaleLineInput &line : lines) {
        AddSaleLine(connection, sale, line);
    }
    ExecSql(connection, QStringLiteral("update PONTOVENDA set ID_VEND = ? where ID = ?"),
            {seller, sale});
    FinishSale(connection, sale, cash);
}

// Arguments: shirt, black colour, seller, times. Gives the pieces sold, the
// refusals for want of stock, then anything else that went wrong.
const RegisterWorkstationScenario sellOnePieceRepeatedly(
    QStringLiteral("sell one piece repeatedly"),
    [](Connection &connection, const QStringList &arguments) {
        const int shirt = arguments.value(0).toInt();
        const int black = arguments.value(1).toInt();
        const int seller = arguments.value(2).toInt();
        const int times = arguments.value(3).toInt();
        int sold = 0;
        int refused = 0;
        QStringList failures;
        for (int i = 0; i < times; ++i) {
            try {
                SellForCash(connection, seller,
                            {{shirt, QStringLiteral("C100"), QStringLiteral("Camiseta"),
                              QStringLiteral("1"), QStringLiteral("R$ 50,00"), black,
                              QStringLiteral("Preto M")}});
                ++sold;
            } catch (const SaleRefused &refusal) {
                if (refusal.stockShort()) {
                    ++refused;
                } else {
                    failures << refusal.message();
                }
            } catch (const DbError &error) {
                failures << error.message();
            }
        }
        return QStringList{QString::number(sold), QString::number(refused)} + failures;
    });

// Arguments: seller, times, then each line's product and colour. Gives the
// sales finished, then anything that went wrong.
const RegisterWorkstationScenario sellTwoColoursRepeatedly(
    QStringLiteral("sell two colours repeatedly"),
    [](Connection &connection, const QStringList &arguments) {
        const int seller = arguments.value(0).toInt();
        const int times = arguments.value(1).toInt();
        int sold = 0;
        QStringList failures;
        QList<SaleLineInput> lines;
        for (int line = 2; line + 1 < arguments.size(); line += 2) {
            lines.append({arguments.at(line).toInt(), QStringLiteral("R%1").arg(line),
                          QStringLiteral("Peça"), QStringLiteral("1"), QStringLiteral("R$ 10,00"),
                          arguments.at(line + 1).toInt(), QStringLiteral("Cor")});
        }
        for (int i = 0; i < times; ++i) {
            try {
                SellForCash(connection, seller, lines);
                ++sold;
            } catch (const DbError &error) {
                failures << error.message();
            }
        }
        return QStringList{QString::number(sold)} + failures;
    });

const RegisterWorkstationScenario hang(QStringLiteral("hang"),
                                       [](Connection &, const QStringList &) {
                                           std::this_thread::sleep_for(std::chrono::minutes(10));
                                           return QStringList();
                                       });

const RegisterWorkstationScenario answer(QStringLiteral("answer"),
                                         [](Connection &, const QStringList &arguments) {
                                             return arguments;
                                         });

} // namespace

class TestSaleConcurrency : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void lastPiecesOfAColourAreSoldOnce();
    void coloursOfTheSameProductsInOppositeOrder();
    void aWorkstationThatHangsIsKilledAndNamed();

private:
    ConnectionParams m_params;
    Connection m_setup;
};

// Every race runs on a fresh database of the private server.
void TestSaleConcurrency::init()
{
    if (!TestDatabase::serverAvailable()) {
        SKIP_OR_FAIL_WITHOUT_SERVER();
    }
    m_params = TestDatabase::freshServerDatabase("sales");
    DB_CHECK(m_setup.open(m_params));
}

void TestSaleConcurrency::cleanup()
{
    m_setup.close();
}

void TestSaleConcurrency::lastPiecesOfAColourAreSoldOnce()
{
    SaleFixture shop;
    DB_CHECK(shop = SeedSaleData(m_setup)); // the black colour holds the last 5 pieces
    QCOMPARE(Pieces(m_setup, "COR", shop.black), 5);

    constexpr int Times = 10;
    const WorkstationRun counter{QStringLiteral("sell one piece repeatedly"),
                                 {QString::number(shop.shirt), QString::number(shop.black),
                                  QString::number(shop.seller), QString::number(Times)}};
    const WorkstationsOutcome outcome = RunWorkstationProcesses(m_params, {counter, counter});
    QVERIFY2(outcome.failures.isEmpty(), qPrintable(outcome.failures.join('\n')));
    QCOMPARE(outcome.results.size(), 2);
    const QStringList first = outcome.results[0];
    const QStringList second = outcome.results[1];
    QCOMPARE(first.mid(2) + second.mid(2), QStringList()); // nothing but refusals for stock
    QCOMPARE(first.value(0).toInt() + second.value(0).toInt(), 5);
    QCOMPARE(first.value(1).toInt() + second.value(1).toInt(), 2 * Times - 5);
    QCOMPARE(Pieces(m_setup, "COR", shop.black), 0);
    QCOMPARE(Pieces(m_setup, "COR", shop.white), 10);
    QCOMPARE(Pieces(m_setup, "ESTOQUE", shop.shirt), 10);
    // Exactly the sales that took a piece left their rows.
    QCOMPARE(CountRows(m_setup, "PONTOVENDA", "STATUS = 1"), 5);
    QCOMPARE(CountRows(m_setup, "PONTOVENDA", "STATUS = 0"), 2 * Times - 5);
    QCOMPARE(CountRows(m_setup, "ACOMPANHAMENTO", "TIPO = 'VENDA'"), 5);
    QCOMPARE(CountRows(m_setup, "CAIXA"), 5);
    QCOMPARE(CountRows(m_setup, "CONTASAPAGAR"), 5);
}

// Each counter's colours lock in colour order, which for one runs through
// the products one way and for the other the opposite way; the products
// are summed after every colour, in product order, so neither waits on the
// other for good and every product ends as the sum of its colours.
void TestSaleConcurrency::coloursOfTheSameProductsInOppositeOrder()
{
    SaleFixture shop;
    DB_CHECK(shop = SeedSaleData(m_setup));
    // Colours made in turn: x1 (first), y1 (second), x2 (first), y2 (second).
    const int first = shop.shirt;
    const int second = shop.trousers;
    QList<int> colours;
    DB_CHECK(RunAction(m_setup, [&] {
        for (const int product : {first, second, first, second}) {
            const int id = NextId(m_setup, "COR");
            ExecSql(m_setup,
                    "insert into COR (ID, ID_PROD, COD, COR, TAM, QTD, PESO, STATUS) "
                    "values (?,?,?,?,?,?,?,?)",
                    {id, product, "9", "Azul", "G", 100, "0", 0});
            colours << id;
        }
        ExecSql(m_setup, "delete from COR where ID in (?, ?)", {shop.white, shop.black});
    }));
    constexpr int Times = 8;
    const auto counter = [&](int a, int aProduct, int b, int bProduct) {
        return WorkstationRun{QStringLiteral("sell two colours repeatedly"),
                              {QString::number(shop.seller), QString::number(Times),
                               QString::number(aProduct), QString::number(a),
                               QString::number(bProduct), QString::number(b)}};
    };
    // x1 then y2 (first product, then second); y1 then x2 (second, then first).
    const WorkstationsOutcome outcome =
        RunWorkstationProcesses(m_params, {counter(colours[0], first, colours[3], second),
                                           counter(colours[1], second, colours[2], first)});
    QVERIFY2(outcome.failures.isEmpty(), qPrintable(outcome.failures.join('\n')));
    QCOMPARE(outcome.results.size(), 2);
    QCOMPARE(outcome.results[0], QStringList{QString::number(Times)});
    QCOMPARE(outcome.results[1], QStringList{QString::number(Times)});
    for (const int colour : colours) {
        QCOMPARE(Pieces(m_setup, "COR", colour), 100 - Times);
    }
    QCOMPARE(Pieces(m_setup, "ESTOQUE", first), 2 * (100 - Times));
    QCOMPARE(Pieces(m_setup, "ESTOQUE", second), 2 * (100 - Times));
    QCOMPARE(CountRows(m_setup, "ACOMPANHAMENTO", "TIPO = 'VENDA'"), 4 * Times);
}

// The race harness itself: a stuck workstation must fail the race by name
// rather than hang the run, and the others still report.
void TestSaleConcurrency::aWorkstationThatHangsIsKilledAndNamed()
{
    const WorkstationsOutcome outcome = RunWorkstationProcesses(
        m_params,
        {{QStringLiteral("answer"), {QStringLiteral("fine")}}, {QStringLiteral("hang"), {}}},
        5000);
    QCOMPARE(outcome.failures,
             QStringList({"workstation 2 (hang) did not finish within 5 s and was killed"}));
    QCOMPARE(outcome.results, QList<QStringList>({{"fine"}, {}}));
}

SC_WORKSTATION_TEST_MAIN(TestSaleConcurrency)
#include "tst_saleconcurrency.moc"
