// Finishing a detailed sale: each receipt form and kind of sale, the down
// payment, the refusals made before anything is written, and a failure in
// the middle that leaves the database as it was.
#include "data/money.h"
#include "sales/detailedfinish.h"
#include "sales/saledata.h"
#include "tests/sales/salefixture.h"
#include "tests/support/testdatabase.h"

#include <QtTest>

// Tests of FinishSale on a sale paid in detail, run against a database that init opens fresh and
// seeds before every test function. The sale helper writes one open sale of one pair of trousers
// for customer 7, and rows turns a query into pipe-joined strings that can be compared with the
// expected lists. The payment rows check the cash rows, the receivable bills, the commission and
// the stock that finishing writes. The refusal and failure tests take SaleTablesSnapshot before
// and after FinishSale, and use the atCommission hook to throw partway through, to show that
// nothing was kept. savedWithTheFinishing passes a save input so that saving and finishing happen
// as one step.
class TestDetailedSale : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void payment_data();
    void payment();
    void refusedBeforeAnyWrite_data();
    void refusedBeforeAnyWrite();
    void failureAtTheCommissionChangesNothing();
    void savedWithTheFinishing_data();
    void savedWithTheFinishing();
    void colouredLineLowersColourAndProductOnce();

private:
    // Builds the sale that most rows use: one piece at R$ 100,00, so the total is 100. The given
    // receipt form, kind of sale and account type are written over the saved row; the account type
    // defaults to "Venda".
    int sale(const QString &receipt, const QString &kind, const QString &account = "Venda");

    Connection m_db;
    SaleFixture m_shop;
    // Read once when the object is built, so every due date and every expected date in one run
    // comes from the same day.
    const QDate m_today = QDate::currentDate();
};

void TestDetailedSale::init()
{
    // Runs before each test function and each data row, so no test sees rows written by another.
    DB_CHECK(TestDatabase::openFresh(m_db));
    DB_CHECK(m_shop = SeedSaleData(m_db));
}

// One pair of trousers, R$ 100,00, for a registered customer.
int TestDetailedSale::sale(const QString &receipt, const QString &kind, const QString &account)
{
    const int id = NewSale(m_db, m_today);
    AddSaleLine(m_db, id,
                {m_shop.trousers, "S200", "Calça", "1", "R$ 100,00", std::nullopt, QString()});
    // Saves the sale with seller "Ana Paula" under m_shop.seller, which gives the finishing a
    // seller for its commission bill.
    SaveSale(m_db, id, {QString(), BrazilianDateText(m_today), "Ana Paula", m_shop.seller});
    // Customer id 7 and the name "Maria Souza" are what payment later expects in the owner columns
    // of the cash rows and the bills.
    ExecSql(m_db,
            "update PONTOVENDA set RECEBIMENTO = ?, TIPO_PAG = ?, TIPO = ?, ID_CLIENTE = ?, "
            "CLIENTE = ? where ID = ?",
            {receipt, kind, account, 7, "Maria Souza", id});
    return id;
}

// Turns each result row into its column values as text, joined with '|', in query order. A query
// that returns nothing gives an empty list, so "no rows expected" is written as an empty
// QStringList.
static QStringList rows(Connection &db, const QString &sql, const QVariantList &values = {})
{
    QStringList found;
    SqlQuery query(db);
    query.exec(sql, values);
    while (query.next()) {
        QStringList row;
        for (int i = 0; i < query.columnCount(); ++i) {
            row << query.value(i).toString();
        }
        found << row.join('|');
    }
    return found;
}

