// The SQL form of a filter. Each comparison is written so that Firebird
// decides it exactly as the evaluation on rows does (filter.cpp), NULLs
// included: literals go in as typed parameters, and a comparison that can
// never hold still yields unknown on a NULL, so NOT keeps its meaning.

#include "data/filter.h"
#include "data/filternode.h"

namespace {

// Unknown when the column is NULL, false otherwise.
const QLatin1String UnknownWhenNull(" IS NULL AND NULLIF(1, 1) = 1)");

// Gives the SQL type that each literal parameter is cast to, so Firebird compares it with the
// column in that type rather than guessing from a bare placeholder. Other has no SQL type and
// yields an empty string.
QString SqlTypeOf(FilterKind kind)
{
    switch (kind) {
    case FilterKind::Text:
        return QStringLiteral("VARCHAR(%1)").arg(FilterMaxTextLength);
    case FilterKind::Integer:
        return QStringLiteral("BIGINT");
    case FilterKind::Float:
        return QStringLiteral("DOUBLE PRECISION");
    case FilterKind::Date:
        return QStringLiteral("DATE");
    case FilterKind::Time:
        return QStringLiteral("TIME");
    case FilterKind::Timestamp:
        return QStringLiteral("TIMESTAMP");
    case FilterKind::Other:
        break;
    }
    return {};
}

// NotEqual is written as IS DISTINCT FROM. It yields true or false even when one side is NULL,
// where <> would give unknown, and two NULLs count as not distinct.
QString OperatorOf(FilterComparison comparison)
{
    switch (comparison) {
    case FilterComparison::Equal:
        return QStringLiteral("=");
    case FilterComparison::NotEqual:
        return QStringLiteral("IS DISTINCT FROM");
    case FilterComparison::Less:
        return QStringLiteral("<");
    case FilterComparison::Greater:
        return QStringLiteral(">");
    case FilterComparison::LessOrEqual:
        return QStringLiteral("<=");
    case FilterComparison::GreaterOrEqual:
        return QStringLiteral(">=");
    case FilterComparison::Like:
        return QStringLiteral("LIKE");
    }
    return {};
}

// A comparison between two literals is decided in C++ and written as a condition that is always
// true or always false.
QString Constant(bool value)
{
    return value ? QStringLiteral("1=1") : QStringLiteral("1=0");
}

class SqlWriter
{
public:
    explicit SqlWriter(const ColumnTypeLookup &types) : m_types(types) {}

    // Returns no text when any comparison in the subtree names a column the lookup does not know;
    // one failure drops the whole condition. And and Or nodes are parenthesised so their glue
    // never mixes with an outer operator.
    std::optional<QString> write(const FilterNode &node)
    {
        switch (node.type) {
        case FilterNode::Type::And:
        case FilterNode::Type::Or: {
            const QString glue = node.type == FilterNode::Type::And ? QStringLiteral(" AND ")
                                                                    : QStringLiteral(" OR ");
            QStringList parts;
            for (const FilterNode &child : node.children) {
                const std::optional<QString> part = write(child);
                if (!part)
                    return std::nullopt;
                parts.append(*part);
            }
            return QLatin1Char('(') + parts.join(glue) + QLatin1Char(')');
        }
        case FilterNode::Type::Not: {
            // A Not node takes its operand from its first child.
            const std::optional<QString> operand = write(node.children.front());
            if (!operand)
                return std::nullopt;
            return QStringLiteral("(NOT ") + *operand + QLatin1Char(')');
        }
        case FilterNode::Type::Comparison:
            return writeComparison(node);
        }
        return std::nullopt;
    }

    QVariantList parameters() const { return m_parameters; }

private:
    // Gives the column's kind as the lookup types it, turned into Other when the column is wrapped
    // in UPPER but is not text. Returns no value for a column the lookup does not know.
    std::optional<FilterKind> kindOf(const FilterOperand &column) const
    {
        const std::optional<QMetaType::Type> type = m_types(column.text);
        if (!type)
            return std::nullopt;
        return FilterColumnKind(FilterKindOfType(*type), column.upper);
    }

    // The name comes from the lexer (letters, digits, _ and $ only) and was
    // checked against the lookup before it gets here.
    static QString bare(const FilterOperand &column)
    {
        return QLatin1Char('"') + column.text + QLatin1Char('"');
    }

