// The piece-work operations without windows: launching, deleting, the stock
// launch, sending to payables and the comparison, as the database sees them.
#include "production/pieceworkdata.h"
#include "production/pieceworkdemo.h"
#include "registries/entrycatalogue.h"
#include "tests/production/tst_pieceworkfixture.h"
#include "tests/support/testdatabase.h"

#include <QtTest>

// Every slot runs against a database that is opened fresh and seeded again before it, so ids,
// counts and totals never carry over from one test to the next.
class TestPiecework : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before each test function, so the ids in m_shop belong only to the test
    // that is about to run.
    void init();
    // QtTest calls this after each test function, and it closes the connection so the next init
    // can open a new database.
    void cleanup();
    void launchesOfOneCombinationAddUpAndDeletingTakesThemOff();
    void aRefusedLaunchWritesNothing_data();
    void aRefusedLaunchWritesNothing();
    void catalogueValuesReadAsTheHintShows_data();
    void catalogueValuesReadAsTheHintShows();
    void otherEntriesAreOnePieceOfTheCatalogueValue();
    void sendingBillsEachOpenEntryOnceAndFinalisesIt();
    void withoutOpenEntriesNothingIsBilled();
    void aFailureWhileSendingLeavesNoEntryHalfDone();
    void finalisedProductionCannotBeDeletedOrChanged();
    void stockLaunchPutsTransfersInOnceAndLogsEveryColour();
    void aTransferBelowZeroRefusesTheWholeLaunch();
    void comparisonSumsOpenPiecesPerFunction();
    void demoEmployeesHoldOpenEntries();

private:
    // The defaults match the seeded "Costura" cost written with a comma. Tests pass the function
    // and rate together when they want "Bainha", which is written with a dot.
    PieceLaunch launch(int employee, const QString &colour, int pieces,
                       const QString &function = "Costura", const QString &rate = "0,25");
    // With an empty where the statement is a bare count of the table; otherwise the condition is
    // appended and values fill its question marks in order.
    int countRows(const QString &table, const QString &where = QString(),
                  const QVariantList &values = {});
    QVariant value(const QString &sql, const QVariantList &values = {});

    // Reopened by every init and closed by every cleanup.
    Connection m_db;
    // Ids of the seeded employees, products, colours, costs and catalogue entries in the current
    // database.
    PieceworkShop m_shop;
};

void TestPiecework::init()
{
    DB_CHECK(TestDatabase::openFresh(m_db, "piecework"));
    DB_CHECK(m_shop = SeedPieceworkShop(m_db));
}

void TestPiecework::cleanup()
{
    m_db.close();
}

PieceLaunch TestPiecework::launch(int employee, const QString &colour, int pieces,
                                  const QString &function, const QString &rate)
{
    PieceLaunch launch;
    launch.employeeId = employee;
    launch.ref = "C100";
    launch.colour = colour;
    launch.function = function;
    launch.rate = rate;
    launch.pieces = pieces;
    // The day is fixed so the dates written into history rows, bills and the stock log can be
    // compared as exact text.
    launch.today = QDate(2026, 12, 10);
    return launch;
}

int TestPiecework::countRows(const QString &table, const QString &where,
                             const QVariantList &values)
{
    // For example, countRows("PRODUCAO_FUNC", "ID = ?", {7}) runs "select count(*) from
    // PRODUCAO_FUNC where ID = ?" with 7 bound.
    return value("select count(*) from " + table + (where.isEmpty() ? "" : " where " + where),
                 values)
        .toInt();
}

QVariant TestPiecework::value(const QString &sql, const QVariantList &values)
{
    return SelectValue(m_db, sql, values);
}

