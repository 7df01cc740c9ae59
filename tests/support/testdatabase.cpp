/*
 * Builds one template database per schema version and gives each test a private copy of it in a
 * scratch folder, opened through the embedded engine or a server named in the environment. The
 * template is built once, under a file lock, and cached for the rest of the process. Each copy is
 * deleted when the process exits. Validation runs gfix under the embedded engine's environment and
 * reports its output unless every line is a warning count.
 */
#include "tests/support/testdatabase.h"

#include "data/embeddedengine.h"
#include "data/schema.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUuid>

namespace {

QString schemaHash()
{
    // The hash covers every migration script in order, so any change to a script gives the
    // template a new name instead of reusing an outdated file.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const Migration &migration : AllMigrations()) {
        hash.addData(migration.script.toUtf8());
    }
    return QString::fromLatin1(hash.result().toHex().left(12));
}

QString templatePath()
{
    // Once set, later calls skip both the lock and the existence check.
    static QString path;
    if (!path.isEmpty()) {
        return path;
    }
    const QString folder = TestDatabase::scratchFolder();
    const QString candidate = folder + QStringLiteral("/template-%1.fdb").arg(schemaHash());
    // The lock keeps parallel test processes from building the same template at once. A stale time
    // of zero means the lock is never treated as stale, so lock() waits as long as another builder
    // holds it.
    QLockFile lock(candidate + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);
    lock.lock();
    if (!QFile::exists(candidate)) {
        // The schema is built under a temporary name and renamed only when it is finished, so an
        // interrupted build never leaves a partial file under the final name. A leftover from an
        // earlier attempt is removed first.
        const QString building = candidate + QStringLiteral(".new");
        QFile::remove(building);
        CreateDatabaseWithSchema(TestDatabase::embeddedParams(building));
        QFile::rename(building, candidate);
    }
    path = candidate;
    return path;
}

// "host/port" or "host"; the port follows Firebird's own host/port syntax.
QString serverAddress()
{
    return qEnvironmentVariable("SC_TEST_SERVER");
}

} // namespace

