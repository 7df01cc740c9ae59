// Launching entries, exits and orders: what reaches the stock, the lines,
// the cash book and the bills, and that a refused or failed launch leaves
// every row as it was.
#include "stock/stockdocument.h"
#include "tests/stock/stockdocumentfixture.h"
#include "tests/support/testdatabase.h"

#include <QtTest>

// Registers the refusal reason with Qt's meta-type system, so the data-driven tests can keep it in
// a QTest column and read it back with QFETCH.
Q_DECLARE_METATYPE(StockDocumentRefused::Reason)

namespace {

// Builds the options for an entry launch. The type ends up in each launched line's TIPO_ENTRADA
// and in the cash history text, as in "ENTRADA NO ESTOQUE - Compras". The cash type is left unset
// here, so each test sets it itself.
StockLaunchOptions EntryOptions(const QString &type = QStringLiteral("Compras"))
{
    StockLaunchOptions options;
    options.kind = StockDocumentKind::Entry;
    options.documentType = type;
    return options;
}

// Exit counterpart of EntryOptions. Its type shows up in the cash history as "SAIDA DO ESTOQUE -
// Venda".
StockLaunchOptions ExitOptions(const QString &type = QStringLiteral("Venda"))
{
    StockLaunchOptions options;
    options.kind = StockDocumentKind::Exit;
    options.documentType = type;
    return options;
}

// Builds an order launch. The instalment count is kept as text, so the launch itself must parse
// it: the tests pass "dois", "1,5" and " 3 ". The document number is always "NF 77", and the due
// dates are matched to instalments in the order given. The delivery text becomes the launched
// lines' DATA and the order's DT_ENTREGA.
StockLaunchOptions OrderOptions(int orderId, const QString &instalments,
                                const QList<QString> &dueDates,
                                const QString &delivery = QStringLiteral("20/03/2026"))
{
    StockLaunchOptions options;
    options.kind = StockDocumentKind::Order;
    options.orderId = orderId;
    options.bills = OrderBillsRequest{instalments, QStringLiteral("NF 77"), dueDates};
    options.deliveryDate = delivery;
    return options;
}

// The refusal a launch gave, or nothing when it went through.
std::optional<StockDocumentRefused::Reason> Refusal(Connection &db,
                                                    const StockLaunchOptions &options)
{
    // Only a typed refusal is caught and turned into a value. A DbError or any other exception
    // passes out of Refusal to the test.
    try {
        LaunchStockDocument(db, options);
    } catch (const StockDocumentRefused &refused) {
        return refused.reason();
    }
    return std::nullopt;
}

} // namespace

class TestStockDocument : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void entryAddsEachKindOfLine();
    void secondLaunchFindsNothing();
    void exitTakesAndPostsItsTotal();
    void refusedLaunchWritesNothing_data();
    void refusedLaunchWritesNothing();
    void failureAtCashPostingLeavesEverything();
    void orderBecomesBillsAndIsReceived();
    void orderInstalmentsAddUpToTheTotal();
    void refusedOrderWritesNothing_data();
    void refusedOrderWritesNothing();
    void failureAtLastBillLeavesEverything();
    void deletingTouchesOnlyPendingLines();
    void deletingAnOrder();
    void exitCheckFindsTheUncoveredLine();

private:
    Connection m_db;
    DocumentShop m_shop;
};

void TestStockDocument::init()
{
    // Each test starts from a fresh database and a freshly seeded shop, so counts such as one
    // CAIXA row after a launch hold only within that test.
    DB_CHECK(TestDatabase::openFresh(m_db));
    DB_CHECK(m_shop = SeedDocumentShop(m_db));
}

