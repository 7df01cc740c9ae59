// The piece-work window and its companions driven through their controls:
// keys, menus, questions and refusals, with what the database holds after.
#include "data/clientdataset.h"
#include "data/dmconexao.h"
#include "data/money.h"
#include "production/pieceworkcompanions.h"
#include "production/pieceworkdata.h"
#include "production/pieceworkdatasets.h"
#include "production/pieceworknames.h"
#include "production/pieceworkprints.h"
#include "production/producaofuncwindow.h"
#include "reports/reportbuilder.h"
#include "reports/reportpainter.h"
#include "reports/reportpreview.h"
#include "tests/production/productionfixture.h"
#include "tests/production/tst_pieceworkfixture.h"
#include "tests/support/pdftext.h"
#include "tests/support/testdatabase.h"
#include "tests/support/windowtestenvironment.h"
#include "ui/dbgrid.h"
#include "ui/scripteddialogs.h"
#include "ui/windowregistry.h"
#include "ui/windowsetup.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Closes a modal window when the checks made on it end, passed or not.
struct CloseWhenDone
{
    // The modal window to close. Rejecting it in the destructor also runs when a failed QCOMPARE
    // returns early from the handler, so the modal loop always ends and the outer key press
    // returns.
    QDialog &window;
    ~CloseWhenDone() { window.reject(); }
};

// Reads the displayed text of one column row by row through the grid's model, so values come out
// formatted as shown. An empty grid gives an empty list.
QStringList ColumnTexts(DBGrid *grid, const QString &field)
{
    QStringList texts;
    const int column = grid->columnOf(field);
    for (int row = 0; row < grid->model()->rowCount(); ++row) {
        texts << grid->model()->index(row, column).data().toString();
    }
    return texts;
}

// Keys reach shortcuts only in the active window, also after a modal one closed.
void Activate(QWidget &window)
{
    window.activateWindow();
    // Waits until the window really is active, because the key clicks that follow reach shortcuts
    // only there.
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

// Does nothing unless SC_SCREENSHOT_DIR is set. Otherwise it creates the folder, waits 50 ms for
// painting and saves a grab under the given name.
void SaveScreenshot(QWidget &window, const QString &name)
{
    const QString folder = qEnvironmentVariable("SC_SCREENSHOT_DIR");
    if (folder.isEmpty()) {
        return;
    }
    QDir().mkpath(folder);
    QTest::qWait(50);
    QVERIFY(window.grab().save(QDir(folder).filePath(name)));
}

} // namespace

class TestProducaoFunc : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opensFromItsMenuNameAtLevelOne();
    void piecesLaunchedAddUpAndAHistoryRowIsDeleted();
    void sendingToPayablesBillsOnceAndFinalisedProductionIsOnlyShown();
    void stockLaunchWindowPutsTransfersIntoStock();
    void comparisonWindowSumsPerFunction();
    void referencesFunctionsAndOtherEntriesAreAddedThroughTheirWindows();
    void printsNameTheEmployeeAndTheTotals();
    void filterNarrowsTheEntriesToAPeriod();
    void printKeysOpenThePreviews();

private:
    // Warns and returns null when no action has that name. Callers trigger the result directly.
    QAction *action(QWidget &window, const char *name);
    DBGrid *grid(QWidget &window, const char *name);
    // Writes an entry straight through LaunchPieces, always as Costura at 0,25 each, so tests can
    // set up entries without going through the launch window.
    void launch(int employee, const QString &ref, const QString &colour, int pieces);

    WindowTestEnvironment m_env;
    // The seeded employees, references and colours, filled in again by each init.
    PieceworkShop m_shop;
};

void TestProducaoFunc::init()
{
    m_env.openDatabase();
    DB_CHECK(m_shop = SeedPieceworkShop(m_env.db));
    m_env.openModule({.userLevel = 1});
}

void TestProducaoFunc::cleanup()
{
    m_env.stop();
}

QAction *TestProducaoFunc::action(QWidget &window, const char *name)
{
    auto *found = window.findChild<QAction *>(name);
    if (!found) {
        qWarning() << "no action" << name;
    }
    return found;
}

DBGrid *TestProducaoFunc::grid(QWidget &window, const char *name)
{
    return window.findChild<DBGrid *>(name);
}

