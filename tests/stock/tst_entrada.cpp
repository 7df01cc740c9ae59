// The entry window through its controls: lines typed, coloured and launched
// into stock with the cash row, the deletions, list mode and the print-outs.
#include "reports/reportpainter.h"
#include "reports/reportpreview.h"
#include "stock/pedidowindow.h"
#include "stock/stockcompanions.h"
#include "stock/stockdata.h"
#include "stock/stockdocumentwindow.h"
#include "tests/stock/stockdocumentfixture.h"
#include "tests/stock/stockwindowdriver.h"
#include "tests/support/pdftext.h"
#include "tests/support/testdatabase.h"
#include "tests/support/windowtestenvironment.h"
#include "ui/scripteddialogs.h"

#include <QCheckBox>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Finds a top-level action of MainMenu1 by exact text and returns nullptr when none matches; the
// tests call trigger() on the result directly.
QAction *MenuEntry(QWidget &window, const QString &caption)
{
    for (QAction *action : window.findChild<QMenuBar *>("MainMenu1")->actions()) {
        if (action->text() == caption) {
            return action;
        }
    }
    return nullptr;
}

} // namespace

// init runs before every test and data row, so each one starts from a freshly seeded shop; cleanup
// stops the environment.
class TestEntrada : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { m_env.stop(); }
    void fabricColourLaunchedWithItsCashRow();
    void threeTickedColoursFillTheLineAndAddTwo();
    void elasticColourCountsBoxesAndCones();
    void colourlessLineTakesTheDecimalComma();
    void launchRefusedBeforeAnythingIsWritten_data();
    void launchRefusedBeforeAnythingIsWritten();
    void deleteYesTwiceRemovesOnlyThatReference();
    void listModeShowsLaunchedLinesAndDeletesNone();
    void printsBothLayouts();
    void productListAndReaderAddLines();
    void screenshots();
    void companionScreenshots();
    void refusedRowIsShownNotSuccess();

private:
    void launch(TfrmEntrada &window, const QString &type, bool postCash);
    QString printed(TfrmEntrada &window, bool withPrices);

    WindowTestEnvironment m_env;
    DocumentShop m_shop;
    // Holds the printed PDFs; it is created with the test object, not for each test.
    QTemporaryDir m_folder;
};

void TestEntrada::init()
{
    // The shop rows are inserted after the database opens and before the module opens with a level
    // 2 user.
    m_env.openDatabase();
    DB_CHECK(m_shop = SeedDocumentShop(m_env.db));
    m_env.openModule({.userLevel = 2});
}

// Picks the entry type and the "Loja" cash type, sets the cash box, and queues a Yes for the cash
// question only when posting. The answer is queued before the click because the question is asked
// during it.
void TestEntrada::launch(TfrmEntrada &window, const QString &type, bool postCash)
{
    ChooseType(window, type);
    auto *cash = window.findChild<QComboBox *>("ComboBox1");
    cash->setCurrentIndex(cash->findText("Loja"));
    window.findChild<QCheckBox *>("CheckBox1")->setChecked(postCash);
    if (postCash) {
        m_env.dialogs->answerYes(); // "Lançar no caixa?"
    }
    QTest::mouseClick(window.findChild<QPushButton *>("Button1"), Qt::LeftButton);
}

