#pragma once
#include "data/database.h"
#include "data/schemaupgrade.h"

// The main connection: through the server named in COMERCIAL/Database when
// it names one in any form the client library accepts, otherwise DADOS.FDB
// of the data folder, embedded. A named server is never replaced by a local
// file.
ConnectionParams MainConnectionParams();
// Opens it, creating an embedded database on first start and applying
// pending migrations. Throws DbError whose message says in Portuguese what
// failed, which database and which setting named it, with the engine's text
// as detail. An upgrade tells its steps to progress (it may take a while on
// a large database).
void OpenMainDatabase(Connection &connection, const ConnectionParams &params,
                      const UpgradeProgress &progress = {});

// Tries to reach a database that the server window is about to store; empty
// when it answers (or names no server, so the program will use its own
// file), otherwise why not, in Portuguese with the engine's text as detail.
QString TryServerDatabase(const QString &database);
