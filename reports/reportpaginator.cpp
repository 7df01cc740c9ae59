/*
 * Walks the rows once and decides for each page which bands go where, and for which row and group,
 * without drawing anything. paginate first computes the group ranges, then for each row closes the
 * groups that end, opens those that start and places the detail band, starting a new page when a
 * band would pass the body bottom above the page footer. heightOf sizes bands, measuring
 * stretching wrapped text at print resolution. After the last row, finishPages gives page-level
 * bands their rows and adds each page's footer.
 */
#include "reports/reportpaginator.h"

#include "reports/reportdatasource.h"

#include <QFontMetricsF>
#include <QImage>

namespace {

// Text is measured at print resolution, where glyph widths are what the PDF
// and the printer use.
constexpr qreal MeasureDpi = 600;

qreal TextHeightMm(const QString &text, const QFont &font, qreal widthMm, int flags)
{
    // A 1 × 1 image set to 600 dpi serves as the measuring device; it is built on first use and
    // shared by later calls.
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        const int dotsPerMeter = qRound(MeasureDpi / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    const qreal dotsPerMm = MeasureDpi / 25.4;
    const QFontMetricsF metrics(font, &device);
    // The height is left almost unbounded so only the width limits wrapping; dots are turned back
    // into millimetres (25.4 mm is 600 dots).
    const QRectF bounds(0, 0, widthMm * dotsPerMm, 1e7);
    return metrics.boundingRect(bounds, flags, text).height() / dotsPerMm;
}

} // namespace

ReportPaginator::ReportPaginator(const ReportLayout &layout, const ReportDataSource &source,
                                 const ReportAggregates &aggregates)
    : m_layout(layout), m_source(source), m_aggregates(aggregates)
{
}

QList<ReportPagePlan> ReportPaginator::paginate(const ReportProgress &progress)
{
    computeGroups();
    m_pages.clear();
    // Body bands must end above this line, where finishPages later puts the page footer.
    m_bodyBottom =
        m_layout.paperSize().height() - m_layout.margins.bottom() - m_layout.pageFooter.height;
    // The first page, with its headers, exists before any row, so an empty report still yields one
    // page.
    startPage();

    const int rows = m_source.rowCount();
    const int levels = int(m_layout.groups.size());
    for (int row = 0; row < rows; ++row) {
        // Progress is asked at row 0 and every 200 rows after; false drops the pages made so far.
        if (progress && row % 200 == 0 && !progress(row, rows))
            return {};
        // The outermost group that changes here closes every group inside it.
        int changed = levels;
        // changed is the outermost level whose group starts at this row, or levels when none does;
        // at row 0 it is 0.
        for (int level = 0; level < levels; ++level) {
            if (groupRange(level, row).first == row) {
                changed = level;
                break;
            }
        }
        // Footers of the groups that just ended go innermost first, placed for the previous row
        // and its ranges, so their sums cover the finished group.
        if (row > 0) {
            for (int level = levels - 1; level >= changed; --level)
                placeBody(m_layout.groups.at(level).footer, row - 1, groupRange(level, row - 1));
        }
        // A group header is not left alone at the foot of a page.
        qreal keepWith =
            changed < levels ? heightOf(m_layout.detail, row, innermostGroup(row)) : 0;
        // keepWith starts as one detail row plus every opening header, and each header subtracts
        // its own height before placing. Example: two 6 mm headers, 5 mm detail: 17; the outer
        // header wants 11 below it, the inner 5.
        for (int level = levels - 1; level >= changed; --level)
            keepWith += heightOf(m_layout.groups.at(level).header, row, groupRange(level, row));
        for (int level = changed; level < levels; ++level) {
            const ReportBand &header = m_layout.groups.at(level).header;
            const RowRange range = groupRange(level, row);
            keepWith -= heightOf(header, row, range);
            placeBody(header, row, range, keepWith);
        }
        placeDetail(row);
    }
    // After the last row every group is still open, so each footer is placed here; with no rows
    // there are none.
    if (rows > 0) {
        for (int level = levels - 1; level >= 0; --level)
            placeBody(m_layout.groups.at(level).footer, rows - 1, groupRange(level, rows - 1));
    }
    // The summary is placed even with no rows, then for row -1 and the empty range {0,-1};
    // finishPages leaves its row -1.
    placeBody(m_layout.summary, rows - 1, {0, rows - 1});
    finishPages();
    if (progress)
        progress(rows, rows);
    return m_pages;
}

void ReportPaginator::computeGroups()
{
    const int rows = m_source.rowCount();
    const int levels = int(m_layout.groups.size());
    m_groupIndex = QList<QList<int>>(levels);
    m_groupRanges = QList<QList<RowRange>>(levels);
    QStringList previous(levels);
    for (int row = 0; row < rows; ++row) {
        // A change at an outer level opens a new group at every level inside it. Example: keys
        // (A,1) then (B,1) give two inner groups although the inner key repeats.
        bool outerChanged = row == 0;
        for (int level = 0; level < levels; ++level) {
            const QString key =
                m_source.value(row, m_layout.groups.at(level).keyColumn).toString();
            // Keys are compared as text, so values with the same string form join one group.
            outerChanged = outerChanged || key != previous.at(level);
            previous[level] = key;
            if (outerChanged)
                m_groupRanges[level].append({row, row});
            else
                m_groupRanges[level].last().last = row;
            m_groupIndex[level].append(int(m_groupRanges.at(level).size()) - 1);
        }
    }
}

RowRange ReportPaginator::groupRange(int level, int row) const
{
    // Level -1, as innermostGroup asks when there are no groups, or row -1 falls back to the whole
    // report.
    if (level < 0 || level >= m_groupIndex.size() || row < 0)
        return {0, m_source.rowCount() - 1};
    return m_groupRanges.at(level).at(m_groupIndex.at(level).at(row));
}

RowRange ReportPaginator::innermostGroup(int row) const
{
    return groupRange(int(m_groupIndex.size()) - 1, row);
}

qreal ReportPaginator::heightOf(const ReportBand &band, int row, const RowRange &group) const
{
    // The declared height rises only for items that both wrap and stretch. Example: an item at top
    // 2 mm, 5 mm high, whose text needs 12 mm makes a 6 mm band 14 mm high.
    qreal height = band.height;
    for (const ReportItem &item : band.items) {
        if (!item.stretch || !item.wordWrap)
            continue;
        // Each measured item gets a context at the row and group the band prints for, so field and
        // computed texts measure as printed.
        ReportContext context(m_source, m_aggregates);
        context.setRow(row);
        context.setGroupRange(group);
        const QString text = ResolveItemText(item, context);
        const int flags = int(item.alignment) | Qt::TextWordWrap;
        const qreal needed =
            TextHeightMm(text, item.resolvedFont(m_layout.font), item.rect.width(), flags);
        height = qMax(height, item.rect.top() + qMax(needed, item.rect.height()));
    }
    return height;
}

void ReportPaginator::startPage()
{
    // The cursor returns to the top margin and the label line is reset; with no body yet, the next
    // body band stays on this page whatever its height.
    m_pages.append(ReportPagePlan());
    m_y = m_layout.margins.top();
    m_pageHasBody = false;
    m_column = 0;
    m_lineHeight = 0;
    const bool first = m_pages.size() == 1;
    // The page header is skipped only on the first page when pageHeaderOnFirstPage is false; the
    // title prints on the first page only, for row 0 when there are rows.
    if (!first || m_layout.pageHeaderOnFirstPage)
        placeFixed(m_layout.pageHeader, -1);
    if (first)
        placeFixed(m_layout.title, m_source.rowCount() > 0 ? 0 : -1);
    placeFixed(m_layout.columnHeader, -1);
}

void ReportPaginator::placeFixed(const ReportBand &band, int row)
{
    // Fixed bands never break the page and take the whole report as their group; row -1 is filled
    // in later by finishPages.
    if (band.isEmpty())
        return;
    PlacedBand placed;
    placed.band = &band;
    placed.origin = QPointF(m_layout.margins.left(), m_y);
    placed.width = m_layout.contentWidth();
    placed.height = heightOf(band, row, {0, m_source.rowCount() - 1});
    placed.row = row;
    placed.group = {0, m_source.rowCount() - 1};
    m_pages.last().bands.append(placed);
    m_y += placed.height;
}

void ReportPaginator::placeBody(const ReportBand &band, int row, const RowRange &group,
                                qreal keepWith)
{
    if (band.isEmpty())
        return;
    // A full-width band ends any partly filled line of labels; m_y already lies below that line.
    endDetailLine();
    // Example: body bottom 280, m_y 270, a 6 mm band with keepWith 5: 281 > 280 starts a new page,
    // unless the page holds no body yet.
    const qreal height = heightOf(band, row, group);
    // A band taller than a whole page is printed anyway, cut at the bottom,
    // rather than pushed from page to page for ever.
    if (m_pageHasBody && (band.newPageBefore || m_y + height + keepWith > m_bodyBottom))
        startPage();
    PlacedBand placed;
    placed.band = &band;
    placed.origin = QPointF(m_layout.margins.left(), m_y);
    placed.width = m_layout.contentWidth();
    placed.height = height;
    placed.row = row;
    placed.group = group;
    m_pages.last().bands.append(placed);
    m_y += height;
    m_pageHasBody = true;
}

void ReportPaginator::placeDetail(int row)
{
    const ReportBand &band = m_layout.detail;
    const RowRange group = innermostGroup(row);
    // With one column the detail is an ordinary body band. With several, rows fill cells left to
    // right; only a line's first cell may break the page, and the line is as tall as its tallest
    // cell.
    if (m_layout.columns <= 1) {
        placeBody(band, row, group);
    } else {
        const qreal height = heightOf(band, row, group);
        if (m_column == 0) {
            if (m_pageHasBody && (band.newPageBefore || m_y + height > m_bodyBottom))
                startPage();
            m_lineTop = m_y;
        }
        PlacedBand placed;
        placed.band = &band;
        placed.width = m_layout.columnWidth();
        // Example: margin 10, cell 60, spacing 5: column 2 starts at 10 + 2 × 65 = 140 mm.
        placed.origin =
            QPointF(m_layout.margins.left() + m_column * (placed.width + m_layout.columnSpacing),
                    m_lineTop);
        placed.height = height;
        placed.row = row;
        placed.group = group;
        m_pages.last().bands.append(placed);
        m_pageHasBody = true;
        m_lineHeight = qMax(m_lineHeight, height);
        m_y = m_lineTop + m_lineHeight;
        // After the last column the next row starts a new line at m_y.
        if (++m_column == m_layout.columns)
            endDetailLine();
    }
    // A new page's rows are the empty {0,-1}, so its first detail row sets first; each row then
    // moves last.
    RowRange &rows = m_pages.last().rows;
    if (rows.count() == 0)
        rows.first = row;
    rows.last = row;
}

void ReportPaginator::endDetailLine()
{
    m_column = 0;
    m_lineHeight = 0;
}

void ReportPaginator::finishPages()
{
    // Page bands show the first row of their page (the last one in the footer),
    // or the row before the page when it holds none.
    int before = m_source.rowCount() > 0 ? 0 : -1;
    // Every page's footer sits at the same place, the body bottom, whatever the page holds.
    const qreal footerTop = m_bodyBottom;
    for (ReportPagePlan &page : m_pages) {
        const bool hasRows = page.rows.count() > 0;
        // A page without detail rows uses the last row of the pages before it, 0 when none came
        // before in a report with rows, or -1 in an empty report.
        const int top = hasRows ? page.rows.first : before;
        const int bottom = hasRows ? page.rows.last : before;
        for (PlacedBand &placed : page.bands) {
            // Bands placed for row -1 take the page's first row; the summary keeps -1.
            if (placed.row == -1 && placed.band != &m_layout.summary)
                placed.row = top;
        }
        if (!m_layout.pageFooter.isEmpty()) {
            PlacedBand footer;
            footer.band = &m_layout.pageFooter;
            footer.origin = QPointF(m_layout.margins.left(), footerTop);
            footer.width = m_layout.contentWidth();
            footer.height = m_layout.pageFooter.height;
            footer.row = bottom;
            footer.group = {0, m_source.rowCount() - 1};
            page.bands.append(footer);
        }
        // before carries the last printed row on to following pages that hold none.
        if (hasRows)
            before = page.rows.last;
    }
}
