// The cutting operation's writing operations, without widgets: the number
// reader, the recalculation, the colour split, sending to the pool,
// deleting, the raw-material write-off and production into stock.
#include "production/cutpool.h"
#include "production/operationdata.h"
#include "production/productiondemo.h"
#include "production/productionnumber.h"
#include "production/rawmaterialdata.h"
#include "production/stocklaunchdata.h"
#include "tests/production/productionfixture.h"
#include "tests/support/testdatabase.h"

#include <QtTest>

// Tests the cutting-operation data functions directly against a database, each test function
// starting from a freshly opened and seeded production database with one cutting operation already
// inserted. The tests add reference and raw-material lines through fixture helpers, call one
// operation function, and then read columns, row counts or whole table snapshots back to check the
// written values, text formatting included. Failure cases install a database exception and a
// trigger that makes one write fail, then compare snapshots of every touched table to show the
// whole call was undone. Several tests repeat a call to show that a second send, write-off or
// stock launch writes nothing more.
class TestOperationData : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void numberTexts_data();
    void numberTexts();
    void recalculation_data();
    void recalculation();
    void withoutRawMaterialForecastsAreZeroAndNoColourLines();
    void aPercentageThatIsNoNumberIsRefusedBeforeWriting();
    void receivedPiecesAreSplitSoTheyAddUp_data();
    void receivedPiecesAreSplitSoTheyAddUp();
    void typedColourReceiptsThatAddUpAreKept();
    void sendingFillsThePoolOnce();
    void aFailureWhileSendingLeavesEverythingAsItWas();
    void deletingKeepsColourAndPrintBufferLines();
    void writeOffStopsAtTheLineOverTheStock();
    void writeOffTakesNothingForEmptyQuantities();
    void aFailureInAWriteOffLineLeavesItPending();
    void launchIntoStockByColourAddsTheTransferOnce();
    void launchIntoStockWithoutColoursAddsOnlyWhatIsNew();
    void poolAndStockExcludeEachOther();
    void demoSendsOneOperationToThePool();

private:
    // Connection to the database of one test function; init opens a fresh one and cleanup closes
    // it, so rows written by one test never reach the next.
    Connection m_db;
    // Ids of the seeded data the tests refer to, such as the shirt and trousers products, the
    // fabric and thread materials and the blue, red and green colours.
    ProductionFixture m_shop;
    // Id of the cutting operation every test starts with; tests that need a second operation
    // insert it themselves.
    int m_operation = 0;
};

void TestOperationData::init()
{
    DB_CHECK(TestDatabase::openFresh(m_db, "production"));
    DB_CHECK(m_shop = SeedProductionData(m_db));
    // The operation can only be inserted after the database is open and seeded, so these three
    // steps keep this order.
    DB_CHECK(m_operation = InsertCuttingOperation(m_db, m_shop));
}

void TestOperationData::cleanup()
{
    m_db.close();
}

void TestOperationData::numberTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("commaOnly");
    QTest::addColumn<double>("pointAsComma");
    QTest::newRow("comma") << "1,5" << 1.5 << 1.5;
    QTest::newRow("point") << "1.5" << 0.0 << 1.5;
    QTest::newRow("whole") << " 12 " << 12.0 << 12.0;
    QTest::newRow("negative") << "-3,25" << -3.25 << -3.25;
    QTest::newRow("empty") << "" << 0.0 << 0.0;
    QTest::newRow("words") << "doze" << 0.0 << 0.0;
    QTest::newRow("money") << "R$ 5,00" << 0.0 << 0.0;
}

void TestOperationData::numberTexts()
{
    QFETCH(QString, text);
    QFETCH(double, commaOnly);
    QFETCH(double, pointAsComma);
    // Without a mode only a comma is a decimal separator, so "1.5" reads as 0; with
    // DecimalPoint::AsComma the point is read like a comma. Surrounding spaces are ignored, and
    // words or a currency prefix read as 0 in both modes, the same as empty text.
    QCOMPARE(ProductionNumber(text), commaOnly);
    QCOMPARE(ProductionNumber(text, DecimalPoint::AsComma), pointAsComma);
}

