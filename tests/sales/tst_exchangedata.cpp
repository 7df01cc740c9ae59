// The exchange of goods: recording, the quantity rule, finishing once on a
// finished sale, stock moved once, applied rows read-only and the bills
// re-spread to the cent.
#include "data/money.h"
#include "sales/exchangedata.h"
#include "sales/saledata.h"
#include "tests/sales/salefixture.h"
#include "tests/support/testdatabase.h"

#include <QtTest>

// Tests of the exchange of goods on a sale. RecordExchange writes a pending row in
// HIST_TROCA_VENDA for the shirt line, and FinishExchange applies every pending row of a finished
// sale together. Applying puts the line's pieces back in stock once, takes each chosen product
// out, sets the rows to STATUS 1 and spreads the new value over the sale's open bills. Once
// applied, a row refuses edits, and a second FinishExchange with nothing pending is refused
// without writing anything. Each test starts from a fresh seeded database, and finishedSale builds
// the finished sale through FinishSale, either in cash or in card bills.
class TestExchangeData : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void quantityAnswer_data();
    void quantityAnswer();
    void finishingReturnsTheLineAndTakesTheProduct();
    void openSaleIsRefused();
    void secondFinishingChangesNothing();
    void appliedRowsAreReadOnly();
    void billsShareTheNewValue_data();
    void billsShareTheNewValue();
    void productTakenShortOfStockRefuses();

private:
    // A finished sale of 3 white shirts (R$ 30,00 each, 90) on card in `bills`.
    int finishedSale(int bills, double downPayment = 0);
    // Records one exchange of the sale's shirt line for the product `taken`, with the quantity as
    // it was typed; a colour, if given, is set afterwards on the new row.
    int record(int sale, int taken, const QString &quantity, std::optional<int> colour = {});

    Connection m_db;
    SaleFixture m_shop;
    const QDate m_today = QDate::currentDate();
};

void TestExchangeData::init()
{
    DB_CHECK(TestDatabase::openFresh(m_db));
    DB_CHECK(m_shop = SeedSaleData(m_db));
}

int TestExchangeData::finishedSale(int bills, double downPayment)
{
    const int id = NewSale(m_db, m_today);
    // Unit price typed as "30", so the line is worth 90.
    AddSaleLine(m_db, id, {m_shop.shirt, "C100", "Camiseta", "3", "30", m_shop.white, "Branco P"});
    SaveSale(m_db, id, {QString(), BrazilianDateText(m_today), "Ana Paula", m_shop.seller});
    FinishSaleOptions options;
    // With bills, the sale is paid by card with one due date per bill at 0, 30, 60… days; with
    // none, it is paid in cash.
    options.paymentForm = bills > 0 ? CardPaymentForm : CashPaymentForm;
    for (int i = 0; i < bills; ++i) {
        options.cardDueDates << m_today.addDays(30 * i);
    }
    options.commissionRate = "0";
    FinishSale(m_db, id, options);
    // ENTRADA is written after finishing, so the bills are already split and only a later exchange
    // re-spread takes the down payment into account.
    ExecSql(m_db, "update PONTOVENDA set ENTRADA = ? where ID = ?", {NumberText(downPayment), id});
    return id;
}

int TestExchangeData::record(int sale, int taken, const QString &quantity,
                             std::optional<int> colour)
{
    ExchangeInput input;
    input.saleId = sale;
    input.lineProductId = m_shop.shirt;
    input.takenProductId = taken;
    input.quantity = quantity;
    input.user = "caixa";
    input.today = m_today;
    const int id = RecordExchange(m_db, input);
    if (colour) {
        SetExchangeColour(m_db, id, *colour);
    }
    return id;
}

void TestExchangeData::quantityAnswer_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("quantity");
    // Only a whole number is taken as typed; a decimal, letters or an empty answer are stored as
    // 1.
    QTest::newRow("whole") << "2" << 2;
    QTest::newRow("decimal") << "1,5" << 1;
    QTest::newRow("letters") << "dois" << 1;
    QTest::newRow("empty") << "" << 1;
}

void TestExchangeData::quantityAnswer()
{
    QFETCH(QString, answer);
    QFETCH(int, quantity);
    int sale = 0;
    DB_CHECK(sale = finishedSale(0));
    int id = 0;
    DB_CHECK(id = record(sale, m_shop.trousers, answer));
    QCOMPARE(SelectValue(m_db, "select QTD from HIST_TROCA_VENDA where ID = ?", {id}).toInt(),
             quantity);
    // V_TOTAL is the quantity times the trousers' price of 100, e.g. "200" for 2.
    QCOMPARE(
        SelectValue(m_db, "select V_TOTAL from HIST_TROCA_VENDA where ID = ?", {id}).toString(),
        NumberText(quantity * 100.0));
}

