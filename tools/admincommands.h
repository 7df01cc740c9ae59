#pragma once
#include <QStringList>

// create FILE | upgrade FILE | add-user FILE NAME LEVEL (password on stdin).
// Returns the process exit code; messages go to stdout and stderr.
int RunAdminCommand(const QStringList &arguments);
