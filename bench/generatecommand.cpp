/*
 * Parses the generate arguments, refuses a file that already exists, then builds the database and
 * prints the elapsed seconds at each progress step. Exit codes are 2 for bad usage, 1 for an
 * existing file or a database error, and 0 on success.
 */
#include "bench/generatecommand.h"

#include "bench/datagenerator.h"
#include "data/configini.h"

#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

int RunGenerateCommand(const QStringList &arguments)
{
    GeneratorOptions options;
    QString file;
    bool ok = true;
    // Stops at the first bad argument. The scale must be above 0 and at most 100. A flag with no
    // value, a second file name or an unknown option counts as bad usage.
    for (int i = 0; i < arguments.size() && ok; ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("--scale") && i + 1 < arguments.size()) {
            options.scale = arguments.at(++i).toDouble(&ok);
            ok = ok && options.scale > 0 && options.scale <= 100;
        } else if (argument == QLatin1String("--seed") && i + 1 < arguments.size()) {
            options.seed = arguments.at(++i).toULongLong(&ok);
        } else if (file.isEmpty() && !argument.startsWith(QLatin1String("--"))) {
            file = argument;
        } else {
            ok = false;
        }
    }
    if (!ok || file.isEmpty()) {
        std::fprintf(stderr, "uso: sistema-comercial-admin generate ARQUIVO --scale N "
                             "[--seed S]\n");
        return 2;
    }
    if (QFile::exists(file)) {
        std::fprintf(stderr, "O arquivo já existe: %s\n", qPrintable(file));
        return 1;
    }
    ConnectionParams params;
    params.database = file;
    params.password = DatabasePassword();
    QElapsedTimer timer;
    timer.start();
    try {
        GenerateBenchmarkDatabase(params, options, [&timer](const QString &step) {
            std::printf("%7.1f s  %s\n", double(timer.elapsed()) / 1000, qPrintable(step));
            std::fflush(stdout);
        });
    } catch (const DbError &error) {
        std::fprintf(stderr, "Erro: %s\n", qPrintable(error.message()));
        // Removes the partly built file, so running the command again does not stop at "already
        // exists".
        QFile::remove(file);
        return 1;
    }
    std::printf("Banco de dados gerado em %.1f s: %s\n", double(timer.elapsed()) / 1000,
                qPrintable(file));
    return 0;
}
