// What the sale operations leave in the database: totals, finishing with
// each payment, the commission, refusals that leave nothing behind,
// cancelling and the return to stock.
#include "data/money.h"
#include "sales/saledata.h"
#include "tests/sales/salefixture.h"
#include "tests/support/testdatabase.h"

#include <QtTest>

// Qt runs init before each test function and each data row, so every case starts on a fresh
// database seeded with the shop: from the checks below, 10 white and 5 black shirts (15 in the
// shirt's stock) and 20 trousers.
class TestSaleData : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void savedTotal_data();
    void savedTotal();
    void changeAndPaidAmount_data();
    void changeAndPaidAmount();
    void stockCheck_data();
    void stockCheck();
    void finishingTakesEachLineFromItsOwnStock();
    void saleLogCarriesTheSaleDate_data();
    void saleLogCarriesTheSaleDate();
    void quantityAndDiscountRules_data();
    void quantityAndDiscountRules();
    void badQuantityOrDiscountRefusesTheSale_data();
    void badQuantityOrDiscountRefusesTheSale();
    void payment_data();
    void payment();
    void commission_data();
    void commission();
    void failureLeavesEverythingAsBefore_data();
    void failureLeavesEverythingAsBefore();
    void savingWithFinishing_data();
    void savingWithFinishing();
    void finishedSaleIsNotFinishedAgain();
    void cancelDeletesTheSaleAndItsLines();
    void returnToStock_data();
    void returnToStock();
    void openSaleIsNotReturned();
    void plainLineOfAProductNowInColoursIsNotReturned();

private:
    SaleLineInput colourLine(int colour, const QString &quantity) const;
    SaleLineInput plainLine(const QString &quantity) const;
    // Creates and saves an open sale; callers finish, cancel or return it themselves.
    int sale(const QList<SaleLineInput> &lines, int seller);
    FinishSaleOptions cash(const QString &rate = "5") const;

    Connection m_db;
    SaleFixture m_shop;
    // Taken once when the test object is built, so every row of a run shares one date; sales,
    // finishing options and expected values all use it.
    const QDate m_today = QDate::currentDate();
};

void TestSaleData::init()
{
    DB_CHECK(TestDatabase::openFresh(m_db));
    DB_CHECK(m_shop = SeedSaleData(m_db));
}

// A shirt line in the given colour; its label follows the id, "Branco P" for white and "Preto M"
// for any other id.
SaleLineInput TestSaleData::colourLine(int colour, const QString &quantity) const
{
    return {m_shop.shirt,
            "C100",
            "Camiseta",
            quantity,
            "R$ 50,00",
            colour,
            colour == m_shop.white ? "Branco P" : "Preto M"};
}

// A trousers line with no colour, so its stock is the product's own; at R$ 100,00 it keeps sale
// totals easy to check.
SaleLineInput TestSaleData::plainLine(const QString &quantity) const
{
    return {m_shop.trousers, "S200", "Calça", quantity, "R$ 100,00", std::nullopt, QString()};
}

// Creates a sale dated today, adds the lines and saves it without discount; a failure in any step
// throws to the caller's DB_CHECK.
int TestSaleData::sale(const QList<SaleLineInput> &lines, int seller)
{
    const int id = NewSale(m_db, m_today);
    for (const SaleLineInput &line : lines) {
        AddSaleLine(m_db, id, line);
    }
    // The stored seller name is "Ana Paula" for the fixture's seller and "Beto" for any other id,
    // which savingWithFinishing relies on.
    const QString name = seller == m_shop.seller ? "Ana Paula" : "Beto";
    // Fields in order: the discount (empty), the date as day/month/year text, the seller's name
    // and the seller's id.
    SaveSale(m_db, id, {QString(), BrazilianDateText(m_today), name, seller});
    return id;
}

// Cash finishing at the given commission rate, "5" unless another is asked for, dated today.
FinishSaleOptions TestSaleData::cash(const QString &rate) const
{
    FinishSaleOptions options;
    options.paymentForm = CashPaymentForm;
    options.commissionRate = rate;
    options.today = m_today;
    return options;
}

void TestSaleData::savedTotal_data()
{
    QTest::addColumn<QStringList>("quantities"); // of trousers at R$ 100,00
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("date");
    // The total text as SaveSale returns and stores it, with a comma and two decimal places.
    QTest::addColumn<QString>("total");
    // DT_FILTRO as year-month-day text; empty when the date text cannot be read.
    QTest::addColumn<QString>("filterDate");
    // Two trousers at 100 make 200, and 10 % off leaves 180,00.
    QTest::newRow("discount of 10 on 200") << QStringList{"1", "1"} << "10"
                                           << "05/03/2024"
                                           << "180,00"
                                           << "2024-03-05";
    QTest::newRow("no discount") << QStringList{"2"} << ""
                                 << "05/03/2024"
                                 << "200,00"
                                 << "2024-03-05";
    // Three trousers make 300; 2,5 % of that is 7,50, leaving 292,50.
    QTest::newRow("discount of 2,5") << QStringList{"3"} << "2,5"
                                     << "05/03/2024"
                                     << "292,50"
                                     << "2024-03-05";
    // With no lines the total is 0,00, whatever the discount.
    QTest::newRow("no lines") << QStringList{} << "10"
                              << "05/03/2024"
                              << "0,00"
                              << "2024-03-05";
    // A blank masked date still lets the total be saved; only the filter date stays empty, and
    // dateReadable is false.
    QTest::newRow("unreadable date") << QStringList{"1"} << ""
                                     << "  /  /    "
                                     << "100,00"
                                     << "";
}

