/*
 * Drives the report preview window with a sale list layout built in this file. It covers page
 * navigation and zoom through named actions, saving a PDF through replaceable dialog callbacks,
 * and carrying on after a callback throws. Logo, SaleLines and SaleList build the input, and Shown
 * and Trigger read and drive the window by object name. Each test calls prepare with the layout
 * and rows before it uses the preview.
 */
#include "data/money.h"
#include "reports/companyheader.h"
#include "reports/reportbuilder.h"
#include "reports/reportcontext.h"
#include "reports/reportdatasource.h"
#include "reports/reportpainter.h"
#include "reports/reportpreview.h"
#include "tests/support/pdftext.h"

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Draws a 240x140 image in memory and returns its PNG bytes, so the company header gets a logo
// without any file on disk.
QByteArray Logo()
{
    QImage image(240, 140, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(30, 90, 160));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(10, 10, 220, 120), 24, 24);
    painter.setPen(Qt::white);
    painter.setFont(QFont("DejaVu Sans", 40, QFont::Bold));
    painter.drawText(image.rect(), Qt::AlignCenter, "BV");
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

ReportRows SaleLines(int count)
{
    static const QStringList colours = {"Azul", "Preto", "Branco", "Vermelho"};
    ReportRows rows({"REF", "ITEM", "COR", "QUANT", "VALOR_UNI", "VALOR_TOTAL"});
    for (int line = 1; line <= count; ++line) {
        const double price = 19.9 + line;
        const int quantity = 1 + line % 3;
        rows.addRow({QString::number(1000 + line), QStringLiteral("Camiseta modelo %1").arg(line),
                     colours.at(line % colours.size()), quantity, price, price * quantity});
    }
    return rows;
}

// Builds the layout section by section: page header, title, column header, detail, summary and
// page footer. Each column heading sits at the same x position as the detail field below it: 0,
// 22, 90, 115, 130 and 160.
ReportLayout SaleList()
{
    ReportLayout layout;
    layout.name = "Lista de Compras";
    AddCompanyHeader(layout.pageHeader, Logo(), "Brevantino Confecções Ltda", "12.345.678/0001-90",
                     "(11) 5555-0000");
    // The rule at y 21 lies under the company header, and a height of 23 leaves room beneath it.
    layout.pageHeader.add(ReportItem::line({0, 21}, {190, 21}, 0.4));
    layout.pageHeader.height = 23;
    layout.title.height = 24;
    layout.title.add(ReportItem::staticText({0, 0, 120, 8}, "Lista de Compras"))
        .setBold()
        .setPointSize(14);
    layout.title.add(ReportItem::staticText({0, 9, 120, 6}, "Cod. Compra: 4321"));
    layout.title.add(ReportItem::barcode({120, 0, 70, 20}, "20150316143005"));
    const QList<QPair<QString, qreal>> heads = {
        {"Referência", 0}, {"Descrição", 22}, {"Cor", 90}, {"QTD", 115}};
    layout.columnHeader.height = 7;
    for (const auto &head : heads)
        layout.columnHeader.add(ReportItem::staticText({head.second, 0, 30, 6}, head.first))
            .setBold();
    layout.columnHeader.add(ReportItem::staticText({130, 0, 24, 6}, "Preço Uni.", Qt::AlignRight))
        .setBold();
    layout.columnHeader.add(ReportItem::staticText({160, 0, 30, 6}, "Total.", Qt::AlignRight))
        .setBold();
    layout.columnHeader.add(ReportItem::line({0, 6.5}, {190, 6.5}));
    layout.detail.height = 6;
    layout.detail.add(ReportItem::field({0, 0, 20, 6}, "REF"));
    layout.detail.add(ReportItem::field({22, 0, 66, 6}, "ITEM"));
    layout.detail.add(ReportItem::field({90, 0, 24, 6}, "COR"));
    // QUANT uses the number format. The two price fields use money and are right-aligned, matching
    // the right-aligned headings at x 130 and 160.
    layout.detail.add(ReportItem::field({115, 0, 12, 6}, "QUANT", DisplayFormat::number()));
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    layout.detail.add(
        ReportItem::field({130, 0, 24, 6}, "VALOR_UNI", DisplayFormat::money(), right));
    layout.detail.add(
        ReportItem::field({160, 0, 30, 6}, "VALOR_TOTAL", DisplayFormat::money(), right));
    layout.summary.height = 10;
    // The summary text comes from the context's sum of VALOR_TOTAL over the rows, formatted as
    // money.
    layout.summary
        .add(ReportItem::computed(
            {100, 2, 90, 6},
            [](const ReportContext &sale) {
                return "Total da Compra: " + FormatMoney(sale.sum("VALOR_TOTAL"));
            },
            Qt::AlignRight | Qt::AlignVCenter))
        .setBold();
    layout.pageFooter.height = 8;
    layout.pageFooter.add(ReportItem::line({0, 1}, {190, 1}));
    // The save test reads this page number back from the PDF as "página 1 de 1".
    layout.pageFooter.add(ReportItem::pageNumber({100, 2, 90, 6}));
    return layout;
}

