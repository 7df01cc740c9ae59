// What the pricing, forecast and report operations write and compute, on a
// real database, without windows.
#include "data/money.h"
#include "data/sharedops.h"
#include "pricing/costdata.h"
#include "pricing/forecastdata.h"
#include "pricing/pricedata.h"
#include "pricing/pricingsql.h"
#include "pricing/reportdata.h"
#include "tests/pricing/pricingfixture.h"
#include "tests/support/testdatabase.h"

#include <QtTest>

// Runs the pricing, cost, forecast, report and movement operations straight against a database
// connection and checks what they return and what ends up in ESTOQUE, CUSTOS, PRECOS_PROD, COR and
// ACOMPANHAMENTO.
class TestPricingData : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    // QtTest pairs each slot ending in _data with the slot of the same name without it, and runs
    // that slot once per row added there.
    void sqlReadsMoneyAsTheProgram_data();
    void sqlReadsMoneyAsTheProgram();
    void sqlWritesNumbersAsTheProgram();
    void costIsTheSumOfAttachedItems();
    void costWindowAndStartUpWriteTheSameCost_data();
    void costWindowAndStartUpWriteTheSameCost();
    void attachingIsAllOrNone();
    void catalogueValueIsKeptWithThreeDecimals();
    void sectorUpdateRaisesPricesAndMargins();
    void sectorUpdateRefusesBeforeWriting_data();
    void sectorUpdateRefusesBeforeWriting();
    void savingPricesKeepsOneRowPerProduct();
    void forecastsOfProducts_data();
    void forecastsOfProducts();
    void forecastsOfColoursReadTheirWeight();
    void reportTotalsAndSaleTotals();
    void removesOnlyOldEmptyProductsShown();
    void failedRemovalRemovesNothing();
    void movementTotalsAndTypes();

private:
    // The one connection every test function uses; init opens it and cleanup closes it around each
    // function and each data row.
    Connection m_db;
};

// QtTest calls init before each test function and before each data row of a data-driven one, so
// each run gets its own newly opened connection.
void TestPricingData::init()
{
    DB_CHECK(TestDatabase::openFresh(m_db, QStringLiteral("pricing")));
}

// Closing here lets the next init open the connection again without meeting one left open.
void TestPricingData::cleanup()
{
    m_db.close();
}

// The cases mix readable money, a sign, a lone separator, text with no digits, several commas, a
// unit suffix and the empty string, so both readers are compared on failures as well as successes.
void TestPricingData::sqlReadsMoneyAsTheProgram_data()
{
    QTest::addColumn<QString>("text");
    for (const char *text : {"R$ 1.234,50",
                             "-R$ 5,00",
                             "1234,5",
                             "12,",
                             ",5",
                             "+7",
                             "0",
                             "",
                             "abc",
                             "1,2,3",
                             "R$",
                             "-",
                             " 12 ",
                             "1.000",
                             "12,5 kg",
                             "R$ 100,00",
                             "\xc2\xa0"
                             "3,25",
                             "1e5",
                             "--1",
                             "0,000"}) {
        // The raw text is both the row tag and the value. The two adjacent literals join into one
        // element, so that row's text is those two bytes followed by 3,25.
        QTest::newRow(text) << QString::fromUtf8(text);
    }
}

