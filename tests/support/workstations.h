#pragma once
// Two workstations acting at the same moment, each on a connection of its own
// to the same database (through the local server in the race tests).

#include "data/database.h"

#include <QStringList>

#include <functional>
#include <latch>
#include <thread>

// Runs work on both once both connections are open; workstation is 0 or 1.
// Gives the errors met, the first workstation's first.
inline QStringList
RunOnTwoWorkstations(const ConnectionParams &params,
                     const std::function<void(Connection &, int workstation)> &work)
{
    std::latch start(2);
    QStringList errors[2];
    const auto run = [&](int workstation) {
        Connection connection;
        try {
            connection.open(params);
        } catch (const DbError &error) {
            errors[workstation] << error.message();
            start.count_down();
            return;
        }
        start.arrive_and_wait();
        try {
            work(connection, workstation);
        } catch (const DbError &error) {
            errors[workstation] << error.message();
        }
    };
    std::thread one(run, 0);
    std::thread two(run, 1);
    one.join();
    two.join();
    return errors[0] + errors[1];
}

// The same work on both.
inline QStringList RunOnTwoWorkstations(const ConnectionParams &params,
                                        const std::function<void(Connection &)> &work)
{
    return RunOnTwoWorkstations(params, [&](Connection &connection, int) { work(connection); });
}

// first on one workstation, second on the other.
inline QStringList RunOnTwoWorkstations(const ConnectionParams &params,
                                        const std::function<void(Connection &)> &first,
                                        const std::function<void(Connection &)> &second)
{
    return RunOnTwoWorkstations(params, [&](Connection &connection, int workstation) {
        (workstation == 0 ? first : second)(connection);
    });
}
