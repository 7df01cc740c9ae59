#pragma once
// Draws laid-out report pages on any paint device: the printer, a PDF file or
// an image for the preview.

#include "reports/reportdocument.h"
#include "reports/reportpaginator.h"

#include <QImage>

class QPagedPaintDevice;
class QPainter;
class QPrinter;

// Draws one page with the painter's origin at the paper's corner. On a raster
// device, bars are snapped to whole pixels so that barcodes stay sharp.
void PaintReportPage(QPainter &painter, const ReportPage &page, qreal dotsPerMm, bool raster);

// One page as a picture at the given resolution, on white paper.
QImage RenderReportPage(const ReportDocument &document, int page, qreal dpi);

// Every page on a printer or PDF writer, paper size and orientation included.
bool PaintReport(const ReportDocument &document, QPagedPaintDevice &device,
                 const ReportProgress &progress = {});

bool PrintReport(const ReportDocument &document, QPrinter &printer,
                 const ReportProgress &progress = {});

bool WriteReportPdf(const ReportDocument &document, const QString &path,
                    const ReportProgress &progress = {});
