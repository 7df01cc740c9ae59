/*
 * Registers the two settings datasets with the connection module by name and SQL, one reading
 * CONFIG and one EMPRESA_CONFIG.
 */
#include "settings/settingsdatasets.h"

#include "data/dmconexao.h"
#include "settings/settingsnames.h"

void DeclareSettingsDatasets(DMconexao &module)
{
    module.declare({
        {.name = "CDSconfig", .sql = "select * from CONFIG "},
        {.name = CompanyDataSet, .sql = "select * from EMPRESA_CONFIG  "},
    });
}
