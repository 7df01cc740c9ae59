/*
 * Reads the production tables' number texts: decimals with an optional sign and a decimal comma,
 * and whole numbers through QString::toInt. The plain forms turn a non-number into 0.
 */
#include "production/productionnumber.h"

#include <QRegularExpression>

std::optional<double> ReadProductionNumber(const QString &text, DecimalPoint point)
{
    QString number = text.trimmed();
    if (point == DecimalPoint::AsComma) {
        number.replace(QLatin1Char('.'), QLatin1Char(','));
    }
    // Accepts "12", "-3," and ",5", but not "1.5" or any thousands separator.
    static const QRegularExpression form(QStringLiteral("^[-+]?(\\d+(,\\d*)?|,\\d+)$"));
    if (!form.match(number).hasMatch()) {
        return std::nullopt;
    }
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (!ok) {
        return std::nullopt;
    }
    return value;
}

double ProductionNumber(const QString &text, DecimalPoint point)
{
    return ReadProductionNumber(text, point).value_or(0);
}

bool IsWholeNumber(const QString &text)
{
    bool ok = false;
    text.trimmed().toInt(&ok);
    return ok;
}

int ProductionWholeNumber(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}
