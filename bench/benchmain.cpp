// Times every action of the table, ours and naive, each form in a process of
// its own so that the peak memory reported is that form's, and prints one
// table (Markdown) and a CSV file.
//
//   bench_actions --database FILE [--server-database HOST/PORT:FILE]
//                 [--only KEY,KEY] [--csv FILE] [--markdown FILE]

#include "bench/benchactions.h"
#include "bench/benchmeasure.h"
#include "bench/benchreport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <cstdio>

namespace {

// Returns the argument after name, or an empty string when name is absent or is the last argument.
// For example, a trailing "--csv" with no file after it means no CSV file.
QString Option(const QStringList &arguments, const QString &name)
{
    const qsizetype at = arguments.indexOf(name);
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : QString();
}

ConnectionParams ParamsFor(const QString &database)
{
    ConnectionParams params;
    params.database = database;
    // bench/run.sh names the private server it started as "host/port:FILE".
    if (!database.startsWith(u'/')) {
        // Only a database that is not an absolute path gets a password, taken from
        // SC_TEST_SERVER_PASSWORD; an unset variable gives an empty password.
        params.password = qEnvironmentVariable("SC_TEST_SERVER_PASSWORD");
    }
    return params;
}

// Reads made by the statement that counts reads, so they are not counted.
qint64 CountingOverhead(Connection &connection)
{
    // Two readings back to back, taken once after prepare: if they read 105 and then 108, each
    // reading adds 3, and that 3 is taken off every run's count.
    const qint64 first = EngineRecordReads(connection);
    return EngineRecordReads(connection) - first;
}

// One connection and one context serve every run of the process, so state that prepare or a run
// leaves in the context carries into later runs. form.run must be set; RunInChild never starts a
// pending form.
FormResult RunForm(const BenchAction &action, const BenchForm &form, const QString &database)
{
    const ConnectionParams params = ParamsFor(database);
    Connection connection;
    connection.open(params);
    BenchContext context(connection, params, action.server);
    if (form.prepare) {
        form.prepare(context);
    }
    const qint64 overhead = CountingOverhead(connection);
    FormResult result;
    QList<double> times;
    for (int run = 0; run < form.runs; ++run) {
        if (form.beforeRun) {
            form.beforeRun(context);
        }
        // Reset before each run, so a run that counts nothing reports -1 rather than the previous
        // run's figures.
        context.rowsFetched = -1;
        context.rowsChanged = -1;
        // Inside an action no baseline is taken, because the monitoring figures would not move.
        const qint64 readsBefore = connection.inAction() ? 0 : EngineRecordReads(connection);
        const qint64 residentBefore = ReadMemoryStatus().residentKb;
        QElapsedTimer timer;
        timer.start();
        form.run(context);
        // Nanoseconds to milliseconds: 2,500,000 ns is 2.5 ms.
        times << double(timer.nsecsElapsed()) / 1e6;
        const qint64 residentAfter = ReadMemoryStatus().residentKb;
        // A run that attaches on its own (start-up) is counted on its attachment.
        // Inside an action the monitoring tables stay as the action first saw them.
        if (context.ownConnection) {
            // Taken on the run's own attachment with no baseline or overhead subtracted, because
            // that attachment is new.
            result.engineReads = EngineRecordReads(*context.ownConnection);
        } else if (!connection.inAction()) {
            // Reads before 1000, after 1250, overhead 3 give 247. Each run overwrites the figure,
            // so the last run's reads are the ones reported.
            result.engineReads = EngineRecordReads(connection) - readsBefore - overhead;
        }
        // Keeps the largest resident growth of any single run, not the sum over runs.
        result.growthKb = std::max(result.growthKb, residentAfter - residentBefore);
        result.rowsFetched = context.rowsFetched;
        result.rowsChanged = context.rowsChanged;
        if (form.afterRun) {
            form.afterRun(context);
        }
    }
    result.state = FormResult::State::Measured;
    result.medianMs = Median(times);
    result.runs = int(times.size());
    // VmHWM covers the whole process, including connecting and prepare; this is why every form
    // gets its own process.
    result.peakKb = ReadMemoryStatus().peakKb;
    return result;
}

// Windows shown on the offscreen platform warn about what it cannot do;
// only errors belong in the benchmark's output.
void QuietMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Everything below critical, including warnings, is dropped.
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
    }
}

