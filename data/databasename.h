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
    QString text; // the whole name, trimmed
    // What the server's service manager and another file on the same
    // engine are reached through: the prefix before a path on the server
    // ("srv/3051:", "inet://srv:3051/", "\\srv\"), the path after it, and
    // the machine alone ("srv", "[::1]"; "localhost" for xnet and a bare
    // inet:// name). For a local file: no prefix, no host, path = text.
    QString prefix;
    QString path;
    QString host;
};

DatabaseName ParseDatabaseName(const QString &text);
bool NamesServer(const QString &text);
