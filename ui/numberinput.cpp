/*
 * Parses Brazilian-style numbers (1.234,56, and "R$" for money) against a NumberFormat and turns
 * the result into validator states, readings and refusal texts. The anonymous check() is the one
 * parser. NumberValidator::validate calls it on each keystroke without a value pointer. ReadNumber
 * calls it with one and counts only Acceptable as a number. ReadNumberBox joins ReadNumber with
 * NumberRefusal to show a message and put the focus back in the box. The NumberFormat factories
 * only fill in the kind, decimals and limits that check() and description() read.
 */
#include "ui/numberinput.h"

#include "data/money.h"
#include "ui/dialogs.h"

#include <QLineEdit>

#include <cmath>

namespace {

// More digits than a double keeps exactly to the cent.
constexpr int MaxWholeDigits = 15;

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Scans left to right: an optional minus, then "R$" and blanks for money, then a whole part of
// digits and dots, then an optional comma with fraction digits. Intermediate means more typing
// could still make the text acceptable, so QValidator keeps it in the box.
QValidator::State check(const NumberFormat &format, const QString &input, double *value)
{
    const QString text = input.trimmed();
    if (text.isEmpty()) {
        return QValidator::Intermediate;
    }
    const qsizetype size = text.size();
    qsizetype at = 0;
    bool negative = false;
    // The minus is refused at once when the minimum is not below zero, so "-" never appears in a
    // quantity box.
    if (text.at(at) == QLatin1Char('-')) {
        if (!format.acceptsNegative()) {
            return QValidator::Invalid;
        }
        negative = true;
        ++at;
    }
    // "R" is taken only right after the optional minus; "R" alone is Intermediate because the "$"
    // may still come.
    if (format.kind == NumberFormat::Kind::Money && at < size && text.at(at) == QLatin1Char('R')) {
        if (++at == size) {
            return QValidator::Intermediate;
        }
        if (text.at(at++) != QLatin1Char('$')) {
            return QValidator::Invalid;
        }
        while (at < size && text.at(at).isSpace()) {
            ++at;
        }
    }
    const qsizetype wholeStart = at;
    while (at < size && (isDigit(text.at(at)) || text.at(at) == QLatin1Char('.'))) {
        ++at;
    }
    const QString whole = text.mid(wholeStart, at - wholeStart);
    bool comma = false;
    QString fraction;
    if (at < size && text.at(at) == QLatin1Char(',')) {
        if (format.kind == NumberFormat::Kind::Integer) {
            return QValidator::Invalid;
        }
        comma = true;
        const qsizetype fractionStart = ++at;
        while (at < size && isDigit(text.at(at))) {
            ++at;
        }
        fraction = text.mid(fractionStart, at - fractionStart);
    }
    // Leftover characters, such as a letter or a second comma, make the text Invalid, and so do
    // more fraction digits than decimals: money with "1,234" has three fraction digits against two
    // decimals.
    if (at < size || fraction.size() > format.decimals) {
        return QValidator::Invalid;
    }

    // Dots only where thousands are grouped: "29.90" is not read as 2990.
    bool unfinished = comma && fraction.isEmpty();
    // Example: "1.234" passes, and "1.2" is Intermediate because its last group may still grow to
    // three digits. "1.2,5" and "1.23.456" are Invalid because a short group may only come last
    // and before any comma. "1234.567" is Invalid because its first group is longer than three
    // digits.
    if (whole.contains(QLatin1Char('.'))) {
        if (format.kind == NumberFormat::Kind::Integer) {
            return QValidator::Invalid;
        }
        const QStringList groups = whole.split(QLatin1Char('.'));
        if (groups.first().isEmpty() || groups.first().size() > 3) {
            return QValidator::Invalid;
        }
        for (qsizetype i = 1; i < groups.size(); ++i) {
            const qsizetype length = groups.at(i).size();
            if (length > 3) {
                return QValidator::Invalid;
            }
            if (length < 3) {
                if (i + 1 < groups.size() || comma) {
                    return QValidator::Invalid;
                }
                unfinished = true; // still typing the group
            }
        }
    }
    QString digits = whole;
    digits.remove(QLatin1Char('.'));
    // Only whole digits count here, with the dots removed, so a sixteenth digit is refused.
    if (digits.size() > MaxWholeDigits) {
        return QValidator::Invalid;
    }
    if (digits.isEmpty() && fraction.isEmpty()) {
        return QValidator::Intermediate; // "-", "R$", ","
    }

    bool ok = false;
    // The text is rebuilt as digits, a point and the fraction, and read in the C locale: "R$
    // 1.234,5" becomes "1234.5". An empty whole part becomes 0, so ",5" reads 0.5.
    double number =
        QLocale::c().toDouble((digits.isEmpty() ? QStringLiteral("0") : digits) +
                                  (fraction.isEmpty() ? QString() : QLatin1Char('.') + fraction),
                              &ok);
    if (!ok || !std::isfinite(number)) {
        return QValidator::Invalid;
    }
    if (negative) {
        number = -number;
    }
    // More digits only move a number away from zero.
    if (number > format.maximum) {
        // Above the maximum, a positive number can only grow, so it is Invalid. A number at or
        // below zero can still fall, as with a maximum of -10 and "-5" on its way to "-50", so it
        // is Intermediate.
        return number > 0 ? QValidator::Invalid : QValidator::Intermediate;
    }
    if (number < format.minimum) {
        // Below the minimum, a non-negative number may still grow into range (5 against a minimum
        // of 10 may become 50), so it is Intermediate; a negative one only falls further.
        return number < 0 ? QValidator::Invalid : QValidator::Intermediate;
    }
    // The range is checked first, so an out-of-range group in progress is refused at once, while
    // "1.2" in range stays Intermediate and never reaches Acceptable.
    if (unfinished) {
        return QValidator::Intermediate;
    }
    if (value) {
        *value = number;
    }
    return QValidator::Acceptable;
}

// Integer limits are shown with no decimals and the others with the format's decimals, both
// through BrazilLocale.
QString limitText(const NumberFormat &format, double limit)
{
    if (format.kind == NumberFormat::Kind::Integer) {
        return BrazilLocale().toString(qlonglong(limit));
    }
    return BrazilLocale().toString(limit, 'f', format.decimals);
}

// What the box takes, as the refusal says it.
QString description(const NumberFormat &format)
{
    QString what;
    switch (format.kind) {
    case NumberFormat::Kind::Integer:
        what = QStringLiteral("um número inteiro");
        break;
    case NumberFormat::Kind::Decimal:
        what = format.decimals > 0
                   ? QStringLiteral("um número com até %1 casas decimais").arg(format.decimals)
                   : QStringLiteral("um número sem casas decimais");
        break;
    case NumberFormat::Kind::Money:
        what = QStringLiteral("um valor em reais");
        break;
    }
    // The limits come from the format itself, so signedMoney shows its negated maximum as the
    // lowest value.
    return QStringLiteral("%1 de %2 a %3")
        .arg(what, limitText(format, format.minimum), limitText(format, format.maximum));
}

} // namespace

