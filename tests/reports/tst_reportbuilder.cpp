/*
 * Tests how the report builder lays out bands into pages. It covers repeated page and column
 * headers, page numbering, page-scope and report-scope sums, nested groups with footers, keeping a
 * group header with its first row, word wrap, forced page breaks and labels in three columns. Each
 * test builds a ReportDocument from a ReportLayout and ReportRows, then checks the texts and
 * rectangles of the resulting pages. The long product list is also written to PDF, and its
 * extracted text is checked for order. ProductName and ProductValue derive a row's name and value
 * from its id, so expected sums can be recomputed from printed names.
 */
#include "data/money.h"
#include "reports/reportbuilder.h"
#include "reports/reportcontext.h"
#include "reports/reportdatasource.h"
#include "reports/reportpainter.h"
#include "tests/support/pdftext.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

QString ProductName(int id)
{
    // Zero-padded to three digits, so 7 gives "Produto 007"; the number starts at index 8 and
    // parses back to the id.
    return QStringLiteral("Produto %1").arg(id, 3, 10, QLatin1Char('0'));
}

double ProductValue(int id)
{
    // 1.25 per id, so the sum over ids 1 to n is 1.25 × n(n+1)/2.
    return id * 1.25;
}

ReportRows ProductRows(int count)
{
    ReportRows rows({QStringLiteral("ID"), QStringLiteral("NOME"), QStringLiteral("VALOR")});
    for (int id = 1; id <= count; ++id)
        rows.addRow({id, ProductName(id), ProductValue(id)});
    return rows;
}

ReportLayout ProductList()
{
    ReportLayout layout;
    layout.name = QStringLiteral("Lista de produtos");
    layout.pageHeader.height = 12;
    layout.pageHeader.add(ReportItem::staticText({0, 0, 120, 10}, "Relatório de Teste"))
        .setBold()
        .setPointSize(14);
    layout.columnHeader.height = 7;
    layout.columnHeader.add(ReportItem::staticText({0, 0, 20, 6}, "Código")).setBold();
    layout.columnHeader.add(ReportItem::staticText({25, 0, 80, 6}, "Descrição")).setBold();
    layout.columnHeader.add(ReportItem::staticText({150, 0, 40, 6}, "Valor", Qt::AlignRight))
        .setBold();
    layout.columnHeader.add(ReportItem::line({0, 6.5}, {190, 6.5}));
    layout.detail.height = 6;
    layout.detail.add(ReportItem::field({0, 0, 20, 6}, "ID", DisplayFormat::number()));
    layout.detail.add(ReportItem::field({25, 0, 80, 6}, "NOME"));
    layout.detail.add(ReportItem::field({150, 0, 40, 6}, "VALOR", DisplayFormat::money(),
                                        Qt::AlignRight | Qt::AlignVCenter));
    layout.summary.height = 12;
    // Report-scope aggregates cover every row and appear once, in the summary after the last row.
    layout.summary.add(ReportItem::computed({0, 2, 120, 6}, [](const ReportContext &report) {
        return "Total geral: " + FormatMoney(report.sum("VALOR", AggregateScope::Report));
    }));
    layout.summary.add(ReportItem::computed({130, 2, 60, 6}, [](const ReportContext &report) {
        return QStringLiteral("Itens: %1").arg(report.count(AggregateScope::Report));
    }));
    layout.pageFooter.height = 8;
    // A page-scope sum covers only the rows on that page, so each footer shows a different
    // subtotal.
    layout.pageFooter.add(ReportItem::computed({0, 2, 120, 6}, [](const ReportContext &page) {
        return "Subtotal da página: " + FormatMoney(page.sum("VALOR", AggregateScope::Page));
    }));
    layout.pageFooter.add(ReportItem::pageNumber({130, 2, 60, 6}));
    return layout;
}

QStringList ProductsOn(const ReportPage &page)
{
    // Product names are found among all texts by their prefix, in page order.
    QStringList names;
    for (const QString &text : page.texts()) {
        if (text.startsWith(QStringLiteral("Produto ")))
            names.append(text);
    }
    return names;
}

// Every needle found in the haystack after the one before it.
void VerifyInOrder(const QString &haystack, const QStringList &needles)
{
    // Each search resumes after the end of the previous match, so a needle repeated on every page
    // must occur again further on. For "ab ab", needles "ab" and "ab" are found at 0 and then at
    // 3.
    qsizetype from = 0;
    for (const QString &needle : needles) {
        const qsizetype at = haystack.indexOf(needle, from);
        // A failed QVERIFY2 returns only from this helper, but it still fails the calling test.
        QVERIFY2(at >= 0,
                 qPrintable(QStringLiteral("\"%1\" missing or out of order").arg(needle)));
        from = at + needle.size();
    }
}

} // namespace

