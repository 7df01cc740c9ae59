/*
 * Builds the items of a report layout and answers the layout's page geometry. The factories set an
 * item's kind and the fields that kind reads; the setters return the item, so calls chain on the
 * reference ReportBand::add hands back. ResolveItemText turns an item into its printed text for a
 * given context, and resolvedFont merges the item's font settings into the layout's font; the
 * paginator uses both to measure wrapped text.
 */
#include "reports/reportlayout.h"

#include "reports/reportcontext.h"

namespace {

// "Right" alone means right and centred in the height, as in every other column.
Qt::Alignment Normalized(Qt::Alignment alignment)
{
    // Example: AlignRight becomes AlignRight | AlignVCenter, while AlignRight | AlignTop keeps its
    // top.
    if (!(alignment & Qt::AlignVertical_Mask))
        alignment |= Qt::AlignVCenter;
    return alignment;
}

} // namespace

ReportItem ReportItem::staticText(const QRectF &rect, const QString &text, Qt::Alignment alignment)
{
    ReportItem item;
    item.kind = Text;
    item.rect = rect;
    item.text = text;
    item.alignment = Normalized(alignment);
    return item;
}

ReportItem ReportItem::field(const QRectF &rect, const QString &column,
                             const DisplayFormat &format, Qt::Alignment alignment)
{
    ReportItem item;
    item.kind = Field;
    item.rect = rect;
    item.column = column;
    item.format = format;
    item.alignment = Normalized(alignment);
    return item;
}

ReportItem ReportItem::computed(const QRectF &rect, const ReportExpression &expression,
                                Qt::Alignment alignment)
{
    ReportItem item;
    item.kind = Computed;
    item.rect = rect;
    item.expression = expression;
    item.alignment = Normalized(alignment);
    return item;
}

ReportItem ReportItem::pageNumber(const QRectF &rect, Qt::Alignment alignment,
                                  const QString &pattern)
{
    ReportItem item;
    item.kind = PageNumber;
    item.rect = rect;
    // The pattern takes the page number as %1 and the page count as %2, both filled in by
    // ResolveItemText.
    item.text = pattern.isEmpty() ? QStringLiteral("página %1 de %2") : pattern;
    item.alignment = Normalized(alignment);
    return item;
}

// The three picture factories differ only in the source they fill: bytes here, a file path or a
// column below; ResolveItemText gives pictures no text.
ReportItem ReportItem::pictureData(const QRectF &rect, const QByteArray &bytes)
{
    ReportItem item;
    item.kind = Picture;
    item.rect = rect;
    item.picture = bytes;
    return item;
}

ReportItem ReportItem::pictureFromFile(const QRectF &rect, const QString &path)
{
    ReportItem item;
    item.kind = Picture;
    item.rect = rect;
    item.pictureFile = path;
    return item;
}

ReportItem ReportItem::pictureField(const QRectF &rect, const QString &column)
{
    ReportItem item;
    item.kind = Picture;
    item.rect = rect;
    item.column = column;
    return item;
}

// The digits are kept as text; the field and computed variants start with empty text, and
// ResolveItemText prefers the expression, then the column, then this text.
ReportItem ReportItem::barcode(const QRectF &rect, const QString &digits)
{
    ReportItem item;
    item.kind = Barcode;
    item.rect = rect;
    item.text = digits;
    return item;
}

ReportItem ReportItem::barcodeField(const QRectF &rect, const QString &column)
{
    ReportItem item = barcode(rect, QString());
    item.column = column;
    return item;
}

ReportItem ReportItem::barcodeComputed(const QRectF &rect, const ReportExpression &expression)
{
    ReportItem item = barcode(rect, QString());
    item.expression = expression;
    return item;
}

ReportItem ReportItem::line(const QPointF &from, const QPointF &to, qreal width)
{
    ReportItem item;
    item.kind = Line;
    item.rect = QRectF(from, to); // may be "negative": the two ends, as given
    item.penWidth = width;
    return item;
}

ReportItem ReportItem::box(const QRectF &rect, qreal width)
{
    ReportItem item;
    item.kind = Box;
    item.rect = rect;
    item.penWidth = width;
    return item;
}

ReportItem &ReportItem::setBold(bool on)
{
    bold = on;
    return *this;
}

ReportItem &ReportItem::setItalic(bool on)
{
    italic = on;
    return *this;
}

ReportItem &ReportItem::setPointSize(qreal size)
{
    pointSize = size;
    return *this;
}

ReportItem &ReportItem::setFontFamily(const QString &family)
{
    fontFamily = family;
    return *this;
}

ReportItem &ReportItem::setAlignment(Qt::Alignment flags)
{
    alignment = Normalized(flags);
    return *this;
}

ReportItem &ReportItem::setWordWrap(bool on, bool growBand)
{
    wordWrap = on;
    // Growing the band needs wrapping, so stretch is cleared whenever wrapping is off; the
    // paginator measures only items with both set.
    stretch = on && growBand;
    return *this;
}

ReportItem &ReportItem::setFill(const QColor &colour)
{
    fill = colour;
    return *this;
}

QFont ReportItem::resolvedFont(const QFont &base) const
{
    // Only what the item sets overrides the base: an empty family, size 0 and false bold or italic
    // keep the layout's, so false never un-bolds a bold base font.
    QFont font = base;
    if (!fontFamily.isEmpty())
        font.setFamily(fontFamily);
    if (pointSize > 0)
        font.setPointSizeF(pointSize);
    if (bold)
        font.setBold(true);
    if (italic)
        font.setItalic(true);
    // Unhinted glyphs measure alike on paper, in the PDF and on screen, so a
    // text that fits when laid out also fits when drawn.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

ReportItem &ReportBand::add(const ReportItem &item)
{
    items.append(item);
    // The reference points into items, so setters can be chained on it; another add to the band
    // may invalidate it.
    return items.last();
}

QSizeF ReportLayout::paperSize() const
{
    // QPageSize gives the portrait size; landscape swaps it, so A4 at 210 × 297 mm becomes 297 ×
    // 210.
    const QSizeF portrait = QPageSize(pageSize).size(QPageSize::Millimeter);
    if (orientation == QPageLayout::Landscape)
        return portrait.transposed();
    return portrait;
}

qreal ReportLayout::contentWidth() const
{
    return paperSize().width() - margins.left() - margins.right();
}

qreal ReportLayout::columnWidth() const
{
    // Fewer than one column counts as one. Example: content 190 mm, 3 columns, spacing 5: (190 −
    // 10) / 3 = 60 mm each.
    const int count = qMax(1, columns);
    return (contentWidth() - columnSpacing * (count - 1)) / count;
}

QString ResolveItemText(const ReportItem &item, const ReportContext &context)
{
    switch (item.kind) {
    case ReportItem::Text:
        return item.text;
    case ReportItem::Field:
        return FormatReportValue(context.value(item.column), item.format);
    case ReportItem::Computed:
        // A computed item without an expression prints nothing.
        return item.expression ? item.expression(context) : QString();
    case ReportItem::PageNumber:
        // Example: the default pattern on page 2 of 5 gives "página 2 de 5".
        return item.text.arg(context.pageNumber()).arg(context.pageCount());
    case ReportItem::Barcode:
        if (item.expression)
            return item.expression(context);
        if (!item.column.isEmpty())
            return context.text(item.column);
        return item.text;
    // Pictures, lines and boxes carry no text.
    case ReportItem::Picture:
    case ReportItem::Line:
    case ReportItem::Box:
        break;
    }
    return {};
}