namespace TestDatabase {

QString scratchFolder()
{
    // SC_TEST_TMP overrides the default folder under the system temp path. The folder is created
    // if it is missing.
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
    // Copies go when the test process ends, so repeated runs do not fill the disk.
    static struct Copies
    {
        QStringList paths;
        ~Copies()
        {
            for (const QString &path : std::as_const(paths)) {
                QFile::remove(path);
            }
        }
    } copies;
    // Twelve characters of a fresh UUID keep names from colliding. For example, the stem "orders"
    // gives "orders-" followed by those characters, then ".fdb".
    const QString path =
        scratchFolder() + QStringLiteral("/%1-%2.fdb")
                              .arg(stem, QUuid::createUuid().toString(QUuid::Id128).left(12));
    if (!QFile::copy(templatePath(), path)) {
        qFatal("cannot copy the template database to %s", qPrintable(path));
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                    QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther);
    copies.paths << path;
    return path;
}

void openFresh(Connection &connection, const QString &stem)
{
    connection.open(embeddedParams(freshCopy(stem)));
}

bool serverAvailable()
{
    const QString address = serverAddress();
    if (address.isEmpty()) {
        return false;
    }
    // "db/3051" gives host db and port 3051, and "db" alone gives port 3050. A port that is not a
    // number parses as 0.
    const qsizetype slash = address.indexOf(u'/');
    const QString host = slash < 0 ? address : address.left(slash);
    const quint16 port = slash < 0 ? 3050 : address.mid(slash + 1).toUShort();
    QTcpSocket socket;
    socket.connectToHost(host, port);
    // A server that does not accept the connection within one second counts as unavailable.
    return socket.waitForConnected(1000);
}

bool serverRequired()
{
    return qEnvironmentVariable("SC_REQUIRE_SERVER") == QLatin1String("1");
}

ConnectionParams freshServerDatabase(const QString &stem)
{
    // The private server runs as this user, so it opens the scratch folder's files.
    ConnectionParams params;
    // This produces Firebird's "host/port:path" form, pointing at a new copy of the template.
    params.database = serverAddress() + QLatin1Char(':') + freshCopy(stem);
    params.user = QStringLiteral("SYSDBA");
    params.password = qEnvironmentVariable("SC_TEST_SERVER_PASSWORD");
    return params;
}

std::optional<ConnectionParams> freshParams(bool throughServer)
{
    if (!throughServer) {
        return embeddedParams(freshCopy());
    }
    // An unreachable server gives no parameters, so the caller can skip instead of failing.
    if (!serverAvailable()) {
        return std::nullopt;
    }
    return freshServerDatabase();
}

namespace {

// gfix run to its end in that lock folder; nothing when it stalled (it was
// killed).
std::optional<QString> runGfix(const ConnectionParams &params, const QString &lockFolder)
{
    constexpr int GfixWaitMs = 60000;
    QProcess gfix;
    // Merged channels mean that error text is part of the returned output.
    gfix.setProcessChannelMode(QProcess::MergedChannels);
    // The embedded engine as the program runs it.
    gfix.setProcessEnvironment(TestDatabase::separateEngineEnvironment(lockFolder));
    QStringList arguments{QStringLiteral("-v"), QStringLiteral("-full"), QStringLiteral("-user"),
                          params.user};
    if (!params.password.isEmpty()) {
        arguments << QStringLiteral("-password") << params.password;
    }
    gfix.start(QStringLiteral("gfix"), arguments << params.database);
    if (!gfix.waitForFinished(GfixWaitMs)) {
        // The process is killed so a hung gfix does not outlive the test.
        gfix.kill();
        gfix.waitForFinished(30000);
        return std::nullopt;
    }
    if (gfix.exitStatus() != QProcess::NormalExit) {
        return QStringLiteral("gfix crashed on %1").arg(params.database);
    }
    const QString output = QString::fromLocal8Bit(gfix.readAll()).trimmed();
    // A failing exit with no output still produces a non-empty message, so it is not mistaken for
    // a clean result.
    if (gfix.exitCode() != 0 && output.isEmpty()) {
        return QStringLiteral("gfix ended with %1").arg(gfix.exitCode());
    }
    return output;
}

} // namespace

QString validationErrors(const ConnectionParams &params, const QString &lockFolder)
{
    std::optional<QString> result;
    // The caller's lock folder is tried first. If none is given, or gfix stalls there, gfix runs
    // again in a new temporary lock folder, which is deleted when this block ends.
    if (!lockFolder.isEmpty()) {
        result = runGfix(params, lockFolder);
    }
    if (!result) {
        const QTemporaryDir fresh(scratchFolder() + QStringLiteral("/gfix-locks-XXXXXX"));
        result = runGfix(params, fresh.path());
    }
    if (!result) {
        return QStringLiteral("gfix did not finish on %1 and was killed").arg(params.database);
    }
    const QString output = *result;
    static const QRegularExpression warning(
        QStringLiteral("^Number of [a-z ]+ warnings\\s*:\\s*\\d+$"));
    // Empty output, or output holding only the summary heading and lines such as "Number of index
    // warnings : 3", counts as clean and returns an empty string. Any other line returns the whole
    // output.
    QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (!lines.isEmpty() &&
        lines.first().trimmed() == QLatin1String("Summary of validation errors")) {
        lines.removeFirst();
    }
    for (const QString &line : lines) {
        if (!warning.match(line.trimmed()).hasMatch()) {
            return output;
        }
    }
    return {};
}

QProcessEnvironment separateEngineEnvironment(const QString &lockFolder)
{
    // The inherited environment is kept, with the engine root and lock folder set on top of it.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FIREBIRD"), EmbeddedEngineRoot());
    environment.insert(QStringLiteral("FIREBIRD_LOCK"), lockFolder);
    return environment;
}

} // namespace TestDatabase
