// The raw material window driven through its controls: the list it offers,
// the quantity and weight questions, issuing twice and the colour panel.
#include "data/clientdataset.h"
#include "production/materiaprimawindow.h"
#include "production/productiondatasets.h"
#include "production/productionnames.h"
#include "tests/production/productionfixture.h"
#include "tests/support/testdatabase.h"
#include "tests/support/windowtestenvironment.h"
#include "ui/dbgrid.h"
#include "ui/scripteddialogs.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// Each test gets a freshly seeded shop and one cutting operation from init, and cleanup stops the
// environment, so no test sees rows written by another.
class TestMateriaPrima : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void listsOnlyProductionMaterialAboveItsMinimum();
    void cancelledQuantityKeepsTheDefaultAndNoWeightLeavesItEmpty();
    void issuingTwiceMakesTwoLines();
    void aColourIsIssuedFromItsPanel();

private:
    // Double-clicks the row whose ID is id, as a user does.
    void doubleClickRow(DBGrid &grid, int id);
    // Reads every MATERIAPRIMA row in ID order as nine strings, with "-" standing for NULL, so a
    // weight that was never written differs from an empty one.
    QList<QStringList> lines();

    WindowTestEnvironment m_env;
    ProductionFixture m_shop;
    // The cutting operation that every window in these tests issues raw material into.
    int m_operation = 0;
};

void TestMateriaPrima::init()
{
    m_env.openDatabase();
    DB_CHECK(m_shop = SeedProductionData(m_env.db));
    DB_CHECK(m_operation = InsertCuttingOperation(m_env.db, m_shop));
    // The module opens only after the data is seeded, at user level 1.
    m_env.openModule({.userLevel = 1});
}

void TestMateriaPrima::cleanup()
{
    m_env.stop();
}

void TestMateriaPrima::doubleClickRow(DBGrid &grid, int id)
{
    ClientDataSet *dataset = grid.dataset();
    // A failing QVERIFY here returns from this helper only, so the calling test carries on and
    // fails on its own checks.
    QVERIFY(dataset->locate("ID", id));
    // The dataset's record number is taken as the model row, and column 0 gives a cell to aim the
    // mouse at.
    const QModelIndex index = grid.dataModel()->index(dataset->recNo(), 0);
    // Scrolling first keeps the visual rectangle inside the viewport, so the clicks land on the
    // row.
    grid.scrollTo(index);
    const QPoint at = grid.visualRect(index).center();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, at);
}

QList<QStringList> TestMateriaPrima::lines()
{
    QList<QStringList> rows;
    SqlQuery query(m_env.db);
    query.exec("select ID_PROD, DESCRICAO, QTD, PESO, DB, DB_PESO, IDCOR, COR, ID_OP from "
               "MATERIAPRIMA order by ID");
    while (query.next()) {
        QStringList row;
        // The count of 9 matches the select list above; a column added there must be added here as
        // well.
        for (int i = 0; i < 9; ++i) {
            row << (query.value(i).isNull() ? QStringLiteral("-") : query.value(i).toString());
        }
        rows << row;
    }
    return rows;
}

// The thread has 5 pieces, and a minimum of 5 is not above it, so only the fabric stays in the
// list.
void TestMateriaPrima::listsOnlyProductionMaterialAboveItsMinimum()
{
    // The thread is at its minimum; the shirts are no production material.
    DB_CHECK(ExecSql(m_env.db, "update ESTOQUE set MINIMO = 5 where ID = ?", {m_shop.thread}));
    TfrmMateriaPrima window(m_operation);
    ShowAndActivate(window);
    QCOMPARE(window.windowTitle(), QStringLiteral("Materia Prima"));
    ClientDataSet *list = window.findChild<DBGrid *>("DBGrid1")->dataset();
    QCOMPARE(list->recordCount(), 1);
    QCOMPARE(list->text("REF"), QStringLiteral("MALHA"));
    // The colour panel stays hidden until a material with colours is chosen.
    QVERIFY(!window.findChild<QGroupBox *>("pnlCores")->isVisible());
    // "mal" finds MALHA; the test checks only the message that the search gives.
    window.findChild<QLineEdit *>("edtBusca")->setText("mal");
    QTest::mouseClick(window.findChild<QPushButton *>("btnBuscar"), Qt::LeftButton);
    QCOMPARE(m_env.dialogs->last().text, QStringLiteral("Busca Realizada com Sucesso!"));
}