// The SQL readers SqlMoneyValue and SqlMoneyReadable, and the PSQL reader PsqlReadMoney, must give
// the same number and the same readable-or-not verdict as the C++ ParseMoney and ReadNumber for
// the same stored PRECO_VENDA text.
void TestPricingData::sqlReadsMoneyAsTheProgram()
{
    QFETCH(QString, text);
    int id = 0;
    DB_CHECK(id = AddProduct(m_db, "M1", {{"PRECO_VENDA", text}}));
    QVariant value;
    QVariant readable;
    DB_CHECK(value = SelectValue(m_db,
                                 QStringLiteral("select %1 from ESTOQUE where ID = ?")
                                     .arg(SqlMoneyValue("PRECO_VENDA")),
                                 {id}));
    // SqlMoneyReadable yields a condition rather than a value, so a case expression turns it into
    // 1 or 0 that can be compared.
    DB_CHECK(readable = SelectValue(
                 m_db,
                 QStringLiteral("select case when %1 then 1 else 0 end from ESTOQUE where ID = ?")
                     .arg(SqlMoneyReadable("PRECO_VENDA")),
                 {id}));
    QCOMPARE(value.toDouble(), ParseMoney(text));
    // Only the verdict is compared here. An unreadable text must be refused in SQL exactly when
    // ReadNumber finds no number.
    QCOMPARE(readable.toInt() == 1, ReadNumber(text).has_value());

    // The same reading inside a block, from a variable.
    SqlQuery block(m_db);
    // PsqlReadMoney is handed the names of the block's variables. The block binds the product id
    // to v_id, reads the raw text into v_raw, and returns v_value and v_ok as columns 0 and 1.
    DB_CHECK(block.exec(QStringLiteral("execute block (v_id integer = ?) "
                                       "returns (v_value double precision, v_ok smallint) as "
                                       "declare v_raw varchar(40); declare v_digits varchar(40); "
                                       "begin "
                                       "select PRECO_VENDA from ESTOQUE where ID = :v_id "
                                       "into :v_raw; "
                                       "%1 suspend; end")
                            .arg(PsqlReadMoney("v_raw", "v_digits", "v_value", "v_ok")),
                        {id}));
    // The block suspends once, so exactly one row must come back.
    QVERIFY(block.next());
    QCOMPARE(block.value(0).toDouble(), ParseMoney(text));
    QCOMPARE(block.value(1).toInt() == 1, ReadNumber(text).has_value());
}

void TestPricingData::sqlWritesNumbersAsTheProgram()
{
    for (double value : {0.0, 80.0, 12.5, 1.25, -0.5, 1234.56, 300.0, 0.1, -12.0}) {
        QVariant fixed;
        QVariant plain;
        // The value is bound as a parameter and cast so that the expression has a double precision
        // type to work on.
        DB_CHECK(fixed = SelectValue(m_db,
                                     QStringLiteral("select %1 from RDB$DATABASE")
                                         .arg(SqlTwoDecimals("cast(? as double precision)")),
                                     {value}));
        // The number is written several times over in the expression.
        const QString number = QString::number(value, 'f', 2);
        // The number goes into the SQL as literal text with two decimals, so 12.5 is written as
        // 12.50.
        DB_CHECK(plain = SelectValue(
                     m_db, "select " + SqlNumberText("cast(" + number + " as double precision)") +
                               " from RDB$DATABASE"));
        QCOMPARE(plain.toString(), NumberText(value));
        QCOMPARE(fixed.toString(), QString::number(value, 'f', 2).replace('.', ','));
    }
}

// Cost is read from the catalogue value each time, not copied on attaching. 12,500 + 3,000 gives
// 15,5; raising Costura to 4,000 gives 16,5; attaching Costura again adds another 4 for 20,5.
void TestPricingData::costIsTheSumOfAttachedItems()
{
    int product = 0;
    DB_CHECK(product = AddProduct(m_db, "C1"));
    int fabric = 0;
    int sewing = 0;
    // InsertRow gives back the new row's id, which is used as the catalogue item id when
    // attaching.
    DB_CHECK(fabric = InsertRow(m_db, "CUSTOS_ALL", {{"NOME", "Tecido"}, {"VALOR", "12,500"}}));
    DB_CHECK(sewing = InsertRow(m_db, "CUSTOS_ALL", {{"NOME", "Costura"}, {"VALOR", "3,000"}}));
    // Both items are attached with the same date, and the count that follows expects one CUSTOS
    // row per item for that product and date.
    DB_CHECK(AttachCostItems(m_db, product,
                             {{fabric, "Insumo", "Tecido"}, {sewing, "Mão", "Costura"}},
                             QDate(2026, 3, 1)));
    // The cost text drops trailing zeros, so 15,500 is shown as 15,5.
    QCOMPARE(ProductCostText(m_db, product), QString("15,5"));
    QCOMPARE(Count(m_db, "CUSTOS", "ID_PROD = ? and DATA = ?", {product, QDate(2026, 3, 1)}), 2);
    // A catalogue value changed counts for every product holding the item.
    DB_CHECK(ExecSql(m_db, "update CUSTOS_ALL set VALOR = '4,000' where ID = ?", {sewing}));
    QCOMPARE(ProductCostText(m_db, product), QString("16,5"));
    // The same item twice counts twice.
    DB_CHECK(AttachCostItems(m_db, product, {{sewing, "Mão", "Costura"}}, QDate(2026, 3, 1)));
    QCOMPARE(ProductCostText(m_db, product), QString("20,5"));
}