void TestExchangeData::finishingReturnsTheLineAndTakesTheProduct()
{
    int sale = 0;
    DB_CHECK(sale = finishedSale(0));
    // The sale took 3 white shirts out of 10.
    QCOMPARE(Pieces(m_db, "COR", m_shop.white), 7);
    DB_CHECK(record(sale, m_shop.shirt, "1", m_shop.black));
    // The trousers have no colours, so only the product stock moves.
    DB_CHECK(record(sale, m_shop.trousers, "1")); // no colours: the product alone
    ExchangeResult result;
    DB_CHECK(result = FinishExchange(m_db, sale));
    // The two rows count as applied, but the one line they share is returned only once.
    QCOMPARE(result.applied, 2);
    QCOMPARE(result.linesReturned, 1);
    // The white colour gets all 3 pieces back (7 → 10), even though only one exchange names that
    // line's colour.
    QCOMPARE(Pieces(m_db, "COR", m_shop.white), 10); // the whole line of 3 back
    QCOMPARE(Pieces(m_db, "COR", m_shop.black), 4);
    // Shirt stock: 15 − 3 sold + 3 returned − 1 black taken = 14; trousers 20 − 1 = 19; black
    // colour 5 − 1 = 4.
    QCOMPARE(Pieces(m_db, "ESTOQUE", m_shop.shirt), 14);
    QCOMPARE(Pieces(m_db, "ESTOQUE", m_shop.trousers), 19);
    QCOMPARE(CountRows(m_db, "HIST_TROCA_VENDA", "STATUS = 1"), 2);
    // A sale paid in cash has no bills: nothing else changes.
    QVERIFY(result.updatedBills.isEmpty());
    // The new value is the sum of what was taken, trousers 100 plus the black shirt 50, in place
    // of the line's 90.
    QCOMPARE(result.newValue, 150.0);
}

void TestExchangeData::openSaleIsRefused()
{
    // The sale is never finished, so the exchange recorded on it is pending on an open sale.
    const int sale = NewSale(m_db, m_today);
    DB_CHECK(AddSaleLine(m_db, sale,
                         {m_shop.shirt, "C100", "Camiseta", "1", "30", m_shop.white, "Branco P"}));
    DB_CHECK(record(sale, m_shop.trousers, "1"));
    const QStringList before = SaleTablesSnapshot(m_db);
    QString shown;
    try {
        FinishExchange(m_db, sale);
    } catch (const SaleRefused &refused) {
        shown = refused.message();
    }
    QCOMPARE(shown, QString("Essa venda ainda não foi finalizada!"));
    QCOMPARE(SaleTablesSnapshot(m_db), before);
}

void TestExchangeData::secondFinishingChangesNothing()
{
    int sale = 0;
    DB_CHECK(sale = finishedSale(3));
    DB_CHECK(record(sale, m_shop.trousers, "1"));
    DB_CHECK(FinishExchange(m_db, sale));
    // The history table is added to the snapshot so that the check also covers the exchange rows.
    const QStringList before = SaleTablesSnapshot(m_db) + TableRows(m_db, "HIST_TROCA_VENDA");
    QString shown;
    try {
        FinishExchange(m_db, sale);
    } catch (const SaleRefused &refused) {
        shown = refused.message();
    }
    QCOMPARE(shown, NoPendingExchangeMessage());
    QCOMPARE(SaleTablesSnapshot(m_db) + TableRows(m_db, "HIST_TROCA_VENDA"), before);
    // A later exchange on the same line takes its product out, the line stays returned.
    DB_CHECK(record(sale, m_shop.trousers, "2"));
    ExchangeResult again;
    DB_CHECK(again = FinishExchange(m_db, sale));
    // The line was already returned by the first finishing, so only the 2 trousers come out (19 →
    // 17) and white stays at 10.
    QCOMPARE(again.linesReturned, 0);
    QCOMPARE(again.applied, 1);
    QCOMPARE(Pieces(m_db, "COR", m_shop.white), 10);
    QCOMPARE(Pieces(m_db, "ESTOQUE", m_shop.trousers), 17);
}