void TestDetailedSale::payment_data()
{
    QTest::addColumn<QString>("receipt");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("instalments");
    QTest::addColumn<QStringList>("cash");  // VALOR of the cash rows
    QTest::addColumn<QStringList>("bills"); // TIPO|VALOR|QTD_PARCELA|PARCELA_N
    QTest::addColumn<QString>("stored");    // ENTRADA

    // Cash with no instalments writes a single cash row for the whole 100 and no bill.
    QTest::newRow("cash") << CashReceipt << SaleInCash << "0" << 0 << QStringList{"100"}
                          << QStringList{} << "0";
    // 100 split three ways is 33,33 per bill; the last bill takes the leftover cent (33,34), so
    // the bills add up to exactly 100,00.
    QTest::newRow("note 100 in 3 adds up")
        << NoteReceipt << SaleOnCredit << "0" << 3 << QStringList{}
        << QStringList{"PROMISSORIA|R$ 33,33|3|1", "PROMISSORIA|R$ 33,33|3|2",
                       "PROMISSORIA|R$ 33,34|3|3"}
        << "0";
    // The down payment of 30 becomes a cash row and is stored in ENTRADA; the remaining 70 is
    // split over the two due dates as 35,00 each.
    QTest::newRow("card with a down payment of 30")
        << CardReceipt << SaleWithDownPayment << "30" << 2 << QStringList{"R$ 30,00"}
        << QStringList{"CARTÃO|R$ 35,00|2|1", "CARTÃO|R$ 35,00|2|2"} << "30";
    QTest::newRow("bank collection makes one slip")
        << BankSlipReceipt << SaleOnCredit << "0" << 1 << QStringList{}
        << QStringList{"BOLETO|R$ 100,00|1|1"} << "0";
    // A cheque receipt writes neither a cash row nor a bill.
    QTest::newRow("cheque posts nothing here")
        << ChequeReceipt << SaleInCash << "0" << 0 << QStringList{} << QStringList{} << "0";
    // The down payment counts only for SaleWithDownPayment: here the 30 is dropped, the single
    // bill carries the full 100 and ENTRADA stays 0.
    QTest::newRow("a down payment on a sale without one is none")
        << CardReceipt << SaleOnCredit << "30" << 1 << QStringList{}
        << QStringList{"CARTÃO|R$ 100,00|1|1"} << "0";
    // A down payment equal to the total is allowed: it becomes a cash row of 100,00, and one bill
    // of 0,00 is still written for the single due date.
    QTest::newRow("a down payment of the whole total")
        << NoteReceipt << SaleWithDownPayment << "100" << 1 << QStringList{"R$ 100,00"}
        << QStringList{"PROMISSORIA|R$ 0,00|1|1"} << "100";
}

void TestDetailedSale::payment()
{
    QFETCH(QString, receipt);
    QFETCH(QString, kind);
    QFETCH(QString, entry);
    QFETCH(int, instalments);
    QFETCH(QStringList, cash);
    QFETCH(QStringList, bills);
    QFETCH(QString, stored);
    int id = 0;
    // The id is declared outside DB_CHECK so that the lines after it can use it.
    DB_CHECK(id = sale(receipt, kind));
    FinishSaleOptions options;
    options.commissionRate = "5";
    options.today = m_today;
    DetailedPayment payment;
    payment.downPayment = ParseMoney(entry);
    // The number of due dates sets the number of instalments; they fall 10, 40, 70… days from
    // today.
    for (int i = 0; i < instalments; ++i) {
        payment.dueDates << m_today.addDays(10 + 30 * i);
    }
    options.detailed = payment;
    DB_CHECK(FinishSale(m_db, id, options));

    QCOMPARE(rows(m_db, "select VALOR from CAIXA order by ID"), cash);
    const QStringList cashOwners =
        rows(m_db, "select ID_OP, ID_USUARIO, HISTORICO from CAIXA order by ID");
    // Each cash row belongs to this sale, carries the customer id 7 set by sale() and the sale's
    // origin text as its history.
    for (const QString &owner : cashOwners) {
        QCOMPARE(owner, QString("%1|7|%2").arg(id).arg(SaleOrigin(id)));
    }
    QCOMPARE(
        rows(m_db, "select TIPO, VALOR, QTD_PARCELA, PARCELA_N from CONTASARECEBER order by ID"),
        bills);
    const QStringList billOwners =
        rows(m_db, "select ID_RESP, NOME, ORIGEM, DESPESA, CAIXA, STATUS from CONTASARECEBER");
    // Each bill is written with the customer, the sale's origin, the expense type VENDA, the cash
    // "Loja" and STATUS 0.
    for (const QString &owner : billOwners) {
        QCOMPARE(owner, "7|Maria Souza|" + SaleOrigin(id) + "|VENDA|Loja|0");
    }
    // The second bill falls due at 10 + 30 × 1 = 40 days.
    if (instalments > 1) {
        QCOMPARE(rows(m_db, "select VENC from CONTASARECEBER order by ID").value(1),
                 m_today.addDays(40).toString(Qt::ISODate));
    }
    // After finishing, STATUS is 1, the account type is still "Venda", and ENTRADA holds the down
    // payment that was actually applied.
    QCOMPARE(rows(m_db, "select ENTRADA, STATUS, TIPO from PONTOVENDA where ID = ?", {id}),
             QStringList{stored + "|1|Venda"});
    // The commission is on the whole total, down payment included.
    QCOMPARE(rows(m_db, "select VALOR from CONTASAPAGAR"), QStringList{"R$ 5,00"});
    // The one piece sold comes off the trousers' stock exactly once, whatever the receipt form.
    QCOMPARE(Pieces(m_db, "ESTOQUE", m_shop.trousers), 19);
}