void TestOperationData::recalculation_data()
{
    // One reference line against 10 kg of blue fabric.
    QTest::addColumn<int>("product");
    QTest::addColumn<QString>("percentage");
    QTest::addColumn<QString>("received");
    QTest::addColumn<int>("presetForecast");
    // The forecast is read back as an integer, but difference, yield and total are compared as
    // text, so an empty difference or a comma in "10,5" is part of what is checked.
    QTest::addColumn<int>("forecast");
    QTest::addColumn<QString>("difference");
    QTest::addColumn<QString>("yield");
    QTest::addColumn<QString>("total");
    // RENDIMENTO 4 x 10 kg x 60 % = 24 pieces.
    QTest::newRow("forecast") << 0 << "60"
                              << "" << 0 << 24 << ""
                              << "0"
                              << "0";
    // Trousers at 50 %: receiving 12 against a forecast of 10 gives difference 2, yield 12 / 10 =
    // 120 and total 12 x 1,50 = 18, using the price every line gets in recalculation().
    QTest::newRow("twelve against ten") << 1 << "50"
                                        << "12" << 0 << 10 << "2"
                                        << "120"
                                        << "18";
    // Without a percentage the forecast is 0, so the difference is the whole 7 received, the yield
    // is reported as 100 and the total is 7 x 1,50 = 10,5.
    QTest::newRow("no forecast") << 1 << ""
                                 << "7" << 0 << 0 << "7"
                                 << "100"
                                 << "10,5";
    // Shirt at 25 % forecasts 4 x 10 x 0,25 = 10; receiving only 8 gives a difference of 2, shown
    // without a sign, yield 80 and total 8 x 1,50 = 12.
    QTest::newRow("short") << 0 << "25"
                           << "8" << 0 << 10 << "2"
                           << "80"
                           << "12";
}

void TestOperationData::recalculation()
{
    QFETCH(int, product);
    QFETCH(QString, percentage);
    QFETCH(QString, received);
    QFETCH(int, forecast);
    QFETCH(QString, difference);
    QFETCH(QString, yield);
    QFETCH(QString, total);
    // Row value 0 picks the shirt, any other value the trousers.
    const int productId = product == 0 ? m_shop.shirt : m_shop.trousers;
    int line = 0;
    DB_CHECK(line = InsertRefLine(m_db, m_operation, productId, percentage, received, "1,50"));
    DB_CHECK(InsertRawLine(m_db, m_operation, m_shop.fabric, m_shop.blue, "Azul", 2, "10"));
    Recalculation result;
    DB_CHECK(result = RecalculateOperation(m_db, m_operation));
    QCOMPARE(ValueOf(m_db, "select QUANTPREV from REF_OP where ID = ?", {line}).toInt(), forecast);
    QCOMPARE(ValueOf(m_db, "select DIFERENCA from REF_OP where ID = ?", {line}).toString(),
             difference);
    QCOMPARE(ValueOf(m_db, "select APROVENTAMENTO from REF_OP where ID = ?", {line}).toString(),
             yield);
    QCOMPARE(ValueOf(m_db, "select TOTAL from REF_OP where ID = ?", {line}).toString(), total);
    // With a single reference line the operation's TOTAL_PAGAR must equal that line's total, and
    // ENTREGUES the received count; the empty text of the forecast row converts to 0.
    QCOMPARE(
        ValueOf(m_db, "select TOTAL_PAGAR from OPERACAO where ID = ?", {m_operation}).toString(),
        total);
    QCOMPARE(ValueOf(m_db, "select ENTREGUES from OPERACAO where ID = ?", {m_operation}).toInt(),
             received.toInt());
}

void TestOperationData::withoutRawMaterialForecastsAreZeroAndNoColourLines()
{
    int line = 0;
    DB_CHECK(line = InsertRefLine(m_db, m_operation, m_shop.shirt, "60", "10"));
    // The preset forecast of 30 shows the recalculation overwrites QUANTPREV rather than keeping
    // it when there is no raw material.
    DB_CHECK(ExecSql(m_db, "update REF_OP set QUANTPREV = 30 where ID = ?", {line}));
    Recalculation result;
    DB_CHECK(result = RecalculateOperation(m_db, m_operation));
    QCOMPARE(ValueOf(m_db, "select QUANTPREV from REF_OP where ID = ?", {line}).toInt(), 0);
    // A forecast of 0 with 10 received gives a yield of 100, the same as the "no forecast" row
    // above.
    QCOMPARE(ValueOf(m_db, "select APROVENTAMENTO from REF_OP where ID = ?", {line}).toString(),
             "100");
    // No raw-material lines means no colours to split over, so no COR_OP rows are written.
    QCOMPARE(CountRows(m_db, "COR_OP"), 0);
    QCOMPARE(result.percentageSum, 60.0);
}

