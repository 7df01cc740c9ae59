#pragma once
// Bringing a database that is in use to this program's schema, so that no
// interruption, however abrupt, can leave it damaged.

#include "data/database.h"

#include <functional>

struct SchemaUpgrade
{
    QStringList applied; // the migrations applied, by name
    QString keptFile;    // where the file as it was before is kept (local files)
};

// A line per step, for whoever is waiting.
using UpgradeProgress = std::function<void(const QString &step)>;

// Applies the pending migrations. A local file is never written by them: it
// is closed to every connection, copied, the copy is upgraded and checked by
// the engine, and it takes the file's name in one rename. The file as it was
// is kept beside it under a dated name; only the one of the latest upgrade
// is kept. A run cut short at any point leaves either the old file or the
// new complete one under the name, and the next call (or UpgradeDatabase
// after UpgradeInterrupted) undoes or finishes it and removes the work files.
// A database on a server is upgraded in place, once no other connection is
// open. Throws DbError, with nothing changed, while another connection is
// open, for a database newer than this program, when the upgraded copy fails
// the check and when the disk has no room for the copy.
SchemaUpgrade UpgradeDatabase(const ConnectionParams &params,
                              const UpgradeProgress &progress = {});

// Puts a restored database file (beside it, on the same disk) in the place
// of the local file params.database, taken the way an upgrade takes it:
// refused while another connection is open, the file closed to every
// connection until the restored one has its name, and a run cut short undone
// or finished by the next upgrade or restore (or at start-up, as
// UpgradeInterrupted tells). The file it replaces is kept beside it under a
// dated name, which is returned (empty when there was no file). A file that
// no longer opens is replaced too. Throws DbError, with nothing changed,
// while another connection is open or when the swap fails.
QString ReplaceWithRestoredFile(const ConnectionParams &params, const QString &restored,
                                const UpgradeProgress &progress = {});

// An upgrade or a restore of this local file was cut short and its work is still to be
// finished or undone: the file may be closed to connections until then.
bool UpgradeInterrupted(const QString &file);