void TestSaleData::savedTotal()
{
    QFETCH(QStringList, quantities);
    QFETCH(QString, discount);
    QFETCH(QString, date);
    QFETCH(QString, total);
    QFETCH(QString, filterDate);
    SaveSaleResult result;
    int id = 0;
    DB_CHECK(id = NewSale(m_db, m_today));
    for (const QString &quantity : std::as_const(quantities)) {
        DB_CHECK(AddSaleLine(m_db, id, plainLine(quantity)));
    }
    DB_CHECK(result = SaveSale(m_db, id, {discount, date, "Ana Paula", m_shop.seller}));
    QCOMPARE(result.total, total);
    QCOMPARE(result.dateReadable, !filterDate.isEmpty());
    SqlQuery row(m_db);
    row.exec("select TOTAL, DESCONTO, VENDEDOR, ID_VEND, DT_FILTRO from PONTOVENDA "
             "where ID = ?",
             {id});
    QVERIFY(row.next());
    QCOMPARE(row.value(0).toString(), total);
    // The discount is stored exactly as typed, the empty text included.
    QCOMPARE(row.value(1).toString(), discount);
    QCOMPARE(row.value(2).toString(), QString("Ana Paula"));
    QCOMPARE(row.value(3).toInt(), m_shop.seller);
    QCOMPARE(row.value(4).toString(), filterDate);
}

void TestSaleData::changeAndPaidAmount_data()
{
    QTest::addColumn<QString>("paid");
    QTest::addColumn<bool>("covers");
    QTest::addColumn<QString>("change"); // empty: none written
    // Change is paid minus total even when it is negative: 50 - 80 = -30.
    QTest::newRow("50 for 80") << "50" << false << "-30";
    QTest::newRow("100 for 80") << "100" << true << "20";
    // A paid text with currency sign and comma decimals is read as 80, giving change 0.
    QTest::newRow("exactly 80") << "R$ 80,00" << true << "0";
    // With nothing paid no change is written and RecordChange gives none.
    QTest::newRow("nothing paid") << "" << false << "";
}

void TestSaleData::changeAndPaidAmount()
{
    QFETCH(QString, paid);
    QFETCH(bool, covers);
    QFETCH(QString, change);
    int id = 0;
    DB_CHECK(id = NewSale(m_db, m_today));
    // TOTAL and V_PAGO are written directly, so the change depends only on these two texts.
    DB_CHECK(ExecSql(m_db, "update PONTOVENDA set TOTAL = ?, V_PAGO = ? where ID = ?",
                     {"80,00", paid, id}));
    // PaidCoversTotal works on the two texts alone, without the database.
    QCOMPARE(PaidCoversTotal(paid, "80,00"), covers);
    std::optional<QString> written;
    DB_CHECK(written = RecordChange(m_db, id));
    QCOMPARE(written.value_or(QString()), change);
    // With no change written, the column reads back as an empty text.
    QCOMPARE(SelectValue(m_db, "select TROCO from PONTOVENDA where ID = ?", {id}).toString(),
             change);
}

void TestSaleData::stockCheck_data()
{
    QTest::addColumn<QString>("line"); // white, shirt without colour, trousers
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<int>("kind"); // -1: no shortage
    // White holds 10 pieces: asking for 10 passes and 11 is short.
    QTest::newRow("colour has enough") << "white"
                                       << "10" << -1;
    QTest::newRow("colour short") << "white"
                                  << "11" << int(StockShortage::Kind::NotEnough);
    // A quantity must be a whole number above zero; fractions, blanks, negatives and zero are
    // refused as invalid rather than as short.
    QTest::newRow("colour, broken quantity") << "white"
                                             << "1,5" << int(StockShortage::Kind::QuantityInvalid);
    QTest::newRow("colour, no quantity") << "white"
                                         << "" << int(StockShortage::Kind::QuantityInvalid);
    QTest::newRow("product, negative quantity")
        << "trousers"
        << "-3" << int(StockShortage::Kind::QuantityInvalid);
    QTest::newRow("product, quantity 0") << "trousers"
                                         << "0" << int(StockShortage::Kind::QuantityInvalid);
    QTest::newRow("product has enough") << "trousers"
                                        << "20" << -1;
    QTest::newRow("product short") << "trousers"
                                   << "21" << int(StockShortage::Kind::NotEnough);
    // The shirt has colours, so a shirt line without one cannot be weighed against any stock.
    QTest::newRow("coloured product without a colour")
        << "shirt"
        << "1" << int(StockShortage::Kind::ColourMissing);
}