void TestOperationData::aPercentageThatIsNoNumberIsRefusedBeforeWriting()
{
    // The first line is valid; the refusal of the second must still come before anything is
    // written for either line.
    DB_CHECK(InsertRefLine(m_db, m_operation, m_shop.shirt, "50", "10", "2"));
    DB_CHECK(InsertRefLine(m_db, m_operation, m_shop.trousers, "cinquenta", "4"));
    DB_CHECK(InsertRawLine(m_db, m_operation, m_shop.fabric, m_shop.blue, "Azul", 1, "10"));
    const QStringList before = TableRows(m_db, "REF_OP") + TableRows(m_db, "OPERACAO");
    try {
        RecalculateOperation(m_db, m_operation);
        QFAIL("the recalculation was not refused");
    } catch (const OperationRefused &refused) {
        // The message quotes the offending text together with the reference code of the refused
        // line.
        QCOMPARE(refused.message(),
                 QStringLiteral("A porcentagem da referência S200 não é um número: cinquenta"));
    }
    // Snapshots of both tables taken before the call must match exactly afterwards.
    QCOMPARE(TableRows(m_db, "REF_OP") + TableRows(m_db, "OPERACAO"), before);
    QCOMPARE(CountRows(m_db, "COR_OP"), 0);
}

void TestOperationData::receivedPiecesAreSplitSoTheyAddUp_data()
{
    QTest::addColumn<QString>("received");
    QTest::addColumn<QStringList>("kilograms");
    QTest::addColumn<QStringList>("shares");
    // 10 pieces over three equal weights give 3 each, 9 in all, and the leftover piece lands on
    // the first colour: 4, 3, 3.
    QTest::newRow("10 over three equal")
        << "10" << QStringList{"10", "10", "10"} << QStringList{"4", "3", "3"};
    // 11 / 2 = 5,5 each; rounded down that is 5 and 5, and the missing piece again goes to the
    // first colour.
    QTest::newRow("11 over two equal") << "11" << QStringList{"5", "5"} << QStringList{"6", "5"};
    // Weights 1 + 2,5 + 3,5 = 7 kg for 7 pieces give shares of exactly 1, 2,5 and 3,5; rounded
    // down 1, 2, 3, with the leftover on the second colour. "3.5" must be read as 3,5 for the
    // expected 3 to come out.
    QTest::newRow("uneven weights")
        << "7" << QStringList{"1", "2,5", "3.5"} << QStringList{"1", "3", "3"};
    // An empty weight counts as 0 kg and gets 0 pieces; 9 pieces over 3 and 6 kg give 3 and 6.
    QTest::newRow("a colour without weight")
        << "9" << QStringList{"3", "", "6"} << QStringList{"3", "0", "6"};
}

void TestOperationData::receivedPiecesAreSplitSoTheyAddUp()
{
    QFETCH(QString, received);
    QFETCH(QStringList, kilograms);
    QFETCH(QStringList, shares);
    // Both arrays hold three entries, so a data row may list at most three kilograms.
    const int colours[] = {m_shop.blue, m_shop.red, m_shop.green};
    const char *names[] = {"Azul", "Vermelho", "Verde"};
    DB_CHECK(InsertRefLine(m_db, m_operation, m_shop.shirt, "100", received));
    for (int i = 0; i < kilograms.size(); ++i) {
        DB_CHECK(InsertRawLine(m_db, m_operation, m_shop.fabric, colours[i], names[i], 1,
                               kilograms.at(i)));
    }
    DB_CHECK(RecalculateOperation(m_db, m_operation));
    QStringList got;
    SqlQuery query(m_db);
    // Ordering by ID returns the COR_OP rows in the order their raw lines were inserted, matching
    // the order of the expected shares.
    query.exec("select RECEBIDO from COR_OP where ID_OP = ? order by ID", {m_operation});
    while (query.next()) {
        got << query.value(0).toString();
    }
    QCOMPARE(got, shares);
}

