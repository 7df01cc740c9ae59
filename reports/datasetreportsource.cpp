/*
 * Wraps a client dataset as report rows. Values are read by row index and column name, and an
 * unknown column gives a null value.
 */
#include "reports/datasetreportsource.h"

#include "data/clientdataset.h"

DataSetReportSource::DataSetReportSource(ClientDataSet &dataset) : m_dataset(dataset)
{
    // The row count is taken once, here; a closed dataset counts as 0 rows.
    m_rows = dataset.isActive() ? dataset.recordCount() : 0;
}

QVariant DataSetReportSource::value(int row, const QString &column) const
{
    const int index = m_dataset.fieldIndex(column);
    return index < 0 ? QVariant() : m_dataset.valueAt(row, index);
}
