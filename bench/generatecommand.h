#pragma once
#include <QStringList>

// generate FILE --scale N [--seed S]: a new database filled by the benchmark
// generator. Takes the arguments after "generate"; gives the exit code.
int RunGenerateCommand(const QStringList &arguments);
