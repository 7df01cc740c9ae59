// Two workstations, each a process of its own with its own connection through
// the local Firebird server, act on the same operation, colour or pool row at the same moment:
// nothing is counted twice and nothing is lost.
#include "data/sharedops.h"
#include "production/cutpool.h"
#include "production/operationdata.h"
#include "production/paymentlistdata.h"
#include "production/pooldrawdata.h"
#include "production/rawmaterialdata.h"
#include "sales/saledata.h"
#include "tests/production/productionfixture.h"
#include "tests/support/testdatabase.h"
#include "tests/support/workstationprocesses.h"

#include <QtTest>

namespace {

// Arguments: operation. Gives "sent", "already sent" or "already in stock".
const RegisterWorkstationScenario
    sendToProduction(QStringLiteral("send to production"),
                     [](Connection &connection, const QStringList &arguments) {
                         // Each result maps to one text. AlreadyInStock breaks out of the switch
                         // to the last return.
                         switch (SendToProduction(connection, arguments.value(0).toInt())) {
                         case SendResult::Sent:
                             return QStringList{"sent"};
                         case SendResult::AlreadySent:
                             return QStringList{"already sent"};
                         case SendResult::AlreadyInStock:
                             break;
                         }
                         return QStringList{"already in stock"};
                     });

// Arguments: operation. Gives the raw material lines it wrote off.
const RegisterWorkstationScenario
    writeOff(QStringLiteral("write off"),
             [](Connection &connection, const QStringList &arguments) {
                 // Returns how many raw lines this workstation wrote off. The two counts add up to
                 // the whole.
                 return QStringList{QString::number(
                     WriteOffRawMaterial(connection, arguments.value(0).toInt()).writtenOff)};
             });

// Arguments: fabric, its colour, seller, times. The counter sells the colour
// piece by piece, each sale finished.
const RegisterWorkstationScenario
    sellPieceByPiece(QStringLiteral("sell piece by piece"), [](Connection &connection,
                                                               const QStringList &arguments) {
        // Each sale is paid in cash with a commission of 0.
        FinishSaleOptions cash;
        cash.paymentForm = CashPaymentForm;
        cash.commissionRate = QStringLiteral("0");
        // One sale per pass, each with a single piece of the colour. The seller is set before the
        // sale is finished.
        for (int i = 0; i < arguments.value(3).toInt(); ++i) {
            const int sale = NewSale(connection);
            AddSaleLine(connection, sale,
                        {arguments.value(0).toInt(), QStringLiteral("MALHA"),
                         QStringLiteral("Malha PV"), QStringLiteral("1"),
                         QStringLiteral("R$ 10,00"), arguments.value(1).toInt(),
                         QStringLiteral("Azul U")});
            ExecSql(connection, QStringLiteral("update PONTOVENDA set ID_VEND = ? where ID = ?"),
                    {arguments.value(2).toInt(), sale});
            FinishSale(connection, sale, cash);
        }
        return QStringList();
    });

// Arguments: operation, pool row, times. Draws one piece each time; gives the
// pieces drawn.
const RegisterWorkstationScenario drawOneByOne(
    QStringLiteral("draw one by one"), [](Connection &connection, const QStringList &arguments) {
        int drawn = 0;
        // Draws one piece per pass and counts only the draws that are not refused, so the two
        // workstations' counts can be added.
        for (int i = 0; i < arguments.value(2).toInt(); ++i) {
            if (DrawIntoOperation(connection, arguments.value(0).toInt(),
                                  arguments.value(1).toInt(), "1") == DrawRefusal::None) {
                ++drawn;
            }
        }
        return QStringList{QString::number(drawn)};
    });

// Arguments: operation. Gives the bills made.
const RegisterWorkstationScenario sendToPayables(
    QStringLiteral("send to payables"), [](Connection &connection, const QStringList &arguments) {
        // The number of bills this workstation made for the operation.
        return QStringList{QString::number(
            SendToPayables(connection, {{arguments.value(0).toInt(), QDate(2027, 1, 10)}}, "CAIXA")
                .size())};
    });

// What both workstations gave, the first's first; a failed one fails the race.
QStringList Results(const WorkstationsOutcome &outcome)
{
    // A failed workstation's failures take the place of the results, so the comparison shows them.
    if (!outcome.failures.isEmpty()) {
        return outcome.failures;
    }
    // A workstation that gave nothing adds an empty list, which is why one-sided results read as a
    // single value.
    return outcome.results.value(0) + outcome.results.value(1);
}

QString Id(int id)
{
    return QString::number(id);
}

} // namespace

