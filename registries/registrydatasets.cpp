#include "registries/registrydatasets.h"

#include "data/dmconexao.h"

namespace {
const QString Sellers = QStringLiteral("CDSvendedor");
}

void DeclareRegistryDatasets(DMconexao &module)
{
    if (!module.has(Sellers)) {
        // Newest first, as the sellers window lists them.
        module.declare(
            {{.name = Sellers, .sql = "select * from VENDEDOR where id>0 ORDER BY ID DESC"}});
    }
}

ClientDataSet &SellersDataSet()
{
    if (DMconexao *module = DMconexao::currentOrNull()) {
        DeclareRegistryDatasets(*module);
    }
    return SharedDataSet(Sellers);
}
