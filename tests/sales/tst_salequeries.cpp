// What the database sums and groups for the sale lists, their print, the
// summary, the best sellers, the annual chart and the repricing.
#include "data/money.h"
#include "data/sharedops.h"
#include "sales/saledata.h"
#include "sales/salequeries.h"
#include "tests/sales/salefixture.h"
#include "tests/support/testdatabase.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

// Each test starts from init's freshly seeded database. The helpers write rows with plain SQL so
// that the money texts are stored exactly as given, and each test compares a query's result with
// the same values computed on the C++ side.
class TestSaleQueries : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void moneyTextsAsParseMoneyReadsThem_data();
    void moneyTextsAsParseMoneyReadsThem();
    void listTotalFollowsTheFilter_data();
    void listTotalFollowsTheFilter();
    void listPrintFigures();
    void summaryByReference();
    void bestSellers();
    void monthSumsOfTheAnnualChart();
    void repricing_data();
    void repricing();
    void repricingAFinishedSaleIsRefused();
    void storedHundredthsAreTheProgramsReading_data();
    void storedHundredthsAreTheProgramsReading();
    void sumsOverOddTextsAreThoseOfEveryTextRead();

private:
    // Stores the total and commission as the given texts. DT_SAIDA gets the dd/MM/yyyy text, and
    // DT_FILTRO gets its date derived through FilterDateText, which is the column the filters
    // compare. Returns the new ID. ExecSql's result is not checked here; callers wrap the call in
    // DB_CHECK.
    int addSale(const QString &date, const QString &total, int status = 1,
                const QString &type = "Venda", const QString &customer = QString(),
                const QString &commission = QString());
    // VALOR_TOTAL is computed as quantity × price, e.g. "3" × "10,00" gives 30. A product of 0
    // leaves ID_PROD null.
    void addLine(int sale, const QString &ref, const QString &quantity, const QString &price,
                 int product = 0);

    Connection m_db;
    SaleFixture m_shop;
};

void TestSaleQueries::init()
{
    DB_CHECK(TestDatabase::openFresh(m_db));
    DB_CHECK(m_shop = SeedSaleData(m_db));
}

int TestSaleQueries::addSale(const QString &date, const QString &total, int status,
                             const QString &type, const QString &customer,
                             const QString &commission)
{
    const int id = NextId(m_db, "PONTOVENDA");
    const QDate day = ParseBrazilianDate(date);
    ExecSql(m_db,
            "insert into PONTOVENDA (ID, TIPO, DT_SAIDA, DT_FILTRO, TOTAL, STATUS, CLIENTE, "
            "COMISSAO1) values (?,?,?,?,?,?,?,?)",
            {id, type, date, FilterDateText(day), total, status, customer, commission});
    return id;
}

void TestSaleQueries::addLine(int sale, const QString &ref, const QString &quantity,
                              const QString &price, int product)
{
    const double total = ParseMoney(quantity) * ParseMoney(price);
    ExecSql(m_db,
            "insert into LISTAVENDA (ID, ID_COMPRA, REF, ITEM, QUANT, VALOR_UNI, VALOR_TOTAL, "
            "ID_PROD) values (?,?,?,?,?,?,?,?)",
            {NextId(m_db, "LISTAVENDA"), sale, ref, ref + " item", quantity, price,
             NumberText(total), product > 0 ? QVariant(product) : QVariant()});
}

// Covers well-formed, partial and malformed texts; each row is named by its own text.
void TestSaleQueries::moneyTextsAsParseMoneyReadsThem_data()
{
    QTest::addColumn<QString>("text");
    for (const char *text :
         {"R$ 1.234,50", "1234,50", "1234,5", "-R$ 5,00", "R$ 0,00", "12", "abc", "", "1,2,3",
          "R$ 29,9", " 7 ", "1e3", "R$ ção", "+3,5", ",5", "5,", "-", ","}) {
        QTest::newRow(text) << QString::fromUtf8(text);
    }
}

