#pragma once
// What a computed item sees when it is filled in: the current row, the page,
// and sums and counts over the current group, the page or the whole report.

#include <QHash>
#include <QString>
#include <QVariant>

class ReportDataSource;

enum class AggregateScope { Group, Page, Report };

struct RowRange
{
    int first = 0;
    int last = -1; // inclusive; empty when last < first

    int count() const { return last >= first ? last - first + 1 : 0; }
};

// Sums over row ranges, each computed once however many items ask for it.
class ReportAggregates
{
public:
    explicit ReportAggregates(const ReportDataSource &source) : m_source(source) {}

    double sum(const QString &column, const RowRange &range) const;

private:
    const ReportDataSource &m_source;
    mutable QHash<QString, double> m_sums;
};

class ReportContext
{
public:
    ReportContext(const ReportDataSource &source, const ReportAggregates &aggregates);

    // -1 in a band outside the rows (a title or summary of an empty report).
    int row() const { return m_row; }
    int rowCount() const;
    QVariant value(const QString &column) const;
    QString text(const QString &column) const { return value(column).toString(); }
    double number(const QString &column) const;

    // The group of a group band is its own; a detail row's is its innermost
    // group; bands outside any group sum the whole report.
    double sum(const QString &column, AggregateScope scope = AggregateScope::Group) const;
    int count(AggregateScope scope = AggregateScope::Group) const;

    int pageNumber() const { return m_pageNumber; }
    int pageCount() const { return m_pageCount; }
    const ReportDataSource &source() const { return m_source; }

    void setRow(int row) { m_row = row; }
    void setGroupRange(const RowRange &range) { m_group = range; }
    void setPageRange(const RowRange &range) { m_page = range; }
    void setPage(int number, int count);

private:
    RowRange rangeOf(AggregateScope scope) const;

    const ReportDataSource &m_source;
    const ReportAggregates &m_aggregates;
    int m_row = -1;
    RowRange m_group;
    RowRange m_page;
    int m_pageNumber = 0;
    int m_pageCount = 0;
};
