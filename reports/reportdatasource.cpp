/*
 * Keeps rows in memory as value lists in column order, with an upper-cased name index so lookups
 * ignore case; reads outside the rows or of unknown columns give a null value, and such writes are
 * ignored.
 */
#include "reports/reportdatasource.h"

ReportRows::ReportRows(const QStringList &columns) : m_columns(columns)
{
    // Names differing only in case share one key, and the later column wins it.
    for (int i = 0; i < columns.size(); ++i)
        m_index.insert(columns.at(i).toUpper(), i);
}

void ReportRows::addRow(const QVariantList &values)
{
    QVariantList row = values;
    // Short rows are padded with null values and long ones cut to the column count, so every index
    // in m_index is in range.
    row.resize(m_columns.size());
    m_rows.append(row);
}

void ReportRows::setValue(int row, const QString &column, const QVariant &value)
{
    const int index = columnIndex(column);
    if (row >= 0 && row < m_rows.size() && index >= 0)
        m_rows[row][index] = value;
}

QVariant ReportRows::value(int row, const QString &column) const
{
    const int index = columnIndex(column);
    if (row < 0 || row >= m_rows.size() || index < 0)
        return {};
    return m_rows.at(row).at(index);
}

int ReportRows::columnIndex(const QString &column) const
{
    return m_index.value(column.toUpper(), -1);
}
