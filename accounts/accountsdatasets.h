#pragma once
class DMconexao;
// Bills to pay and to receive, their history and the late-fee rates.
void DeclareAccountsDatasets(DMconexao &module);