void TestSaleQueries::moneyTextsAsParseMoneyReadsThem()
{
    QFETCH(QString, text);
    QVariant value;
    int sale = 0;
    DB_CHECK(sale = addSale("01/03/2024", text));
    DB_CHECK(value = SelectValue(
                 m_db, "select " + MoneySql("TOTAL") + " from PONTOVENDA where ID = ?", {sale}));
    // Compared as rounded hundredths, so floating-point noise cannot make equal amounts differ.
    QCOMPARE(qRound64(value.toDouble() * 100), qRound64(ParseMoney(text) * 100));
    // The sums read each text the same way.
    double total = 0;
    // Filtering by ID limits the sum to this one sale, so it must equal that sale's own reading.
    DB_CHECK(total = SaleListTotal(m_db, {"Venda", QStringLiteral("ID = %1").arg(sale)}));
    QCOMPARE(qRound64(total * 100), qRound64(ParseMoney(text) * 100));
}

void TestSaleQueries::listTotalFollowsTheFilter_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("total");
    // Every Venda sale: 1234,50 + 50 + 100 + 0,50 = 1385,00. The quote is excluded by its type,
    // not by its status.
    QTest::newRow("every sale") << "Venda"
                                << ""
                                << "R$ 1.385,00";
    // Only the open 50 is left out: 1385 - 50 = 1335.
    QTest::newRow("finished") << "Venda"
                              << "STATUS = 1"
                              << "R$ 1.335,00";
    QTest::newRow("open") << "Venda"
                          << "STATUS = 0"
                          << "R$ 50,00";
    // The 1 March sale (1234,50) plus the 1 April sale (100).
    QTest::newRow("a customer") << "Venda"
                                << "CLIENTE='Maria'"
                                << "R$ 1.334,50";
    // Both ends are included: 1 March (1234,50) plus 31 March (50) gives 1284,50.
    QTest::newRow("dates, both included")
        << "Venda"
        << " DT_FILTRO >='2024-03-01' and DT_FILTRO <='2024-03-31'"
        << "R$ 1.284,50";
    // The 1 March sale is before this range, so only Maria's 1 April sale at 100 remains.
    QTest::newRow("customer and dates")
        << "Venda"
        << "CLIENTE='Maria'AND DT_FILTRO >='2024-03-02' and DT_FILTRO <='2024-04-30'"
        << "R$ 100,00";
    // Only the 70 quote is summed under this type, even though it is still open.
    QTest::newRow("quotes") << "Orçamento"
                            << ""
                            << "R$ 70,00";
}

void TestSaleQueries::listTotalFollowsTheFilter()
{
    QFETCH(QString, type);
    QFETCH(QString, filter);
    QFETCH(QString, total);
    // A total stored as money text counts like a saved one.
    DB_CHECK(addSale("01/03/2024", "R$ 1.234,50", 1, "Venda", "Maria"));
    DB_CHECK(addSale("31/03/2024", "50", 0));
    DB_CHECK(addSale("01/04/2024", "100,00", 1, "Venda", "Maria"));
    DB_CHECK(addSale("05/04/2024", "0,50", 1));
    DB_CHECK(addSale("05/04/2024", "70", 0, "Orçamento"));
    double sum = 0;
    DB_CHECK(sum = SaleListTotal(m_db, {type, filter}));
    QCOMPARE(FormatMoney(sum), total);
}

