// The write-off window and the production-into-stock window driven through
// their controls.
#include "data/clientdataset.h"
#include "production/producaoestoquewindow.h"
#include "tests/production/productionfixture.h"
#include "tests/support/testdatabase.h"
#include "tests/support/windowtestenvironment.h"
#include "ui/dbgrid.h"
#include "ui/scripteddialogs.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

// Each test starts from freshly seeded production data and one cutting operation. It drives the
// real windows, then reads the database and the recorded dialog texts to check what happened.
class TestProducaoEstoque : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void writeOffStopsOnceAndIsFinishedLater();
    void transferTypedOnAnEmptyColourGoesIntoStockOnce();
    void productWithoutColoursGetsItsPiecesOnce();
    void productionColoursAndDeletingColours();

private:
    // Gives each test its database, the open module and the scripted dialogs, which record every
    // message in order. init opens it and cleanup stops it, so no dialog text or row carries over
    // between tests.
    WindowTestEnvironment m_env;
    ProductionFixture m_shop;
    // The cutting operation that init inserts, which every window in the tests opens. It is reset
    // to a new id on each init.
    int m_operation = 0;
};

void TestProducaoEstoque::init()
{
    m_env.openDatabase();
    // Seeding comes first because the operation insert below takes its ids from the seeded
    // fixture.
    DB_CHECK(m_shop = SeedProductionData(m_env.db));
    DB_CHECK(m_operation = InsertCuttingOperation(m_env.db, m_shop));
    // The module opens last, at user level 1, after the rows the windows read already exist.
    m_env.openModule({.userLevel = 1});
}

void TestProducaoEstoque::cleanup()
{
    m_env.stop();
}

void TestProducaoEstoque::writeOffStopsOnceAndIsFinishedLater()
{
    // Five blue raw lines with 2, 3, 11, 1 and 1 pieces. With the blue stock at 5 after the first
    // run, 2 and 3 are written off (10 - 2 - 3 = 5). The 11 is larger than the 5 left, so the run
    // stops there with a single message and the last three lines stay open.
    for (int pieces : {2, 3, 11, 1, 1}) {
        DB_CHECK(
            InsertRawLine(m_env.db, m_operation, m_shop.fabric, m_shop.blue, "Azul", pieces, "1"));
    }
    {
        // The write-off runs while the window is being built. The block destroys the window before
        // the database is checked.
        TFInalizarOp window(m_operation);
        QCOMPARE(window.windowTitle(), QStringLiteral("Finalizar Operação"));
        QCOMPARE(window.findChild<QLabel *>("Label1")->text(),
                 QStringLiteral("Operação Finalizada com Sucesso!"));
    }
    QCOMPARE(m_env.dialogs->texts(),
             QStringList({"A quantidade atual é maior que seu estoque disponível "}));
    QCOMPARE(CountRows(m_env.db, "MATERIAPRIMA", "DT_BAIXA_EST is null"), 3);
    QCOMPARE(ValueOf(m_env.db, "select QTD from COR where ID = ?", {m_shop.blue}).toInt(), 5);

    // Raising the stock to 20 lets the three open lines go through: 20 - 11 - 1 - 1 = 7.
    DB_CHECK(ExecSql(m_env.db, "update COR set QTD = 20 where ID = ?", {m_shop.blue}));
    // Clearing the dialogs means the second run's messages are compared on their own.
    m_env.dialogs->clear();
    {
        TFInalizarOp window(m_operation);
    }
    // The second run reports each of the two lines already written off and writes off only the
    // three that were still open.
    QCOMPARE(m_env.dialogs->texts(), QStringList({"Este produto já foi dado baixa -Malha PV",
                                                  "Este produto já foi dado baixa -Malha PV"}));
    QCOMPARE(CountRows(m_env.db, "MATERIAPRIMA", "DT_BAIXA_EST is null"), 0);
    QCOMPARE(ValueOf(m_env.db, "select QTD from COR where ID = ?", {m_shop.blue}).toInt(), 7);
}

