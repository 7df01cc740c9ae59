// Two workstations, each with its own connection through the local Firebird
// server, change prices at the same moment: both raises count, and one
// product keeps one price row.
#include "pricing/pricedata.h"
#include "tests/pricing/pricingfixture.h"
#include "tests/support/testdatabase.h"
#include "tests/support/workstations.h"

#include <QtTest>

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
    auto raise = [](Connection &connection) {
        const SectorUpdate result = UpdateSectorPrices(connection, "Vendas", "10");
        if (result.result != SectorUpdate::Done || result.updated != 50) {
            throw DbError("update refused");
        }
    };
    QCOMPARE(RunOnTwoWorkstations(params, raise), QStringList());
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
    for (int round = 0; round < 10; ++round) {
        int product = 0;
        DB_CHECK(product = AddProduct(setup, QStringLiteral("P%1").arg(round)));
        // Each window showed a new row of its own before either saved.
        int firstRow = 0;
        int secondRow = 0;
        DB_CHECK(firstRow = NextId(setup, "PRECOS_PROD"));
        DB_CHECK(secondRow = NextId(setup, "PRECOS_PROD"));
        QCOMPARE(RunOnTwoWorkstations(
                     params,
                     [&](Connection &connection) {
                         SavePrices(connection, {firstRow, product, "10", "", ""});
                     },
                     [&](Connection &connection) {
                         SavePrices(connection, {secondRow, product, "20", "", ""});
                     }),
                 QStringList());
        QCOMPARE(Count(setup, "PRECOS_PROD", "ID_PROD = ?", {product}), 1);
    }
}

QTEST_GUILESS_MAIN(TestPricingConcurrency)
#include "tst_pricingconcurrency.moc"