void TestEntrada::fabricColourLaunchedWithItsCashRow()
{
    TfrmEntrada window;
    ShowAndActivate(window);
    auto *grid = window.findChild<DBGrid *>("DBGrid1");
    // Handled when the colour window shows: the cursor is put on blue, Space ticks it, the two
    // queued answers give the quantity 4 and the weight 2, and Return confirms.
    WhenShown<TfrmCorEntrada>([this](TfrmCorEntrada *colours) {
        QVERIFY(colours->colours().locate("ID", m_shop.blue));
        auto *list = colours->findChild<DBGrid *>("DBGrid1");
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Space);
        m_env.dialogs->answerText("4");
        m_env.dialogs->answerText("2");
        QTest::keyClick(list, Qt::Key_Return);
    });
    // Leaving the reference cell of a product with colours opens the colour window handled above.
    StartLine(window, *grid, "T100");
    QTRY_COMPARE(
        Count(m_env.db, "ACOMPANHAMENTO", "ID_COR = ? and QTD = 4 and KG = '2'", {m_shop.blue}),
        1);
    const QStringList asked = m_env.dialogs->texts();
    QCOMPARE(asked.mid(0, 4), QStringList({"Selecione uma COR", "Informe a quantidade Azul",
                                           "Informe o peso Azul", "Atualizado com Sucesso"}));
    // Edit3 shows 40, the 4 pieces times 10.
    QCOMPARE(window.findChild<QLineEdit *>("Edit3")->text(), "40");

    m_env.dialogs->clear();
    launch(window, "Compras", true);
    QCOMPARE(m_env.dialogs->texts(), QStringList({"Atualizado com Sucesso", "Lançar no caixa?",
                                                  "Registrado com Sucesso"}));
    // Stock grows by the line: blue 10 + 4 = 14 pieces and 5,5 + 2 = 7,5 kg; the fabric 15 + 4 =
    // 19 pieces and 6,5 + 2 = 8,5 kg.
    QCOMPARE(Value(m_env.db, "select QTD from COR where ID = ?", {m_shop.blue}).toInt(), 14);
    QCOMPARE(Value(m_env.db, "select PESO from COR where ID = ?", {m_shop.blue}).toString(),
             "7,5");
    QCOMPARE(Value(m_env.db, "select QTD from ESTOQUE where ID = ?", {m_shop.fabric}).toInt(), 19);
    QCOMPARE(Value(m_env.db, "select T_KG from ESTOQUE where ID = ?", {m_shop.fabric}).toString(),
             "8,5");
    QCOMPARE(
        Value(m_env.db, "select ATUALIZADO from ESTOQUE where ID = ?", {m_shop.fabric}).toDate(),
        QDate::currentDate());
    // The launched line gets STATUS 1, the entry type, and today's date twice: DT_FILTRO in the
    // filter form and DATA in the Brazilian form.
    QCOMPARE(
        Count(m_env.db, "ACOMPANHAMENTO",
              "STATUS = 1 and TIPO_ENTRADA = 'Compras' and DT_FILTRO = ? and DATA = ?",
              {FilterDateText(QDate::currentDate()), BrazilianDateText(QDate::currentDate())}),
        1);
    // The cash row is the negative of the line total: -(4 × 10) = -40.
    QCOMPARE(Value(m_env.db, "select VALOR from CAIXA").toString(), "-40");
    QCOMPARE(LogLines().recordCount(), 0); // no pending line left

    // A second launch finds nothing and posts nothing.
    m_env.dialogs->clear();
    launch(window, "Compras", true);
    QVERIFY(m_env.dialogs->texts().contains("Nenhum item pendente para lançar"));
    // Still the one cash row from the first launch.
    QCOMPARE(Count(m_env.db, "CAIXA"), 1);
    QCOMPARE(Value(m_env.db, "select QTD from COR where ID = ?", {m_shop.blue}).toInt(), 14);
}

void TestEntrada::threeTickedColoursFillTheLineAndAddTwo()
{
    // A third colour of the fabric with no COD and 0 pieces, so the fabric has three colours to
    // tick.
    const int green = InsertRow(m_env.db, "COR", {"ID_PROD", "COR", "TAM", "QTD", "PESO"},
                                {m_shop.fabric, "Verde", "P", 0, "0"});
    TfrmEntrada window;
    ShowAndActivate(window);
    auto *grid = window.findChild<DBGrid *>("DBGrid1");
    WhenShown<TfrmCorEntrada>([this](TfrmCorEntrada *colours) {
        // Ticking CheckBox1 ticks all three colours; the six answers are quantity and weight pairs
        // in colour order: blue 1 and 0,5, red 2 and 1, green 3 and 1,5.
        QTest::mouseClick(colours->findChild<QCheckBox *>("CheckBox1"), Qt::LeftButton);
        for (const char *answer : {"1", "0,5", "2", "1", "3", "1,5"}) {
            m_env.dialogs->answerText(answer);
        }
        auto *list = colours->findChild<DBGrid *>("DBGrid1");
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Enter);
    });
    StartLine(window, *grid, "T100");
    // One line per ticked colour: the typed line plus two added ones.
    QTRY_COMPARE(Count(m_env.db, "ACOMPANHAMENTO", "TIPO = 'ENTRADA' and STATUS = 0"), 3);
    // The typed line took the first colour; no line is left without one.
    QCOMPARE(Count(m_env.db, "ACOMPANHAMENTO", "ID_COR is null"), 0);
    QCOMPARE(
        Count(m_env.db, "ACOMPANHAMENTO", "ID_COR = ? and QTD = 1 and KG = '0,5'", {m_shop.blue}),
        1);
    // COR on the line joins the colour name and size, "Vermelho" and "G".
    QCOMPARE(Count(m_env.db, "ACOMPANHAMENTO", "ID_COR = ? and QTD = 2 and COR = 'Vermelho G'",
                   {m_shop.red}),
             1);
    // V_TOTAL is 3 pieces times 10 = 30.
    QCOMPARE(
        Count(m_env.db, "ACOMPANHAMENTO", "ID_COR = ? and QTD = 3 and V_TOTAL = '30'", {green}),
        1);
}