NumberFormat NumberFormat::integer(double minimum, double maximum)
{
    NumberFormat format;
    format.kind = Kind::Integer;
    format.decimals = 0;
    format.minimum = minimum;
    format.maximum = maximum;
    return format;
}

NumberFormat NumberFormat::quantity()
{
    // integer(0) keeps the default upper bound, the largest int.
    return integer(0);
}

NumberFormat NumberFormat::decimal(int decimals, double minimum, double maximum)
{
    NumberFormat format;
    format.kind = Kind::Decimal;
    format.decimals = decimals;
    format.minimum = minimum;
    format.maximum = maximum;
    return format;
}

NumberFormat NumberFormat::money()
{
    // Only the kind changes; decimals, minimum and maximum keep the struct defaults of 2, 0 and
    // 999999999999.99.
    NumberFormat format;
    format.kind = Kind::Money;
    return format;
}

NumberFormat NumberFormat::signedMoney()
{
    NumberFormat format = money();
    // The range is symmetric, which also makes acceptsNegative() true.
    format.minimum = -format.maximum;
    return format;
}

NumberFormat NumberFormat::percent()
{
    return decimal(2, 0, 100);
}

std::optional<NumberFormat> NumberFormatForType(int metaType)
{
    switch (metaType) {
    case QMetaType::Int:
        return NumberFormat::integer();
    case QMetaType::LongLong:
        // Fifteen nines is exactly MaxWholeDigits, the most whole digits check() accepts.
        return NumberFormat::integer(-999999999999999.0, 999999999999999.0);
    case QMetaType::Double:
        // Double columns take 6 decimals and up to twelve whole digits either side of zero.
        return NumberFormat::decimal(6, -999999999999.0, 999999999999.0);
    default:
        return std::nullopt;
    }
}

