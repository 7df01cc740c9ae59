#pragma once
// The filter language of the client datasets: comparisons (= <> < > <= >=),
// AND, OR, NOT, brackets, LIKE with % and _, Upper(), quoted texts with
// doubled inner quotes and numbers, as in
//     STATUS=0 AND DESPESA<>'Fixa' AND VENC>='01/12/2015'
//     Upper(ITEM) Like Upper('%cal%')
// A filter is parsed once into a tree that is either evaluated on rows in
// memory or turned into a parameterised SQL condition; both select exactly
// the same rows.
//
// Meaning, the same in memory and in SQL:
// - A quoted text or a number is read as the type of the column it meets: a
//   date column takes 'dd/mm/yyyy' (or 'yyyy-mm-dd'), an integer column '5',
//   a text column 5 as '5'. A literal that cannot be read so is never equal
//   to the column: = and the order comparisons are false, <> is true.
// - Texts compare by code point, case-sensitively, ignoring trailing blanks
//   (Firebird's rule); LIKE compares exactly. Upper() upper-cases accented
//   letters too.
// - NULL: = < > <= >= and LIKE are unknown, so the row is not shown, and NOT
//   of unknown stays unknown. <> means "is not": a NULL is different from any
//   value, so STATUS<>1 shows the rows whose STATUS is empty.

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

struct FilterNode;

// Value of a column of the current row, by upper-case name; a null QVariant
// for SQL NULL (and for a column the row does not have).
using FilterRowAccess = std::function<QVariant(const QString &upperColumnName)>;

// Type of a column by upper-case name; nullopt when there is no such column.
using ColumnTypeLookup =
    std::function<std::optional<QMetaType::Type>(const QString &upperColumnName)>;

// A condition for a WHERE clause, with ? placeholders for the parameters.
struct SqlCondition
{
    QString text;
    QVariantList parameters;
};

class FilterExpression
{
public:
    // Empty or blank text gives an empty expression, which matches every row.
    static std::optional<FilterExpression> parse(const QString &text, QString *error = nullptr);

    bool isEmpty() const { return !m_root; }
    QString text() const { return m_text; }
    QStringList columns() const { return m_columns; }

    bool matches(const FilterRowAccess &row) const;

    // nullopt when the filter names a column the lookup does not know. An
    // empty expression gives an empty text (no condition).
    std::optional<SqlCondition> toSql(const ColumnTypeLookup &types) const;

private:
    FilterExpression() = default;

    QString m_text;
    QStringList m_columns;
    std::shared_ptr<const FilterNode> m_root;
};
