// The outsourced production window and its drawing of cut pieces from the
// pool: the drawing without widgets, then through the windows' controls.
#include "data/clientdataset.h"
#include "production/colourreceiptdata.h"
#include "production/cutpool.h"
#include "production/operacaofaccaowindow.h"
#include "production/operationdata.h"
#include "production/pooldrawdata.h"
#include "production/porcentagemcorwindow.h"
#include "production/productiondatasets.h"
#include "production/productionnames.h"
#include "tests/production/productionfixture.h"
#include "tests/support/testdatabase.h"
#include "tests/support/windowtestenvironment.h"
#include "ui/dbgrid.h"
#include "ui/scripteddialogs.h"
#include "ui/windowregistry.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <memory>

// init gives a cutting operation with 10 shirts received over blue and red fabric, the outsourced
// operation 50, and a pool of 16 blue shirts and 4 red trousers.
class TestOperacaoFaccao : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void drawingTenThenFiveMakesOneLineOfFifteen();
    void drawingNothingMakesLinesOfZero();
    void aRefusedDrawingWritesNothing_data();
    void aRefusedDrawingWritesNothing();
    void aFailureInADrawingLeavesPoolAndLinesAsTheyWere();
    void opensFromItsMenuNameOnProductionOperations();
    void piecesAreDrawnThroughTheWindows();
    void receivingInTheProductionWindowKeepsTheDrawnColours();
    void colourReceiptsAddUpIntoTheReference();
    void withoutColourLinesTheTypedReceiptStays();
    void colourReceiptsAreTypedInTheColourDetail();

private:
    // Joins the rows of the four tables a drawing can write, so a test can show that nothing
    // changed.
    QStringList snapshot();

    WindowTestEnvironment m_env;
    ProductionFixture m_shop;
    int m_operation = 0;  // the workshop's
    int m_blueShirts = 0; // pool row: 16 shirts in blue
    // The cutting operation from init.
    int m_cutting = 0;
    int m_cutShirts = 0; // its reference line: 10 shirts received, blue and red fabric
};

void TestOperacaoFaccao::init()
{
    m_env.openDatabase();
    DB_CHECK(m_shop = SeedProductionData(m_env.db));
    DB_CHECK(m_cutting = InsertCuttingOperation(m_env.db, m_shop));
    DB_CHECK(m_cutShirts = InsertRefLine(m_env.db, m_cutting, m_shop.shirt, "100", "10"));
    DB_CHECK(InsertRawLine(m_env.db, m_cutting, m_shop.fabric, m_shop.blue, "Azul", 1, "10"));
    DB_CHECK(InsertRawLine(m_env.db, m_cutting, m_shop.fabric, m_shop.red, "Vermelho", 1, "10"));
    DB_CHECK(ExecSql(m_env.db, "insert into OPERACAO (ID, TIPO, DESCRICAO, DATA_ENVIO) values "
                               "(50, 'FACÇÃO', 'Costura', '2026-12-02')"));
    m_operation = 50;
    // The two pool rows make a pool total of 20.
    DB_CHECK(m_blueShirts = AddToCutPool(m_env.db, m_shop.shirt, "Azul", 16));
    DB_CHECK(AddToCutPool(m_env.db, m_shop.trousers, "Vermelho", 4));
    m_env.openModule({.userLevel = 1});
}

void TestOperacaoFaccao::cleanup()
{
    m_env.stop();
}

QStringList TestOperacaoFaccao::snapshot()
{
    QStringList rows;
    for (const char *table : {"REF_OP", "COR_OP", "ALL_COR_OP", "ALL_OP_CORTE"}) {
        rows << TableRows(m_env.db, table);
    }
    return rows;
}

