// Stock movements: what they leave in the colour and product rows, what they
// refuse, and that two workstations moving the same stock both count.
#include "data/sharedops.h"
#include "stock/stockdata.h"
#include "tests/support/testdatabase.h"
#include "tests/support/workstationprocesses.h"

#include <QtTest>

#include <atomic>
#include <mutex>
#include <thread>

Q_DECLARE_METATYPE(StockResult)
Q_DECLARE_METATYPE(StockGuard)

namespace {

// Inserts one product row under the next ESTOQUE id and returns that id, so colours can be hung on
// it. The starting QTD and T_KG are the product's own totals; with the defaults a product begins
// at 0 pieces and an empty weight text, which is what the refused rows of colourMovement expect to
// find untouched.
int AddProduct(Connection &db, const QString &ref, const QString &category, int pieces = 0,
               const QString &weight = QString())
{
    const int id = NextId(db, "ESTOQUE");
    ExecSql(db, "insert into ESTOQUE (ID, REF, ITEM, CATEGORIA, QTD, T_KG) values (?,?,?,?,?,?)",
            {id, ref, "Produto " + ref, category, pieces, weight});
    return id;
}

// Inserts one colour of the product with the fixed name "Azul" and size "M" and returns its id.
// The weight is stored as text with a decimal comma, for example "5,5". The optional code goes
// into COD, which colourMovement reads back as the cones of the colour.
int AddColour(Connection &db, int product, int pieces, const QString &weight,
              const QString &code = QString())
{
    const int id = NextId(db, "COR");
    ExecSql(db, "insert into COR (ID, ID_PROD, COD, COR, TAM, QTD, PESO) values (?,?,?,?,?,?,?)",
            {id, product, code, "Azul", "M", pieces, weight});
    return id;
}

// Reads one column of one row as text, so weights are compared exactly as stored ("1,5", "-0,5").
// A NULL or absent value comes back as an empty QString.
QString Text(Connection &db, const QString &sql, const QVariant &id)
{
    return SelectValue(db, sql, {id}).toString();
}

// Sells one piece of the colour times over, each sale its own action with its
// log line; gives the pieces taken.
int TakePieces(Connection &connection, int colour, int times)
{
    // Counts only sales that were committed, not every call that returned Done.
    int taken = 0;
    for (int i = 0; i < times; ++i) {
        // Each sale is its own RunAction, so a sale that is refused leaves the earlier ones
        // committed.
        RunAction(connection, [&] {
            // The three numbers are pieces, weight and cones; only one piece leaves. The default
            // guard is used. The "not enough for both" row shows that this guard stops at zero:
            // with 150 pieces and 200 attempts on one colour, exactly 150 are taken.
            if (ChangeColourStock(connection, colour, {-1, 0, 0}) == StockResult::Done) {
                AppendStockLog(connection,
                               {.ref = "C1", .type = "VENDA", .quantity = 1, .colourId = colour});
                // The tally grows through afterCommit, so it follows the action's commit rather
                // than the call's result. This keeps it equal to the log lines that
                // concurrentMovementsAllCount counts afterwards.
                connection.afterCommit([&] { ++taken; });
            }
        });
    }
    return taken;
}

// Arguments: colour, times.
const RegisterWorkstationScenario takePieces(
    QStringLiteral("take pieces"), [](Connection &connection, const QStringList &arguments) {
        // The scenario receives its colour and count as strings, and missing arguments become 0
        // through value() and toInt(). It answers with a one-element list holding the pieces
        // taken, which the server branch of concurrentMovementsAllCount sums across both
        // processes.
        return QStringList{QString::number(
            TakePieces(connection, arguments.value(0).toInt(), arguments.value(1).toInt()))};
    });

} // namespace

class TestStockData : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init before every test function and every data row, so each row starts on an
    // empty database. This is why logLine can expect consecutive ids and why the id 999 is
    // unknown.
    void init() { DB_CHECK(TestDatabase::openFresh(m_db)); }
    void colourMovement_data();
    void colourMovement();
    void productMovement_data();
    void productMovement();
    void movementInsideAFailedActionLeavesNothing();
    void severalColoursMoveAsEachAlone_data();
    void severalColoursMoveAsEachAlone();
    void logLine();
    void concurrentMovementsAllCount_data();
    void concurrentMovementsAllCount();

