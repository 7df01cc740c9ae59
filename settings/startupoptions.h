#pragma once
// The start-up options row CONFIG, read through the shared dataset CDSconfig.

#include <QString>

// True when the column of the first row of CDSconfig is exactly "True";
// CDSconfig is opened when closed. A failure to read counts as false.
bool StartupOptionIsTrue(const QString &column);

inline const char *const StartupShowsBills = "CONTAS_INI";
inline const char *const StartupShowsBirthdays = "ANIVERSARIANTE_INI";