// The opposite-signs row sums five times 99999,999 and five times -99999,998, leaving 5 × 0,001 =
// 0,005. The finer row shows that more than three decimals survive: 0,1 + 0,2 + 0,0001 = 0,3001.
void TestPricingData::costWindowAndStartUpWriteTheSameCost_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("cost");
    // The R$ prefix is read past, so "R$ 3,000" counts as 3.
    QTest::newRow("thousandths") << QStringList{"12,500", "R$ 3,000"} << "15,5";
    // Binary floating point would leave 0,0049999999.
    QTest::newRow("opposite signs")
        << QStringList{"99999,999",  "99999,999",  "99999,999",  "99999,999",  "99999,999",
                       "-99999,998", "-99999,998", "-99999,998", "-99999,998", "-99999,998"}
        << "0,005";
    QTest::newRow("finer decimals") << QStringList{"0,1", "0,2", "0,0001"} << "0,3001";
    // "abc" adds nothing, and "1.234,5" is read with the dot as a thousands separator, giving
    // 1234,5.
    QTest::newRow("unreadable counts nothing") << QStringList{"abc", "1.234,5"} << "1234,5";
}

// The cost window and the opening of the main window both write CUSTO: for
// the same items they must agree, or every opening rewrites the cost.
void TestPricingData::costWindowAndStartUpWriteTheSameCost()
{
    // ProductCostText stands for the cost window and RecomputeProductCosts for start-up. The
    // window's text is written into CUSTO first, and start-up must then leave exactly the same
    // text.
    QFETCH(QStringList, items);
    QFETCH(QString, cost);
    int product = 0;
    // The data tag makes each row's reference distinct, and the reference is kept to at most 15
    // characters; for example "Sunreadable counts nothing" becomes "Sunreadable cou".
    DB_CHECK(product = AddProduct(m_db, QString("S%1").arg(QTest::currentDataTag()).left(15)));
    QList<CostItem> attached;
    for (const QString &value : items) {
        int item = 0;
        DB_CHECK(item = InsertRow(m_db, "CUSTOS_ALL", {{"NOME", "Item"}, {"VALOR", value}}));
        attached.append({item, "Insumo", "Item"});
    }
    DB_CHECK(AttachCostItems(m_db, product, attached, QDate(2026, 3, 1)));
    const QString windowCost = ProductCostText(m_db, product);
    QCOMPARE(windowCost, cost);
    DB_CHECK(ExecSql(m_db, "update ESTOQUE set CUSTO = ? where ID = ?", {windowCost, product}));
    RecomputeProductCosts(m_db);
    QCOMPARE(SelectValue(m_db, "select CUSTO from ESTOQUE where ID = ?", {product}).toString(),
             cost);
    // Other tests' products keep their costs: nothing of this row's items.
    DB_CHECK(ExecSql(m_db, "delete from CUSTOS where ID_PROD = ?", {product}));
}

