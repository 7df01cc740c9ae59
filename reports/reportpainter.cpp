/*
 * Turns a laid-out report page into painter calls: element rectangles and pen widths are in
 * millimetres and are scaled to device dots by a dotsPerMm factor. PaintReportPage walks the
 * page's elements and dispatches on their kind to text, line, box, image or barcode drawing.
 * RenderReportPage runs it on a white image for the preview, with raster set so bars snap to whole
 * pixels. PaintReport first sets a zero-margin page layout and then runs it once per page on a
 * printer or PDF writer. PrintReport and WriteReportPdf only prepare their device before handing
 * off to PaintReport.
 */
#include "reports/reportpainter.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <cmath>

namespace {

// The quiet zone readers need on each side of an Interleaved 2 of 5 symbol.
constexpr qreal QuietModules = 10;
// A short symbol (start and stop alone) is not blown up across a wide label.
constexpr qreal WidestModuleMm = 0.5;

// Scales every coordinate alike; at 300 dpi (about 11.81 dots per mm) a 10 mm wide rectangle
// becomes about 118 dots wide.
QRectF ToDevice(const QRectF &rect, qreal dotsPerMm)
{
    return QRectF(rect.x() * dotsPerMm, rect.y() * dotsPerMm, rect.width() * dotsPerMm,
                  rect.height() * dotsPerMm);
}

void PaintBars(QPainter &painter, const ReportElement &element, qreal dotsPerMm, bool raster)
{
    const QRectF area = ToDevice(element.rect, dotsPerMm);
    const BarcodeBars &bars = element.bars;
    // One module is the area's width split over the symbol plus both quiet zones, capped at
    // WidestModuleMm; a 50 mm area at 10 dots/mm with 80 modules gives 500 / (80 + 20) = 5 dots,
    // exactly the cap.
    qreal module =
        qMin(area.width() / (bars.modules + 2 * QuietModules), WidestModuleMm * dotsPerMm);
    // Flooring puts every bar edge on a pixel boundary; below one pixel the fraction is kept,
    // since flooring would give bars of zero width.
    if (raster && module >= 1)
        module = std::floor(module);
    // Centres the bars in the area, so whatever width is left over is split evenly between the two
    // sides.
    qreal left = area.center().x() - bars.modules * module / 2;
    if (raster)
        left = std::round(left);
    painter.save();
    // On a raster device, antialiasing is switched off so bar edges come out pure black and white.
    painter.setRenderHint(QPainter::Antialiasing, !raster);
    // Bar positions and widths are counted in modules, and each bar spans the full height of the
    // area.
    for (const BarcodeBar &bar : bars.bars) {
        painter.fillRect(
            QRectF(left + bar.left * module, area.top(), bar.width * module, area.height()),
            Qt::black);
    }
    painter.restore();
}

void PaintImage(QPainter &painter, const ReportElement &element, qreal dotsPerMm)
{
    const QRectF area = ToDevice(element.rect, dotsPerMm);
    // The image is fitted inside the area with its aspect ratio kept, anchored at the top-left
    // corner and not centred.
    const QSizeF size = QSizeF(element.image.size()).scaled(area.size(), Qt::KeepAspectRatio);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(area.topLeft(), size), element.image);
    painter.restore();
}

QPen PenOf(const ReportElement &element, qreal dotsPerMm)
{
    // Pen width is millimetres scaled to dots, never thinner than one dot, so hairlines still
    // show.
    QPen pen(Qt::black, qMax(element.penWidth * dotsPerMm, 1.0));
    // Flat caps end lines exactly at their endpoints, and miter joins keep box corners square.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

} // namespace

void PaintReportPage(QPainter &painter, const ReportPage &page, qreal dotsPerMm, bool raster)
{
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const ReportElement &element : page.elements) {
        switch (element.kind) {
        case ReportElement::Text:
            painter.setPen(Qt::black);
            painter.setFont(element.font);
            painter.drawText(ToDevice(element.rect, dotsPerMm), element.flags, element.text);
            break;
        case ReportElement::Line: {
            const QRectF line = ToDevice(element.rect, dotsPerMm);
            painter.setPen(PenOf(element, dotsPerMm));
            // Draws the rectangle's diagonal, so a horizontal rule is stored as a rectangle of
            // zero height.
            painter.drawLine(line.topLeft(), line.bottomRight());
            break;
        }
        case ReportElement::Box:
            painter.setPen(PenOf(element, dotsPerMm));
            // Only a valid fill colour paints the inside; otherwise the box is just its outline.
            painter.setBrush(element.fill.isValid() ? QBrush(element.fill) : QBrush());
            painter.drawRect(ToDevice(element.rect, dotsPerMm));
            // Clears the brush so this box's fill does not carry over to later elements.
            painter.setBrush(QBrush());
            break;
        case ReportElement::Image:
            PaintImage(painter, element, dotsPerMm);
            break;
        case ReportElement::Bars:
            PaintBars(painter, element, dotsPerMm, raster);
            break;
        }
    }
    painter.restore();
}

QImage RenderReportPage(const ReportDocument &document, int page, qreal dpi)
{
    // An out-of-range page gives a null image.
    if (page < 0 || page >= document.pageCount())
        return {};
    // 25.4 mm per inch: 96 dpi gives about 3.78 dots per mm, so 210 mm of paper width becomes 794
    // pixels.
    const qreal dotsPerMm = dpi / 25.4;
    const QSize size(qRound(document.paperSize.width() * dotsPerMm),
                     qRound(document.paperSize.height() * dotsPerMm));
    QImage image(size, QImage::Format_RGB32);
    // Fonts are sized in points, so the image carries the resolution too.
    const int dotsPerMeter = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    // RGB32 pixels start undefined, so the paper is painted white before anything is drawn.
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintReportPage(painter, document.pages.at(page), dotsPerMm, true);
    return image;
}

bool PaintReport(const ReportDocument &document, QPagedPaintDevice &device,
                 const ReportProgress &progress)
{
    // Paper size and orientation come from the document; zero margins must be set before begin()
    // so that item coordinates start at the paper's corner.
    device.setPageLayout(QPageLayout(QPageSize(document.pageSize), document.orientation,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const qreal dotsPerMm = device.logicalDpiX() / 25.4;
    for (int page = 0; page < document.pageCount(); ++page) {
        // Progress is reported before each page as (pages done, total); a false return stops the
        // output with a failure.
        if (progress && !progress(page, document.pageCount()))
            return false;
        // Every page after the first starts on a fresh device page.
        if (page > 0 && !device.newPage())
            return false;
        PaintReportPage(painter, document.pages.at(page), dotsPerMm, false);
    }
    // The final call has done equal to total, which lets a progress dialog close.
    if (progress)
        progress(document.pageCount(), document.pageCount());
    return painter.end();
}

bool PrintReport(const ReportDocument &document, QPrinter &printer, const ReportProgress &progress)
{
    // Items are placed from the paper's corner, not from the printable area.
    printer.setFullPage(true);
    printer.setDocName(document.name);
    return PaintReport(document, printer, progress);
}

bool WriteReportPdf(const ReportDocument &document, const QString &path,
                    const ReportProgress &progress)
{
    {
        // The writer lives in its own scope, so it is destroyed and the file is finished before
        // its size is checked.
        QPdfWriter writer(path);
        // At 600 dpi, PaintReport's dotsPerMm comes to about 23.6.
        writer.setResolution(600);
        writer.setTitle(document.name);
        writer.setCreator(QStringLiteral("Sistema Comercial"));
        if (!PaintReport(document, writer, progress))
            return false;
    }
    return QFileInfo(path).size() > 0;
}
