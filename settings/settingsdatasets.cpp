#include "settings/settingsdatasets.h"

#include "data/dmconexao.h"

void DeclareSettingsDatasets(DMconexao &module)
{
    module.declare({
        {.name = "CDSconfig", .sql = "select * from CONFIG "},
        {.name = "CDSempresa", .sql = "select * from EMPRESA_CONFIG  "},
    });
}
