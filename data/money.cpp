/*
 * Converts between money or date texts in Brazilian form and numbers or QDate values. ParseMoney
 * strips the currency sign, blanks and dots through MoneyTextToNumberText, checks what remains and
 * reads it with the C locale. FormatMoney and NumberText go the other way and throw InvalidAmount
 * for values that are not finite. Dates are read strictly as day/month/four-digit year and written
 * either for display or as yyyy-MM-dd for filters.
 */
#include "data/money.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

bool IsAsciiDigits(QStringView text)
{
    // An empty text counts as no digits, so callers that allow an empty part test for that
    // separately.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
}

// Whole cents of a non-negative amount, half away from zero. Rounding the
// product to 15 significant digits first drops the binary noise of the
// multiplication, so 1.005 rounds up as it is written.
double RoundedCents(double magnitude)
{
    const double scaled = QString::number(magnitude * 100.0, 'g', 15).toDouble();
    // On a non-negative value, floor(x + 0.5) rounds half away from zero. For example, 1.005 × 100
    // is 100.49999999999999, which 15 significant digits turn into 100.5, and floor(101.0) gives
    // 101 cents.
    return std::floor(scaled + 0.5);
}

QString GroupThousands(const QString &digits)
{
    QString grouped;
    grouped.reserve(digits.size() + digits.size() / 3);
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A dot goes before each digit when the number of digits from it to the end is a multiple
        // of three. For example, "1234567" becomes "1.234.567".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += QLatin1Char('.');
        grouped += digits.at(i);
    }
    return grouped;
}

} // namespace

QString MoneyTextToNumberText(const QString &text)
{
    QString result = text;
    result.remove(QStringLiteral("R$"));
    // Dots are thousands separators and go, while the comma stays as the decimal mark. For
    // example, "R$ 1.234,50" becomes "1234,50" and "-R$ 5,00" becomes "-5,00".
    result.removeIf([](QChar c) { return c.isSpace() || c == QLatin1Char('.'); });
    return result;
}

double ParseMoney(const QString &text)
{
    const QString number = MoneyTextToNumberText(text);
    QStringView rest(number);
    // One leading sign is skipped only for the check. The text converted below is number, which
    // keeps the sign.
    if (rest.startsWith(QLatin1Char('-')) || rest.startsWith(QLatin1Char('+')))
        rest = rest.mid(1);
    const qsizetype comma = rest.indexOf(QLatin1Char(','));
    const QStringView whole = comma < 0 ? rest : rest.left(comma);
    const QStringView fraction = comma < 0 ? QStringView() : rest.mid(comma + 1);
    // This accepts "12", ",5" and "12,". It rejects "", ",", "1,2,3" (the fraction "2,3" is not
    // all digits) and "1e5".
    const bool wellFormed = (whole.isEmpty() || IsAsciiDigits(whole)) &&
                            (fraction.isEmpty() || IsAsciiDigits(fraction)) &&
                            !(whole.isEmpty() && fraction.isEmpty());
    if (!wellFormed)
        return 0.0;
    QString plain = number;
    plain.replace(QLatin1Char(','), QLatin1Char('.'));
    // A trailing separator such as "12," becomes "12." and then "12".
    if (plain.endsWith(QLatin1Char('.')))
        plain.chop(1);
    bool ok = false;
    const double value = QLocale::c().toDouble(plain, &ok);
    // A zero result is returned as the literal 0.0, so "-0" gives plain zero. A result that is not
    // finite or that the conversion refuses also gives 0.
    if (!ok || !std::isfinite(value) || value == 0.0)
        return 0.0;
    return value;
}

InvalidAmount::InvalidAmount()
    : DbError(QString::fromUtf8("Valor inválido: o cálculo não resultou em um número. "
                                "Confira os valores digitados."))
{
}

QString FormatMoney(double value)
{
    // Shown or stored as R$ 0,00 it would pass for a real amount.
    if (!std::isfinite(value))
        throw InvalidAmount();
    // Cents are worked out on the magnitude, and the sign is added back only at the end.
    const double cents = RoundedCents(std::abs(value));
    // Beyond what cents can count in a double, the whole reais are all there is.
    QString digits = std::isfinite(cents)
                         ? QString::number(cents, 'f', 0)
                         : QString::number(std::abs(value), 'f', 0) + QStringLiteral("00");
    // Padding keeps at least one real digit before the two cents. For example, 5 cents gives "5",
    // then "005", then "R$ 0,05".
    if (digits.size() < 3)
        digits = digits.rightJustified(3, QLatin1Char('0'));
    const QString text = QStringLiteral("R$ ") + GroupThousands(digits.left(digits.size() - 2)) +
                         QLatin1Char(',') + digits.right(2);
    // The sign is shown only when some cent remains. For example, -0.001 rounds to 0 cents and
    // gives "R$ 0,00", not "-R$ 0,00".
    return value < 0 && cents > 0 ? QLatin1Char('-') + text : text;
}

QString NumberText(double value)
{
    // Stored as "0" it would pass for a real amount, as in FormatMoney.
    if (!std::isfinite(value))
        throw InvalidAmount();
    const double magnitude = std::abs(value);
    // For 1234.5, log10 is about 3.09, so there are 4 integer digits and 15 - 4 = 11 decimals,
    // clamped to 10. A 12-digit whole part gets 3 decimals.
    const int integerDigits =
        magnitude < 1.0 ? 1 : static_cast<int>(std::floor(std::log10(magnitude))) + 1;
    // At most 15 significant digits and 10 decimals: what a double really
    // holds, without the noise of sums such as 0.1 + 0.2.
    const int decimals = std::clamp(15 - integerDigits, 0, 10);
    // For example, 0.1 + 0.2 printed with 10 decimals is "0.3000000000". The loop trims it to
    // "0.3", which becomes "0,3".
    QString text = QString::number(value, 'f', decimals);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // A tiny negative value such as -0.00000000001 prints as "-0.0000000000", which the trimming
    // reduces to "-0".
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

QLocale BrazilLocale()
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil);
}

QDate ParseBrazilianDate(const QString &text)
{
    // The text is trimmed, then split at every slash. For example, "1/2/2024" is accepted, while
    // "01/02/24" is refused for its two-digit year.
    const QStringList parts = text.trimmed().split(QLatin1Char('/'));
    if (parts.size() != 3)
        return {};
    const QString &day = parts.at(0);
    const QString &month = parts.at(1);
    const QString &year = parts.at(2);
    if (!IsAsciiDigits(day) || !IsAsciiDigits(month) || !IsAsciiDigits(year) || day.size() > 2 ||
        month.size() > 2 || year.size() != 4)
        return {};
    // QDate checks the calendar. A day such as 31/02 gives an invalid date, returned as a default
    // QDate.
    const QDate date(year.toInt(), month.toInt(), day.toInt());
    return date.isValid() ? date : QDate();
}

QString BrazilianDateText(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString FilterDateText(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}
