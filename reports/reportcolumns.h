#pragma once
// The columns of a list print: each title in bold in the column header over
// its field in the detail band, one 6 mm line a row.

#include "reports/reportlayout.h"

#include <QList>
#include <QString>

struct ReportColumn
{
    QString title;
    QString field;
    qreal left;
    qreal width;
    bool right = false; // figures, aligned to the right
};

// A column placed right after the one before it.
struct NextReportColumn
{
    QString title;
    QString field;
    qreal width;
};

// Columns side by side from the left margin, in the order given.
QList<ReportColumn> SideBySide(const QList<NextReportColumn> &columns);

// Moved right by offset, for a page that holds two copies side by side.
void AddReportColumns(ReportLayout &layout, const QList<ReportColumn> &columns, qreal offset = 0);
// The same with a line under the titles across the page.
void AddUnderlinedReportColumns(ReportLayout &layout, const QList<ReportColumn> &columns);