class TestReportBuilder : public QObject
{
    Q_OBJECT

private slots:
    void longListRepeatsHeadersAndNumbersPages();
    void groupsPrintHeadersFootersAndSums();
    void groupHeaderStaysWithItsFirstRow();
    void wrappedTextGrowsItsBand();
    void bandWithNewPageStartsEachRowOnItsOwnPage();
    void labelSheetFillsColumnsThenRows();
};

void TestReportBuilder::longListRepeatsHeadersAndNumbersPages()
{
    const int rowCount = 250;
    const ReportRows rows = ProductRows(rowCount);
    const ReportLayout layout = ProductList();
    const ReportDocument document = BuildReport(layout, rows);

    const int pages = document.pageCount();
    QVERIFY(pages > 1);
    // Top of the page footer: paper height minus bottom margin minus footer height. No product row
    // may end below it.
    const qreal footerTop =
        layout.paperSize().height() - layout.margins.bottom() - layout.pageFooter.height;
    QStringList printed;
    for (int page = 0; page < pages; ++page) {
        const QStringList texts = document.pages.at(page).texts();
        // On every page the header title comes first, then the three column captions, and "página
        // X de Y" comes last.
        QCOMPARE(texts.value(0), QStringLiteral("Relatório de Teste"));
        QCOMPARE(texts.mid(1, 3), QStringList({"Código", "Descrição", "Valor"}));
        QCOMPARE(texts.last(), QStringLiteral("página %1 de %2").arg(page + 1).arg(pages));

        const QStringList names = ProductsOn(document.pages.at(page));
        QVERIFY(!names.isEmpty());
        double pageSum = 0;
        for (const QString &name : names)
            pageSum += ProductValue(name.mid(8).toInt());
        QVERIFY(texts.contains("Subtotal da página: " + FormatMoney(pageSum)));
        printed += names;

        for (const ReportElement &element : document.pages.at(page).elements) {
            if (element.text.startsWith(QStringLiteral("Produto ")))
                QVERIFY(element.rect.bottom() <= footerTop + 1e-6);
        }
    }
    QStringList expected;
    for (int id = 1; id <= rowCount; ++id)
        expected.append(ProductName(id));
    QCOMPARE(printed, expected);

    // 1.25 × 250 × 251 / 2 = 39218.75.
    const double total = 1.25 * rowCount * (rowCount + 1) / 2;
    const QStringList lastPage = document.pages.last().texts();
    QVERIFY(lastPage.contains("Total geral: " + FormatMoney(total)));
    QVERIFY(lastPage.contains(QStringLiteral("Itens: %1").arg(rowCount)));

    QTemporaryDir folder;
    const QString path = folder.filePath("lista.pdf");
    QVERIFY(WriteReportPdf(document, path));
    QStringList needles;
    for (int page = 0; page < pages; ++page) {
        const QStringList names = ProductsOn(document.pages.at(page));
        // Only the first and last product of each page are checked in the PDF, with the grand
        // total only before the last page number.
        needles << "Relatório de Teste"
                << "Código"
                << "Descrição"
                << "Valor" << names.first() << names.last();
        if (page == pages - 1)
            needles << "Total geral: " + FormatMoney(total);
        needles << QStringLiteral("página %1 de %2").arg(page + 1).arg(pages);
    }
    VerifyInOrder(PdfText(path), needles);
}

