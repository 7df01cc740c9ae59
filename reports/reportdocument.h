#pragma once
// A report laid out into pages of ready-to-draw elements: every text filled
// in, every page numbered. Tests read it; the painter draws it.

#include "reports/interleaved25.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QStringList>

struct ReportElement
{
    enum Kind { Text, Line, Box, Image, Bars };

    Kind kind = Text;
    QRectF rect; // millimetres from the paper's corner; a line runs corner to corner
    QString text;
    QFont font;
    int flags = 0;
    qreal penWidth = 0;
    QColor fill;
    QImage image;
    BarcodeBars bars;
};

struct ReportPage
{
    QList<ReportElement> elements;

    // The texts of the page from top to bottom, left to right.
    QStringList texts() const;
};

struct ReportDocument
{
    QString name;
    QPageSize::PageSizeId pageSize = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QSizeF paperSize; // millimetres, in the orientation
    QList<ReportPage> pages;

    int pageCount() const { return int(pages.size()); }
};
