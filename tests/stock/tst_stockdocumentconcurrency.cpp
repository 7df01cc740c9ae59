// Two workstations, each a process with its own connection through the local
// Firebird server, launch the same document at once, or launch an exit while
// a quick sale takes the same last pieces: nothing is counted twice or lost.
#include "sales/saledata.h"
#include "stock/stockdocument.h"
#include "tests/stock/stockdocumentfixture.h"
#include "tests/support/testdatabase.h"
#include "tests/support/workstationprocesses.h"

#include <QtTest>

#include <functional>

namespace {

// The result of one workstation in a race, built by Race from what its process returned.
struct Outcome
{
    // True only when the scenario returned "done" as its first item.
    bool done = false;
    QString refusal; // a typed refusal: the other workstation had it
    QString failure; // anything else
};

// Gives "done" or the typed refusal; any other error fails the workstation.
QStringList DoneOrRefused(const std::function<void()> &work)
{
    // Any other exception leaves DoneOrRefused untouched.
    try {
        work();
        // The first item gives the outcome; a refusal adds its message as the second item, which
        // Race reads.
        return {QStringLiteral("done")};
    } catch (const StockDocumentRefused &refused) {
        return {QStringLiteral("refused"), refused.message()};
    } catch (const SaleRefused &refused) {
        return {QStringLiteral("refused"), refused.message()};
    }
}

// Each scenario is registered under the name a WorkstationRun asks for. This one leaves the kind
// at its default and ignores its arguments.
const RegisterWorkstationScenario launchEntry(QStringLiteral("launch entry"),
                                              [](Connection &connection, const QStringList &) {
                                                  return DoneOrRefused([&] {
                                                      StockLaunchOptions options;
                                                      options.documentType =
                                                          QStringLiteral("Compras");
                                                      options.cashType = QStringLiteral("Loja");
                                                      LaunchStockDocument(connection, options);
                                                  });
                                              });

// An exit launch typed "Venda" with cash "Loja", ignoring its arguments.
const RegisterWorkstationScenario launchExit(QStringLiteral("launch exit"),
                                             [](Connection &connection, const QStringList &) {
                                                 return DoneOrRefused([&] {
                                                     StockLaunchOptions options;
                                                     options.kind = StockDocumentKind::Exit;
                                                     options.documentType =
                                                         QStringLiteral("Venda");
                                                     options.cashType = QStringLiteral("Loja");
                                                     LaunchStockDocument(connection, options);
                                                 });
                                             });

// Arguments: the sale.
const RegisterWorkstationScenario
    finishSale(QStringLiteral("finish sale"),
               [](Connection &connection, const QStringList &arguments) {
                   // Finishes the sale whose id is the first argument, paid in cash with zero
                   // commission. A SaleRefused comes back as "refused" with its message.
                   return DoneOrRefused([&] {
                       FinishSaleOptions cash;
                       cash.paymentForm = CashPaymentForm;
                       cash.commissionRate = QStringLiteral("0");
                       FinishSale(connection, arguments.value(0).toInt(), cash);
                   });
               });

// Arguments: the order.
const RegisterWorkstationScenario launchOrder(QStringLiteral("launch order"), [](Connection
                                                                                     &connection,
                                                                                 const QStringList
                                                                                     &arguments) {
    // The order id comes from the first argument. Three instalments with fixed dates make a set of
    // bills the test can count.
    return DoneOrRefused([&] {
        StockLaunchOptions options;
        options.kind = StockDocumentKind::Order;
        options.orderId = arguments.value(0).toInt();
        options.bills = OrderBillsRequest{"3", "NF 1", {"10/04/2026", "10/05/2026", "10/06/2026"}};
        options.deliveryDate = QStringLiteral("20/03/2026");
        LaunchStockDocument(connection, options);
    });
});

// What another workstation does to a pending line: launches it, deletes it,
// makes it an exit line, moves it to another order.
const QHash<QString, QString> LineChanges{
    {QStringLiteral("launched"),
     QStringLiteral("update ACOMPANHAMENTO set STATUS = 1 where ID = ?")},
    {QStringLiteral("deleted"), QStringLiteral("delete from ACOMPANHAMENTO where ID = ?")},
    {QStringLiteral("re-typed"),
     QStringLiteral("update ACOMPANHAMENTO set TIPO = 'SAIDA' where ID = ?")},
    {QStringLiteral("moved"),
     QStringLiteral("update ACOMPANHAMENTO set ID_OP = ID_OP + 1 where ID = ?")},
};

// Arguments: the change, the line. Holds the line changed and commits only
// once the launch is seen waiting for a row, i.e. past the lines before it.
const RegisterWorkstationScenario changeLine(
    QStringLiteral("change line"), [](Connection &connection, const QStringList &arguments) {
        // The change runs inside an open transaction, so it stays uncommitted and the changed row
        // stays held against the launch until commit.
        TransactionScope scope(connection);
        // The first argument selects the statement from LineChanges, and the second argument is
        // the line id.
        ExecSql(connection, LineChanges.value(arguments.value(0)), {arguments.value(1).toInt()});
        // The change is already made before this release, so the launch always starts against a
        // held line.
        WaitForOtherWorkstations();
        // Blocks until another connection is seen waiting on a statement containing this text.
        // That means the launch has read the first line and is stuck on the held second one.
        WaitUntilAnotherWorkstationWaits(QStringLiteral("from ACOMPANHAMENTO where"));
        // Committing releases the row. The launch then resumes and must see the line as it was
        // changed.
        scope.commit();
        return QStringList{"committed while the launch waited"};
    });

// The launch meets the holder once the line is held.
const RegisterWorkstationScenario launchWhileHeld(
    QStringLiteral("launch while held"), [](Connection &connection, const QStringList &arguments) {
        // Released together with the holder, which by then has already changed and holds the line.
        WaitForOtherWorkstations();
        return DoneOrRefused([&] {
            StockLaunchOptions options;
            options.cashType = QStringLiteral("Loja");
            options.documentType = QStringLiteral("Compras");
            // An argument above 0 is an order id and makes this an order launch. Zero keeps an
            // entry launch typed "Compras".
            if (arguments.value(0).toInt() > 0) {
                options.kind = StockDocumentKind::Order;
                options.orderId = arguments.value(0).toInt();
                options.bills =
                    OrderBillsRequest{"3", "NF 1", {"10/04/2026", "10/05/2026", "10/06/2026"}};
                options.deliveryDate = QStringLiteral("20/03/2026");
            }
            LaunchStockDocument(connection, options);
        });
    });

// Each side in a workstation process of its own, released together.
std::pair<Outcome, Outcome> Race(const ConnectionParams &params, const WorkstationRun &first,
                                 const WorkstationRun &second)
{
    // Both runs start in separate processes on the same server database. Their results come back
    // in the order the runs were given.
    const WorkstationsOutcome outcome = RunWorkstationProcesses(params, {first, second});
    Outcome sides[2];
    for (int i = 0; i < 2; ++i) {
        const QStringList results = outcome.results.value(i);
        // A missing result reads as empty text, which leaves done false and no refusal.
        sides[i].done = results.value(0) == QStringLiteral("done");
        if (results.value(0) == QStringLiteral("refused")) {
            sides[i].refusal = results.value(1);
        }
    }
    // Failures are not split by side: all of them go to the first side and the second stays empty.
    // That is why the tests compare the sum of both.
    sides[0].failure = outcome.failures.join(QLatin1Char('\n'));
    return {sides[0], sides[1]};
}

} // namespace

