#include "tests/support/workstationprocesses.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QProcess>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// The child learns its scenario and database through its environment; the
// password never appears on a command line.
constexpr char ScenarioVariable[] = "SC_WORKSTATION_SCENARIO";
constexpr char DatabaseVariable[] = "SC_WORKSTATION_DATABASE";
constexpr char UserVariable[] = "SC_WORKSTATION_USER";
constexpr char PasswordVariable[] = "SC_WORKSTATION_PASSWORD";
constexpr char RoleVariable[] = "SC_WORKSTATION_ROLE";

const QByteArray ReadyLine = "ready";
const QByteArray GoLine = "go";
const QByteArray ResultPrefix = "result ";

QHash<QString, WorkstationScenario> &Scenarios()
{
    static QHash<QString, WorkstationScenario> scenarios;
    return scenarios;
}

void WriteLine(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

struct Child
{
    QString name;
    std::unique_ptr<QProcess> process;
    QByteArray pending; // stdout not yet split into lines
    QStringList results;
    int arrivals = 0; // barriers reached, counting the one after connecting
    bool done = false;

    // Reads what the child wrote; true once a full line arrived.
    void takeOutput()
    {
        pending += process->readAllStandardOutput();
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(end);
            pending.remove(0, end + 1);
            if (line == ReadyLine) {
                ++arrivals;
            } else if (line.startsWith(ResultPrefix)) {
                results << QString::fromUtf8(line.mid(ResultPrefix.size()));
            }
        }
    }

    QString failure() const
    {
        const QString errors = QString::fromLocal8Bit(process->readAllStandardError()).trimmed();
        if (process->exitStatus() == QProcess::CrashExit) {
            return QStringLiteral("%1 crashed: %2").arg(name, errors);
        }
        if (process->exitCode() != 0) {
            return QStringLiteral("%1 failed (exit %2): %3")
                .arg(name)
                .arg(process->exitCode())
                .arg(errors);
        }
        return {};
    }
};

// Waits until every child satisfies until() or the deadline passes.
template <typename Until>
void WaitFor(std::vector<Child> &children, const QElapsedTimer &clock, int timeoutMs, Until until)
{
    for (Child &child : children) {
        while (!until(child) && !child.done && clock.elapsed() < timeoutMs) {
            const int left = int(qMax<qint64>(1, timeoutMs - clock.elapsed()));
            if (child.process->state() == QProcess::NotRunning) {
                child.takeOutput();
                child.done = true;
            } else if (child.process->waitForReadyRead(qMin(left, 200))) {
                child.takeOutput();
            } else if (child.process->state() == QProcess::NotRunning) {
                child.takeOutput();
                child.done = true;
            }
        }
    }
}

} // namespace

RegisterWorkstationScenario::RegisterWorkstationScenario(const QString &name,
                                                         WorkstationScenario scenario)
{
    Scenarios().insert(name, std::move(scenario));
}

void WaitForOtherWorkstations()
{
    WriteLine(ReadyLine);
    std::string line;
    if (!std::getline(std::cin, line) || QByteArray::fromStdString(line).trimmed() != GoLine) {
        // The parent is gone or gave up on this race: nothing left to report to.
        std::cerr << "not released\n";
        std::exit(3);
    }
}

void WaitUntilAnotherWorkstationWaits(const QString &statementText)
{
    // Looked at from a connection of its own, each look in a transaction of
    // its own: the monitoring tables hold still for a transaction's life.
    Connection monitor;
    monitor.open(WorkstationParams());
    for (;;) {
        int waiting = 0;
        RunAction(monitor, [&] {
            waiting = SelectValue(monitor,
                                  "select count(*) from MON$STATEMENTS S "
                                  "join MON$RECORD_STATS R on R.MON$STAT_ID = S.MON$STAT_ID "
                                  "where S.MON$STATE = 1 and R.MON$RECORD_WAITS > 0 and "
                                  "S.MON$ATTACHMENT_ID <> current_connection and "
                                  "S.MON$SQL_TEXT containing ?",
                                  {statementText})
                          .toInt();
        });
        if (waiting > 0) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

ConnectionParams WorkstationParams()
{
    ConnectionParams params;
    params.database = qEnvironmentVariable(DatabaseVariable);
    params.user = qEnvironmentVariable(UserVariable);
    params.password = qEnvironmentVariable(PasswordVariable);
    params.role = qEnvironmentVariable(RoleVariable);
    return params;
}

bool IsWorkstationProcess()
{
    return qEnvironmentVariableIsSet(ScenarioVariable);
}

int RunWorkstationProcess(const QStringList &arguments)
{
    const QString name = qEnvironmentVariable(ScenarioVariable);
    const auto scenario = Scenarios().constFind(name);
    if (scenario == Scenarios().constEnd()) {
        std::cerr << "no workstation scenario named " << name.toStdString() << '\n';
        return 2;
    }
    try {
        Connection connection;
        connection.open(WorkstationParams());
        WaitForOtherWorkstations();
        const QStringList results = (*scenario)(connection, arguments.mid(1));
        for (const QString &result : results) {
            WriteLine(ResultPrefix + result.toUtf8());
        }
    } catch (const DbError &error) {
        std::cerr << error.message().toStdString() << '\n';
        return 1;
    } catch (const std::exception &error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    return 0;
}

WorkstationsOutcome RunWorkstationProcesses(const ConnectionParams &params,
                                            const QList<WorkstationRun> &runs, int timeoutMs)
{
    WorkstationsOutcome outcome;
    std::vector<Child> children;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(DatabaseVariable, params.database);
    environment.insert(UserVariable, params.user);
    environment.insert(PasswordVariable, params.password);
    environment.insert(RoleVariable, params.role);
    for (qsizetype i = 0; i < runs.size(); ++i) {
        Child child;
        child.name = QStringLiteral("workstation %1 (%2)").arg(i + 1).arg(runs[i].scenario);
        child.process = std::make_unique<QProcess>();
        QProcessEnvironment own = environment;
        own.insert(ScenarioVariable, runs[i].scenario);
        child.process->setProcessEnvironment(own);
        child.process->start(QCoreApplication::applicationFilePath(), runs[i].arguments);
        children.push_back(std::move(child));
    }
    QElapsedTimer clock;
    clock.start();
    // Each barrier opens once every child still running has reached it, so
    // the work after it overlaps; a child that ended does not hold the others.
    for (int opened = 0;; ++opened) {
        WaitFor(children, clock, timeoutMs,
                [opened](const Child &child) { return child.arrivals > opened; });
        bool released = false;
        for (Child &child : children) {
            if (!child.done && child.arrivals > opened) {
                child.process->write(GoLine + '\n');
                released = true;
            }
        }
        if (!released) {
            break;
        }
        // QProcess only hands written bytes over while waiting on that
        // process: each go must be flushed here, or the later ones start when
        // the first is done.
        for (Child &child : children) {
            if (child.process->state() != QProcess::NotRunning) {
                child.process->waitForBytesWritten(5000);
            }
        }
    }
    for (Child &child : children) {
        // One that ended while another was waited for is not yet marked done.
        if (!child.done && child.process->waitForFinished(1)) {
            child.takeOutput();
            child.done = true;
        }
        if (!child.done) {
            child.process->kill();
            child.process->waitForFinished(5000);
            outcome.failures << QStringLiteral("%1 did not finish within %2 s and was killed")
                                    .arg(child.name)
                                    .arg(timeoutMs / 1000.0);
        } else if (const QString failure = child.failure(); !failure.isEmpty()) {
            outcome.failures << failure;
        }
        outcome.results << child.results;
    }
    return outcome;
}
