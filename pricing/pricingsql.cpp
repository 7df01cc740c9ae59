/*
 * Builds SQL and PSQL text that reads the stock's money texts inside the database as ParseMoney
 * does, and writes numbers back as text. DigitsOf strips "R$", blanks, dots and control characters
 * from a source. The other fragments match that stripped text against ReadablePattern and cast it
 * to a number after turning the comma into a point, or give 0. The filter helpers carry a
 * dataset's condition and its ? parameters into selects and execute blocks.
 */
#include "pricing/pricingsql.h"

#include "data/clientdataset.h"
#include "data/clientdatasetsql.h"
#include "data/money.h"
#include "data/sharedops.h"

#include <QRegularExpression>

namespace {

// What is left after the blanks and dots are gone: a sign, digits and one
// comma with a digit on at least one side.
const QString ReadablePattern = QStringLiteral("[-+]?([0-9]+(,[0-9]*)?|,[0-9]+)");

// Column names go into the statement unquoted, so a name that IsSqlIdentifier rejects raises
// DbError before any SQL is built.
QString CheckedColumn(const QString &column)
{
    if (!IsSqlIdentifier(column)) {
        throw DbError(QStringLiteral("Nome de coluna inválido: ") + column);
    }
    return column;
}

QString DigitsOf(const QString &source)
{
    // A null column becomes an empty text, which fails the pattern and reads as 0.
    QString expression = QStringLiteral("coalesce(%1, '')").arg(source);
    const QStringList removed = {
        QStringLiteral("R$"), QStringLiteral(" "),  QStringLiteral("."), QString(QChar(0x00A0)),
        QStringLiteral("\t"), QStringLiteral("\r"), QStringLiteral("\n")};
    for (const QString &text : removed) {
        QString literal = text;
        // Tab, CR and LF are written as ascii_char(9), (13) and (10), concatenated by closing and
        // reopening the quoted literal.
        if (text == QLatin1String("\t") || text == QLatin1String("\r") ||
            text == QLatin1String("\n")) {
            literal = QStringLiteral("' || ascii_char(%1) || '").arg(int(text.at(0).unicode()));
        }
        // Each pass wraps the previous one, so " R$ 1.234,5" ends as "1234,5".
        expression = QStringLiteral("replace(%1, '%2', '')").arg(expression, literal);
    }
    return expression;
}

} // namespace

QString SqlMoneyDigits(const QString &column)
{
    return DigitsOf(CheckedColumn(column));
}

// " R$ 1.250,00" leaves digits "1250,00", value 1250 and readable 1, while "abc" sets both value
// and readable to 0.
QString PsqlReadMoney(const QString &source, const QString &digits, const QString &value,
                      const QString &readable)
{
    // The text is stripped once and matched once: what a row costs to read
    // when thousands are read in one block.
    return QStringLiteral("%2 = %1; "
                          "if (%2 similar to '%5') then begin "
                          "%3 = cast(replace(%2, ',', '.') as double precision); %4 = 1; end "
                          "else begin %3 = 0; %4 = 0; end ")
        .arg(DigitsOf(source), digits, value, readable, ReadablePattern);
}

QString SqlMoneyReadable(const QString &column)
{
    // SIMILAR TO matches the whole text: "12,5x" fails, while "-12,5" and ",5" pass.
    return QStringLiteral("(%1 similar to '%2')").arg(SqlMoneyDigits(column), ReadablePattern);
}

QString SqlMoneyValue(const QString &column)
{
    return SqlMoneyFromDigits(SqlMoneyDigits(column));
}

// The cast is reached only for texts the pattern accepts, and 0e0 keeps both branches double
// precision.
QString SqlMoneyFromDigits(const QString &digits)
{
    // "12," and ",5" read as 12. and .5 do.
    return QStringLiteral("(case when %1 similar to '%2' then cast(replace(%1, ',', '.') "
                          "as double precision) else 0e0 end)")
        .arg(digits, ReadablePattern);
}

