#pragma once
class ClientDataSet;
class DMconexao;
// The registries' shared datasets: the sellers (CDSvendedor). Those already
// declared are left as they are.
void DeclareRegistryDatasets(DMconexao &module);
// The sellers' shared dataset, declared on first use when start-up did not.
ClientDataSet &SellersDataSet();
