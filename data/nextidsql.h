#pragma once
// IDs taken inside the execute block that writes the rows, so they cost no
// statement of their own (through a server each statement is a round trip).

#include "data/database.h"
#include "data/sharedops.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

// A piece of an execute block that writes rows together with others in one
// statement: its input parameters ("NAME type = ?"), its PSQL (statements
// ending in ";") and the values of its parameters, in order.
struct BlockStatement
{
    QStringList parameters;
    QString sql;
    QVariantList values;
};

// The block's declarations that NextIdsStatements needs.
inline QString NextIdsVariables()
{
    return QStringLiteral("declare LAST_ID bigint; declare HIGHEST bigint; "
                          "declare FIRST_ID bigint; ");
}

// PSQL that leaves in FIRST_ID the first of count new IDs of table, as
// NextIds gives them: the sequence is stepped past rows written without it.
inline QString NextIdsStatements(const QString &table, int count)
{
    if (!IsSqlIdentifier(table) || count < 1) {
        throw DbError(QStringLiteral("Códigos inválidos: %1, %2").arg(table).arg(count));
    }
    return QStringLiteral("LAST_ID = gen_id(GEN_%1_ID, %2); "
                          "HIGHEST = null; "
                          "select first 1 ID from %1 where ID > 0 order by ID desc into :HIGHEST; "
                          "if (LAST_ID - %2 + 1 <= coalesce(HIGHEST, 0)) then "
                          "LAST_ID = gen_id(GEN_%1_ID, maxvalue(%2, HIGHEST + %2 - LAST_ID)); "
                          "FIRST_ID = LAST_ID - %2 + 1; ")
        .arg(table.toUpper())
        .arg(count);
}

// The variable an insert run alone by RunInsertBlock leaves its first ID in.
inline QString InsertedIdVariable()
{
    return QStringLiteral("NEW_ID");
}

// Runs the rows of insert, built with InsertedIdVariable as their ID
// variable, as one statement, and gives the first ID they took.
inline int RunInsertBlock(Connection &connection, const BlockStatement &insert)
{
    return SelectSingleRow(connection,
                           QStringLiteral("execute block (%1) returns (%2 bigint) as %3 "
                                          "begin %4 suspend; end")
                               .arg(insert.parameters.join(QStringLiteral(", ")),
                                    InsertedIdVariable(), NextIdsVariables(), insert.sql),
                           insert.values)
        .toInt();
}