void TestProducaoFunc::launch(int employee, const QString &ref, const QString &colour, int pieces)
{
    PieceLaunch launch;
    launch.employeeId = employee;
    launch.ref = ref;
    launch.colour = colour;
    launch.function = "Costura";
    launch.rate = "0,25";
    launch.pieces = pieces;
    DB_CHECK(LaunchPieces(m_env.db, launch));
}

void TestProducaoFunc::opensFromItsMenuNameAtLevelOne()
{
    // The menu path must lead to TfrmProducaoFunc. At level 1 a window built from the registry is
    // not refused.
    const RegisteredWindow *registered = WindowRegistry::find("Produção/Produção funcionarios");
    QVERIFY(registered);
    QCOMPARE(registered->className, QStringLiteral("TfrmProducaoFunc"));
    {
        std::unique_ptr<QWidget> window(registered->create());
        QCOMPARE(window->windowTitle(), QStringLiteral("Lançamento de Produção"));
        QVERIFY(!WasRefused(window.get()));
    }
    // Restarting at level 0 shows that the same window refuses a lower level and says so.
    m_env.stop();
    m_env.start({.userLevel = 0});
    TfrmProducaoFunc refused;
    QVERIFY(WasRefused(&refused));
    QCOMPARE(m_env.dialogs->last().text, QStringLiteral("Acesso não Permitido!"));
}