void TestEntrada::elasticColourCountsBoxesAndCones()
{
    TfrmEntrada window;
    ShowAndActivate(window);
    auto *grid = window.findChild<DBGrid *>("DBGrid1");
    // For the elastic, the TAM column is headed "MT/CONE" and the three answers are 2 boxes, 20
    // cones per box and 50 metres per cone.
    WhenShown<TfrmCorEntrada>([this](TfrmCorEntrada *colours) {
        auto *list = colours->findChild<DBGrid *>("DBGrid1");
        QCOMPARE(list->model()->headerData(list->columnOf("TAM"), Qt::Horizontal).toString(),
                 "MT/CONE");
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Space);
        m_env.dialogs->answerText("2");
        m_env.dialogs->answerText("20");
        m_env.dialogs->answerText("50");
        QTest::keyClick(list, Qt::Key_Return);
    });
    StartLine(window, *grid, "E200");
    // CONE is 2 × 20 = 40 and KG stays null.
    QTRY_COMPARE(Count(m_env.db, "ACOMPANHAMENTO",
                       "ID_COR = ? and QTD = 2 and CONE = '40' and MT_CONE = '50' and KG is null",
                       {m_shop.white}),
                 1);
    QCOMPARE(m_env.dialogs->texts().mid(1, 3),
             QStringList({"Informe a quantidade de caixas",
                          "Informe a quantidade de Cones por caixa Branco",
                          "Informe a quantidade em metros por cone Branco"}));
    launch(window, "Outros", false);
    // After the launch the colour holds 3 + 2 = 5 boxes and 120 + 40 = 160 cones in COD, while
    // PESO stays 600.
    QCOMPARE(Value(m_env.db, "select QTD from COR where ID = ?", {m_shop.white}).toInt(), 5);
    QCOMPARE(Value(m_env.db, "select COD from COR where ID = ?", {m_shop.white}).toString(),
             "160");
    QCOMPARE(Value(m_env.db, "select PESO from COR where ID = ?", {m_shop.white}).toString(),
             "600");
    // Cleared "Lançar no Caixa": no question, no cash row.
    QVERIFY(!m_env.dialogs->texts().contains("Lançar no caixa?"));
    QCOMPARE(Count(m_env.db, "CAIXA"), 0);
}

void TestEntrada::colourlessLineTakesTheDecimalComma()
{
    TfrmEntrada window;
    ShowAndActivate(window);
    auto *grid = window.findChild<DBGrid *>("DBGrid1");
    StartLine(window, *grid, "P300");
    // A product without colours asks no colour question.
    QVERIFY(!m_env.dialogs->texts().contains("Selecione uma COR"));
    TypeCell(*grid, "QTD", "3");
    TypeCell(*grid, "KG", "0.5"); // the point becomes the decimal comma
    // Down saves the line before moving.
    QTest::keyClick(grid, Qt::Key_Down);
    QTRY_COMPARE(Count(m_env.db, "ACOMPANHAMENTO", "REF = 'P300' and QTD = 3 and KG = '0,5'"), 1);
    // V_UNI matches the product's PRECO_VENDA of "R$ 1,00".
    QCOMPARE(Value(m_env.db, "select V_UNI from ACOMPANHAMENTO").toString(), "R$ 1,00");
    launch(window, "Consignação", false);
    // The product grows from 7 to 10 pieces and from 1,5 to 2 kg.
    QCOMPARE(Value(m_env.db, "select QTD from ESTOQUE where ID = ?", {m_shop.plain}).toInt(), 10);
    QCOMPARE(Value(m_env.db, "select T_KG from ESTOQUE where ID = ?", {m_shop.plain}).toString(),
             "2");
    QCOMPARE(Value(m_env.db, "select TIPO_ENTRADA from ACOMPANHAMENTO").toString(), "Consignação");
}

