#pragma once
class DMconexao;
// The cash book and the cash types.
void DeclareCashDatasets(DMconexao &module);
