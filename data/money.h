#pragma once
// Money and date texts in the Brazilian conventions used by every window:
// decimal comma, dot for thousands, day/month/year. Money is stored as text,
// either "R$ 1.234,50" or a plain number text such as "1234,5".

#include "data/firebird.h"

#include <QDate>
#include <QLocale>
#include <QString>

// The text without any "R$", blank (non-breaking ones too) or ".".
QString MoneyTextToNumberText(const QString &text);

// The amount of a money text; 0 when the text is empty or not a number.
double ParseMoney(const QString &text);

// A number that is no amount (not a number, or infinite): a calculation went
// wrong before it. It is reported like a database error, so the handler
// shows it and the action it interrupts writes nothing.
class InvalidAmount : public DbError
{
public:
    InvalidAmount();
};

// "R$ #,###,##0.00": 1234.5 gives "R$ 1.234,50", -5 gives "-R$ 5,00".
// Throws InvalidAmount for a number that is not finite.
QString FormatMoney(double value);

// Plain number text with a decimal comma and no thousands separator, with as
// many decimals as the value needs: 12, 12,5, 1234,56. Throws InvalidAmount
// for a number that is not finite.
QString NumberText(double value);

QLocale BrazilLocale();

// "dd/mm/yyyy" (also "d/m/yyyy"); an invalid date when the text is no date.
QDate ParseBrazilianDate(const QString &text);

// "dd/MM/yyyy"; empty for an invalid date.
QString BrazilianDateText(const QDate &date);

// "yyyy-MM-dd", the form of the text date columns that range filters compare.
QString FilterDateText(const QDate &date);
