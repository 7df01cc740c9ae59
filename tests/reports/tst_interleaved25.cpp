/*
 * Checks interleaved 2 of 5 barcodes two ways. First, the bar and space widths generated for a
 * number are compared with strings built from the standard digit patterns, with start and stop
 * codes. Second, a sheet of 30 labels is rendered at 300 dpi, either directly to an image or
 * through a PDF that pdftoppm turns back into a PNG. Each label is then cut out and read back with
 * zbarimg. Elements and Expected both produce strings of 1s and 3s, so a mismatch shows exactly
 * which element differs.
 */
#include "reports/interleaved25.h"
#include "reports/reportbuilder.h"
#include "reports/reportdatasource.h"
#include "reports/reportpainter.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Bar and space widths from left to right, as a string of 1s and 3s.
QString Elements(const BarcodeBars &symbol)
{
    // Widths are rounded to whole modules. The gap after each bar is the next bar's left minus
    // this bar's right edge, so the string alternates bar, space and bar, ending on a bar. Bars at
    // 0 and 2, each 1 wide, give "111".
    QString widths;
    for (int i = 0; i < symbol.bars.size(); ++i) {
        const BarcodeBar &bar = symbol.bars.at(i);
        widths += QString::number(qRound(bar.width));
        if (i + 1 < symbol.bars.size())
            widths += QString::number(qRound(symbol.bars.at(i + 1).left - bar.left - bar.width));
    }
    return widths;
}

// The standard's patterns, narrow 1 and wide 3.
QString Pattern(QChar digit)
{
    static const QStringList patterns = {"11331", "31113", "13113", "33111", "11313",
                                         "31311", "13311", "11133", "31131", "13131"};
    // Indexed by digit value; each entry is five element widths with exactly two wide ones, so a
    // digit spans 9 modules.
    return patterns.at(digit.digitValue());
}

QString Expected(const QString &digits)
{
    // Start code of four narrow elements. Each pair of digits then interleaves its first digit's
    // pattern as bar widths with its second digit's pattern as space widths. The stop code is wide
    // bar, narrow space, narrow bar. The loop condition drops a trailing odd digit. For "20", bars
    // "13113" and spaces "11331" give "1131131331".
    QString widths = QStringLiteral("1111");
    for (int i = 0; i + 1 < digits.size(); i += 2) {
        const QString bars = Pattern(digits.at(i));
        const QString spaces = Pattern(digits.at(i + 1));
        for (int j = 0; j < 5; ++j)
            widths += QString(bars.at(j)) + spaces.at(j);
    }
    return widths + QStringLiteral("311");
}

ReportLayout LabelSheet()
{
    // Three columns 2 apart inside 8 mm side margins and 10 mm top and bottom margins, with labels
    // 27.7 mm tall. Each label is a box holding a reference line and the barcode, both inset from
    // the box.
    ReportLayout layout;
    layout.margins = {8, 10, 8, 10};
    layout.columns = 3;
    layout.columnSpacing = 2;
    layout.detail.height = 27.7;
    const qreal width = layout.columnWidth();
    layout.detail.add(ReportItem::box({0, 0, width, 27.7}));
    layout.detail.add(ReportItem::computed({2, 1, width - 4, 5}, [](const ReportContext &label) {
        return " Ref.: " + label.text("REF");
    }));
    layout.detail.add(ReportItem::barcodeField({3, 7, width - 6, 18}, "COD_BARRAS"));
    return layout;
}