void TestReportBuilder::groupsPrintHeadersFootersAndSums()
{
    // VALOR comes as a double, "R$ 20,50", "12", the integer 80 and "85,25". The expected totals
    // require each form to be read as money: 10 + 20.50 = 30.50, and 80 + 85.25 = 165.25.
    ReportRows rows({"CATEGORIA", "TAMANHO", "NOME", "VALOR"});
    rows.addRow({"Blusas", "P", "Blusa lisa", 10.0});
    rows.addRow({"Blusas", "P", "Blusa listrada", "R$ 20,50"});
    rows.addRow({"Blusas", "M", "Blusa lisa", "12"});
    rows.addRow({"Calças", "M", "Calça jeans", 80});
    rows.addRow({"Calças", "G", "Calça jeans", "85,25"});

    ReportLayout layout;
    // Builds both header and footer bands. Footers call sum and count without a scope, which the
    // expected texts show to be the current group.
    auto groupBand = [](const QString &caption, const QString &column, bool footer) {
        ReportBand band;
        band.height = 6;
        band.add(ReportItem::computed({0, 0, 150, 6}, [=](const ReportContext &group) {
            if (!footer)
                return caption + ": " + group.text(column);
            return QStringLiteral("%1 %2: %3 (%4)")
                .arg(caption, group.text(column), FormatMoney(group.sum("VALOR")))
                .arg(group.count());
        }));
        return band;
    };
    // CATEGORIA is the outer group and TAMANHO the inner one. A category change closes the size
    // group first, so "Total M" comes before "Total Blusas", and "Tamanho: M" prints again under
    // Calças although the size key is unchanged.
    layout.groups.append({"CATEGORIA", groupBand("Categoria", "CATEGORIA", false),
                          groupBand("Total", "CATEGORIA", true)});
    layout.groups.append(
        {"TAMANHO", groupBand("Tamanho", "TAMANHO", false), groupBand("Total", "TAMANHO", true)});
    layout.detail.height = 6;
    layout.detail.add(ReportItem::field({10, 0, 80, 6}, "NOME"));
    layout.detail.add(ReportItem::field({100, 0, 40, 6}, "VALOR", DisplayFormat::money()));
    layout.summary.height = 6;
    layout.summary.add(ReportItem::computed({0, 0, 150, 6}, [](const ReportContext &report) {
        return QStringLiteral("Total geral: %1 (%2)")
            .arg(FormatMoney(report.sum("VALOR", AggregateScope::Report)))
            .arg(report.count(AggregateScope::Report));
    }));

    const ReportDocument document = BuildReport(layout, rows);
    QCOMPARE(document.pageCount(), 1);
    const QStringList expected = {
        "Categoria: Blusas",
        "Tamanho: P",
        "Blusa lisa",
        "R$ 10,00",
        "Blusa listrada",
        "R$ 20,50",
        "Total P: R$ 30,50 (2)",
        "Tamanho: M",
        "Blusa lisa",
        "R$ 12,00",
        "Total M: R$ 12,00 (1)",
        "Total Blusas: R$ 42,50 (3)",
        "Categoria: Calças",
        "Tamanho: M",
        "Calça jeans",
        "R$ 80,00",
        "Total M: R$ 80,00 (1)",
        "Tamanho: G",
        "Calça jeans",
        "R$ 85,25",
        "Total G: R$ 85,25 (1)",
        "Total Calças: R$ 165,25 (2)",
        "Total geral: R$ 207,75 (5)",
    };
    QCOMPARE(document.pages.first().texts(), expected);
}

void TestReportBuilder::groupHeaderStaysWithItsFirstRow()
{
    // The second header fits at the foot of the first page, its first row does not.
    ReportLayout layout;
    // Printable height of the default page.
    const qreal body =
        layout.paperSize().height() - layout.margins.top() - layout.margins.bottom();
    const qreal headerHeight = 5;
    const int rowsOfFirst = 26;
    // Row height is chosen so the first header, 26 rows and the second header use all of the body
    // but 2 units, which leaves no room for b0's row.
    const qreal rowHeight = (body - 2 * headerHeight - 2) / rowsOfFirst;
    // Confirms the arithmetic: adding one more row to that content overflows the body.
    QVERIFY(rowsOfFirst * rowHeight + 2 * headerHeight + rowHeight > body);

    ReportRows rows({"CATEGORIA", "NOME"});
    for (int row = 0; row < rowsOfFirst; ++row)
        rows.addRow({"A", QStringLiteral("a%1").arg(row)});
    rows.addRow({"B", "b0"});
    ReportGroup group;
    group.keyColumn = "CATEGORIA";
    group.header.height = headerHeight;
    group.header.add(ReportItem::computed({0, 0, 50, headerHeight}, [](const ReportContext &c) {
        return "Categoria: " + c.text("CATEGORIA");
    }));
    layout.groups.append(group);
    layout.detail.height = rowHeight;
    layout.detail.add(ReportItem::field({0, 0, 50, rowHeight}, "NOME"));

    const ReportDocument document = BuildReport(layout, rows);
    QCOMPARE(document.pageCount(), 2);
    // The second header does not stay alone at the foot of page 1; it moves to page 2 with b0.
    QCOMPARE(document.pages.at(0).texts().last(), QStringLiteral("a25"));
    QCOMPARE(document.pages.at(1).texts(), QStringList({"Categoria: B", "b0"}));
}