void TestProducaoFunc::piecesLaunchedAddUpAndAHistoryRowIsDeleted()
{
    TfrmProducaoFunc window;
    // The size leaves room for all five grids to show.
    window.resize(1100, 700);
    ShowAndActivate(window);
    Activate(window);
    QCOMPARE(window.currentEmployee(), m_shop.ana);
    QCOMPARE(ColumnTexts(grid(window, "DBGrid1"), "NOME"),
             QStringList({"Ana Souza", "Bruno Lima"}));
    QCOMPARE(ColumnTexts(grid(window, "DBGrid3"), "REF"), QStringList({"C100"}));
    QCOMPARE(ColumnTexts(grid(window, "DBGrid2"), "NOME"), QStringList({"Costura"}));

    bool shown = false;
    // The handler is registered before F11 opens the launcher and runs while it is modal. `shown`
    // proves it ran at all.
    WhenModal<TfrmLancar>([&](TfrmLancar &launcher) {
        const CloseWhenDone close{launcher};
        Activate(launcher);
        shown = true;
        auto *function = launcher.findChild<QComboBox *>("cbOperacao");
        auto *pieces = launcher.findChild<QLineEdit *>("edtQtd");
        auto *total = launcher.findChild<QLineEdit *>("edtTotal");
        auto *colours = launcher.findChild<QComboBox *>("cbCores");
        auto *button = launcher.findChild<QPushButton *>("btnLancar");
        QCOMPARE(function->currentText(), QStringLiteral("Costura"));
        QCOMPARE(launcher.findChild<QLineEdit *>("edtReferencia")->text(), QStringLiteral("C100"));
        QCOMPARE(launcher.findChild<QLineEdit *>("edtCusto")->text(), QStringLiteral("0,25"));
        QTRY_COMPARE(QApplication::focusWidget(), pieces);
        // A total of 0 is refused and the focus goes back to the pieces.
        colours->setCurrentText("Azul");
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(m_env.dialogs->last().text, QStringLiteral("Informe a quantidade"));
        QCOMPARE(QApplication::focusWidget(), pieces);
        pieces->selectAll();
        QTest::keyClicks(pieces, "10");
        // 10 pieces at 0,25 give the total 2,500.
        QCOMPARE(total->text(), QStringLiteral("2,500"));
        QTest::mouseClick(button, Qt::LeftButton);
        pieces->selectAll();
        // 5 more Azul pieces, launched by pressing Enter through the boxes. They join the 10
        // already launched rather than making a new entry.
        QTest::keyClicks(pieces, "5");
        SaveScreenshot(launcher, "lancar.png");
        // Enter moves through the boxes and presses LANÇAR at the end.
        QTest::keyClick(pieces, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), colours);
        QTest::keyClick(colours, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), button);
        QTest::keyClick(button, Qt::Key_Return);
        // Another colour is another entry.
        colours->setCurrentText("Preto");
        pieces->selectAll();
        QTest::keyClicks(pieces, "4");
        QTest::mouseClick(button, Qt::LeftButton);
    });
    Activate(window);
    // F11 opens the launcher, and the handler above runs inside it.
    QTest::keyClick(&window, Qt::Key_F11);
    QVERIFY(shown);
    const QString ana = QString::number(m_shop.ana);
    // Azul adds up to 10 + 5 = 15 pieces and 3,75, and Preto gives 4 and 1. The label shows their
    // sum, 4,75.
    QCOMPARE(PieceworkEntries(m_env.db),
             QList<QStringList>({{ana, "C100", "Azul", "Costura", "0,25", "15", "3,75", "0"},
                                 {ana, "C100", "Preto", "Costura", "0,25", "4", "1", "0"}}));
    DBGrid *entries = grid(window, "DBGrid4");
    DBGrid *history = grid(window, "DBGrid5");
    QCOMPARE(ColumnTexts(entries, "QTD"), QStringList({"15", "4"}));
    QCOMPARE(window.findChild<QLabel *>("lblProducao")->text(), QStringLiteral("4,75"));

    entries->setCurrentIndex(entries->dataModel()->index(0, 0));
    // The history of the entry's employee and reference, newest first.
    QCOMPARE(ColumnTexts(history, "QTD"), QStringList({"4", "5", "10"}));
    SaveScreenshot(window, "producaofunc.png");
    // Row 1 of the history is the 5-piece launch. Answering No leaves it in place.
    history->setCurrentIndex(history->dataModel()->index(1, 0));
    m_env.dialogs->answerNo();
    QTest::mouseClick(window.findChild<QPushButton *>("btnApagarHistorico"), Qt::LeftButton);
    QCOMPARE(m_env.dialogs->last().text, QStringLiteral("Deseja Excluir Historico ?"));
    QCOMPARE(ColumnTexts(history, "QTD"), QStringList({"4", "5", "10"}));
    m_env.dialogs->answerYes();
    QTest::mouseClick(window.findChild<QPushButton *>("btnApagarHistorico"), Qt::LeftButton);
    // Once that history row is deleted with Yes, the Azul entry drops to 10 pieces and 2,5. The
    // label drops to 2,5 + 1 = 3,5.
    QCOMPARE(PieceworkEntries(m_env.db).first(),
             QStringList({ana, "C100", "Azul", "Costura", "0,25", "10", "2,5", "0"}));
    QCOMPARE(ColumnTexts(entries, "TOTAL"), QStringList({"2,5", "1"}));
    QCOMPARE(ColumnTexts(history, "QTD"), QStringList({"4", "10"}));
    QCOMPARE(window.findChild<QLabel *>("lblProducao")->text(), QStringLiteral("3,5"));

    // "Apagar  Lançamento" asks first and keeps the history.
    entries->setCurrentIndex(entries->dataModel()->index(1, 0));
    m_env.dialogs->answerYes();
    QTest::mouseClick(window.findChild<QPushButton *>("btnApagarLancamento"), Qt::LeftButton);
    QCOMPARE(m_env.dialogs->last().text, QStringLiteral("Deseja Excluir ?"));
    QCOMPARE(ColumnTexts(entries, "COR"), QStringList({"Azul"}));
    QCOMPARE(CountRows(m_env.db, "HIST_PRODUCAO_FUNC", "COR = 'Preto'"), 1);
}

