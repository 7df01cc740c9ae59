#pragma once
// Text surgery on a dataset's select: the table it reads and where a filter
// condition goes. Conditions hold only ? placeholders and checked column names.

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

// The table of "select ... from TABLE ...", upper case; empty for joins.
QString TableOfSelect(const QString &sql);
// The select with "and (condition)" added to its WHERE, or a WHERE added
// before ORDER BY / GROUP BY; empty when the select cannot take one safely
// (joins, unions, derived tables).
QString AddConditionToSelect(const QString &sql, const QString &condition);

// With a filter sent along, walking an ORDER BY column's index through a
// large table costs more than sorting the few rows the filter selects. Gives
// the select with each ORDER BY column turned into a same-valued expression
// (ID+0, NOME||''), so Firebird filters through its indexes and sorts the
// rest; the select unchanged when its ORDER BY is anything else.
// isText tells whether a column holds text; nullopt for an unknown column.
QString SortWithoutNavigation(const QString &sql,
                              const std::function<std::optional<bool>(const QString &)> &isText);

// One column of an ORDER BY, with where its nulls go (Firebird's default:
// first when ascending, last when descending).
struct SortColumn
{
    QString name;
    bool descending = false;
    bool nullsFirst = true;
};

// The select's ORDER BY when it is a plain list of columns at its very end,
// with where it starts; nullopt for anything else (expressions, ROWS, PLAN).
struct SelectOrder
{
    QList<SortColumn> columns;
    qsizetype position = 0;
};
std::optional<SelectOrder> OrderOfSelect(const QString &sql);

// A condition true for the rows that sort before a row holding these values
// (one per order column); its ? values are appended to *values in order.
QString SortsBeforeCondition(const QList<SortColumn> &order, const QVariantList &row,
                             QVariantList *values);

// The select without its ORDER BY (and what follows it), for counting.
QString SelectWithoutOrder(const QString &sql);
