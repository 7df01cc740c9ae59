/*
 * Turns stored values into the text printed for a field, by display format, and reads any value as
 * a number: numeric types directly, anything else through ParseMoney.
 */
#include "reports/reportformat.h"

#include "data/money.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

#include <cmath>

namespace {

bool IsNumeric(const QVariant &value)
{
    // Only these types are taken as numbers as they stand; strings, even ones holding digits, go
    // to ParseMoney.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::Short:
        return true;
    default:
        return false;
    }
}

double Rounded(double value, int decimals)
{
    // Example: 12.3456 with 2 decimals is round(1234.56) / 100 = 12.35.
    const double factor = std::pow(10.0, decimals);
    const double rounded = std::round(value * factor) / factor;
    return rounded == 0.0 ? 0.0 : rounded; // no "-0,00"
}

} // namespace

double ReportNumber(const QVariant &value)
{
    return IsNumeric(value) ? value.toDouble() : ParseMoney(value.toString());
}

QString FormatReportValue(const QVariant &value, const DisplayFormat &format)
{
    // A null value prints nothing, except as money, where it still passes through ReportNumber and
    // FormatMoney.
    if (value.isNull() && format.kind != DisplayFormat::Money)
        return {};
    switch (format.kind) {
    case DisplayFormat::AsIs:
        break;
    case DisplayFormat::Money:
        return FormatMoney(ReportNumber(value));
    case DisplayFormat::Date:
        // Dates of any other type fall through to the plain text below.
        if (value.typeId() == QMetaType::QDate)
            return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
        break;
    case DisplayFormat::Number:
        // Rounding before formatting also turns a tiny negative into plain 0, which then prints
        // without a minus sign.
        return BrazilLocale().toString(Rounded(ReportNumber(value), format.decimals), 'f',
                                       format.decimals);
    case DisplayFormat::PlainNumber:
        return NumberText(ReportNumber(value));
    }
    // AsIs values and dates of other types end here: doubles through NumberText, anything else as
    // its own text.
    if (value.typeId() == QMetaType::Double)
        return NumberText(value.toDouble());
    return value.toString();
}
