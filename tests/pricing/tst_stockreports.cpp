// The print-outs of the stock window, the forecasts, the general report and
// the movement history, driven through their controls on a real database.
#include "data/configini.h"
#include "data/datasetops.h"
#include "data/money.h"
#include "pricing/forecastwindows.h"
#include "pricing/generalreport.h"
#include "pricing/movementhistory.h"
#include "pricing/stockprints.h"
#include "reports/interleaved25.h"
#include "reports/reportpainter.h"
#include "tests/pricing/pricingfixture.h"
#include "tests/pricing/pricingwindows.h"
#include "tests/sales/pontovendasdriver.h"
#include "tests/stock/stockfixture.h"
#include "tests/support/pdftext.h"
#include "ui/dbgrid.h"
#include "ui/windowregistry.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Joins the texts of every page, in page order, into one list; repeated texts are kept so that
// tests can count them.
QStringList Texts(const ReportDocument &document)
{
    QStringList texts;
    for (const ReportPage &page : document.pages) {
        texts << page.texts();
    }
    return texts;
}

// Reads the field from every row by its index, in the dataset's current row order, for example
// after a filter or sort.
QStringList Column(ClientDataSet &dataset, const QString &field)
{
    QStringList values;
    const int rows = dataset.recordCount();
    for (int row = 0; row < rows; ++row) {
        values << dataset.value(row, field).toString();
    }
    return values;
}

// What a reader of Interleaved 2 of 5 reads from each label of the page.
QStringList ReadLabels(const ReportDocument &document, const QString &folder)
{
    // Renders only the first page at 300 dpi; labels on later pages are not read.
    const qreal dpi = 300;
    const QImage page = RenderReportPage(document, 0, dpi);
    QStringList files;
    int index = 0;
    for (const ReportElement &element : document.pages.first().elements) {
        if (element.kind != ReportElement::Bars) {
            continue;
        }
        // The element's rect is in millimetres. Widening it by 6 mm left and right and 3 mm above
        // and below keeps a quiet zone around the bars, which a reader needs.
        const QRectF mm = element.rect.adjusted(-6, -3, 6, 3);
        // Pixels per millimetre: 300 / 25.4 is about 11.81, so a rect widened to 52 mm becomes
        // about 614 pixels wide.
        const qreal scale = dpi / 25.4;
        const QRect pixels(int(mm.x() * scale), int(mm.y() * scale), int(mm.width() * scale),
                           int(mm.height() * scale));
        const QString file = QStringLiteral("%1/label%2.png").arg(folder).arg(index++);
        page.copy(pixels).save(file);
        files << file;
    }
    // --raw prints only the decoded data, one result per line. -Sdisable turns every symbology off
    // and -Si25.enable turns Interleaved 2 of 5 back on, so no other code is read. If zbarimg
    // cannot run, the list comes back empty.
    QProcess reader;
    reader.start(QStringLiteral("zbarimg"),
                 QStringList({QStringLiteral("--quiet"), QStringLiteral("--raw"),
                              QStringLiteral("-Sdisable"), QStringLiteral("-Si25.enable")}) +
                     files);
    reader.waitForFinished(60000);
    return QString::fromUtf8(reader.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

} // namespace

class TestStockReports : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void labelSheetHoldsThirtyReadableLabels();
    void labelsWithoutANumberHoldStartAndStopOnly();
    void priceTableListsProductsOnSale();
    void colourListSaysWhatToBuy();
    void productForecastRefreshesEveryCategoryOnce();
    void cycleAndSearchOfTheForecast();
    void perColourForecastSetsEveryColour();
    void reportFiltersSortsAndCounts();
    void reportSortKeepsTheCurrentProduct_data();
    void reportSortKeepsTheCurrentProduct();
    void reportPrintOutByLevel_data();
    void reportPrintOutByLevel();
    void reportRemovesOldEmptyProducts();
    void historyFiltersByTypeAndDay();
    void historyPrintOut();

private:
    int seedFabric();

    // init starts the fixture and cleanup stops it around every test function and every data row,
    // so each starts on a fresh database.
    StockFixture m_fixture;
};

void TestStockReports::init()
{
    m_fixture.start();
}

void TestStockReports::cleanup()
{
    m_fixture.stop();
}

