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
// Applies what is pending; gives the names of the migrations applied.
QStringList ApplyMigrations(Connection &connection);
// A new database file with the whole schema. Throws DbError; a file left
// half-made is removed.
void CreateDatabaseWithSchema(const ConnectionParams &params);
