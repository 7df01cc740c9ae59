/*
 * Splits a database name into the server part, the path on it and the bare host, trying the
 * recognised forms in a fixed order: a protocol URL, a "\\host\" name, a bracketed IPv6 host, then
 * host or host/port followed by a colon. Whatever matches none of these, including a drive letter
 * like "C:/BD/x.fdb" (the host pattern needs at least two characters), is kept whole as a local
 * path. onServer builds every server result from the trimmed text and the offset where the path
 * begins.
 */
#include "data/databasename.h"

#include <QRegularExpression>

namespace {

// "srv", "srv/3051", "srv:3051", "[::1]", "[::1]/3051", "[::1]:3051": the
// machine alone.
QString hostOf(const QString &server)
{
    // An unclosed bracket returns the whole server text unchanged.
    if (server.startsWith(QLatin1Char('['))) {
        const qsizetype close = server.indexOf(QLatin1Char(']'));
        return close < 0 ? server : server.left(close + 1);
    }
    // Cuts from the first slash or colon, so "srv/3051" and "srv:3051" both give "srv".
    static const QRegularExpression portPart(QStringLiteral("[/:].*$"));
    return QString(server).remove(portPart);
}

// The server part ends where the path begins: prefix = server + separator.
DatabaseName onServer(const QString &text, const QString &server, const QString &host,
                      qsizetype pathStart)
{
    DatabaseName name;
    name.text = text;
    name.throughServer = true;
    name.server = server;
    name.host = host;
    name.prefix = text.left(pathStart);
    name.path = text.mid(pathStart);
    return name;
}

} // namespace

DatabaseName ParseDatabaseName(const QString &raw)
{
    const QString text = raw.trimmed();
    DatabaseName local;
    local.text = text;
    local.path = text;
    if (text.isEmpty()) {
        return local;
    }
    static const QRegularExpression url(QStringLiteral("^(inet|inet4|inet6|wnet|xnet)://(.*)$"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression bracketed(QStringLiteral("^(\\[[^\\]]*\\](/[^:]*)?):"));
    static const QRegularExpression hostAndPath(
        QStringLiteral("^([^:/\\\\\\[\\]]{2,}(/[^:/\\\\]*)?):"));
    if (const QRegularExpressionMatch match = url.match(text); match.hasMatch()) {
        const QString protocol = match.captured(1).toLower();
        const QString rest = match.captured(2);
        const qsizetype restStart = match.capturedStart(2);
        if (protocol == QLatin1String("xnet")) {
            return onServer(text, QStringLiteral("xnet"), QStringLiteral("localhost"), restStart);
        }
        // For a bracketed host the slash is searched after the closing bracket, so colons inside
        // "[::1]" are skipped; with no closing bracket indexOf gives -1 and the search starts at
        // 0.
        const qsizetype close =
            rest.startsWith(QLatin1Char('[')) ? rest.indexOf(QLatin1Char(']')) : 0;
        const qsizetype slash = rest.indexOf(QLatin1Char('/'), qMax<qsizetype>(close, 0));
        if (slash <= 0) {
            // inet://employee names a database on this machine's server.
            return onServer(text, QStringLiteral("localhost"), QStringLiteral("localhost"),
                            restStart);
        }
        const QString server = rest.left(slash);
        return onServer(text, server, hostOf(server), restStart + slash + 1);
    }
    if (text.startsWith(QLatin1String("\\\\"))) {
        const qsizetype end = text.indexOf(QLatin1Char('\\'), 2);
        const QString server = text.left(end < 0 ? text.size() : end);
        // Example "\\srv\dados\x.fdb": end is 5, so server is "\\srv", host "srv" and prefix
        // "\\srv\"; with no further backslash the path is empty.
        return onServer(text, server, server.mid(2), end < 0 ? text.size() : end + 1);
    }
    for (const QRegularExpression *form : {&bracketed, &hostAndPath}) {
        if (const QRegularExpressionMatch match = form->match(text); match.hasMatch()) {
            const QString server = match.captured(1);
            // capturedEnd(0) lies just past the colon, so "srv/3051:/db/x.fdb" gives prefix
            // "srv/3051:" and path "/db/x.fdb".
            return onServer(text, server, hostOf(server), match.capturedEnd(0));
        }
    }
    return local;
}

bool NamesServer(const QString &text)
{
    return ParseDatabaseName(text).throughServer;
}
