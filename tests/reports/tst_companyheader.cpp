/*
 * Checks the company header that is added to a report's page header: it prints the company name
 * and one line joining the tax number and phone, and it draws the logo only when the stored bytes
 * decode as an image. One data-driven test builds a one-row report under that header for three
 * kinds of logo bytes. It then checks the first page's texts in order and how many images are
 * drawn at what size. It also checks that the detail row begins below every header element.
 */
#include "reports/companyheader.h"
#include "reports/reportbuilder.h"
#include "reports/reportdatasource.h"

#include <QBuffer>
#include <QTest>

namespace {

// Encodes a solid 120 by 60 pixel image as JPEG in memory, so the header receives bytes it can
// decode; the drawn image is later expected at this same size.
QByteArray JpegLogo()
{
    QImage image(120, 60, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

} // namespace

class TestCompanyHeader : public QObject
{
    Q_OBJECT

private slots:
    void printsLogoNameAndTaxLine_data();
    void printsLogoNameAndTaxLine();
};

void TestCompanyHeader::printsLogoNameAndTaxLine_data()
{
    QTest::addColumn<QByteArray>("logo");
    QTest::addColumn<bool>("pictureDrawn");

    QTest::newRow("stored logo") << JpegLogo() << true;
    QTest::newRow("no logo") << QByteArray() << false;
    // Bytes that are not a picture give the same texts as no logo at all, and no image.
    QTest::newRow("unreadable logo") << QByteArray("not a picture") << false;
}

void TestCompanyHeader::printsLogoNameAndTaxLine()
{
    QFETCH(QByteArray, logo);
    QFETCH(bool, pictureDrawn);

    ReportLayout layout;
    AddCompanyHeader(layout.pageHeader, logo, "Brevantino Confecções Ltda", "12.345.678/0001-90",
                     "(11) 5555-0000");
    layout.detail.height = 6;
    layout.detail.add(ReportItem::field({0, 0, 50, 6}, "ITEM"));
    ReportRows rows({"ITEM"});
    rows.addRow({"Camiseta"});

    const ReportDocument document = BuildReport(layout, rows);
    const ReportPage &page = document.pages.first();
    QCOMPARE(page.texts(),
             QStringList({"Brevantino Confecções Ltda",
                          "CNPJ: 12.345.678/0001-90 - Fone: (11) 5555-0000", "Camiseta"}));
    int pictures = 0;
    qreal headerBottom = 0;
    for (const ReportElement &element : page.elements) {
        if (element.kind == ReportElement::Image) {
            ++pictures;
            QCOMPARE(element.image.size(), QSize(120, 60));
        }
        // Every element except the detail row counts toward the header's bottom, the logo
        // included.
        if (element.text != "Camiseta")
            headerBottom = qMax(headerBottom, element.rect.bottom());
    }
    QCOMPARE(pictures, pictureDrawn ? 1 : 0);
    // The row starts below the whole header, logo included.
    QVERIFY(page.elements.last().rect.top() >= headerBottom - 1e-6);
}

QTEST_MAIN(TestCompanyHeader)
#include "tst_companyheader.moc"
