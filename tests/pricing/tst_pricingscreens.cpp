// Screenshots of the cost, price, forecast and stock report windows and
// dialogs on the demo database, into the folder SC_SCREENSHOT_DIR names.
#include "data/configini.h"
#include "data/datasetops.h"
#include "pricing/costwindows.h"
#include "pricing/forecastwindows.h"
#include "pricing/generalreport.h"
#include "pricing/movementhistory.h"
#include "pricing/pricewindows.h"
#include "pricing/stockprints.h"
#include "tests/stock/stockfixture.h"
#include "tools/demodata.h"

#include <QDir>

class TestPricingScreens : public QObject
{
    Q_OBJECT

private slots:
    void screenshotsOnTheDemoDatabase();
};

// Runs only when SC_SCREENSHOT_DIR is set; otherwise the whole test is skipped, so a normal test
// run writes no files.
void TestPricingScreens::screenshotsOnTheDemoDatabase()
{
    const QString folder = qEnvironmentVariable("SC_SCREENSHOT_DIR");
    if (folder.isEmpty()) {
        QSKIP("SC_SCREENSHOT_DIR names the folder of the screenshots");
    }
    StockFixture fixture;
    fixture.start();
    // Fills the demo rows, sets the production cycle to 14, then refreshes the four shared
    // datasets so the windows built below read the new rows.
    DB_CHECK(FillDemoData(fixture.db));
    QVERIFY(WriteCycle("14"));
    RefreshAllDatasets({&SharedDataSet("CDSestoque"), &SharedDataSet("CDScustoALL"),
                        &SharedDataSet("CDScatCusto"), &SharedDataSet("CDSempresa")});
    QDir().mkpath(folder);
    // Shows the window, waits until it is exposed and 100 ms more for painting, saves it as
    // name.png and closes it. A failing QVERIFY here leaves only the lambda, so the remaining
    // windows are still shot.
    auto shoot = [&](QWidget &window, const QString &name) {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(100);
        QVERIFY(window.grab().save(QDir(folder).filePath(name + ".png")));
        window.close();
    };
    // Moves the shared product dataset's current record to the given REF before the next windows
    // are built; a REF that is not found is not reported.
    auto current = [](const char *ref) {
        ClientDataSet &products = SharedDataSet("CDSestoque");
        products.locate("REF", QString::fromUtf8(ref));
    };
    current("1001");
    {
        Tcusto window;
        shoot(window, "custo");
    }
    {
        TfrmPesquisaCusto window;
        shoot(window, "pesquisacusto");
    }
    {
        TfrmCadCatCusto window;
        shoot(window, "cadcatcusto");
    }
    {
        TfrmPrecoEst window;
        shoot(window, "precoest");
    }
    {
        Tatualiza_geral window;
        shoot(window, "atualiza_geral");
    }
    {
        TfrmCodPrint window;
        shoot(window, "codprint");
    }
    {
        TPrintTabela window;
        shoot(window, "printtabela");
    }
    current("MP03");
    {
        TfrmPrintCor window;
        shoot(window, "printcor");
    }
    {
        TfrmPrev window("Tecido");
        // The forecast windows get a fixed size, so their pictures always have the same
        // dimensions.
        window.resize(1160, 400);
        shoot(window, "prev");
    }
    {
        TfrmPrevCor window("Elástico");
        window.resize(1280, 400);
        shoot(window, "prevcor");
    }
    {
        TfrmRelGeral window;
        // A resize has no visible effect on a maximized window, so the state is cleared first.
        window.setWindowState(Qt::WindowNoState);
        window.resize(1100, 500);
        shoot(window, "relgeral");
    }
    {
        TfrmFiltroRel window;
        shoot(window, "filtrorel");
    }
    {
        TPrintGeral window;
        shoot(window, "printgeral");
    }
    current("1001");
    {
        // The history window and its filter and print dialogs share one block, all on product
        // 1001.
        TfrmMovProduto window;
        shoot(window, "movproduto");
        TfrmFiltroMov filter(nullptr);
        shoot(filter, "filtromov");
        TfrmPrintMov print;
        shoot(print, "printmov");
    }
}

QTEST_MAIN(TestPricingScreens)
#include "tst_pricingscreens.moc"