void TestEntrada::launchRefusedBeforeAnythingIsWritten_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("chooseCash");
    QTest::addColumn<QString>("ref");
    QTest::addColumn<QString>("message");
    // Each row leaves one condition unmet: no cash type, no entry type, or a T100 line without a
    // colour even though its product has colours; the last message names the reference.
    QTest::newRow("no cash type") << "Compras" << false << "P300"
                                  << "Selecione um Caixa";
    QTest::newRow("no entry type") << "" << true << "P300"
                                   << "Tipo de saida não informado";
    QTest::newRow("plain line of a product with colours") << "Compras" << true << "T100"
                                                          << "Selecione uma COR (ref.: T100)";
}

void TestEntrada::launchRefusedBeforeAnythingIsWritten()
{
    QFETCH(QString, type);
    QFETCH(bool, chooseCash);
    QFETCH(QString, ref);
    QFETCH(QString, message);
    // A P300 line in every row, plus a second line with the row's reference, both without a
    // colour.
    AddPendingLine(m_env.db, "ENTRADA", "P300", 2, 0);
    AddPendingLine(m_env.db, "ENTRADA", ref, 2, 0);
    RecomputePendingLogValues(m_env.db); // what "ATUALIZAR" keeps
    // Taken after the values are computed, so only what the refused launch does can make the
    // snapshots differ.
    const QStringList before = Snapshot(m_env.db);
    TfrmEntrada window;
    ShowAndActivate(window);
    if (!type.isEmpty()) {
        ChooseType(window, type);
    }
    if (chooseCash) {
        auto *cash = window.findChild<QComboBox *>("ComboBox1");
        cash->setCurrentIndex(cash->findText("Loja"));
    }
    // Queued in case a confirmation is asked before the refusal.
    m_env.dialogs->answerYes();
    QTest::mouseClick(window.findChild<QPushButton *>("Button1"), Qt::LeftButton);
    QVERIFY2(m_env.dialogs->texts().contains(message),
             qPrintable(m_env.dialogs->texts().join('|')));
    QVERIFY(!m_env.dialogs->texts().contains("Registrado com Sucesso"));
    QCOMPARE(Snapshot(m_env.db), before);
}

void TestEntrada::deleteYesTwiceRemovesOnlyThatReference()
{
    // Two pending T100 entry lines to delete; the P300 line, the T100 exit line and the launched
    // T100 line must all survive.
    AddPendingLine(m_env.db, "ENTRADA", "T100", 1, m_shop.blue);
    AddPendingLine(m_env.db, "ENTRADA", "T100", 2, m_shop.red);
    const int plain = AddPendingLine(m_env.db, "ENTRADA", "P300", 1, 0);
    const int exitLine = AddPendingLine(m_env.db, "SAIDA", "T100", 1, m_shop.blue);
    const int launched = AddPendingLine(m_env.db, "ENTRADA", "T100", 3, m_shop.red);
    ExecSql(m_env.db, "update ACOMPANHAMENTO set STATUS = 1 where ID = ?", {launched});
    TfrmEntrada window;
    ShowAndActivate(window);
    QVERIFY(LogLines().locate("REF", "T100"));
    // Yes to "delete?" and Yes to "delete all colours of this ref" remove every pending T100 entry
    // line, not only the current one.
    m_env.dialogs->answerYes();
    m_env.dialogs->answerYes();
    QTest::mouseClick(window.findChild<QPushButton *>("Button2"), Qt::LeftButton);
    QCOMPARE(m_env.dialogs->texts().mid(0, 3),
             QStringList({"Deseja realmente excluir?", "Deseja excluir todas as cores dessa ref ",
                          "Excluido com sucesso"}));
    QCOMPARE(Count(m_env.db, "ACOMPANHAMENTO", "REF = 'T100' and TIPO = 'ENTRADA' and STATUS = 0"),
             0);
    for (const int kept : {plain, exitLine, launched}) {
        QCOMPARE(Count(m_env.db, "ACOMPANHAMENTO", "ID = ?", {kept}), 1);
    }
    // Only the P300 line is left in the log.
    QCOMPARE(LogLines().recordCount(), 1);

    // Yes then No: only the current line.
    AddPendingLine(m_env.db, "ENTRADA", "P300", 5, 0);
    // The reload makes the newly inserted line show: two lines.
    QVERIFY(window.btAtualizaClick());
    QCOMPARE(LogLines().recordCount(), 2);
    // Yes then No deletes only the current line, so one of the two P300 lines remains.
    m_env.dialogs->answerYes();
    m_env.dialogs->answerNo();
    QTest::mouseClick(window.findChild<QPushButton *>("Button2"), Qt::LeftButton);
    QCOMPARE(Count(m_env.db, "ACOMPANHAMENTO", "REF = 'P300' and STATUS = 0"), 1);
}