class TestStockDocumentConcurrency : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void oneEntryLaunchedTwiceCountsOnce();
    void exitAndQuickSaleRaceForTheLastPieces();
    void oneOrderLaunchedTwiceGivesOneSetOfBills();
    void lineChangedWhileTheLaunchWaitsIsNotTaken_data();
    void lineChangedWhileTheLaunchWaitsIsNotTaken();

private:
    ConnectionParams m_params;
    Connection m_db;
    DocumentShop m_shop;
};

void TestStockDocumentConcurrency::init()
{
    // Without a reachable server, the test is skipped or failed through the macro.
    if (!TestDatabase::serverAvailable()) {
        SKIP_OR_FAIL_WITHOUT_SERVER();
    }
    // Each test gets a new server database. The test's own connection is closed, which also drops
    // one left open by the previous test, and reopened on it to seed and check.
    m_params = TestDatabase::freshServerDatabase("documents");
    m_db.close();
    DB_CHECK(m_db.open(m_params));
    DB_CHECK(m_shop = SeedDocumentShop(m_db));
}

void TestStockDocumentConcurrency::oneEntryLaunchedTwiceCountsOnce()
{
    // 4 × 10 + 3 × 10 = 70, so a single count gives one cash row of −70.
    AddPendingLine(m_db, "ENTRADA", "T100", 4, m_shop.blue, "2", "10");
    AddPendingLine(m_db, "ENTRADA", "P300", 3, 0, "0,5", "10");
    const WorkstationRun launch{QStringLiteral("launch entry"), {}};
    const auto [one, two] = Race(m_params, launch, launch);
    QCOMPARE(one.failure + two.failure, QString());
    // Exactly one side launches. The other is refused with the nothing-pending message, and
    // because the winner's refusal is empty, the joined text equals that message.
    QCOMPARE(int(one.done) + int(two.done), 1);
    QCOMPARE(one.refusal + two.refusal, QString("Nenhum item pendente para lançar"));
    // Blue's 10+4 = 14 and plain's 7+3 = 10 each appear only once.
    QCOMPARE(Value(m_db, "select QTD from COR where ID = ?", {m_shop.blue}).toInt(), 14);
    QCOMPARE(Value(m_db, "select QTD from ESTOQUE where ID = ?", {m_shop.plain}).toInt(), 10);
    QCOMPARE(Count(m_db, "CAIXA"), 1);
    QCOMPARE(Value(m_db, "select VALOR from CAIXA").toString(), "-70");
    QCOMPARE(Count(m_db, "ACOMPANHAMENTO", "STATUS = 1"), 2);
}