void TestSaleData::stockCheck()
{
    QFETCH(QString, line);
    QFETCH(QString, quantity);
    QFETCH(int, kind);
    // Any name other than "trousers" starts as a white shirt line.
    SaleLineInput input =
        line == "trousers" ? plainLine(quantity) : colourLine(m_shop.white, quantity);
    if (line == "shirt") {
        // Clearing the colour turns the white line into a coloured product's line without a
        // colour.
        input.colourId.reset();
    }
    int id = 0;
    // A valid trousers line comes first, so any shortage must name the second line's ref; the
    // lines are weighed one at a time: 1 + 20 = 21 trousers still pass against 20 in stock.
    DB_CHECK(id = sale({plainLine("1"), input}, m_shop.seller));
    std::optional<StockShortage> shortage;
    DB_CHECK(shortage = CheckSaleStock(m_db, id));
    QCOMPARE(shortage.has_value(), kind >= 0);
    if (shortage) {
        QCOMPARE(int(shortage->kind), kind);
        QCOMPARE(shortage->ref, input.ref);
    }
    // The questions' read finds the same, with the seller asked for (a
    // seller that does not exist is none).
    for (const int seller : {m_shop.seller, 999}) {
        SaleFinishPreview preview;
        // An empty SaveSaleInput previews the sale as it is stored; the shortage found must be the
        // same line that CheckSaleStock named.
        DB_CHECK(preview = PreviewFinishSale(m_db, id, SaveSaleInput{}, seller));
        QCOMPARE(preview.shortage.has_value(), kind >= 0);
        if (preview.shortage) {
            QCOMPARE(int(preview.shortage->kind), kind);
            QCOMPARE(preview.shortage->lineId, shortage->lineId);
        }
        // Id 999 matches no seller, so the preview carries none.
        QCOMPARE(preview.seller.has_value(), seller != 999);
        if (preview.seller) {
            QCOMPARE(preview.seller->id, m_shop.seller);
            // The preview names the seller the same way FindSaleSeller does, and the name is not
            // empty.
            QCOMPARE(preview.seller->name, FindSaleSeller(m_db, m_shop.seller)->name);
            QVERIFY(!preview.seller->name.isEmpty());
        }
    }
}

// White goes from 10 to 7, black stays at 5, and the trousers go from 20 to 18.
void TestSaleData::finishingTakesEachLineFromItsOwnStock()
{
    int id = 0;
    DB_CHECK(id = sale({colourLine(m_shop.white, "3"), plainLine("2")}, m_shop.seller));
    DB_CHECK(FinishSale(m_db, id, cash()));
    QCOMPARE(Pieces(m_db, "COR", m_shop.white), 7);
    QCOMPARE(Pieces(m_db, "COR", m_shop.black), 5);
    // The shirt holds the sum of its colours; the line lowered it only once.
    QCOMPARE(Pieces(m_db, "ESTOQUE", m_shop.shirt), 12);
    QCOMPARE(Pieces(m_db, "ESTOQUE", m_shop.trousers), 18);
    // STATUS 1 marks the sale as finished.
    QCOMPARE(SelectValue(m_db, "select STATUS from PONTOVENDA where ID = ?", {id}).toInt(), 1);
    // One movement row is written for each sold line.
    QCOMPARE(TableRows(m_db, "ACOMPANHAMENTO").size(), 2);
    SqlQuery log(m_db);
    log.exec("select REF, QTD, ID_COR, COR, V_UNI, V_TOTAL, TIPO, STATUS, DATA "
             "from ACOMPANHAMENTO order by ID");
    QVERIFY(log.next());
    // REF and QTD are joined here: C100 and 3.
    QCOMPARE(log.value(0).toString() + log.value(1).toString(), QString("C1003"));
    QCOMPARE(log.value(2).toInt(), m_shop.white);
    // V_UNI keeps the typed price, while V_TOTAL holds the plain product 3 × 50 = 150.
    QCOMPARE(log.value(3).toString() + "|" + log.value(4).toString() + "|" +
                 log.value(5).toString() + "|" + log.value(6).toString(),
             QString("Branco P|R$ 50,00|150|VENDA"));
    // Sale movements carry STATUS 0; returns write 1.
    QCOMPARE(log.value(7).toInt(), 0);
    QCOMPARE(log.value(8).toString(), BrazilianDateText(m_today));
    QVERIFY(log.next());
    QCOMPARE(log.value(0).toString() + log.value(1).toString(), QString("S2002"));
    // The plain trousers line has no colour id.
    QVERIFY(log.value(2).isNull());
}

void TestSaleData::saleLogCarriesTheSaleDate_data()
{
    QTest::addColumn<QString>("saleDate"); // DT_SAIDA
    QTest::addColumn<QDate>("logged");
    // The movement takes its date from DT_SAIDA, not from the day of finishing.
    QTest::newRow("a sale of days ago") << "05/03/2024" << QDate(2024, 3, 5);
    QTest::newRow("a sale of today") << BrazilianDateText(m_today) << m_today;
    // A date that cannot be read falls back to today.
    QTest::newRow("a date that cannot be read") << "  /  /    " << m_today;
}

