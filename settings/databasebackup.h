#pragma once
// The dated copy of the database: made with the engine's online backup and
// restored into a new file, so the copy always opens and holds everything
// committed before it started, even while other workstations write.

#include "data/database.h"

#include <QDateTime>

#include <functional>

// DataFolder/Backup/DADOSyyyyMMddhhmmss.FDB; the Backup folder is created.
QString ProposedBackupPath(const QDateTime &when = QDateTime::currentDateTime());

// A backup works on the machine that holds the file: an embedded database,
// or one reached through a server on this machine.
bool BackupRunsHere(const QString &database);

// Progress in percent (0 to 100) and the engine's line that came with it.
using BackupProgress = std::function<void(int percent, const QString &line)>;

// Copies source into destination: backs it up and restores it under a
// hidden work name, checks that the restored file opens and holds every table
// with the rows the backup wrote, and only then gives it the destination's
// name. An existing destination is never replaced. Throws DbError with the
// reason on failure; nothing stays under the destination's name unless the
// copy is complete. Copies and work files are readable by their owner only.
// Work files left by a copy whose process died are removed first.
// Removes the work files of copies whose process no longer runs from folder;
// gives how many.
int RemoveInterruptedBackups(const QString &folder);

void MakeBackupCopy(const ConnectionParams &source, const QString &destination,
                    const BackupProgress &progress = {});