private:
    // Shared by every test except concurrentMovementsAllCount, which opens its own connections
    // from fresh parameters.
    Connection m_db;
};

// Each row gives the colour's start (pieces, weight text, cones text in COD), the movement
// (pieces, kilos, cones), the guard, and the expected result, colour row and product totals. A
// second colour of 2 pieces and 1 kg is always present, so on a Done movement the product holds
// the sum of both colours. On a refusal the product stays at AddProduct's 0 and empty weight.
void TestStockData::colourMovement_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<int>("pieces");
    QTest::addColumn<QString>("weight");
    QTest::addColumn<QString>("cones");
    QTest::addColumn<int>("addPieces");
    QTest::addColumn<double>("addWeight");
    QTest::addColumn<double>("addCones");
    QTest::addColumn<StockGuard>("guard");
    QTest::addColumn<StockResult>("result");
    QTest::addColumn<int>("finalPieces");
    QTest::addColumn<QString>("finalWeight");
    QTest::addColumn<QString>("finalCones");
    QTest::addColumn<int>("productPieces");
    QTest::addColumn<QString>("productWeight");

    // The other colour of the product holds 2 pieces and 1 kg.
    QTest::newRow("fabric entry") << "Tecido" << 10 << "5,5"
                                  << "" << 4 << 2.0 << 0.0 << StockGuard::Pieces
                                  << StockResult::Done << 14 << "7,5"
                                  << "" << 16 << "8,5";
    // Pieces 3 + 2 = 5 and cones 120 + 40 = 160. The weight "300" is unchanged because the
    // movement adds 0 kilos. The product becomes 5 + 2 = 7 pieces and 300 + 1 = 301.
    QTest::newRow("elastic entry keeps the metres")
        << "Elástico" << 3 << "300"
        << "120" << 2 << 0.0 << 40.0 << StockGuard::Pieces << StockResult::Done << 5 << "300"
        << "160" << 7 << "301";
    // Pieces 5 - 5 and weight 2,5 - 2,5 are both written as "0", not left empty. The product then
    // holds only the other colour: 2 pieces and 1.
    QTest::newRow("exit of everything")
        << "" << 5 << "2,5"
        << "" << -5 << -2.5 << 0.0 << StockGuard::Pieces << StockResult::Done << 0 << "0"
        << "" << 2 << "1";
    // Taking 3 pieces from 2 would go negative, so the whole movement is refused and nothing
    // changes.
    QTest::newRow("exit beyond the stock refused")
        << "" << 2 << "1"
        << "" << -3 << 0.0 << 0.0 << StockGuard::Pieces << StockResult::NotEnough << 2 << "1"
        << "" << 0 << "";
    // With PiecesAndWeight, 1,5 - 2 = -0,5 kg is refused even though 4 - 1 = 3 pieces would be
    // fine.
    QTest::newRow("weight beyond the stock refused when guarded")
        << "Tecido" << 4 << "1,5"
        << "" << -1 << -2.0 << 0.0 << StockGuard::PiecesAndWeight << StockResult::NotEnough << 4
        << "1,5"
        << "" << 0 << "";
    // The same movement under the Pieces guard is written: 3 pieces and "-0,5". The product sums 3
    // + 2 = 5 pieces and -0,5 + 1 = "0,5".
    QTest::newRow("weight may go below zero when only pieces are guarded")
        << "Tecido" << 4 << "1,5"
        << "" << -1 << -2.0 << 0.0 << StockGuard::Pieces << StockResult::Done << 3 << "-0,5"
        << "" << 5 << "0,5";
    // With no guard, 1 - 3 = -2 pieces. The empty weight stays empty because no kilos move. The
    // product becomes -2 + 2 = 0 pieces and an empty weight plus 1 = "1".
    QTest::newRow("unguarded sale may go below zero")
        << "" << 1 << ""
        << "" << -3 << 0.0 << 0.0 << StockGuard::None << StockResult::Done << -2 << ""
        << "" << 0 << "1";
}