void TestSaleData::saleLogCarriesTheSaleDate()
{
    QFETCH(QString, saleDate);
    QFETCH(QDate, logged);
    int id = 0;
    DB_CHECK(id = sale({colourLine(m_shop.white, "1"), plainLine("1")}, m_shop.seller));
    // DT_SAIDA is overwritten after saving, so only the finishing reads the new value.
    DB_CHECK(ExecSql(m_db, "update PONTOVENDA set DT_SAIDA = ? where ID = ?", {saleDate, id}));
    DB_CHECK(FinishSale(m_db, id, cash()));
    // What a date filter of the movement history reads.
    QCOMPARE(CountRows(m_db, "ACOMPANHAMENTO", "TIPO = 'VENDA' and DATA = ? and DT_FILTRO = ?",
                       {BrazilianDateText(logged), FilterDateText(logged)}),
             2);
}

void TestSaleData::quantityAndDiscountRules_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("quantity"); // a quantity a line may hold
    QTest::addColumn<bool>("discount"); // a discount a sale may have
    // Empty is no quantity, but it is a valid discount.
    QTest::newRow("empty") << "" << false << true;
    QTest::newRow("1") << "1" << true << true;
    // Blanks around the number are ignored.
    QTest::newRow("12 with blanks") << " 12 " << true << true;
    QTest::newRow("0") << "0" << false << true;
    QTest::newRow("-3") << "-3" << false << false;
    // Comma decimals fit a discount but not a quantity; the same holds for a trailing percent
    // sign.
    QTest::newRow("1,5") << "1,5" << false << true;
    QTest::newRow("10%") << "10%" << false << true;
    QTest::newRow("100") << "100" << true << true;
    QTest::newRow("100,01") << "100,01" << false << false;
    // 100 is the largest discount: 100,01 and 150 go over it, though 150 is a fine quantity.
    QTest::newRow("150") << "150" << true << false;
    QTest::newRow("abc") << "abc" << false << false;
    // Exponent and not-a-number texts are refused for both.
    QTest::newRow("1e308") << "1e308" << false << false;
    QTest::newRow("nan") << "nan" << false << false;
}

void TestSaleData::quantityAndDiscountRules()
{
    QFETCH(QString, text);
    QFETCH(bool, quantity);
    QFETCH(bool, discount);
    QCOMPARE(SaleQuantity(text).has_value(), quantity);
    QCOMPARE(SaleDiscount(text).has_value(), discount);
}

void TestSaleData::badQuantityOrDiscountRefusesTheSale_data()
{
    QTest::addColumn<QString>("quantity"); // of the second line
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("message");
    // The second line is the trousers, so a bad quantity message names S200.
    const QString quantity =
        "A ref.: S200 está sem quantidade válida: informe um número inteiro maior que zero";
    const QString discount = "Desconto inválido: informe um percentual de 0 a 100";
    QTest::newRow("quantity -3") << "-3"
                                 << "" << quantity;
    QTest::newRow("quantity 0") << "0"
                                << "" << quantity;
    QTest::newRow("quantity 1,5") << "1,5"
                                  << "" << quantity;
    QTest::newRow("no quantity") << ""
                                 << "" << quantity;
    // Discounts outside 0 to 100 are refused with their own message, whatever the lines hold.
    QTest::newRow("discount 150") << "1"
                                  << "150" << discount;
    QTest::newRow("discount -5") << "1"
                                 << "-5" << discount;
}

void TestSaleData::badQuantityOrDiscountRefusesTheSale()
{
    QFETCH(QString, quantity);
    QFETCH(QString, discount);
    QFETCH(QString, message);
    int id = 0;
    // The first line, two white shirts, is valid, so only the second line or the discount can stop
    // the sale.
    DB_CHECK(id = sale({colourLine(m_shop.white, "2"), plainLine(quantity)}, m_shop.seller));
    // Stored as another workstation or an older copy might have left it.
    DB_CHECK(ExecSql(m_db, "update PONTOVENDA set DESCONTO = ? where ID = ?", {discount, id}));
    // A snapshot of the sale tables; a refusal must leave them exactly as they were.
    const QStringList before = SaleTablesSnapshot(m_db);
    QString shown;
    try {
        // If nothing is thrown, shown stays empty and the comparison below fails.
        FinishSale(m_db, id, cash());
    } catch (const SaleRefused &refused) {
        shown = refused.message();
    }
    QCOMPARE(shown, message);
    QCOMPARE(SaleTablesSnapshot(m_db), before);
    // Only the discount rows try saving, because the quantity rows carry an empty discount, which
    // saving accepts.
    if (!discount.isEmpty()) {
        // "Gravar" refuses the discount too, and writes nothing.
        QVERIFY_THROWS_EXCEPTION(SaleRefused, SaveSale(m_db, id,
                                                       {discount, BrazilianDateText(m_today),
                                                        "Ana Paula", m_shop.seller}));
        QCOMPARE(SaleTablesSnapshot(m_db), before);
    }
}

void TestSaleData::payment_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("instalments");
    QTest::addColumn<QStringList>("cashRows");    // VALOR of each
    QTest::addColumn<QStringList>("receivables"); // VALOR of each
    // One trousers line makes a total of 100; cash writes one cash row with that value as a plain
    // number and no receivable.
    QTest::newRow("cash") << CashPaymentForm << 0 << QStringList{"100"} << QStringList{};
    // Three card instalments of 100 are 33,33 twice, with the leftover cent on the last one,
    // 33,34.
    QTest::newRow("card in 3") << CardPaymentForm << 3 << QStringList{}
                               << QStringList{"R$ 33,33", "R$ 33,33", "R$ 33,34"};
    QTest::newRow("card in 1") << CardPaymentForm << 1 << QStringList{}
                               << QStringList{"R$ 100,00"};
    // Cheque writes neither a cash row nor a receivable.
    QTest::newRow("cheque") << ChequePaymentForm << 0 << QStringList{} << QStringList{};
}

