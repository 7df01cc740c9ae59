#pragma once

#include <QStringList>

int RunProgram(int argc, char *argv[]);
// Everything after the application object and the dialog service exist:
// the data folder, the database, the login and the main window, until the
// program ends. A database that cannot be opened is explained and ends it
// (exit code 1).
int RunStartup(const QStringList &arguments);
