#pragma once
// Races between workstations run as separate processes of the same test
// program: unlike threads, each has its own caches, prepared statements, id
// blocks, settings and logged user, as a second workstation really has.
//
// A test registers a named scenario at file scope, ends with
// SC_WORKSTATION_TEST_MAIN instead of QTEST_GUILESS_MAIN, and calls
// RunWorkstationProcesses. Each child opens its own connection, waits until
// every child has done so, then all are released together. A scenario may
// meet the others again with WaitForOtherWorkstations.

#include "data/database.h"

#include <QStringList>

#include <QtTest>

#include <functional>

// Runs in the child on its own connection; what it returns is handed back to
// the parent line by line. A DbError or an unknown exception fails the child.
using WorkstationScenario =
    std::function<QStringList(Connection &connection, const QStringList &arguments)>;

struct RegisterWorkstationScenario
{
    RegisterWorkstationScenario(const QString &name, WorkstationScenario scenario);
};

struct WorkstationRun
{
    QString scenario;
    QStringList arguments;
};

struct WorkstationsOutcome
{
    QList<QStringList> results; // per run, in the order given
    QStringList failures;       // naming the workstation: crashed, refused, hung
};

// Starts one process per run against params, releases them at once when all
// are connected and waits for them; a child still running after timeoutMs is
// killed and named in failures.
WorkstationsOutcome RunWorkstationProcesses(const ConnectionParams &params,
                                            const QList<WorkstationRun> &runs,
                                            int timeoutMs = 300000);

// Inside a scenario: waits until every other workstation still running has
// come to its own call, then all go on together. For races that need both
// sides past a first step (a summary read, a row held) before either acts.
void WaitForOtherWorkstations();

// Inside a scenario: where its own connection goes, for a second one.
ConnectionParams WorkstationParams();

// Inside a scenario holding a row: returns once a statement of another
// connection whose text contains statementText is waiting for a row.
void WaitUntilAnotherWorkstationWaits(const QString &statementText);

// True in a child started by RunWorkstationProcesses.
bool IsWorkstationProcess();
// The child's whole life; gives the process exit code.
int RunWorkstationProcess(const QStringList &arguments);

#define SC_WORKSTATION_TEST_MAIN(TestObject)                                                      \
    QTEST_MAIN_WRAPPER(                                                                           \
        TestObject, QTEST_QAPP_SETUP(QCoreApplication) if (                                       \
                        IsWorkstationProcess()) return RunWorkstationProcess(app.arguments());)
