#pragma once
// A report layout is plain data: bands of items placed in millimetres. Each
// print-out declares one; the builder lays it out into pages and the painter
// draws the pages on a printer, a PDF file or the preview.

#include "reports/reportformat.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>

#include <functional>

class ReportContext;

using ReportExpression = std::function<QString(const ReportContext &)>;

struct ReportItem
{
    enum Kind { Text, Field, Computed, PageNumber, Picture, Barcode, Line, Box };

    Kind kind = Text;
    QRectF rect;    // millimetres from the band's top-left corner
    QString text;   // static text, or the page-number pattern with %1 and %2
    QString column; // field, picture blob or barcode digits
    DisplayFormat format;
    ReportExpression expression; // computed text, or barcode digits
    QByteArray picture;
    QString pictureFile;

    QString fontFamily;  // empty: the layout's font
    qreal pointSize = 0; // 0: the layout's size
    bool bold = false;
    bool italic = false;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool wordWrap = false;
    bool stretch = false; // the band grows to hold all of the wrapped text

    qreal penWidth = 0.2; // millimetres, lines and boxes
    QColor fill;          // boxes; invalid means not filled

    static ReportItem staticText(const QRectF &rect, const QString &text,
                                 Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    static ReportItem field(const QRectF &rect, const QString &column,
                            const DisplayFormat &format = {},
                            Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    static ReportItem computed(const QRectF &rect, const ReportExpression &expression,
                               Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    // "página N de M" unless another pattern is given.
    static ReportItem pageNumber(const QRectF &rect,
                                 Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter,
                                 const QString &pattern = QString());
    static ReportItem pictureData(const QRectF &rect, const QByteArray &bytes);
    static ReportItem pictureFromFile(const QRectF &rect, const QString &path);
    static ReportItem pictureField(const QRectF &rect, const QString &column);
    // Interleaved 2 of 5 of a fixed number, a column, or a computed text.
    static ReportItem barcode(const QRectF &rect, const QString &digits);
    static ReportItem barcodeField(const QRectF &rect, const QString &column);
    static ReportItem barcodeComputed(const QRectF &rect, const ReportExpression &expression);
    static ReportItem line(const QPointF &from, const QPointF &to, qreal width = 0.2);
    static ReportItem box(const QRectF &rect, qreal width = 0.2);

    ReportItem &setBold(bool on = true);
    ReportItem &setItalic(bool on = true);
    ReportItem &setPointSize(qreal size);
    ReportItem &setFontFamily(const QString &family);
    ReportItem &setAlignment(Qt::Alignment flags);
    ReportItem &setWordWrap(bool on = true, bool growBand = true);
    ReportItem &setFill(const QColor &colour);

    QFont resolvedFont(const QFont &base) const;
};

struct ReportBand
{
    qreal height = 0; // millimetres
    QList<ReportItem> items;
    bool newPageBefore = false; // start on a fresh page, unless the page holds no rows yet

    ReportItem &add(const ReportItem &item);
    bool isEmpty() const { return height <= 0 && items.isEmpty(); }
};

// Rows of equal key (consecutive) form a group with its own header, footer and sums.
struct ReportGroup
{
    QString keyColumn;
    ReportBand header;
    ReportBand footer;
};

struct ReportLayout
{
    QString name; // the document's name in the PDF and the print queue
    QPageSize::PageSizeId pageSize = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{10, 10, 10, 10}; // millimetres
    QFont font{QStringLiteral("DejaVu Sans"), 9};

    ReportBand pageHeader;
    ReportBand title;
    ReportBand columnHeader;
    QList<ReportGroup> groups; // outermost first
    ReportBand detail;
    ReportBand summary;
    ReportBand pageFooter;
    bool pageHeaderOnFirstPage = true;

    // Label sheets: the detail band repeats across this many columns before
    // moving down; items of the detail band are placed relative to their cell.
    int columns = 1;
    qreal columnSpacing = 0;

    QSizeF paperSize() const;   // millimetres, in the chosen orientation
    qreal contentWidth() const; // between the side margins
    qreal columnWidth() const;
};

// The text an item prints (or encodes, for a barcode) in the given context.
QString ResolveItemText(const ReportItem &item, const ReportContext &context);