// The refusal hits the second of three items, so a CUSTOS count of zero means the first item's
// insert was undone as well.
void TestPricingData::attachingIsAllOrNone()
{
    int product = 0;
    DB_CHECK(product = AddProduct(m_db, "C2"));
    // RefuseWhen makes the database refuse an insert into CUSTOS whose NOME is 'Botão'.
    DB_CHECK(RefuseWhen(m_db, "CUSTOS", "insert", "new.NOME = 'Botão'"));
    bool failed = false;
    // The call is made outside DB_CHECK and catches DbError itself, because here the failure is
    // the expected result.
    try {
        AttachCostItems(m_db, product,
                        {{1, "A", "Linha"}, {2, "A", "Botão"}, {3, "A", "Etiqueta"}},
                        QDate::currentDate());
    } catch (const DbError &) {
        failed = true;
    }
    QVERIFY(failed);
    QCOMPARE(Count(m_db, "CUSTOS"), 0);
}

// CatalogueValueText takes a dot or a comma as the decimal sign and writes a comma with three
// decimals and dot grouping. Here "2.5" counts as two and a half, and text with no number gives
// nullopt.
void TestPricingData::catalogueValueIsKeptWithThreeDecimals()
{
    QCOMPARE(CatalogueValueText("2.5"), std::optional<QString>("2,500"));
    QCOMPARE(CatalogueValueText("1234,5"), std::optional<QString>("1.234,500"));
    QCOMPARE(CatalogueValueText("12"), std::optional<QString>("12,000"));
    QCOMPARE(CatalogueValueText("doze"), std::nullopt);
}

// Only sector Vendas is raised by 10 percent. 100 becomes 110,00 and 20 becomes 22,00, written
// without the R$ prefix, with M_LUCRO as two-digit text followed by " %". The Escritório product
// keeps both fields as they were, including an empty margin.
void TestPricingData::sectorUpdateRaisesPricesAndMargins()
{
    int sale = 0;
    int other = 0;
    int office = 0;
    DB_CHECK(sale = AddProduct(
                 m_db, "V1",
                 {{"SETOR", "Vendas"}, {"PRECO_VENDA", "R$ 100,00"}, {"CUSTO", "R$ 60,00"}}));
    DB_CHECK(other = AddProduct(m_db, "V2",
                                {{"SETOR", "Vendas"}, {"PRECO_VENDA", "20"}, {"CUSTO", "10"}}));
    DB_CHECK(office = AddProduct(
                 m_db, "E1",
                 {{"SETOR", "Escritório"}, {"PRECO_VENDA", "R$ 100,00"}, {"CUSTO", "R$ 60,00"}}));
    SectorUpdate result;
    DB_CHECK(result = UpdateSectorPrices(m_db, "Vendas", "10"));
    QCOMPARE(result.result, SectorUpdate::Done);
    // updated counts the products written, so both Vendas products count.
    QCOMPARE(result.updated, 2);
    QCOMPARE(Text(m_db, "ESTOQUE", "PRECO_VENDA", sale), QString("110,00"));
    QCOMPARE(Text(m_db, "ESTOQUE", "M_LUCRO", sale), QString("44,00 %"));
    QCOMPARE(Text(m_db, "ESTOQUE", "PRECO_VENDA", other), QString("22,00"));
    QCOMPARE(Text(m_db, "ESTOQUE", "M_LUCRO", other), QString("02,20 %"));
    QCOMPARE(Text(m_db, "ESTOQUE", "PRECO_VENDA", office), QString("R$ 100,00"));
    QCOMPARE(Text(m_db, "ESTOQUE", "M_LUCRO", office), QString());
}

// Each row pairs a readable product with one flaw. An empty or wordy price or cost gives
// Unreadable; an empty or wordy percentage gives BadPercentage.
void TestPricingData::sectorUpdateRefusesBeforeWriting_data()
{
    QTest::addColumn<QString>("percent");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("cost");
    QTest::addColumn<int>("result");
    QTest::newRow("empty price") << "10"
                                 << ""
                                 << "5" << int(SectorUpdate::Unreadable);
    QTest::newRow("empty cost") << "10"
                                << "8"
                                << "" << int(SectorUpdate::Unreadable);
    QTest::newRow("price no number") << "10"
                                     << "oito"
                                     << "5" << int(SectorUpdate::Unreadable);
    QTest::newRow("percent no number") << "dez"
                                       << "8"
                                       << "5" << int(SectorUpdate::BadPercentage);
    QTest::newRow("percent empty") << ""
                                   << "8"
                                   << "5" << int(SectorUpdate::BadPercentage);
}

