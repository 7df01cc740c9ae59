/*
 * Rewrites select statements as text without parsing full SQL. topLevelKeywords lists the keywords
 * that sit outside quotes and parentheses, and most functions here cut or splice the select at
 * those positions. TableOfSelect accepts only a select that reads one named table, and
 * AddConditionToSelect builds on it to put a condition into WHERE or in front of the clauses that
 * follow it. plainOrderItems parses a trailing ORDER BY of bare columns for SortWithoutNavigation
 * and OrderOfSelect, and SortsBeforeCondition turns such an order plus a row into a condition. Any
 * select outside the recognised shapes gives an empty string, nullopt or the select unchanged.
 */
#include "data/clientdatasetsql.h"

#include <QList>
#include <QRegularExpression>

namespace {

// A keyword in upper case, with the index of its first character in the original text so callers
// can cut the select exactly there.
struct Keyword
{
    QString word;
    qsizetype position;
};

// Keywords at bracket depth 0 and outside quotes, in order.
QList<Keyword> topLevelKeywords(const QString &sql)
{
    // Only these words are reported. Every other word is skipped whole, so a column such as
    // FROM_DATE stays one word and never matches FROM.
    static const QStringList wanted = {QStringLiteral("FROM"),   QStringLiteral("WHERE"),
                                       QStringLiteral("ORDER"),  QStringLiteral("GROUP"),
                                       QStringLiteral("HAVING"), QStringLiteral("JOIN"),
                                       QStringLiteral("UNION"),  QStringLiteral("ROWS"),
                                       QStringLiteral("PLAN"),   QStringLiteral("FOR")};
    QList<Keyword> found;
    int depth = 0;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        // A quote moves i to its closing partner. With no closing quote, the rest of the text
        // counts as quoted and the scan ends. A doubled quote ('it''s') closes and reopens at
        // once, so the scan stays in step.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype end = sql.indexOf(c, i + 1);
            i = end < 0 ? n : end;
        } else if (c == QLatin1Char('(')) {
            // Keywords inside subqueries or function arguments have depth above 0 and are not
            // reported.
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (c.isLetter() && (i == 0 || !(sql.at(i - 1).isLetterOrNumber() ||
                                                sql.at(i - 1) == QLatin1Char('_')))) {
            // A word starts at a letter not preceded by a letter, digit or underscore. It runs
            // over letters, digits, underscores and $, so RDB$RELATIONS or A1 is read as one word.
            qsizetype j = i;
            while (j < n && (sql.at(j).isLetterOrNumber() || sql.at(j) == QLatin1Char('_') ||
                             sql.at(j) == QLatin1Char('$'))) {
                ++j;
            }
            const QString word = sql.mid(i, j - i).toUpper();
            if (depth == 0 && wanted.contains(word)) {
                found.append({word, i});
            }
            // The loop's ++i then lands on the first character after the word.
            i = j - 1;
        }
    }
    return found;
}

} // namespace