void TestStockReports::labelSheetHoldsThirtyReadableLabels()
{
    int product = 0;
    DB_CHECK(product = AddProduct(m_fixture.db, "1001", {{"COD_BARRAS", "20260313104512"}}));
    QVERIFY(ShowProduct(product));
    TfrmCodPrint print;
    const ReportDocument &document = print.document();
    QCOMPARE(document.pageCount(), 1);
    const QStringList texts = Texts(document);
    // 29 labels carry " Ref.: 1001" and one carries the title with the REF: 30 labels in all. The
    // leading space is part of the element text; the PDF count below matches without it.
    QCOMPARE(texts.count(" Ref.: 1001"), 29);
    QCOMPARE(texts.count("Codigo de barras ref.: 1001"), 1);
    QTemporaryDir folder;
    const QString pdf = folder.filePath("labels.pdf");
    QVERIFY(WriteReportPdf(document, pdf));
    const QString text = PdfText(pdf);
    QCOMPARE(text.count("Ref.: 1001"), 29);
    QCOMPARE(text.count("Codigo de barras ref.: 1001"), 1);
    const QStringList read = ReadLabels(document, folder.path());
    QCOMPARE(read.size(), 30);
    QCOMPARE(read.count("20260313104512"), 30);
    // 4 modules of start, 18 per pair, 5 of stop; the 2 begins with a narrow bar.
    const BarcodeBars bars = Interleaved2of5Bars("20260313104512");
    // With 14 digits there are 7 pairs: 4 + 7 × 18 + 5 = 135 modules.
    QCOMPARE(bars.modules, 135.0);
    QCOMPARE(bars.bars.at(2).width, 1.0);
}

void TestStockReports::labelsWithoutANumberHoldStartAndStopOnly()
{
    int product = 0;
    DB_CHECK(product = AddProduct(m_fixture.db, "1002"));
    QVERIFY(ShowProduct(product));
    TfrmCodPrint print;
    int barcodes = 0;
    for (const ReportElement &element : print.document().pages.first().elements) {
        if (element.kind == ReportElement::Bars) {
            ++barcodes;
            // With no COD_BARRAS, each label still gets a barcode element, made only of the start
            // and stop patterns.
            QCOMPARE(element.bars.bars.size(), 4); // two bars of the start, two of the stop
        }
    }
    QCOMPARE(barcodes, 30);
    // Thirteen digits print their first twelve.
    DB_CHECK(ExecSql(m_fixture.db, "update ESTOQUE set COD_BARRAS = ? where ID = ?",
                     {"2026031310451", product}));
    QVERIFY(ShowProduct(product));
    // A new print window is built after ShowProduct, so it reads the updated COD_BARRAS.
    TfrmCodPrint odd;
    QTemporaryDir folder;
    QCOMPARE(ReadLabels(odd.document(), folder.path()).first(), QString("202603131045"));
}

void TestStockReports::priceTableListsProductsOnSale()
{
    // Company data is written before CDSempresa is refreshed, so the footer of the table shows it.
    DB_CHECK(ExecSql(m_fixture.db, "update EMPRESA_CONFIG set EMPRESA = ?, CNPJ = ?, FONE = ?",
                     {"Malharia Sol", "12.345.678/0001-90", "(11) 5555-0000"}));
    DB_CHECK(
        AddProduct(m_fixture.db, "ONSALE",
                   {{"SETOR", "Vendas"}, {"QTD", 5}, {"MINIMO", 5}, {"PRECO_VENDA", "R$ 39,90"}}));
    // SHORT holds 1 piece against a minimum of 2 and is left out. ONSALE holds 5 against 5 and is
    // listed, so a quantity equal to the minimum counts as on sale. FACTORY is left out for its
    // sector.
    DB_CHECK(AddProduct(m_fixture.db, "SHORT", {{"SETOR", "Vendas"}, {"QTD", 1}, {"MINIMO", 2}}));
    DB_CHECK(
        AddProduct(m_fixture.db, "FACTORY", {{"SETOR", "Produção"}, {"QTD", 9}, {"MINIMO", 0}}));
    SharedDataSet("CDSempresa").refresh();
    TPrintTabela print;
    QTemporaryDir folder;
    const QString pdf = folder.filePath("tabela.pdf");
    QVERIFY(WriteReportPdf(print.document(), pdf));
    const QString text = PdfText(pdf);
    for (const char *expected :
         {"Tabela de Preço", "Referência", "Preço Venda", "ONSALE", "R$ 39,90", "Gerente",
          "Responsavel", "Malharia Sol", "CNPJ: 12.345.678/0001-90 - Fone: (11) 5555-0000"}) {
        QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    }
    QVERIFY(!text.contains("SHORT"));
    QVERIFY(!text.contains("FACTORY"));
}

