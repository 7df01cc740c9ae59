/*
 * Gives filter comparisons their meaning on in-memory values. Column values and literals are
 * sorted into a FilterKind, and each literal is read ahead of time into one candidate value per
 * kind. FilterCompare then decides a comparison between two values of comparable kinds.
 * FilterPrepareLiteral must run on a literal before FilterLiteralFor or FilterCompareLiterals read
 * its asKind slots. FilterColumnValue and FilterColumnKind turn a row's QVariant into the matching
 * value, upper-casing text when the column is wrapped in UPPER. Texts compare by code point with
 * blank padding, numbers compare exactly when both are integers and as doubles otherwise, and
 * dates, timestamps and times compare as moments.
 */
#include "data/filternode.h"
#include "data/money.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>

#include <cmath>
#include <string>
#include <utility>

namespace {

// Reads one code point at index and moves index past it. A high surrogate followed by a low one
// yields the combined value and moves two units, while a lone surrogate comes back as its own unit
// value. The caller must keep index below text.size().
char32_t NextCodePoint(QStringView text, qsizetype &index)
{
    const char16_t unit = text[index].unicode();
    ++index;
    if (QChar::isHighSurrogate(unit) && index < text.size() &&
        QChar::isLowSurrogate(text[index].unicode()))
        return QChar::surrogateToUcs4(unit, text[index++].unicode());
    return unit;
}

// Splits text into code points so that LIKE matching can step one character at a time, surrogate
// pairs included. The reserve uses the UTF-16 length, which is an upper bound on the code point
// count.
std::u32string CodePoints(QStringView text)
{
    std::u32string result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size();)
        result.push_back(NextCodePoint(text, i));
    return result;
}

// Code point order with the shorter text padded with blanks, as Firebird
// compares VARCHAR values: 'a' equals 'a '.
int CompareTexts(QStringView left, QStringView right)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < left.size() || j < right.size()) {
        // Once one side runs out it yields blanks. So 'ab' against 'ab  ' compares blank with
        // blank and returns 0, while 'ab' against 'ab!' compares a blank with '!' and gives -1,
        // because the blank has the lower code point.
        const char32_t a = i < left.size() ? NextCodePoint(left, i) : U' ';
        const char32_t b = j < right.size() ? NextCodePoint(right, j) : U' ';
        if (a != b)
            return a < b ? -1 : 1;
    }
    return 0;
}

// LIKE with % (any run) and _ (one character), exact and case-sensitive. The
// last % absorbs what earlier ones could, so one backtrack point suffices.
bool LikeMatches(QStringView valueText, QStringView patternText)
{
    // Matching runs on code points rather than UTF-16 units, so _ consumes a whole surrogate pair.
    const std::u32string value = CodePoints(valueText);
    const std::u32string pattern = CodePoints(patternText);
    size_t v = 0;
    size_t p = 0;
    size_t starPattern = std::u32string::npos;
    size_t starValue = 0;
    // starPattern holds the position of the latest % and starValue the last value position it is
    // taken to cover. On a mismatch, that % swallows one more value character and matching
    // retries. Example: value 'abcbd' with pattern 'a%bd' fails at 'c', then the % grows until
    // 'bd' lines up at the end.
    while (v < value.size()) {
        if (p < pattern.size() && pattern[p] == U'%') {
            starPattern = p++;
            starValue = v;
        } else if (p < pattern.size() && (pattern[p] == U'_' || pattern[p] == value[v])) {
            ++p;
            ++v;
        } else if (starPattern != std::u32string::npos) {
            p = starPattern + 1;
            v = ++starValue;
        } else {
            return false;
        }
    }
    // Only trailing % signs may remain unmatched once the value is used up. So 'ab' matches 'ab%'
    // but not 'ab_', and an empty value matches only an empty pattern or one made of % signs.
    while (p < pattern.size() && pattern[p] == U'%')
        ++p;
    return p == pattern.size();
}