void TestStockDocument::entryAddsEachKindOfLine()
{
    // Back-dates the colourless product. The later check then shows that its ATUALIZADO stays at
    // 2020-01-01 while the fabric's moves to today.
    ExecSql(m_db, "update ESTOQUE set ATUALIZADO = ? where ID = ?",
            {QDate(2020, 1, 1), m_shop.plain});
    // Fabric line: 4 blue pieces, 2 kg, price 10. The price counts per piece, so this line adds 4
    // × 10 = 40 to the total.
    const int fabricLine = AddPendingLine(m_db, "ENTRADA", "T100", 4, m_shop.blue, "2", "10");
    // Elastic line in the white colour with no weight and price 2,50: it adds 2 × 2,50 = 5.
    const int elasticLine =
        AddPendingLine(m_db, "ENTRADA", "E200", 2, m_shop.white, QString(), "2,50", 0, "40");
    // Colourless line of 3 pieces and 0,5 kg, priced as "R$ 1,00". It adds 3, so the launch must
    // read prices that carry the currency prefix.
    const int plainLine = AddPendingLine(m_db, "ENTRADA", "P300", 3, 0, "0,5", "R$ 1,00");
    StockLaunchOptions options = EntryOptions();
    options.cashType = QStringLiteral("Loja");
    StockLaunchResult result;
    DB_CHECK(result = LaunchStockDocument(m_db, options));

    // Fabric: 10 pieces / 5,5 kg plus 4 / 2; the product holds the sums of its colours.
    QCOMPARE(Value(m_db, "select QTD from COR where ID = ?", {m_shop.blue}).toInt(), 14);
    QCOMPARE(Value(m_db, "select PESO from COR where ID = ?", {m_shop.blue}).toString(), "7,5");
    // 19 is blue's 14 plus the red colour's 5 pieces, and 8,5 kg is blue's 7,5 plus red's 1.
    QCOMPARE(Value(m_db, "select QTD from ESTOQUE where ID = ?", {m_shop.fabric}).toInt(), 19);
    QCOMPARE(Value(m_db, "select T_KG from ESTOQUE where ID = ?", {m_shop.fabric}).toString(),
             "8,5");
    QCOMPARE(Value(m_db, "select ATUALIZADO from ESTOQUE where ID = ?", {m_shop.fabric}).toDate(),
             QDate::currentDate());
    // Elastic: boxes and cones move, the registered metres stay.
    QCOMPARE(Value(m_db, "select QTD from COR where ID = ?", {m_shop.white}).toInt(), 5);
    QCOMPARE(Value(m_db, "select COD from COR where ID = ?", {m_shop.white}).toString(), "160");
    QCOMPARE(Value(m_db, "select PESO from COR where ID = ?", {m_shop.white}).toString(), "600");
    // Colourless: 7 / 1,5 plus 3 / 0,5; its date is left alone.
    QCOMPARE(Value(m_db, "select QTD from ESTOQUE where ID = ?", {m_shop.plain}).toInt(), 10);
    QCOMPARE(Value(m_db, "select T_KG from ESTOQUE where ID = ?", {m_shop.plain}).toString(), "2");
    QCOMPARE(Value(m_db, "select ATUALIZADO from ESTOQUE where ID = ?", {m_shop.plain}).toDate(),
             QDate(2020, 1, 1));

    // Each launched line, whatever its kind, gets status 1, the document type and today's
    // filter-date text.
    for (const int line : {fabricLine, elasticLine, plainLine}) {
        QCOMPARE(Value(m_db, "select STATUS from ACOMPANHAMENTO where ID = ?", {line}).toInt(), 1);
        QCOMPARE(
            Value(m_db, "select TIPO_ENTRADA from ACOMPANHAMENTO where ID = ?", {line}).toString(),
            "Compras");
        QCOMPARE(
            Value(m_db, "select DT_FILTRO from ACOMPANHAMENTO where ID = ?", {line}).toString(),
            FilterDateText(QDate::currentDate()));
    }
    // 40 + 5 + 3: the cash row is money out.
    QCOMPARE(result.total, 48.0);
    // The whole document posts one cash row, not one per line, and its value is stored as plain
    // text with no currency prefix.
    QCOMPARE(Count(m_db, "CAIXA"), 1);
    QCOMPARE(Value(m_db, "select VALOR from CAIXA").toString(), "-48");
    QCOMPARE(Value(m_db, "select HISTORICO from CAIXA").toString(),
             "ENTRADA NO ESTOQUE - Compras");
    QCOMPARE(Value(m_db, "select CAIXA from CAIXA").toString(), "Loja");
}