void TestOperacaoFaccao::drawingTenThenFiveMakesOneLineOfFifteen()
{
    DrawRefusal refusal = DrawRefusal::NoPoolRow;
    // The starting value is not None, so the compare passes only if the call set it.
    DB_CHECK(refusal = DrawIntoOperation(m_env.db, m_operation, m_blueShirts, "10"));
    QCOMPARE(refusal, DrawRefusal::None);
    // " 5 " is accepted with its blanks, and it adds onto the same reference and colour line: 10 +
    // 5 = 15.
    DB_CHECK(refusal = DrawIntoOperation(m_env.db, m_operation, m_blueShirts, " 5 "));
    QCOMPARE(refusal, DrawRefusal::None);
    QCOMPARE(CountRows(m_env.db, "REF_OP", "ID_OP = ?", {m_operation}), 1);
    QCOMPARE(ValueOf(m_env.db, "select QUANTPREV from REF_OP where ID_OP = ? and ID_PROD = ?",
                     {m_operation, m_shop.shirt})
                 .toInt(),
             15);
    QCOMPARE(CountRows(m_env.db, "COR_OP", "ID_OP = ?", {m_operation}), 1);
    QCOMPARE(ValueOf(m_env.db,
                     "select c.QTD_PREV from COR_OP c join REF_OP r on r.ID = c.ID_REF_OP "
                     "where c.ID_OP = ? and c.COR = 'Azul' and r.ID_PROD = ?",
                     {m_operation, m_shop.shirt})
                 .toString(),
             QStringLiteral("15"));
    const std::optional<CutPoolRow> row = FindCutPoolRow(m_env.db, m_shop.shirt, "Azul");
    // The pool row keeps 16 received, counts 15 used and leaves 16 − 15 = 1 available.
    QCOMPARE(row->received, 16.0);
    QCOMPARE(row->used, 15.0);
    QCOMPARE(row->available, 1.0);
    // TOTAL stays the sum of DISPONIVEL: 1 blue shirt and 4 red trousers.
    QCOMPARE(CutPoolTotal(m_env.db), 5.0);
}

void TestOperacaoFaccao::drawingNothingMakesLinesOfZero()
{
    DrawRefusal refusal = DrawRefusal::NoPoolRow;
    // A drawing of zero is accepted and still writes lines, with forecasts of zero.
    DB_CHECK(refusal = DrawIntoOperation(m_env.db, m_operation, m_blueShirts, "0"));
    QCOMPARE(refusal, DrawRefusal::None);
    QCOMPARE(
        ValueOf(m_env.db, "select QUANTPREV from REF_OP where ID_OP = ?", {m_operation}).toInt(),
        0);
    QCOMPARE(
        ValueOf(m_env.db, "select QTD_PREV from COR_OP where ID_OP = ?", {m_operation}).toString(),
        QStringLiteral("0"));
    // Nothing was taken, so the blue row keeps 16 and the total stays 16 + 4 = 20.
    QCOMPARE(FindCutPoolRow(m_env.db, m_shop.shirt, "Azul")->available, 16.0);
    QCOMPARE(CutPoolTotal(m_env.db), 20.0);
}

void TestOperacaoFaccao::aRefusedDrawingWritesNothing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("poolRow"); // 0: the blue shirts
    QTest::addColumn<DrawRefusal>("refusal");
    // 17 is one more than the 16 blue shirts in the pool.
    QTest::newRow("above the available") << "17" << 0 << DrawRefusal::OverAvailable;
    QTest::newRow("decimals") << "2,5" << 0 << DrawRefusal::NotWholeNumber;
    QTest::newRow("negative") << "-1" << 0 << DrawRefusal::NotWholeNumber;
    QTest::newRow("words") << "dez" << 0 << DrawRefusal::NotWholeNumber;
    // No pool row has the ID 999.
    QTest::newRow("no such row") << "1" << 999 << DrawRefusal::NoPoolRow;
}

void TestOperacaoFaccao::aRefusedDrawingWritesNothing()
{
    QFETCH(QString, typed);
    QFETCH(int, poolRow);
    QFETCH(DrawRefusal, refusal);
    const QStringList before = snapshot();
    DrawRefusal given = DrawRefusal::None;
    DB_CHECK(
        given = DrawIntoOperation(m_env.db, m_operation, poolRow ? poolRow : m_blueShirts, typed));
    QCOMPARE(given, refusal);
    // Every refusal has a message to show.
    QVERIFY(!DrawRefused(given).isEmpty());
    QCOMPARE(snapshot(), before);
}