class TestProductionConcurrency : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void twoWorkstationsSendOneOperation();
    void twoOperationsSendOneNewColour();
    void twoWriteOffsOfOneOperation();
    void aWriteOffRacesASaleOnOneColour();
    void twoWorkstationsDrawFromARowOfFive();
    void twoWorkstationsSendOneOperationToPayables();
    void aDrawingRacesSendingToProduction();

private:
    ConnectionParams m_params;
    Connection m_db;
    ProductionFixture m_shop;
};

void TestProductionConcurrency::init()
{
    if (!TestDatabase::serverAvailable()) {
        // Without the local server the test skips or fails, as the macro decides, before any
        // database is made.
        SKIP_OR_FAIL_WITHOUT_SERVER();
    }
    // A new database for every test, seeded once through this process's own connection.
    m_params = TestDatabase::freshServerDatabase("production");
    DB_CHECK(m_db.open(m_params));
    DB_CHECK(m_shop = SeedProductionData(m_db));
}

void TestProductionConcurrency::cleanup()
{
    m_db.close();
}

void TestProductionConcurrency::twoWorkstationsSendOneOperation()
{
    int operation = 0;
    DB_CHECK(operation = InsertCuttingOperation(m_db, m_shop));
    DB_CHECK(InsertRefLine(m_db, operation, m_shop.shirt, "100", "10"));
    DB_CHECK(InsertRawLine(m_db, operation, m_shop.fabric, m_shop.blue, "Azul", 1, "5"));
    DB_CHECK(InsertRawLine(m_db, operation, m_shop.fabric, m_shop.red, "Vermelho", 1, "5"));
    // Both workstations send the same operation at once. Exactly one may succeed, so the sorted
    // results are one "sent" and one "already sent".
    const WorkstationRun send{"send to production", {Id(operation)}};
    QStringList results = Results(RunWorkstationProcesses(m_params, {send, send}));
    results.sort();
    QCOMPARE(results, QStringList({"already sent", "sent"}));
    // Each raw line's 5 reaches the pool once, which makes the total 10 and not 20.
    QCOMPARE(FindCutPoolRow(m_db, m_shop.shirt, "Azul")->received, 5.0);
    QCOMPARE(FindCutPoolRow(m_db, m_shop.shirt, "Vermelho")->received, 5.0);
    QCOMPARE(CutPoolTotal(m_db), 10.0);
}

void TestProductionConcurrency::twoOperationsSendOneNewColour()
{
    int first = 0;
    int second = 0;
    DB_CHECK(first = InsertCuttingOperation(m_db, m_shop));
    DB_CHECK(second = InsertCuttingOperation(m_db, m_shop));
    // Two operations bring the same new colour, with 6 and 4. One shared Azul row must result,
    // holding 10 received and 10 available.
    for (const auto &[operation, received] : {std::pair(first, "6"), std::pair(second, "4")}) {
        DB_CHECK(InsertRefLine(m_db, operation, m_shop.shirt, "100", received));
        DB_CHECK(InsertRawLine(m_db, operation, m_shop.fabric, m_shop.blue, "Azul", 1, "5"));
    }
    QCOMPARE(Results(RunWorkstationProcesses(m_params, {{"send to production", {Id(first)}},
                                                        {"send to production", {Id(second)}}})),
             QStringList({"sent", "sent"}));
    QCOMPARE(CountRows(m_db, "ALL_COR_OP", "ID_PROD = ? and COR = 'Azul'", {m_shop.shirt}), 1);
    QCOMPARE(FindCutPoolRow(m_db, m_shop.shirt, "Azul")->received, 10.0);
    QCOMPARE(FindCutPoolRow(m_db, m_shop.shirt, "Azul")->available, 10.0);
    QCOMPARE(CutPoolTotal(m_db), 10.0);
}