void TestStockReports::colourListSaysWhatToBuy()
{
    int fabric = 0;
    DB_CHECK(fabric =
                 AddProduct(m_fixture.db, "T1", {{"CATEGORIA", "Tecido"}, {"ITEM", "Malha"}}));
    for (const char *colour : {"Azul", "Preto"}) {
        DB_CHECK(InsertRow(
            m_fixture.db, "COR",
            {{"ID_PROD", fabric}, {"COR", colour}, {"PESO", "20"}, {"PREV_COMPRA", "50"}}));
    }
    QVERIFY(ShowProduct(fabric));
    TfrmPrintCor print;
    const QStringList texts = Texts(print.document());
    QVERIFY(texts.contains("Tecido: Malha"));
    QVERIFY(texts.contains("Comprar KG"));
    QVERIFY(texts.contains("Peso"));
    QVERIFY(!texts.contains("Cone"));
    // Each colour buys PREV_COMPRA 50 minus PESO 20 = 30 kg, so "30" appears twice, and the total
    // is 2 × 30 = 60.
    QCOMPARE(texts.count("30"), 2);
    QVERIFY(texts.contains("Total Comprar 60"));
    // Nothing is written back.
    QCOMPARE(Count(m_fixture.db, "COR", "PREV_COMPRA = '50'"), 2);

    // A category other than Tecido prints a quantity column instead of the weight and purchase
    // columns.
    int shirt = 0;
    DB_CHECK(shirt = AddProduct(m_fixture.db, "S1", {{"CATEGORIA", "Camiseta"}}));
    QVERIFY(ShowProduct(shirt));
    TfrmPrintCor plain;
    const QStringList plainTexts = Texts(plain.document());
    QVERIFY(plainTexts.contains("Quant."));
    QVERIFY(!plainTexts.contains("Comprar KG") && !plainTexts.contains("Duração"));
}

int TestStockReports::seedFabric()
{
    int id = 0;
    // The check runs in an immediately called void lambda, so any return it makes ends the lambda
    // rather than this int function. id stays 0 if the insert fails.
    [&] {
        DB_CHECK(id = AddProduct(m_fixture.db, "T1",
                                 {{"CATEGORIA", "Tecido"},
                                  {"T_KG", "50"},
                                  {"PRODUCAO_SEMANAL", "100"},
                                  {"GASTO_PECA", "0,25"}}));
    }();
    return id;
}

namespace {

// Every title of a shown grid is read whole: its section is as wide as the
// title's text, and the columns fit the grid without scrolling.
void CheckTitlesAreWhole(DBGrid &grid)
{
    QHeaderView *header = grid.horizontalHeader();
    const QFontMetrics metrics(header->font());
    int total = 0;
    for (int column = 0; column < grid.model()->columnCount(); ++column) {
        const QString title = grid.model()->headerData(column, Qt::Horizontal).toString();
        // The section must be strictly wider than the title's text advance.
        QVERIFY2(header->sectionSize(column) > metrics.horizontalAdvance(title),
                 qPrintable(title));
        total += header->sectionSize(column);
    }
    // The sum of all section widths must fit the viewport, or the grid would scroll sideways.
    QVERIFY2(total <= grid.viewport()->width(), qPrintable(QString::number(total)));
}

} // namespace

