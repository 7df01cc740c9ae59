#pragma once
// The table of benchmarked actions. Each has our form and the naive form;
// an action whose operation does not exist yet has no run of ours and shows
// as pending. Adding an action is one entry in benchactions.cpp.

#include "data/database.h"

#include <QVariantHash>

#include <functional>
#include <memory>

class ClientDataSet;
class DMconexao;
class QWidget;

struct BenchContext
{
    BenchContext(Connection &connection, const ConnectionParams &params, bool server);
    ~BenchContext();

    Connection &connection;
    const ConnectionParams params;
    const bool server;

    // What runs keep between them; released by the runner after each run
    // (widget, module) or at the end (the rest).
    std::unique_ptr<QWidget> widget;
    std::unique_ptr<DMconexao> module;
    std::unique_ptr<Connection> ownConnection;
    std::unique_ptr<TransactionScope> scope;
    ClientDataSet *dataset = nullptr;
    QVariantHash state;
    // Whatever a form keeps alive until its process ends (a window's setting).
    std::shared_ptr<void> environment;

    // Set by a run when it has something to count; -1 otherwise.
    qint64 rowsFetched = -1;
    qint64 rowsChanged = -1;
};

struct BenchForm
{
    std::function<void(BenchContext &)> prepare;   // once per process, not timed
    std::function<void(BenchContext &)> beforeRun; // before every run, not timed
    std::function<void(BenchContext &)> run;       // timed
    std::function<void(BenchContext &)> afterRun;  // after every run, not timed
    int runs = 7;
    bool pending() const { return !run; }
};

struct BenchAction
{
    QString key;
    QString title;
    QString goal;               // as the table shows it
    double goalMs = 0;          // ours at most this many ms; 0: no time goal
    double minRatio = 0;        // naive / ours at least this
    qint64 maxEngineReads = -1; // records the engine may read for ours
    double maxGrowthMb = 0;     // memory ours may add while it runs
    bool server = false;        // through the local Firebird server
    QString remark;             // said in the notes under the table
    double maxFloorRatio = 0;   // ours at most this many times the floor
    BenchForm ours;
    BenchForm naive;
    // Actions that write: the same rows written by the fewest statements in
    // one transaction, values worked out beforehand. What the writes cost
    // the database at least; no run for actions that only read.
    BenchForm floor;
};

// The floor's goal for every action of ours that writes.
constexpr double FloorRatioGoal = 1.5;

QList<BenchAction> BenchActions();

// The program's peak memory goal, for every action of ours.
constexpr double PeakMemoryGoalMb = 300;