void TestOperationData::typedColourReceiptsThatAddUpAreKept()
{
    int line = 0;
    DB_CHECK(line = InsertRefLine(m_db, m_operation, m_shop.shirt, "100", "10"));
    DB_CHECK(InsertRawLine(m_db, m_operation, m_shop.fabric, m_shop.blue, "Azul", 1, "10"));
    DB_CHECK(InsertRawLine(m_db, m_operation, m_shop.fabric, m_shop.red, "Vermelho", 1, "10"));
    // This first recalculation splits 10 over two equal weights into 5 and 5.
    DB_CHECK(RecalculateOperation(m_db, m_operation));
    // The user types 8 blue and 2 red in the colour detail.
    DB_CHECK(ExecSql(m_db,
                     "update COR_OP set RECEBIDO = case when COR = 'Azul' then '8' else '2' "
                     "end where ID_REF_OP = ?",
                     {line}));
    // Because 8 + 2 equals the 10 received, the typed values are kept and no further rows are
    // added.
    DB_CHECK(RecalculateOperation(m_db, m_operation));
    QCOMPARE(TableRows(m_db, "COR_OP").size(), 2);
    QCOMPARE(ValueOf(m_db, "select RECEBIDO from COR_OP where COR = 'Azul'").toString(), "8");
    // Receipts that no longer add up are split again.
    DB_CHECK(ExecSql(m_db, "update REF_OP set RECEBIDA = '12' where ID = ?", {line}));
    DB_CHECK(RecalculateOperation(m_db, m_operation));
    // 12 no longer matches 8 + 2, so the pieces are split evenly again, 6 and 6.
    QCOMPARE(ValueOf(m_db, "select RECEBIDO from COR_OP where COR = 'Azul'").toString(), "6");
}

void TestOperationData::sendingFillsThePoolOnce()
{
    DB_CHECK(InsertRefLine(m_db, m_operation, m_shop.shirt, "100", "10"));
    DB_CHECK(InsertRawLine(m_db, m_operation, m_shop.fabric, m_shop.blue, "Azul", 1, "10"));
    DB_CHECK(InsertRawLine(m_db, m_operation, m_shop.fabric, m_shop.red, "Vermelho", 1, "10"));
    DB_CHECK(InsertRawLine(m_db, m_operation, m_shop.fabric, m_shop.green, "Verde", 1, "10"));
    // A fixed date lets DT_ENVIO_ESTOQUE be compared as formatted text.
    const QDate today(2026, 12, 10);
    SendResult result = SendResult::AlreadySent;
    // No recalculation precedes this send, yet the pool shows the 4, 3, 3 split of 10 over three
    // equal weights, so sending makes the split itself.
    DB_CHECK(result = SendToProduction(m_db, m_operation, today));
    QCOMPARE(result, SendResult::Sent);
    QCOMPARE(FindCutPoolRow(m_db, m_shop.shirt, "Azul")->received, 4.0);
    QCOMPARE(FindCutPoolRow(m_db, m_shop.shirt, "Vermelho")->received, 3.0);
    QCOMPARE(FindCutPoolRow(m_db, m_shop.shirt, "Verde")->available, 3.0);
    QCOMPARE(CutPoolTotal(m_db), 10.0);
    QCOMPARE(ValueOf(m_db, "select DT_EV_PROD from OPERACAO where ID = ?", {m_operation}).toDate(),
             today);
    QCOMPARE(ValueOf(m_db, "select DT_ENVIO_ESTOQUE from REF_OP").toString(), "10/12/2026");

    // Snapshot of the pool before the repeated send, to show that AlreadySent writes nothing.
    const QStringList pool = TableRows(m_db, "ALL_COR_OP");
    DB_CHECK(result = SendToProduction(m_db, m_operation, today));
    QCOMPARE(result, SendResult::AlreadySent);
    QCOMPARE(TableRows(m_db, "ALL_COR_OP"), pool);
    QCOMPARE(CutPoolTotal(m_db), 10.0);

    // A second operation of the same colours adds to the same rows.
    int second = 0;
    DB_CHECK(second = InsertCuttingOperation(m_db, m_shop));
    DB_CHECK(InsertRefLine(m_db, second, m_shop.shirt, "100", "5"));
    DB_CHECK(InsertRawLine(m_db, second, m_shop.fabric, m_shop.blue, "Azul", 1, "2"));
    // The second operation's 5 pieces all go to its only colour: blue becomes 4 + 5 = 9 in the
    // existing row, the total 10 + 5 = 15, still in three rows.
    DB_CHECK(SendToProduction(m_db, second, today));
    QCOMPARE(CountRows(m_db, "ALL_COR_OP"), 3);
    QCOMPARE(FindCutPoolRow(m_db, m_shop.shirt, "Azul")->received, 9.0);
    QCOMPARE(CutPoolTotal(m_db), 15.0);
}

