#pragma once
// The rows a report walks. Print-outs read client datasets, computed tables or
// fixed lists; the engine sees them all through this one small interface.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class ReportDataSource
{
public:
    virtual ~ReportDataSource() = default;
    virtual int rowCount() const = 0;
    virtual QVariant value(int row, const QString &column) const = 0;
};

// Rows held in memory: for print-outs whose rows are computed before printing,
// and for tests. Column names are matched without regard to case, as the
// database hands them back in upper case.
class ReportRows : public ReportDataSource
{
public:
    ReportRows() = default;
    explicit ReportRows(const QStringList &columns);

    void addRow(const QVariantList &values);
    void setValue(int row, const QString &column, const QVariant &value);
    QStringList columns() const { return m_columns; }

    int rowCount() const override { return int(m_rows.size()); }
    QVariant value(int row, const QString &column) const override;

private:
    int columnIndex(const QString &column) const;

    QStringList m_columns;
    QHash<QString, int> m_index;
    QList<QVariantList> m_rows;
};