// Launches with the same employee, colour and function accumulate into one PRODUCAO_FUNC entry,
// with one history row per launch. Here 10 and then 5 Azul pieces give QTD 15 and TOTAL 15 × 0,25
// = 3,75.
void TestPiecework::launchesOfOneCombinationAddUpAndDeletingTakesThemOff()
{
    LaunchedPieces first;
    LaunchedPieces second;
    DB_CHECK(first = LaunchPieces(m_db, launch(m_shop.ana, "Azul", 10)));
    DB_CHECK(second = LaunchPieces(m_db, launch(m_shop.ana, "Azul", 5)));
    QVERIFY(first.newEntry);
    // The second launch reports the existing entry rather than creating one.
    QVERIFY(!second.newEntry);
    QCOMPARE(second.entryId, first.entryId);
    const QString id = QString::number(m_shop.ana);
    // The rate is kept as the text it was given, and the total is written with a decimal comma.
    QCOMPARE(PieceworkEntries(m_db),
             QList<QStringList>({{id, "C100", "Azul", "Costura", "0,25", "15", "3,75", "0"}}));
    QCOMPARE(countRows("HIST_PRODUCAO_FUNC", "ID_PROD = ? and TIPO = 'ENTRADA' and STATUS = 0",
                       {first.entryId}),
             2);
    QCOMPARE(OpenProductionValue(m_db, m_shop.ana), 3.75);

    // Another colour, another function or another employee is another entry.
    DB_CHECK(LaunchPieces(m_db, launch(m_shop.ana, "Preto", 4)));
    // The "0.5" rate uses a dot: 2 × 0.5 = 1, so both separators read as decimals.
    DB_CHECK(LaunchPieces(m_db, launch(m_shop.ana, "Azul", 2, "Bainha", "0.5")));
    DB_CHECK(LaunchPieces(m_db, launch(m_shop.bruno, "Azul", 3)));
    // There are four entries: Ana Azul Costura, Ana Preto, Ana Azul Bainha and Bruno Azul.
    QCOMPARE(countRows("PRODUCAO_FUNC"), 4);
    // Ana's open value becomes 3.75 + 4 × 0,25 + 2 × 0.5. Bruno's entry is left out because the
    // value is per employee.
    QCOMPARE(OpenProductionValue(m_db, m_shop.ana), 3.75 + 1 + 1);

    // Removing the 5-piece history row takes its pieces off the entry: QTD 10, TOTAL 10 × 0,25 =
    // 2,5.
    DB_CHECK(DeleteHistoryRow(m_db, second.historyId));
    QCOMPARE(PieceworkEntries(m_db).first(),
             QStringList({id, "C100", "Azul", "Costura", "0,25", "10", "2,5", "0"}));
    QCOMPARE(countRows("HIST_PRODUCAO_FUNC", "ID_PROD = ?", {first.entryId}), 1);

    // Deleting the entry keeps its history.
    DB_CHECK(DeleteEntry(m_db, first.entryId));
    QCOMPARE(countRows("PRODUCAO_FUNC", "ID = ?", {first.entryId}), 0);
    QCOMPARE(countRows("HIST_PRODUCAO_FUNC", "ID_PROD = ?", {first.entryId}), 1);
}

// Each row must make LaunchPieces throw PieceworkRefused with the given message. A missing or
// negative quantity and an unreadable or zero rate all share one message; only the empty reference
// has its own.
void TestPiecework::aRefusedLaunchWritesNothing_data()
{
    QTest::addColumn<QString>("ref");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<int>("pieces");
    QTest::addColumn<QString>("message");
    QTest::newRow("no pieces") << "C100"
                               << "0,25" << 0 << "Informe a quantidade";
    QTest::newRow("negative pieces") << "C100"
                                     << "0,25" << -3 << "Informe a quantidade";
    QTest::newRow("rate not a number") << "C100"
                                       << "abc" << 10 << "Informe a quantidade";
    QTest::newRow("rate of 0") << "C100"
                               << "0" << 10 << "Informe a quantidade";
    QTest::newRow("no reference") << ""
                                  << "0,25" << 10 << "Escolha a referência";
}

void TestPiecework::aRefusedLaunchWritesNothing()
{
    QFETCH(QString, ref);
    QFETCH(QString, rate);
    QFETCH(int, pieces);
    QFETCH(QString, message);
    // Everything else in the launch is valid, so the refusal comes from the row's own value.
    PieceLaunch refused = launch(m_shop.ana, "Azul", pieces, "Costura", rate);
    refused.ref = ref;
    try {
        LaunchPieces(m_db, refused);
        // Reached only if LaunchPieces returned without throwing.
        QFAIL("the launch was not refused");
    } catch (const PieceworkRefused &error) {
        QCOMPARE(error.message(), message);
    }
    // A refusal must leave both the entry table and the history table empty.
    QCOMPARE(countRows("PRODUCAO_FUNC"), 0);
    QCOMPARE(countRows("HIST_PRODUCAO_FUNC"), 0);
}