// The readable product G1 must still hold "R$ 100,00" afterwards. A refusal comes back in the
// result, not as an error, and nothing of the sector is written.
void TestPricingData::sectorUpdateRefusesBeforeWriting()
{
    QFETCH(QString, percent);
    QFETCH(QString, price);
    QFETCH(QString, cost);
    QFETCH(int, result);
    int good = 0;
    DB_CHECK(good = AddProduct(
                 m_db, "G1",
                 {{"SETOR", "Vendas"}, {"PRECO_VENDA", "R$ 100,00"}, {"CUSTO", "R$ 60,00"}}));
    DB_CHECK(
        AddProduct(m_db, "B1", {{"SETOR", "Vendas"}, {"PRECO_VENDA", price}, {"CUSTO", cost}}));
    SectorUpdate update;
    DB_CHECK(update = UpdateSectorPrices(m_db, "Vendas", percent));
    QCOMPARE(int(update.result), result);
    if (result == SectorUpdate::Unreadable) {
        // For an unreadable product the result names it by REF, so the user can find the row to
        // correct.
        QCOMPARE(update.ref, QString("B1"));
    }
    QCOMPARE(Text(m_db, "ESTOQUE", "PRECO_VENDA", good), QString("R$ 100,00"));
}

// SavePrices returns the id of the row it saved into. The row is found by product, not by the id
// the window proposed.
void TestPricingData::savingPricesKeepsOneRowPerProduct()
{
    int product = 0;
    DB_CHECK(product = AddProduct(m_db, "P1"));
    int first = 0;
    // NextId gives a new PRECOS_PROD id, as a window showing an empty row would hold.
    DB_CHECK(first = SavePrices(m_db, {NextId(m_db, "PRECOS_PROD"), product, "10", "", ""}));
    // A second window that also showed a new row saves into the same one.
    int second = 0;
    DB_CHECK(second = SavePrices(m_db, {NextId(m_db, "PRECOS_PROD"), product, "11", "12", ""}));
    QCOMPARE(second, first);
    QCOMPARE(Count(m_db, "PRECOS_PROD", "ID_PROD = ?", {product}), 1);
    // The later save's values win: its fourth field, "12", ends up in PRECO2 of the one row.
    QCOMPARE(Text(m_db, "PRECOS_PROD", "PRECO2", first), QString("12"));
}

// The fabric row's values fit a weekly use of 100 × 0,25 = 25: the 50 in T_KG lasts 2,00, and a
// 14-day cycle of two weeks needs 50,00. Without a cycle the purchase is 0,00.
void TestPricingData::forecastsOfProducts_data()
{
    QTest::addColumn<QString>("weekly");
    QTest::addColumn<QString>("perPiece");
    QTest::addColumn<QString>("cycle");
    QTest::addColumn<QString>("purchase");
    QTest::addColumn<QString>("duration");
    QTest::newRow("fabric") << "100"
                            << "0,25"
                            << "14"
                            << "50,00"
                            << "2,00";
    QTest::newRow("no cycle") << "100"
                              << "0,25"
                              << ""
                              << "0,00"
                              << "2,00";
    QTest::newRow("no weekly production keeps") << ""
                                                << "0,25"
                                                << "14"
                                                << "9"
                                                << "9";
    // With no consumption per piece, PREV_COMPRA keeps its old 9 while TEMPO_REST is emptied.
    QTest::newRow("no consumption per piece") << "100"
                                              << ""
                                              << "14"
                                              << "9"
                                              << "";
}

