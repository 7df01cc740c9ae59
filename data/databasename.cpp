#include "data/databasename.h"

#include <QRegularExpression>

DatabaseName ParseDatabaseName(const QString &raw)
{
    DatabaseName name;
    name.text = raw.trimmed();
    const QString &text = name.text;
    if (text.isEmpty()) {
        return name;
    }
    static const QRegularExpression url(QStringLiteral("^(inet|inet4|inet6|wnet|xnet)://(.*)$"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression bracketed(QStringLiteral("^(\\[[^\\]]*\\](/[^:]*)?):"));
    static const QRegularExpression hostAndPath(
        QStringLiteral("^([^:/\\\\\\[\\]]{2,}(/[^:/\\\\]*)?):"));
    if (const QRegularExpressionMatch match = url.match(text); match.hasMatch()) {
        const QString protocol = match.captured(1).toLower();
        const QString rest = match.captured(2);
        name.throughServer = true;
        if (protocol == QLatin1String("xnet")) {
            name.server = QStringLiteral("xnet");
        } else if (rest.startsWith(QLatin1Char('['))) {
            const qsizetype close = rest.indexOf(QLatin1Char(']'));
            const qsizetype slash = rest.indexOf(QLatin1Char('/'), close < 0 ? 0 : close);
            name.server = rest.left(slash < 0 ? rest.size() : slash);
        } else {
            const qsizetype slash = rest.indexOf(QLatin1Char('/'));
            // inet://employee names a database on this machine's server.
            name.server = slash <= 0 ? QStringLiteral("localhost") : rest.left(slash);
        }
        return name;
    }
    if (text.startsWith(QLatin1String("\\\\"))) {
        name.throughServer = true;
        const qsizetype end = text.indexOf(QLatin1Char('\\'), 2);
        name.server = text.left(end < 0 ? text.size() : end);
        return name;
    }
    if (const QRegularExpressionMatch match = bracketed.match(text); match.hasMatch()) {
        name.throughServer = true;
        name.server = match.captured(1);
        return name;
    }
    if (const QRegularExpressionMatch match = hostAndPath.match(text); match.hasMatch()) {
        name.throughServer = true;
        name.server = match.captured(1);
        return name;
    }
    return name;
}

bool NamesServer(const QString &text)
{
    return ParseDatabaseName(text).throughServer;
}