void TestOperationData::aFailureWhileSendingLeavesEverythingAsItWas()
{
    DB_CHECK(InsertRefLine(m_db, m_operation, m_shop.shirt, "100", "10"));
    DB_CHECK(InsertRawLine(m_db, m_operation, m_shop.fabric, m_shop.blue, "Azul", 1, "10"));
    DB_CHECK(InsertRawLine(m_db, m_operation, m_shop.fabric, m_shop.red, "Vermelho", 1, "10"));
    // With a blue row already in the pool, the send changes that row before the red insert fails;
    // the unchanged snapshot shows that change was undone too.
    DB_CHECK(AddToCutPool(m_db, m_shop.shirt, "Azul", 2));
    // The second colour's pool row cannot be written.
    DB_CHECK(ExecSql(m_db, "create exception POOL_FAILURE 'falha no estoque de peças'"));
    DB_CHECK(ExecSql(m_db, "create trigger POOL_FAILS for ALL_COR_OP before insert as begin "
                           "if (new.COR = 'Vermelho') then exception POOL_FAILURE; end"));
    // Every table a send can write to is captured before and after.
    const QStringList tables = {"OPERACAO", "REF_OP", "COR_OP", "ALL_COR_OP", "ALL_OP_CORTE"};
    QStringList before;
    for (const QString &table : tables) {
        before << TableRows(m_db, table);
    }
    // The date argument is left out; only the thrown DbError and the unchanged rows are checked.
    QVERIFY_THROWS_EXCEPTION(DbError, SendToProduction(m_db, m_operation));
    QStringList after;
    for (const QString &table : tables) {
        after << TableRows(m_db, table);
    }
    QCOMPARE(after, before);
}

void TestOperationData::deletingKeepsColourAndPrintBufferLines()
{
    DB_CHECK(InsertRefLine(m_db, m_operation, m_shop.shirt, "100", "10"));
    DB_CHECK(InsertRawLine(m_db, m_operation, m_shop.fabric, m_shop.blue, "Azul", 1, "10"));
    DB_CHECK(RecalculateOperation(m_db, m_operation));
    // The print and history rows refer to the operation, so the counts below show which related
    // tables deleting clears.
    DB_CHECK(ExecSql(m_db,
                     "insert into PRINTOP (ID, ID_OP, TIPO, ITEM) values (1, ?, 'PRODUTO', "
                     "'C100')",
                     {m_operation}));
    DB_CHECK(ExecSql(m_db, "insert into HIST_OPERACAO (ID, ID_OP, HISTORICO) values (1, ?, 'x')",
                     {m_operation}));
    int other = 0;
    DB_CHECK(other = InsertCuttingOperation(m_db, m_shop));
    // A second operation with its own reference line shows that deleting touches only the given
    // operation.
    DB_CHECK(InsertRefLine(m_db, other, m_shop.shirt, "100", "3"));
    DB_CHECK(DeleteOperation(m_db, m_operation));
    // Only the other operation and its line remain; raw-material and history rows are gone, while
    // the colour line from the recalculation and the print row stay.
    QCOMPARE(CountRows(m_db, "OPERACAO"), 1);
    QCOMPARE(CountRows(m_db, "REF_OP"), 1);
    QCOMPARE(CountRows(m_db, "MATERIAPRIMA"), 0);
    QCOMPARE(CountRows(m_db, "HIST_OPERACAO"), 0);
    QCOMPARE(CountRows(m_db, "COR_OP"), 1);
    QCOMPARE(CountRows(m_db, "PRINTOP"), 1);
}

