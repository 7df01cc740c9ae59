#pragma once
// Lays a layout's bands out over the rows into pages: which band goes where on
// which page, for which row. Nothing is drawn here.

#include "reports/reportcontext.h"
#include "reports/reportlayout.h"

#include <QList>
#include <QPointF>

#include <functional>

class ReportDataSource;

struct PlacedBand
{
    const ReportBand *band = nullptr;
    QPointF origin; // millimetres from the paper's top-left corner
    qreal width = 0;
    qreal height = 0;
    int row = -1;
    RowRange group;
};

struct ReportPagePlan
{
    QList<PlacedBand> bands;
    RowRange rows; // the detail rows printed on the page
};

// Asked now and then with (rows done, rows in all); answering false cancels.
using ReportProgress = std::function<bool(int done, int total)>;

class ReportPaginator
{
public:
    ReportPaginator(const ReportLayout &layout, const ReportDataSource &source,
                    const ReportAggregates &aggregates);

    // Empty when cancelled.
    QList<ReportPagePlan> paginate(const ReportProgress &progress = {});

private:
    void computeGroups();
    RowRange groupRange(int level, int row) const;
    RowRange innermostGroup(int row) const;
    qreal heightOf(const ReportBand &band, int row, const RowRange &group) const;

    void startPage();
    void placeFixed(const ReportBand &band, int row);
    // keepWith: room wanted below the band for what must not be parted from it.
    void placeBody(const ReportBand &band, int row, const RowRange &group, qreal keepWith = 0);
    void placeDetail(int row);
    void endDetailLine();
    void finishPages();

    const ReportLayout &m_layout;
    const ReportDataSource &m_source;
    const ReportAggregates &m_aggregates;

    // m_groupIndex[level][row] indexes m_groupRanges[level].
    QList<QList<int>> m_groupIndex;
    QList<QList<RowRange>> m_groupRanges;

    QList<ReportPagePlan> m_pages;
    qreal m_y = 0;
    qreal m_bodyBottom = 0;
    bool m_pageHasBody = false;
    int m_column = 0;
    qreal m_lineTop = 0;
    qreal m_lineHeight = 0;
};
