/*
 * Turns filter text into a tree in three steps: a tokenizer splits it into words, texts, numbers,
 * comparisons, brackets and minus signs; a recursive-descent parser builds FilterNode trees; and
 * the column names met are collected. Literals get their readings as every column kind while being
 * parsed, so evaluation only picks one. Evaluation runs the tree on one row in SQL's three-valued
 * logic, and all comparisons go through the rules shared with the SQL translation. The first
 * tokenizer or parser error, with its position, is what parse reports.
 */
#include "data/filter.h"
#include "data/filternode.h"

#include <algorithm>
#include <vector>

namespace {

// Brackets, NOT and Upper() may nest this deep; deeper input is refused
// rather than risking the stack.
constexpr int MaxDepth = 200;

// position is the offset of the token's first character; for a quoted text, text holds the value
// without quotes and with doubled quotes undone.
struct Token
{
    enum class Type { End, Word, Text, Number, Comparison, Open, Close, Minus };
    Type type = Type::End;
    QString text;
    qsizetype position = 0;
};

bool IsAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool IsAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

QString At(qsizetype position)
{
    // Reported one-based: offset 0 reads "at position 1".
    return QStringLiteral(" at position %1").arg(position + 1);
}

// On success the list always ends with an End token placed at the text's size, which the parser
// relies on to stop; the first bad character stops tokenizing with a message.
bool Tokenize(const QString &text, std::vector<Token> &tokens, QString &error)
{
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size) {
        const QChar c = text.at(i);
        const qsizetype start = i;
        if (c.isSpace()) {
            ++i;
        } else if (IsAsciiLetter(c) || c == QLatin1Char('_')) {
            while (i < size && (IsAsciiLetter(text.at(i)) || IsAsciiDigit(text.at(i)) ||
                                text.at(i) == QLatin1Char('_') || text.at(i) == QLatin1Char('$')))
                ++i;
            tokens.push_back({Token::Type::Word, text.mid(start, i - start), start});
        } else if (IsAsciiDigit(c)) {
            while (i < size && IsAsciiDigit(text.at(i)))
                ++i;
            // A dot belongs to the number only when a digit follows: "12.5" is one number, while
            // "12." stops at the dot, which is then an unexpected character.
            if (i + 1 < size && text.at(i) == QLatin1Char('.') && IsAsciiDigit(text.at(i + 1))) {
                ++i;
                while (i < size && IsAsciiDigit(text.at(i)))
                    ++i;
            }
            tokens.push_back({Token::Type::Number, text.mid(start, i - start), start});
        } else if (c == QLatin1Char('\'')) {
            QString value;
            ++i;
            for (;;) {
                if (i >= size) {
                    error = QStringLiteral("Unterminated text starting") + At(start);
                    return false;
                }
                if (text.at(i) == QLatin1Char('\'')) {
                    // A doubled quote inside a text is one quote: 'O''Brien' gives O'Brien. The
                    // length limit applies to this unescaped value.
                    if (i + 1 < size && text.at(i + 1) == QLatin1Char('\'')) {
                        value += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += text.at(i++);
            }
            if (value.size() > FilterMaxTextLength) {
                error = QStringLiteral("Text too long") + At(start);
                return false;
            }
            tokens.push_back({Token::Type::Text, value, start});
        } else if (c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('=')) {
            ++i;
            // '=' always stands alone; '<' may take '=' or '>', and '>' may take '='. So "=<" is
            // two tokens and fails in the parser.
            if (i < size && c != QLatin1Char('=') &&
                (text.at(i) == QLatin1Char('=') ||
                 (c == QLatin1Char('<') && text.at(i) == QLatin1Char('>'))))
                ++i;
            tokens.push_back({Token::Type::Comparison, text.mid(start, i - start), start});
        } else if (c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char('-')) {
            // A minus is always its own token; only parseOperand joins it to a number that
            // follows.
            ++i;
            const Token::Type type = c == QLatin1Char('(')   ? Token::Type::Open
                                     : c == QLatin1Char(')') ? Token::Type::Close
                                                             : Token::Type::Minus;
            tokens.push_back({type, QString(c), start});
        } else {
            error = QStringLiteral("Unexpected character '%1'").arg(c) + At(start);
            return false;
        }
    }
    tokens.push_back({Token::Type::End, QString(), size});
    return true;
}

FilterComparison ComparisonOf(const QString &text)
{
    // Only texts produced by the tokenizer get here, so anything that is not listed above can only
    // be "=".
    if (text == QLatin1String("<>"))
        return FilterComparison::NotEqual;
    if (text == QLatin1String("<"))
        return FilterComparison::Less;
    if (text == QLatin1String(">"))
        return FilterComparison::Greater;
    if (text == QLatin1String("<="))
        return FilterComparison::LessOrEqual;
    if (text == QLatin1String(">="))
        return FilterComparison::GreaterOrEqual;
    return FilterComparison::Equal;
}

// Recursive descent over
//   or         := and { OR and }
//   and        := not { AND not }
//   not        := NOT not | '(' or ')' | comparison
//   comparison := operand ( op operand | [NOT] LIKE operand )
//   operand    := column | 'text' | [-]number | UPPER '(' operand ')'
class Parser
{
public:
    explicit Parser(std::vector<Token> tokens) : m_tokens(std::move(tokens)) {}

    // The whole input must be used: "A=1 B=2" parses A=1, then fails with Unexpected 'B'.
    std::optional<FilterNode> parse()
    {
        std::optional<FilterNode> root = parseOr();
        if (root && current().type != Token::Type::End)
            return fail(QStringLiteral("Unexpected '%1'").arg(current().text));
        return root;
    }

    QString error() const { return m_error; }

private:
    // Restores the depth on every return path, early failures included.
    struct DepthGuard
    {
        explicit DepthGuard(int &depth) : m_depth(depth) { ++m_depth; }
        ~DepthGuard() { --m_depth; }
        int &m_depth;
    };

    const Token &current() const { return m_tokens[m_index]; }
    // Clamped to the last token, the End one, so looking one past the end reads End again instead
    // of leaving the vector.
    const Token &next() const { return m_tokens[std::min(m_index + 1, m_tokens.size() - 1)]; }

    bool isWord(const Token &token, const char *keyword) const
    {
        return token.type == Token::Type::Word &&
               token.text.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
    }

    // These four words are never columns; UPPER is a column whenever no '(' follows it.
    bool isKeyword(const Token &token) const
    {
        return isWord(token, "AND") || isWord(token, "OR") || isWord(token, "NOT") ||
               isWord(token, "LIKE");
    }

    // Only the first message is kept, because every caller unwinds by returning nullopt and the
    // innermost failure is the one reported. The return type lets callers write return fail(...).
    std::nullopt_t fail(const QString &message)
    {
        if (m_error.isEmpty()) {
            m_error = current().type == Token::Type::End
                          ? message + QStringLiteral(" at the end of the filter")
                          : message + At(current().position);
        }
        return std::nullopt;
    }

    // Checked after the guard has counted the current level, so the 201st nested bracket, NOT or
    // Upper() fails.
    bool tooDeep()
    {
        if (m_depth <= MaxDepth)
            return false;
        fail(QStringLiteral("Nested too deeply"));
        return true;
    }

    // Serves both levels: the items of an OR list are AND lists, and the items of an AND list are
    // parseNot terms. A single item is returned unwrapped, so an And or Or node always has two or
    // more children. "A=1 AND B=2 OR C=3" gives Or[And[A=1, B=2], C=3].
    std::optional<FilterNode> parseList(FilterNode::Type type, const char *keyword)
    {
        const bool isOr = type == FilterNode::Type::Or;
        std::optional<FilterNode> first =
            isOr ? parseList(FilterNode::Type::And, "AND") : parseNot();
        if (!first || !isWord(current(), keyword))
            return first;
        FilterNode list;
        list.type = type;
        list.children.push_back(std::move(*first));
        while (isWord(current(), keyword)) {
            ++m_index;
            std::optional<FilterNode> item =
                isOr ? parseList(FilterNode::Type::And, "AND") : parseNot();
            if (!item)
                return std::nullopt;
            list.children.push_back(std::move(*item));
        }
        return list;
    }

    std::optional<FilterNode> parseOr()
    {
        // Runs for the whole filter and for each bracket, so every bracket level counts once
        // toward the depth.
        DepthGuard guard(m_depth);
        if (tooDeep())
            return std::nullopt;
        return parseList(FilterNode::Type::Or, "OR");
    }

    std::optional<FilterNode> parseNot()
    {
        // NOT binds tighter than AND: "NOT A=1 AND B=2" negates only A=1. NOT LIKE cannot reach
        // here, because it only follows an operand.
        if (isWord(current(), "NOT")) {
            DepthGuard guard(m_depth);
            if (tooDeep())
                return std::nullopt;
            ++m_index;
            std::optional<FilterNode> operand = parseNot();
            if (!operand)
                return std::nullopt;
            FilterNode negation;
            negation.type = FilterNode::Type::Not;
            negation.children.push_back(std::move(*operand));
            return negation;
        }
        if (current().type == Token::Type::Open) {
            ++m_index;
            // Brackets leave no node of their own; only the grouping they gave the inner tree
            // remains.
            std::optional<FilterNode> inner = parseOr();
            if (!inner)
                return std::nullopt;
            if (current().type != Token::Type::Close)
                return fail(QStringLiteral("')' expected"));
            ++m_index;
            return inner;
        }
        return parseComparison();
    }

    std::optional<FilterNode> parseComparison()
    {
        FilterNode node;
        std::optional<FilterOperand> left = parseOperand();
        if (!left)
            return std::nullopt;
        bool negated = false;
        if (current().type == Token::Type::Comparison) {
            node.comparison = ComparisonOf(current().text);
            ++m_index;
        } else if (isWord(current(), "LIKE") ||
                   (isWord(current(), "NOT") && isWord(next(), "LIKE"))) {
            negated = isWord(current(), "NOT");
            node.comparison = FilterComparison::Like;
            m_index += negated ? 2 : 1;
        } else {
            return fail(QStringLiteral("Comparison expected"));
        }
        std::optional<FilterOperand> right = parseOperand();
        if (!right)
            return std::nullopt;
        node.left = std::move(*left);
        node.right = std::move(*right);
        if (!negated)
            return node;
        // "X NOT LIKE 'a%'" becomes Not over the LIKE, so a NULL X stays unknown and the row is
        // not shown.
        FilterNode negation;
        negation.type = FilterNode::Type::Not;
        negation.children.push_back(std::move(node));
        return negation;
    }

    std::optional<FilterOperand> parseOperand()
    {
        const Token token = current();
        FilterOperand operand;
        // UPPER is a function only when '(' follows; otherwise the word falls through to the
        // column branch.
        if (isWord(token, "UPPER") && next().type == Token::Type::Open) {
            DepthGuard guard(m_depth);
            if (tooDeep())
                return std::nullopt;
            m_index += 2;
            std::optional<FilterOperand> inner = parseOperand();
            if (!inner)
                return std::nullopt;
            if (current().type != Token::Type::Close)
                return fail(QStringLiteral("')' expected"));
            ++m_index;
            // On a column only the flag is set, so Upper(Upper(X)) is the same as Upper(X). A
            // literal is upper-cased now and becomes a text: Upper('%cal%') gives '%CAL%', and
            // Upper(5) gives the text '5'.
            if (inner->isColumn()) {
                inner->upper = true;
                return inner;
            }
            operand.text = FilterUpper(inner->text);
        } else if (token.type == Token::Type::Word && !isKeyword(token)) {
            ++m_index;
            operand.type = FilterOperand::Type::Column;
            // Stored upper-case, the form in which FilterRowAccess and ColumnTypeLookup take
            // names.
            operand.text = token.text.toUpper();
            return operand;
        } else if (token.type == Token::Type::Text) {
            ++m_index;
            operand.text = token.text;
        } else if (token.type == Token::Type::Number ||
                   (token.type == Token::Type::Minus && next().type == Token::Type::Number)) {
            const bool negative = token.type == Token::Type::Minus;
            operand.type = FilterOperand::Type::Number;
            operand.text = negative ? QLatin1Char('-') + next().text : token.text;
            m_index += negative ? 2 : 1;
        } else {
            return fail(QStringLiteral("Column, text or number expected"));
        }
        // Column operands returned earlier; every literal reaches this point and gets its readings
        // as each column kind.
        if (!FilterPrepareLiteral(operand))
            return fail(QStringLiteral("Number out of range"));
        return operand;
    }

    std::vector<Token> m_tokens;
    size_t m_index = 0;
    int m_depth = 0;
    QString m_error;
};

// Children first, then left before right, each name only once, so the list keeps the order of
// first appearance.
void CollectColumns(const FilterNode &node, QStringList &columns)
{
    for (const FilterNode &child : node.children)
        CollectColumns(child, columns);
    for (const FilterOperand *operand : {&node.left, &node.right}) {
        if (node.type == FilterNode::Type::Comparison && operand->isColumn() &&
            !columns.contains(operand->text))
            columns.append(operand->text);
    }
}

// SQL's three values; Unknown arises from NULLs and spreads through AND, OR and NOT.
enum class Truth { False, True, Unknown };

Truth TruthOf(bool value)
{
    return value ? Truth::True : Truth::False;
}

// One comparison on one row. The decisions mirror the SQL that toSql writes.
Truth EvaluateComparison(const FilterNode &node, const FilterRowAccess &row)
{
    const FilterOperand &left = node.left;
    const FilterOperand &right = node.right;
    const FilterComparison comparison = node.comparison;
    // Two literals give the same answer on every row; when they cannot be compared, only <> is
    // true.
    if (!left.isColumn() && !right.isColumn()) {
        const std::optional<bool> result = FilterCompareLiterals(left, comparison, right);
        return TruthOf(result ? *result : FilterIncomparableResult(comparison));
    }
    std::optional<FilterValue> leftValue;
    std::optional<FilterValue> rightValue;
    if (left.isColumn())
        leftValue = FilterColumnValue(row(left.text), left.upper);
    if (right.isColumn())
        rightValue = FilterColumnValue(row(right.text), right.upper);
    // A column whose row value is NULL or missing. With STATUS null, STATUS<>1 is True, STATUS=1
    // is Unknown, and A<>B with both null is False.
    const bool leftNull = left.isColumn() && !leftValue;
    const bool rightNull = right.isColumn() && !rightValue;
    if (leftNull || rightNull) {
        // <> is "is distinct from"; the rest are unknown.
        if (comparison == FilterComparison::NotEqual)
            return TruthOf(!(leftNull && rightNull));
        return Truth::Unknown;
    }
    // The literal takes the kind of the column on the other side: '01/12/2015' next to a date
    // column becomes that date. Two columns need no reading.
    if (!leftValue)
        leftValue = FilterLiteralFor(left, rightValue->kind, comparison);
    else if (!rightValue)
        rightValue = FilterLiteralFor(right, leftValue->kind, comparison);
    // An unreadable literal, such as 'abc' against an integer column, or kinds that do not
    // compare, make = and the order comparisons false and <> true.
    if (!leftValue || !rightValue ||
        !FilterComparable(leftValue->kind, rightValue->kind, comparison))
        return TruthOf(FilterIncomparableResult(comparison));
    return TruthOf(FilterCompare(*leftValue, comparison, *rightValue));
}

Truth Evaluate(const FilterNode &node, const FilterRowAccess &row)
{
    switch (node.type) {
    case FilterNode::Type::And: {
        // False beats Unknown whatever the order, and the loop stops at the first False; True AND
        // Unknown gives Unknown.
        Truth result = Truth::True;
        for (const FilterNode &child : node.children) {
            const Truth truth = Evaluate(child, row);
            if (truth == Truth::False)
                return Truth::False;
            if (truth == Truth::Unknown)
                result = Truth::Unknown;
        }
        return result;
    }
    case FilterNode::Type::Or: {
        // True beats Unknown, and the loop stops at the first True; False OR Unknown gives
        // Unknown.
        Truth result = Truth::False;
        for (const FilterNode &child : node.children) {
            const Truth truth = Evaluate(child, row);
            if (truth == Truth::True)
                return Truth::True;
            if (truth == Truth::Unknown)
                result = Truth::Unknown;
        }
        return result;
    }
    case FilterNode::Type::Not: {
        // A Not node has exactly one child. Unknown stays Unknown, while True and False swap.
        const Truth truth = Evaluate(node.children.front(), row);
        return truth == Truth::Unknown ? truth : TruthOf(truth == Truth::False);
    }
    case FilterNode::Type::Comparison:
        return EvaluateComparison(node, row);
    }
    return Truth::Unknown;
}

} // namespace

std::optional<FilterExpression> FilterExpression::parse(const QString &text, QString *error)
{
    FilterExpression expression;
    // The text is kept as given, even when it is blank.
    expression.m_text = text;
    if (text.trimmed().isEmpty())
        return expression;
    std::vector<Token> tokens;
    QString message;
    std::optional<FilterNode> root;
    // A tokenizer failure leaves the parser unrun and root empty, so the tokenizer's message is
    // the one reported.
    if (Tokenize(text, tokens, message)) {
        Parser parser(std::move(tokens));
        root = parser.parse();
        message = parser.error();
    }
    if (!root) {
        if (error)
            *error = message;
        return std::nullopt;
    }
    CollectColumns(*root, expression.m_columns);
    // Held as shared const, so copies of an expression share one tree.
    expression.m_root = std::make_shared<const FilterNode>(std::move(*root));
    return expression;
}

bool FilterExpression::matches(const FilterRowAccess &row) const
{
    // Only True selects the row: False and Unknown both reject it, and an empty expression selects
    // every row.
    return !m_root || Evaluate(*m_root, row) == Truth::True;
}
