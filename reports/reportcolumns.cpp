#include "reports/reportcolumns.h"

// Each column's left is the sum of the widths before it. Example: widths 15 and 65 give lefts 0
// and 15.
QList<ReportColumn> SideBySide(const QList<NextReportColumn> &columns)
{
    QList<ReportColumn> placed;
    qreal left = 0;
    for (const NextReportColumn &column : columns) {
        placed << ReportColumn{column.title, column.field, left, column.width};
        left += column.width;
    }
    return placed;
}

void AddReportColumns(ReportLayout &layout, const QList<ReportColumn> &columns, qreal offset)
{
    // The heights are set rather than added to. Another call keeps them at 7 and 6 and adds its
    // cells at the lefts given, shifted by offset.
    layout.columnHeader.height = 7;
    layout.detail.height = 6;
    for (const ReportColumn &column : columns) {
        const Qt::Alignment align =
            (column.right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        // The header and detail rows use the same cell rectangle, so each title sits over its
        // field.
        const QRectF cell(offset + column.left, 0, column.width, 6);
        layout.columnHeader.add(ReportItem::staticText(cell, column.title, align)).setBold();
        layout.detail.add(ReportItem::field(cell, column.field, {}, align));
    }
}

void AddUnderlinedReportColumns(ReportLayout &layout, const QList<ReportColumn> &columns)
{
    AddReportColumns(layout, columns);
    // The rule at 6.5 spans the content width, just under the 6-tall cells and inside the 7-tall
    // header.
    layout.columnHeader.add(ReportItem::line({0, 6.5}, {layout.contentWidth(), 6.5}));
}