void TestStockDocument::secondLaunchFindsNothing()
{
    // Blue starts at 10 pieces, so one launch of this line leaves 14. The check after the refusal
    // shows it is still 14, proving the second launch added nothing.
    AddPendingLine(m_db, "ENTRADA", "T100", 4, m_shop.blue, "2");
    StockLaunchOptions options = EntryOptions();
    options.cashType = QStringLiteral("Loja");
    DB_CHECK(LaunchStockDocument(m_db, options));
    const QStringList after = Snapshot(m_db);
    // The first launch set the line to status 1, so the same options now find nothing pending. The
    // launch is refused, and the snapshot proves no row changed.
    QCOMPARE(Refusal(m_db, options), StockDocumentRefused::Reason::NothingPending);
    QCOMPARE(Snapshot(m_db), after);
    QCOMPARE(Value(m_db, "select QTD from COR where ID = ?", {m_shop.blue}).toInt(), 14);
}

void TestStockDocument::exitTakesAndPostsItsTotal()
{
    // Exit of 3 blue pieces, 1,5 kg at 10 (30), and 2 plain pieces, 0,5 kg at 10 (20). The cash
    // row gets +50, positive for money in. Blue drops 10−3 = 7 and 5,5−1,5 = 4; plain drops 7−2 =
    // 5 and 1,5−0,5 = 1.
    AddPendingLine(m_db, "SAIDA", "T100", 3, m_shop.blue, "1,5", "10");
    AddPendingLine(m_db, "SAIDA", "P300", 2, 0, "0,5", "10");
    // An entry line waiting in its own window is not part of the exit.
    const int entry = AddPendingLine(m_db, "ENTRADA", "P300", 9, 0);
    StockLaunchOptions options = ExitOptions();
    options.cashType = QStringLiteral("Loja");
    DB_CHECK(LaunchStockDocument(m_db, options));
    QCOMPARE(Value(m_db, "select QTD from COR where ID = ?", {m_shop.blue}).toInt(), 7);
    QCOMPARE(Value(m_db, "select PESO from COR where ID = ?", {m_shop.blue}).toString(), "4");
    QCOMPARE(Value(m_db, "select QTD from ESTOQUE where ID = ?", {m_shop.plain}).toInt(), 5);
    QCOMPARE(Value(m_db, "select T_KG from ESTOQUE where ID = ?", {m_shop.plain}).toString(), "1");
    QCOMPARE(Value(m_db, "select VALOR from CAIXA").toString(), "50");
    QCOMPARE(Value(m_db, "select HISTORICO from CAIXA").toString(), "SAIDA DO ESTOQUE - Venda");
    // Status 0 shows the entry line is still pending after the exit launch.
    QCOMPARE(Value(m_db, "select STATUS from ACOMPANHAMENTO where ID = ?", {entry}).toInt(), 0);
}

void TestStockDocument::refusedLaunchWritesNothing_data()
{
    // Columns: the line kind, the document type, the product ref, and the piece counts of up to
    // two bad lines in the named colour (zero means that line is not added). The last column is
    // the refusal expected.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("ref");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<StockDocumentRefused::Reason>("reason");
    using Reason = StockDocumentRefused::Reason;
    // Colour "blue", "red" (of the fabric) or "white" (of the elastic); 0 pieces: no line.
    QTest::newRow("exit 6 against 5") << "SAIDA"
                                      << "Venda"
                                      << "T100" << 6 << 0 << "red" << Reason::NotEnough;
    // Each line of 3 would fit alone, but the launch weighs both lines together against red's 5
    // pieces. FirstUncoveredExitLine, tested below, does not do this.
    QTest::newRow("two exit lines of 3 against 5")
        << "SAIDA"
        << "Venda"
        << "T100" << 3 << 3 << "red" << Reason::NotEnough;
    // An empty colour name maps to 0 through the hash. That gives a colourless line on a product
    // that has colours.
    QTest::newRow("plain line of a product with colours")
        << "ENTRADA"
        << "Compras"
        << "T100" << 4 << 0 << "" << Reason::ColourMissing;
    // White belongs to the elastic, so a T100 line in that colour is foreign to the product.
    QTest::newRow("foreign colour") << "SAIDA"
                                    << "Venda"
                                    << "T100" << 1 << 0 << "white" << Reason::ForeignColour;
    QTest::newRow("no entry type") << "ENTRADA"
                                   << ""
                                   << "P300" << 1 << 0 << "" << Reason::MissingType;
    // A type of a single space is refused just like an empty one, so blank text counts as missing.
    QTest::newRow("no exit type") << "SAIDA"
                                  << " "
                                  << "P300" << 1 << 0 << "" << Reason::MissingType;
    // With zero pieces no bad line is added. The test body marks the fine line launched, so
    // nothing remains pending.
    QTest::newRow("nothing pending") << "SAIDA"
                                     << "Venda"
                                     << "P300" << 0 << 0 << "" << Reason::NothingPending;
}