void TestOperacaoFaccao::aFailureInADrawingLeavesPoolAndLinesAsTheyWere()
{
    // A trigger that raises an exception on each COR_OP insert makes the drawing fail while it
    // writes its colour line.
    DB_CHECK(ExecSql(m_env.db, "create exception LINE_FAILURE 'falha na linha de cor'"));
    DB_CHECK(ExecSql(m_env.db, "create trigger COLOUR_LINE_FAILS for COR_OP before insert as "
                               "begin exception LINE_FAILURE; end"));
    const QStringList before = snapshot();
    const std::optional<QString> failure =
        FailureOf([&] { DrawIntoOperation(m_env.db, m_operation, m_blueShirts, "3"); });
    QVERIFY(failure.has_value());
    // Nothing from the failed drawing stays, in the pool or in the lines.
    QCOMPARE(snapshot(), before);
}

void TestOperacaoFaccao::opensFromItsMenuNameOnProductionOperations()
{
    // The window is found by its menu path in the registry and created from there.
    const RegisteredWindow *registered =
        WindowRegistry::find(QStringLiteral("Produção/Criar Operação de produção"));
    QVERIFY(registered);
    QCOMPARE(registered->className, QStringLiteral("TfrmOperacaoFaccao"));
    std::unique_ptr<QWidget> window(registered->create());
    auto *production = qobject_cast<TfrmOperacaoFaccao *>(window.get());
    QVERIFY(production);
    ShowAndActivate(*production);
    QCOMPARE(production->windowTitle(), QStringLiteral("Cadastrar Operação"));
    QCOMPARE(production->objectName(), QStringLiteral("frmOperacaoFaccao"));
    // Every operation but the cutting one.
    QCOMPARE(ProductionDataSet(OperationsDataSet).recordCount(), 1);
    QCOMPARE(production->currentOperation(), m_operation);
    // "OPERAÇÃO" shows the type and a typed one is written by GRAVAR.
    auto *type = production->findChild<QComboBox *>("cbOperacao");
    QCOMPARE(type->currentText(), QStringLiteral("FACÇÃO"));
    QCOMPARE(type->count(), 3);
    // Typing over the editable combo gives a type that is not among its three entries.
    type->lineEdit()->selectAll();
    QTest::keyClicks(type->lineEdit(), "ESTAMPARIA");
    QTest::mouseClick(production->findChild<QPushButton *>("btnGravar"), Qt::LeftButton);
    QCOMPARE(ValueOf(m_env.db, "select TIPO from OPERACAO where ID = ?", {m_operation}).toString(),
             QStringLiteral("ESTAMPARIA"));
    // Sending to the pool belongs to cutting, so the action is either absent or hidden here.
    QVERIFY(!production->findChild<QAction *>("actLancarProducao") ||
            !production->findChild<QAction *>("actLancarProducao")->isVisible());
}