// The sale's lines leave ID_PROD null, so the cost comes from the stock row with the same REF: 2 ×
// 30 = 60, which gives a gross profit of 100 - 60 = 40. SEMPRODUTO has no stock row, so it adds no
// cost. The commission 5 leaves 35 net. The 10,00 expense due 31 March makes it 25, and the
// 1.000,00 due 1 April falls outside the period.
void TestSaleQueries::listPrintFigures()
{
    DB_CHECK(ExecSql(m_db, "update ESTOQUE set CUSTO = ? where ID = ?", {"30", m_shop.trousers}));
    int sale = 0;
    DB_CHECK(sale = addSale("10/03/2024", "100", 1, "Venda", "Maria", "5"));
    DB_CHECK(addLine(sale, "S200", "2", "50"));
    DB_CHECK(addLine(sale, "SEMPRODUTO", "1", "10"));                  // no product: no cost
    DB_CHECK(addSale("10/05/2024", "200", 1, "Venda", "Maria", "20")); // not listed
    const auto fixed = [&](const char *value, const QDate &due) {
        ExecSql(m_db, "insert into CONTASAPAGAR (ID, DESPESA, VALOR, VENC) values (?,?,?,?)",
                {NextId(m_db, "CONTASAPAGAR"), "Fixa", QString::fromUtf8(value), due});
    };
    DB_CHECK(fixed("R$ 10,00", QDate(2024, 3, 31)));
    DB_CHECK(fixed("R$ 1.000,00", QDate(2024, 4, 1)));
    const SaleListScope march{"Venda", "DT_FILTRO >= '2024-03-01' and DT_FILTRO <= '2024-03-31'"};
    SaleListSums sums;
    // Not detailed and no dates: no fixed expense is taken off.
    DB_CHECK(sums = ComputeSaleListSums(m_db, march, false, {}, {}));
    QCOMPARE(FormatMoney(sums.total), QString("R$ 100,00"));
    QCOMPARE(FormatMoney(sums.grossProfit()), QString("R$ 40,00"));
    QCOMPARE(FormatMoney(sums.commissions), QString("R$ 5,00"));
    QCOMPARE(FormatMoney(sums.netProfit()), QString("R$ 35,00"));
    DB_CHECK(sums = ComputeSaleListSums(m_db, march, true, QDate(2024, 3, 1), QDate(2024, 3, 31)));
    QCOMPARE(FormatMoney(sums.fixedExpenses), QString("R$ 10,00"));
    QCOMPARE(FormatMoney(sums.netProfit()), QString("R$ 25,00"));
    // Without a period every fixed expense counts.
    DB_CHECK(sums = ComputeSaleListSums(m_db, march, true, {}, {}));
    QCOMPARE(FormatMoney(sums.fixedExpenses), QString("R$ 1.010,00"));
    QList<SaleListRow> rows;
    // The May sale is outside the filter, so only the March sale is read.
    DB_CHECK(rows = ReadSaleList(m_db, march));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().id, sale);
}

// Lines are grouped by REF and ordered A then B. For A the quantity is 3 + 2 = 5, the unit price
// is the first line's text, and the total is 5 × 10,00 = 50 rather than the lines' 30 + 24 = 54. B
// reads "R$ 1.234,50" as 1234.5.
void TestSaleQueries::summaryByReference()
{
    int sale = 0;
    DB_CHECK(sale = addSale("10/03/2024", "60", 0));
    DB_CHECK(addLine(sale, "A", "3", "10,00"));
    DB_CHECK(addLine(sale, "B", "1", "R$ 1.234,50"));
    DB_CHECK(addLine(sale, "A", "2", "12,00"));
    QList<SaleSummaryRow> rows;
    DB_CHECK(rows = SaleSummary(m_db, sale));
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).ref, QString("A"));
    QCOMPARE(rows.at(0).quantity, 5.0);
    QCOMPARE(rows.at(0).unitPrice, QString("10,00")); // the first line's, as stored
    QCOMPARE(rows.at(0).total, 50.0);
    QCOMPARE(rows.at(1).total, 1234.5);
}

// Ordered by quantity sold, not by value: C100 (10, worth 500) comes before S200 (9, worth 900).
// N300 is listed with zeros although never sold. P900 is left out, though 50 of it were sold,
// because its SETOR is Produção. The open quote's line counts.
void TestSaleQueries::bestSellers()
{
    DB_CHECK(ExecSql(m_db, "insert into ESTOQUE (ID, REF, ITEM, SETOR, QTD) values (?,?,?,?,?)",
                     {NextId(m_db, "ESTOQUE"), "N300", "Nunca vendido", "Vendas", 3}));
    DB_CHECK(ExecSql(m_db, "insert into ESTOQUE (ID, REF, ITEM, SETOR, QTD) values (?,?,?,?,?)",
                     {NextId(m_db, "ESTOQUE"), "P900", "Tecido", "Produção", 3}));
    int sale = 0;
    DB_CHECK(sale = addSale("10/03/2024", "0", 1));
    DB_CHECK(addLine(sale, "S200", "9", "100"));
    DB_CHECK(addLine(sale, "P900", "50", "1"));
    int quote = 0;
    DB_CHECK(quote = addSale("11/03/2024", "0", 0, "Orçamento"));
    DB_CHECK(addLine(quote, "C100", "10", "R$ 50,00")); // an open quote counts as sold
    QList<BestSeller> rows;
    DB_CHECK(rows = BestSellers(m_db));
    QStringList shown;
    for (const BestSeller &row : std::as_const(rows)) {
        shown << QString("%1|%2|%3").arg(row.ref, NumberText(row.quantity), NumberText(row.total));
    }
    QCOMPARE(shown, QStringList({"C100|10|500", "S200|9|900", "N300|0|0"}));
}