void TestStockData::colourMovement()
{
    QFETCH(QString, category);
    QFETCH(int, pieces);
    QFETCH(QString, weight);
    QFETCH(QString, cones);
    QFETCH(int, addPieces);
    QFETCH(double, addWeight);
    QFETCH(double, addCones);
    QFETCH(StockGuard, guard);
    QFETCH(StockResult, result);

    int product = 0;
    int colour = 0;
    DB_CHECK(product = AddProduct(m_db, "R1", category));
    DB_CHECK(colour = AddColour(m_db, product, pieces, weight, cones));
    // The second colour exists so that the product totals show the sum over every colour, not just
    // a copy of the moved one.
    DB_CHECK(AddColour(m_db, product, 2, "1"));
    StockResult got = StockResult::NotFound;
    DB_CHECK(got = ChangeColourStock(m_db, colour, {addPieces, addWeight, addCones}, guard));
    QCOMPARE(got, result);

    // QTEST compares against the named data column of the current row.
    QTEST(SelectValue(m_db, "select QTD from COR where ID = ?", {colour}).toInt(), "finalPieces");
    QTEST(Text(m_db, "select PESO from COR where ID = ?", colour), "finalWeight");
    QTEST(Text(m_db, "select COD from COR where ID = ?", colour), "finalCones");
    // A refused movement writes nothing, totals included.
    QTEST(SelectValue(m_db, "select QTD from ESTOQUE where ID = ?", {product}).toInt(),
          "productPieces");
    QTEST(Text(m_db, "select T_KG from ESTOQUE where ID = ?", product), "productWeight");
}

// The product has no colours here, so its own QTD and T_KG are moved directly. The default guard
// refuses going below zero pieces. Each row traces as 7 + 3 = 10 and 1,5 + 0,5 = "2"; 7 - 7 = 0
// and "0"; or 7 - 8, which is refused and leaves everything unchanged.
void TestStockData::productMovement_data()
{
    QTest::addColumn<bool>("withColour");
    QTest::addColumn<int>("addPieces");
    QTest::addColumn<double>("addWeight");
    QTest::addColumn<StockResult>("result");
    QTest::addColumn<int>("finalPieces");
    QTest::addColumn<QString>("finalWeight");

    // The product starts with 7 pieces and 1,5 kg.
    QTest::newRow("entry") << false << 3 << 0.5 << StockResult::Done << 10 << "2";
    QTest::newRow("exit") << false << -7 << -1.5 << StockResult::Done << 0 << "0";
    QTest::newRow("exit beyond") << false << -8 << 0.0 << StockResult::NotEnough << 7 << "1,5";
    // Any colour row makes a direct product movement answer HasColours and write nothing, even an
    // entry.
    QTest::newRow("product with colours")
        << true << 3 << 0.0 << StockResult::HasColours << 7 << "1,5";
}

void TestStockData::productMovement()
{
    QFETCH(bool, withColour);
    QFETCH(int, addPieces);
    QFETCH(double, addWeight);
    int product = 0;
    DB_CHECK(product = AddProduct(m_db, "P1", "", 7, "1,5"));
    if (withColour) {
        // Only the presence of a colour matters here, so it holds 0 pieces and no weight.
        DB_CHECK(AddColour(m_db, product, 0, ""));
    }
    StockResult got = StockResult::NotFound;
    DB_CHECK(got = ChangeProductStock(m_db, product, {addPieces, addWeight, 0}));
    QTEST(got, "result");
    QTEST(SelectValue(m_db, "select QTD from ESTOQUE where ID = ?", {product}).toInt(),
          "finalPieces");
    QTEST(Text(m_db, "select T_KG from ESTOQUE where ID = ?", product), "finalWeight");
    // On a fresh database id 999 does not exist, so both functions report NotFound instead of
    // writing.
    QCOMPARE(ChangeProductStock(m_db, 999, {1, 0, 0}), StockResult::NotFound);
    QCOMPARE(ChangeColourStock(m_db, 999, {1, 0, 0}), StockResult::NotFound);
}

void TestStockData::movementInsideAFailedActionLeavesNothing()
{
    int product = 0;
    int colour = 0;
    DB_CHECK(product = AddProduct(m_db, "S1", ""));
    DB_CHECK(colour = AddColour(m_db, product, 5, ""));
    // A sale of two lines whose second line is refused: the first comes back.
    try {
        // The colour change and the log line run inside the action before the throw. The checks
        // below show that both are rolled back and that the DbError leaves RunAction.
        RunAction(m_db, [&] {
            ChangeColourStock(m_db, colour, {-2, 0, 0});
            AppendStockLog(m_db,
                           {.ref = "S1", .type = "VENDA", .quantity = 2, .colourId = colour});
            throw DbError("second line refused");
        });
        // Reached only if RunAction returned normally after the lambda threw.
        QFAIL("the action should have failed");
    } catch (const DbError &) {
    }
    // Still 5 pieces and no log line: the throw undid the write that ChangeColourStock had already
    // made.
    QCOMPARE(SelectValue(m_db, "select QTD from COR where ID = ?", {colour}).toInt(), 5);
    QCOMPARE(SelectValue(m_db, "select count(*) from ACOMPANHAMENTO").toInt(), 0);
}

