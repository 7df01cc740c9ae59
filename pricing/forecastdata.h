#pragma once
// The consumption forecast: for each product (or colour) with a weekly
// production p above 0 and a consumption per piece g, PREV_COMPRA := p x g x
// cycle / 7 and TEMPO_REST := stock / (p x g), both "0.00". Computed by the
// database over the rows shown; only rows whose figures change are written.

#include "data/database.h"
#include "data/filter.h"

// Products of ESTOQUE matching the condition (a dataset's filter).
int RefreshProductForecasts(Connection &connection, const SqlCondition &condition,
                            double cycleDays);
// The colours of one product, stock read from PESO.
int RefreshColourForecasts(Connection &connection, int productId, double cycleDays);

// The cycle of the settings file in days; 0 when empty or not a number.
double CycleDays(const QString &cycleText);