void TestProducaoFunc::sendingToPayablesBillsOnceAndFinalisedProductionIsOnlyShown()
{
    launch(m_shop.ana, "C100", "Azul", 10);
    launch(m_shop.ana, "C100", "Preto", 2);
    TfrmProducaoFunc window;
    ShowAndActivate(window);
    Activate(window);
    // Yes to the stock question opens the stock launch and sends nothing.
    bool stockShown = false;
    WhenModal<TfrmLancaEst>([&](TfrmLancaEst &stock) {
        stockShown = true;
        stock.reject();
    });
    m_env.dialogs->answerYes();
    Activate(window);
    QTest::keyClick(&window, Qt::Key_L, Qt::ControlModifier);
    QVERIFY(stockShown);
    QCOMPARE(CountRows(m_env.db, "CONTASAPAGAR"), 0);

    m_env.dialogs->clear();
    // Answers are taken in order: No to the stock question, Yes to the financial one, then the due
    // date.
    m_env.dialogs->answerNo();
    m_env.dialogs->answerYes();
    m_env.dialogs->answerText("25/12/2026");
    Activate(window);
    QTest::keyClick(&window, Qt::Key_L, Qt::ControlModifier);
    const QStringList texts = m_env.dialogs->texts();
    QCOMPARE(texts.mid(0, 3),
             QStringList({"Antes de lançar no financeiro adicione a produção ao estoque",
                          "Deseja lançar produção no estoque",
                          "Deseja Lançar produção no financeiro?"}));
    // The fourth call is the date prompt, and its default is today plus 15 days.
    QCOMPARE(m_env.dialogs->calls().at(3).defaultText,
             BrazilianDateText(QDate::currentDate().addDays(15)));
    // One bill per open entry, so two, for Ana and due on the typed date. Afterwards the open
    // entries are gone and the label reads 0.
    QCOMPARE(
        CountRows(m_env.db, "CONTASAPAGAR", "VENC = '2026-12-25' and ID_RESP = ?", {m_shop.ana}),
        2);
    QCOMPARE(ColumnTexts(grid(window, "DBGrid4"), "QTD"), QStringList());
    QCOMPARE(window.findChild<QLabel *>("lblProducao")->text(), QStringLiteral("0"));

    // Showing finalised production lists the billed entries again but disables deleting history
    // and launching.
    action(window, "actVerFinalizada")->trigger();
    QVERIFY(window.showsFinalised());
    QCOMPARE(ColumnTexts(grid(window, "DBGrid4"), "QTD"), QStringList({"10", "2"}));
    // The history of the entry's employee and reference, both colours.
    QCOMPARE(ColumnTexts(grid(window, "DBGrid5"), "QTD"), QStringList({"2", "10"}));
    QVERIFY(!window.findChild<QPushButton *>("btnApagarHistorico")->isEnabled());
    QVERIFY(!window.findChild<QPushButton *>("btnLancar")->isEnabled());

    // Sending again bills nothing: the open entries are read from the database.
    m_env.dialogs->clear();
    // Nothing is open any more, so no bill is made whatever date is typed. The count stays at 2.
    m_env.dialogs->answerNo();
    m_env.dialogs->answerYes();
    m_env.dialogs->answerText("not a date");
    action(window, "actContasPagar")->trigger();
    QCOMPARE(CountRows(m_env.db, "CONTASAPAGAR"), 2);
    QCOMPARE(m_env.dialogs->last().text,
             QStringLiteral("Nenhuma produção em aberto para lançar no financeiro"));
}

void TestProducaoFunc::stockLaunchWindowPutsTransfersIntoStock()
{
    launch(m_shop.ana, "C100", "Azul", 5);
    // S200 is launched without a colour. Its 3 pieces are later typed into the reference row
    // itself.
    launch(m_shop.ana, "S200", "", 3);
    {
        TfrmLancaEst stock;
        stock.resize(700, 400);
        ShowAndActivate(stock);
        Activate(stock);
        DBGrid *refs = grid(stock, "DBGrid1");
        DBGrid *colours = grid(stock, "DBGrid2");
        QCOMPARE(ColumnTexts(refs, "REF"), QStringList({"C100", "S200"}));
        QCOMPARE(ColumnTexts(colours, "COR"), QStringList({"Azul", "Preto"}));
        // The blue transfer of 5 is typed before "Criar Cor", which asks for the name and then the
        // size. The check below shows the typed value survives the new colour.
        TypeIntoGridCell(*colours, 0, "TRANSFER", "5");
        // "Criar Cor" keeps the typed transfer and shows the new colour.
        m_env.dialogs->answerText("Verde");
        m_env.dialogs->answerText("G");
        action(stock, "actCriarCor")->trigger();
        QCOMPARE(ColumnTexts(colours, "COR"), QStringList({"Azul", "Preto", "Verde"}));
        QCOMPARE(ColumnTexts(colours, "TRANSFER").first(), QStringLiteral("5"));
        SaveScreenshot(stock, "lancaest.png");
        // A reference whose product has colours takes no typed pieces.
        refs->setFocus();
        // TRANFERIR is the column name the grid uses. On C100, whose product has colours, typing
        // opens no editor.
        refs->setCurrentIndex(refs->dataModel()->index(0, refs->columnOf("TRANFERIR")));
        QTest::keyClicks(refs, "7");
        QVERIFY(stock.findChild<QLineEdit *>() == nullptr);
        // Moving to another reference saves the colour transfers.
        refs->setCurrentIndex(refs->dataModel()->index(1, 0));
        // Leaving C100 writes the typed 5 into the blue colour's TRANSFER, and the colour grid
        // empties for S200.
        QCOMPARE(ValueOf(m_env.db, "select TRANSFER from COR where ID = ?", {m_shop.blue}).toInt(),
                 5);
        QCOMPARE(ColumnTexts(colours, "COR"), QStringList());
        TypeIntoGridCell(*refs, 1, "TRANFERIR", "3");
        action(stock, "actLancarEstoque")->trigger();
        QCOMPARE(m_env.dialogs->last().text, QStringLiteral("Enviado com sucesso"));
        // A second press puts nothing in again.
        action(stock, "actLancarEstoque")->trigger();
    }
    // Blue ends at 7 and the trousers at 4, once each although the launch was pressed twice. Black
    // gets two tracking rows with QTD 0, while the entries keep STATUS 0.
    QCOMPARE(ValueOf(m_env.db, "select QTD from COR where ID = ?", {m_shop.blue}).toInt(), 7);
    QCOMPARE(ValueOf(m_env.db, "select QTD from COR where ID = ?", {m_shop.black}).toInt(), 0);
    QCOMPARE(ValueOf(m_env.db, "select QTD from ESTOQUE where ID = ?", {m_shop.trousers}).toInt(),
             4);
    QCOMPARE(CountRows(m_env.db, "ACOMPANHAMENTO", "ID_COR = ? and QTD = 0", {m_shop.black}), 2);
    QCOMPARE(CountRows(m_env.db, "ACOMPANHAMENTO", "QTD > 0"), 2);
    QCOMPARE(CountRows(m_env.db, "PRODUCAO_FUNC", "STATUS = 0"), 2);
}