void TestSaleQueries::monthSumsOfTheAnnualChart()
{
    // The period starts a year before the given day and ends 30 days before it: from 15 June 2022
    // to 16 May 2023.
    const SalePeriod period = AnnualChartPeriod(QDate(2023, 6, 15));
    QCOMPARE(period.first, QDate(2022, 6, 15));
    QCOMPARE(period.last, QDate(2023, 5, 16));
    QList<double> months;
    DB_CHECK(months = MonthSums(m_db, period));
    // The list is indexed by calendar month minus one: index 0 is January and index 5 is June.
    QCOMPARE(months, QList<double>(12, 0.0)); // no sale: twelve bars of 0
    for (const auto &[date, total] : QList<QPair<const char *, const char *>>{
             {"14/06/2022", "1000"}, // before the period
             {"15/06/2022", "10"},
             {"30/06/2022", "R$ 1.000,50"},
             {"01/05/2023", "5"},
             {"16/05/2023", "7"},
             {"17/05/2023", "2000"}, // the last 30 days are left out
             {"10/01/2023", "3"}}) {
        DB_CHECK(addSale(QString::fromUtf8(date), QString::fromUtf8(total)));
    }
    DB_CHECK(addSale("10/01/2023", "500", 0)); // open: not sold yet
    DB_CHECK(months = MonthSums(m_db, period));
    // 10 + 1000,50 = 1010,5. The 14 June sale falls before the start.
    QCOMPARE(months.at(5), 1010.5); // Junho: 15 to 30 June 2022
    // 5 + 7 = 12. The sale on 17 May is past the end.
    QCOMPARE(months.at(4), 12.0);   // Maio: 1 to 16 May 2023
    // Only the finished 3 counts; the open 500 on the same day is excluded.
    QCOMPARE(months.at(0), 3.0);
    QCOMPARE(months.at(6), 0.0);
}

// The shirt's levels are PRECO1 "R$ 40,00" and PRECO3 "20". The written text is stored unchanged.
// Totals are 2 × level + 100 for the trousers: 180, 140 and 200, with the sale price giving 50.
void TestSaleQueries::repricing_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("shirt"); // VALOR_UNI after repricing
    QTest::addColumn<QString>("total");
    QTest::newRow("Preço 1 ") << int(PriceLevel::Price1) << "R$ 40,00"
                              << "R$ 180,00";
    QTest::newRow("Preço 3 ") << int(PriceLevel::Price3) << "20"
                              << "R$ 140,00";
    QTest::newRow("Preço de Venda") << int(PriceLevel::SalePrice) << "R$ 50,00"
                                    << "R$ 200,00";
}