// Only the product matched by the condition is refreshed at first. Later refreshes count only the
// rows whose values actually change.
void TestPricingData::forecastsOfProducts()
{
    QFETCH(QString, weekly);
    QFETCH(QString, perPiece);
    QFETCH(QString, cycle);
    QFETCH(QString, purchase);
    QFETCH(QString, duration);
    int fabric = 0;
    int thread = 0;
    DB_CHECK(fabric = AddProduct(m_db, "T1",
                                 {{"CATEGORIA", "Tecido"},
                                  {"T_KG", "50"},
                                  {"PRODUCAO_SEMANAL", weekly},
                                  {"GASTO_PECA", perPiece},
                                  {"PREV_COMPRA", "9"},
                                  {"TEMPO_REST", "9"}}));
    DB_CHECK(thread = AddProduct(m_db, "L1",
                                 {{"CATEGORIA", "Linha"},
                                  {"T_KG", "50"},
                                  {"PRODUCAO_SEMANAL", "100"},
                                  {"GASTO_PECA", "0,25"},
                                  {"PREV_COMPRA", "9"},
                                  {"TEMPO_REST", "9"}}));
    // A SqlCondition is condition text with its bound values; CycleDays turns the cycle text into
    // the value the refresh needs.
    DB_CHECK(RefreshProductForecasts(m_db, {"CATEGORIA = ?", {"Tecido"}}, CycleDays(cycle)));
    QCOMPARE(Text(m_db, "ESTOQUE", "PREV_COMPRA", fabric), purchase);
    QCOMPARE(Text(m_db, "ESTOQUE", "TEMPO_REST", fabric), duration);
    QCOMPARE(Text(m_db, "ESTOQUE", "PREV_COMPRA", thread), QString("9"));
    // Nothing changed: nothing written a second time.
    int written = -1;
    DB_CHECK(written = RefreshProductForecasts(m_db, {}, CycleDays(cycle)));
    QCOMPARE(written, 1); // the thread, outside the first filter
    DB_CHECK(written = RefreshProductForecasts(m_db, {}, CycleDays(cycle)));
    QCOMPARE(written, 0);
}

// Colours are refreshed from their own PESO, PRODUCAO_SEMANAL and GASTO_PECA. With the same
// numbers as a fabric product, the blue colour gets the same 50,00 and 2,00.
void TestPricingData::forecastsOfColoursReadTheirWeight()
{
    int product = 0;
    DB_CHECK(product = AddProduct(m_db, "T2", {{"CATEGORIA", "Tecido"}}));
    int blue = 0;
    int red = 0;
    DB_CHECK(blue = InsertRow(m_db, "COR",
                              {{"ID_PROD", product},
                               {"COR", "Azul"},
                               {"PESO", "50"},
                               {"PRODUCAO_SEMANAL", "100"},
                               {"GASTO_PECA", "0,25"}}));
    DB_CHECK(red = InsertRow(m_db, "COR",
                             {{"ID_PROD", product},
                              {"COR", "Vermelho"},
                              {"PESO", "pesado"},
                              {"PRODUCAO_SEMANAL", "100"},
                              {"GASTO_PECA", "0,25"}}));
    DB_CHECK(RefreshColourForecasts(m_db, product, 14));
    QCOMPARE(Text(m_db, "COR", "PREV_COMPRA", blue), QString("50,00"));
    QCOMPARE(Text(m_db, "COR", "TEMPO_REST", blue), QString("2,00"));
    // A weight that is no number counts as none in stock.
    QCOMPARE(Text(m_db, "COR", "TEMPO_REST", red), QString("0,00"));
}

