#pragma once
// Real Firebird databases for tests: a template with the whole schema is made
// once per run and copied for every test case.

#include "data/database.h"

#include <QProcessEnvironment>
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
// a killed process leaves) are no damage and pass. An embedded file must not
// be open in any process. gfix keeps its engine's locks in lockFolder, a new
// folder when none is given: after a kill, pass the killed process's folder,
// so that gfix is the first to open the file where that process left its
// locks. A gfix that does not finish in a minute (an engine lock the killed
// process left taken) is killed and run again in a new folder, as on a
// machine that restarted; one that stalls again is reported. Either way this
// process waits on nothing gfix held.
QString validationErrors(const ConnectionParams &params, const QString &lockFolder = QString());

// The environment of a child process whose embedded engine keeps its locks
// in lockFolder, apart from this process's. The engine's shared memory holds
// mutexes that a killed process leaves locked for good (its trace storage is
// one), and every process using the same folder then waits forever at its
// next start or exit. So a child that a test kills never shares its lock
// folder with the test, and a new folder per run stands for a machine that
// restarted. A file opened under two lock folders must never be open in both
// at once.
QProcessEnvironment separateEngineEnvironment(const QString &lockFolder);
} // namespace TestDatabase