void TestStockDocument::refusedLaunchWritesNothing()
{
    QFETCH(QString, kind);
    QFETCH(QString, type);
    QFETCH(QString, ref);
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(QString, colour);
    QFETCH(StockDocumentRefused::Reason, reason);
    const QHash<QString, int> colours = {
        {"blue", m_shop.blue}, {"red", m_shop.red}, {"white", m_shop.white}};
    // A line that is fine comes first, so a half-done launch would show.
    AddPendingLine(m_db, kind, "P300", 1, 0);
    // Only the nothing-pending row marks every line launched, which empties the pending set before
    // the launch.
    if (reason == StockDocumentRefused::Reason::NothingPending) {
        ExecSql(m_db, "update ACOMPANHAMENTO set STATUS = 1");
    }
    for (const int pieces : {first, second}) {
        if (pieces > 0) {
            // Both bad lines use the same ref and colour. In the "two exit lines" row the second
            // line is what pushes the demand past the stock.
            AddPendingLine(m_db, kind, ref, pieces, colours.value(colour));
        }
    }
    // The snapshot is taken after all lines are in, so equality after the refusal means even the
    // valid P300 line added first was left pending and untouched.
    const QStringList before = Snapshot(m_db);
    // Any kind other than "SAIDA" gets entry options, with the row's type passed through
    // unchanged.
    StockLaunchOptions options = kind == "SAIDA" ? ExitOptions(type) : EntryOptions(type);
    options.cashType = QStringLiteral("Loja");
    QCOMPARE(Refusal(m_db, options), reason);
    QCOMPARE(Snapshot(m_db), before);
}

void TestStockDocument::failureAtCashPostingLeavesEverything()
{
    AddPendingLine(m_db, "ENTRADA", "T100", 4, m_shop.blue, "2");
    AddPendingLine(m_db, "ENTRADA", "P300", 3, 0, "0,5");
    const QStringList before = Snapshot(m_db);
    StockLaunchOptions options = EntryOptions();
    options.cashType = QStringLiteral("Loja");
    // The hook throws a database error when the launch reaches its cash posting. The equal
    // snapshot afterwards shows nothing the launch had written up to that point is left behind.
    options.atCashPosting = [] { throw DbError(QStringLiteral("disco cheio")); };
    QVERIFY_THROWS_EXCEPTION(DbError, LaunchStockDocument(m_db, options));
    QCOMPARE(Snapshot(m_db), before);
}