void TestSaleData::payment()
{
    QFETCH(QString, form);
    QFETCH(int, instalments);
    QFETCH(QStringList, cashRows);
    QFETCH(QStringList, receivables);
    int id = 0;
    DB_CHECK(id = sale({plainLine("1")}, m_shop.sellerWithout));
    // The rate "0" is used for every payment form, on a sale saved for the other seller.
    FinishSaleOptions options = cash("0");
    options.paymentForm = form;
    QList<QDate> due;
    for (int i = 0; i < instalments; ++i) {
        // Due dates fall 0, 30 and 60 days from today for three instalments; the number of dates
        // is the number of receivables expected.
        due << m_today.addDays(30 * i);
    }
    options.cardDueDates = due;
    DB_CHECK(FinishSale(m_db, id, options));

    QStringList cashValues;
    SqlQuery cashBook(m_db);
    cashBook.exec("select VALOR, ORIGEM, HISTORICO, CAIXA, TIPO, ID_OP from CAIXA order by ID");
    while (cashBook.next()) {
        cashValues << cashBook.value(0).toString();
        QCOMPARE(cashBook.value(1).toString(), QString("VENDAS"));
        QCOMPARE(cashBook.value(2).toString(), SaleOrigin(id));
        // Cash rows go to the "Loja" book as CREDITO and are tied to the sale by HISTORICO and
        // ID_OP.
        QCOMPARE(cashBook.value(3).toString() + cashBook.value(4).toString(),
                 QString("LojaCREDITO"));
        QCOMPARE(cashBook.value(5).toInt(), id);
    }
    QCOMPARE(cashValues, cashRows);

    QStringList values;
    double sum = 0;
    SqlQuery bills(m_db);
    bills.exec("select VALOR, VENC, PARCELA_N, QTD_PARCELA, TIPO, DESPESA, NOME, ORIGEM, CAIXA, "
               "STATUS from CONTASARECEBER order by ID");
    // Receivables in id order match the due dates in order and are numbered from 1, as text.
    for (int i = 0; bills.next(); ++i) {
        values << bills.value(0).toString();
        sum += ParseMoney(bills.value(0).toString());
        QCOMPARE(bills.value(1).toDate(), due.at(i));
        QCOMPARE(bills.value(2).toString(), QString::number(i + 1));
        QCOMPARE(bills.value(3).toInt(), instalments);
        QCOMPARE(bills.value(4).toString() + "|" + bills.value(5).toString(),
                 QString("CARTÃO|VENDA"));
        QCOMPARE(bills.value(6).toString(), SaleOrigin(id));
        QCOMPARE(bills.value(7).toString(), SaleOrigin(id));
        QCOMPARE(bills.value(8).toString(), QString("Loja"));
        QCOMPARE(bills.value(9).toInt(), 0);
    }
    QCOMPARE(values, receivables);
    if (!receivables.isEmpty()) {
        QCOMPARE(qRound(sum * 100), 10000); // the instalments add up to the total
    }
}

void TestSaleData::commission_data()
{
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("bill");   // VALOR; empty: no bill
    QTest::addColumn<QString>("stored"); // COMISSAO1
    // Two trousers make 200: 5 % is R$ 10,00 for the bill, stored in COMISSAO1 as "10".
    QTest::newRow("5 %") << "5"
                         << "R$ 10,00"
                         << "10";
    // 2,5 % of 200 is R$ 5,00.
    QTest::newRow("2,5 %") << "2,5"
                           << "R$ 5,00"
                           << "5";
    // A zero rate stores 0 and writes no bill.
    QTest::newRow("0 %") << "0"
                         << ""
                         << "0";
    // A rate that is not a number counts as 0.
    QTest::newRow("not a number") << "cinco"
                                  << ""
                                  << "0";
}

