#pragma once
// The shared datasets of production: operations, their reference and raw
// material lines.

class ClientDataSet;
class DMconexao;
class QString;

void DeclareProductionDatasets(DMconexao &module);

// The shared dataset of that name, declared first when the data module does
// not know it yet (a module made before this folder was linked in).
ClientDataSet &ProductionDataSet(const QString &name);

// Reopens the shared reference and raw-material lines (CDSrefOP,
// CDSmatprimaOP) on the operation's lines: the database selects them, so
// moving to another operation reads only its own. Lines holding changes not
// yet applied are dropped.
void OpenOperationLines(int operationId);
