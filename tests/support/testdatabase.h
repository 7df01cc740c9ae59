#pragma once
// Real Firebird databases for tests: a template with the whole schema is made
// once per run and copied for every test case.

#include "data/database.h"

#include <QTest>

#include <optional>

// Fails the test with the database's own message instead of an exception.
#define DB_CHECK(statement)                                                                       \
    do {                                                                                          \
        try {                                                                                     \
            statement;                                                                            \
        } catch (const DbError &dbError) {                                                        \
            QFAIL(qPrintable(QStringLiteral("SQL error: ") + dbError.message()));                 \
        }                                                                                         \
    } while (false)

// Leaves a server test when no server runs: skipped in a plain ctest run,
// failed where the run requires the server.
#define SKIP_OR_FAIL_WITHOUT_SERVER()                                                             \
    do {                                                                                          \
        if (TestDatabase::serverRequired()) {                                                     \
            QFAIL("the private Firebird server is required but SC_TEST_SERVER does not answer");  \
        }                                                                                         \
        QSKIP("no private Firebird server (run through scripts/firebird-server.sh)");             \
    } while (false)

namespace TestDatabase {
// A folder for this run's scratch files.
QString scratchFolder();
// A new embedded database file with the current schema.
QString freshCopy(const QString &stem = QStringLiteral("test"));
ConnectionParams embeddedParams(const QString &path);
// Opens a fresh copy embedded.
void openFresh(Connection &connection, const QString &stem = QStringLiteral("test"));

// The private Firebird server that scripts/firebird-server.sh starts for a run
// (SC_TEST_SERVER, host/port, and SC_TEST_SERVER_PASSWORD); false when none.
bool serverAvailable();
// True when the run must go through the server (SC_REQUIRE_SERVER=1, set by
// scripts/test.sh): a missing server then fails server tests instead of
// skipping them.
bool serverRequired();
// A fresh copy placed where the server can open it; params go through it.
ConnectionParams freshServerDatabase(const QString &stem = QStringLiteral("server"));
// A fresh database, embedded or through the server; nothing when the server
// is asked for and none runs.
std::optional<ConnectionParams> freshParams(bool throughServer);
// gfix's full validation, with the embedded engine shared as the program
// runs it; empty when it finds no error. Warnings (such as the orphan pages
// a killed process leaves) are no damage and pass.
QString validationErrors(const ConnectionParams &params);
} // namespace TestDatabase
