#pragma once
// Text surgery on a dataset's select: the table it reads and where a filter
// condition goes. Conditions hold only ? placeholders and checked column names.

#include <QString>

// The table of "select ... from TABLE ...", upper case; empty for joins.
QString TableOfSelect(const QString &sql);
// The select with "and (condition)" added to its WHERE, or a WHERE added
// before ORDER BY / GROUP BY; empty when the select cannot take one safely
// (joins, unions, derived tables).
QString AddConditionToSelect(const QString &sql, const QString &condition);
