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

namespace TestDatabase {
// A folder for this run's scratch files.
QString scratchFolder();
// A new embedded database file with the current schema.
QString freshCopy(const QString &stem = QStringLiteral("test"));
ConnectionParams embeddedParams(const QString &path);
// Opens a fresh copy embedded.
void openFresh(Connection &connection, const QString &stem = QStringLiteral("test"));

// The local Firebird server the test script starts; empty when none runs.
bool serverAvailable();
// A fresh copy placed where the server can open it; params go through it.
ConnectionParams freshServerDatabase(const QString &stem = QStringLiteral("server"));
// A fresh database, embedded or through the server; nothing when the server
// is asked for and none runs.
std::optional<ConnectionParams> freshParams(bool throughServer);
} // namespace TestDatabase
