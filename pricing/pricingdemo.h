#pragma once
// What the demo database shows in the cost, price, forecast and history
// windows, on top of the demo's products: alternative prices, weekly
// production figures of the raw material and a month of launched entries.

#include "data/database.h"

void FillPricingDemoData(Connection &connection);