void TestOperacaoFaccao::piecesAreDrawnThroughTheWindows()
{
    TfrmOperacaoFaccao window;
    ShowAndActivate(window);
    QCOMPARE(window.currentOperation(), m_operation);
    QString shownTotal;
    // The handler runs inside the drawing dialog's event loop, and shownTotal is read after the
    // trigger returns.
    WhenModal<TfrmUsaOPFaccao>([&](TfrmUsaOPFaccao &draw) {
        auto *pool = draw.findChild<QTableWidget *>("gridTotal");
        // The pool total before drawing is 16 + 4 = 20.
        shownTotal = pool->item(0, 0)->text();
        // The sales products, the first one selected: its pool rows only.
        auto *products = draw.findChild<DBGrid *>("gridProdutos");
        QCOMPARE(products->model()->rowCount(), 2);
        auto *rows = draw.findChild<QTableWidget *>("gridCores");
        QCOMPARE(rows->rowCount(), 1);
        QCOMPARE(rows->item(0, 0)->text(), QStringLiteral("Azul"));
        QCOMPARE(draw.findChild<QLabel *>("lblTotal")->text(),
                 QStringLiteral("Total de Peças: 16"));
        // The blue row is selected before inserting, and the quantity answer is queued first.
        rows->setCurrentCell(0, 0);
        m_env.dialogs->answerText("10");
        draw.findChild<QPushButton *>("btnInserir")->click();
        // Seven more than the six left: refused.
        m_env.dialogs->answerText("7");
        draw.findChild<QPushButton *>("btnInserir")->click();
        // 16 − 10 leaves 6, and the pool total shows 20 − 10 = 10.
        QCOMPARE(rows->item(0, 1)->text(), QStringLiteral("6"));
        QCOMPARE(draw.findChild<QLabel *>("lblTotal")->text(),
                 QStringLiteral("Total de Peças: 6"));
        QCOMPARE(pool->item(0, 0)->text(), QStringLiteral("10"));
        // Moving to the trousers shows their pool row.
        products->setCurrentIndex(products->model()->index(1, 0));
        QCOMPARE(rows->rowCount(), 1);
        QCOMPARE(rows->item(0, 0)->text(), QStringLiteral("Vermelho"));
        QCOMPARE(draw.findChild<QLabel *>("lblTotal")->text(),
                 QStringLiteral("Total de Peças: 4"));
        QVERIFY(SaveWindowPicture(draw, "usaopfaccao.png"));
        draw.reject();
    });
    window.findChild<QAction *>("actUsarOperacao")->trigger();
    QCOMPARE(shownTotal, QStringLiteral("20"));
    QCOMPARE(m_env.dialogs->texts(),
             QStringList({"Informe a Quantidade", "Inserido com sucesso", "Informe a Quantidade",
                          "Quantidade maior que a disponível"}));
    // Only the accepted 10 were taken from the pool.
    QCOMPARE(FindCutPoolRow(m_env.db, m_shop.shirt, "Azul")->used, 10.0);
    QCOMPARE(
        ValueOf(m_env.db, "select QUANTPREV from REF_OP where ID_OP = ?", {m_operation}).toInt(),
        10);
    // The window shows the new reference line.
    ClientDataSet &refs = ProductionDataSet(OperationRefsDataSet);
    QCOMPARE(refs.recordCount(), 1);
    QCOMPARE(refs.value("QUANTPREV").toInt(), 10);
}

void TestOperacaoFaccao::receivingInTheProductionWindowKeepsTheDrawnColours()
{
    // The blue line of 10 drawn from the pool has to survive the receipt.
    DB_CHECK(DrawIntoOperation(m_env.db, m_operation, m_blueShirts, "10"));
    TfrmOperacaoFaccao window;
    ShowAndActivate(window);
    // Its colour button receives per colour; it never rebuilds the pool's colour lines.
    QVERIFY(window.findChild<QPushButton *>("btnDetalhamento")->isVisible());
    auto *grid = window.findChild<DBGrid *>("DBGrid1");
    QCOMPARE(grid->model()->rowCount(), 1);
    TypeIntoGridCell(*grid, 0, "RECEBIDA", "8");
    QTest::mouseClick(window.findChild<QPushButton *>("btnAtualizarRef"), Qt::LeftButton);
    QCOMPARE(
        ValueOf(m_env.db, "select RECEBIDA from REF_OP where ID_OP = ?", {m_operation}).toString(),
        QStringLiteral("8"));
    // The cutting recalculation would have split the 8 over the (absent)
    // fabric and dropped the blue line drawn from the pool.
    QCOMPARE(TableRows(m_env.db, "COR_OP").filter("Azul").size(), 1);
    // The drawn forecast of 10 is kept as well.
    QCOMPARE(
        ValueOf(m_env.db, "select QTD_PREV from COR_OP where ID_OP = ?", {m_operation}).toString(),
        QStringLiteral("10"));
}