void TestStockDocument::orderBecomesBillsAndIsReceived()
{
    // The order's name becomes each bill's NOME, and the supplier id becomes ID_RESP.
    const int order = AddOrder(m_db, m_shop.supplier, "Malhas Sul");
    // 10 blue pieces at 20 give 200, and 100 plain pieces at 1 give 100. The total of 300 splits
    // into three bills of 100.
    AddPendingLine(m_db, "PEDIDO", "T100", 10, m_shop.blue, "4", "20", order);
    AddPendingLine(m_db, "PEDIDO", "P300", 100, 0, QString(), "1", order);
    // A line of another order stays where it is.
    const int other = AddOrder(m_db, 0, "Outro");
    const int foreign = AddPendingLine(m_db, "PEDIDO", "P300", 5, 0, QString(), "1", other);
    StockLaunchResult result;
    DB_CHECK(result = LaunchStockDocument(
                 m_db, OrderOptions(order, "3", {"10/04/2026", "10/05/2026", "10/06/2026"})));
    QCOMPARE(result.total, 300.0);
    // Blue rises 10+10 = 20 and plain rises 7+100 = 107.
    QCOMPARE(Value(m_db, "select QTD from COR where ID = ?", {m_shop.blue}).toInt(), 20);
    QCOMPARE(Value(m_db, "select QTD from ESTOQUE where ID = ?", {m_shop.plain}).toInt(), 107);
    QCOMPARE(Value(m_db, "select STATUS from ACOMPANHAMENTO where ID = ?", {foreign}).toInt(), 0);
    // Both lines of the launched order are counted as launched. Each is typed PEDIDO instead of a
    // document type, dated with the delivery date in DATA, and given the same date in ISO form in
    // DT_FILTRO.
    QCOMPARE(Count(m_db, "ACOMPANHAMENTO",
                   "ID_OP = ? and STATUS = 1 and TIPO_ENTRADA = 'PEDIDO' and "
                   "DATA = '20/03/2026' and DT_FILTRO = '2026-03-20'",
                   {order}),
             2);
    // Receiving sets the order to status 1 and stores the parsed delivery date.
    QCOMPARE(Value(m_db, "select STATUS from PEDIDO where ID = ?", {order}).toInt(), 1);
    QCOMPARE(Value(m_db, "select DT_ENTREGA from PEDIDO where ID = ?", {order}).toDate(),
             QDate(2026, 3, 20));

    SqlQuery bills(m_db);
    // Ordering by PARCELA_N lines each bill up with its entry in due.
    bills.exec("select VALOR, PARCELA_N, VENC, ORIGEM, NOME, ID_RESP, QTD_PARCELA, N_DOC, "
               "CAIXA, TIPO, DESPESA, STATUS from CONTASAPAGAR order by PARCELA_N");
    const QList<QDate> due = {QDate(2026, 4, 10), QDate(2026, 5, 10), QDate(2026, 6, 10)};
    for (int i = 0; i < 3; ++i) {
        QVERIFY(bills.next());
        QCOMPARE(bills.value(0).toString(), "R$ 100,00");
        QCOMPARE(bills.value(1).toString(), QString::number(i + 1));
        QCOMPARE(bills.value(2).toDate(), due.at(i));
        QCOMPARE(bills.value(3).toString(), QString("Pedido de compra nº %1").arg(order));
        QCOMPARE(bills.value(4).toString(), "Malhas Sul");
        QCOMPARE(bills.value(5).toInt(), m_shop.supplier);
        QCOMPARE(bills.value(6).toInt(), 3);
        QCOMPARE(bills.value(7).toString(), "NF 77");
        // The options set no cash type, yet every bill is written with cash "Financeiro", type
        // FORNECEDOR, expense PEDIDO and status 0.
        QCOMPARE(bills.value(8).toString(), "Financeiro");
        QCOMPARE(bills.value(9).toString(), "FORNECEDOR");
        QCOMPARE(bills.value(10).toString(), "PEDIDO");
        QCOMPARE(bills.value(11).toInt(), 0);
    }
    QVERIFY(!bills.next());
    bills.finish();
    // An order posts bills instead of a cash row.
    QCOMPARE(Count(m_db, "CAIXA"), 0);

    // A received order is never launched again.
    const QStringList after = Snapshot(m_db);
    // Even a valid one-instalment request with no due dates is refused for a received order, and
    // the snapshot shows nothing changed.
    QCOMPARE(Refusal(m_db, OrderOptions(order, "1", {})),
             StockDocumentRefused::Reason::OrderReceived);
    QCOMPARE(Snapshot(m_db), after);
}