void TestStockReports::productForecastRefreshesEveryCategoryOnce()
{
    // A cycle of 14 days is 2 weeks. Fabric uses 100 × 0,25 = 25 kg a week, so it buys 25 × 2 = 50
    // and its 50 kg last 50 / 25 = 2 weeks. Elastic uses 10 × 1 = 10 a week, so it buys 20. Thread
    // uses 2 × 1 = 2 a week, so its 4 last 2 weeks.
    QVERIFY(WriteCycle("14"));
    const int fabric = seedFabric();
    int elastic = 0;
    int thread = 0;
    DB_CHECK(elastic = AddProduct(m_fixture.db, "E1",
                                  {{"CATEGORIA", "Elástico"},
                                   {"T_KG", "10"},
                                   {"PRODUCAO_SEMANAL", "10"},
                                   {"GASTO_PECA", "1"}}));
    DB_CHECK(thread = AddProduct(m_fixture.db, "L1",
                                 {{"CATEGORIA", "Linha"},
                                  {"T_KG", "4"},
                                  {"PRODUCAO_SEMANAL", "2"},
                                  {"GASTO_PECA", "1"}}));
    // The window is built through the registry entry for Linha. Opening it updates every category,
    // with a single success message, while its grid lists only the Linha product L1.
    std::unique_ptr<QWidget> window(WindowRegistry::find("TfrmPrev/Linha")->create());
    auto *forecast = qobject_cast<TfrmPrev *>(window.get());
    QVERIFY(forecast);
    QCOMPARE(m_fixture.dialogs->texts(), QStringList({"Atualizado com Sucesso!"}));
    QCOMPARE(Text(m_fixture.db, "ESTOQUE", "PREV_COMPRA", fabric), QString("50,00"));
    QCOMPARE(Text(m_fixture.db, "ESTOQUE", "TEMPO_REST", fabric), QString("2,00"));
    QCOMPARE(Text(m_fixture.db, "ESTOQUE", "PREV_COMPRA", elastic), QString("20,00"));
    QCOMPARE(Text(m_fixture.db, "ESTOQUE", "TEMPO_REST", thread), QString("2,00"));
    QCOMPARE(Column(forecast->ClientDataSet1(), "REF"), QStringList({"L1"}));
    DBGrid *grid = forecast->productGrid();
    QCOMPARE(grid->model()->headerData(grid->columnOf("GASTO_PECA"), Qt::Horizontal).toString(),
             QString("GASTO P/ PEÇA UN"));
    QCOMPARE(child<QLabel>(*forecast, "Label1")->text(),
             QString("O ciclo atual da produção é 14 dias"));

    // A figure typed in the grid is written and computed by "ATUALIZAR".
    ShowAndActivate(*forecast);
    CheckTitlesAreWhole(*grid);
    // With 0,5 per piece, thread uses 2 × 0,5 = 1 a week, so its 4 last 4 weeks.
    TypeIntoGridCell(*grid, 0, "GASTO_PECA", "0,5");
    child<QPushButton>(*forecast, "Button1")->click();
    QCOMPARE(Text(m_fixture.db, "ESTOQUE", "GASTO_PECA", thread), QString("0,5"));
    QCOMPARE(Text(m_fixture.db, "ESTOQUE", "TEMPO_REST", thread), QString("4,00"));
}

void TestStockReports::cycleAndSearchOfTheForecast()
{
    // With an empty cycle, opening the forecast leaves PREV_COMPRA at 0,00 until a cycle is
    // entered.
    QVERIFY(WriteCycle(""));
    const int fabric = seedFabric();
    DB_CHECK(AddProduct(m_fixture.db, "T2", {{"CATEGORIA", "Tecido"}, {"ITEM", "Moletom"}}));
    TfrmPrev forecast("Tecido");
    QCOMPARE(Text(m_fixture.db, "ESTOQUE", "PREV_COMPRA", fabric), QString("0,00"));
    ShowAndActivate(forecast);
    // The answer is queued before the menu entry runs its prompt. The prompt is the second
    // recorded dialog call, hence at(1).
    m_fixture.dialogs->answerText("14");
    MenuEntry(forecast, "Ciclo de produção")->trigger();
    QCOMPARE(m_fixture.dialogs->calls().at(1).caption, QString("AVISO"));
    QCOMPARE(m_fixture.dialogs->calls().at(1).text, QString("Informe ciclo de produção em dias"));
    QCOMPARE(ConfigCycle(), QString("14"));
    QCOMPARE(child<QLabel>(forecast, "Label1")->text(),
             QString("O ciclo atual da produção é 14 dias"));
    // Entering the cycle recomputes at once: 25 kg a week over 2 weeks gives 50.
    QCOMPARE(Text(m_fixture.db, "ESTOQUE", "PREV_COMPRA", fabric), QString("50,00"));
    for (QRadioButton *radio : forecast.findChildren<QRadioButton *>()) {
        if (radio->text() == "Item") {
            radio->click();
        }
    }
    // "mol" finds the product whose ITEM is "Moletom", so the search matches part of the item
    // regardless of case.
    TypeInto(child<QLineEdit>(forecast, "Edit1"), "mol");
    child<QPushButton>(forecast, "Button2")->click();
    QCOMPARE(forecast.ClientDataSet1().text("REF"), QString("T2"));
    TypeInto(child<QLineEdit>(forecast, "Edit1"), "nada");
    child<QPushButton>(forecast, "Button2")->click();
    // A search with no match leaves the current record where it was.
    QCOMPARE(forecast.ClientDataSet1().text("REF"), QString("T2"));
}