void TestOperationData::writeOffStopsAtTheLineOverTheStock()
{
    // Five lines; the third asks 11 blue pieces of 10.
    const int asked[] = {2, 3, 11, 1, 1};
    for (int pieces : asked) {
        DB_CHECK(
            InsertRawLine(m_db, m_operation, m_shop.fabric, m_shop.blue, "Azul", pieces, "1"));
    }
    const QDate today(2026, 12, 10);
    WriteOffResult result;
    // Lines are taken in order: 2 and 3 pieces bring blue from 10 to 5, the third asks 11 and
    // stops the run, so the fourth and fifth stay pending even though they would fit.
    DB_CHECK(result = WriteOffRawMaterial(m_db, m_operation, today));
    QCOMPARE(result.writtenOff, 2);
    // The message is compared exactly, trailing space included.
    QCOMPARE(result.stoppedMessage,
             QStringLiteral("A quantidade atual é maior que seu estoque disponível "));
    QCOMPARE(ValueOf(m_db, "select QTD from COR where ID = ?", {m_shop.blue}).toInt(), 5);
    // Each written-off line also takes its 1 kg from the colour's PESO, and the fabric's ESTOQUE
    // quantity is reduced as well.
    QCOMPARE(ValueOf(m_db, "select PESO from COR where ID = ?", {m_shop.blue}).toString(), "28");
    QCOMPARE(ValueOf(m_db, "select QTD from ESTOQUE where ID = ?", {m_shop.fabric}).toInt(), 25);
    QCOMPARE(CountRows(m_db, "MATERIAPRIMA", "DT_BAIXA_EST is null"), 3);
    QCOMPARE(CountRows(m_db, "ACOMPANHAMENTO", "TIPO = 'SAIDA' and STATUS = 1 and ID_OP = ?",
                       {m_operation}),
             2);
    // DATA_ENVIO is set even though the run stopped part way.
    QCOMPARE(ValueOf(m_db, "select DATA_ENVIO from OPERACAO where ID = ?", {m_operation}).toDate(),
             today);

    // With stock for the third line the rest is written off later.
    DB_CHECK(ExecSql(m_db, "update COR set QTD = 20 where ID = ?", {m_shop.blue}));
    // With 20 blue pieces the remaining 11 + 1 + 1 = 13 go out, leaving 7; the two earlier lines
    // are reported in alreadyDone instead of being taken again.
    DB_CHECK(result = WriteOffRawMaterial(m_db, m_operation, today));
    QCOMPARE(result.writtenOff, 3);
    QCOMPARE(result.alreadyDone.size(), 2);
    QCOMPARE(ValueOf(m_db, "select QTD from COR where ID = ?", {m_shop.blue}).toInt(), 7);

    // A second write-off changes nothing.
    const QStringList colours = TableRows(m_db, "COR");
    const int logLines = CountRows(m_db, "ACOMPANHAMENTO");
    // All five lines are done now, so the run writes off nothing, stops nowhere and leaves colours
    // and log untouched.
    DB_CHECK(result = WriteOffRawMaterial(m_db, m_operation, today));
    QCOMPARE(result.writtenOff, 0);
    QCOMPARE(result.alreadyDone.size(), 5);
    QVERIFY(result.stoppedAt.isEmpty());
    QCOMPARE(TableRows(m_db, "COR"), colours);
    QCOMPARE(CountRows(m_db, "ACOMPANHAMENTO"), logLines);
}

void TestOperationData::writeOffTakesNothingForEmptyQuantities()
{
    // The thread without colours: no kilograms typed keeps its T_KG.
    DB_CHECK(InsertRawLine(m_db, m_operation, m_shop.thread, 0, QString(), 2, QString()));
    // No pieces typed on a colour keeps its QTD; a colour without weight is
    // not refused for weight.
    DB_CHECK(
        InsertRawLine(m_db, m_operation, m_shop.fabric, m_shop.red, "Vermelho", QVariant(), "4"));
    DB_CHECK(InsertRawLine(m_db, m_operation, m_shop.fabric, m_shop.green, "Verde", 3, "2"));
    WriteOffResult result;
    // writtenOff counts all three lines although two of them leave one quantity empty.
    DB_CHECK(result = WriteOffRawMaterial(m_db, m_operation));
    QCOMPARE(result.writtenOff, 3);
    QCOMPARE(ValueOf(m_db, "select QTD from ESTOQUE where ID = ?", {m_shop.thread}).toInt(), 3);
    QCOMPARE(ValueOf(m_db, "select T_KG from ESTOQUE where ID = ?", {m_shop.thread}).toString(),
             "3");
    // The red line had no pieces, so its QTD stays at 10, while its 4 kg are still taken from
    // PESO.
    QCOMPARE(ValueOf(m_db, "select QTD from COR where ID = ?", {m_shop.red}).toInt(), 10);
    QCOMPARE(ValueOf(m_db, "select PESO from COR where ID = ?", {m_shop.red}).toString(), "26");
    QCOMPARE(ValueOf(m_db, "select QTD from COR where ID = ?", {m_shop.green}).toInt(), 7);
}

void TestOperationData::aFailureInAWriteOffLineLeavesItPending()
{
    DB_CHECK(InsertRawLine(m_db, m_operation, m_shop.fabric, m_shop.blue, "Azul", 2, "5"));
    DB_CHECK(ExecSql(m_db, "create exception MARK_FAILURE 'falha ao marcar a linha'"));
    // Every update of MATERIAPRIMA now fails, so no line can be marked done; the unchanged
    // snapshot of all five tables shows the stock changes were undone and the line stays pending.
    DB_CHECK(ExecSql(m_db, "create trigger MARK_FAILS for MATERIAPRIMA before update as begin "
                           "exception MARK_FAILURE; end"));
    const QStringList tables = {"COR", "ESTOQUE", "ACOMPANHAMENTO", "MATERIAPRIMA", "OPERACAO"};
    QStringList before;
    for (const QString &table : tables) {
        before << TableRows(m_db, table);
    }
    QVERIFY_THROWS_EXCEPTION(DbError, WriteOffRawMaterial(m_db, m_operation));
    QStringList after;
    for (const QString &table : tables) {
        after << TableRows(m_db, table);
    }
    QCOMPARE(after, before);
}

