#pragma once
// The number texts of the production tables (pieces received, percentages,
// kilograms, amounts). A text that is not a number counts 0, so an empty or
// mistyped cell never stops a sum.

#include <QString>

#include <optional>

enum class DecimalPoint {
    CommaOnly, // the decimal comma is the only separator: "1.5" is no number
    AsComma,   // "." is read as ",": "1.5" and "1,5" are the same
};

// The number, or nullopt when the text is not one.
std::optional<double> ReadProductionNumber(const QString &text,
                                           DecimalPoint point = DecimalPoint::CommaOnly);
// A number with an optional sign and decimal comma; 0 when not a number.
double ProductionNumber(const QString &text, DecimalPoint point = DecimalPoint::CommaOnly);
// A whole number of pieces; 0 when the text is not one.
int ProductionWholeNumber(const QString &text);
// Whether the text holds a whole number (blanks around it allowed).
bool IsWholeNumber(const QString &text);
