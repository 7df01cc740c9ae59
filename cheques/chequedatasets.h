#pragma once

class DMconexao;

// CDSrecebido, CDSenviado, CDShistCheque and CDScontaCheque.
void DeclareChequeDatasets(DMconexao &module);