void TestExchangeData::appliedRowsAreReadOnly()
{
    int sale = 0;
    DB_CHECK(sale = finishedSale(0));
    int id = 0;
    DB_CHECK(id = record(sale, m_shop.trousers, "1"));
    // Before it is applied, a row can change its quantity, and V_TOTAL is recomputed (2 × 100 =
    // 200).
    DB_CHECK(UpdateExchangeQuantity(m_db, id, "2"));
    QCOMPARE(
        SelectValue(m_db, "select V_TOTAL from HIST_TROCA_VENDA where ID = ?", {id}).toString(),
        QString("200"));
    DB_CHECK(FinishExchange(m_db, sale));
    const QStringList before = TableRows(m_db, "HIST_TROCA_VENDA");
    // After applying, a quantity change, a delete and a colour change all throw SaleRefused and
    // leave the rows as they were.
    QVERIFY_THROWS_EXCEPTION(SaleRefused, UpdateExchangeQuantity(m_db, id, "5"));
    QVERIFY_THROWS_EXCEPTION(SaleRefused, DeleteExchange(m_db, id));
    QVERIFY_THROWS_EXCEPTION(SaleRefused, SetExchangeColour(m_db, id, m_shop.black));
    QCOMPARE(TableRows(m_db, "HIST_TROCA_VENDA"), before);
}

void TestExchangeData::billsShareTheNewValue_data()
{
    QTest::addColumn<int>("bills");
    QTest::addColumn<int>("settled"); // how many of the first bills were paid
    QTest::addColumn<double>("downPayment");
    QTest::addColumn<QStringList>("amounts");
    // 90 in 3 card bills (30 each), exchanged for one piece at 120.
    QTest::newRow("three open bills")
        << 3 << 0 << 0.0 << QStringList{"R$ 40,00", "R$ 40,00", "R$ 40,00"};
    // The paid first bill keeps its 30; the rest, 120 − 30 = 90, goes to the two open bills as 45
    // each.
    QTest::newRow("one of three settled")
        << 3 << 1 << 0.0 << QStringList{"R$ 30,00", "R$ 45,00", "R$ 45,00"};
    // The down payment of 20 comes off first: 100 / 3 = 33,33, with the last bill taking the extra
    // cent.
    QTest::newRow("with a down payment")
        << 3 << 0 << 20.0 << QStringList{"R$ 33,33", "R$ 33,33", "R$ 33,34"};
}

void TestExchangeData::billsShareTheNewValue()
{
    QFETCH(int, bills);
    QFETCH(int, settled);
    QFETCH(double, downPayment);
    QFETCH(QStringList, amounts);
    // The trousers' price is raised to 120 before the sale exists, so the exchange is worth 120.
    DB_CHECK(ExecSql(m_db, "update ESTOQUE set PRECO_VENDA = ? where ID = ?",
                     {"R$ 120,00", m_shop.trousers}));
    int sale = 0;
    DB_CHECK(sale = finishedSale(bills, downPayment));
    // Marks the first `settled` bills by ID as paid; with 0, no bill is marked.
    DB_CHECK(ExecSql(m_db, "update CONTASARECEBER set STATUS = 1 where ID in (select first " +
                               QString::number(settled) + " ID from CONTASARECEBER order by ID)"));
    DB_CHECK(record(sale, m_shop.trousers, "1"));
    DB_CHECK(FinishExchange(m_db, sale));
    QStringList stored;
    SqlQuery query(m_db);
    query.exec("select VALOR from CONTASARECEBER order by ID");
    while (query.next()) {
        stored << query.value(0).toString();
    }
    QCOMPARE(stored, amounts);
}

void TestExchangeData::productTakenShortOfStockRefuses()
{
    int sale = 0;
    DB_CHECK(sale = finishedSale(0));
    // Six black shirts are asked for against 5 in stock.
    DB_CHECK(record(sale, m_shop.shirt, "6", m_shop.black)); // 5 in stock
    const QStringList before = SaleTablesSnapshot(m_db) + TableRows(m_db, "HIST_TROCA_VENDA");
    QString shown;
    try {
        FinishExchange(m_db, sale);
    } catch (const SaleRefused &refused) {
        shown = refused.message();
    }
    QCOMPARE(shown, QString("A ref.: C100 não possui quantidade em estoque suficiente"));
    // The refusal writes nothing, and the exchange row stays pending.
    QCOMPARE(SaleTablesSnapshot(m_db) + TableRows(m_db, "HIST_TROCA_VENDA"), before);
}

QTEST_GUILESS_MAIN(TestExchangeData)
#include "tst_exchangedata.moc"
