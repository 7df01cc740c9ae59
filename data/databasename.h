#pragma once

#include <QString>

// Where a database name points: a file this program opens itself, or a
// database server. The server forms are the ones fbclient accepts: host:path,
// host/port:path, [IPv6]:path, inet://, inet4://, inet6://, wnet://, xnet://
// and \\host\path. A single drive letter (C:/BD/DADOS.FDB) is a local path.
struct DatabaseName
{
    bool throughServer = false;
    // The server as the user wrote it (host, host/port, "\\host", "xnet"),
    // for messages; empty for a local file.
    QString server;
    QString text;
};

DatabaseName ParseDatabaseName(const QString &text);
bool NamesServer(const QString &text);
