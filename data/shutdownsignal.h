#pragma once

#include <functional>

// SIGTERM and SIGINT (the session ending, a shutdown, kill, Ctrl+C) end the
// program cleanly. The signal only raises a flag and wakes the event loop:
// an action in progress then fails at its next statement or at its commit
// and rolls back, and onSignal runs on the GUI thread to close the rest.
// The client library's own handler, which would shut the connection and
// leave the program running on a dead one, is kept from acting.
// Call after the main connection is open (the engine installs its handler on
// the first attach); calling again only reinstalls the handler.
void InstallShutdownSignals(std::function<void()> onSignal);
// True once SIGTERM or SIGINT arrived.
bool ShutdownRequested();
// The text an action interrupted by the signal gives.
const char *ShutdownMessage();