void TestEntrada::listModeShowsLaunchedLinesAndDeletesNone()
{
    // One launched P300 entry dated 02/03/2026, one pending P300 entry and one launched exit line.
    const int launched = AddPendingLine(m_env.db, "ENTRADA", "P300", 3, 0);
    ExecSql(m_env.db, "update ACOMPANHAMENTO set STATUS = 1, DATA = '02/03/2026' where ID = ?",
            {launched});
    AddPendingLine(m_env.db, "ENTRADA", "P300", 1, 0);
    // A launched exit line is not the entry's history.
    const int exit = AddPendingLine(m_env.db, "SAIDA", "P300", 2, 0);
    ExecSql(m_env.db, "update ACOMPANHAMENTO set STATUS = 1 where ID = ?", {exit});
    // The shared log's select text, which list mode must not leave changed.
    const QString sharedSelect = LogLines().commandText();
    {
        // A window closed in list mode leaves the shared log's select as it was.
        TfrmEntrada listed;
        ShowAndActivate(listed);
        MenuEntry(listed, "Listar Entrada")->trigger();
        QVERIFY(listed.listMode());
    }
    QCOMPARE(LogLines().commandText(), sharedSelect);
    TfrmEntrada window;
    ShowAndActivate(window);
    // Before list mode only the pending line shows.
    QCOMPARE(LogLines().recordCount(), 1);
    MenuEntry(window, "Listar Entrada")->trigger();
    // List mode shows only the launched entry line, not the pending one or the launched exit line.
    QCOMPARE(LogLines().recordCount(), 1);
    QCOMPARE(LogLines().value("ID").toInt(), launched);
    QCOMPARE(window.findChild<QLineEdit *>("Edit1")->text(), "02/03/2026");
    auto *grid = window.findChild<DBGrid *>("DBGrid1");
    QVERIFY(grid->isReadOnly());
    m_env.dialogs->answerYes();
    m_env.dialogs->answerYes();
    // In list mode the delete is refused with only that message, even with two Yes answers queued,
    // and all three rows stay.
    QTest::mouseClick(window.findChild<QPushButton *>("Button2"), Qt::LeftButton);
    QCOMPARE(m_env.dialogs->texts(), QStringList({"Itens lançados não podem ser excluídos"}));
    QCOMPARE(Count(m_env.db, "ACOMPANHAMENTO"), 3);
    // "ATUALIZAR" goes back to the pending lines.
    QVERIFY(window.btAtualizaClick());
    QVERIFY(!grid->isReadOnly());
    QCOMPARE(LogLines().recordCount(), 1);
    QCOMPARE(LogLines().value("STATUS").toInt(), 0);
    QCOMPARE(LogLines().commandText(), sharedSelect);
}

QString TestEntrada::printed(TfrmEntrada &window, bool withPrices)
{
    // Registers a handler that writes the preview's document to a PDF and closes it, answers the
    // layout question (Yes gives the detailed layout with prices), then triggers "Imprimir".
    // Returns the PDF's text, or an empty string if no PDF was written.
    const QString path = m_folder.filePath(withPrices ? "detalhada.pdf" : "entrada.pdf");
    bool written = false;
    WhenShown<ReportPreview>([&](ReportPreview *preview) {
        written = WriteReportPdf(preview->document(), path);
        preview->reject();
    });
    withPrices ? m_env.dialogs->answerYes() : m_env.dialogs->answerNo();
    MenuEntry(window, "Imprimir")->trigger();
    return written ? PdfText(path) : QString();
}