// Totals weigh each product by QTD. Cost is 10 × 5 + 2 × 100 = 250 and sale is 10 × 8 + 2 × 150 =
// 380 over 12 pieces, while R3 in Produção is left out. An empty condition counts all 10 + 2 + 7 =
// 19 pieces.
void TestPricingData::reportTotalsAndSaleTotals()
{
    int first = 0;
    int second = 0;
    DB_CHECK(first = AddProduct(
                 m_db, "R1",
                 {{"SETOR", "Vendas"}, {"QTD", 10}, {"CUSTO", "5"}, {"PRECO_VENDA", "R$ 8,00"}}));
    DB_CHECK(
        second = AddProduct(
            m_db, "R2",
            {{"SETOR", "Vendas"}, {"QTD", 2}, {"CUSTO", "R$ 100,00"}, {"PRECO_VENDA", "150"}}));
    DB_CHECK(AddProduct(
        m_db, "R3", {{"SETOR", "Produção"}, {"QTD", 7}, {"CUSTO", "1"}, {"PRECO_VENDA", "1"}}));
    const SqlCondition sales{"SETOR = ?", {"Vendas"}};
    StockTotals totals;
    DB_CHECK(totals = ReportTotals(m_db, sales));
    QCOMPARE(totals.cost, 250.0);
    QCOMPARE(totals.sale, 380.0);
    QCOMPARE(totals.pieces, 12.0);
    QCOMPARE(ProductPieces(m_db, {}), 19.0);
    int written = 0;
    StockTotals passed;
    // WriteSaleTotals stores QTD times the sale price in T_VENDA (80 and 300) and, when given a
    // pointer, fills in the same totals as ReportTotals. A second run finds nothing to change and
    // writes 0 rows.
    DB_CHECK(written = WriteSaleTotals(m_db, sales, &passed));
    QCOMPARE(written, 2);
    QCOMPARE(passed.cost, 250.0);
    QCOMPARE(passed.sale, 380.0);
    QCOMPARE(passed.pieces, 12.0);
    QCOMPARE(Text(m_db, "ESTOQUE", "T_VENDA", first), QString("80"));
    QCOMPARE(Text(m_db, "ESTOQUE", "T_VENDA", second), QString("300"));
    DB_CHECK(written = WriteSaleTotals(m_db, sales));
    QCOMPARE(written, 0);
}

// With today as 2026-06-30, a product untouched for 182 days stays and one untouched for 183 days
// goes. Zero or negative pieces both count as empty. A null ATUALIZADO, pieces in stock or a
// sector outside the filter keep the product.
void TestPricingData::removesOnlyOldEmptyProductsShown()
{
    const QDate today(2026, 6, 30);
    struct Case
    {
        const char *ref;
        int pieces;
        QVariant updated;
        const char *sector;
        bool removed;
    };
    const QList<Case> cases = {
        {"K182", 0, today.addDays(-182), "Vendas", false},
        {"K183", 0, today.addDays(-183), "Vendas", true},
        {"KNEXT", -2, today.addDays(-400), "Vendas", true}, // the one after it goes too
        {"KNONE", 0, QVariant(QMetaType(QMetaType::QDate)), "Vendas", false},
        {"KSTOCK", 1, today.addDays(-400), "Vendas", false},
        {"KOUT", 0, today.addDays(-400), "Produção", false},
    };
    // References map to ids so that each case can be checked after the removal.
    QHash<QString, int> ids;
    for (const Case &item : cases) {
        int id = 0;
        DB_CHECK(
            id = AddProduct(
                m_db, item.ref,
                {{"QTD", item.pieces}, {"ATUALIZADO", item.updated}, {"SETOR", item.sector}}));
        // Each product gets one colour and one cost row, so the counts that follow show that
        // removal takes these rows with it.
        DB_CHECK(InsertRow(m_db, "COR", {{"ID_PROD", id}, {"COR", "Azul"}}));
        DB_CHECK(InsertRow(m_db, "CUSTOS", {{"ID_PROD", id}, {"NOME", "Linha"}}));
        ids[item.ref] = id;
    }
    int removed = 0;
    DB_CHECK(removed = RemoveOldEmptyProducts(m_db, {"SETOR = ?", {"Vendas"}}, today));
    QCOMPARE(removed, 2);
    for (const Case &item : cases) {
        const int id = ids.value(item.ref);
        const int expected = item.removed ? 0 : 1;
        QVERIFY2(Count(m_db, "ESTOQUE", "ID = ?", {id}) == expected, item.ref);
        QVERIFY2(Count(m_db, "COR", "ID_PROD = ?", {id}) == expected, item.ref);
        QVERIFY2(Count(m_db, "CUSTOS", "ID_PROD = ?", {id}) == expected, item.ref);
    }
}