void TestSaleData::commission()
{
    QFETCH(QString, rate);
    QFETCH(QString, bill);
    QFETCH(QString, stored);
    int id = 0;
    DB_CHECK(id = sale({plainLine("2")}, m_shop.seller));
    FinishSaleResult result;
    // FinishSale gives back the id of the cash row, and the id of the commission bill when one is
    // written.
    DB_CHECK(result = FinishSale(m_db, id, cash(rate)));
    QCOMPARE(SelectValue(m_db, "select COMISSAO1 from PONTOVENDA where ID = ?", {id}).toString(),
             stored);
    QCOMPARE(CountRows(m_db, "CONTASAPAGAR"), bill.isEmpty() ? 0 : 1);
    // The IDs given back are those of the rows written.
    QVERIFY(result.cashRowId);
    QCOMPARE(SelectValue(m_db, "select ID from CAIXA where ID_OP = ?", {id}).toInt(),
             *result.cashRowId);
    QCOMPARE(result.commissionBillId.has_value(), !bill.isEmpty());
    if (bill.isEmpty()) {
        // With no bill there is nothing more to check.
        return;
    }
    QCOMPARE(SelectValue(m_db, "select ID from CONTASAPAGAR").toInt(), *result.commissionBillId);
    SqlQuery row(m_db);
    row.exec("select VALOR, ID_RESP, TIPO, DESPESA, NOME, ORIGEM, VENC, QTD_PARCELA, PARCELA_N, "
             "CAIXA, STATUS, DT_ENTRADA from CONTASAPAGAR");
    QVERIFY(row.next());
    QCOMPARE(row.value(0).toString(), bill);
    QCOMPARE(row.value(1).toInt(), m_shop.seller);
    QCOMPARE(row.value(2).toString() + "|" + row.value(3).toString() + "|" +
                 row.value(4).toString() + "|" + row.value(5).toString(),
             "COMICAO|VENDA|Ana Paula|" + CommissionOrigin(id));
    // The bill falls due 15 days after the day of finishing and is entered on that day.
    QCOMPARE(row.value(6).toDate(), m_today.addDays(15));
    QCOMPARE(row.value(7).toInt(), 1);
    QCOMPARE(row.value(8).toString() + row.value(9).toString(), QString("1Loja"));
    QCOMPARE(row.value(10).toInt(), 0);
    QCOMPARE(row.value(11).toDate(), m_today);
}

void TestSaleData::failureLeavesEverythingAsBefore_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("message");
    // The atCommission hook throws during finishing, once with cash and once with card.
    QTest::newRow("commission step, cash") << CashPaymentForm << "commission"
                                           << "disco cheio";
    QTest::newRow("commission step, card") << CardPaymentForm << "commission"
                                           << "disco cheio";
    // A sale with no seller cannot get a commission and is refused.
    QTest::newRow("no seller") << CashPaymentForm << "seller"
                               << "Error ao gerar comição, selecione outro vendedor";
    // The third line asks for 6 of the black colour's 5 pieces.
    QTest::newRow("last line short of stock")
        << CardPaymentForm << "stock"
        << "A ref.: C100 não possui quantidade em estoque suficiente";
}

void TestSaleData::failureLeavesEverythingAsBefore()
{
    QFETCH(QString, form);
    QFETCH(QString, failure);
    QFETCH(QString, message);
    int id = 0;
    DB_CHECK(id = sale({plainLine("2"), colourLine(m_shop.white, "4"),
                        colourLine(m_shop.black, failure == "stock" ? "6" : "5")},
                       m_shop.seller));
    if (failure == "seller") {
        // Clearing ID_VEND gives the no-seller case.
        DB_CHECK(ExecSql(m_db, "update PONTOVENDA set ID_VEND = null where ID = ?", {id}));
    }
    const QStringList before = SaleTablesSnapshot(m_db);
    FinishSaleOptions options = cash();
    options.paymentForm = form;
    // Two due dates, used only when the form is card.
    options.cardDueDates = {m_today, m_today.addDays(30)};
    if (failure == "commission") {
        options.atCommission = [] { throw DbError("disco cheio"); };
    }
    QString shown;
    try {
        FinishSale(m_db, id, options);
    } catch (const DbError &error) {
        shown = error.message();
    }
    QCOMPARE(shown, message);
    // Whichever step fails, the snapshot of the sale tables matches the one taken before.
    QCOMPARE(SaleTablesSnapshot(m_db), before);
    // The sale stays open and can still be finished once the cause is gone.
    if (failure == "commission") {
        // With the hook removed, the same options finish the sale, and black drops from 5 to 0.
        options.atCommission = nullptr;
        DB_CHECK(FinishSale(m_db, id, options));
        QCOMPARE(Pieces(m_db, "COR", m_shop.black), 0);
    }
}

void TestSaleData::savingWithFinishing_data()
{
    // The sale was last saved for "Beto" (0 %) without discount; "Gravar"
    // now goes with the finishing: 10 % off, the seller in the box.
    QTest::addColumn<int>("chosen"); // 0: none chosen, the sale's own stays
    QTest::addColumn<bool>("failLate");
    QTest::addColumn<QString>("message"); // empty: finished
    QTest::addColumn<QString>("bill");    // the commission at the confirmed 5 %
    // The total is 100 + 2 × 50 = 200; 10 % off gives 180, and 5 % of 180 is R$ 9,00.
    QTest::newRow("seller chosen") << 1 << false << ""
                                   << "R$ 9,00";
    QTest::newRow("none chosen") << 0 << false << ""
                                 << "R$ 9,00";
    // The hook fails after the stock step, and the saving goes back along with the rest.
    QTest::newRow("failure after the stock") << 1 << true << "disco cheio"
                                             << "";
    // Id 9999 matches no seller, so the finishing is refused.
    QTest::newRow("chosen seller gone")
        << 9999 << false << "Error ao gerar comição, selecione outro vendedor"
        << "";
}