void TestEntrada::printsBothLayouts()
{
    // A launched P300 line with a March filter date and a pending T100 line, so the two layouts
    // can be told apart by reference.
    const int launched = AddPendingLine(m_env.db, "ENTRADA", "P300", 3, 0, "0,5", "R$ 1,00");
    ExecSql(m_env.db,
            "update ACOMPANHAMENTO set STATUS = 1, DT_FILTRO = '2026-03-02' where ID = ?",
            {launched});
    AddPendingLine(m_env.db, "ENTRADA", "T100", 4, m_shop.blue, "2", "10");
    TfrmEntrada window;
    ShowAndActivate(window);
    const QString today = BrazilianDateText(QDate::currentDate());
    // The plain layout lists the pending T100 line, not the launched P300 one, and has no
    // "Detalhada" title.
    const QString plain = printed(window, false);
    for (const QString &text : {QString("Entrada no Estoque"), "Data " + today,
                                QString("Referência"), QString("Descrição"), QString("Quantidade"),
                                QString("KG/MT"), QString("T100"), QString("Item T100")}) {
        QVERIFY2(plain.contains(text), qPrintable(text + " not in: " + plain));
    }
    QVERIFY(!plain.contains("Detalhada"));
    QVERIFY(!plain.contains("P300"));

    // The filter's start and end dates; the detailed layout then shows the launched P300 line of
    // March with its price, and not the pending T100 line.
    m_env.dialogs->answerText("01/03/2026");
    m_env.dialogs->answerText("31/03/2026");
    MenuEntry(window, "Filtrar")->trigger();
    const QString detailed = printed(window, true);
    for (const QString &text :
         {QString("Entrada no Estoque Detalhada"), QString("Data inicial: 01/03/2026"),
          QString("Data Final: 31/03/2026"), QString("Preço Uni."), QString("Total."),
          QString("P300"), QString("R$ 1,00")}) {
        QVERIFY2(detailed.contains(text), qPrintable(text + " not in: " + detailed));
    }
    QVERIFY(!detailed.contains("T100"));

    // A date that is no date changes nothing.
    m_env.dialogs->clear();
    // 32/03/2026 is not a valid date, so the filter ends with "Data Inválida".
    m_env.dialogs->answerText("32/03/2026");
    m_env.dialogs->answerText("31/03/2026");
    MenuEntry(window, "Filtrar")->trigger();
    QCOMPARE(m_env.dialogs->last().text, "Data Inválida");
}

void TestEntrada::productListAndReaderAddLines()
{
    TfrmEntrada window;
    ShowAndActivate(window);
    // Return on the P300 row of the product list adds an entry line whose V_UNI is "0,5", the
    // product's CUSTO, shown in column 3.
    WhenShown<TfrmPesquisaProdutoEntrada>([](TfrmPesquisaProdutoEntrada *list) {
        ClientDataSet &products = SharedDataSet(StockProductsDataSet);
        QVERIFY(products.locate("REF", "P300"));
        auto *grid = list->findChild<DBGrid *>("DBGrid1");
        QCOMPARE(grid->model()->headerData(3, Qt::Horizontal).toString(), "CUSTO");
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Return);
    });
    MenuEntry(window, "Pesquisar Produto")->trigger();
    QTRY_COMPARE(Count(m_env.db, "ACOMPANHAMENTO",
                       "REF = 'P300' and V_UNI = '0,5' and TIPO = 'ENTRADA' and STATUS = 0"),
                 1);

    // An unknown code shows "Ref.: Inválida" and empties the box; P300's bar code then adds a
    // second line, also at the cost 0,5.
    WhenShown<TfrmLeitorEntrada>([this](TfrmLeitorEntrada *reader) {
        auto *box = reader->findChild<QLineEdit *>("Edit1");
        box->setFocus();
        QTest::keyClicks(box, "999");
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(m_env.dialogs->last().text, "Ref.: Inválida");
        QVERIFY(box->text().isEmpty());
        QTest::keyClicks(box, "20260101000003");
        QTest::keyClick(box, Qt::Key_Return);
        reader->reject();
    });
    MenuEntry(window, "Usar Leitor")->trigger();
    QTRY_COMPARE(Count(m_env.db, "ACOMPANHAMENTO", "REF = 'P300' and V_UNI = '0,5'"), 2);
}