    static QString expression(const FilterOperand &column)
    {
        return column.upper ? QStringLiteral("UPPER(") + bare(column) + QLatin1Char(')')
                            : bare(column);
    }

    // Appends the value to the parameter list and returns a typed placeholder. Parameters are
    // appended in the order their placeholders appear in the text, since a comparison carries at
    // most one and the tree is written left to right.
    QString parameter(const FilterValue &value)
    {
        m_parameters.append(value.value);
        return QStringLiteral("CAST(? AS ") + SqlTypeOf(value.kind) + QLatin1Char(')');
    }

    std::optional<QString> writeComparison(const FilterNode &node)
    {
        const FilterOperand &left = node.left;
        const FilterOperand &right = node.right;
        const FilterComparison comparison = node.comparison;
        // Two literals never reach the database. The result comes from FilterCompareLiterals, and
        // when they cannot be compared, FilterIncomparableResult picks the constant.
        if (!left.isColumn() && !right.isColumn()) {
            const std::optional<bool> result = FilterCompareLiterals(left, comparison, right);
            return Constant(result ? *result : FilterIncomparableResult(comparison));
        }
        // Only a column side needs a lookup. A literal side gets an engaged kind, so the check
        // below fails only on an unknown column.
        const std::optional<FilterKind> leftKind = left.isColumn() ? kindOf(left) : FilterKind{};
        const std::optional<FilterKind> rightKind =
            right.isColumn() ? kindOf(right) : FilterKind{};
        if (!leftKind || !rightKind)
            return std::nullopt;
        const QString op = QLatin1Char(' ') + OperatorOf(comparison) + QLatin1Char(' ');
        if (left.isColumn() && right.isColumn()) {
            // Comparable columns compare directly under SQL's own NULL rules.
            if (FilterComparable(*leftKind, *rightKind, comparison))
                return QLatin1Char('(') + expression(left) + op + expression(right) +
                       QLatin1Char(')');
            // Columns of incomparable kinds are never equal, so NotEqual holds unless both are
            // NULL, just as IS DISTINCT FROM treats two NULLs.
            if (comparison == FilterComparison::NotEqual)
                return QLatin1Char('(') + bare(left) + QStringLiteral(" IS NOT NULL OR ") +
                       bare(right) + QStringLiteral(" IS NOT NULL)");
            // Any other comparison between incomparable columns is unknown when either column is
            // NULL and false otherwise. NULLIF(1, 1) is NULL, so the last term is unknown: ANDed
            // with a true NULL test the whole stays unknown, and ANDed with a false test it
            // becomes false.
            return QStringLiteral("((") + bare(left) + QStringLiteral(" IS NULL OR ") +
                   bare(right) + QStringLiteral(" IS NULL) AND NULLIF(1, 1) = 1)");
        }
        const FilterOperand &column = left.isColumn() ? left : right;
        const FilterOperand &literal = left.isColumn() ? right : left;
        const std::optional<FilterValue> value =
            FilterLiteralFor(literal, left.isColumn() ? *leftKind : *rightKind, comparison);
        // There is no value when the literal cannot be read as the column's kind, or for a LIKE
        // against a non-text column. The result then follows FilterIncomparableResult. A false
        // result is written as unknown on a NULL column, so NOT of it still leaves NULL rows out.
        if (!value) {
            if (FilterIncomparableResult(comparison))
                return Constant(true);
            return QLatin1Char('(') + bare(column) + UnknownWhenNull;
        }
        if (left.isColumn())
            return QLatin1Char('(') + expression(left) + op + parameter(*value) + QLatin1Char(')');
        // The placeholder is built before the column expression is appended. With one parameter
        // per comparison, the parameter order still follows the text.
        const QString placeholder = parameter(*value);
        return QLatin1Char('(') + placeholder + op + expression(right) + QLatin1Char(')');
    }

    const ColumnTypeLookup &m_types;
    QVariantList m_parameters;
};

} // namespace

std::optional<SqlCondition> FilterExpression::toSql(const ColumnTypeLookup &types) const
{
    // An expression with no root yields a default SqlCondition, while an unknown column anywhere
    // yields none at all.
    if (!m_root)
        return SqlCondition{};
    SqlWriter writer(types);
    const std::optional<QString> text = writer.write(*m_root);
    if (!text)
        return std::nullopt;
    return SqlCondition{*text, writer.parameters()};
}