void TestStockData::severalColoursMoveAsEachAlone_data()
{
    QTest::addColumn<QString>("moves"); // colour:pieces[:kilos], in order
    QTest::addColumn<StockGuard>("guard");
    QTest::addColumn<int>("refusedAt");
    QTest::addColumn<StockResult>("result");
    QTest::addColumn<QString>("colours");  // colour:QTD:PESO afterwards
    QTest::addColumn<QString>("products"); // product:QTD:T_KG afterwards

    // A holds a1 5 pieces / 1,5 and a2 3 / 0,5; B holds b1 2 / "R$ 2,00",
    // a weight that is no plain number, and b2 4; C is a fabric, c1 10 / 5,5.
    // Products start at 0 / "" until a movement sums their colours. Moves
    // before a refused one stay written: the caller's action rolls them back.
    QTest::newRow("pieces of two products")
        << "a1:-2,a2:-1,b1:-1" << StockGuard::Pieces << -1 << StockResult::Done
        << "a1:3:1,5,a2:2:0,5,b1:1:R$ 2,00,b2:4:"
        << "A:5:2,B:5:2,C:0:";
    // Pieces and kilos mix within one batch: c1 gets 10 + 4 = 14 and 5,5 + 2 = 7,5, while A goes 4
    // + 4 = 8.
    QTest::newRow("a weight among pieces") << "a1:-1,c1:4:2,a2:1" << StockGuard::Pieces << -1
                                           << StockResult::Done << "a1:4:1,5,a2:4:0,5,c1:14:7,5"
                                           << "A:8:2,C:14:7,5";
    // a1 is written (3), a2 cannot give 4 of its 3, so the batch stops at index 1 and b1 is never
    // moved. A already shows 3 + 3 = 6, and B stays at its 0 and empty start.
    QTest::newRow("the second refused by the guard")
        << "a1:-2,a2:-4,b1:-1" << StockGuard::Pieces << 1 << StockResult::NotEnough
        << "a1:3:1,5,a2:3:0,5,b1:2:R$ 2,00"
        << "A:6:2,B:0:";
    // The move of a2 (3 - 1 = 2) stays written and A sums to 5 + 2 = 7; the unknown id stops the
    // batch with NotFound.
    QTest::newRow("an unknown colour")
        << "a2:-1,999:-1" << StockGuard::Pieces << 1 << StockResult::NotFound << "a2:2:0,5"
        << "A:7:2";
    // Unguarded, a2 goes 3 - 5 = -2 and A sums to 5 - 2 = 3.
    QTest::newRow("unguarded below zero")
        << "a2:-5" << StockGuard::None << -1 << StockResult::Done << "a2:-2:0,5"
        << "A:3:2";
    QStringList many;
    for (int i = 0; i < 60; ++i) {
        many << "a1:1";
    }
    // Sixty moves of +1 on one colour are all applied in order: a1 ends at 5 + 60 = 65 and A at 65
    // + 3 = 68.
    QTest::newRow("more than one statement holds")
        << many.join(',') << StockGuard::Pieces << -1 << StockResult::Done << "a1:65:1,5"
        << "A:68:2";
}