// Each label cut out on its own, so that the reader has to find every one.
QStringList DecodeLabels(const QImage &page, const ReportPage &layout, const QString &folder)
{
    // Report rectangles are in millimetres. At the 300 dpi set by the caller, 11811 dots per metre
    // give about 11.81 pixels per millimetre.
    const qreal dotsPerMm = page.dotsPerMeterX() / 1000.0;
    QStringList files;
    for (const ReportElement &element : layout.elements) {
        if (element.kind != ReportElement::Box)
            continue;
        // Cuts half a millimetre inside each box on every side, one PNG per box. Boxes are the
        // only element kind used to locate labels.
        const QRectF cell = element.rect.adjusted(0.5, 0.5, -0.5, -0.5);
        const QRect pixels(qRound(cell.left() * dotsPerMm), qRound(cell.top() * dotsPerMm),
                           qRound(cell.width() * dotsPerMm), qRound(cell.height() * dotsPerMm));
        const QString file =
            QDir(folder).filePath(QStringLiteral("label%1.png").arg(files.size()));
        // Any failed save returns an empty list, which then fails the caller's count of 30.
        if (!page.copy(pixels).save(file))
            return {};
        files.append(file);
    }
    QProcess zbar;
    // Disables every symbology and then enables only interleaved 2 of 5. Raw output prints one
    // decoded number per line, and quiet mode drops the summary. After two minutes without
    // finishing, an empty list is returned.
    zbar.start("zbarimg", QStringList({"--raw", "-q", "-Sdisable", "-Si25.enable"}) + files);
    if (!zbar.waitForFinished(120000))
        return {};
    // Empty lines are skipped, so the list size equals the number of symbols read.
    return QString::fromLatin1(zbar.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

} // namespace

class TestInterleaved25 : public QObject
{
    Q_OBJECT

private slots:
    void barsFollowTheStandardPatterns_data();
    void barsFollowTheStandardPatterns();
    void labelsDecodeBackToTheirDigits_data();
    void labelsDecodeBackToTheirDigits();
};

void TestInterleaved25::barsFollowTheStandardPatterns_data()
{
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QString>("elements");
    QTest::addColumn<int>("modules");

    // Start 1111, then the pair 2 and 0 at 18 modules, then stop 311: 4 + 18 + 5 = 27 modules.
    QTest::newRow("starts with 2 and 0") << "20"
                                         << "1111"
                                            "1131131331"
                                            "311"
                                         << 27;
    // Seven pairs at 18 modules each, plus 9 for start and stop, give 135.
    QTest::newRow("fourteen digits") << "20150316143005" << Expected("20150316143005") << 135;
    // Thirteen digits are encoded as the first twelve, six pairs: 108 + 9 = 117 modules.
    QTest::newRow("odd length drops the last digit")
        << "2015031614300" << Expected("201503161430") << 117;
    QTest::newRow("no number: start and stop") << ""
                                               << "1111311" << 9;
    // Unlike an empty number, which still gets start and stop, a non-digit gives no bars and zero
    // modules.
    QTest::newRow("not digits: nothing") << "12A4"
                                         << "" << 0;
}

void TestInterleaved25::barsFollowTheStandardPatterns()
{
    QFETCH(QString, digits);
    QFETCH(QString, elements);
    QFETCH(int, modules);

    const BarcodeBars symbol = Interleaved2of5Bars(digits);
    QCOMPARE(Elements(symbol), elements);
    QCOMPARE(qRound(symbol.modules), modules);
}

void TestInterleaved25::labelsDecodeBackToTheirDigits_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("decoded");
    QTest::addColumn<bool>("throughPdf");

    QTest::newRow("pdf") << "20150316143005"
                         << "20150316143005" << true;
    QTest::newRow("screen image") << "20150316143005"
                                  << "20150316143005" << false;
    // Only twelve digits are printed, so only twelve are read back.
    QTest::newRow("thirteen digits") << "2015031614300"
                                     << "201503161430" << true;
}

void TestInterleaved25::labelsDecodeBackToTheirDigits()
{
    QFETCH(QString, number);
    QFETCH(QString, decoded);
    QFETCH(bool, throughPdf);

    ReportRows rows({"REF", "COD_BARRAS"});
    // 30 labels fill exactly one page, which the next check requires.
    for (int label = 0; label < 30; ++label)
        rows.addRow({"1020", number});
    const ReportDocument document = BuildReport(LabelSheet(), rows);
    QCOMPARE(document.pageCount(), 1);

    QTemporaryDir folder;
    const QString png = folder.filePath("etiquetas-1.png");
    if (throughPdf) {
        const QString pdf = folder.filePath("etiquetas.pdf");
        QVERIFY(WriteReportPdf(document, pdf));
        // With -singlefile, pdftoppm appends ".png" to the given prefix, so both branches leave
        // the image at the same etiquetas-1.png path.
        QCOMPARE(QProcess::execute("pdftoppm", {"-r", "300", "-png", "-singlefile", pdf,
                                                folder.filePath("etiquetas-1")}),
                 0);
    } else {
        QVERIFY(RenderReportPage(document, 0, 300).save(png));
    }
    QImage page(png);
    QVERIFY(!page.isNull());
    // Set to the 300 dpi both branches render at, because DecodeLabels converts millimetres to
    // pixels from this value.
    page.setDotsPerMeterX(qRound(300 / 0.0254));
    const QStringList found = DecodeLabels(page, document.pages.first(), folder.path());
    QCOMPARE(found.size(), 30);
    for (const QString &digits : found)
        QCOMPARE(digits, decoded);
}

QTEST_MAIN(TestInterleaved25)
#include "tst_interleaved25.moc"
