// Two workstations, each a process of its own with its own connection through
// the local Firebird server, change prices at the same moment: both raises
// count, and one product keeps one price row.
#include "pricing/pricedata.h"
#include "tests/pricing/pricingfixture.h"
#include "tests/support/testdatabase.h"
#include "tests/support/workstationprocesses.h"

#include <QtTest>

namespace {

// Arguments: sector, percentage, products expected. Gives why it was refused.
const RegisterWorkstationScenario raiseSector(
    QStringLiteral("raise sector"), [](Connection &connection, const QStringList &arguments) {
        const SectorUpdate result =
            UpdateSectorPrices(connection, arguments.value(0), arguments.value(1));
        if (result.result != SectorUpdate::Done || result.updated != arguments.value(2).toInt()) {
            return QStringList{QStringLiteral("update refused: %1 products").arg(result.updated)};
        }
        return QStringList();
    });

// Arguments: the price, then "row product" for each round. Each round saves
// that row of its window for that product, once the other workstation is at
// the same round.
const RegisterWorkstationScenario
    savePricesEachRound(QStringLiteral("save prices each round"),
                        [](Connection &connection, const QStringList &arguments) {
                            for (const QString &round : arguments.mid(1)) {
                                const QStringList ids = round.split(' ');
                                WaitForOtherWorkstations();
                                SavePrices(connection, {ids.value(0).toInt(), ids.value(1).toInt(),
                                                        arguments.value(0), "", ""});
                            }
                            return QStringList();
                        });

} // namespace

class TestPricingConcurrency : public QObject
{
    Q_OBJECT

private slots:
    void twoRaisesBothCount();
    void twoSavesLeaveOnePriceRow();
};

void TestPricingConcurrency::twoRaisesBothCount()
{
    if (!TestDatabase::serverAvailable()) {
        SKIP_OR_FAIL_WITHOUT_SERVER();
    }
    const ConnectionParams params = TestDatabase::freshServerDatabase("pricing");
    Connection setup;
    DB_CHECK(setup.open(params));
    QList<int> products;
    for (int index = 0; index < 50; ++index) {
        int id = 0;
        DB_CHECK(id = AddProduct(
                     setup, QStringLiteral("V%1").arg(index),
                     {{"SETOR", "Vendas"}, {"PRECO_VENDA", "R$ 100,00"}, {"CUSTO", "R$ 60,00"}}));
        products << id;
    }
    const WorkstationRun raise{"raise sector", {"Vendas", "10", "50"}};
    const WorkstationsOutcome outcome = RunWorkstationProcesses(params, {raise, raise});
    QCOMPARE(outcome.failures + outcome.results[0] + outcome.results[1], QStringList());
    for (int id : products) {
        QCOMPARE(Text(setup, "ESTOQUE", "PRECO_VENDA", id), QString("121,00"));
    }
}

void TestPricingConcurrency::twoSavesLeaveOnePriceRow()
{
    if (!TestDatabase::serverAvailable()) {
        SKIP_OR_FAIL_WITHOUT_SERVER();
    }
    const ConnectionParams params = TestDatabase::freshServerDatabase("prices");
    Connection setup;
    DB_CHECK(setup.open(params));
    constexpr int Rounds = 10;
    QList<int> products;
    QStringList firstRows{"10"};
    QStringList secondRows{"20"};
    for (int round = 0; round < Rounds; ++round) {
        int product = 0;
        DB_CHECK(product = AddProduct(setup, QStringLiteral("P%1").arg(round)));
        products << product;
        // Each window showed a new row of its own before either saved.
        int firstRow = 0;
        int secondRow = 0;
        DB_CHECK(firstRow = NextId(setup, "PRECOS_PROD"));
        DB_CHECK(secondRow = NextId(setup, "PRECOS_PROD"));
        firstRows << QStringLiteral("%1 %2").arg(firstRow).arg(product);
        secondRows << QStringLiteral("%1 %2").arg(secondRow).arg(product);
    }
    const WorkstationsOutcome outcome = RunWorkstationProcesses(
        params, {{"save prices each round", firstRows}, {"save prices each round", secondRows}});
    QCOMPARE(outcome.failures + outcome.results[0] + outcome.results[1], QStringList());
    for (int product : products) {
        QCOMPARE(Count(setup, "PRECOS_PROD", "ID_PROD = ?", {product}), 1);
    }
}

SC_WORKSTATION_TEST_MAIN(TestPricingConcurrency)
#include "tst_pricingconcurrency.moc"