void TestSaleData::savingWithFinishing()
{
    QFETCH(int, chosen);
    QFETCH(bool, failLate);
    QFETCH(QString, message);
    QFETCH(QString, bill);
    // 1 stands for the fixture's seller; any other non-zero value is used as the id itself.
    const int sellerId = chosen == 1 ? m_shop.seller : chosen;
    int id = 0;
    // Saved first for the other seller, whom the helper names "Beto", with no discount.
    DB_CHECK(id = sale({plainLine("1"), colourLine(m_shop.white, "2")}, m_shop.sellerWithout));
    const QStringList before = SaleTablesSnapshot(m_db);
    FinishSaleOptions options = cash("5");
    // The save runs inside the finishing; with chosen 0 the seller id is left out, so the stored
    // seller stays.
    options.save = SaveSaleInput{"10", "05/03/2024", chosen ? "Ana Paula" : "Beto",
                                 chosen ? std::optional<int>(sellerId) : std::nullopt};
    if (failLate) {
        options.atCommission = [] { throw DbError("disco cheio"); };
    }
    QString shown;
    try {
        FinishSale(m_db, id, options);
    } catch (const DbError &error) {
        shown = error.message();
    }
    QCOMPARE(shown, message);
    if (!message.isEmpty()) {
        // Neither the saving nor anything of the finishing was written.
        QCOMPARE(SaleTablesSnapshot(m_db), before);
        return;
    }
    SqlQuery row(m_db);
    row.exec("select TOTAL, DESCONTO, VENDEDOR, ID_VEND, DT_FILTRO, STATUS from PONTOVENDA "
             "where ID = ?",
             {id});
    QVERIFY(row.next());
    QCOMPARE(row.value(0).toString(), QString("180,00"));
    QCOMPARE(row.value(1).toString(), QString("10"));
    QCOMPARE(row.value(2).toString(), QString(chosen ? "Ana Paula" : "Beto"));
    QCOMPARE(row.value(3).toInt(), chosen ? m_shop.seller : m_shop.sellerWithout);
    // The date "05/03/2024" is stored for filtering as 2024-03-05.
    QCOMPARE(row.value(4).toString(), QString("2024-03-05"));
    QCOMPARE(row.value(5).toInt(), 1);
    // The cash row and the commission are worked out on the saved total.
    QCOMPARE(SelectValue(m_db, "select VALOR from CAIXA where ID_OP = ?", {id}).toString(),
             QString("180"));
    SqlQuery commission(m_db);
    commission.exec("select VALOR, ID_RESP from CONTASAPAGAR");
    QVERIFY(commission.next());
    QCOMPARE(commission.value(0).toString(), bill);
    QCOMPARE(commission.value(1).toInt(), chosen ? m_shop.seller : m_shop.sellerWithout);
    QVERIFY(!commission.next());
    // White goes from 10 to 10 - 2 = 8.
    QCOMPARE(Pieces(m_db, "COR", m_shop.white), 8);
}

void TestSaleData::finishedSaleIsNotFinishedAgain()
{
    int id = 0;
    DB_CHECK(id = sale({colourLine(m_shop.white, "2")}, m_shop.seller));
    DB_CHECK(FinishSale(m_db, id, cash()));
    const QStringList before = SaleTablesSnapshot(m_db);
    // Finishing again is refused before anything is written, so stock is not taken twice.
    QVERIFY_THROWS_EXCEPTION(SaleRefused, FinishSale(m_db, id, cash()));
    QCOMPARE(SaleTablesSnapshot(m_db), before);
}

void TestSaleData::cancelDeletesTheSaleAndItsLines()
{
    int kept = 0;
    int cancelled = 0;
    DB_CHECK(kept = sale({plainLine("1")}, m_shop.seller));
    DB_CHECK(cancelled = sale(
                 {plainLine("1"), colourLine(m_shop.white, "2"), colourLine(m_shop.black, "1")},
                 m_shop.seller));
    // Cancelling an open sale deletes its lines and its own row, and nothing of the other sale.
    DB_CHECK(CancelSale(m_db, cancelled));
    QCOMPARE(CountRows(m_db, "LISTAVENDA", "ID_COMPRA = ?", {cancelled}), 0);
    QCOMPARE(CountRows(m_db, "PONTOVENDA", "ID = ?", {cancelled}), 0);
    QCOMPARE(CountRows(m_db, "LISTAVENDA", "ID_COMPRA = ?", {kept}), 1);
    // An open sale never took stock, so white stays at 10.
    QCOMPARE(Pieces(m_db, "COR", m_shop.white), 10);
}

void TestSaleData::returnToStock_data()
{
    QTest::addColumn<bool>("deleteCash");
    QTest::addColumn<bool>("deleteReceivables");
    QTest::addColumn<bool>("deleteCommission");
    // Each flag chooses whether that kind of money row is deleted along with the sale.
    QTest::newRow("keep the money rows") << false << false << false;
    QTest::newRow("delete them all") << true << true << true;
    QTest::newRow("only the commission") << false << false << true;
}

