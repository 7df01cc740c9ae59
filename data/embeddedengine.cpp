/*
 * Finds the installed Firebird root and, unless its firebird.conf already selects a mode that
 * shares database files, builds a per-user root in the cache folder. That root symlinks every
 * installed entry except firebird.conf and gets its own firebird.conf ending in ServerMode =
 * SuperClassic. The FIREBIRD variable is then pointed at it, so the client library and child tools
 * read that configuration. Preparation runs once per process, and any failed step leaves FIREBIRD
 * untouched and the prepared root empty.
 */
#include "data/embeddedengine.h"

#include <ibase.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

#include <dlfcn.h>
#include <mutex>
#include <unistd.h>

namespace {

QString &preparedRoot()
{
    // Empty until preparation succeeds; EmbeddedEngineRoot returns it as it stands.
    static QString root;
    return root;
}

bool looksLikeRoot(const QString &folder)
{
    // A folder counts as a root only when both the plugins folder and firebird.msg exist in it.
    return !folder.isEmpty() && QFileInfo::exists(folder + QStringLiteral("/plugins")) &&
           QFileInfo::exists(folder + QStringLiteral("/firebird.msg"));
}

// The root the client library would use by itself.
QString installedRoot()
{
    // A FIREBIRD set before preparation wins and is not checked with looksLikeRoot.
    const QString fromEnvironment = qEnvironmentVariable("FIREBIRD");
    if (!fromEnvironment.isEmpty()) {
        return fromEnvironment;
    }
    QStringList candidates;
    Dl_info info{};
    // dladdr gives the file the client library was loaded from. Its folder's firebird/3.0, its
    // parent and the folder itself are tried first, then firebird/3.0 under every /usr/lib
    // subfolder, then /opt/firebird; the first that looks like a root wins.
    if (dladdr(reinterpret_cast<void *>(&isc_attach_database), &info) != 0 && info.dli_fname) {
        const QString libraryFolder =
            QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalPath();
        candidates << libraryFolder + QStringLiteral("/firebird/3.0")
                   << libraryFolder + QStringLiteral("/..") << libraryFolder;
    }
    for (const QString &found :
         QDir(QStringLiteral("/usr/lib")).entryList({QStringLiteral("*")}, QDir::Dirs)) {
        candidates << QStringLiteral("/usr/lib/%1/firebird/3.0").arg(found);
    }
    candidates << QStringLiteral("/opt/firebird");
    for (const QString &candidate : candidates) {
        if (looksLikeRoot(candidate)) {
            return QDir::cleanPath(candidate);
        }
    }
    // No root found: PrepareEmbeddedEngine returns without changing anything.
    return {};
}

bool alreadyShared(const QString &configuration)
{
    // Anchored per line through MultilineOption, so "#ServerMode = Classic" does not match, while
    // "  servermode = superclassic" does.
    static const QRegularExpression mode(
        QStringLiteral("^\\s*ServerMode\\s*=\\s*(SuperClassic|ThreadedShared|Classic|"
                       "MultiProcess)\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    return mode.match(configuration).hasMatch();
}

QString makeRoot(const QString &installed)
{
    QFile installedConf(installed + QStringLiteral("/firebird.conf"));
    QString configuration;
    if (installedConf.open(QIODevice::ReadOnly)) {
        configuration = QString::fromUtf8(installedConf.readAll());
    }
    // A missing or unreadable firebird.conf leaves the text empty, which never matches, so a root
    // of our own is built.
    if (alreadyShared(configuration)) {
        return installed;
    }
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty() || !QDir().mkpath(base)) {
        base = QDir::tempPath();
    }
    // The uid and the first ten hex digits of the SHA-1 of the installed path give each user and
    // each installation a folder of its own.
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(installed.toUtf8(), QCryptographicHash::Sha1).toHex().left(10));
    const QString root = QStringLiteral("%1/sistema-comercial/firebird-%2-%3")
                             .arg(base, QString::number(getuid()), hash);
    if (!QDir().mkpath(root)) {
        return {};
    }
    // Only the owner may read, write or enter the folder.
    QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QDir source(installed);
    for (const QString &entry :
         source.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
        if (entry == QLatin1String("firebird.conf")) {
            continue;
        }
        const QString link = root + QLatin1Char('/') + entry;
        // Links left by an earlier run or by another process are kept.
        if (!QFileInfo(link).isSymLink()) {
            QFile::link(source.filePath(entry), link);
        }
    }
    static const QRegularExpression oldMode(QStringLiteral("^\\s*ServerMode\\s*=.*$"),
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::MultilineOption);
    // Removes every active ServerMode line, so the one appended below is the only one the engine
    // reads.
    configuration.replace(oldMode, QString());
    configuration += QStringLiteral("\n# Shared with other processes of this system.\n"
                                    "ServerMode = SuperClassic\n");
    // Several processes may start at once: each replaces the file whole.
    QSaveFile conf(root + QStringLiteral("/firebird.conf"));
    // Without the fallback, the new file is always written aside and renamed into place, so a
    // process starting at the same time never reads half a file.
    conf.setDirectWriteFallback(false);
    if (!conf.open(QIODevice::WriteOnly) || conf.write(configuration.toUtf8()) < 0 ||
        !conf.commit()) {
        // If writing failed but a firebird.conf is already there, for example one committed by
        // another process, the root is still used.
        if (!QFileInfo::exists(root + QStringLiteral("/firebird.conf"))) {
            return {};
        }
    }
    return root;
}

} // namespace

void PrepareEmbeddedEngine()
{
    static std::once_flag once;
    // Concurrent callers wait for the first one, and all later calls return at once.
    std::call_once(once, [] {
        const QString installed = installedRoot();
        if (installed.isEmpty()) {
            return;
        }
        const QString root = makeRoot(installed);
        if (root.isEmpty()) {
            return;
        }
        preparedRoot() = root;
        // Must come before the client library first reads FIREBIRD, which is why it is set only
        // after the root is complete.
        qputenv("FIREBIRD", QFile::encodeName(root));
    });
}

QString EmbeddedEngineRoot()
{
    // Runs preparation if no call has done so yet; the result is empty when preparation failed.
    PrepareEmbeddedEngine();
    return preparedRoot();
}