void TestStockDocument::orderInstalmentsAddUpToTheTotal()
{
    const int order = AddOrder(m_db, 0, "Avulso");
    // 100 pieces at 1: a total of 100 to split.
    AddPendingLine(m_db, "PEDIDO", "P300", 100, 0, QString(), "1", order);
    // A due date that is no date falls on today.
    DB_CHECK(LaunchStockDocument(m_db, OrderOptions(order, " 3 ", {"01/02/2026", "x", ""})));
    SqlQuery bills(m_db);
    bills.exec("select VALOR, VENC, ID_RESP from CONTASAPAGAR order by PARCELA_N");
    // 100 / 3 rounds to 33,33 per bill, and the last bill takes the remainder, 100 − 2 × 33,33 =
    // 33,34. The bills therefore add up exactly to the total.
    const QStringList values = {"R$ 33,33", "R$ 33,33", "R$ 33,34"};
    const QList<QDate> due = {QDate(2026, 2, 1), QDate::currentDate(), QDate::currentDate()};
    for (int i = 0; i < 3; ++i) {
        QVERIFY(bills.next());
        QCOMPARE(bills.value(0).toString(), values.at(i));
        QCOMPARE(bills.value(1).toDate(), due.at(i));
        // An order of supplier 0 writes ID_RESP 0.
        QCOMPARE(bills.value(2).toInt(), 0);
    }
}

void TestStockDocument::refusedOrderWritesNothing_data()
{
    QTest::addColumn<QString>("instalments");
    QTest::addColumn<QString>("delivery");
    QTest::addColumn<StockDocumentRefused::Reason>("reason");
    using Reason = StockDocumentRefused::Reason;
    // The instalment count must be a whole positive number. Words, zero, negatives and comma
    // decimals are all refused.
    QTest::newRow("instalments not a number") << "dois"
                                              << "20/03/2026" << Reason::InvalidInstalments;
    QTest::newRow("no instalments") << "0"
                                    << "20/03/2026" << Reason::InvalidInstalments;
    QTest::newRow("negative instalments") << "-2"
                                          << "20/03/2026" << Reason::InvalidInstalments;
    QTest::newRow("instalments not whole") << "1,5"
                                           << "20/03/2026" << Reason::InvalidInstalments;
    // 31 February is well formed but not a real date, so it is refused just like an empty
    // delivery.
    QTest::newRow("delivery no date") << "1"
                                      << "31/02/2026" << Reason::InvalidDelivery;
    QTest::newRow("delivery empty") << "1"
                                    << "" << Reason::InvalidDelivery;
}

void TestStockDocument::refusedOrderWritesNothing()
{
    QFETCH(QString, instalments);
    QFETCH(QString, delivery);
    QFETCH(StockDocumentRefused::Reason, reason);
    const int order = AddOrder(m_db, m_shop.supplier, "Malhas Sul");
    AddPendingLine(m_db, "PEDIDO", "P300", 100, 0, QString(), "1", order);
    const QStringList before = Snapshot(m_db);
    // Only one due date is given. Each refusal comes before any line, stock row or bill is
    // written.
    QCOMPARE(Refusal(m_db, OrderOptions(order, instalments, {"01/04/2026"}, delivery)), reason);
    QCOMPARE(Snapshot(m_db), before);
}

void TestStockDocument::failureAtLastBillLeavesEverything()
{
    const int order = AddOrder(m_db, m_shop.supplier, "Malhas Sul");
    AddPendingLine(m_db, "PEDIDO", "T100", 10, m_shop.blue, "4", "20", order);
    AddPendingLine(m_db, "PEDIDO", "P300", 100, 0, QString(), "1", order);
    const QStringList before = Snapshot(m_db);
    StockLaunchOptions options = OrderOptions(order, "3", {});
    // The hook receives each bill's instalment number. Throwing on 3 fails the launch at its last
    // bill of three, and the equal snapshot shows the earlier bills and stock changes did not
    // survive.
    options.atBill = [](int instalment) {
        if (instalment == 3) {
            throw DbError(QStringLiteral("conexão perdida"));
        }
    };
    QVERIFY_THROWS_EXCEPTION(DbError, LaunchStockDocument(m_db, options));
    QCOMPARE(Snapshot(m_db), before);
    // Nothing was spent by the failure: the order launches afterwards.
    options.atBill = nullptr;
    DB_CHECK(LaunchStockDocument(m_db, options));
    QCOMPARE(Count(m_db, "CONTASAPAGAR"), 3);
}