// Empty text counts as not digits, so '12.', '.5' and '-' all fail to read as numbers.
bool IsAsciiDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// "5", "-5", "12.5" or "12,5": an Integer when whole and in range, else a Float.
std::optional<FilterValue> ReadNumber(QStringView text)
{
    QStringView digits = text;
    if (digits.startsWith(QLatin1Char('-')) || digits.startsWith(QLatin1Char('+')))
        digits = digits.mid(1);
    // A dot is looked for first, and a comma only when there is no dot. So '1.2,3' leaves '2,3' as
    // the fraction and is refused. A sign is accepted only in front.
    qsizetype separator = digits.indexOf(QLatin1Char('.'));
    if (separator < 0)
        separator = digits.indexOf(QLatin1Char(','));
    const QStringView whole = separator < 0 ? digits : digits.left(separator);
    const QStringView fraction = separator < 0 ? QStringView() : digits.mid(separator + 1);
    if (!IsAsciiDigits(whole) || (separator >= 0 && !IsAsciiDigits(fraction)))
        return std::nullopt;
    // The checks above ran on the unsigned digits; the conversions below work on the original
    // text, sign included.
    QString plain = text.toString();
    // A whole number that overflows qlonglong, such as a twenty-digit one, fails here and falls
    // through to the Float reading below instead of being refused.
    if (separator < 0) {
        bool ok = false;
        const qlonglong integer = plain.toLongLong(&ok);
        if (ok)
            return FilterValue{FilterKind::Integer, integer};
    }
    // A decimal comma becomes a dot because QLocale::c() reads only the dot, so '12,5' gives Float
    // 12.5.
    plain.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double number = QLocale::c().toDouble(plain, &ok);
    // A result that is not finite is refused, just as a failed conversion is.
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return FilterValue{FilterKind::Float, number};
}

QDate ReadDate(const QString &text)
{
    // ParseBrazilianDate is tried first. Only if it gives no valid date is the text read as
    // year-month-day, with a four-digit year and a one- or two-digit month and day.
    const QDate brazilian = ParseBrazilianDate(text);
    if (brazilian.isValid())
        return brazilian;
    const QStringList parts = text.trimmed().split(QLatin1Char('-'));
    if (parts.size() != 3 || parts.at(0).size() != 4 || parts.at(1).size() > 2 ||
        parts.at(2).size() > 2 || !IsAsciiDigits(parts.at(0)) || !IsAsciiDigits(parts.at(1)) ||
        !IsAsciiDigits(parts.at(2)))
        return {};
    // QDate checks the calendar, so month 13, or day 30 of month 2, gives an invalid date, which
    // becomes a null QDate here.
    const QDate date(parts.at(0).toInt(), parts.at(1).toInt(), parts.at(2).toInt());
    return date.isValid() ? date : QDate();
}

QTime ReadTime(const QString &text)
{
    // Accepts hours and minutes with optional seconds, each one or two digits, and no fraction of
    // a second. '7:05' gives 07:05:00, while '7:5:0:0' and '7:05.5' are refused.
    const QStringList parts = text.trimmed().split(QLatin1Char(':'));
    if (parts.size() < 2 || parts.size() > 3)
        return {};
    for (const QString &part : parts) {
        if (part.size() > 2 || !IsAsciiDigits(part))
            return {};
    }
    // QTime rejects out-of-range parts such as hour 24 or minute 60; these then return a null
    // QTime.
    const QTime time(parts.at(0).toInt(), parts.at(1).toInt(),
                     parts.size() == 3 ? parts.at(2).toInt() : 0);
    return time.isValid() ? time : QTime();
}

std::optional<QDateTime> ReadTimestamp(const QString &text)
{
    // The first blank separates the date from the time. Without a blank, the whole text must be a
    // date and the moment is its midnight. A time that fails ReadTime refuses the whole timestamp.
    const QString trimmed = text.trimmed();
    const qsizetype blank = trimmed.indexOf(QLatin1Char(' '));
    const QDate date = ReadDate(blank < 0 ? trimmed : trimmed.left(blank));
    const QTime time = blank < 0 ? QTime(0, 0) : ReadTime(trimmed.mid(blank + 1));
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time);
}

bool IsNumeric(FilterKind kind)
{
    return kind == FilterKind::Integer || kind == FilterKind::Float;
}

bool IsDay(FilterKind kind)
{
    return kind == FilterKind::Date || kind == FilterKind::Timestamp;
}

// A day or a moment as (day, time of day): a date is its midnight, as
// Firebird compares a DATE with a TIMESTAMP.
std::pair<QDate, QTime> Moment(const FilterValue &value)
{
    if (value.kind == FilterKind::Date)
        return {value.value.toDate(), QTime(0, 0)};
    const QDateTime moment = value.value.toDateTime();
    return {moment.date(), moment.time()};
}

// Builds a three-way order (-1, 0 or 1) from operator< alone. For the date and time pairs from
// Moment, std::pair compares the dates first and looks at the times only when the dates are equal.
template <typename T> int Order(const T &left, const T &right)
{
    return left < right ? -1 : (right < left ? 1 : 0);
}

