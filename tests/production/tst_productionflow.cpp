// The whole chain through the windows: fabric cut into two references,
// written off, received per colour and sent to the pool; a workshop draws
// from it, receives by colour and puts the pieces into stock; both are
// paid. After each step the stock, the pool and the bills are checked, and
// repeating a step changes nothing.
#include "data/clientdataset.h"
#include "production/cutpool.h"
#include "production/operacaofaccaowindow.h"
#include "production/operacaowindow.h"
#include "production/porcentagemcorwindow.h"
#include "production/producaoestoquewindow.h"
#include "production/productiondatasets.h"
#include "production/productionnames.h"
#include "production/receivingwindows.h"
#include "tests/production/productionfixture.h"
#include "tests/support/testdatabase.h"
#include "tests/support/windowtestenvironment.h"
#include "ui/dbgrid.h"
#include "ui/scripteddialogs.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

// Each test function gets a database seeded in init with one cutting operation that carries two
// reference lines and two fabric lines. The windows are then driven only through their buttons,
// actions, grid cells and queued dialog answers.
class TestProductionFlow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void fabricToStockAndPaid();

private:
    QString fabricWeights();
    QStringList pool();
    void checkPoolTotal();

    // m_env owns the database, the open module and the scripted dialogs that answer the windows
    // from what the test queues.
    WindowTestEnvironment m_env;
    ProductionFixture m_shop;
    // ID of the seeded cutting operation, set in init and compared with the operation the cutting
    // window opens on.
    int m_cutting = 0;
    int m_shirtColour = 0; // the shirt's blue in stock
};

void TestProductionFlow::init()
{
    m_env.openDatabase();
    DB_CHECK(m_shop = SeedProductionData(m_env.db));
    DB_CHECK(m_cutting = InsertCuttingOperation(m_env.db, m_shop));
    // The shirt takes 60% and the trousers 40% of the fabric weight, both at 1,50 a piece. The 30
    // shirts and 12 trousers received later make 42 × 1,50 = 63 to pay.
    DB_CHECK(InsertRefLine(m_env.db, m_cutting, m_shop.shirt, "60", QString(), "1,50"));
    DB_CHECK(InsertRefLine(m_env.db, m_cutting, m_shop.trousers, "40", QString(), "1,50"));
    // 10 kg of blue and 5 kg of red fabric.
    DB_CHECK(InsertRawLine(m_env.db, m_cutting, m_shop.fabric, m_shop.blue, "Azul", 1, "10"));
    DB_CHECK(InsertRawLine(m_env.db, m_cutting, m_shop.fabric, m_shop.red, "Vermelho", 1, "5"));
    m_shirtColour = 900;
    // A blue shirt colour in one size 'U' with QTD 0, so whatever the workshop puts into stock
    // shows there as the exact count.
    DB_CHECK(ExecSql(m_env.db,
                     "insert into COR (ID, ID_PROD, COR, TAM, QTD) values "
                     "(900, ?, 'Azul', 'U', 0)",
                     {m_shop.shirt}));
    // The ESCRITORIO cash type at access level 3; the module is opened at user level 1 just below.
    DB_CHECK(ExecSql(m_env.db, "insert into TIPOCAIXA (ID, CAIXA, NIVEL_ACESSO) values "
                               "(1, 'ESCRITORIO', 3)"));
    m_env.openModule({.userLevel = 1});
}

void TestProductionFlow::cleanup()
{
    m_env.stop();
}

QString TestProductionFlow::fabricWeights()
{
    // Firebird's list() joins the two weights with '/'. The weights are ordered by the COR IDs of
    // blue and red, not by colour name, so the expected "20/25" follows that ID order.
    return ValueOf(m_env.db,
                   "select list(PESO, '/') from (select PESO from COR where ID in "
                   "(?, ?) order by ID)",
                   {m_shop.blue, m_shop.red})
        .toString();
}

QStringList TestProductionFlow::pool()
{
    QStringList rows;
    SqlQuery query(m_env.db);
    // One string per pool row as "REF COLOUR received/used/available", sorted by reference then
    // colour, so a whole list of rows can be compared at once.
    query.exec("select e.REF, p.COR, p.RECEBIDO, p.UTILIZADO, p.DISPONIVEL from ALL_COR_OP p "
               "join ESTOQUE e on e.ID = p.ID_PROD order by e.REF, p.COR");
    while (query.next()) {
        rows << QStringLiteral("%1 %2 %3/%4/%5")
                    .arg(query.value(0).toString(), query.value(1).toString(),
                         query.value(2).toString(), query.value(3).toString(),
                         query.value(4).toString());
    }
    return rows;
}

