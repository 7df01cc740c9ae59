#pragma once
class DMconexao;
// CDSusuario (the logged-in user) and CDScadUser (the users list).
void DeclareUserDatasets(DMconexao &module);
