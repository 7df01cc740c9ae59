#pragma once
// Sums of money text columns computed by the database, in whole cents, so a
// total never goes through binary fractions (0,10 a thousand times is 100)
// and never needs every row fetched.

#include "data/database.h"
#include "data/filter.h"

class ClientDataSet;

// An SQL expression giving the whole cents of a money text column as
// ParseMoney reads it: every "R$", blank and "." removed, a decimal comma,
// 0 for a text that is no number. The column must be a plain name.
QString MoneyCentsSql(const QString &column);

// Sum in cents of the column over the rows of a select, narrowed by the
// condition when it has a text.
qint64 SumMoneyCents(Connection &connection, const QString &select, const QString &column,
                     const SqlCondition &condition = {});

// Sum in cents of the column over the rows the dataset's filter shows, as
// they stand in the database. The dataset must be open.
qint64 SumDataSetMoneyCents(ClientDataSet &dataset, const QString &column);

// Whole cents as an amount.
inline double CentsToAmount(qint64 cents)
{
    return double(cents) / 100.0;
}

// A typed amount read strictly: "R$ 1.234,50", "1234,5", "-25"; nullopt
// when it is no number. Rounded to whole cents.
std::optional<qint64> ReadCents(const QString &text);