// Returns the pixmap shown by the label named pageView, which is the current page at the current
// zoom. The tests compare these images for equality and size.
QImage Shown(ReportPreview &preview)
{
    return preview.findChild<QLabel *>("pageView")->pixmap().toImage();
}

// Fails with the action's name when no QAction has that object name; otherwise triggers the
// action.
void Trigger(ReportPreview &preview, const char *name)
{
    QAction *action = preview.findChild<QAction *>(name);
    QVERIFY2(action, name);
    action->trigger();
}

} // namespace

class TestReportPreview : public QObject
{
    Q_OBJECT

private slots:
    void navigatesPagesAndZooms();
    void savesThroughTheChosenFile_data();
    void savesThroughTheChosenFile();
    void aFailingButtonShowsItsErrorAndThePreviewGoesOn();
};

void TestReportPreview::navigatesPagesAndZooms()
{
    // Eighty lines are enough to fill at least two pages, so there is something to navigate.
    const ReportRows rows = SaleLines(80);
    ReportPreview preview;
    QVERIFY(preview.prepare(SaleList(), rows));
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    const int pages = preview.document().pageCount();
    QVERIFY(pages >= 2);

    auto *pageLabel = preview.findChild<QLabel *>("pageLabel");
    QCOMPARE(pageLabel->text(), QStringLiteral("Página 1 de %1").arg(pages));
    const QImage first = Shown(preview);
    QVERIFY(!first.isNull());

    // Screenshots are written only when SC_SCREENSHOT_DIR is set. The window is resized and given
    // a short wait before it is grabbed.
    const QString screenshots = qEnvironmentVariable("SC_SCREENSHOT_DIR");
    if (!screenshots.isEmpty()) {
        QDir().mkpath(screenshots);
        preview.resize(1000, 820);
        QTest::qWait(50);
        QVERIFY(preview.grab().save(QDir(screenshots).filePath("report-preview.png")));
        QVERIFY(RenderReportPage(preview.document(), 0, 110)
                    .save(QDir(screenshots).filePath("report-page.png")));
    }

    Trigger(preview, "actionNextPage");
    QCOMPARE(pageLabel->text(), QStringLiteral("Página 2 de %1").arg(pages));
    // The next page looks different, and going back to the first page gives exactly the same image
    // as before.
    QVERIFY(Shown(preview) != first);
    Trigger(preview, "actionLastPage");
    QCOMPARE(pageLabel->text(), QStringLiteral("Página %1 de %1").arg(pages));
    // On the last page the next-page action is disabled.
    QVERIFY(!preview.findChild<QAction *>("actionNextPage")->isEnabled());
    Trigger(preview, "actionFirstPage");
    QCOMPARE(Shown(preview), first);

    const QSize before = Shown(preview).size();
    // From the starting zoom, one step in shows 125%, and two steps out from there show 75%. Each
    // width must be within 2 pixels of the starting width scaled by that factor.
    Trigger(preview, "actionZoomIn");
    QCOMPARE(preview.findChild<QComboBox *>("zoomBox")->currentText(), QStringLiteral("125%"));
    const QSize larger = Shown(preview).size();
    QVERIFY(qAbs(larger.width() - before.width() * 1.25) <= 2);
    Trigger(preview, "actionZoomOut");
    Trigger(preview, "actionZoomOut");
    QCOMPARE(preview.findChild<QComboBox *>("zoomBox")->currentText(), QStringLiteral("75%"));
    QVERIFY(qAbs(Shown(preview).width() - before.width() * 0.75) <= 2);
}