void TestSaleQueries::repricing()
{
    QFETCH(int, level);
    QFETCH(QString, shirt);
    QFETCH(QString, total);
    DB_CHECK(ExecSql(m_db,
                     "insert into PRECOS_PROD (ID, ID_PROD, PRECO1, PRECO2, PRECO3) "
                     "values (?,?,?,?,?)",
                     {NextId(m_db, "PRECOS_PROD"), m_shop.shirt, "R$ 40,00", "30", "20"}));
    int sale = 0;
    DB_CHECK(sale = addSale("10/03/2024", "0", 0));
    DB_CHECK(addLine(sale, "C100", "2", "45", m_shop.shirt));
    // The trousers have no price levels: their typed price stays.
    DB_CHECK(addLine(sale, "S200", "1", "100", m_shop.trousers));
    // Reprices the open sale: lines whose product has prices at the level take that level's text,
    // and TOTAL is written back as formatted money.
    DB_CHECK(RepriceSale(m_db, sale, PriceLevel(level)));
    QCOMPARE(SelectValue(m_db, "select VALOR_UNI from LISTAVENDA where REF = 'C100'").toString(),
             shirt);
    QCOMPARE(SelectValue(m_db, "select VALOR_UNI from LISTAVENDA where REF = 'S200'").toString(),
             QString("100"));
    QCOMPARE(SelectValue(m_db, "select TOTAL from PONTOVENDA where ID = ?", {sale}).toString(),
             total);
}

// The price level exists, so only the finished status can cause the refusal. The snapshot shows
// that nothing was written.
void TestSaleQueries::repricingAFinishedSaleIsRefused()
{
    DB_CHECK(ExecSql(m_db, "insert into PRECOS_PROD (ID, ID_PROD, PRECO1) values (?,?,?)",
                     {NextId(m_db, "PRECOS_PROD"), m_shop.shirt, "1"}));
    int sale = 0;
    DB_CHECK(sale = addSale("10/03/2024", "90", 1));
    DB_CHECK(addLine(sale, "C100", "2", "45", m_shop.shirt));
    const QStringList before = SaleTablesSnapshot(m_db);
    QString shown;
    try {
        RepriceSale(m_db, sale, PriceLevel::Price1);
    } catch (const SaleRefused &refused) {
        shown = refused.message();
    }
    QCOMPARE(shown, QString("Esta venda já está finalizada"));
    QCOMPARE(SaleTablesSnapshot(m_db), before);
}

// stored marks texts whose hundredths column is filled in. The others, with three decimals, too
// many digits, stray signs or separators, or letters, are left null for the program to read.
void TestSaleQueries::storedHundredthsAreTheProgramsReading_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("stored"); // false: left to the program to read
    const QList<QPair<const char *, bool>> cases{{"R$ 1.234,50", true},
                                                 {"1234,50", true},
                                                 {"1234,5", true},
                                                 {"-R$ 5,00", true},
                                                 {"R$ 0,00", true},
                                                 {"12", true},
                                                 {" 7 ", true},
                                                 {"", true},
                                                 {"R$", true},
                                                 {"-0,01", true},
                                                 {"999999999999,99", true},
                                                 {"abc", false},
                                                 {"1,2,3", false},
                                                 {"1e3", false},
                                                 {"R$ ção", false},
                                                 {"+3,5", false},
                                                 {",5", false},
                                                 {"5,", false},
                                                 {"-", false},
                                                 {",", false},
                                                 {"12,345", false},
                                                 {"1\t2", false},
                                                 {"1234567890123", false},
                                                 {"0,0001", false}};
    for (const auto &[text, stored] : cases) {
        QTest::newRow(text) << QString::fromUtf8(text) << stored;
    }
}

