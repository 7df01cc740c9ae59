#pragma once
class DMconexao;
// CDSconfig (start-up options) and CDSempresa (company data).
void DeclareSettingsDatasets(DMconexao &module);
