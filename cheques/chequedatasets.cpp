/*
 * Declares the four shared datasets the cheque windows open by name: the received and issued
 * cheque lists, both ordered by due date, the cheque histories and the agency accounts.
 */
#include "cheques/chequedatasets.h"

#include "data/dmconexao.h"

void DeclareChequeDatasets(DMconexao &module)
{
    module.declare({
        {.name = "CDSrecebido",
         .sql = "select * from CHEQUE_RECEBIDO where ID>0 order by VENC asc",
         .fetchOnDemand = true},
        {.name = "CDSenviado",
         .sql = "select * from CHEQUE_ENVIADO where ID>0 order by VENC  ASC",
         .fetchOnDemand = true},
        {.name = "CDShistCheque", .sql = "select * from CHEQUE_HISTORICO where ID>0"},
        {.name = "CDScontaCheque",
         .sql = "select * from AGENCIA_CONTA where id > 0 order by ID desc"},
    });
}
