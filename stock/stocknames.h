#pragma once
// Names of this folder's shared datasets that other folders use.

#include <QLatin1String>

inline constexpr QLatin1String StockProductsDataSet("CDSestoque");
inline constexpr QLatin1String StockColoursDataSet("CDScor");
inline constexpr QLatin1String StockFollowUpDataSet("CDSacompanhamento");