NumberReading ReadNumber(const NumberFormat &format, const QString &text)
{
    NumberReading reading;
    // Blank text stays Status::Empty with value 0, kept apart from Unreadable.
    if (text.trimmed().isEmpty()) {
        return reading;
    }
    double value = 0;
    // Intermediate counts as Unreadable here, so a half-typed "1.2" or "-" is refused when the box
    // is read.
    reading.status = check(format, text, &value) == QValidator::Acceptable
                         ? NumberReading::Status::Number
                         : NumberReading::Status::Unreadable;
    reading.value = reading.isNumber() ? value : 0;
    return reading;
}

QString NumberRefusal(const QString &fieldTitle, const QString &text, const NumberFormat &format)
{
    if (text.trimmed().isEmpty()) {
        return QStringLiteral("%1: digite %2.").arg(fieldTitle, description(format));
    }
    return QStringLiteral("%1: '%2' não é um valor aceito. Digite %3.")
        .arg(fieldTitle, text.trimmed(), description(format));
}

NumberValidator::NumberValidator(const NumberFormat &format, QObject *parent)
    : QValidator(parent), m_format(format)
{
}

QValidator::State NumberValidator::validate(QString &input, int &) const
{
    // An empty box is no value; whether one is needed is the window's call.
    if (input.trimmed().isEmpty()) {
        return Acceptable;
    }
    // Without a value pointer check() only classifies the text; Qt keeps Intermediate text in the
    // box and rejects the keystroke that would make it Invalid.
    return check(m_format, input, nullptr);
}

void NumberValidator::fixup(QString &input) const
{
    // Qt calls fixup on text that is not Acceptable when editing finishes; dropping the trailing
    // comma turns "12," into "12".
    input = input.trimmed();
    if (input.endsWith(QLatin1Char(','))) {
        input.chop(1);
    }
}

void SetNumberFormat(QLineEdit *box, const NumberFormat &format)
{
    // The box is the validator's parent, so it is deleted with the box, and NumberFormatOf finds
    // the format again through it.
    box->setValidator(new NumberValidator(format, box));
}

std::optional<NumberFormat> NumberFormatOf(const QLineEdit *box)
{
    if (const auto *validator = qobject_cast<const NumberValidator *>(box->validator())) {
        return validator->format();
    }
    return std::nullopt;
}

std::optional<double> ReadNumberBox(QLineEdit *box, const QString &fieldTitle)
{
    // A box with no NumberValidator is read as a decimal with up to 10 decimals between -1e15 and
    // 1e15.
    const NumberFormat format =
        NumberFormatOf(box).value_or(NumberFormat::decimal(10, -1e15, 1e15));
    const NumberReading reading = ReadNumber(format, box->text());
    if (reading.isNumber()) {
        return reading.value;
    }
    // Empty text also ends up here, because Empty is not a number; NumberRefusal then asks for a
    // value instead of quoting the text.
    Dialogs().information(NumberRefusal(fieldTitle, box->text(), format));
    box->setFocus();
    box->selectAll();
    return std::nullopt;
}