void TestReportBuilder::wrappedTextGrowsItsBand()
{
    ReportRows rows({"OBS"});
    rows.addRow({QStringLiteral("Tecido de algodão penteado com elastano, lavar à mão, "
                                "não usar alvejante, secar à sombra e passar em temperatura "
                                "baixa.")});
    rows.addRow({QStringLiteral("Curta")});
    ReportLayout layout;
    layout.detail.height = 6;
    // A 40-wide field with word wrap; the long note must grow its band past three times the 6-unit
    // height.
    layout.detail.add(ReportItem::field({0, 0, 40, 6}, "OBS")).setWordWrap();

    const ReportDocument document = BuildReport(layout, rows);
    const QList<ReportElement> &elements = document.pages.first().elements;
    // One element per row, the wrapped text counted once.
    QCOMPARE(elements.size(), 2);
    const QRectF wrapped = elements.at(0).rect;
    const QRectF next = elements.at(1).rect;
    QVERIFY(wrapped.height() > 3 * layout.detail.height);
    // The next row starts below the grown band and keeps the normal height.
    QVERIFY(next.top() >= wrapped.bottom() - 1e-6);
    QCOMPARE(next.height(), layout.detail.height);
}

void TestReportBuilder::bandWithNewPageStartsEachRowOnItsOwnPage()
{
    ReportRows rows({"VENC"});
    for (int day = 10; day <= 12; ++day)
        rows.addRow({QDate(2024, 5, day)});
    ReportLayout layout;
    layout.detail.height = 80;
    // Each row starts on a new page, and the first row adds no empty page before it: three rows
    // give three pages.
    layout.detail.newPageBefore = true;
    layout.detail.add(ReportItem::computed({0, 0, 40, 6}, [](const ReportContext &note) {
        // row() is zero-based, hence the + 1; rowCount() is the total, 3.
        return QStringLiteral("Nº %1 / %2").arg(note.row() + 1).arg(note.rowCount());
    }));
    layout.detail.add(ReportItem::field({50, 0, 40, 6}, "VENC", DisplayFormat::date()));

    const ReportDocument document = BuildReport(layout, rows);
    QCOMPARE(document.pageCount(), 3);
    for (int page = 0; page < 3; ++page) {
        const QString number = QStringLiteral("Nº %1 / 3").arg(page + 1);
        // The date format prints dd/MM/yyyy, so the first page shows 10/05/2024.
        const QString due = QStringLiteral("%1/05/2024").arg(10 + page);
        QCOMPARE(document.pages.at(page).texts(), QStringList({number, due}));
    }
}

// Ten label rows of 27.7 fit between the margins, so 30 labels fill the first page and label 31
// goes to a second one.
void TestReportBuilder::labelSheetFillsColumnsThenRows()
{
    ReportRows rows({"N"});
    for (int label = 1; label <= 31; ++label)
        rows.addRow({label});
    ReportLayout layout;
    layout.margins = {8, 10, 8, 10};
    layout.columns = 3;
    layout.columnSpacing = 2;
    layout.detail.height = 27.7;
    layout.detail.add(ReportItem::field({2, 2, 30, 6}, "N"));

    const ReportDocument document = BuildReport(layout, rows);
    QCOMPARE(document.pageCount(), 2);
    const QList<ReportElement> &first = document.pages.at(0).elements;
    QCOMPARE(first.size(), 30);
    // The width of one column: the content width minus two gaps, divided by three.
    const qreal cell = (layout.contentWidth() - 2 * layout.columnSpacing) / 3;
    for (int index = 0; index < 30; ++index) {
        const ReportElement &label = first.at(index);
        QCOMPARE(label.text, QString::number(index + 1));
        // Labels fill across before down. Index 4 is column 1 of row 1: left is 8 + 2 + cell + 2
        // and top is 10 + 2 + 27.7 = 39.7, the 2 being the field's offset inside its label.
        QCOMPARE(label.rect.left(), 8 + 2 + (index % 3) * (cell + 2));
        QCOMPARE(label.rect.top(), 10 + 2 + (index / 3) * 27.7);
    }
    QCOMPARE(document.pages.at(1).texts(), QStringList({"31"}));
}

QTEST_MAIN(TestReportBuilder)
#include "tst_reportbuilder.moc"