// EntryCatalogueValue accepts dot or comma decimals, an optional money prefix and a leading minus,
// and yields 0 for text it cannot read. "1.500" is expected as 1500, but "7.5" as 7.5.
void TestPiecework::catalogueValuesReadAsTheHintShows_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("amount");
    QTest::newRow("hint form") << "-12.50" << -12.5;
    QTest::newRow("one decimal") << "7.5" << 7.5;
    QTest::newRow("comma") << "12,50" << 12.5;
    QTest::newRow("money text") << "R$ 1.500,00" << 1500.0;
    QTest::newRow("thousands dot") << "1.500" << 1500.0;
    QTest::newRow("negative money") << "-R$ 80,00" << -80.0;
    QTest::newRow("not a number") << "abc" << 0.0;
}

void TestPiecework::catalogueValuesReadAsTheHintShows()
{
    QFETCH(QString, text);
    QFETCH(double, amount);
    QCOMPARE(EntryCatalogueValue(text), amount);
}

// Catalogue entries become entries of one piece priced at the catalogue value. The advance's
// "-12.50" is stored as "-12,5", and the entry has no colour and a REF reading "null".
void TestPiecework::otherEntriesAreOnePieceOfTheCatalogueValue()
{
    int bonus = 0;
    int advance = 0;
    DB_CHECK(bonus = AddOtherEntry(m_db, m_shop.ana, m_shop.bonus, QDate(2026, 12, 10)));
    DB_CHECK(advance = AddOtherEntry(m_db, m_shop.ana, m_shop.advance, QDate(2026, 12, 10)));
    const QString id = QString::number(m_shop.ana);
    QCOMPARE(PieceworkEntries(m_db),
             QList<QStringList>({{id, "null", "", "Bônus", "12,5", "1", "12,5", "0"},
                                 {id, "null", "", "Vale", "-12,5", "1", "-12,5", "0"}}));
    // The history row of such an entry is of type LANÇAMENTO, with quantity 1 and the catalogue
    // description as OP.
    QCOMPARE(value("select TIPO || '/' || QTD || '/' || OP from HIST_PRODUCAO_FUNC where "
                   "ID_PROD = ?",
                   {advance})
                 .toString(),
             QStringLiteral("LANÇAMENTO/1/Vale"));
    // The bonus and the advance cancel out: 12.5 − 12.5 = 0.
    QCOMPARE(OpenProductionValue(m_db, m_shop.ana), 0.0);
    // The signed catalogue values reach payables as money text, keeping the minus for the advance.
    DB_CHECK(SendToPayables(m_db, QDate(2026, 12, 25), QDate(2026, 12, 10)));
    QCOMPARE(value("select VALOR from CONTASAPAGAR where TIPO = 'Vale'").toString(),
             QStringLiteral("-R$ 12,50"));
    QCOMPARE(value("select VALOR from CONTASAPAGAR where TIPO = 'Bônus'").toString(),
             QStringLiteral("R$ 12,50"));
    // Only the advance id is needed by the checks above.
    Q_UNUSED(bonus);
}

