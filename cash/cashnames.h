#pragma once
// Names of this folder's shared datasets that other folders use.

#include <QLatin1String>

inline constexpr QLatin1String CashBookDataSet("CDScaixa");
