#pragma once
// The frame of a benchmark program over the whole program: an offscreen
// application, the database to measure, a bench user logged in, the data
// module with every shared dataset, and dialogs answered by script. With a
// server named in SC_TEST_SERVER, a part can be measured through it first, in
// a child process that never opens the file itself (the server and an
// embedded engine never hold it at once).
//
//   SC_BENCH_DATABASE=/path/to/copy.fdb bench_<name> [RUNS]

#include "data/database.h"

#include <QString>
#include <QTemporaryDir>

#include <functional>

class DMconexao;

// What the measuring part has at hand.
struct BenchSession
{
    Connection &connection;
    DMconexao &module;
    QTemporaryDir &folder;
    int runs;
};

struct BenchProgram
{
    // The login added for the run.
    QString user = QStringLiteral("bench");
    int defaultRuns = 5;
    // Where the database comes from: SC_BENCH_DATABASE as it lies, a copy of
    // it in the temporary folder (the cached file is never written), or a new
    // one made in that folder and filled by generate().
    enum class Source { Named, Copy, Generated } source = Source::Named;
    std::function<void(Connection &)> generate;
    // Off where the program answers the dialogs with a service of its own.
    bool scriptedDialogs = true;
    // Measured through the server before the embedded run, when one is named;
    // withoutServer says what is left unmeasured otherwise.
    std::function<void(Connection &, int runs)> throughServer;
    const char *withoutServer = "";
};

// The connection to a file on the server named by SC_TEST_SERVER.
ConnectionParams BenchServerParams(const QString &path);

// Runs measure() inside the frame; a database error ends the program with 1.
int RunBenchProgram(int argc, char *argv[], const BenchProgram &program,
                    const std::function<void(BenchSession &)> &measure);