QString SqlDigitsReadable(const QString &digits)
{
    return QStringLiteral("(%1 similar to '%2')").arg(digits, ReadablePattern);
}

// "QTD > ? and REF = ?" with {5, "A1"} gives "f_0 bigint = ?, f_1 varchar(1000) = ?" and "QTD >
// :f_0 and REF = :f_1". The caller binds condition.parameters in that order, after any parameters
// of its own. A marker without a parameter is declared varchar(1000).
std::pair<QString, QString> BlockParameters(const SqlCondition &condition)
{
    QStringList declarations;
    QString text;
    int next = 0;
    for (const QChar c : condition.text) {
        if (c != QLatin1Char('?')) {
            text += c;
            continue;
        }
        const QVariant value = condition.parameters.value(next);
        QString type = QStringLiteral("varchar(1000)");
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            type = QStringLiteral("bigint");
            break;
        case QMetaType::Double:
            type = QStringLiteral("double precision");
            break;
        case QMetaType::QDate:
            type = QStringLiteral("date");
            break;
        default:
            break;
        }
        declarations << QStringLiteral("f_%1 %2 = ?").arg(next).arg(type);
        text += QStringLiteral(":f_%1").arg(next);
        ++next;
    }
    return {declarations.join(QStringLiteral(", ")), text};
}

QString SqlTwoDecimals(const QString &expression)
{
    return QStringLiteral("replace(cast(cast(%1 as numeric(18,2)) as varchar(40)), '.', ',')")
        .arg(expression);
}

// 80 gives "80.00", which is cut to "80". 12.5 gives "12.50", which is cut to "12.5" and then
// becomes "12,5". '%.00' is tested first because "80.00" also matches '%.%0'.
QString SqlNumberText(const QString &expression)
{
    // Two decimals first, then the zeros (and the point) that say nothing.
    const QString fixed = QStringLiteral("cast(cast(") + expression +
                          QStringLiteral(" as numeric(18,2)) as varchar(40))");
    const QString length = QStringLiteral("char_length(") + fixed + QStringLiteral(")");
    return QStringLiteral("replace(case when ") + fixed +
           QStringLiteral(" like '%.00' then substring(") + fixed +
           QStringLiteral(" from 1 for ") + length + QStringLiteral(" - 3) when ") + fixed +
           QStringLiteral(" like '%.%0' then substring(") + fixed +
           QStringLiteral(" from 1 for ") + length + QStringLiteral(" - 1) else ") + fixed +
           QStringLiteral(" end, '.', ',')");
}

std::optional<SqlCondition> DataSetCondition(ClientDataSet &dataset)
{
    // No filter, or a blank one, gives an empty condition, which selects every row.
    if (!dataset.isFiltered() || dataset.filterText().trimmed().isEmpty()) {
        return SqlCondition{};
    }
    const std::optional<FilterExpression> filter = FilterExpression::parse(dataset.filterText());
    if (!filter) {
        return std::nullopt;
    }
    return filter->toSql([&](const QString &name) -> std::optional<QMetaType::Type> {
        const int index = dataset.fieldIndex(name);
        if (index < 0) {
            return std::nullopt;
        }
        return dataset.fields().at(index).type;
    });
}

QString WithCondition(const QString &select, const SqlCondition &condition)
{
    if (condition.text.isEmpty()) {
        return select;
    }
    // An empty result means the condition could not be placed in this select. It is raised as an
    // error rather than dropped.
    const QString result = AddConditionToSelect(select, condition.text);
    if (result.isEmpty()) {
        throw DbError(QStringLiteral("Filtro não aplicável: ") + condition.text);
    }
    return result;
}

std::optional<double> ReadNumber(const QString &text)
{
    // The pattern is anchored because QRegularExpression otherwise matches inside longer text. It
    // is static, so it is compiled once.
    static const QRegularExpression readable(QStringLiteral("^") + ReadablePattern +
                                             QStringLiteral("$"));
    if (!readable.match(MoneyTextToNumberText(text)).hasMatch()) {
        return std::nullopt;
    }
    return ParseMoney(text);
}
