/*
 * Builds the frame a benchmark program runs in. RunBenchProgram reads the database from the
 * environment and the run count from the command line. When a server part exists, it starts a copy
 * of itself with the server flag and waits for it, so the server measure finishes before the
 * embedded one begins. It then prepares the database in a temporary folder (named, copied or
 * generated), opens it, adds and logs in the bench user, opens the data module with the shared
 * datasets and hands a BenchSession to measure(). A DbError in either process prints its message
 * and gives exit code 1.
 */
#include "bench/benchprogram.h"

#include "app/shareddatasets.h"
#include "data/datafolder.h"
#include "data/dmconexao.h"
#include "data/loggeduser.h"
#include "data/schema.h"
#include "ui/scripteddialogs.h"
#include "users/userdata.h"

#include <QApplication>
#include <QFile>
#include <QProcess>

#include <cstdio>
#include <optional>

namespace {

// The flag the parent passes to its child. It is removed from the arguments, so the run count is
// still the first argument left.
const QString ServerOption = QStringLiteral("--server");

// Runs only the server part, inside the child. It opens no embedded connection, and its return
// value becomes the child's exit code.
int MeasureThroughServer(const BenchProgram &program, const QString &database, int runs)
{
    Connection through;
    try {
        through.open(BenchServerParams(database));
        program.throughServer(through, runs);
    } catch (const DbError &error) {
        std::printf("error: %s\n", qPrintable(error.message()));
        return 1;
    }
    return 0;
}

} // namespace

ConnectionParams BenchServerParams(const QString &path)
{
    ConnectionParams params;
    params.database = qEnvironmentVariable("SC_TEST_SERVER") + QLatin1Char(':') + path;
    params.password = qEnvironmentVariable("SC_TEST_SERVER_PASSWORD");
    return params;
}

int RunBenchProgram(int argc, char *argv[], const BenchProgram &program,
                    const std::function<void(BenchSession &)> &measure)
{
    // Only supplies a default, so a platform already set in the environment is kept. It must come
    // before QApplication is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    const bool generated = program.source == BenchProgram::Source::Generated;
    const QString database = qEnvironmentVariable("SC_BENCH_DATABASE");
    // Generated programs make their own database, so only Named and Copy stop here. Exit 0 means a
    // missing database is not counted as a failed run.
    if (!generated && database.isEmpty()) {
        std::printf("SC_BENCH_DATABASE names no database: nothing measured\n");
        return 0;
    }
    QStringList arguments = application.arguments().mid(1);
    // removeAll returns how many flags it removed, so one or more copies of the flag all count.
    const bool serverOnly = arguments.removeAll(ServerOption) > 0;
    // Example: "bench_x 0" or a non-numeric argument gives toInt 0, and qMax turns that into 1
    // run.
    const int runs =
        arguments.isEmpty() ? program.defaultRuns : qMax(1, arguments.first().toInt());
    if (program.throughServer) {
        if (serverOnly) {
            return MeasureThroughServer(program, database, runs);
        }
        if (!qEnvironmentVariableIsEmpty("SC_TEST_SERVER")) {
            // Empties the parent's buffer first, so its earlier output comes before the child's
            // output on the shared channels.
            std::fflush(stdout);
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedChannels);
            child.start(QCoreApplication::applicationFilePath(),
                        {ServerOption, QString::number(runs)});
            // -1 means no time limit. The child's exit code is not checked, and the embedded run
            // follows either way.
            child.waitForFinished(-1);
        } else {
            std::printf("SC_TEST_SERVER names no server: %s not measured\n",
                        program.withoutServer);
        }
    }

    // The folder lives until the function returns, so the copied or generated file and the
    // DataFolder path stay valid through measure().
    QTemporaryDir folder;
    DataFolder::setPathForTests(folder.path());
    Connection connection;
    try {
        ConnectionParams params;
        params.database = database;
        if (program.source == BenchProgram::Source::Copy) {
            params.database = folder.filePath(QStringLiteral("bench.fdb"));
            if (!QFile::copy(database, params.database)) {
                std::fprintf(stderr, "cannot copy %s\n", qPrintable(database));
                return 1;
            }
        } else if (generated) {
            params.database = folder.filePath(QStringLiteral("DADOS.FDB"));
            CreateDatabaseWithSchema(params);
        }
        connection.open(params);
        if (generated) {
            program.generate(connection);
        }
        // The user is added before the module opens its datasets, and is marked logged in only
        // after they are open.
        const int user = AddUser(connection, program.user, QStringLiteral("1234"), 2);
        DMconexao module(connection);
        DeclareAllSharedDatasets(module);
        module.openAtCreation();
        SetLoggedUser(user);
        // Declared inside the try block, so the scripted dialog service exists for all of
        // measure() and is destroyed when it returns.
        std::optional<ScriptedDialogService> dialogs;
        if (program.scriptedDialogs) {
            dialogs.emplace();
        }
        BenchSession session{connection, module, folder, runs};
        measure(session);
    } catch (const DbError &error) {
        std::printf("error: %s\n", qPrintable(error.message()));
        return 1;
    }
    return 0;
}