void TestDetailedSale::refusedBeforeAnyWrite_data()
{
    QTest::addColumn<QString>("receipt");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("message");
    // Any down payment outside 0 to the total is refused: 120 is above the total of 100, and -1 is
    // below 0.
    QTest::newRow("down payment of 120 on 100") << CardReceipt << SaleWithDownPayment << "Venda"
                                                << "120" << DownPaymentOutOfRangeMessage();
    QTest::newRow("negative down payment") << CardReceipt << SaleWithDownPayment << "Venda"
                                           << "-1" << DownPaymentOutOfRangeMessage();
    // A sale whose account type is "Orçamento" cannot be finished at all.
    QTest::newRow("a quote") << CardReceipt << SaleOnCredit << "Orçamento"
                             << "0"
                             << "Para finalizar mude o tipo de conta";
    // SaleOnCredit combined with a cash receipt is refused.
    QTest::newRow("cash on credit") << CashReceipt << SaleOnCredit << "Venda"
                                    << "0"
                                    << "Venda no dinheiro não permiti pagamento a prazo";
    QTest::newRow("no receipt form") << "" << SaleInCash << "Venda"
                                     << "0"
                                     << "Informe a forma de pagamento";
    QTest::newRow("no kind of sale") << CardReceipt << ""
                                     << "Venda"
                                     << "0"
                                     << "Informe o tipo de pagamento";
}

void TestDetailedSale::refusedBeforeAnyWrite()
{
    QFETCH(QString, receipt);
    QFETCH(QString, kind);
    QFETCH(QString, account);
    QFETCH(QString, entry);
    QFETCH(QString, message);
    int id = 0;
    DB_CHECK(id = sale(receipt, kind, account));
    const QStringList before = SaleTablesSnapshot(m_db);
    FinishSaleOptions options;
    options.commissionRate = "5";
    // One due date today, with the down payment read from the row's text.
    options.detailed = DetailedPayment{ParseMoney(entry), {m_today}};
    QString shown;
    // Only SaleRefused is caught. If FinishSale does not throw, shown stays empty and the
    // comparison with the expected message fails.
    try {
        FinishSale(m_db, id, options);
    } catch (const SaleRefused &refused) {
        shown = refused.message();
    }
    QCOMPARE(shown, message);
    // The refusal has to come before any write: every sale table must read exactly as before.
    QCOMPARE(SaleTablesSnapshot(m_db), before);
}

void TestDetailedSale::failureAtTheCommissionChangesNothing()
{
    int id = 0;
    // A card sale with a down payment, so a successful finish would write a cash row and bills
    // before the commission step runs.
    DB_CHECK(id = sale(CardReceipt, SaleWithDownPayment));
    const QStringList before = SaleTablesSnapshot(m_db);
    FinishSaleOptions options;
    options.commissionRate = "5";
    options.detailed = DetailedPayment{30, {m_today, m_today.addDays(30)}};
    // The hook throws a DbError while the commission is being written, which is after the payment
    // rows have already been written.
    options.atCommission = [] { throw DbError("disco cheio"); };
    QVERIFY_THROWS_EXCEPTION(DbError, FinishSale(m_db, id, options));
    // Unchanged tables show that the cash row and the bills written before the failure were rolled
    // back with it.
    QCOMPARE(SaleTablesSnapshot(m_db), before);
    // Once the hook is cleared, the same sale finishes: the failed attempt left nothing that
    // blocks a retry. This gives two bills for the two due dates and one cash row for the down
    // payment of 30.
    options.atCommission = nullptr;
    DB_CHECK(FinishSale(m_db, id, options));
    QCOMPARE(CountRows(m_db, "CONTASARECEBER"), 2);
    QCOMPARE(CountRows(m_db, "CAIXA"), 1);
}

void TestDetailedSale::savedWithTheFinishing_data()
{
    QTest::addColumn<QString>("seller"); // the seller box
    QTest::addColumn<bool>("fails");     // at the commission
    QTest::addColumn<QString>("refusal");
    QTest::newRow("seller chosen in the box") << "Ana Paula" << false << QString();
    // A missing seller is refused with a DbError, not a SaleRefused, so both refusal rows go
    // through the same catch.
    QTest::newRow("no seller in the box") << "" << false << "Selecione um vendedor";
    QTest::newRow("failure after the payment") << "Ana Paula" << true << "disco cheio";
}

