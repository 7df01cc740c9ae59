// Two workstations, each with its own connection through the local Firebird
// server, act on the same operation, colour or pool row at the same moment:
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
#include "tests/support/workstations.h"

#include <QtTest>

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
        SKIP_OR_FAIL_WITHOUT_SERVER();
    }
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
    QList<SendResult> results;
    QMutex lock;
    const auto send = [&](Connection &connection) {
        const SendResult result = SendToProduction(connection, operation);
        const QMutexLocker locked(&lock);
        results << result;
    };
    QCOMPARE(RunOnTwoWorkstations(m_params, send, send), QStringList());
    QCOMPARE(results.count(SendResult::Sent), 1);
    QCOMPARE(results.count(SendResult::AlreadySent), 1);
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
    for (const auto &[operation, received] : {std::pair(first, "6"), std::pair(second, "4")}) {
        DB_CHECK(InsertRefLine(m_db, operation, m_shop.shirt, "100", received));
        DB_CHECK(InsertRawLine(m_db, operation, m_shop.fabric, m_shop.blue, "Azul", 1, "5"));
    }
    QCOMPARE(RunOnTwoWorkstations(
                 m_params, [&](Connection &connection) { SendToProduction(connection, first); },
                 [&](Connection &connection) { SendToProduction(connection, second); }),
             QStringList());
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
    int writtenOff = 0;
    QMutex lock;
    const auto writeOff = [&](Connection &connection) {
        const WriteOffResult result = WriteOffRawMaterial(connection, operation);
        const QMutexLocker locked(&lock);
        writtenOff += result.writtenOff;
    };
    QCOMPARE(RunOnTwoWorkstations(m_params, writeOff, writeOff), QStringList());
    QCOMPARE(writtenOff, 2);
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
    DB_CHECK(ExecSql(m_db,
                     "insert into VENDEDOR (ID, NOME, COMISSAO, TIPO) values (?, 'Ana', "
                     "'0', 'Loja')",
                     {seller}));
    // The counter sells the same colour piece by piece, each sale finished.
    const auto sell = [&](Connection &connection) {
        FinishSaleOptions cash;
        cash.paymentForm = CashPaymentForm;
        cash.commissionRate = QStringLiteral("0");
        for (int i = 0; i < Lines; ++i) {
            const int sale = NewSale(connection);
            AddSaleLine(connection, sale,
                        {m_shop.fabric, QStringLiteral("MALHA"), QStringLiteral("Malha PV"),
                         QStringLiteral("1"), QStringLiteral("R$ 10,00"), m_shop.blue,
                         QStringLiteral("Azul U")});
            ExecSql(connection, QStringLiteral("update PONTOVENDA set ID_VEND = ? where ID = ?"),
                    {seller, sale});
            FinishSale(connection, sale, cash);
        }
    };
    const auto writeOff = [&](Connection &connection) {
        const WriteOffResult result = WriteOffRawMaterial(connection, operation);
        if (result.writtenOff != Lines) {
            throw DbError("write-off stopped");
        }
    };
    QCOMPARE(RunOnTwoWorkstations(m_params, sell, writeOff), QStringList());
    QCOMPARE(ValueOf(m_db, "select QTD from COR where ID = ?", {m_shop.blue}).toInt(),
             10 - 2 * Lines);
    QCOMPARE(ValueOf(m_db, "select QTD from ESTOQUE where ID = ?", {m_shop.fabric}).toInt(),
             30 - 2 * Lines);
    QCOMPARE(CountRows(m_db, "PONTOVENDA", "STATUS = 1"), Lines);
}

void TestProductionConcurrency::twoWorkstationsDrawFromARowOfFive()
{
    int row = 0;
    DB_CHECK(row = AddToCutPool(m_db, m_shop.shirt, "Azul", 5));
    DB_CHECK(ExecSql(m_db, "insert into OPERACAO (ID, TIPO, STATUS_PG) values (70, 'FACÇÃO', 0)"));
    DB_CHECK(ExecSql(m_db, "insert into OPERACAO (ID, TIPO, STATUS_PG) values (71, 'FACÇÃO', 0)"));
    int drawn = 0;
    QMutex lock;
    const auto drawTen = [&](int operation) {
        return [&, operation](Connection &connection) {
            for (int i = 0; i < 10; ++i) {
                if (DrawIntoOperation(connection, operation, row, "1") == DrawRefusal::None) {
                    const QMutexLocker locked(&lock);
                    ++drawn;
                }
            }
        };
    };
    QCOMPARE(RunOnTwoWorkstations(m_params, drawTen(70), drawTen(71)), QStringList());
    QCOMPARE(drawn, 5);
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
    DB_CHECK(ExecSql(m_db, "insert into OPERACAO (ID, TIPO, DESCRICAO, TOTAL_PAGAR, STATUS_PG) "
                           "values (70, 'FACÇÃO', 'Costura', '30', 0)"));
    QList<int> bills;
    QMutex lock;
    const auto send = [&](Connection &connection) {
        const QList<int> made = SendToPayables(connection, {{70, QDate(2027, 1, 10)}}, "CAIXA");
        const QMutexLocker locked(&lock);
        bills << made;
    };
    QCOMPARE(RunOnTwoWorkstations(m_params, send, send), QStringList());
    QCOMPARE(bills.size(), 1);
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
    int drawn = 0;
    const auto draw = [&](Connection &connection) {
        for (int i = 0; i < 5; ++i) {
            if (DrawIntoOperation(connection, 70, row, "1") == DrawRefusal::None) {
                ++drawn;
            }
        }
    };
    const auto send = [&](Connection &connection) { SendToProduction(connection, operation); };
    QCOMPARE(RunOnTwoWorkstations(m_params, draw, send), QStringList());
    QCOMPARE(drawn, 5);
    const std::optional<CutPoolRow> pool = FindCutPoolRow(m_db, m_shop.shirt, "Azul");
    QCOMPARE(pool->received, 15.0);
    QCOMPARE(pool->used, 5.0);
    QCOMPARE(pool->available, 10.0);
    QCOMPARE(CutPoolTotal(m_db), 10.0);
    QCOMPARE(CountRows(m_db, "ALL_COR_OP"), 1);
}

QTEST_GUILESS_MAIN(TestProductionConcurrency)
#include "tst_productionconcurrency.moc"