void TestStockReports::perColourForecastSetsEveryColour()
{
    // A cycle of 7 days is one week.
    QVERIFY(WriteCycle("7"));
    int fabric = 0;
    DB_CHECK(fabric = AddProduct(m_fixture.db, "T1", {{"CATEGORIA", "Tecido"}}));
    for (const char *colour : {"Azul", "Preto", "Branco"}) {
        DB_CHECK(InsertRow(m_fixture.db, "COR",
                           {{"ID_PROD", fabric}, {"COR", colour}, {"PESO", "10"}}));
    }
    // The first pass closes without Button1 and must store nothing; the second pass stores all
    // three colours.
    for (bool store : {false, true}) {
        TfrmPrevCor forecast("Tecido");
        ShowAndActivate(forecast);
        // The two answers are queued in the order the double-click asks for them: weekly
        // production, then use per piece.
        m_fixture.dialogs->answerText("50");
        m_fixture.dialogs->answerText("0,1");
        auto *grid = child<DBGrid>(forecast, "DBGrid2");
        CheckTitlesAreWhole(*grid);
        emit grid->doubleClicked(grid->model()->index(0, 0));
        // One double-click sets the values on every colour row of the window's dataset, not only
        // on the row clicked.
        QCOMPARE(Column(forecast.CDScor(), "PRODUCAO_SEMANAL"), QStringList(3, "50"));
        QCOMPARE(Column(forecast.CDScor(), "GASTO_PECA"), QStringList(3, "0,1"));
        if (store) {
            child<QPushButton>(forecast, "Button1")->click();
        }
        forecast.close();
        QCOMPARE(Count(m_fixture.db, "COR", "PRODUCAO_SEMANAL = '50' and GASTO_PECA = '0,1'"),
                 store ? 3 : 0);
    }
    // Each colour uses 50 × 0,1 = 5 a week, so over one week it buys 5,00, and its PESO 10 lasts
    // 10 / 5 = 2 weeks. The count spans the whole COR table.
    QCOMPARE(Count(m_fixture.db, "COR", "PREV_COMPRA = '5,00' and TEMPO_REST = '2,00'"), 3);
}

void TestStockReports::reportFiltersSortsAndCounts()
{
    DB_CHECK(AddProduct(m_fixture.db, "B",
                        {{"SETOR", "Vendas"}, {"QTD", 2}, {"MINIMO", 3}, {"ITEM", "Bermuda"}}));
    DB_CHECK(AddProduct(m_fixture.db, "A",
                        {{"SETOR", "Vendas"}, {"QTD", 3}, {"MINIMO", 3}, {"ITEM", "Agasalho"}}));
    DB_CHECK(AddProduct(m_fixture.db, "C",
                        {{"SETOR", "Vendas"}, {"QTD", 9}, {"MINIMO", 3}, {"ITEM", "Calça"}}));
    DB_CHECK(AddProduct(m_fixture.db, "P", {{"SETOR", "Produção"}, {"QTD", 0}, {"MINIMO", 3}}));
    ClientDataSet &products = SharedDataSet("CDSestoque");
    products.refresh();
    TfrmRelGeral report;
    ShowAndActivate(report);
    auto *count = child<QLabel>(report, "Label2");
    // 2 + 3 + 9 + 0 = 14 pieces, counted over every sector.
    QCOMPARE(count->text(), QString("Total de peças: 14"));
    // The handler is registered before the menu entry opens the filter dialog, so it runs while
    // that dialog is shown.
    WhenShown<TfrmFiltroRel>([](TfrmFiltroRel *filter) {
        child<QComboBox>(*filter, "ComboBox1")->setCurrentText("Vendas");
        child<QCheckBox>(*filter, "CheckBox1")->setChecked(true);
        child<QPushButton>(*filter, "Button1")->click();
        MenuEntry(*filter, "Fechar")->trigger();
    });
    MenuEntry(report, "Filtro")->trigger();
    // With Vendas and the check box, only products at or below their minimum remain: B at 2 of 3
    // and A at 3 of 3. C at 9 is dropped, and so is P from another sector. The list is 2 + 3 = 5
    // pieces.
    QCOMPARE(Column(products, "REF"), QStringList({"B", "A"}));
    QCOMPARE(count->text(), QString("Total de peças: 5"));

    auto *grid = child<DBGrid>(report, "DBGrid1");
    emit grid->horizontalHeader()->sectionClicked(grid->columnOf("REF"));
    QCOMPARE(Column(products, "REF"), QStringList({"A", "B"}));

    TypeInto(child<QLineEdit>(report, "Edit1"), "cal");
    child<QPushButton>(report, "Button1")->click();
    // The search finds C although the earlier filter had left it out.
    QCOMPARE(Column(products, "REF"), QStringList({"C"}));
    // A double-click hides the report and leaves the chosen product current in the shared dataset.
    emit grid->doubleClicked(grid->model()->index(0, 0));
    QVERIFY(!report.isVisible());
    QCOMPARE(products.text("REF"), QString("C"));
}

