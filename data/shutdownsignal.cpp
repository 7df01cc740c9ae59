/*
 * SIGTERM and SIGINT are turned into work on the event loop. The handler sets a flag and writes
 * one byte into a non-blocking pipe. A QSocketNotifier on the pipe's read end wakes on that byte,
 * drains the pipe and calls the stored callback on the thread that runs the event loop. The first
 * install creates the pipe, the notifier and the engine's confirmation callback. Every later
 * install only replaces the callback and sets the two signal handlers again.
 */
#include "data/shutdownsignal.h"

#include <ibase.h>

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t requested = 0;
int wakeUp[2] = {-1, -1};

void onSignal(int)
{
    requested = 1;
    const char byte = 1;
    // Nothing else is safe in a signal handler; a full pipe already woke us.
    [[maybe_unused]] const ssize_t written = ::write(wakeUp[1], &byte, 1);
}

// The engine asks before it acts on a signal; the answer is no, we end the
// program ourselves.
int refuseShutdownOnSignal(const int reason, const int, void *)
{
    return reason == fb_shutrsn_signal ? 1 : 0;
}

std::function<void()> &handler()
{
    static std::function<void()> callback;
    return callback;
}

} // namespace

void InstallShutdownSignals(std::function<void()> callback)
{
    handler() = std::move(callback);
    // wakeUp[0] stays -1 until a pipe exists, so this block runs once. If pipe() fails, the
    // function returns before any signal handler is set, and a later call tries again.
    if (wakeUp[0] < 0) {
        if (::pipe(wakeUp) != 0) {
            return;
        }
        for (const int end : wakeUp) {
            ::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | O_NONBLOCK);
            ::fcntl(end, F_SETFD, FD_CLOEXEC);
        }
        ISC_STATUS_ARRAY status;
        fb_shutdown_callback(status, refuseShutdownOnSignal, fb_shut_confirmation, nullptr);
        auto *notifier =
            new QSocketNotifier(wakeUp[0], QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
            char buffer[16];
            // Every pending byte is read, so several signals that arrive before the loop runs lead
            // to a single callback call.
            while (::read(wakeUp[0], buffer, sizeof buffer) > 0) {
            }
            if (handler()) {
                handler()();
            }
        });
    }
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls interrupted by the signal resume rather than fail with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool ShutdownRequested()
{
    return requested != 0;
}

const char *ShutdownMessage()
{
    return "O programa está sendo encerrado: a operação foi desfeita e nada foi gravado.";
}