void TestOperacaoFaccao::colourReceiptsAddUpIntoTheReference()
{
    // Rebuilding splits the shirts' reference into a blue and a red colour line.
    DB_CHECK(RebuildColourLines(m_env.db, m_cutting));
    const int blue =
        ValueOf(m_env.db, "select ID from COR_OP where ID_REF_OP = ? and COR = 'Azul'",
                {m_cutShirts})
            .toInt();
    const int red =
        ValueOf(m_env.db, "select ID from COR_OP where ID_REF_OP = ? and COR = 'Vermelho'",
                {m_cutShirts})
            .toInt();
    QVERIFY(blue > 0 && red > 0);
    const QStringList before = snapshot();
    std::optional<QString> refused;
    // "2,5" is not a whole number, so the red colour is named and nothing is written, not even the
    // valid blue 6.
    DB_CHECK(refused =
                 ReceiveByColour(m_env.db, m_cutting, m_cutShirts, {{blue, "6"}, {red, "2,5"}}));
    QCOMPARE(refused, std::optional<QString>(QStringLiteral("Vermelho")));
    QCOMPARE(snapshot(), before);
    // 6 + 3 = 9 received, written into RECEBIDA and ENTREGUES.
    DB_CHECK(refused =
                 ReceiveByColour(m_env.db, m_cutting, m_cutShirts, {{blue, "6"}, {red, "3"}}));
    QVERIFY(!refused);
    QCOMPARE(
        ValueOf(m_env.db, "select RECEBIDA from REF_OP where ID = ?", {m_cutShirts}).toString(),
        QStringLiteral("9"));
    // The recalculation kept the receipts as typed.
    QCOMPARE(ValueOf(m_env.db, "select RECEBIDO from COR_OP where ID_REF_OP = ? and COR = 'Azul'",
                     {m_cutShirts})
                 .toString(),
             QStringLiteral("6"));
    QCOMPARE(ValueOf(m_env.db, "select ENTREGUES from OPERACAO where ID = ?", {m_cutting}).toInt(),
             9);
}

void TestOperacaoFaccao::withoutColourLinesTheTypedReceiptStays()
{
    int trousers = 0;
    // The reference has no percentage, 7 received and no colour lines.
    DB_CHECK(trousers = InsertRefLine(m_env.db, m_operation, m_shop.trousers, QString(), "7"));
    // An empty receipt list leaves the typed 7 in place and carries it into ENTREGUES.
    DB_CHECK(ReceiveByColour(m_env.db, m_operation, trousers, {}));
    QCOMPARE(ValueOf(m_env.db, "select RECEBIDA from REF_OP where ID = ?", {trousers}).toString(),
             QStringLiteral("7"));
    QCOMPARE(
        ValueOf(m_env.db, "select ENTREGUES from OPERACAO where ID = ?", {m_operation}).toInt(),
        7);
}

void TestOperacaoFaccao::colourReceiptsAreTypedInTheColourDetail()
{
    TfrmPorcentagemCor window(m_cutting);
    ShowAndActivate(window);
    // Opening split the 10 received shirts over the two fabric colours.
    auto *colours = window.findChild<QTableWidget *>("gridCores");
    QCOMPARE(colours->rowCount(), 2);
    QCOMPARE(colours->item(0, 0)->text(), QStringLiteral("Azul"));
    // Opening splits the 10 received shirts evenly over two colours, 5 each.
    QCOMPARE(colours->item(0, 2)->text(), QStringLiteral("5"));
    QVERIFY(SaveWindowPicture(window, "porcentagemcor.png"));
    colours->item(0, 2)->setText("7");
    colours->item(1, 2)->setText("4");
    // 7 + 4 = 11 received, with no message shown.
    QTest::mouseClick(window.findChild<QPushButton *>("btnAtualizar"), Qt::LeftButton);
    QCOMPARE(m_env.dialogs->texts(), QStringList());
    QCOMPARE(
        ValueOf(m_env.db, "select RECEBIDA from REF_OP where ID = ?", {m_cutShirts}).toString(),
        QStringLiteral("11"));
    // The grid keeps the typed values after updating.
    QCOMPARE(colours->item(1, 2)->text(), QStringLiteral("4"));
    // A negative count is refused with the colour's name, and RECEBIDA stays at 11.
    colours->item(1, 2)->setText("-1");
    QTest::mouseClick(window.findChild<QPushButton *>("btnAtualizar"), Qt::LeftButton);
    QCOMPARE(m_env.dialogs->texts(),
             QStringList({"Informe um número inteiro de peças: Vermelho"}));
    QCOMPARE(
        ValueOf(m_env.db, "select RECEBIDA from REF_OP where ID = ?", {m_cutShirts}).toString(),
        QStringLiteral("11"));
}

QTEST_MAIN(TestOperacaoFaccao)
#include "tst_operacaofaccao.moc"
