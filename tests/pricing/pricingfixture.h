/*
 * Seeds and reads back database rows for the pricing tests with plain SQL, binding every value and
 * splicing only table and column names in as text. InsertRow is the base the other writers build
 * on: it takes the next ID from NextId and writes it with the given columns. AddProduct adds
 * ESTOQUE defaults on top of it. Text and Count read single values through SelectValue. RefuseWhen
 * creates a named exception and a before-trigger so that one chosen write fails in the middle of
 * an action.
 */
#pragma once
// Rows the pricing tests seed: products with their columns, colours, cost
// items and log lines, inserted with bound values.

#include "data/database.h"
#include "data/sharedops.h"

#include <QStringList>
#include <QVariantMap>

inline int InsertRow(Connection &db, const QString &table, const QVariantMap &columns)
{
    // The ID is fetched first so it can be returned, and callers never put ID in their own column
    // map.
    const int id = NextId(db, table);
    QStringList names = {QStringLiteral("ID")};
    QVariantList values = {id};
    // Names and values are appended in the same pass, so each value lines up with its column, in
    // QVariantMap key order: {VALOR, NOME} gives "ID,NOME,VALOR".
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        names << it.key();
        values << it.value();
    }
    // One placeholder per name: three names give "?,?,?".
    ExecSql(db,
            QStringLiteral("insert into %1 (%2) values (%3)")
                .arg(table, names.join(QLatin1Char(',')),
                     QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(','))),
            values);
    return id;
}

inline int AddProduct(Connection &db, const QString &ref, QVariantMap columns = {})
{
    // REF always comes from the argument, overriding any REF in the map.
    columns.insert(QStringLiteral("REF"), ref);
    if (!columns.contains(QStringLiteral("ITEM"))) {
        // ITEM is filled only when the caller gave none: ref "C1" gives "Produto C1".
        columns.insert(QStringLiteral("ITEM"), QStringLiteral("Produto ") + ref);
    }
    return InsertRow(db, QStringLiteral("ESTOQUE"), columns);
}

inline QString Text(Connection &db, const QString &table, const QString &column, int id)
{
    return SelectValue(db, QStringLiteral("select %1 from %2 where ID = ?").arg(column, table),
                       {id})
        .toString();
}

inline int Count(Connection &db, const QString &table, const QString &where = QString(),
                 const QVariantList &values = {})
{
    // The where clause is added only when it is non-empty, and values bind to its placeholders:
    // ("CUSTOS", "ID_PROD = ?", {5}) runs "select count(*) from CUSTOS where ID_PROD = ?".
    return SelectValue(db,
                       QStringLiteral("select count(*) from ") + table +
                           (where.isEmpty() ? QString() : QStringLiteral(" where ") + where),
                       values)
        .toInt();
}

// A trigger that refuses what the condition names, to fail an action half way.
inline void RefuseWhen(Connection &db, const QString &table, const QString &event,
                       const QString &condition)
{
    // The exception has to exist before the trigger that raises it is created.
    ExecSql(db, QStringLiteral("create exception E_TEST_REFUSED 'refused by the test'"));
    // The condition is raw SQL over the new/old row, for example "new.NOME = 'Etiqueta'" with
    // event "insert".
    ExecSql(db, QStringLiteral("create trigger T_TEST_REFUSE for %1 before %2 as begin "
                               "if (%3) then exception E_TEST_REFUSED; end")
                    .arg(table, event, condition));
}