// The hundredths every writer leaves beside a sale's and a line's money
// texts, and what the upgrade's data statements give the rows already there.
void TestSaleQueries::storedHundredthsAreTheProgramsReading()
{
    // The same text goes into the sale's TOTAL and COMISSAO1 and into the line's QUANT and
    // VALOR_TOTAL, so all four hundredths columns must agree.
    QFETCH(QString, text);
    QFETCH(bool, stored);
    const qint64 expected = qRound64(ParseMoney(text) * 100);
    int sale = 0;
    DB_CHECK(sale = addSale("01/03/2024", text, 1, "Venda", QString(), text));
    DB_CHECK(ExecSql(m_db,
                     "insert into LISTAVENDA (ID, ID_COMPRA, REF, QUANT, VALOR_TOTAL) "
                     "values (?,?,?,?,?)",
                     {NextId(m_db, "LISTAVENDA"), sale, "S200", text, text}));
    const auto check = [&](const char *when) {
        QVariantList cents;
        DB_CHECK({
            SqlQuery query(m_db);
            query.exec("select P.TOTAL_CENTS, P.COMISSAO1_CENTS, L.QUANT_CENTS, "
                       "L.VALOR_TOTAL_CENTS from PONTOVENDA P join LISTAVENDA L on "
                       "L.ID_COMPRA = P.ID where P.ID = ?",
                       {sale});
            while (query.next()) {
                for (int i = 0; i < 4; ++i) {
                    cents << query.value(i);
                }
            }
        });
        // The join yields exactly one row, so four values are expected.
        QCOMPARE(cents.size(), 4);
        for (const QVariant &value : std::as_const(cents)) {
            // A column is null exactly when the text is not stored, and otherwise equals
            // ParseMoney's reading in hundredths.
            QVERIFY2(value.isNull() == !stored, when);
            if (stored) {
                QVERIFY2(value.toLongLong() == expected, when);
            }
        }
    };
    check("inserted");
    // Another writer changes the texts by plain SQL: the hundredths follow.
    DB_CHECK(ExecSql(m_db, "update PONTOVENDA set TOTAL = '1,25', COMISSAO1 = 'x' where ID = ?",
                     {sale}));
    DB_CHECK(QCOMPARE(
        SelectValue(m_db, "select TOTAL_CENTS from PONTOVENDA where ID = ?", {sale}).toLongLong(),
        125));
    DB_CHECK(
        QVERIFY(SelectValue(m_db, "select COMISSAO1_CENTS from PONTOVENDA where ID = ?", {sale})
                    .isNull()));
    // Writing the case's texts back must restore the same hundredths as the insert.
    DB_CHECK(ExecSql(m_db, "update PONTOVENDA set TOTAL = ?, COMISSAO1 = ? where ID = ?",
                     {text, text, sale}));
    check("written again");

    // Rows from before the column: emptied without touching the texts (the
    // trigger keeps them as they are), then filled by the upgrade's updates.
    DB_CHECK(ExecSql(m_db, "update PONTOVENDA set TOTAL_CENTS = null, COMISSAO1_CENTS = null"));
    // Zeros, not nulls, on the lines: for check to pass, the upgrade must overwrite existing
    // values, and set null where a text is not stored.
    DB_CHECK(ExecSql(m_db, "update LISTAVENDA set QUANT_CENTS = 0, VALOR_TOTAL_CENTS = 0"));
    // The upgrade script is read from the program's Qt resources.
    QFile migration(":/migrations/0017_sale_amount_cents.sql");
    QVERIFY(migration.open(QIODevice::ReadOnly));
    const QString script = QString::fromUtf8(migration.readAll());
    // With MultilineOption, ^ and $ match at line breaks. The lazy, dot-all match takes each
    // uppercase UPDATE up to the first line ending in a semicolon, so a statement may span several
    // lines.
    const QRegularExpression update("^UPDATE .*?;$",
                                    QRegularExpression::MultilineOption |
                                        QRegularExpression::DotMatchesEverythingOption);
    int updates = 0;
    for (auto match = update.globalMatch(script); match.hasNext(); ++updates) {
        QString statement = match.next().captured(0);
        // The trailing semicolon is removed before the statement is executed on its own.
        statement.chop(1);
        DB_CHECK(ExecSql(m_db, statement));
    }
    // Exactly two UPDATE statements are expected; a script with more or fewer fails here.
    QCOMPARE(updates, 2);
    check("upgraded");
}