void TestProducaoFunc::comparisonWindowSumsPerFunction()
{
    // Ana's 10 and Bruno's 7 are both Costura, so the comparison shows a single row of 17.
    launch(m_shop.ana, "C100", "Azul", 10);
    launch(m_shop.bruno, "C100", "Preto", 7);
    TfrmProducaoFunc window;
    ShowAndActivate(window);
    Activate(window);
    bool shown = false;
    WhenModal<TfrmCompara>([&](TfrmCompara &compare) {
        const CloseWhenDone close{compare};
        Activate(compare);
        shown = true;
        QCOMPARE(compare.windowTitle(), QStringLiteral("Comparar produção "));
        DBGrid *totals = grid(compare, "DBGrid1");
        QCOMPARE(ColumnTexts(totals, "FUNCAO"), QStringList({"Costura"}));
        QCOMPARE(ColumnTexts(totals, "TOTAL_PRODUZIDO"), QStringList({"17"}));
        QCOMPARE(totals->model()
                     ->headerData(totals->columnOf("TOTAL_PRODUZIDO"), Qt::Horizontal)
                     .toString(),
                 QStringLiteral("TOTAL PRODUZIDO"));
    });
    Activate(window);
    QTest::keyClick(&window, Qt::Key_C, Qt::ControlModifier);
    QVERIFY(shown);
}