// Turns a three-way order into the truth of a comparison. Like has no meaning as an order and
// yields false; FilterCompare handles it for texts before reaching here.
bool Holds(int order, FilterComparison comparison)
{
    switch (comparison) {
    case FilterComparison::Equal:
        return order == 0;
    case FilterComparison::NotEqual:
        return order != 0;
    case FilterComparison::Less:
        return order < 0;
    case FilterComparison::Greater:
        return order > 0;
    case FilterComparison::LessOrEqual:
        return order <= 0;
    case FilterComparison::GreaterOrEqual:
        return order >= 0;
    case FilterComparison::Like:
        break;
    }
    return false;
}

} // namespace

// Maps a column's QVariant type to the kind used for filtering. Every type not listed, such as
// Bool or QByteArray, becomes Other, and FilterPrepareLiteral fills no literal slot for that kind.
FilterKind FilterKindOfType(QMetaType::Type type)
{
    switch (type) {
    case QMetaType::QString:
        return FilterKind::Text;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return FilterKind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return FilterKind::Float;
    case QMetaType::QDate:
        return FilterKind::Date;
    case QMetaType::QTime:
        return FilterKind::Time;
    case QMetaType::QDateTime:
        return FilterKind::Timestamp;
    default:
        return FilterKind::Other;
    }
}

// UPPER is meaningful only on text, so an upper-cased column of any other kind becomes Other and
// is comparable with nothing.
FilterKind FilterColumnKind(FilterKind kind, bool upper)
{
    return upper && kind != FilterKind::Text ? FilterKind::Other : kind;
}

// Returns no value for null or invalid variants and for invalid dates, times or timestamps. Text
// from an upper-cased column goes through FilterUpper, as the SQL form applies UPPER to the
// column.
std::optional<FilterValue> FilterColumnValue(const QVariant &value, bool upper)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    const FilterKind kind =
        FilterColumnKind(FilterKindOfType(static_cast<QMetaType::Type>(value.typeId())), upper);
    switch (kind) {
    case FilterKind::Text:
        return FilterValue{kind, upper ? FilterUpper(value.toString()) : value.toString()};
    case FilterKind::Integer:
        return FilterValue{kind, value.toLongLong()};
    case FilterKind::Float:
        return FilterValue{kind, value.toDouble()};
    case FilterKind::Date:
        if (!value.toDate().isValid())
            return std::nullopt;
        break;
    case FilterKind::Time:
        if (!value.toTime().isValid())
            return std::nullopt;
        break;
    case FilterKind::Timestamp:
        if (!value.toDateTime().isValid())
            return std::nullopt;
        break;
    // Other keeps the variant as it is; FilterComparable accepts it with no kind, and
    // FilterCompare returns false for it.
    case FilterKind::Other:
        break;
    }
    return FilterValue{kind, value};
}

// Fills literal.asKind with the literal read as each kind it can stand for, so that a later
// comparison only picks the slot of the column's kind. Returns false only for an unquoted number
// that cannot be read.
bool FilterPrepareLiteral(FilterOperand &literal)
{
    auto &asKind = literal.asKind;
    // Clearing first leaves empty every kind the literal cannot be read as, Other included, so a
    // lookup for that kind finds no value.
    asKind.fill(std::nullopt);
    asKind[int(FilterKind::Text)] = FilterValue{FilterKind::Text, literal.text};
    const std::optional<FilterValue> number = ReadNumber(literal.text);
    // An unquoted number fills only the Text slot and the two numeric slots. Both numeric slots
    // hold the same value, whose own kind is Integer or Float: 12.5 puts a Float into the Integer
    // slot too, so FilterCompare uses doubles for it.
    if (literal.type == FilterOperand::Type::Number) {
        if (!number)
            return false;
        asKind[int(FilterKind::Integer)] = number;
        asKind[int(FilterKind::Float)] = number;
        return true;
    }
    // A quoted text may stand for a number or a date, with blanks around.
    const std::optional<FilterValue> trimmedNumber = ReadNumber(literal.text.trimmed());
    // A quoted ' 42 ' fills both numeric slots with Integer 42, while its Text slot keeps the
    // blanks.
    asKind[int(FilterKind::Integer)] = trimmedNumber;
    asKind[int(FilterKind::Float)] = trimmedNumber;
    // These readers get the untrimmed text. ReadTime and ReadTimestamp trim it themselves, as
    // ReadDate does for its year-month-day form. A date text with no time also fills the Timestamp
    // slot, at midnight.
    const QDate date = ReadDate(literal.text);
    if (date.isValid())
        asKind[int(FilterKind::Date)] = FilterValue{FilterKind::Date, date};
    const QTime time = ReadTime(literal.text);
    if (time.isValid())
        asKind[int(FilterKind::Time)] = FilterValue{FilterKind::Time, time};
    if (const std::optional<QDateTime> moment = ReadTimestamp(literal.text))
        asKind[int(FilterKind::Timestamp)] = FilterValue{FilterKind::Timestamp, *moment};
    return true;
}

