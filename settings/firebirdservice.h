#pragma once
// The engine's service manager: gbak's online backup and its restore, run
// by the engine itself, so the copy is taken from one consistent snapshot
// while other connections keep writing.

#include <QString>

#include <functional>

class QIODevice;

// Where the service manager runs and the database file as that engine sees
// it: a plain path goes to the embedded engine of this process; every server
// form the connection knows (ParseDatabaseName) goes to that server.
struct ServiceTarget
{
    QString service;  // "service_mgr", "host/port:service_mgr", ...
    QString database; // the path part
    QString host;     // empty for the embedded engine
    QString prefix;   // what goes before a path to reach the same engine

    // Another file on the same engine, as a connection names it.
    QString connectionFor(const QString &path) const { return prefix + path; }
};
ServiceTarget ServiceTargetFor(const QString &database);

struct ServiceCredentials
{
    QString user = QStringLiteral("SYSDBA");
    QString password;
};

// Each line of the service's verbose output, as it comes.
using ServiceOutput = std::function<void(const QString &line)>;

// gbak -b of target.database into backupFile (a path on the engine's machine).
// Throws DbError with the engine's message.
void ServiceBackup(const ServiceTarget &target, const ServiceCredentials &credentials,
                   const QString &backupFile, const ServiceOutput &output);
// gbak -c: a new database file from backupFile; an existing file is never
// replaced. Throws DbError.
void ServiceRestore(const ServiceTarget &target, const ServiceCredentials &credentials,
                    const QString &backupFile, const QString &databaseFile,
                    const ServiceOutput &output);

// Full shutdown of target.database: nobody can attach until it is restored
// or brought online. Refused (DbError) while any attachment exists.
void ServiceShutDown(const ServiceTarget &target, const ServiceCredentials &credentials);
void ServiceBringOnline(const ServiceTarget &target, const ServiceCredentials &credentials);
// gbak -c -rep into target.database (which may be shut down): from sent,
// read by this program and passed to the engine as it asks (a backup on
// this machine reaching a server), or else from backupFile on the engine's
// machine. The database it replaces is gone once it starts. Throws DbError.
void ServiceRestoreReplacing(const ServiceTarget &target, const ServiceCredentials &credentials,
                             const QString &backupFile, QIODevice *sent,
                             const ServiceOutput &output);