// Sales and lines with texts of every kind: each sum is what reading every
// text with ParseMoney gives.
void TestSaleQueries::sumsOverOddTextsAreThoseOfEveryTextRead()
{
    // Costs stored as odd texts too: 12,5 for S200 and R$ 3,33 for C100, the figures used for the
    // expected cost below.
    DB_CHECK(
        ExecSql(m_db, "update ESTOQUE set CUSTO = ? where ID = ?", {"12,5", m_shop.trousers}));
    DB_CHECK(
        ExecSql(m_db, "update ESTOQUE set CUSTO = ? where ID = ?", {"R$ 3,33", m_shop.shirt}));
    const QStringList texts{"R$ 1.234,56", "12,345", ",5",   "+3,5", "1e3",  "",
                            "R$\t8,00",    "7",      "-2,5", "5,",   "0,01", "R$ 10,10"};
    double total = 0;
    double commissions = 0;
    double cost = 0;
    double quantityS200 = 0;
    double valueS200 = 0;
    double quantityC100 = 0;
    double valueC100 = 0;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QString &text = texts.at(i);
        // Pairs each text with the one five places later, wrapping around: i = 7 gives text "7"
        // with "R$ 1.234,56" as its commission.
        const QString &other = texts.at((i + 5) % texts.size());
        int sale = 0;
        // Days 01 to 12 of March 2024, so every sale falls inside the March filter.
        DB_CHECK(sale = addSale(QString("%1/03/2024").arg(i + 1, 2, 10, QLatin1Char('0')), text, 1,
                                "Venda", "Maria", other));
        total += ParseMoney(text);
        commissions += ParseMoney(other);
        // S200 takes the text as its quantity and the other text as its value; C100 swaps the two,
        // so both texts are read in both roles.
        for (const auto &[ref, quantity, value] :
             {std::tuple<QString, QString, QString>{"S200", text, other},
              std::tuple<QString, QString, QString>{"C100", other, text}}) {
            DB_CHECK(ExecSql(m_db,
                             "insert into LISTAVENDA (ID, ID_COMPRA, REF, QUANT, VALOR_TOTAL) "
                             "values (?,?,?,?,?)",
                             {NextId(m_db, "LISTAVENDA"), sale, ref, quantity, value}));
            const bool trousers = ref == "S200";
            // Expected cost: the quantity read by ParseMoney × the stock cost set above for that
            // REF.
            cost += ParseMoney(quantity) * (trousers ? 12.5 : 3.33);
            (trousers ? quantityS200 : quantityC100) += ParseMoney(quantity);
            (trousers ? valueS200 : valueC100) += ParseMoney(value);
        }
    }
    // Outside the March sums, but counted in the unfiltered total and in the April bar.
    DB_CHECK(addSale("01/04/2024", "R$ 999,00", 1, "Venda", "Maria", "1,5")); // not in March
    const SaleListScope march{"Venda", "DT_FILTRO >= '2024-03-01' and DT_FILTRO <= '2024-03-31'"};
    // Below a cent's millionth: texts with three decimals make half cents.
    const auto cents = [](double value) { return qRound64(value * 1e8); };
    double listed = 0;
    DB_CHECK(listed = SaleListTotal(m_db, march));
    QCOMPARE(cents(listed), cents(total));
    SaleListSums sums;
    DB_CHECK(sums = ComputeSaleListSums(m_db, march, false, {}, {}));
    QCOMPARE(cents(sums.total), cents(total));
    QCOMPARE(cents(sums.commissions), cents(commissions));
    QCOMPARE(cents(sums.cost), cents(cost));
    // An empty filter sums every Venda sale, so the April 999 is added.
    DB_CHECK(listed = SaleListTotal(m_db, {"Venda", ""}));
    QCOMPARE(cents(listed), cents(total + 999));

    QList<BestSeller> rows;
    DB_CHECK(rows = BestSellers(m_db));
    // Keyed by REF, so the checks below do not depend on the order of the rows.
    QHash<QString, std::pair<qint64, qint64>> sold;
    for (const BestSeller &row : std::as_const(rows)) {
        sold.insert(row.ref, {cents(row.quantity), cents(row.total)});
    }
    QCOMPARE(sold.value("S200"), std::make_pair(cents(quantityS200), cents(valueS200)));
    QCOMPARE(sold.value("C100"), std::make_pair(cents(quantityC100), cents(valueC100)));

    QList<double> months;
    // The period runs from June 2023 to 30 days before 1 June 2024, so the sales of March (index
    // 2) and 1 April (index 3) both fall inside it.
    DB_CHECK(months = MonthSums(m_db, AnnualChartPeriod(QDate(2024, 6, 1))));
    QCOMPARE(cents(months.at(2)), cents(total));
    QCOMPARE(cents(months.at(3)), cents(999));
}

QTEST_GUILESS_MAIN(TestSaleQueries)
#include "tst_salequeries.moc"