// Any name other than "naive" or "floor", an empty one included, selects ours.
const BenchForm &FormNamed(const BenchAction &action, const QString &name)
{
    if (name == QLatin1String("naive")) {
        return action.naive;
    }
    return name == QLatin1String("floor") ? action.floor : action.ours;
}

// Prints exactly one result line on stdout for the parent to parse. It exits with 0 on success, 1
// on a DbError, and 2 for an unknown key; other exceptions are not caught here.
int RunChild(const QStringList &arguments)
{
    qInstallMessageHandler(QuietMessages);
    const QString key = Option(arguments, "--child");
    const QString formName = Option(arguments, "--form");
    for (const BenchAction &action : BenchActions()) {
        if (action.key != key) {
            continue;
        }
        const QString database =
            Option(arguments, action.server ? "--server-database" : "--database");
        try {
            const FormResult result = RunForm(action, FormNamed(action, formName), database);
            std::printf("%s\n", qPrintable(result.toLine()));
            return 0;
        } catch (const DbError &error) {
            std::fprintf(stderr, "%s (%s): %s\n", qPrintable(key), qPrintable(formName),
                         qPrintable(error.message()));
            return 1;
        }
    }
    std::fprintf(stderr, "unknown action %s\n", qPrintable(key));
    return 2;
}

FormResult RunInChild(const BenchAction &action, const QString &formName,
                      const QStringList &forwarded)
{
    const BenchForm &form = FormNamed(action, formName);
    // A pending form starts no process.
    if (form.pending()) {
        return FormResult::pending();
    }
    std::fprintf(stderr, "%s, %s...\n", qPrintable(action.key), qPrintable(formName));
    QProcess child;
    // The child's stderr goes straight to ours, so stdout carries only its result line.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                QStringList{"--child", action.key, "--form", formName} + forwarded);
    // -1 waits with no time limit.
    child.waitForFinished(-1);
    // A crash or a non-zero exit gives a failed result, and whatever the child printed is
    // discarded.
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        return FormResult::failed();
    }
    // The trim removes the newline that RunChild prints after the line.
    return FormResult::fromLine(QString::fromUtf8(child.readAllStandardOutput()).trimmed());
}

int RunAll(const QStringList &arguments)
{
    const QString database = Option(arguments, "--database");
    const QString serverDatabase = Option(arguments, "--server-database");
    // A local database is required even when --only selects only server actions.
    if (database.isEmpty()) {
        std::fprintf(stderr, "usage: bench_actions --database FILE [--server-database "
                             "HOST/PORT:FILE] [--only KEY,...] [--csv FILE] [--markdown FILE]\n");
        return 2;
    }
    QStringList forwarded = {"--database", database};
    if (!serverDatabase.isEmpty()) {
        forwarded << "--server-database" << serverDatabase;
    }
    // A missing --only gives an empty list, which means all actions; "a,,b" ignores the empty key.
    const QStringList only = Option(arguments, "--only").split(',', Qt::SkipEmptyParts);
    QList<ActionResult> results;
    for (const BenchAction &action : BenchActions()) {
        if (!only.isEmpty() && !only.contains(action.key)) {
            continue;
        }
        ActionResult result{action, {}, {}, {}};
        if (action.server && serverDatabase.isEmpty()) {
            // Server actions are skipped, not failed, when no server database was given.
            result.ours = result.naive = result.floor = FormResult::skipped();
        } else {
            // The forms run one after another in the order ours, naive, floor; a failure in one
            // does not stop the others.
            result.ours = RunInChild(action, QStringLiteral("ours"), forwarded);
            result.naive = RunInChild(action, QStringLiteral("naive"), forwarded);
            result.floor = RunInChild(action, QStringLiteral("floor"), forwarded);
        }
        results << result;
    }
    const QString table = ResultsMarkdown(results);
    // The table reaches stdout before any file is written, so it is shown even if writing fails.
    std::printf("%s", qPrintable(table));
    std::fflush(stdout);
    const QString csv = Option(arguments, "--csv");
    // A CSV failure returns before the Markdown file is attempted.
    if (!csv.isEmpty() && !WriteText(csv, ResultsCsv(results))) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(csv));
        return 1;
    }
    const QString markdown = Option(arguments, "--markdown");
    if (!markdown.isEmpty() && !WriteText(markdown, table)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(markdown));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Set before QApplication reads it. A platform already chosen in the environment is kept, and
    // children started by RunInChild inherit this setting.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    // "--child" anywhere among the arguments selects child mode.
    return arguments.contains("--child") ? RunChild(arguments) : RunAll(arguments);
}
