#pragma once
#include "data/database.h"

// The main connection: through the server named in COMERCIAL/Database when
// it holds host:path, otherwise DADOS.FDB of the data folder, embedded.
ConnectionParams MainConnectionParams();
// Opens it, creating an embedded database on first start and applying
// pending migrations. Throws DbError.
void OpenMainDatabase(Connection &connection, const ConnectionParams &params);
