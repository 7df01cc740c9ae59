#pragma once
// Rows first, drawing second: lays the layout out over the rows and fills in
// every item, giving pages that tests can read and painters can draw.

#include "reports/reportdocument.h"
#include "reports/reportlayout.h"
#include "reports/reportpaginator.h"

class ReportDataSource;

// A document without pages when the progress callback cancelled it.
ReportDocument BuildReport(const ReportLayout &layout, const ReportDataSource &source,
                           const ReportProgress &progress = {});