// Many products share a name, some have none, their IDs do not follow their
// names: a title click leaves the same product current, at its place in
// the new order, with the filter kept.
void TestStockReports::reportSortKeepsTheCurrentProduct_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("place"); // in the new order; -1 the last one
    QTest::addColumn<bool>("noName");
    QTest::newRow("a shared name far down") << "ITEM" << 470 << false;
    QTest::newRow("the last product") << "ITEM" << -1 << false;
    QTest::newRow("no name") << "ITEM" << 0 << true;
    QTest::newRow("every quantity equal") << "QTD" << 450 << false;
    QTest::newRow("prices with gaps") << "PRECO_VENDA" << 387 << false;
}

void TestStockReports::reportSortKeepsTheCurrentProduct()
{
    QFETCH(QString, field);
    QFETCH(int, place);
    QFETCH(bool, noName);
    // Inserts 900 products. 7 and 901 share no factor, so i × 7 mod 901 takes each value 1..900
    // once and the IDs 1001..1900 come out scrambled: i = 1 gives 1007, and i = 129 gives 903 mod
    // 901 = 2, so 1002. ITEM is null when i is a multiple of 41 and otherwise one of four shared
    // names. Every third row goes to Produção, leaving 600 in Vendas. Every fifth price is null,
    // and QTD is always 1.
    DB_CHECK(ExecSql(m_fixture.db,
                     "execute block as declare i integer = 1; begin "
                     "while (i <= 900) do begin "
                     "insert into ESTOQUE (ID, REF, ITEM, SETOR, QTD, PRECO_VENDA) values "
                     "(1000 + mod(:i * 7, 901), 'S' || :i, "
                     "iif(mod(:i, 41) = 0, null, 'Peça ' || mod(:i, 4)), "
                     "iif(mod(:i, 3) = 0, 'Produção', 'Vendas'), 1, "
                     "iif(mod(:i, 5) = 0, null, mod(:i, 9) || ',00')); "
                     "i = i + 1; end end"));
    QStringList expected;
    SqlQuery query(m_fixture.db);
    // The expected order sorts by the field and breaks ties by ID, the order the grid must
    // reproduce.
    DB_CHECK(query.exec(QString("select REF from ESTOQUE where ID>0 and SETOR = 'Vendas' "
                                "order by %1, ID")
                            .arg(field)));
    while (query.next()) {
        expected << query.value(0).toString();
    }
    QCOMPARE(expected.size(), 600);
    // A place of -1 is out of range, so value() falls back to the last REF.
    QString ref = expected.value(place, expected.last());
    if (noName) {
        // REF is text, so max() picks the greatest string among the Vendas products without an
        // ITEM.
        ref = SelectValue(m_fixture.db, "select max(REF) from ESTOQUE where ITEM is null "
                                        "and SETOR = 'Vendas'")
                  .toString();
    }
    ClientDataSet &products = SharedDataSet("CDSestoque");
    ApplyFilter(products, "SETOR='Vendas'");
    TfrmRelGeral report;
    ShowAndActivate(report);
    auto *grid = child<DBGrid>(report, "DBGrid1");
    QVERIFY(products.locate("REF", ref));
    const QVariant id = products.value("ID");

    emit grid->horizontalHeader()->sectionClicked(grid->columnOf(field));
    // After the sort the same ID is still current, at its index in the expected order, and the
    // grid's current row follows it.
    QCOMPARE(products.value("ID"), id);
    QCOMPARE(products.recNo(), expected.indexOf(ref));
    QCOMPARE(grid->currentIndex().row(), products.recNo());
    // Scrolled to it, as it was before the click.
    QVERIFY(grid->rowAt(0) <= products.recNo());
    // rowAt returns -1 when the bottom of the viewport is below the last row; that case counts as
    // shown.
    const int lastShown = grid->rowAt(grid->viewport()->height() - 1);
    QVERIFY(lastShown < 0 || products.recNo() <= lastShown);
    QCOMPARE(grid->model()->index(products.recNo(), grid->columnOf("REF")).data().toString(), ref);
    // The top of the list, as a user scrolling up sees it.
    QCOMPARE(grid->model()->index(0, grid->columnOf("REF")).data().toString(), expected.first());
    QCOMPARE(Column(products, "REF"), expected);
    QCOMPARE(products.text("REF"), ref);
}