void TestProducaoFunc::referencesFunctionsAndOtherEntriesAreAddedThroughTheirWindows()
{
    TfrmProducaoFunc window;
    ShowAndActivate(window);
    Activate(window);
    // F5 searches with "bru" and makes Bruno current. He has no references yet.
    m_env.dialogs->answerText("bru");
    Activate(window);
    QTest::keyClick(&window, Qt::Key_F5);
    QCOMPARE(window.currentEmployee(), m_shop.bruno);
    QCOMPARE(ColumnTexts(grid(window, "DBGrid3"), "REF"), QStringList());

    WhenModal<TfrmRef>([&](TfrmRef &refs) {
        const CloseWhenDone close{refs};
        Activate(refs);
        DBGrid *products = grid(refs, "DBGrid1");
        QCOMPARE(ColumnTexts(products, "REF"), QStringList({"C100", "S200"}));
        // Searching "s2" moves to row 1, S200, and Enter adds that reference for Bruno.
        m_env.dialogs->answerText("s2");
        QTest::keyClick(&refs, Qt::Key_F5);
        QCOMPARE(products->currentIndex().row(), 1);
        QTest::keyClick(products, Qt::Key_Return);
        QCOMPARE(m_env.dialogs->last().text, QStringLiteral("Inserido com sucesso!"));
    });
    Activate(window);
    QTest::keyClick(&window, Qt::Key_F2);
    QCOMPARE(ColumnTexts(grid(window, "DBGrid3"), "REF"), QStringList({"S200"}));

    WhenModal<TfrmListaOpProdFunc>([&](TfrmListaOpProdFunc &functions) {
        const CloseWhenDone close{functions};
        Activate(functions);
        DBGrid *costs = grid(functions, "DBGrid1");
        const QStringList names = ColumnTexts(costs, "NOME_1");
        QCOMPARE(names.size(), 2);
        // The order of the two costs is not fixed, so Bainha is found by name.
        const int hem = int(names.indexOf("Bainha"));
        QVERIFY(hem >= 0);
        costs->setCurrentIndex(costs->dataModel()->index(hem, 0));
        QTest::keyClick(costs, Qt::Key_Return);
        QCOMPARE(m_env.dialogs->last().text, QStringLiteral("Inserido com sucesso!"));
    });
    Activate(window);
    QTest::keyClick(&window, Qt::Key_F1);
    QCOMPARE(ColumnTexts(grid(window, "DBGrid2"), "NOME"), QStringList({"Bainha"}));
    // This grid shows VALOR with a dot, unlike the comma totals elsewhere.
    QCOMPARE(ColumnTexts(grid(window, "DBGrid2"), "VALOR"), QStringList({"0.5"}));

    WhenModal<TfrmLista>([&](TfrmLista &catalogue) {
        const CloseWhenDone close{catalogue};
        Activate(catalogue);
        QCOMPARE(catalogue.windowTitle(), QStringLiteral("Lista de Lançamento"));
        // Adds "Prêmio" at 30.00 as a third catalogue entry. Searching "va" then lands on Vale,
        // and Enter launches it for Bruno.
        m_env.dialogs->answerText("Prêmio");
        m_env.dialogs->answerText("30.00");
        action(catalogue, "actAddLista")->trigger();
        QCOMPARE(m_env.dialogs->last().text, QStringLiteral("Inserido com Sucesso!"));
        DBGrid *entries = grid(catalogue, "DBGrid1");
        QCOMPARE(ColumnTexts(entries, "DESCRICAO").size(), 3);
        m_env.dialogs->answerText("va");
        QTest::keyClick(&catalogue, Qt::Key_F5);
        QTest::keyClick(entries, Qt::Key_Return);
    });
    Activate(window);
    QTest::keyClick(&window, Qt::Key_F10);
    const QString bruno = QString::number(m_shop.bruno);
    // Vale is launched as one piece of -12,5 with a "null" reference and no colour, so the label
    // reads -12,5.
    QCOMPARE(PieceworkEntries(m_env.db),
             QList<QStringList>({{bruno, "null", "", "Vale", "-12,5", "1", "-12,5", "0"}}));
    QCOMPARE(
        ValueOf(m_env.db, "select VALOR from LISTA_LANCAMENTO_FUNC where DESCRICAO = 'Prêmio'")
            .toString(),
        QStringLiteral("30.00"));
    QCOMPARE(window.findChild<QLabel *>("lblProducao")->text(), QStringLiteral("-12,5"));

    m_env.dialogs->answerYes();
    // Deleting the function and then the reference, each confirmed with Yes, leaves Bruno with
    // neither.
    QTest::mouseClick(window.findChild<QPushButton *>("btnDelFuncao"), Qt::LeftButton);
    QCOMPARE(m_env.dialogs->last().text, QStringLiteral("Deseja Excluir Operação ?"));
    QCOMPARE(CountRows(m_env.db, "FUNCOES_FUNC", "ID_FUNC = ?", {m_shop.bruno}), 0);
    m_env.dialogs->answerYes();
    QTest::mouseClick(window.findChild<QPushButton *>("btnDelRef"), Qt::LeftButton);
    QCOMPARE(CountRows(m_env.db, "REF_FUNC", "ID_FUNC = ?", {m_shop.bruno}), 0);
    QCOMPARE(ColumnTexts(grid(window, "DBGrid3"), "REF"), QStringList());
}

