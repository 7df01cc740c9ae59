#pragma once
// Shared operations that work on the database alone. Identifiers (tables and
// columns) are checked before they reach SQL text; values are always bound.

#include "data/database.h"

#include <optional>

// Highest ID above 0 plus one. A per-table sequence kept in step with the
// table makes two workstations inserting at once get different values.
int NextId(Connection &connection, const QString &table);
// count IDs in a row for rows written together, as NextId gives one; gives
// the first. One statement, whatever the count.
int NextIds(Connection &connection, const QString &table, int count);

// True when text is a plain SQL identifier (letters, digits, _ and $).
bool IsSqlIdentifier(const QString &text);

// QTD, ITEM, PRECO_VENDA or CATEGORIA of the product with that reference;
// empty when there is none.
QString LookupProductColumn(Connection &connection, const QString &table, const QString &ref,
                            const QString &column);

// The result column of the first row whose key column equals keyValue.
// Empty text when no row matches; nullopt when the statement fails, so the
// caller keeps what it had.
std::optional<QString> LookupValue(Connection &connection, const QString &table,
                                   const QString &keyColumn, const QVariant &keyValue,
                                   const QString &resultColumn);

using Assignments = QList<QPair<QString, QVariant>>;
// update TABLE set ... where ID = id. Errors are ignored; gives false then.
bool UpdateById(Connection &connection, const QString &table, const Assignments &assignments,
                const QVariant &id);

// total = ParseMoney(quantity) x ParseMoney(unit price) for every row the
// select gives (its first column being the row's ID), written as number text.
void RecomputeLineTotals(Connection &connection, const QString &select,
                         const QVariantList &selectValues, const QString &quantityColumn,
                         const QString &priceColumn, const QString &totalColumn,
                         const QString &table);

// Each product's CUSTO becomes the sum of its cost items' VALOR. Errors stop
// it silently. Gives the number of products whose cost changed.
int RecomputeProductCosts(Connection &connection);

// The cost text of a product holding these items, as RecomputeProductCosts
// writes it: an exact sum when every item is a whole number of thousandths,
// the floating-point sum otherwise.
QString CostSumText(const QStringList &itemTexts);
