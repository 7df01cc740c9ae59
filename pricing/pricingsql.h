#pragma once
// SQL pieces that let the database read and write the stock's number texts
// the way the program does, so totals and recomputations over thousands of
// products run as a few statements instead of a loop over fetched rows.

#include "data/filter.h"

#include <QString>

#include <optional>

class ClientDataSet;

// The column's text with every "R$", blank and "." removed.
QString SqlMoneyDigits(const QString &column);
// True when the column reads as a number as ParseMoney reads it.
QString SqlMoneyReadable(const QString &column);
// The column read as ParseMoney reads it: 0 when empty or not a number.
QString SqlMoneyValue(const QString &column);
// The same, from a text already stripped as SqlMoneyDigits does.
QString SqlMoneyFromDigits(const QString &digits);
QString SqlDigitsReadable(const QString &digits);
// PSQL statements reading the money text `source` (a column or variable) as
// ParseMoney does: `value` gets the number (0 when it does not read) and
// `readable` 1 or 0; `digits` is a varchar(40) work variable.
QString PsqlReadMoney(const QString &source, const QString &digits, const QString &value,
                      const QString &readable);
// A condition's ? markers as named parameters of an execute block: the
// declarations "f_0 varchar(1000) = ?, ..." and the condition naming them.
std::pair<QString, QString> BlockParameters(const SqlCondition &condition);
// A number as "0.00" writes it: two decimals, decimal comma.
QString SqlTwoDecimals(const QString &expression);
// A number of at most two decimals as NumberText writes it: 80, 12,5, 1,25.
QString SqlNumberText(const QString &expression);

// The dataset's current filter as a condition on its table (an empty text
// when it shows every row); nullopt when the filter cannot become SQL.
std::optional<SqlCondition> DataSetCondition(ClientDataSet &dataset);
// "select ..." with "and (condition)" added when there is one.
QString WithCondition(const QString &select, const SqlCondition &condition);

// A number text as the windows type it; nullopt when it does not read as a
// number at all (an empty text included).
std::optional<double> ReadNumber(const QString &text);
