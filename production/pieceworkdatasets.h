#pragma once
// The piece-work production's shared datasets.

class ClientDataSet;
class DMconexao;
class QString;

// Declares those the data module does not know yet.
void DeclarePieceworkDatasets(DMconexao &module);

// The shared dataset of that name, declared first when needed.
ClientDataSet &PieceworkDataSet(const QString &name);

// The entry and history queries of the open entries, or of the finalised
// ones ("Ver Produção Finalizada"); the lists are closed, not reopened.
void SelectFinalisedPiecework(bool finalised);