// The database refuses to delete F3, so removal fails. All three products and their COR and CUSTOS
// rows must remain, with nothing of F1 or F2 left deleted.
void TestPricingData::failedRemovalRemovesNothing()
{
    const QDate today = QDate::currentDate();
    for (const char *ref : {"F1", "F2", "F3"}) {
        int id = 0;
        DB_CHECK(id = AddProduct(m_db, ref, {{"QTD", 0}, {"ATUALIZADO", today.addDays(-300)}}));
        DB_CHECK(InsertRow(m_db, "COR", {{"ID_PROD", id}, {"COR", "Azul"}}));
        DB_CHECK(InsertRow(m_db, "CUSTOS", {{"ID_PROD", id}, {"NOME", "Linha"}}));
    }
    DB_CHECK(RefuseWhen(m_db, "ESTOQUE", "delete", "old.REF = 'F3'"));
    bool failed = false;
    try {
        RemoveOldEmptyProducts(m_db, {}, today);
    } catch (const DbError &) {
        failed = true;
    }
    QVERIFY(failed);
    QCOMPARE(Count(m_db, "ESTOQUE"), 3);
    QCOMPARE(Count(m_db, "COR"), 3);
    QCOMPARE(Count(m_db, "CUSTOS"), 3);
}

// The filter keeps the two VENDA lines dated 2026-05-02: 2 + 3 pieces worth 20 + 36, with "R$
// 36,00" read as money. The third sale is dated 2026-05-03, so it is outside.
void TestPricingData::movementTotalsAndTypes()
{
    DB_CHECK(AddProduct(m_db, "S1", {{"CUSTO", "R$ 6,00"}}));
    const QList<QVariantMap> lines = {
        {{"REF", "S1"},
         {"TIPO", "VENDA"},
         {"QTD", 2},
         {"V_UNI", "10"},
         {"V_TOTAL", "20"},
         {"DT_FILTRO", "2026-05-02"}},
        {{"REF", "S1"},
         {"TIPO", "VENDA"},
         {"QTD", 3},
         {"V_UNI", "12"},
         {"V_TOTAL", "R$ 36,00"},
         {"DT_FILTRO", "2026-05-02"}},
        {{"REF", "S1"},
         {"TIPO", "VENDA"},
         {"QTD", 50},
         {"V_TOTAL", "1"},
         {"DT_FILTRO", "2026-05-03"}},
        {{"REF", "S1"}, {"TIPO", "ENTRADA"}, {"QTD", 7}, {"DT_FILTRO", "2026-05-02"}},
        {{"REF", "S1"}, {"TIPO", "PEDIDO"}, {"QTD", 1}},
    };
    for (const QVariantMap &line : lines) {
        DB_CHECK(InsertRow(m_db, "ACOMPANHAMENTO", line));
    }
    MovementTotals totals;
    DB_CHECK(totals =
                 ComputeMovementTotals(m_db, {"TIPO = ? and DT_FILTRO >= ? and DT_FILTRO <= ?",
                                              {"VENDA", "2026-05-02", "2026-05-02"}}));
    QCOMPARE(totals.quantity, 5.0);
    QCOMPARE(totals.value, 56.0);
    // The oldest line's unit price less the product's cost, times the pieces.
    QCOMPARE(totals.profit, (10.0 - 6.0) * 5);
    // The pieces count every line of the reference, whatever its type: 2 + 3 + 50 + 7 + 1 = 63.
    QCOMPARE(MovementPieces(m_db, {"REF = ?", {"S1"}}), 63.0);
    QStringList types;
    DB_CHECK(types = MovementTypes(m_db));
    // Each type appears once, here in alphabetical order rather than the order the lines were
    // inserted.
    QCOMPARE(types, QStringList({"ENTRADA", "PEDIDO", "VENDA"}));
}

// The tests need no windows, so a GUI-less test main is enough.
QTEST_GUILESS_MAIN(TestPricingData)
#include "tst_pricingdata.moc"