void TestStockDocumentConcurrency::exitAndQuickSaleRaceForTheLastPieces()
{
    // A seller is inserted and set on the sale before the race.
    const int seller =
        InsertRow(m_db, "VENDEDOR", {"NOME", "COMISSAO", "TIPO"}, {"Ana", "0", "Vendedor"});
    // The exit line takes all 5 red pieces, and the sale asks for the same 5, so only one of them
    // can be covered.
    AddPendingLine(m_db, "SAIDA", "T100", 5, m_shop.red, "1", "10");
    int sale = 0;
    DB_CHECK(sale = NewSale(m_db));
    DB_CHECK(AddSaleLine(
        m_db, sale,
        {m_shop.fabric, "T100", "Malha azul", "5", "R$ 10,00", m_shop.red, "Vermelho G"}));
    ExecSql(m_db, "update PONTOVENDA set ID_VEND = ? where ID = ?", {seller, sale});
    const auto [exited, sold] = Race(m_params, {QStringLiteral("launch exit"), {}},
                                     {QStringLiteral("finish sale"), {QString::number(sale)}});
    QCOMPARE(exited.failure + sold.failure, QString());
    QCOMPARE(int(exited.done) + int(sold.done), 1);
    // Whichever side wins, red ends at 0 and the fabric loses the 5 pieces just once.
    QCOMPARE(Value(m_db, "select QTD from COR where ID = ?", {m_shop.red}).toInt(), 0);
    QCOMPARE(Value(m_db, "select QTD from ESTOQUE where ID = ?", {m_shop.fabric}).toInt(), 10);
    // Only the one that had the pieces wrote its rows.
    QCOMPARE(Count(m_db, "CAIXA"), 1);
    // The exit line counts as launched only if the exit won, and the sale has status 1 only if the
    // sale won.
    QCOMPARE(Count(m_db, "ACOMPANHAMENTO", "TIPO = 'SAIDA' and STATUS = 1"), int(exited.done));
    QCOMPARE(Count(m_db, "PONTOVENDA", "STATUS = 1"), int(sold.done));
}

void TestStockDocumentConcurrency::oneOrderLaunchedTwiceGivesOneSetOfBills()
{
    const int order = AddOrder(m_db, m_shop.supplier, "Malhas Sul");
    AddPendingLine(m_db, "PEDIDO", "T100", 10, m_shop.blue, "4", "20", order);
    AddPendingLine(m_db, "PEDIDO", "P300", 100, 0, QString(), "1", order);
    // Both processes launch the same order with the same bill request.
    const WorkstationRun launch{QStringLiteral("launch order"), {QString::number(order)}};
    const auto [one, two] = Race(m_params, launch, launch);
    QCOMPARE(one.failure + two.failure, QString());
    QCOMPARE(int(one.done) + int(two.done), 1);
    // The loser's message is the text of the received-order refusal.
    QCOMPARE(one.refusal + two.refusal, QString("Este pedido já foi lançado no estoque"));
    QCOMPARE(Count(m_db, "CONTASAPAGAR"), 3);
    // The 300 splits into three bills of R$ 100,00, and only one set of bills is written.
    QCOMPARE(Count(m_db, "CONTASAPAGAR", "VALOR = 'R$ 100,00'"), 3);
    QCOMPARE(Value(m_db, "select QTD from COR where ID = ?", {m_shop.blue}).toInt(), 20);
    QCOMPARE(Value(m_db, "select QTD from ESTOQUE where ID = ?", {m_shop.plain}).toInt(), 107);
}