// Carla has left (STATUS 0), so only three entries are billed. The amount is 15 × 0,25 + 4 × 0,25
// + 3 × 0.5 = 3.75 + 1 + 1.5.
void TestPiecework::sendingBillsEachOpenEntryOnceAndFinalisesIt()
{
    DB_CHECK(LaunchPieces(m_db, launch(m_shop.ana, "Azul", 15)));
    DB_CHECK(LaunchPieces(m_db, launch(m_shop.ana, "Preto", 4)));
    DB_CHECK(LaunchPieces(m_db, launch(m_shop.bruno, "Azul", 3, "Bainha", "0.5")));
    DB_CHECK(LaunchPieces(m_db, launch(m_shop.carla, "Azul", 8)));
    PayablesResult result;
    // The first date becomes VENC and the second DT_ENTRADA on every bill, as the expected rows
    // show.
    DB_CHECK(result = SendToPayables(m_db, QDate(2026, 12, 25), QDate(2026, 12, 10)));
    QCOMPARE(result.bills, 3);
    QCOMPARE(result.amount, 3.75 + 1 + 1.5);
    SqlQuery bills(m_db);
    DB_CHECK(bills.exec("select ID_RESP, TIPO, DESPESA, NOME, ORIGEM, DT_ENTRADA, VALOR, "
                        "QTD_PARCELA, PARCELA_N, VENC, CAIXA, STATUS from CONTASAPAGAR "
                        "order by ID"));
    QList<QStringList> rows;
    while (bills.next()) {
        QStringList row;
        // Twelve columns, matching the select list.
        for (int column = 0; column < 12; ++column) {
            row << bills.value(column).toString();
        }
        rows << row;
    }
    const QString ana = QString::number(m_shop.ana);
    const QString bruno = QString::number(m_shop.bruno);
    QCOMPARE(rows, QList<QStringList>(
                       {{ana, "Costura", "PRODUÇÃO", "Ana Souza", "Produção - Costura",
                         "2026-12-10", "R$ 3,75", "1", "1", "2026-12-25", "Financeiro", "0"},
                        {ana, "Costura", "PRODUÇÃO", "Ana Souza", "Produção - Costura",
                         "2026-12-10", "R$ 1,00", "1", "1", "2026-12-25", "Financeiro", "0"},
                        {bruno, "Bainha", "PRODUÇÃO", "Bruno Lima", "Produção - Bainha",
                         "2026-12-10", "R$ 1,50", "1", "1", "2026-12-25", "Financeiro", "0"}}));
    // Only the entries of the employee who left stay open, with their history.
    QCOMPARE(countRows("PRODUCAO_FUNC", "STATUS = 0"), 1);
    // The entry left open is Carla's.
    QCOMPARE(countRows("PRODUCAO_FUNC", "STATUS = 0 and ID_FUNC = ?", {m_shop.carla}), 1);
    QCOMPARE(countRows("HIST_PRODUCAO_FUNC", "STATUS = 0"), 1);

    // Sent again, nothing is billed twice; a new launch starts a new entry.
    DB_CHECK(result = SendToPayables(m_db, QDate(2026, 12, 25), QDate(2026, 12, 10)));
    QCOMPARE(result.bills, 0);
    QCOMPARE(countRows("CONTASAPAGAR"), 3);
    LaunchedPieces again;
    DB_CHECK(again = LaunchPieces(m_db, launch(m_shop.ana, "Azul", 1)));
    QVERIFY(again.newEntry);
}

void TestPiecework::withoutOpenEntriesNothingIsBilled()
{
    PayablesResult result;
    // A seeded shop with no launches gives zero bills and writes no rows.
    DB_CHECK(result = SendToPayables(m_db, QDate(2026, 12, 25), QDate(2026, 12, 10)));
    QCOMPARE(result.bills, 0);
    QCOMPARE(countRows("CONTASAPAGAR"), 0);
}

// Three Ana entries are sent, and the callback throws on its second call. The whole send must roll
// back: every entry stays open, Ana has no bills and no history row is closed.
void TestPiecework::aFailureWhileSendingLeavesNoEntryHalfDone()
{
    QList<int> entries;
    for (const QString &colour : QStringList{"Azul", "Preto", "Branco"}) {
        LaunchedPieces launched;
        DB_CHECK(launched = LaunchPieces(m_db, launch(m_shop.ana, colour, 2)));
        entries << launched.entryId;
    }
    int seen = 0;
    try {
        // The callback is called with an int while sending. Counting its calls lets it fail after
        // one call has already passed.
        SendToPayables(m_db, QDate(2026, 12, 25), QDate(2026, 12, 10), [&](int) {
            if (++seen == 2) {
                throw DbError("disco cheio");
            }
        });
        // Reached only if the thrown DbError was swallowed.
        QFAIL("the failure did not reach the caller");
    } catch (const DbError &error) {
        QCOMPARE(error.message(), QStringLiteral("disco cheio"));
    }
    for (int entry : entries) {
        const int status = value("select STATUS from PRODUCAO_FUNC where ID = ?", {entry}).toInt();
        const int bills = countRows("CONTASAPAGAR", "ID_RESP = ?", {m_shop.ana});
        // Billed and closed, or open without a bill: here the whole sending rolled back.
        QCOMPARE(status, 0);
        QCOMPARE(bills, 0);
    }
    QCOMPARE(countRows("HIST_PRODUCAO_FUNC", "STATUS = 1"), 0);
    PayablesResult result;
    // After the failed attempt, a normal send still bills all three entries and closes them.
    DB_CHECK(result = SendToPayables(m_db, QDate(2026, 12, 25), QDate(2026, 12, 10)));
    QCOMPARE(result.bills, 3);
    QCOMPARE(countRows("PRODUCAO_FUNC", "STATUS = 1"), 3);
}