void TestEntrada::screenshots()
{
    AddPendingLine(m_env.db, "ENTRADA", "T100", 4, m_shop.blue, "2", "10");
    AddPendingLine(m_env.db, "ENTRADA", "P300", 3, 0, "0,5", "R$ 1,00");
    TfrmEntrada window;
    ShowAndActivate(window);
    // Images go under SC_BINARY_DIR/screenshots, created if missing.
    const QString folder = QString(SC_BINARY_DIR) + "/screenshots";
    QDir().mkpath(folder);
    QVERIFY(window.grab().save(folder + "/TfrmEntrada.png"));
    QVERIFY(LogLines().locate("REF", "T100"));
    WhenShown<TfrmCorEntrada>([folder](TfrmCorEntrada *colours) {
        colours->grab().save(folder + "/TfrmCorEntrada.png");
        colours->reject();
    });
    // The double-click opens the colour window for the current T100 line; the handler saves its
    // image and rejects it.
    window.DBGrid1DblClick();
    // The file's existence is the check, since the save inside the handler is not verified.
    QVERIFY(QFile::exists(folder + "/TfrmCorEntrada.png"));
}

void TestEntrada::companionScreenshots()
{
    AddPendingLine(m_env.db, "ENTRADA", "T100", 4, m_shop.blue, "2", "10");
    AddOrder(m_env.db, m_shop.supplier, "Malhas Sul");
    TfrmEntrada window;
    ShowAndActivate(window);
    QVERIFY(LogLines().locate("REF", "T100"));
    const QString folder = QString(SC_BINARY_DIR) + "/screenshots";
    QDir().mkpath(folder);
    // Shows the companion, waits until it is exposed so the grab has content, and saves it under
    // its class name.
    const auto save = [&](QWidget &companion) {
        companion.show();
        QVERIFY(QTest::qWaitForWindowExposed(&companion));
        QVERIFY(
            companion.grab().save(folder + "/" + companion.metaObject()->className() + ".png"));
        companion.close();
    };
    Connection &db = m_env.db;
    ClientDataSet &log = LogLines();
    {
        TfrmCorPedidoSaida exitColours(db, log, &window);
        save(exitColours);
    }
    {
        TfrmCorPedido orderColours(db, log, 1, &window);
        save(orderColours);
        // Cancels any edit or insert left open on the shared log, so the next companion starts
        // from it in browse state.
        log.cancel();
    }
    {
        TfrmPesquisaProdutoEntrada entryList(db, log, &window);
        save(entryList);
        TfrmPesquisaProdutoSaida exitList(db, log, &window);
        save(exitList);
        TfrmPesquisaProduto orderList(db, log, 1, &window);
        save(orderList);
    }
    {
        TfrmLeitorEntrada entryReader(db, log, &window);
        save(entryReader);
        TfrmLeitorSaida exitReader(db, log, &window);
        save(exitReader);
        TfrmLeitor orderReader(db, log, 1, &window);
        save(orderReader);
    }
    TfrmPesquisaPedido orders(db, &window);
    save(orders);
    for (const char *name : {"TfrmCorPedidoSaida", "TfrmCorPedido", "TfrmPesquisaProdutoEntrada",
                             "TfrmLeitor", "TfrmPesquisaPedido"}) {
        QVERIFY(QFile::exists(folder + "/" + name + ".png"));
    }
}

void TestEntrada::refusedRowIsShownNotSuccess()
{
    AddPendingLine(m_env.db, "ENTRADA", "P300", 3, 0);
    TfrmEntrada window;
    ShowAndActivate(window);
    // Another workstation deleted the line being changed here.
    ExecSql(m_env.db, "delete from ACOMPANHAMENTO");
    // The change is posted to the shared log only; clicking btAtualiza is what writes it, and the
    // row is no longer there.
    LogLines().edit();
    LogLines().setValue("QTD", 4);
    LogLines().post();
    QTest::mouseClick(window.findChild<QPushButton *>("btAtualiza"), Qt::LeftButton);
    // Exactly one dialog, an error with the stale-row message; no success message is shown.
    QVERIFY2(m_env.dialogs->calls().size() == 1, qPrintable(m_env.dialogs->texts().join('|')));
    QVERIFY2(m_env.dialogs->last().kind == DialogCall::Kind::Error,
             qPrintable(m_env.dialogs->texts().join('|')));
    QVERIFY(!m_env.dialogs->texts().contains("Atualizado com Sucesso"));
    QCOMPARE(m_env.dialogs->last().text,
             "Registro não encontrado ou alterado por outro usuário. Atualize os dados e tente "
             "de novo.");
    // The failed write does not bring the deleted row back.
    QCOMPARE(Count(m_env.db, "ACOMPANHAMENTO"), 0);
}

QTEST_MAIN(TestEntrada)
#include "tst_entrada.moc"