void TestStockDocumentConcurrency::lineChangedWhileTheLaunchWaitsIsNotTaken_data()
{
    QTest::addColumn<bool>("order");
    QTest::addColumn<QString>("change");
    QTest::newRow("entry, second line launched elsewhere") << false << "launched";
    QTest::newRow("entry, second line deleted") << false << "deleted";
    QTest::newRow("entry, second line made an exit line") << false << "re-typed";
    QTest::newRow("order, second line launched elsewhere") << true << "launched";
    QTest::newRow("order, second line moved to another order") << true << "moved";
}

// The launch has taken the first line and waits for the second, which the
// other workstation holds changed: once that one commits, only the first
// line is launched and counted.
void TestStockDocumentConcurrency::lineChangedWhileTheLaunchWaitsIsNotTaken()
{
    QFETCH(bool, order);
    QFETCH(QString, change);
    // Order rows use PEDIDO lines on a new order; entry rows use ENTRADA lines with order 0.
    const QString type = order ? "PEDIDO" : "ENTRADA";
    const int orderId = order ? AddOrder(m_db, m_shop.supplier, "Malhas Sul") : 0;
    // The first line is 3 blue pieces at 10, worth 30. The second line is 3 plain pieces, also at
    // 10.
    const int first = AddPendingLine(m_db, type, "T100", 3, m_shop.blue, "1,5", "10", orderId);
    const int second = AddPendingLine(m_db, type, "P300", 3, 0, "0,5", "10", orderId);
    // TIPO, STATUS and ID_OP are joined into one text, so any of the four changes shows as a
    // difference. coalesce turns an entry line's missing order into 0.
    const QString secondLineState = "select TIPO || '/' || STATUS || '/' || coalesce(ID_OP, 0) "
                                    "from ACOMPANHAMENTO where ID = ?";
    const QString secondBefore = Value(m_db, secondLineState, {second}).toString();
    const WorkstationsOutcome outcome = RunWorkstationProcesses(
        m_params,
        {{QStringLiteral("change line"), {change, QString::number(second)}},
         {QStringLiteral("launch while held"), {QString::number(orderId)}}},
        60000);
    QVERIFY2(outcome.failures.isEmpty(), qPrintable(outcome.failures.join('\n')));
    // The holder committed only while the launch was waiting, and the launch went through instead
    // of being refused or failing.
    QCOMPARE(outcome.results,
             QList<QStringList>({{"committed while the launch waited"}, {"done"}}));
    // Blue rises 10+3 = 13, while plain stays at 7 because the changed second line was not
    // counted.
    QCOMPARE(Value(m_db, "select QTD from COR where ID = ?", {m_shop.blue}).toInt(), 13);
    QCOMPARE(Value(m_db, "select QTD from ESTOQUE where ID = ?", {m_shop.plain}).toInt(), 7);
    // Launched by this launch: the first line alone, and only its value counted.
    QCOMPARE(Value(m_db, "select list(ID) from ACOMPANHAMENTO where TIPO_ENTRADA is not null")
                 .toString(),
             QString::number(first));
    // For an order, 30 over three instalments gives R$ 10,00 per bill and the order is received.
    // For an entry, there is one cash row of −30.
    if (order) {
        QCOMPARE(Count(m_db, "CONTASAPAGAR"), 3);
        QCOMPARE(Count(m_db, "CONTASAPAGAR", "VALOR = 'R$ 10,00'"), 3);
        QCOMPARE(Value(m_db, "select STATUS from PEDIDO where ID = ?", {orderId}).toInt(), 1);
    } else {
        QCOMPARE(Count(m_db, "CAIXA"), 1);
        QCOMPARE(Value(m_db, "select VALOR from CAIXA").toString(), "-30");
    }
    // The second line is as the other workstation left it.
    if (change != "deleted") {
        QVERIFY(Value(m_db, secondLineState, {second}).toString() != secondBefore);
    }
}

SC_WORKSTATION_TEST_MAIN(TestStockDocumentConcurrency)
#include "tst_stockdocumentconcurrency.moc"
