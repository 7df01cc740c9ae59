#pragma once
// The parsed form of a filter and the rules that give it its meaning, shared
// by the parser, the evaluation on rows and the translation to SQL, so that
// memory and database decide every comparison the same way.

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <array>
#include <optional>
#include <vector>

// What a value is compared as. Other (blobs, booleans, Upper() of a number
// or a date) compares with nothing.
enum class FilterKind { Text, Integer, Float, Date, Time, Timestamp, Other };
constexpr int FilterKindCount = 7;

enum class FilterComparison { Equal, NotEqual, Less, Greater, LessOrEqual, GreaterOrEqual, Like };

// A non-null value: QString, qlonglong, double, QDate, QTime or QDateTime.
struct FilterValue
{
    FilterKind kind = FilterKind::Other;
    QVariant value;
};

struct FilterOperand
{
    enum class Type { Column, Text, Number };
    Type type = Type::Text;
    QString text;       // column: upper-case name; text: the value; number: as written
    bool upper = false; // column inside Upper(); literals are upper-cased when parsed
    // A literal read as a column of each kind, filled when parsed: nullopt
    // where it cannot be read so.
    std::array<std::optional<FilterValue>, FilterKindCount> asKind;

    bool isColumn() const { return type == Type::Column; }
};

struct FilterNode
{
    enum class Type { And, Or, Not, Comparison };
    Type type = Type::Comparison;
    std::vector<FilterNode> children; // And, Or: two or more; Not: one
    FilterComparison comparison = FilterComparison::Equal;
    FilterOperand left;
    FilterOperand right;
};

// Longest text literal: what a Firebird VARCHAR parameter holds in UTF8.
constexpr int FilterMaxTextLength = 8191;

FilterKind FilterKindOfType(QMetaType::Type type);
// Kind of a column inside Upper() or not.
FilterKind FilterColumnKind(FilterKind kind, bool upper);

// A row's value of a column operand; nullopt for NULL.
std::optional<FilterValue> FilterColumnValue(const QVariant &value, bool upper);

// Fills the readings of a literal operand; false when the number is out of range.
bool FilterPrepareLiteral(FilterOperand &literal);

// The literal as compared with a column of the given kind by the comparison;
// nullopt when it cannot be, so the column never equals it.
std::optional<FilterValue> FilterLiteralFor(const FilterOperand &literal, FilterKind columnKind,
                                            FilterComparison comparison);

bool FilterComparable(FilterKind left, FilterKind right, FilterComparison comparison);

// Compares two non-null values of comparable kinds.
bool FilterCompare(const FilterValue &left, FilterComparison comparison, const FilterValue &right);

// Two literals compared with each other; nullopt when they cannot be.
std::optional<bool> FilterCompareLiterals(const FilterOperand &left, FilterComparison comparison,
                                          const FilterOperand &right);

// Result of comparing two non-null values that cannot be compared.
inline bool FilterIncomparableResult(FilterComparison comparison)
{
    return comparison == FilterComparison::NotEqual;
}

// Firebird's UPPER: each code point mapped on its own (so ß stays ß).
QString FilterUpper(const QString &text);