void TestStockReports::reportPrintOutByLevel_data()
{
    QTest::addColumn<int>("level");
    QTest::newRow("manager") << 2;
    QTest::newRow("seller") << 1;
}

void TestStockReports::reportPrintOutByLevel()
{
    QFETCH(int, level);
    // The fixture restarts with the login level of this data row.
    m_fixture.stop();
    m_fixture.start(level);
    // The settings file always says level 2, yet the money lines appear only when the login level
    // is 2 or more.
    QVERIFY(WriteLoggedLevel(2)); // the settings file says more than the login
    int first = 0;
    int second = 0;
    DB_CHECK(first = AddProduct(
                 m_fixture.db, "R1",
                 {{"SETOR", "Vendas"}, {"QTD", 10}, {"CUSTO", "5"}, {"PRECO_VENDA", "8"}}));
    DB_CHECK(second = AddProduct(
                 m_fixture.db, "R2",
                 {{"SETOR", "Vendas"}, {"QTD", 2}, {"CUSTO", "100"}, {"PRECO_VENDA", "150"}}));
    DB_CHECK(AddProduct(m_fixture.db, "R3", {{"SETOR", "Escritório"}, {"QTD", 1}}));
    ApplyFilter(SharedDataSet("CDSestoque"), "SETOR='Vendas'");
    TPrintGeral print;
    QTemporaryDir folder;
    const QString pdf = folder.filePath("geral.pdf");
    QVERIFY(WriteReportPdf(print.document(), pdf));
    const QString text = PdfText(pdf);
    QVERIFY(text.contains("Estoque - Relatorio Geral"));
    QVERIFY(text.contains("Total de peças: 12"));
    // R1 costs 10 × 5 = 50 and sells 10 × 8 = 80; R2 costs 2 × 100 = 200 and sells 2 × 150 = 300.
    // Cost is 250, sale is 380, profit is 130, and pieces are 10 + 2 = 12.
    for (const char *money : {"Custo: R$ 250,00", "Venda: R$ 380,00", "Lucro: R$ 130,00"}) {
        QCOMPARE(text.contains(money), level >= 2);
    }
    const QStringList texts = Texts(print.document());
    for (const char *total : {"50", "200", "80", "300"}) {
        QVERIFY2(texts.contains(total), total);
    }
    QVERIFY(!texts.contains("R3"));
    // Printing writes each product's sale total, quantity times PRECO_VENDA, back into T_VENDA.
    QCOMPARE(Text(m_fixture.db, "ESTOQUE", "T_VENDA", first), QString("80"));
    QCOMPARE(Text(m_fixture.db, "ESTOQUE", "T_VENDA", second), QString("300"));
}

void TestStockReports::reportRemovesOldEmptyProducts()
{
    const QDate today = QDate::currentDate();
    int old = 0;
    int young = 0;
    // 183 days without stock is past the limit and the product is removed; at 182 days the product
    // stays.
    DB_CHECK(
        old = AddProduct(m_fixture.db, "OLD",
                         {{"SETOR", "Vendas"}, {"QTD", 0}, {"ATUALIZADO", today.addDays(-183)}}));
    DB_CHECK(young = AddProduct(
                 m_fixture.db, "YOUNG",
                 {{"SETOR", "Vendas"}, {"QTD", 0}, {"ATUALIZADO", today.addDays(-182)}}));
    DB_CHECK(InsertRow(m_fixture.db, "COR", {{"ID_PROD", old}, {"COR", "Azul"}}));
    DB_CHECK(InsertRow(m_fixture.db, "CUSTOS", {{"ID_PROD", old}}));
    SharedDataSet("CDSestoque").refresh();
    TfrmRelGeral report;
    MenuEntry(report, "Produtos com estoque zerado a mais de 6 meses")->trigger();
    // The removal runs without any message, and it takes the product's COR and CUSTOS rows with
    // it.
    QCOMPARE(m_fixture.dialogs->texts(), QStringList());
    QCOMPARE(Column(SharedDataSet("CDSestoque"), "REF"), QStringList({"YOUNG"}));
    QCOMPARE(Count(m_fixture.db, "COR", "ID_PROD = ?", {old}), 0);
    QCOMPARE(Count(m_fixture.db, "CUSTOS", "ID_PROD = ?", {old}), 0);
    QCOMPARE(Count(m_fixture.db, "ESTOQUE", "ID = ?", {young}), 1);
}

