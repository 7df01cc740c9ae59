#pragma once
// The payroll's shared datasets, declared the first time they are asked for.

#include <QLatin1String>

class ClientDataSet;
class DMconexao;

// The current employee's open credits: bills to pay of the employee.
inline constexpr QLatin1String PayrollCreditsDataSet("CDSfolha"); // :Pidresp, :nome
// The catalogue of standard entries, shared with the piece-work window.
inline constexpr QLatin1String CatalogueDataSet("CDSlista");

void DeclarePayrollDatasets(DMconexao &module);
// The shared dataset of that name, declaring the payroll's ones first.
ClientDataSet &PayrollDataSet(const QString &name);
