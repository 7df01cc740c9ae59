/*
 * Answers what a computed item asks while a band is filled in: values of the current row, read
 * through the data source, and sums or counts over the group, the page or the whole report. Sums
 * go to the shared ReportAggregates, which caches each column and range, so the many contexts
 * built for the same rows reuse one total.
 */
#include "reports/reportcontext.h"

#include "reports/reportdatasource.h"
#include "reports/reportformat.h"

double ReportAggregates::sum(const QString &column, const RowRange &range) const
{
    // The key holds the column and both ends, so the same column over another range is summed
    // apart, as "TOTAL|0|9" and "TOTAL|10|19".
    const QString key = QStringLiteral("%1|%2|%3").arg(column).arg(range.first).arg(range.last);
    const auto found = m_sums.constFind(key);
    if (found != m_sums.constEnd())
        return found.value();
    double total = 0;
    for (int row = range.first; row <= range.last; ++row)
        total += ReportNumber(m_source.value(row, column));
    m_sums.insert(key, total);
    return total;
}

ReportContext::ReportContext(const ReportDataSource &source, const ReportAggregates &aggregates)
    : m_source(source), m_aggregates(aggregates)
{
    // Until a group range is set, the group scope covers every row; with no rows this is {0,-1},
    // which counts as empty.
    m_group.last = source.rowCount() - 1;
}

int ReportContext::rowCount() const
{
    return m_source.rowCount();
}

QVariant ReportContext::value(const QString &column) const
{
    return m_row < 0 ? QVariant() : m_source.value(m_row, column);
}

double ReportContext::number(const QString &column) const
{
    return ReportNumber(value(column));
}

double ReportContext::sum(const QString &column, AggregateScope scope) const
{
    return m_aggregates.sum(column, rangeOf(scope));
}

int ReportContext::count(AggregateScope scope) const
{
    return rangeOf(scope).count();
}

void ReportContext::setPage(int number, int count)
{
    m_pageNumber = number;
    m_pageCount = count;
}

RowRange ReportContext::rangeOf(AggregateScope scope) const
{
    switch (scope) {
    case AggregateScope::Group:
        return m_group;
    case AggregateScope::Page:
        return m_page;
    case AggregateScope::Report:
        break;
    }
    // Report scope: all rows; an empty source gives {0,-1}, a count of 0 and a sum of 0.
    return {0, m_source.rowCount() - 1};
}
