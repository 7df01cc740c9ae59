/*
 * Turns a layout and a row source into a ReportDocument in two passes. First the paginator plans
 * which bands go on each page, at what origin and for which row and group. Then PageFiller
 * resolves each item of those bands into page elements. Both passes read the same aggregates
 * object. One filler serves every page, so each fixed picture is decoded only once.
 */
#include "reports/reportbuilder.h"

#include "reports/reportcontext.h"
#include "reports/reportdatasource.h"

#include <QFile>
#include <QHash>

namespace {

class PageFiller
{
public:
    PageFiller(const ReportLayout &layout, const ReportDataSource &source,
               const ReportAggregates &aggregates)
        : m_layout(layout), m_source(source), m_aggregates(aggregates)
    {
    }

    // The page count can be passed in because all pages are planned before any is filled.
    ReportPage fill(const ReportPagePlan &plan, int pageNumber, int pageCount);

private:
    void addItem(ReportPage &page, const ReportItem &item, const PlacedBand &placed,
                 const ReportContext &context);
    QImage pictureOf(const ReportItem &item, const ReportContext &context);

    const ReportLayout &m_layout;
    const ReportDataSource &m_source;
    const ReportAggregates &m_aggregates;
    // Keyed by the item's address. This works because the items belong to m_layout, which the
    // filler only refers to.
    QHash<const ReportItem *, QImage> m_fixedPictures;
};

ReportPage PageFiller::fill(const ReportPagePlan &plan, int pageNumber, int pageCount)
{
    ReportPage page;
    ReportContext context(m_source, m_aggregates);
    context.setPage(pageNumber, pageCount);
    context.setPageRange(plan.rows);
    for (const PlacedBand &placed : plan.bands) {
        // Row and group are set before each band's items are resolved, so field, computed and
        // page-number texts read that band's own row and group.
        context.setRow(placed.row);
        context.setGroupRange(placed.group);
        for (const ReportItem &item : placed.band->items)
            addItem(page, item, placed, context);
    }
    return page;
}

void PageFiller::addItem(ReportPage &page, const ReportItem &item, const PlacedBand &placed,
                         const ReportContext &context)
{
    ReportElement element;
    // Item rectangles are relative to their band; the band's origin places them on the page.
    element.rect = item.rect.translated(placed.origin);
    switch (item.kind) {
    case ReportItem::Text:
    case ReportItem::Field:
    case ReportItem::Computed:
    case ReportItem::PageNumber:
        element.kind = ReportElement::Text;
        element.text = ResolveItemText(item, context);
        // Empty text drops the element, so an empty field leaves nothing on the page.
        if (element.text.isEmpty())
            return;
        element.font = item.resolvedFont(m_layout.font);
        element.flags = int(item.alignment) | (item.wordWrap ? Qt::TextWordWrap : 0);
        // A stretching text reaches down to the band's placed height but never gets shorter than
        // designed. Example: an item at top 2, 6 tall, in a band placed 20 tall becomes 18 tall.
        if (item.stretch)
            element.rect.setHeight(qMax(item.rect.height(), placed.height - item.rect.top()));
        break;
    case ReportItem::Picture:
        element.kind = ReportElement::Image;
        element.image = pictureOf(item, context);
        if (element.image.isNull())
            return;
        break;
    case ReportItem::Barcode:
        element.kind = ReportElement::Bars;
        element.bars = Interleaved2of5Bars(ResolveItemText(item, context));
        // Text that gives no bars drops the element; empty text still gives start and stop bars.
        if (element.bars.bars.isEmpty())
            return;
        break;
    case ReportItem::Line:
        element.kind = ReportElement::Line;
        element.penWidth = item.penWidth;
        break;
    case ReportItem::Box:
        element.kind = ReportElement::Box;
        element.penWidth = item.penWidth;
        element.fill = item.fill;
        break;
    }
    page.elements.append(element);
}

QImage PageFiller::pictureOf(const ReportItem &item, const ReportContext &context)
{
    // A picture bound to a column is read again for each row and is not cached. An empty or
    // undecodable value gives a null image, which drops the element.
    if (!item.column.isEmpty()) {
        const QByteArray bytes = context.value(item.column).toByteArray();
        return bytes.isEmpty() ? QImage() : QImage::fromData(bytes);
    }
    const auto found = m_fixedPictures.constFind(&item);
    if (found != m_fixedPictures.constEnd())
        return found.value();
    // Embedded bytes come first, then an existing file. A failure is cached as a null image too,
    // so the file is not tried again on later pages.
    QImage image;
    if (!item.picture.isEmpty())
        image = QImage::fromData(item.picture);
    else if (!item.pictureFile.isEmpty() && QFile::exists(item.pictureFile))
        image.load(item.pictureFile);
    m_fixedPictures.insert(&item, image);
    return image;
}

} // namespace

ReportDocument BuildReport(const ReportLayout &layout, const ReportDataSource &source,
                           const ReportProgress &progress)
{
    ReportAggregates aggregates(source);
    ReportPaginator paginator(layout, source, aggregates);
    const QList<ReportPagePlan> plans = paginator.paginate(progress);

    ReportDocument document;
    document.name = layout.name;
    document.pageSize = layout.pageSize;
    document.orientation = layout.orientation;
    document.paperSize = layout.paperSize();
    PageFiller filler(layout, source, aggregates);
    // Pages are numbered from 1.
    for (int page = 0; page < plans.size(); ++page)
        document.pages.append(filler.fill(plans.at(page), page + 1, int(plans.size())));
    return document;
}