void TestMateriaPrima::cancelledQuantityKeepsTheDefaultAndNoWeightLeavesItEmpty()
{
    // An empty T_KG counts as having no weight in stock.
    DB_CHECK(ExecSql(m_env.db, "update ESTOQUE set T_KG = '' where ID = ?", {m_shop.thread}));
    TfrmMateriaPrima window(m_operation);
    ShowAndActivate(window);
    // The answer is queued before the double-click that asks, and Cancel leaves the quantity at
    // its default, the 5 pieces of thread in stock.
    m_env.dialogs->answerCancel();
    doubleClickRow(*window.findChild<DBGrid *>("DBGrid1"), m_shop.thread);
    // One question only: without a weight in stock none is asked.
    QCOMPARE(m_env.dialogs->calls().size(), 1);
    QCOMPARE(m_env.dialogs->last().kind, DialogCall::Kind::InputBox);
    QCOMPARE(m_env.dialogs->last().text, QStringLiteral("Informe a Quantidade"));
    QCOMPARE(m_env.dialogs->last().defaultText, QStringLiteral("5"));
    const QString thread = QString::number(m_shop.thread);
    const QString operation = QString::number(m_operation);
    // DB takes the issued 5, while PESO and DB_PESO stay NULL because no weight was asked; the
    // thread has no colour, so IDCOR and COR are NULL too.
    QCOMPARE(lines(),
             QList<QStringList>({{thread, "Linha", "5", "-", "5", "-", "-", "-", operation}}));
}

void TestMateriaPrima::issuingTwiceMakesTwoLines()
{
    TfrmMateriaPrima window(m_operation);
    ShowAndActivate(window);
    auto *grid = window.findChild<DBGrid *>("DBGrid1");
    // Answers are consumed in the order they are queued: quantity, then weight, for each issue.
    m_env.dialogs->answerText("2");
    m_env.dialogs->answerText("1.5");
    doubleClickRow(*grid, m_shop.thread);
    m_env.dialogs->answerText("1");
    m_env.dialogs->answerText("0,5");
    // The second issue of the same material adds a line of its own instead of adding onto the
    // first.
    doubleClickRow(*grid, m_shop.thread);
    QCOMPARE(m_env.dialogs->texts(), QStringList({"Informe a Quantidade", "Informe o Peso",
                                                  "Informe a Quantidade", "Informe o Peso"}));
    const QString thread = QString::number(m_shop.thread);
    const QString operation = QString::number(m_operation);
    // The weight typed as "1.5" is stored with a decimal comma as "1,5".
    QCOMPARE(lines(),
             QList<QStringList>({{thread, "Linha", "2", "-", "2", "1,5", "-", "-", operation},
                                 {thread, "Linha", "1", "-", "1", "0,5", "-", "-", operation}}));
}

void TestMateriaPrima::aColourIsIssuedFromItsPanel()
{
    TfrmMateriaPrima window(m_operation);
    ShowAndActivate(window);
    // A material with colours opens the panel rather than asking for a quantity.
    doubleClickRow(*window.findChild<DBGrid *>("DBGrid1"), m_shop.fabric);
    auto *panel = window.findChild<QGroupBox *>("pnlCores");
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->title(), QStringLiteral("Selecione uma cor"));
    QCOMPARE(m_env.dialogs->calls().size(), 0);
    auto *colours = window.findChild<DBGrid *>("DBGrid2");
    QCOMPARE(colours->model()->rowCount(), 3);
    // The picture is taken only when SC_SCREENSHOT_DIR is set; a short wait comes before the grab.
    const QString folder = qEnvironmentVariable("SC_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        QTest::qWait(50);
        QVERIFY(window.grab().save(QDir(folder).filePath("materiaprima.png")));
    }
    // Blue asks two questions: 2 pieces and 7,5 kg.
    m_env.dialogs->answerText("2");
    m_env.dialogs->answerText("7,5");
    doubleClickRow(*colours, m_shop.blue);
    // A colour without weight asks only the quantity; the panel stays.
    m_env.dialogs->answerYes();
    doubleClickRow(*colours, m_shop.green);
    // The defaults come from the blue stock: 10 pieces and 30 kg.
    QCOMPARE(m_env.dialogs->calls().at(0).defaultText, QStringLiteral("10"));
    QCOMPARE(m_env.dialogs->calls().at(1).defaultText, QStringLiteral("30"));
    // Two questions for blue and one for green make three in all.
    QCOMPARE(m_env.dialogs->calls().size(), 3);
    const QString fabric = QString::number(m_shop.fabric);
    const QString operation = QString::number(m_operation);
    QCOMPARE(lines(), QList<QStringList>({{fabric, "Malha PV", "2", "7,5", "2", "7,5",
                                           QString::number(m_shop.blue), "Azul", operation},
                                          {fabric, "Malha PV", "10", "-", "10", "-",
                                           QString::number(m_shop.green), "Verde", operation}}));
    QVERIFY(panel->isVisible());
    // Only the panel's own close button hides it.
    QTest::mouseClick(window.findChild<QPushButton *>("btnFecharCores"), Qt::LeftButton);
    QVERIFY(!panel->isVisible());
}

QTEST_MAIN(TestMateriaPrima)
#include "tst_materiaprima.moc"