void TestOperationData::launchIntoStockByColourAddsTheTransferOnce()
{
    // A shirt held in colours: an empty white and a black of 2 pieces.
    int white = 0;
    int black = 0;
    // The last argument is the pending transfer: 5 for white and 3 for black, together the 8
    // received on the line.
    DB_CHECK(white = AddProductionColour(m_db, m_shop.shirt, "Branco", "5"));
    DB_CHECK(black = AddProductionColour(m_db, m_shop.shirt, "Preto", "3"));
    DB_CHECK(ExecSql(m_db, "update COR set QTD = 2 where ID = ?", {black}));
    int line = 0;
    DB_CHECK(line = InsertRefLine(m_db, m_operation, m_shop.shirt, "100", "8"));
    StockLaunch launch;
    // Launching moves each transfer into QTD (black 2 + 3 = 5, white 0 + 5 = 5) and resets every
    // TRANSFER to 0, so added reports 8.
    DB_CHECK(launch = LaunchIntoStock(m_db, line, QDate(2026, 12, 11)));
    QCOMPARE(launch.added, 8);
    QCOMPARE(ValueOf(m_db, "select QTD from COR where ID = ?", {white}).toInt(), 5);
    QCOMPARE(ValueOf(m_db, "select QTD from COR where ID = ?", {black}).toInt(), 5);
    QCOMPARE(
        ValueOf(m_db, "select sum(TRANSFER) from COR where ID_PROD = ?", {m_shop.shirt}).toInt(),
        0);
    QCOMPARE(ValueOf(m_db, "select QTD from ESTOQUE where ID = ?", {m_shop.shirt}).toInt(), 10);
    QCOMPARE(ValueOf(m_db, "select DT_ENVIO_ESTOQUE from REF_OP where ID = ?", {line}).toString(),
             "11/12/2026");
    // The production log line for black stores the colour name followed by " - ".
    QCOMPARE(CountRows(m_db, "ACOMPANHAMENTO", "TIPO = 'PRODUÇÃO' and COR = 'Preto - '"), 1);
    // The second press finds every transfer at 0.
    DB_CHECK(launch = LaunchIntoStock(m_db, line));
    // With every transfer at 0, a repeated launch adds nothing and product stock stays at 10.
    QCOMPARE(launch.added, 0);
    QCOMPARE(ValueOf(m_db, "select QTD from ESTOQUE where ID = ?", {m_shop.shirt}).toInt(), 10);
    // A colour holding stock cannot be deleted; an empty one can.
    bool deleted = true;
    // A colour holding stock makes DeleteEmptyColour return false rather than throw.
    DB_CHECK(deleted = DeleteEmptyColour(m_db, white));
    QVERIFY(!deleted);
    int empty = 0;
    DB_CHECK(empty = AddProductionColour(m_db, m_shop.shirt, "Verde", ""));
    DB_CHECK(deleted = DeleteEmptyColour(m_db, empty));
    QVERIFY(deleted);
}

void TestOperationData::launchIntoStockWithoutColoursAddsOnlyWhatIsNew()
{
    int line = 0;
    DB_CHECK(line = InsertRefLine(m_db, m_operation, m_shop.trousers, "100", "6"));
    StockLaunch launch;
    // Without colours the line's received count goes straight into the product's ESTOQUE quantity.
    DB_CHECK(launch = LaunchIntoStock(m_db, line));
    QCOMPARE(launch.added, 6);
    DB_CHECK(launch = LaunchIntoStock(m_db, line));
    QCOMPARE(launch.added, 0);
    QCOMPARE(ValueOf(m_db, "select QTD from ESTOQUE where ID = ?", {m_shop.trousers}).toInt(), 6);
    // Four more received: only those go in.
    DB_CHECK(ExecSql(m_db, "update REF_OP set RECEBIDA = '10' where ID = ?", {line}));
    // Only the difference between the 10 now received and the 6 already launched is added.
    DB_CHECK(launch = LaunchIntoStock(m_db, line));
    QCOMPARE(launch.added, 4);
    QCOMPARE(ValueOf(m_db, "select QTD from ESTOQUE where ID = ?", {m_shop.trousers}).toInt(), 10);
    // Three launches leave two production log lines, so one of them wrote none.
    QCOMPARE(CountRows(m_db, "ACOMPANHAMENTO", "TIPO = 'PRODUÇÃO'"), 2);
    // A received text that is no whole number is refused before writing.
    DB_CHECK(ExecSql(m_db, "update REF_OP set RECEBIDA = '12,5' where ID = ?", {line}));
    // 12,5 is no whole piece count, so the launch is refused and stock stays at 10.
    QVERIFY_THROWS_EXCEPTION(StockLaunchRefused, LaunchIntoStock(m_db, line));
    QCOMPARE(ValueOf(m_db, "select QTD from ESTOQUE where ID = ?", {m_shop.trousers}).toInt(), 10);
}

