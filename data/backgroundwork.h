#pragma once
// Database work the user need not wait for. It runs in a thread of its own on
// a connection of its own, so the window that started it answers at once;
// what it writes is still one action, committed or not at all.

#include "data/database.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace BackgroundWork {

// Starts work on a new connection with these parameters unless work of the
// same name is still running (false then). When it ends, done runs on the
// thread that started it, with the error message (empty on success), as long
// as context still exists.
bool start(const QString &name, const ConnectionParams &params,
           std::function<void(Connection &)> work, QObject *context,
           std::function<void(const QString &error)> done);
bool isRunning(const QString &name);
// Blocks until every started work has ended (closing the data module, tests).
// The done callbacks still arrive through the event loop.
void waitForAll();

} // namespace BackgroundWork