void TestStockReports::historyFiltersByTypeAndDay()
{
    int shirt = 0;
    DB_CHECK(shirt = AddProduct(m_fixture.db, "S1", {{"CUSTO", "R$ 6,00"}}));
    DB_CHECK(AddProduct(m_fixture.db, "S2"));
    const QString today = FilterDateText(QDate::currentDate());
    const QString yesterday = FilterDateText(QDate::currentDate().addDays(-1));
    const QList<QVariantMap> lines = {
        {{"REF", "S1"}, {"TIPO", "ENTRADA"}, {"QTD", 4}, {"V_TOTAL", "40"}, {"DT_FILTRO", today}},
        {{"REF", "S2"},
         {"TIPO", "ENTRADA"},
         {"QTD", 6},
         {"V_TOTAL", "R$ 60,00"},
         {"DT_FILTRO", today}},
        {{"REF", "S1"}, {"TIPO", "ENTRADA"}, {"QTD", 100}, {"DT_FILTRO", yesterday}},
        {{"REF", "S1"}, {"TIPO", "ENTRADA"}, {"QTD", 7}}, // pending: no date yet
        {{"REF", "S1"},
         {"TIPO", "VENDA"},
         {"QTD", 2},
         {"V_UNI", "10"},
         {"V_TOTAL", "20"},
         {"DT_FILTRO", today}},
        {{"REF", "S1"}, {"TIPO", "PRODUÇÃO"}, {"QTD", 9}, {"DT_FILTRO", today}},
    };
    for (const QVariantMap &line : lines) {
        DB_CHECK(InsertRow(m_fixture.db, "ACOMPANHAMENTO", line));
    }
    QVERIFY(ShowProduct(shirt));
    TfrmMovProduto history;
    ShowAndActivate(history);
    ClientDataSet &log = SharedDataSet("CDSacompanhamento");
    // The window lists only S1's five rows, the pending one included; S2's row is left out.
    QCOMPARE(log.recordCount(), 5);
    auto *label = child<QLabel>(history, "Label1");
    QVERIFY(!label->isVisible());

    struct Step
    {
        const char *type;
        int rows;
        QString label;
    };
    const QList<Step> steps = {
        {"ENTRADA", 2, "Quantidade total: 10 / Valor total: 100"},
        {"VENDA", 1, "Quantidade total: 2 / Valor total: 20 / Lucro total:  8"},
        {"PRODUÇÃO", 1, "Quantidade total: 2 / Valor total: 20 / Lucro total:  8"},
    };
    for (const Step &step : steps) {
        WhenShown<TfrmFiltroMov>([&step](TfrmFiltroMov *filter) {
            auto *types = child<QComboBox>(*filter, "ComboBox1");
            QCOMPARE(types->count(), 3);
            types->setCurrentText(QString::fromUtf8(step.type));
            QCOMPARE(child<QDateEdit>(*filter, "DateTimePicker1")->date(), QDate::currentDate());
            child<QPushButton>(*filter, "Button1")->click();
            // Escape closes the filter dialog after Button1 has applied it.
            QTest::keyClick(filter, Qt::Key_Escape);
        });
        MenuEntry(history, "Filtrar")->trigger();
        QCOMPARE(log.recordCount(), step.rows);
        QCOMPARE(label->text(), step.label);
        QVERIFY(label->isVisible());
    }
}

void TestStockReports::historyPrintOut()
{
    int shirt = 0;
    DB_CHECK(shirt = AddProduct(m_fixture.db, "S1", {{"ITEM", "Camiseta"}}));
    DB_CHECK(InsertRow(m_fixture.db, "ACOMPANHAMENTO",
                       {{"REF", "S1"}, {"TIPO", "ENTRADA"}, {"QTD", 4}, {"COR", "Azul M"}}));
    DB_CHECK(InsertRow(m_fixture.db, "ACOMPANHAMENTO",
                       {{"REF", "S1"}, {"TIPO", "VENDA"}, {"QTD", 3}, {"COR", "Azul M"}}));
    QVERIFY(ShowProduct(shirt));
    TfrmMovProduto history;
    TfrmPrintMov print;
    QTemporaryDir folder;
    const QString pdf = folder.filePath("mov.pdf");
    QVERIFY(WriteReportPdf(print.document(), pdf));
    const QString text = PdfText(pdf);
    for (const char *expected : {"Movimentação de Produto em Estoque", "Ref.: S1 - Camiseta",
                                 "Total de Peças: 7", "Tipo de Movimentação", "VENDA"}) {
        QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    }
}

QTEST_MAIN(TestStockReports)
#include "tst_stockreports.moc"
