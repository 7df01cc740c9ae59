#pragma once
class DMconexao;
// Every subsystem's shared datasets, declared in the data module.
void DeclareAllSharedDatasets(DMconexao &module);