void TestProducaoEstoque::transferTypedOnAnEmptyColourGoesIntoStockOnce()
{
    // Colour 900 is inserted without a QTD, so the transfer lands on a colour that holds no stock
    // yet.
    DB_CHECK(ExecSql(m_env.db,
                     "insert into COR (ID, ID_PROD, COR, TAM) values (900, ?, 'Branco', "
                     "'M')",
                     {m_shop.shirt}));
    DB_CHECK(InsertRefLine(m_env.db, m_operation, m_shop.shirt, "100", "5"));
    TfrmProducaoEstoque window(m_operation);
    ShowAndActivate(window);
    QCOMPARE(window.windowTitle(), QStringLiteral("Lançar produção no estoque"));
    auto *colours = window.findChild<DBGrid *>("DBGrid1");
    QVERIFY(colours->isVisible());
    // Types the transfer of 5 into the first row of the colour grid, which is the new white
    // colour, before launching.
    TypeIntoGridCell(*colours, 0, "TRANSFER", "5");
    QTest::mouseClick(window.findChild<QPushButton *>("btnLancar"), Qt::LeftButton);
    QCOMPARE(m_env.dialogs->last().text, QStringLiteral("Estoque Atualizado com Sucesso!"));
    // The transfer moves into the colour's QTD and TRANSFER goes back to 0. The product's ESTOQUE
    // row rises by the same 5.
    QCOMPARE(ValueOf(m_env.db, "select QTD from COR where ID = 900").toInt(), 5);
    QCOMPARE(ValueOf(m_env.db, "select TRANSFER from COR where ID = 900").toInt(), 0);
    QCOMPARE(ValueOf(m_env.db, "select QTD from ESTOQUE where ID = ?", {m_shop.shirt}).toInt(), 5);
    // A screenshot is saved only when SC_SCREENSHOT_DIR is set. The 50 ms wait lets the window
    // paint before it is grabbed.
    const QString folder = qEnvironmentVariable("SC_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        QTest::qWait(50);
        QVERIFY(window.grab().save(QDir(folder).filePath("producaoestoque.png")));
    }
    // A second press must not add again: the colour stays at 5 and there is still one PRODUÇÃO
    // tracking row.
    QTest::mouseClick(window.findChild<QPushButton *>("btnLancar"), Qt::LeftButton);
    QCOMPARE(ValueOf(m_env.db, "select QTD from COR where ID = 900").toInt(), 5);
    QCOMPARE(CountRows(m_env.db, "ACOMPANHAMENTO", "TIPO = 'PRODUÇÃO'"), 1);
}

void TestProducaoEstoque::productWithoutColoursGetsItsPiecesOnce()
{
    // The trousers have no colours, so the 6 pieces go into the product's own stock.
    DB_CHECK(InsertRefLine(m_env.db, m_operation, m_shop.trousers, "100", "6"));
    TfrmProducaoEstoque window(m_operation);
    ShowAndActivate(window);
    // Without colours the colour lists are hidden.
    QVERIFY(!window.findChild<DBGrid *>("DBGrid1")->isVisible());
    QVERIFY(!window.findChild<DBGrid *>("DBGrid2")->isVisible());
    // Both presses report success, yet the stock ends at 6 rather than 12, so the pieces are put
    // in only once.
    QTest::mouseClick(window.findChild<QPushButton *>("btnLancar"), Qt::LeftButton);
    QTest::mouseClick(window.findChild<QPushButton *>("btnLancar"), Qt::LeftButton);
    QCOMPARE(m_env.dialogs->texts().count("Estoque Atualizado com Sucesso!"), 2);
    QCOMPARE(ValueOf(m_env.db, "select QTD from ESTOQUE where ID = ?", {m_shop.trousers}).toInt(),
             6);
}

void TestProducaoEstoque::productionColoursAndDeletingColours()
{
    // The white colour starts with 3 in stock, which is what later stops its deletion.
    DB_CHECK(ExecSql(m_env.db,
                     "insert into COR (ID, ID_PROD, COR, TAM, QTD) values (900, ?, "
                     "'Branco', 'M', 3)",
                     {m_shop.shirt}));
    DB_CHECK(InsertRefLine(m_env.db, m_operation, m_shop.shirt, "100", "4"));
    // A production colour row for the operation: Azul with 4 received.
    DB_CHECK(ExecSql(m_env.db,
                     "insert into COR_OP (ID, COR, ID_OP, ID_PROD, RECEBIDO) values "
                     "(1, 'Azul', ?, ?, '4')",
                     {m_operation, m_shop.shirt}));
    TfrmProducaoEstoque window(m_operation);
    ShowAndActivate(window);
    auto *production = window.findChild<DBGrid *>("DBGrid2");
    QCOMPARE(production->model()->rowCount(), 1);
    // Double-clicking the production row answers OK and sets the shirt's Azul TRANSFER to the 4
    // received.
    emit production->doubleClicked(production->dataModel()->index(0, 0));
    QCOMPARE(m_env.dialogs->last().text, QStringLiteral("OK"));
    QCOMPARE(ValueOf(m_env.db, "select TRANSFER from COR where COR = 'Azul' and ID_PROD = ?",
                     {m_shop.shirt})
                 .toInt(),
             4);
    auto *colours = window.findChild<DBGrid *>("DBGrid1");
    // The colour grid shows two rows for the shirt. Row 0 holds stock and row 1 does not.
    QCOMPARE(colours->model()->rowCount(), 2);
    // The white holds stock: it stays.
    colours->setFocus();
    colours->setCurrentIndex(colours->dataModel()->index(0, 0));
    QTest::keyClick(colours, Qt::Key_Delete);
    QCOMPARE(m_env.dialogs->last().text, QStringLiteral("Não foi possivel excluir esse registro"));
    // Row 1 has no stock, so it is deleted and one colour remains for the shirt.
    colours->setCurrentIndex(colours->dataModel()->index(1, 0));
    QTest::keyClick(colours, Qt::Key_Delete);
    QCOMPARE(m_env.dialogs->last().text, QStringLiteral("Registro excluido com sucesso!"));
    QCOMPARE(CountRows(m_env.db, "COR", "ID_PROD = ?", {m_shop.shirt}), 1);
}

QTEST_MAIN(TestProducaoEstoque)
#include "tst_producaoestoque.moc"