void TestProductionConcurrency::twoWriteOffsOfOneOperation()
{
    int operation = 0;
    DB_CHECK(operation = InsertCuttingOperation(m_db, m_shop));
    DB_CHECK(InsertRawLine(m_db, operation, m_shop.fabric, m_shop.blue, "Azul", 3, "6"));
    DB_CHECK(InsertRawLine(m_db, operation, m_shop.thread, 0, QString(), 2, "1"));
    const WorkstationRun writeOff{"write off", {Id(operation)}};
    // The two write-offs of one operation share its two lines between them, so the counts add up
    // to 2 whatever the split.
    const QStringList writtenOff =
        Results(RunWorkstationProcesses(m_params, {writeOff, writeOff}));
    QCOMPARE(writtenOff.size(), 2);
    QCOMPARE(writtenOff[0].toInt() + writtenOff[1].toInt(), 2);
    // The 3 pieces come off blue only once, leaving 7, and there are exactly two SAIDA rows.
    QCOMPARE(ValueOf(m_db, "select QTD from COR where ID = ?", {m_shop.blue}).toInt(), 7);
    QCOMPARE(ValueOf(m_db, "select PESO from COR where ID = ?", {m_shop.blue}).toString(), "24");
    QCOMPARE(ValueOf(m_db, "select QTD from ESTOQUE where ID = ?", {m_shop.thread}).toInt(), 3);
    QCOMPARE(CountRows(m_db, "ACOMPANHAMENTO", "TIPO = 'SAIDA'"), 2);
}

void TestProductionConcurrency::aWriteOffRacesASaleOnOneColour()
{
    int operation = 0;
    DB_CHECK(operation = InsertCuttingOperation(m_db, m_shop));
    constexpr int Lines = 4;
    for (int i = 0; i < Lines; ++i) {
        DB_CHECK(InsertRawLine(m_db, operation, m_shop.fabric, m_shop.blue, "Azul", 1, QString()));
    }
    int seller = 0;
    DB_CHECK(seller = NextId(m_db, "VENDEDOR"));
    // A seller so the sales can be finished.
    DB_CHECK(ExecSql(m_db,
                     "insert into VENDEDOR (ID, NOME, COMISSAO, TIPO) values (?, 'Ana', "
                     "'0', 'Loja')",
                     {seller}));
    // The counter sells the same colour piece by piece while the operation's
    // lines are written off.
    QCOMPARE(Results(RunWorkstationProcesses(
                 m_params, {{"sell piece by piece",
                             {Id(m_shop.fabric), Id(m_shop.blue), Id(seller), Id(Lines)}},
                            {"write off", {Id(operation)}}})),
             QStringList({Id(Lines)}));
    QCOMPARE(ValueOf(m_db, "select QTD from COR where ID = ?", {m_shop.blue}).toInt(),
             10 - 2 * Lines);
    // The fabric's own stock loses the same 8: 30 - 8 = 22. All four sales are finished.
    QCOMPARE(ValueOf(m_db, "select QTD from ESTOQUE where ID = ?", {m_shop.fabric}).toInt(),
             30 - 2 * Lines);
    QCOMPARE(CountRows(m_db, "PONTOVENDA", "STATUS = 1"), Lines);
}

