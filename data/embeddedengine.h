#pragma once

#include <QString>

// Firebird 3's embedded engine opens a file for itself alone unless its
// configuration says otherwise. So that the program, a second copy of it and
// the scheduled backup can use the one database file at the same time, every
// process of this system runs the engine in its shared mode: a Firebird root
// folder of our own, next to the installed one, whose firebird.conf asks for
// SuperClassic. Call before the first database call; later calls do nothing.
void PrepareEmbeddedEngine();
// The root folder the engine was given; what gbak or gfix need in FIREBIRD to
// open the same file while we have it open.
QString EmbeddedEngineRoot();