void TestStockDocument::deletingTouchesOnlyPendingLines()
{
    // The blue line and the first red line are the pending T100 entry lines that should be
    // removed.
    const int blue = AddPendingLine(m_db, "ENTRADA", "T100", 1, m_shop.blue);
    AddPendingLine(m_db, "ENTRADA", "T100", 2, m_shop.red);
    const int launched = AddPendingLine(m_db, "ENTRADA", "T100", 3, m_shop.red);
    ExecSql(m_db, "update ACOMPANHAMENTO set STATUS = 1 where ID = ?", {launched});
    const int exitLine = AddPendingLine(m_db, "SAIDA", "T100", 1, m_shop.blue);
    const int otherRef = AddPendingLine(m_db, "ENTRADA", "P300", 1, 0);

    // Each delete returns how many rows it removed. It returns zero for a launched line, and zero
    // for an exit line when asked as an entry.
    QCOMPARE(DeletePendingLine(m_db, StockDocumentKind::Entry, launched), 0);
    QCOMPARE(DeletePendingLine(m_db, StockDocumentKind::Entry, exitLine), 0);
    // Only the two pending T100 entry lines go. The launched line, the exit line and the P300 line
    // all remain.
    QCOMPARE(DeletePendingLinesOfRef(m_db, StockDocumentKind::Entry, "T100"), 2);
    QCOMPARE(Count(m_db, "ACOMPANHAMENTO", "ID = ?", {blue}), 0);
    for (const int kept : {launched, exitLine, otherRef}) {
        QCOMPARE(Count(m_db, "ACOMPANHAMENTO", "ID = ?", {kept}), 1);
    }
}

void TestStockDocument::deletingAnOrder()
{
    const int order = AddOrder(m_db, 0, "Avulso");
    for (int i = 1; i <= 3; ++i) {
        AddPendingLine(m_db, "PEDIDO", "P300", i, 0, QString(), "1", order);
    }
    const int other = AddOrder(m_db, 0, "Outro");
    AddPendingLine(m_db, "PEDIDO", "P300", 1, 0, QString(), "1", other);
    int deleted = 0;
    // DeleteOrder returns the number of its lines removed, here 3. It removes the PEDIDO row as
    // well and leaves the other order's single line alone.
    DB_CHECK(deleted = DeleteOrder(m_db, order));
    QCOMPARE(deleted, 3);
    QCOMPARE(Count(m_db, "PEDIDO", "ID = ?", {order}), 0);
    QCOMPARE(Count(m_db, "ACOMPANHAMENTO"), 1);

    // The other order is received first, so that deleting it must be refused.
    DB_CHECK(LaunchStockDocument(m_db, OrderOptions(other, "1", {})));
    const QStringList before = Snapshot(m_db);
    try {
        DeleteOrder(m_db, other);
        // Reaching this line means DeleteOrder returned instead of refusing.
        QFAIL("a received order was deleted");
    } catch (const StockDocumentRefused &refused) {
        QCOMPARE(refused.reason(), StockDocumentRefused::Reason::OrderReceived);
    }
    QCOMPARE(Snapshot(m_db), before);
}

void TestStockDocument::exitCheckFindsTheUncoveredLine()
{
    // The red colour holds 5 pieces, so a single line of 3 is covered and no ref comes back.
    AddPendingLine(m_db, "SAIDA", "T100", 3, m_shop.red);
    QCOMPARE(FirstUncoveredExitLine(m_db), std::nullopt);
    // Each line alone against the stock: two of 3 against 5 pass here.
    AddPendingLine(m_db, "SAIDA", "T100", 3, m_shop.red);
    QCOMPARE(FirstUncoveredExitLine(m_db), std::nullopt);
    // A line of 6 is more than red's 5, so the check reports that line's ref.
    AddPendingLine(m_db, "SAIDA", "T100", 6, m_shop.red);
    QCOMPARE(FirstUncoveredExitLine(m_db), std::optional<QString>("T100"));
    // Deleting the line of 6 leaves only the two lines of 3, which pass. A P300 line of 8 exceeds
    // the 7 plain pieces, so P300 is now the ref reported.
    ExecSql(m_db, "delete from ACOMPANHAMENTO where QTD = 6");
    AddPendingLine(m_db, "SAIDA", "P300", 8, 0);
    QCOMPARE(FirstUncoveredExitLine(m_db), std::optional<QString>("P300"));
}

// Runs the test class without creating a GUI application.
QTEST_GUILESS_MAIN(TestStockDocument)
#include "tst_stockdocument.moc"
