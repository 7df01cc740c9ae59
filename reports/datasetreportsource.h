#pragma once
// A client dataset as the rows of a report, as currently filtered.

#include "reports/reportdatasource.h"

class ClientDataSet;

class DataSetReportSource : public ReportDataSource
{
public:
    // Fetches every row the dataset's filter shows; the dataset's current
    // row is left where it was.
    explicit DataSetReportSource(ClientDataSet &dataset);
    int rowCount() const override { return m_rows; }
    QVariant value(int row, const QString &column) const override;

private:
    ClientDataSet &m_dataset;
    int m_rows = 0;
};