// Each row gives the name the user picks, the file that must result, and the prefix of any error
// message. A missing folder makes the save fail.
void TestReportPreview::savesThroughTheChosenFile_data()
{
    QTest::addColumn<QString>("chosen");  // relative to a fresh folder; empty: cancelled
    QTest::addColumn<QString>("written"); // the file expected, or empty
    QTest::addColumn<QString>("error");

    QTest::newRow("chosen file") << "venda.pdf"
                                 << "venda.pdf"
                                 << "";
    QTest::newRow("extension added") << "venda"
                                     << "venda.pdf"
                                     << "";
    QTest::newRow("cancelled") << ""
                               << ""
                               << "";
    QTest::newRow("folder missing") << "nao-existe/venda.pdf"
                                    << ""
                                    << "Não foi possível salvar o arquivo ";
}

void TestReportPreview::savesThroughTheChosenFile()
{
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QFETCH(QString, error);

    QTemporaryDir folder;
    const ReportRows rows = SaleLines(3);
    ReportPreview preview;
    QVERIFY(preview.prepare(SaleList(), rows));
    QString suggested;
    QStringList errors;
    ReportPreviewDialogs dialogs;
    // Replaces the save dialog: it records the suggested name and returns a path inside the
    // temporary folder, or an empty string to act as cancel.
    dialogs.chooseSaveFile = [&](const QString &suggestion) {
        suggested = suggestion;
        return chosen.isEmpty() ? QString() : folder.filePath(chosen);
    };
    dialogs.showError = [&](const QString &message) { errors.append(message); };
    preview.setDialogs(dialogs);

    Trigger(preview, "actionSavePdf");
    QVERIFY(suggested.endsWith("Lista de Compras.pdf"));
    // Only the expected PDF may exist, so a cancelled or failed save leaves no file behind.
    QCOMPARE(QDir(folder.path()).entryList({"*.pdf"}, QDir::Files),
             written.isEmpty() ? QStringList() : QStringList({written}));
    if (!written.isEmpty()) {
        // Three lines fit on one page. The extracted text must contain the header, the CNPJ line,
        // a detail line and the footer's page number.
        const QString text = PdfText(folder.filePath(written));
        QVERIFY(text.contains("Brevantino Confecções Ltda"));
        QVERIFY(text.contains("CNPJ: 12.345.678/0001-90 - Fone: (11) 5555-0000"));
        QVERIFY(text.contains("Camiseta modelo 3"));
        QVERIFY(text.contains("página 1 de 1"));
    }
    QCOMPARE(errors.size(), error.isEmpty() ? 0 : 1);
    if (!error.isEmpty())
        QCOMPARE(errors.first(), error + folder.filePath(chosen));
}

void TestReportPreview::aFailingButtonShowsItsErrorAndThePreviewGoesOn()
{
    const ReportRows rows = SaleLines(80);
    ReportPreview preview;
    QVERIFY(preview.prepare(SaleList(), rows));
    QStringList errors;
    ReportPreviewDialogs dialogs;
    // Both callbacks throw, one a DbError and one a std::runtime_error. Each must reach showError
    // with its own message, in the order the actions were triggered.
    dialogs.chooseSaveFile = [](const QString &) -> QString {
        throw DbError(QStringLiteral("Sem espaço no disco"));
    };
    dialogs.choosePrinter = [](QPrinter &) -> bool { throw std::runtime_error("printer gone"); };
    dialogs.showError = [&](const QString &message) { errors.append(message); };
    preview.setDialogs(dialogs);

    Trigger(preview, "actionSavePdf");
    Trigger(preview, "actionPrint");
    QCOMPARE(errors, QStringList({"Sem espaço no disco", "printer gone"}));
    Trigger(preview, "actionNextPage");
    // The preview still navigates after the errors. currentPage counts from zero, so one step from
    // the first page gives 1.
    QCOMPARE(preview.currentPage(), 1);
}

QTEST_MAIN(TestReportPreview)
#include "tst_reportpreview.moc"