std::optional<FilterValue> FilterLiteralFor(const FilterOperand &literal, FilterKind columnKind,
                                            FilterComparison comparison)
{
    // LIKE is only defined between texts, so a LIKE on any other column kind finds no literal
    // value. Otherwise the result is the slot prepared for that kind, which is empty when the
    // literal cannot be read as it.
    if (comparison == FilterComparison::Like && columnKind != FilterKind::Text)
        return std::nullopt;
    return literal.asKind[int(columnKind)];
}

// Kinds compare in groups: text with text, Integer with Float in any mix, Date with Timestamp, and
// Time only with Time. Other never compares, and LIKE needs text on both sides.
bool FilterComparable(FilterKind left, FilterKind right, FilterComparison comparison)
{
    if (comparison == FilterComparison::Like)
        return left == FilterKind::Text && right == FilterKind::Text;
    return (left == FilterKind::Text && right == FilterKind::Text) ||
           (IsNumeric(left) && IsNumeric(right)) || (IsDay(left) && IsDay(right)) ||
           (left == FilterKind::Time && right == FilterKind::Time);
}

// Expects kinds that pass FilterComparable. The left kind chooses the rule, and the right value is
// read through QVariant in that rule's type.
bool FilterCompare(const FilterValue &left, FilterComparison comparison, const FilterValue &right)
{
    if (left.kind == FilterKind::Text) {
        const QString a = left.value.toString();
        const QString b = right.value.toString();
        if (comparison == FilterComparison::Like)
            return LikeMatches(a, b);
        return Holds(CompareTexts(a, b), comparison);
    }
    // Two integers compare exactly as 64-bit values. Any pair with a Float goes through doubles
    // below, so 5 equals 5.0.
    if (left.kind == FilterKind::Integer && right.kind == FilterKind::Integer)
        return Holds(Order(left.value.toLongLong(), right.value.toLongLong()), comparison);
    if (IsNumeric(left.kind)) {
        const double a = left.value.toDouble();
        const double b = right.value.toDouble();
        // A NaN is unordered: only NotEqual holds against it, and every other comparison is false.
        if (std::isnan(a) || std::isnan(b))
            return comparison == FilterComparison::NotEqual;
        return Holds(Order(a, b), comparison);
    }
    // A Date against a Timestamp compares the date's midnight, so a date equals a timestamp only
    // when that timestamp is at 00:00:00.
    if (IsDay(left.kind))
        return Holds(Order(Moment(left), Moment(right)), comparison);
    if (left.kind == FilterKind::Time)
        return Holds(Order(left.value.toTime(), right.value.toTime()), comparison);
    return false;
}

// Decides a comparison between two literals. Both must have gone through FilterPrepareLiteral,
// which guarantees that the Integer slot of a Number literal is filled. Returns nothing when a
// slot needed for the chosen kind is empty.
std::optional<bool> FilterCompareLiterals(const FilterOperand &left, FilterComparison comparison,
                                          const FilterOperand &right)
{
    // Beside a number a quoted text is read as a number; two texts stay texts.
    FilterKind kind = FilterKind::Text;
    // The kind of the unquoted number, checked on the left first, sets the rule. In 5 = '5.0', the
    // quoted side is read from its Integer slot, which holds Float 5.0, so FilterCompare compares
    // doubles and finds them equal. '5' = '5.0' stays a text comparison and is false.
    if (comparison != FilterComparison::Like) {
        if (left.type == FilterOperand::Type::Number)
            kind = left.asKind[int(FilterKind::Integer)]->kind;
        else if (right.type == FilterOperand::Type::Number)
            kind = right.asKind[int(FilterKind::Integer)]->kind;
    }
    const std::optional<FilterValue> &a = left.asKind[int(kind)];
    const std::optional<FilterValue> &b = right.asKind[int(kind)];
    // A quoted text beside a number that does not read as a number, as in 5 = 'abc', leaves a slot
    // empty and gives no result.
    if (!a || !b)
        return std::nullopt;
    return FilterCompare(*a, comparison, *b);
}

// Upper-cases code point by code point, each mapping to exactly one code point. Surrogate pairs
// are therefore handled, the text keeps its number of code points, and no letter expands into
// several.
QString FilterUpper(const QString &text)
{
    std::u32string points = CodePoints(text);
    for (char32_t &point : points)
        point = QChar::toUpper(point);
    return QString::fromUcs4(points.data(), static_cast<qsizetype>(points.size()));
}