// Once an entry has been sent to payables, both deleting its history row and deleting the entry
// throw PieceworkRefused, and the rows stay unchanged.
void TestPiecework::finalisedProductionCannotBeDeletedOrChanged()
{
    LaunchedPieces launched;
    DB_CHECK(launched = LaunchPieces(m_db, launch(m_shop.ana, "Azul", 6)));
    DB_CHECK(SendToPayables(m_db, QDate(2026, 12, 25), QDate(2026, 12, 10)));
    QVERIFY_THROWS_EXCEPTION(PieceworkRefused, DeleteHistoryRow(m_db, launched.historyId));
    QVERIFY_THROWS_EXCEPTION(PieceworkRefused, DeleteEntry(m_db, launched.entryId));
    QCOMPARE(value("select QTD from PRODUCAO_FUNC where ID = ?", {launched.entryId}).toString(),
             QStringLiteral("6"));
    QCOMPARE(countRows("HIST_PRODUCAO_FUNC", "ID = ?", {launched.historyId}), 1);
}

// The stock launch takes pieces from each colour's TRANSFER and ignores the amount given for C100,
// which has colours. It takes the given amount for colourless S200. Total: 5 (Azul) + 0 (Preto) +
// 4 = 9.
void TestPiecework::stockLaunchPutsTransfersInOnceAndLogsEveryColour()
{
    DB_CHECK(LaunchPieces(m_db, launch(m_shop.ana, "Azul", 5)));
    DB_CHECK(ExecSql(m_db, "update COR set TRANSFER = 5 where ID = ?", {m_shop.blue}));
    // Only references with open piece-work entries are listed.
    QCOMPARE(OpenProductionReferences(m_db), QStringList({"C100"}));
    StockLaunchTotals totals;
    DB_CHECK(totals =
                 LaunchPieceworkIntoStock(m_db, {{"C100", 99}, {"S200", 4}}, QDate(2026, 12, 10)));
    QCOMPARE(totals.pieces, 9);
    // Azul rises from 2 to 7 and its TRANSFER is zeroed. Preto stays 0.
    QCOMPARE(value("select QTD from COR where ID = ?", {m_shop.blue}).toInt(), 7);
    QCOMPARE(value("select QTD from COR where ID = ?", {m_shop.black}).toInt(), 0);
    QCOMPARE(value("select TRANSFER from COR where ID = ?", {m_shop.blue}).toInt(), 0);
    // The shirt's ESTOQUE QTD also rises from 2 to 7, and the trousers go from 1 to 5.
    QCOMPARE(value("select QTD from ESTOQUE where ID = ?", {m_shop.shirt}).toInt(), 7);
    QCOMPARE(value("select QTD from ESTOQUE where ID = ?", {m_shop.trousers}).toInt(), 5);
    SqlQuery log(m_db);
    // Optional ids are coalesced so a missing value compares as plain text.
    DB_CHECK(
        log.exec("select REF, ITEM, TIPO, DATA, QTD, coalesce(cast(ID_COR as varchar(10)), ''), "
                 "COR, STATUS, DT_FILTRO, "
                 "coalesce(cast(ID_OP as varchar(10)), 'null') from ACOMPANHAMENTO order by ID"));
    QList<QStringList> lines;
    while (log.next()) {
        QStringList line;
        for (int column = 0; column < 10; ++column) {
            line << log.value(column).toString();
        }
        lines << line;
    }
    // There is one log line per colour, including Preto with 0, and one colourless line for S200.
    // DATA is day/month/year text and DT_FILTRO is ISO form.
    QCOMPARE(lines, QList<QStringList>(
                        {{"C100", "Camiseta", "PRODUÇÃO", "10/12/2026", "5",
                          QString::number(m_shop.blue), "Azul", "1", "2026-12-10", "null"},
                         {"C100", "Camiseta", "PRODUÇÃO", "10/12/2026", "0",
                          QString::number(m_shop.black), "Preto", "1", "2026-12-10", "null"},
                         {"S200", "Calça", "PRODUÇÃO", "10/12/2026", "4", "", "", "1",
                          "2026-12-10", "null"}}));
    // The entries stay open until they are billed.
    QCOMPARE(countRows("PRODUCAO_FUNC", "STATUS = 0"), 1);
    // A second launch finds the transfers zeroed.
    DB_CHECK(totals = LaunchPieceworkIntoStock(m_db, {{"C100", 0}}, QDate(2026, 12, 10)));
    QCOMPARE(totals.pieces, 0);
    QCOMPARE(value("select QTD from COR where ID = ?", {m_shop.blue}).toInt(), 7);
}

