#include "tests/support/testdatabase.h"

#include "data/schema.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTcpSocket>
#include <QUuid>

namespace {

QString schemaHash()
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const Migration &migration : AllMigrations()) {
        hash.addData(migration.script.toUtf8());
    }
    return QString::fromLatin1(hash.result().toHex().left(12));
}

QString templatePath()
{
    static QString path;
    if (!path.isEmpty()) {
        return path;
    }
    const QString folder = TestDatabase::scratchFolder();
    const QString candidate = folder + QStringLiteral("/template-%1.fdb").arg(schemaHash());
    QLockFile lock(candidate + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);
    lock.lock();
    if (!QFile::exists(candidate)) {
        const QString building = candidate + QStringLiteral(".new");
        QFile::remove(building);
        CreateDatabaseWithSchema(TestDatabase::embeddedParams(building));
        QFile::rename(building, candidate);
    }
    path = candidate;
    return path;
}

QString serverPassword()
{
    const QByteArray value = qgetenv("SC_TEST_SERVER_PASSWORD");
    return value.isEmpty() ? QStringLiteral("quillfern") : QString::fromUtf8(value);
}

} // namespace

namespace TestDatabase {

QString scratchFolder()
{
    QString folder = QString::fromLocal8Bit(qgetenv("SC_TEST_TMP"));
    if (folder.isEmpty()) {
        folder = QDir::tempPath() + QStringLiteral("/sc-tests");
    }
    QDir().mkpath(folder);
    return folder;
}

ConnectionParams embeddedParams(const QString &path)
{
    ConnectionParams params;
    params.database = path;
    params.user = QStringLiteral("SYSDBA");
    return params;
}

QString freshCopy(const QString &stem)
{
    const QString path =
        scratchFolder() + QStringLiteral("/%1-%2.fdb")
                              .arg(stem, QUuid::createUuid().toString(QUuid::Id128).left(12));
    if (!QFile::copy(templatePath(), path)) {
        qFatal("cannot copy the template database to %s", qPrintable(path));
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                    QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther);
    return path;
}

void openFresh(Connection &connection, const QString &stem)
{
    connection.open(embeddedParams(freshCopy(stem)));
}

bool serverAvailable()
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), 3050);
    return socket.waitForConnected(1000);
}

ConnectionParams freshServerDatabase(const QString &stem)
{
    // The server may run as its own user: the file lives where it can reach it.
    const QString folder = QDir::tempPath() + QStringLiteral("/sc-server-tests");
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::Permissions(0x7777));
    const QString copy = freshCopy(stem);
    const QString path = folder + QLatin1Char('/') + QFileInfo(copy).fileName();
    QFile::rename(copy, path);
    ConnectionParams params;
    params.database = QStringLiteral("localhost:") + path;
    params.user = QStringLiteral("SYSDBA");
    params.password = serverPassword();
    return params;
}

std::optional<ConnectionParams> freshParams(bool throughServer)
{
    if (!throughServer) {
        return embeddedParams(freshCopy());
    }
    if (!serverAvailable()) {
        return std::nullopt;
    }
    return freshServerDatabase();
}

} // namespace TestDatabase