void TestProductionFlow::checkPoolTotal()
{
    // CutPoolTotal must equal the sum of every pool row's DISPONIVEL; coalesce makes an empty pool
    // compare as 0 rather than null.
    QCOMPARE(CutPoolTotal(m_env.db),
             ValueOf(m_env.db, "select coalesce(sum(cast(DISPONIVEL as integer)), 0) from "
                               "ALL_COR_OP")
                 .toDouble());
}

void TestProductionFlow::fabricToStockAndPaid()
{
    {
        TfrmOperacao cutting;
        ShowAndActivate(cutting);
        QCOMPARE(cutting.currentOperation(), m_cutting);
        // Written off: the fabric loses the kilograms issued, once.
        for (int time = 0; time < 2; ++time) {
            // The handler is queued before the click that opens the finishing window, and it
            // accepts that window.
            WhenModal<TFInalizarOp>([](TFInalizarOp &window) { window.accept(); });
            cutting.findChild<QPushButton *>("btnBaixar")->click();
            // The same weights after both rounds show that the second write-off took nothing more.
            QCOMPARE(fabricWeights(), QStringLiteral("20/25"));
        }
        // Received: 30 shirts and 12 trousers, split over the fabric's colours.
        auto *grid = cutting.findChild<DBGrid *>("DBGrid1");
        cutting.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&cutting));
        // Row 0 is the shirt line and row 1 the trousers line, as the comment above pairs 30 with
        // shirts and 12 with trousers.
        TypeIntoGridCell(*grid, 0, "RECEBIDA", "30");
        TypeIntoGridCell(*grid, 1, "RECEBIDA", "12");
        cutting.findChild<QPushButton *>("btnAtualizarRef")->click();
        // Per colour in the colour detail: 21 blue and 9 red shirts.
        WhenModal<TfrmPorcentagemCor>([](TfrmPorcentagemCor &window) {
            auto *colours = window.findChild<QTableWidget *>("gridCores");
            QCOMPARE(colours->rowCount(), 2);
            // Column 2 holds each colour's pieces. 21 + 9 makes up the 30 shirts received.
            colours->item(0, 2)->setText("21");
            colours->item(1, 2)->setText("9");
            window.findChild<QPushButton *>("btnAtualizar")->click();
            window.reject();
        });
        cutting.findChild<QPushButton *>("btnDetalhamento")->click();
        // 30 shirts + 12 trousers = 42 pieces at 1,50 each = 63.
        QCOMPARE(ValueOf(m_env.db, "select TOTAL_PAGAR from OPERACAO where ID = ?", {m_cutting})
                     .toString(),
                 QStringLiteral("63"));
        // Sent to the pool, twice: it grows once.
        for (int time = 0; time < 2; ++time) {
            cutting.findChild<QAction *>("actLancarProducao")->trigger();
            // Nothing is used yet, so each row's available equals its received. The untouched
            // trousers show 12 split into 8 and 4, the 2:1 ratio of 10 kg blue to 5 kg red fabric.
            QCOMPARE(pool(), QStringList({"C100 Azul 21/0/21", "C100 Vermelho 9/0/9",
                                          "S200 Azul 8/0/8", "S200 Vermelho 4/0/4"}));
            checkPoolTotal();
        }
        // Receiving and sending to the pool leave the written-off fabric weights as they were.
        QCOMPARE(fabricWeights(), QStringLiteral("20/25"));
    }

    int workshop = 0;
    {
        TfrmOperacaoFaccao production;
        ShowAndActivate(production);
        production.findChild<QPushButton *>("btnNovo")->click();
        // btnNovo creates the operation; its ID is read before saving so the checks below can find
        // it.
        workshop = production.currentOperation();
        QTest::keyClicks(production.findChild<QLineEdit *>("edtDescricao"), "Costura");
        production.findChild<QPushButton *>("btnGravar")->click();
        // An operation created from this window is stored with type FACÇÃO.
        QCOMPARE(
            ValueOf(m_env.db, "select TIPO from OPERACAO where ID = ?", {workshop}).toString(),
            QStringLiteral("FACÇÃO"));
        // 20 blue shirts drawn from the pool through the product insertion.
        WhenModal<TfrmProdOpFaccao>([this](TfrmProdOpFaccao &insertion) {
            WhenModal<TfrmUsaOPFaccao>([this](TfrmUsaOPFaccao &draw) {
                auto *rows = draw.findChild<QTableWidget *>("gridCores");
                QCOMPARE(rows->item(0, 0)->text(), QStringLiteral("Azul"));
                rows->setCurrentCell(0, 0);
                // The queued "20" answers the quantity question that btnInserir asks for the
                // current blue row.
                m_env.dialogs->answerText("20");
                draw.findChild<QPushButton *>("btnInserir")->click();
                draw.reject();
            });
            insertion.findChild<QAction *>("actUsarOperacao")->trigger();
            insertion.reject();
        });
        production.findChild<QPushButton *>("btnInserirRef")->click();
        // The blue shirt row now shows 20 used and 1 left of its 21; the other rows are unchanged.
        QCOMPARE(pool(), QStringList({"C100 Azul 21/20/1", "C100 Vermelho 9/0/9",
                                      "S200 Azul 8/0/8", "S200 Vermelho 4/0/4"}));
        checkPoolTotal();
        // 18 come back, by colour.
        WhenModal<TfrmPorcentagemCorFaccao>([this](TfrmPorcentagemCorFaccao &window) {
            window.findChild<QTableWidget *>("gridCores")->setCurrentCell(0, 0);
            // Row 0 is the one blue shirt line drawn; 18 of its 20 pieces come back.
            m_env.dialogs->answerText("18");
            window.findChild<QPushButton *>("btnReceberProduto")->click();
            window.reject();
        });
        production.findChild<QPushButton *>("btnDetalhamento")->click();
        auto *grid = production.findChild<DBGrid *>("DBGrid1");
        // One reference line, and the shared dataset behind the window already holds the 18
        // received, without a reload in the test.
        QCOMPARE(grid->model()->rowCount(), 1);
        QCOMPARE(ProductionDataSet(OperationRefsDataSet).value("RECEBIDA").toString(),
                 QStringLiteral("18"));
        production.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&production));
        // 18 pieces at 2 each gives a TOTAL_PAGAR of 36.
        TypeIntoGridCell(*grid, 0, "V_UNI", "2");
        production.findChild<QPushButton *>("btnAtualizarRef")->click();
        QCOMPARE(ValueOf(m_env.db, "select TOTAL_PAGAR from OPERACAO where ID = ?", {workshop})
                     .toString(),
                 QStringLiteral("36"));
        // Into stock, twice: the blue shirts rise by 18 once.
        for (int time = 0; time < 2; ++time) {
            // A yes is queued for each round, ready for the confirmation during the stock launch.
            m_env.dialogs->answerYes();
            WhenModal<TfrmProducaoEstoqueFaccao>([](TfrmProducaoEstoqueFaccao &window) {
                window.findChild<QPushButton *>("btnLancar")->click();
                window.reject();
            });
            production.findChild<QAction *>("actLancarEstoque")->trigger();
            // COR row 900 started at 0, so 18 after both rounds shows the second launch added
            // nothing.
            QCOMPARE(
                ValueOf(m_env.db, "select QTD from COR where ID = ?", {m_shirtColour}).toInt(),
                18);
        }
        // Both operations paid, once.
        for (int time = 0; time < 2; ++time) {
            WhenModal<TListaPagarFaccao>([this](TListaPagarFaccao &list) {
                // Every listed operation is marked, and one yes is queued per mark to accept its
                // default due date. A bill count still at 2 after the second round shows that paid
                // operations make no new bill.
                for (int row = 0; row < list.model().rowCount(); ++row) {
                    list.model().toggle(row);
                    m_env.dialogs->answerYes();
                }
                list.findChild<QPushButton *>("btnLancarSelecionados")->click();
                list.reject();
            });
            production.findChild<QAction *>("actListaLancar")->trigger();
            QCOMPARE(CountRows(m_env.db, "CONTASAPAGAR"), 2);
        }
    }
    // The workshop's bill carries its 36 in currency format, and the cutting's bill carries the 63
    // with TIPO CORTE.
    QCOMPARE(
        ValueOf(m_env.db, "select VALOR from CONTASAPAGAR where ORIGEM = 'Costura'").toString(),
        QStringLiteral("R$ 36,00"));
    QCOMPARE(CountRows(m_env.db, "CONTASAPAGAR", "VALOR = 'R$ 63,00' and TIPO = 'CORTE'"), 1);
    QCOMPARE(fabricWeights(), QStringLiteral("20/25"));
    // The blue shirt pool row still has 1 available: paying and stocking give nothing back to the
    // pool.
    QCOMPARE(pool().first(), QStringLiteral("C100 Azul 21/20/1"));
    checkPoolTotal();
}

QTEST_MAIN(TestProductionFlow)
#include "tst_productionflow.moc"