// One colour's TRANSFER is below zero, so the whole launch throws. The valid Azul transfer of 3
// and the S200 amount are not applied either, and nothing is logged.
void TestPiecework::aTransferBelowZeroRefusesTheWholeLaunch()
{
    DB_CHECK(ExecSql(m_db, "update COR set TRANSFER = 3 where ID = ?", {m_shop.blue}));
    DB_CHECK(ExecSql(m_db, "update COR set TRANSFER = -1 where ID = ?", {m_shop.black}));
    QVERIFY_THROWS_EXCEPTION(PieceworkRefused,
                             LaunchPieceworkIntoStock(m_db, {{"C100", 0}, {"S200", 4}}));
    QCOMPARE(value("select QTD from COR where ID = ?", {m_shop.blue}).toInt(), 2);
    QCOMPARE(value("select TRANSFER from COR where ID = ?", {m_shop.blue}).toInt(), 3);
    QCOMPARE(value("select QTD from ESTOQUE where ID = ?", {m_shop.trousers}).toInt(), 1);
    QCOMPARE(countRows("ACOMPANHAMENTO"), 0);
}

// Only open entries count, summed by function. Costura is 10 + 4 + 6 = 20; the non-numeric QTD
// adds nothing and the closed row with 50 is left out. Bainha has 3, and the results come back in
// the order asserted.
void TestPiecework::comparisonSumsOpenPiecesPerFunction()
{
    DB_CHECK(LaunchPieces(m_db, launch(m_shop.ana, "Azul", 10)));
    DB_CHECK(LaunchPieces(m_db, launch(m_shop.ana, "Preto", 4)));
    DB_CHECK(LaunchPieces(m_db, launch(m_shop.bruno, "Azul", 6)));
    DB_CHECK(LaunchPieces(m_db, launch(m_shop.bruno, "Azul", 3, "Bainha", "0.5")));
    DB_CHECK(ExecSql(m_db,
                     "insert into PRODUCAO_FUNC (ID, ID_FUNC, FUNCAO, QTD, STATUS) values "
                     "(900, ?, 'Costura', 'dez', 0)",
                     {m_shop.bruno}));
    DB_CHECK(ExecSql(m_db,
                     "insert into PRODUCAO_FUNC (ID, ID_FUNC, FUNCAO, QTD, STATUS) values "
                     "(901, ?, 'Costura', '50', 1)",
                     {m_shop.bruno}));
    QList<FunctionTotal> totals;
    DB_CHECK(totals = CompareProduction(m_db));
    QCOMPARE(totals.size(), 2);
    QCOMPARE(totals.at(0).function, QStringLiteral("Bainha"));
    QCOMPARE(totals.at(0).pieces, 3);
    QCOMPARE(totals.at(1).function, QStringLiteral("Costura"));
    QCOMPARE(totals.at(1).pieces, 20);
}

void TestPiecework::demoEmployeesHoldOpenEntries()
{
    // The demo data is written inside RunAction on the test connection.
    DB_CHECK(RunAction(m_db, [&] { FillPieceworkDemoData(m_db); }));
    const int employee =
        value("select ID from FUNC where NOME = 'ROSA MARIA ALVES' and STATUS = 1").toInt();
    QVERIFY(employee > 0);
    // Per product: two batches in one colour make one entry, the other colour another.
    QCOMPARE(countRows("PRODUCAO_FUNC", "ID_FUNC = ? and STATUS = 0", {employee}), 4);
    // Six open history rows over four entries: some entries hold more than one batch.
    QCOMPARE(countRows("HIST_PRODUCAO_FUNC", "ID_FUNC = ? and STATUS = 0", {employee}), 6);
    QCOMPARE(countRows("REF_FUNC", "ID_FUNC = ?", {employee}), 2);
    QCOMPARE(countRows("FUNCOES_FUNC", "ID_FUNC = ?", {employee}), 2);
    QVERIFY(OpenProductionValue(m_db, employee) > 0);
}

// Runs the tests with a core application, without a GUI.
QTEST_GUILESS_MAIN(TestPiecework)
#include "tst_piecework.moc"