void TestOperationData::poolAndStockExcludeEachOther()
{
    int line = 0;
    DB_CHECK(line = InsertRefLine(m_db, m_operation, m_shop.trousers, "100", "6"));
    DB_CHECK(InsertRawLine(m_db, m_operation, m_shop.fabric, m_shop.blue, "Azul", 1, "10"));
    DB_CHECK(LaunchIntoStock(m_db, line));
    SendResult result = SendResult::Sent;
    // A line already launched into stock makes the send return AlreadyInStock without writing pool
    // rows.
    DB_CHECK(result = SendToProduction(m_db, m_operation));
    QCOMPARE(result, SendResult::AlreadyInStock);
    QCOMPARE(CountRows(m_db, "ALL_COR_OP"), 0);

    int second = 0;
    DB_CHECK(second = InsertCuttingOperation(m_db, m_shop));
    DB_CHECK(line = InsertRefLine(m_db, second, m_shop.trousers, "100", "4"));
    DB_CHECK(InsertRawLine(m_db, second, m_shop.fabric, m_shop.blue, "Azul", 1, "10"));
    DB_CHECK(SendToProduction(m_db, second));
    // The reverse also holds: a line of a sent operation cannot be launched, and trousers stock
    // keeps the 6 of the first launch.
    QVERIFY_THROWS_EXCEPTION(StockLaunchRefused, LaunchIntoStock(m_db, line));
    QCOMPARE(ValueOf(m_db, "select QTD from ESTOQUE where ID = ?", {m_shop.trousers}).toInt(), 6);
}

void TestOperationData::demoSendsOneOperationToThePool()
{
    // All demo data is written by this one call; the checks below only count and sum what it
    // produced.
    DB_CHECK(FillProductionDemoData(m_db));
    QCOMPARE(CountRows(m_db, "OPERACAO", "TIPO = 'CORTE' and DT_EV_PROD is not null"), 1);
    QCOMPARE(CountRows(m_db, "ALL_COR_OP"), 2);
    // 38 pieces cut; the workshop drew 20 and got 10 navy ones back.
    QCOMPARE(CutPoolTotal(m_db), 18.0);
    // Sum and max are joined with || so a single text compare checks both the workshop's forecast
    // and its receipt.
    QCOMPARE(ValueOf(m_db, "select sum(QUANTPREV) || '/' || max(RECEBIDA) from REF_OP R join "
                           "OPERACAO O on O.ID = R.ID_OP where O.TIPO = 'FACÇÃO'")
                 .toString(),
             QStringLiteral("20/10"));
    QCOMPARE(CountRows(m_db, "FORNECEDOR", "CATEGORIA in ('Estamparia', 'Facção')"), 2);
    // Two raw-material lines stay pending, and two SAIDA log lines exist.
    QCOMPARE(CountRows(m_db, "MATERIAPRIMA", "DT_BAIXA_EST is null"), 2);
    QCOMPARE(CountRows(m_db, "ACOMPANHAMENTO", "TIPO = 'SAIDA'"), 2);
    // The planned one forecasts from RENDIMENTO x 20 kg x its share.
    QCOMPARE(ValueOf(m_db, "select sum(QUANTPREV) from REF_OP R join OPERACAO O on O.ID = R.ID_OP "
                           "where O.DT_EV_PROD is null and O.DESCRICAO = 'Polos e camisetas'")
                 .toInt(),
             4 * 12 + 3 * 8);
}

// QTEST_GUILESS_MAIN builds a main without a GUI application, and the moc include supplies the
// Q_OBJECT code for a class declared in this .cpp file.
QTEST_GUILESS_MAIN(TestOperationData)
#include "tst_operationdata.moc"
