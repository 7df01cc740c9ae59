#pragma once
class DMconexao;
// The registries' shared datasets: the sellers (CDSvendedor).
void DeclareRegistryDatasets(DMconexao &module);