void TestStockData::severalColoursMoveAsEachAlone()
{
    QFETCH(QString, moves);
    QFETCH(StockGuard, guard);
    QFETCH(QString, colours);
    QFETCH(QString, products);
    // "999" is mapped to itself so that the unknown-colour row passes a real id that has no row.
    QMap<QString, int> ids{{"999", 999}};
    DB_CHECK({
        ids["A"] = AddProduct(m_db, "A", "");
        ids["B"] = AddProduct(m_db, "B", "");
        ids["C"] = AddProduct(m_db, "C", "Tecido");
        ids["a1"] = AddColour(m_db, ids["A"], 5, "1,5");
        ids["a2"] = AddColour(m_db, ids["A"], 3, "0,5");
        ids["b1"] = AddColour(m_db, ids["B"], 2, "R$ 2,00");
        ids["b2"] = AddColour(m_db, ids["B"], 4, "");
        ids["c1"] = AddColour(m_db, ids["C"], 10, "5,5");
    });
    QList<ColourStockMove> list;
    for (const QString &move : moves.split(',')) {
        const QStringList parts = move.split(':');
        // A move without a third field gets 0 kilos, because value(2) yields an empty string;
        // cones are always 0.
        list << ColourStockMove{ids.value(parts.at(0)),
                                {parts.at(1).toInt(), parts.value(2).toDouble(), 0}};
    }
    ColourMovesResult got;
    DB_CHECK(got = ChangeColoursStock(m_db, list, guard));
    QTEST(got.refusedAt, "refusedAt");
    QTEST(got.result, "result");
    // Each entry: name, QTD, then the weight text (which may hold commas).
    const auto check = [this, &ids](const QString &expected, const char *quantity,
                                    const char *weight) {
        // Entries are split only at commas followed by a letter, because weights carry commas. For
        // example, "a1:3:1,5,a2:2:0,5" gives "a1:3:1,5" and "a2:2:0,5", and "b1:1:R$ 2,00,b2:4:"
        // splits only before "b2".
        const QStringList entries = expected.split(QRegularExpression(",(?=[A-Za-z])"));
        for (const QString &entry : entries) {
            const QStringList parts = entry.split(':');
            const int id = ids.value(parts.at(0));
            QCOMPARE(SelectValue(m_db, quantity, {id}).toInt(), parts.at(1).toInt());
            // The weight is rebuilt from everything after the second colon, so "b2:4:" and "C:0:"
            // expect an empty text.
            QCOMPARE(Text(m_db, weight, id), parts.mid(2).join(':'));
        }
    };
    check(colours, "select QTD from COR where ID = ?", "select PESO from COR where ID = ?");
    check(products, "select QTD from ESTOQUE where ID = ?",
          "select T_KG from ESTOQUE where ID = ?");
}

void TestStockData::logLine()
{
    int first = 0;
    int second = 0;
    // The first line sets only the fields that a sale window would fill. Everything else is left
    // to AppendStockLog's defaults, which the row read below exposes.
    DB_CHECK(first = AppendStockLog(m_db, {.ref = "X1",
                                           .item = "Camiseta",
                                           .type = "VENDA",
                                           .quantity = 3,
                                           .unitValue = "R$ 10,00"}));
    DB_CHECK(second = AppendStockLog(m_db, {.operation = 7,
                                            .ref = "X1",
                                            .type = "PRODUÇÃO",
                                            .date = "05/03/2024",
                                            .quantity = 4,
                                            .colourId = 9,
                                            .colour = "Azul - M",
                                            .status = 1,
                                            .filterDate = "2024-03-05"}));
    // AppendStockLog returns the id it wrote, and on a fresh table two appends get consecutive
    // ids.
    QCOMPARE(second, first + 1);
    SqlQuery row(m_db);
    DB_CHECK(row.exec("select ID_OP, DATA, ID_COR, COR, V_UNI, STATUS from ACOMPANHAMENTO "
                      "where ID = ?",
                      {first}));
    QVERIFY(row.next());
    // What a window never fills stays empty, as the reports expect.
    QVERIFY(row.value(0).isNull());
    QVERIFY(row.value(1).isNull());
    QVERIFY(row.value(2).isNull());
    QVERIFY(row.value(3).isNull());
    QCOMPARE(row.value(4).toString(), QString("R$ 10,00"));
    // An unset status is stored as 0, not NULL, unlike the four columns before it.
    QCOMPARE(row.value(5).toInt(), 0);
    row.finish();
    // A type with non-ASCII letters and the filter date come back exactly as given.
    QCOMPARE(Text(m_db, "select TIPO from ACOMPANHAMENTO where ID = ?", second),
             QString("PRODUÇÃO"));
    QCOMPARE(Text(m_db, "select DT_FILTRO from ACOMPANHAMENTO where ID = ?", second),
             QString("2024-03-05"));
}

