#pragma once
class ClientDataSet;
class DMconexao;
class QString;
// The registries' shared datasets: sellers (CDSvendedor), customers,
// suppliers and their categories, employees, their deductions and functions
// (names in registriesnames.h). Those already declared are left as they are.
void DeclareRegistryDatasets(DMconexao &module);
// The sellers' shared dataset, declared on first use when start-up did not.
ClientDataSet &SellersDataSet();
// One of the registries' shared datasets, declared on first use when start-up
// did not.
ClientDataSet &RegistryDataSet(const QString &name);