void TestProductionConcurrency::twoWorkstationsDrawFromARowOfFive()
{
    int row = 0;
    // A pool row of 5 that both workstations try to draw up to 10 pieces from.
    DB_CHECK(row = AddToCutPool(m_db, m_shop.shirt, "Azul", 5));
    DB_CHECK(ExecSql(m_db, "insert into OPERACAO (ID, TIPO, STATUS_PG) values (70, 'FACÇÃO', 0)"));
    DB_CHECK(ExecSql(m_db, "insert into OPERACAO (ID, TIPO, STATUS_PG) values (71, 'FACÇÃO', 0)"));
    const QStringList drawn =
        Results(RunWorkstationProcesses(m_params, {{"draw one by one", {"70", Id(row), "10"}},
                                                   {"draw one by one", {"71", Id(row), "10"}}}));
    QCOMPARE(drawn.size(), 2);
    // Together they draw exactly 5, however the draws fall. The pool ends with nothing available,
    // and both operations' lines add up to 5.
    QCOMPARE(drawn[0].toInt() + drawn[1].toInt(), 5);
    const std::optional<CutPoolRow> pool = FindCutPoolRow(m_db, m_shop.shirt, "Azul");
    QCOMPARE(pool->used, 5.0);
    QCOMPARE(pool->available, 0.0);
    QCOMPARE(CutPoolTotal(m_db), 0.0);
    QCOMPARE(ValueOf(m_db, "select sum(QUANTPREV) from REF_OP where ID_OP in (70, 71)").toInt(),
             5);
    QCOMPARE(ValueOf(m_db, "select sum(cast(QTD_PREV as integer)) from COR_OP where ID_OP in "
                           "(70, 71)")
                 .toInt(),
             5);
}

void TestProductionConcurrency::twoWorkstationsSendOneOperationToPayables()
{
    // An unpaid operation with 30 to pay.
    DB_CHECK(ExecSql(m_db, "insert into OPERACAO (ID, TIPO, DESCRICAO, TOTAL_PAGAR, STATUS_PG) "
                           "values (70, 'FACÇÃO', 'Costura', '30', 0)"));
    const WorkstationRun send{"send to payables", {"70"}};
    const QStringList bills = Results(RunWorkstationProcesses(m_params, {send, send}));
    QCOMPARE(bills.size(), 2);
    // Only one workstation makes the bill. The operation ends marked paid, and the counts add up
    // to 1.
    QCOMPARE(bills[0].toInt() + bills[1].toInt(), 1);
    QCOMPARE(CountRows(m_db, "CONTASAPAGAR"), 1);
    QCOMPARE(ValueOf(m_db, "select STATUS_PG from OPERACAO where ID = 70").toInt(), 1);
}

void TestProductionConcurrency::aDrawingRacesSendingToProduction()
{
    int row = 0;
    DB_CHECK(row = AddToCutPool(m_db, m_shop.shirt, "Azul", 5));
    int operation = 0;
    DB_CHECK(operation = InsertCuttingOperation(m_db, m_shop));
    DB_CHECK(InsertRefLine(m_db, operation, m_shop.shirt, "100", "10"));
    DB_CHECK(InsertRawLine(m_db, operation, m_shop.fabric, m_shop.blue, "Azul", 1, "5"));
    DB_CHECK(ExecSql(m_db, "insert into OPERACAO (ID, TIPO, STATUS_PG) values (70, 'FACÇÃO', 0)"));
    // Five single draws from the row of 5 race a send that adds that operation's colour to the
    // same row.
    QCOMPARE(Results(RunWorkstationProcesses(m_params, {{"draw one by one", {"70", Id(row), "5"}},
                                                        {"send to production", {Id(operation)}}})),
             QStringList({"5", "sent"}));
    const std::optional<CutPoolRow> pool = FindCutPoolRow(m_db, m_shop.shirt, "Azul");
    // Received is 5 + 10 = 15. With 5 used, 10 remain, and the colour row is shared rather than
    // duplicated.
    QCOMPARE(pool->received, 15.0);
    QCOMPARE(pool->used, 5.0);
    QCOMPARE(pool->available, 10.0);
    QCOMPARE(CutPoolTotal(m_db), 10.0);
    QCOMPARE(CountRows(m_db, "ALL_COR_OP"), 1);
}

SC_WORKSTATION_TEST_MAIN(TestProductionConcurrency)
#include "tst_productionconcurrency.moc"
