#pragma once
// The database schema: versioned migration scripts kept in the source tree,
// applied in order and recorded in SCHEMA_VERSION.

#include "data/database.h"

struct Migration
{
    int version = 0;
    QString name;
    QString script;
};

QList<Migration> AllMigrations();
// Statements of a script: each ends with ";" at the end of a line.
QStringList SplitSqlScript(const QString &script);
int SchemaVersion(Connection &connection);
// The names of the database's own tables (no system tables, no views), sorted.
QStringList UserTables(Connection &connection);
// The newest schema this program knows.
int LatestSchemaVersion();
// The migrations this database still needs (missing, or with their data
// still to write); throws DbError for a database newer than this program.
QStringList PendingMigrations(Connection &connection);
// Applies what is pending, up to upTo; gives the names of the migrations
// applied. The structure of each migration commits in one transaction with
// its version row, and its data statements in a second one, so an
// interruption leaves the database at a version it had, to be taken up again
// on the next run. A database newer than this program is refused (DbError).
QStringList ApplyMigrations(Connection &connection, int upTo = -1);
// A new database with the whole schema. A file is built under a temporary
// name and takes its own name only when complete. Throws DbError.
void CreateDatabaseWithSchema(const ConnectionParams &params);
// Where a file being made waits for its name; what an interrupted creation
// leaves there is removed by the next one.
QString DatabaseBeingCreatedPath(const QString &file);
