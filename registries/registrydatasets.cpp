#include "registries/registrydatasets.h"

#include "data/dmconexao.h"

void DeclareRegistryDatasets(DMconexao &module)
{
    module.declare({
        // Newest first, as the sellers window lists them.
        {.name = "CDSvendedor", .sql = "select * from VENDEDOR where id>0 ORDER BY ID DESC"},
    });
}
