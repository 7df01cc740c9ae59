#pragma once
// Keys of this folder's windows that other folders open.

#include <QLatin1String>

// The bills agenda; the login opens it before the main window when asked to.
inline constexpr QLatin1String BillsAgendaWindow("TAgendaPag");