// What "Gravar" writes goes with the finishing, in its transaction: a sale
// never saved finishes on the discounted total and the seller of the boxes,
// and a refusal or failure leaves even the sale row as it was.
void TestDetailedSale::savedWithTheFinishing()
{
    QFETCH(QString, seller);
    QFETCH(bool, fails);
    QFETCH(QString, refusal);
    int id = 0;
    // TOTAL is forced to '0' and VENDEDOR to null, so the total and the seller can only come from
    // the save input handed to FinishSale.
    DB_CHECK({
        id = NewSale(m_db, m_today);
        AddSaleLine(m_db, id,
                    {m_shop.trousers, "S200", "Calça", "2", "R$ 100,00", std::nullopt, QString()});
        ExecSql(m_db,
                "update PONTOVENDA set RECEBIMENTO = ?, TIPO_PAG = ?, TIPO = ?, VENDEDOR = null, "
                "TOTAL = '0' where ID = ?",
                {NoteReceipt, SaleWithDownPayment, "Venda", id});
    });
    const QStringList before = SaleTablesSnapshot(m_db);
    FinishSaleOptions options;
    options.commissionRate = "5";
    // Down payment of 20, with two due dates.
    options.detailed = DetailedPayment{20, {m_today, m_today.addDays(30)}};
    // The save input carries a discount of "10" and the seller name from the box; the seller id
    // goes in only when a name is given.
    options.save = SaveSaleInput{"10", BrazilianDateText(m_today), seller,
                                 seller.isEmpty() ? std::nullopt : std::optional(m_shop.seller)};
    if (fails) {
        options.atCommission = [] { throw DbError("disco cheio"); };
    }
    if (!refusal.isEmpty()) {
        try {
            FinishSale(m_db, id, options);
            // Reached only if FinishSale returns normally, which counts as a failure for these
            // rows.
            QFAIL("finished");
        } catch (const DbError &error) {
            QCOMPARE(error.message(), refusal);
        }
        // The sale row itself is part of the snapshot, so the save was undone together with the
        // finishing.
        QCOMPARE(SaleTablesSnapshot(m_db), before);
        return;
    }
    DB_CHECK(FinishSale(m_db, id, options));
    // Two pieces at 100 make 200; the saved discount of 10 gives the discounted total, and STATUS,
    // seller and ENTRADA come from the same finishing.
    QCOMPARE(rows(m_db,
                  "select TOTAL, DESCONTO, VENDEDOR, STATUS, ENTRADA from PONTOVENDA "
                  "where ID = ?",
                  {id}),
             QStringList({DiscountedTotalText(200, "10") + "|10|Ana Paula|1|20"}));
    // 180 less the 20 down: two notes of 80.
    QCOMPARE(rows(m_db, "select VALOR from CONTASARECEBER order by ID"),
             QStringList({"R$ 80,00", "R$ 80,00"}));
    // The commission is 5 % of the discounted 180, which is 9,00.
    QCOMPARE(rows(m_db, "select VALOR from CONTASAPAGAR"), QStringList({"R$ 9,00"}));
}

void TestDetailedSale::colouredLineLowersColourAndProductOnce()
{
    // Four white shirts on a line that carries a colour.
    const int id = NewSale(m_db, m_today);
    DB_CHECK(AddSaleLine(
        m_db, id, {m_shop.shirt, "C100", "Camiseta", "4", "R$ 50,00", m_shop.white, "Branco P"}));
    DB_CHECK(
        SaveSale(m_db, id, {QString(), BrazilianDateText(m_today), "Ana Paula", m_shop.seller}));
    DB_CHECK(ExecSql(m_db, "update PONTOVENDA set RECEBIMENTO = ?, TIPO_PAG = ? where ID = ?",
                     {CashReceipt, SaleInCash, id}));
    FinishSaleOptions options;
    // Commission 0 and an empty DetailedPayment (no down payment, no due dates) for a plain cash
    // finish.
    options.commissionRate = "0";
    options.detailed = DetailedPayment{};
    DB_CHECK(FinishSale(m_db, id, options));
    // Both stocks drop by 4, once each: the white colour from 10 to 6 and the shirt product from
    // 15 to 11.
    QCOMPARE(Pieces(m_db, "COR", m_shop.white), 6);
    QCOMPARE(Pieces(m_db, "ESTOQUE", m_shop.shirt), 11);
}

QTEST_GUILESS_MAIN(TestDetailedSale)
#include "tst_detailedsale.moc"