void TestSaleData::returnToStock()
{
    QFETCH(bool, deleteCash);
    QFETCH(bool, deleteReceivables);
    QFETCH(bool, deleteCommission);
    int other = 0;
    int id = 0;
    // A sale of one trousers is finished first, and its rows must survive the return.
    DB_CHECK(other = sale({plainLine("1")}, m_shop.seller));
    DB_CHECK(FinishSale(m_db, other, cash()));
    DB_CHECK(
        id = sale({colourLine(m_shop.white, "3"), plainLine("2"), colourLine(m_shop.black, "1")},
                  m_shop.seller));
    DB_CHECK(FinishSale(m_db, id, cash()));
    // Cash finishing writes no receivable, so one is inserted by hand with the sale's origin for
    // the flag to act on.
    DB_CHECK(ExecSql(m_db,
                     "insert into CONTASARECEBER (ID, DESPESA, ORIGEM, VALOR) "
                     "values (900, 'VENDA', ?, '10')",
                     {SaleOrigin(id)}));
    const int logBefore = CountRows(m_db, "ACOMPANHAMENTO");

    DB_CHECK(
        ReturnSaleToStock(m_db, id, {deleteCash, deleteReceivables, deleteCommission, m_today}));
    // After finishing, white is at 7, black 4, shirt 11 and trousers 17; the return brings back 3,
    // 1, 4 and 2.
    QCOMPARE(Pieces(m_db, "COR", m_shop.white), 10);
    QCOMPARE(Pieces(m_db, "COR", m_shop.black), 5);
    QCOMPARE(Pieces(m_db, "ESTOQUE", m_shop.shirt), 15);
    QCOMPARE(Pieces(m_db, "ESTOQUE", m_shop.trousers), 19); // the other sale keeps its piece
    // One DEVOLUÇÃO row is written for each line returned.
    QCOMPARE(CountRows(m_db, "ACOMPANHAMENTO"), logBefore + 3);
    SqlQuery log(m_db);
    log.exec("select REF, QTD, ID_COR, ID_OP, STATUS, DATA, DT_FILTRO from ACOMPANHAMENTO "
             "where TIPO = ? order by ID",
             {QString("DEVOLUÇÃO")});
    QStringList returned;
    while (log.next()) {
        returned << log.value(0).toString() + "x" + log.value(1).toString();
        QCOMPARE(log.value(3).toInt(), id);
        // Return rows carry STATUS 1 and today's date in both forms.
        QCOMPARE(log.value(4).toInt(), 1);
        QCOMPARE(log.value(5).toString(), BrazilianDateText(m_today));
        QCOMPARE(log.value(6).toString(), FilterDateText(m_today));
    }
    // The rows follow the sale's lines, as ref times quantity.
    QCOMPARE(returned, (QStringList{"C100x3", "S200x2", "C100x1"}));
    QCOMPARE(CountRows(m_db, "LISTAVENDA", "ID_COMPRA = ?", {id}), 0);
    QCOMPARE(CountRows(m_db, "PONTOVENDA", "ID = ?", {id}), 0);
    QCOMPARE(CountRows(m_db, "CAIXA", "HISTORICO = ?", {SaleOrigin(id)}), deleteCash ? 0 : 1);
    QCOMPARE(CountRows(m_db, "CONTASARECEBER", "ORIGEM = ?", {SaleOrigin(id)}),
             deleteReceivables ? 0 : 1);
    QCOMPARE(CountRows(m_db, "CONTASAPAGAR", "ORIGEM = ?", {CommissionOrigin(id)}),
             deleteCommission ? 0 : 1);
    // The other sale's rows are never touched.
    QCOMPARE(CountRows(m_db, "CAIXA", "HISTORICO = ?", {SaleOrigin(other)}), 1);
    QCOMPARE(CountRows(m_db, "CONTASAPAGAR", "ORIGEM = ?", {CommissionOrigin(other)}), 1);
}

void TestSaleData::openSaleIsNotReturned()
{
    int id = 0;
    // An open sale has taken no stock, so returning it is refused.
    DB_CHECK(id = sale({colourLine(m_shop.white, "3")}, m_shop.seller));
    const QStringList before = SaleTablesSnapshot(m_db);
    try {
        ReturnSaleToStock(m_db, id, {true, true, true, m_today});
        // Reached only if nothing was thrown.
        QFAIL("an open sale was returned");
    } catch (const SaleRefused &refused) {
        QCOMPARE(refused.message(), QString("Essa venda ainda não foi finalizada!"));
    }
    QCOMPARE(SaleTablesSnapshot(m_db), before);
}

void TestSaleData::plainLineOfAProductNowInColoursIsNotReturned()
{
    int id = 0;
    DB_CHECK(id = sale({colourLine(m_shop.white, "1"), plainLine("2")}, m_shop.seller));
    DB_CHECK(FinishSale(m_db, id, cash()));
    // The trousers are given colours after the sale.
    DB_CHECK(ExecSql(m_db,
                     "insert into COR (ID, ID_PROD, COD, COR, TAM, QTD, PESO) "
                     "values (900, ?, '01', 'Azul', '40', 18, '0')",
                     {m_shop.trousers}));
    const QStringList before = SaleTablesSnapshot(m_db);
    QString shown;
    // The refusal covers the whole sale: the white line is not returned either, as the snapshot
    // shows.
    try {
        ReturnSaleToStock(m_db, id, {true, true, true, m_today});
    } catch (const SaleRefused &refused) {
        shown = refused.message();
    }
    QCOMPARE(shown, QString("A ref.: S200 passou a ter cores depois da venda e a linha dessa "
                            "venda não tem cor: nada foi devolvido ao estoque."));
    QCOMPARE(SaleTablesSnapshot(m_db), before);
}

// The GUI-less main is enough, because these checks paint nothing.
QTEST_GUILESS_MAIN(TestSaleData)
#include "tst_saledata.moc"