void TestStockData::concurrentMovementsAllCount_data()
{
    // throughServer chooses between two separate processes on a server database and two threads
    // sharing an embedded one.
    QTest::addColumn<bool>("throughServer");
    QTest::addColumn<bool>("sameColour");
    QTest::addColumn<int>("startPieces");
    QTest::addColumn<int>("expectedTaken");

    // Each workstation tries 100 sales. With 300 pieces per colour, all 200 succeed, whether both
    // hit one colour or each has its own.
    QTest::newRow("one colour, embedded") << false << true << 300 << 200;
    QTest::newRow("one colour, server") << true << true << 300 << 200;
    QTest::newRow("two colours of one product, server") << true << false << 300 << 200;
    // Both workstations take from one colour of 150 pieces, so only 150 of the 200 attempts can
    // succeed.
    QTest::newRow("not enough for both, server") << true << true << 150 << 150;
}

void TestStockData::concurrentMovementsAllCount()
{
    QFETCH(bool, throughServer);
    QFETCH(bool, sameColour);
    QFETCH(int, startPieces);
    QFETCH(int, expectedTaken);
    const std::optional<ConnectionParams> found = TestDatabase::freshParams(throughServer);
    if (!found) {
        // When no parameters can be had for this mode, the row is skipped or failed through the
        // macro instead of running.
        SKIP_OR_FAIL_WITHOUT_SERVER();
    }
    const ConnectionParams params = *found;
    int product = 0;
    int colours[2] = {0, 0};
    {
        // The setup connection lives only inside this block, so the products and colours are
        // written through it before either workstation starts.
        Connection setup;
        DB_CHECK(setup.open(params));
        DB_CHECK(product = AddProduct(setup, "C1", ""));
        DB_CHECK(colours[0] = AddColour(setup, product, startPieces, "0"));
        DB_CHECK(colours[1] = AddColour(setup, product, startPieces, "0"));
    }
    constexpr int TakesPerWorkstation = 100;
    // With sameColour both workstations target colours[0] and the second colour keeps its
    // startPieces untouched.
    const int secondColour = sameColour ? colours[0] : colours[1];
    // Atomic because in the embedded branch both threads add to it.
    std::atomic<int> taken = 0;
    QStringList failures;
    if (throughServer) {
        // Two workstations: two processes of their own.
        const WorkstationsOutcome outcome = RunWorkstationProcesses(
            params,
            {{"take pieces", {QString::number(colours[0]), QString::number(TakesPerWorkstation)}},
             {"take pieces",
              {QString::number(secondColour), QString::number(TakesPerWorkstation)}}});
        failures = outcome.failures;
        // Each process answers with one number, its pieces taken, and these are summed here.
        for (const QStringList &results : outcome.results) {
            taken += results.value(0).toInt();
        }
    } else {
        // An embedded database opens in one program only: two connections of it.
        std::mutex failuresLock;
        auto workstation = [&](int colour) {
            Connection connection;
            try {
                connection.open(params);
                // Each thread opens its own connection; any DbError from opening or from the sales
                // becomes a reported failure instead of escaping the thread.
                taken += TakePieces(connection, colour, TakesPerWorkstation);
            } catch (const DbError &error) {
                std::lock_guard guard(failuresLock);
                failures << error.message();
            }
        };
        std::thread first(workstation, colours[0]);
        std::thread second(workstation, secondColour);
        first.join();
        second.join();
    }
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join("\n")));
    QCOMPARE(taken.load(), expectedTaken);

    Connection check;
    DB_CHECK(check.open(params));
    // For example, two colours of 300 less 200 taken leave 400, and two of 150 less 150 leave 150.
    const int left =
        SelectValue(check, "select sum(QTD) from COR where ID_PROD = ?", {product}).toInt();
    QCOMPARE(left, 2 * startPieces - expectedTaken);
    // No colour went negative, even with two writers racing on one colour.
    QVERIFY(SelectValue(check, "select min(QTD) from COR where ID_PROD = ?", {product}).toInt() >=
            0);
    // The product's QTD must match the sum of its colours after both workstations, so total
    // updates from the two writers did not overwrite each other.
    QCOMPARE(SelectValue(check, "select QTD from ESTOQUE where ID = ?", {product}).toInt(), left);
    // Exactly one log line per counted sale, so no refused or rolled-back sale left a line.
    QCOMPARE(SelectValue(check, "select count(*) from ACOMPANHAMENTO").toInt(), expectedTaken);
}

SC_WORKSTATION_TEST_MAIN(TestStockData)
#include "tst_stockdata.moc"