// Gives empty for a top-level JOIN or UNION, for a derived table (the name must start with a
// letter, not a parenthesis) and for a comma right after the name. Examples: "select * from
// clientes c where x = 1" gives CLIENTES, and "select * from a, b" gives empty.
QString TableOfSelect(const QString &sql)
{
    const QList<Keyword> keywords = topLevelKeywords(sql);
    for (const Keyword &keyword : keywords) {
        if (keyword.word == QLatin1String("JOIN") || keyword.word == QLatin1String("UNION")) {
            return QString();
        }
    }
    static const QRegularExpression from(
        QStringLiteral("\\bfrom\\s+([A-Za-z_][A-Za-z0-9_$]*)\\s*(,)?"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = from.match(sql);
    if (!match.hasMatch() || !match.captured(2).isEmpty()) {
        return QString();
    }
    return match.captured(1).toUpper();
}

// tail becomes the earliest top-level keyword after FROM that is not WHERE (ORDER, GROUP, HAVING,
// ROWS). Everything from tail on is kept as rest and put back after the condition. FOR or PLAN
// after FROM makes the result empty.
QString AddConditionToSelect(const QString &sql, const QString &condition)
{
    if (TableOfSelect(sql).isEmpty()) {
        return QString();
    }
    const QList<Keyword> keywords = topLevelKeywords(sql);
    qsizetype where = -1;
    qsizetype tail = sql.size();
    bool afterFrom = false;
    for (const Keyword &keyword : keywords) {
        if (keyword.word == QLatin1String("FROM")) {
            afterFrom = true;
        } else if (!afterFrom) {
            continue;
        } else if (keyword.word == QLatin1String("WHERE") && where < 0) {
            where = keyword.position;
        } else if (keyword.word == QLatin1String("FOR") || keyword.word == QLatin1String("PLAN")) {
            return QString();
        } else if (keyword.word != QLatin1String("WHERE") && keyword.position > where) {
            tail = qMin(tail, keyword.position);
        }
    }
    QString body = sql.left(tail).trimmed();
    const QString rest = sql.mid(tail);
    if (where >= 0) {
        // The 5 skips the letters of WHERE. The old condition is wrapped so an OR inside it cannot
        // escape the added AND. Example: "select * from t where a = 1 or b = 2 order by a" with "c
        // = ?" gives "select * from t where (a = 1 or b = 2) and (c = ?) order by a".
        const qsizetype start = where + 5;
        body = sql.left(start) + QStringLiteral(" (") + sql.mid(start, tail - start).trimmed() +
               QStringLiteral(") and (") + condition + QLatin1Char(')');
    } else {
        // Example: "select * from t order by a" with "c = ?" gives "select * from t where c = ?
        // order by a".
        body += QStringLiteral(" where ") + condition;
    }
    return rest.isEmpty() ? body : body + QLatin1Char(' ') + rest;
}

namespace {

// The select's own ORDER BY, when it is the last clause and a plain list of
// columns: where it starts, and each item (1: column, 2: direction with its
// blank, 3: direction, 4: nulls clause with its blank, 5: first or last).
struct OrderItems
{
    // Index of the ORDER keyword in the select; the select is cut there when its ORDER BY is
    // rewritten.
    qsizetype position = -1;
    QList<QRegularExpressionMatch> items;
};

// ORDER must be the last top-level keyword. The text from it must read "order by" followed by a
// list split on commas, and each part must be a bare column with an optional direction and nulls
// clause. A qualified name (t.col), an expression or COLLATE gives nullopt.
std::optional<OrderItems> plainOrderItems(const QString &sql)
{
    const QList<Keyword> keywords = topLevelKeywords(sql);
    qsizetype order = -1;
    for (const Keyword &keyword : keywords) {
        if (keyword.word == QLatin1String("ORDER")) {
            order = keyword.position;
        } else if (order >= 0) {
            return std::nullopt; // ROWS, PLAN or FOR after the ORDER BY
        }
    }
    if (order < 0) {
        return std::nullopt;
    }
    static const QRegularExpression orderBy(QStringLiteral("^order\\s+by\\s+(.*)$"),
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = orderBy.match(sql.mid(order).trimmed());
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    // Example: "nome desc nulls last" captures nome, " desc", desc, " nulls last" and last, in
    // groups 1 to 5.
    static const QRegularExpression item(
        QStringLiteral("^\\s*([A-Za-z_][A-Za-z0-9_$]*)(\\s+(asc|ascending|desc|descending))?"
                       "(\\s+nulls\\s+(first|last))?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    OrderItems result;
    result.position = order;
    for (const QString &part : match.captured(1).split(QLatin1Char(','))) {
        QRegularExpressionMatch column = item.match(part);
        if (!column.hasMatch()) {
            return std::nullopt;
        }
        result.items << column;
    }
    return result;
}

} // namespace

// Direction and nulls clause are kept by appending groups 2 and 4 as written. One unknown column
// returns the select untouched, so nothing is ever half rewritten. Example: "select * from t order
// by id desc, nome", with id numeric and nome text, gives "select * from t order by id + 0 desc,
// nome || ''".
QString SortWithoutNavigation(const QString &sql,
                              const std::function<std::optional<bool>(const QString &)> &isText)
{
    const std::optional<OrderItems> order = plainOrderItems(sql);
    if (!order) {
        return sql;
    }
    QStringList rewritten;
    for (const QRegularExpressionMatch &column : order->items) {
        const std::optional<bool> text = isText(column.captured(1).toUpper());
        if (!text) {
            return sql;
        }
        const QString expression =
            column.captured(1) + (*text ? QStringLiteral(" || ''") : QStringLiteral(" + 0"));
        rewritten << expression + column.captured(2) + column.captured(4);
    }
    return sql.left(order->position) + QStringLiteral("order by ") +
           rewritten.join(QStringLiteral(", "));
}

// desc is matched as a prefix, so both desc and descending count. Without a nulls clause, nulls go
// first exactly when the column is ascending. So "nome desc" gives nulls last, and "nome nulls
// first" gives ascending with nulls first.
std::optional<SelectOrder> OrderOfSelect(const QString &sql)
{
    const std::optional<OrderItems> order = plainOrderItems(sql);
    if (!order) {
        return std::nullopt;
    }
    SelectOrder result;
    result.position = order->position;
    for (const QRegularExpressionMatch &column : order->items) {
        SortColumn sort;
        sort.name = column.captured(1).toUpper();
        sort.descending =
            column.captured(3).startsWith(QLatin1String("desc"), Qt::CaseInsensitive);
        sort.nullsFirst =
            column.captured(5).isEmpty()
                ? !sort.descending
                : column.captured(5).compare(QLatin1String("first"), Qt::CaseInsensitive) == 0;
        result.columns << sort;
    }
    return result;
}

// Alternative k holds columns 0..k-1 equal to the row and column k strictly before it. Equality
// uses "is null" for null values, since "= ?" never matches a null. A null value under nulls-first
// adds no alternative, because nothing sorts before it on that column. Only the first min(order,
// row) columns count, and values must not be null. Example: A asc and B desc with row (5, null)
// gives "((A is null or A < ?)) or (A = ? and B is not null)" with values 5, 5.
QString SortsBeforeCondition(const QList<SortColumn> &order, const QVariantList &row,
                             QVariantList *values)
{
    // Before means: equal on the first columns and before on the next one.
    QStringList alternatives;
    QStringList equal;
    QVariantList equalValues;
    for (int i = 0; i < order.size() && i < row.size(); ++i) {
        const SortColumn &column = order.at(i);
        const QVariant &value = row.at(i);
        QString before;
        QVariantList beforeValues;
        if (value.isNull()) {
            if (!column.nullsFirst) {
                before = column.name + QStringLiteral(" is not null");
            }
        } else {
            before = column.name +
                     (column.descending ? QStringLiteral(" > ?") : QStringLiteral(" < ?"));
            if (column.nullsFirst) {
                before = QStringLiteral("(%1 is null or %2)").arg(column.name, before);
            }
            beforeValues << value;
        }
        if (!before.isEmpty()) {
            QStringList parts = equal;
            parts << before;
            alternatives << QLatin1Char('(') + parts.join(QStringLiteral(" and ")) +
                                QLatin1Char(')');
            *values << equalValues << beforeValues;
        }
        if (value.isNull()) {
            equal << column.name + QStringLiteral(" is null");
        } else {
            equal << column.name + QStringLiteral(" = ?");
            equalValues << value;
        }
    }
    // With no alternatives, for instance an empty order, "1 = 0" matches no row.
    return alternatives.isEmpty() ? QStringLiteral("1 = 0")
                                  : alternatives.join(QStringLiteral(" or "));
}

// Cuts at the first top-level ORDER and drops whatever follows it, such as ROWS. Without one, the
// select comes back as given.
QString SelectWithoutOrder(const QString &sql)
{
    for (const Keyword &keyword : topLevelKeywords(sql)) {
        if (keyword.word == QLatin1String("ORDER")) {
            return sql.left(keyword.position).trimmed();
        }
    }
    return sql;
}