void TestProducaoFunc::printsNameTheEmployeeAndTheTotals()
{
    launch(m_shop.ana, "C100", "Azul", 10);
    launch(m_shop.ana, "C100", "Azul", 5);
    launch(m_shop.ana, "C100", "Preto", 4);
    TfrmProducaoFunc window;
    QTemporaryDir folder;
    ReportDocument entries;
    // The reports are built from the entry data and the database rather than through the window's
    // print keys. The text is read back from the written PDFs.
    const ReportRows entryRows = PieceworkEntryRows(PieceworkDataSet(PieceworkEntriesDataSet));
    DB_CHECK(entries = BuildReport(PieceworkEntriesLayout("Ana Souza", entryRows), entryRows));
    QVERIFY(WriteReportPdf(entries, folder.filePath("producao.pdf")));
    const QString entryText = PdfText(folder.filePath("producao.pdf")).simplified();
    for (const QString &expected :
         QStringList{"Lançamento de Produção", "Nome: Ana Souza", "REF.:", "FUNÇÃO", "Costura",
                     "Preto", "Total de peças: 19", "Total a pagar: R$ 4,75"}) {
        QVERIFY2(entryText.contains(expected), qPrintable(expected + " missing in " + entryText));
    }
    ReportDocument history;
    const ReportRows historyRows = PieceworkHistoryRows(m_env.db, m_shop.ana);
    DB_CHECK(history = BuildReport(PieceworkHistoryLayout("Ana Souza", historyRows), historyRows));
    QVERIFY(WriteReportPdf(history, folder.filePath("historico.pdf")));
    const QString historyText = PdfText(folder.filePath("historico.pdf")).simplified();
    for (const QString &expected :
         QStringList{"Histórico de lançamento da Produção", "Nome: Ana Souza", "ENTRADA",
                     "Total de peças: 19"}) {
        QVERIFY2(historyText.contains(expected),
                 qPrintable(expected + " missing in " + historyText));
    }
}

void TestProducaoFunc::filterNarrowsTheEntriesToAPeriod()
{
    // Entries dated 5 November and 2 December, so a December filter can keep only one of them.
    for (const auto &[colour, day] :
         {std::pair{"Azul", QDate(2026, 11, 5)}, std::pair{"Preto", QDate(2026, 12, 2)}}) {
        PieceLaunch launch;
        launch.employeeId = m_shop.ana;
        launch.ref = "C100";
        launch.colour = colour;
        launch.function = "Costura";
        launch.rate = "0,25";
        launch.pieces = 3;
        launch.today = day;
        DB_CHECK(LaunchPieces(m_env.db, launch));
    }
    TfrmProducaoFunc window;
    ShowAndActivate(window);
    const auto filter = [&](const QDate &from, const QDate &to, const char *button) {
        // The dates and the button name are copied into the handler, which runs after `filter` has
        // been called.
        WhenModal<TfrmFiltrarProducao>([&, from, to, button](TfrmFiltrarProducao &dialog) {
            const CloseWhenDone close{dialog};
            dialog.findChild<QDateEdit *>("dtInicial")->setDate(from);
            dialog.findChild<QDateEdit *>("dtFinal")->setDate(to);
            QTest::mouseClick(dialog.findChild<QPushButton *>(button), Qt::LeftButton);
        });
        action(window, "actFiltrar")->trigger();
    };
    filter(QDate(2026, 12, 1), QDate(2026, 12, 31), "btnFiltrar");
    QCOMPARE(ColumnTexts(grid(window, "DBGrid4"), "COR"), QStringList({"Preto"}));
    // Limpar clears the filter even with dates set, and both entries come back.
    filter(QDate(2026, 12, 1), QDate(2026, 12, 31), "btnLimpar");
    QCOMPARE(ColumnTexts(grid(window, "DBGrid4"), "COR"), QStringList({"Azul", "Preto"}));
}

void TestProducaoFunc::printKeysOpenThePreviews()
{
    launch(m_shop.ana, "C100", "Azul", 10);
    TfrmProducaoFunc window;
    ShowAndActivate(window);
    // Ctrl+P and Ctrl+H each have to open a preview, and each preview has one page.
    for (const Qt::Key key : {Qt::Key_P, Qt::Key_H}) {
        bool shown = false;
        WhenModal<ReportPreview>([&](ReportPreview &preview) {
            const CloseWhenDone close{preview};
            shown = true;
            QCOMPARE(preview.document().pageCount(), 1);
        });
        Activate(window);
        QTest::keyClick(&window, key, Qt::ControlModifier);
        QVERIFY(shown);
    }
}

QTEST_MAIN(TestProducaoFunc)
#include "tst_producaofunc.moc"
