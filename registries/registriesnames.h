#pragma once
// Keys of this folder's windows that other folders open.

#include <QLatin1String>

// The birthday list the main window shows once it is up.
inline constexpr QLatin1String BirthdayListWindow("TfrmListaAniversariante");
