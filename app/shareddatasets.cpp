/*
 * Declares every subsystem's shared datasets in the data module, settings and users first.
 * RunStartup calls it after the main database opens and before the module opens its datasets at
 * creation.
 */
#include "app/shareddatasets.h"

#include "accounts/accountsdatasets.h"
#include "cash/cashdatasets.h"
#include "cheques/chequedatasets.h"
#include "production/productiondatasets.h"
#include "registries/registrydatasets.h"
#include "sales/salesdatasets.h"
#include "settings/settingsdatasets.h"
#include "stock/stockdatasets.h"
#include "users/userdatasets.h"

void DeclareAllSharedDatasets(DMconexao &module)
{
    DeclareSettingsDatasets(module);
    DeclareUserDatasets(module);
    DeclareRegistryDatasets(module);
    DeclareStockDatasets(module);
    DeclareSalesDatasets(module);
    DeclareAccountsDatasets(module);
    DeclareCashDatasets(module);
    DeclareChequeDatasets(module);
    DeclareProductionDatasets(module);
}
