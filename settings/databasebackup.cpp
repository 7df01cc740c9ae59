#include "settings/databasebackup.h"

#include "data/datafolder.h"
#include "data/schema.h"
#include "settings/firebirdservice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Work files of a copy in progress: hidden, named after the copy and the
// process making it, and never ending in .FDB, so nobody takes one for a copy.
const QString PartialSuffix = QStringLiteral("parcial");
const QString BackupSuffix = QStringLiteral("fbk");

QString workFile(const QString &destination, const QString &suffix)
{
    const QFileInfo info(destination);
    return info.dir().filePath(QStringLiteral(".%1.%2.%3")
                                   .arg(info.fileName())
                                   .arg(QCoreApplication::applicationPid())
                                   .arg(suffix));
}

bool processRuns(qint64 pid)
{
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

QStringList userTables(const ConnectionParams &params)
{
    Connection connection;
    connection.open(params);
    return UserTables(connection);
}

// Files the engine of this process creates while the copy is made (the
// backup file, the restored database) are the owner's only: they hold every
// customer and password hash.
class OwnerOnlyFiles
{
public:
    OwnerOnlyFiles() : m_previous(::umask(S_IRWXG | S_IRWXO)) {}
    ~OwnerOnlyFiles() { ::umask(m_previous); }
    OwnerOnlyFiles(const OwnerOnlyFiles &) = delete;
    OwnerOnlyFiles &operator=(const OwnerOnlyFiles &) = delete;

private:
    mode_t m_previous;
};

// A file a server wrote belongs to the server's account; it keeps what that
// account gave it.
void restrictToOwner(const QString &path)
{
    ::chmod(QFile::encodeName(path).constData(), S_IRUSR | S_IWUSR);
}

void syncToDisk(const QString &path, int flags)
{
    const int handle = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (handle >= 0) {
        ::fsync(handle);
        ::close(handle);
    }
}

// The copy takes its final name only once complete, and never replaces a
// file: link() refuses an existing name where rename() would overwrite it.
void publish(const QString &partial, const QString &destination)
{
    syncToDisk(partial, O_RDONLY);
    if (::link(QFile::encodeName(partial).constData(),
               QFile::encodeName(destination).constData()) != 0) {
        const int error = errno;
        if (error == EEXIST) {
            throw DbError(QStringLiteral("O arquivo de destino já existe: ") + destination);
        }
        throw DbError(QStringLiteral("Não foi possível dar o nome final à cópia ") + destination +
                      QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error)));
    }
    QFile::remove(partial);
    syncToDisk(QFileInfo(destination).absolutePath(), O_RDONLY | O_DIRECTORY);
}

// The backup writes every table (the first half); the restore then reads
// back the records the backup counted (most of the second half) and builds
// the indexes. The records the backup wrote per table are what the copy must
// hold.
class ProgressCounter
{
public:
    ProgressCounter(int tables, BackupProgress report)
        : m_tables(qMax(tables, 1)), m_report(std::move(report))
    {
    }

    void line(const QString &text)
    {
        static const QRegularExpression table(QStringLiteral("writing data for table (\\S+)"));
        static const QRegularExpression written(QStringLiteral("(\\d+) records written"));
        static const QRegularExpression restored(QStringLiteral("(\\d+) records restored"));
        if (const auto tableLine = table.match(text); tableLine.hasMatch()) {
            m_tablesWritten = qMin(m_tablesWritten + 1, m_tables);
            m_currentTable = tableLine.captured(1);
        } else if (const auto writtenLine = written.match(text); writtenLine.hasMatch()) {
            m_records += writtenLine.captured(1).toLongLong();
            if (!m_currentTable.isEmpty()) {
                m_written.insert(m_currentTable, writtenLine.captured(1).toLongLong());
                m_currentTable.clear();
            }
        } else if (const auto restoredLine = restored.match(text); restoredLine.hasMatch()) {
            m_restored += restoredLine.captured(1).toLongLong();
        }
        if (m_report) {
            m_report(percent(), text.trimmed());
        }
    }
    void checking()
    {
        if (m_report) {
            m_report(97, QStringLiteral("Conferindo a cópia"));
        }
    }
    void finished()
    {
        if (m_report) {
            m_report(100, QString());
        }
    }
    const QHash<QString, qlonglong> &written() const { return m_written; }

private:
    int percent() const
    {
        const int backup = m_tablesWritten * 50 / m_tables;
        if (m_restored == 0) {
            return backup;
        }
        return 50 + int(qMin(m_restored, m_records) * 45 / qMax<qlonglong>(m_records, 1));
    }

    int m_tables;
    int m_tablesWritten = 0;
    qlonglong m_records = 0;
    qlonglong m_restored = 0;
    QString m_currentTable;
    QHash<QString, qlonglong> m_written;
    BackupProgress m_report;
};

// The restored file opens, holds every table of the source and, in each,
// the rows the backup wrote. Throws DbError naming what is missing.
void checkCopy(const ConnectionParams &copy, const QStringList &tables,
               const QHash<QString, qlonglong> &written)
{
    Connection connection;
    connection.open(copy);
    const QStringList restored = UserTables(connection);
    for (const QString &table : tables) {
        if (!restored.contains(table)) {
            throw DbError(QStringLiteral("A cópia não tem a tabela ") + table);
        }
    }
    for (auto it = written.cbegin(); it != written.cend(); ++it) {
        if (!restored.contains(it.key())) {
            throw DbError(QStringLiteral("A cópia não tem a tabela ") + it.key());
        }
        // The name comes from the engine's own catalogue, quoted as it is.
        QString quoted = it.key();
        quoted.replace(u'"', QStringLiteral("\"\""));
        const qlonglong rows =
            SelectValue(connection, QStringLiteral("select count(*) from \"%1\"").arg(quoted))
                .toLongLong();
        if (rows != it.value()) {
            throw DbError(QStringLiteral("A cópia da tabela %1 tem %2 de %3 registros")
                              .arg(it.key())
                              .arg(rows)
                              .arg(it.value()));
        }
    }
}

} // namespace

int RemoveInterruptedBackups(const QString &folder)
{
    static const QRegularExpression work(
        QStringLiteral("^\\..+\\.(\\d+)\\.(%1|%2)$").arg(PartialSuffix, BackupSuffix));
    int removed = 0;
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        const QRegularExpressionMatch match = work.match(name);
        // A copy still running in another process keeps its files.
        if (match.hasMatch() && !processRuns(match.captured(1).toLongLong()) &&
            QFile::remove(dir.filePath(name))) {
            ++removed;
        }
    }
    return removed;
}

QString ProposedBackupPath(const QDateTime &when)
{
    const QString folder = DataFolder::filePath(QStringLiteral("Backup"));
    if (!QFileInfo(folder).isDir()) {
        QDir().mkpath(QFileInfo(folder).absolutePath());
        QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return QDir(folder).filePath(QStringLiteral("DADOS") +
                                 when.toString(QStringLiteral("yyyyMMdd")) +
                                 when.toString(QStringLiteral("hhmmss")) + QStringLiteral(".FDB"));
}

bool BackupRunsHere(const QString &database)
{
    const ServiceTarget target = ServiceTargetFor(database);
    if (target.host.isEmpty()) {
        return true;
    }
    const QString host = target.host.toLower();
    return host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1") ||
           host == QLatin1String("[::1]");
}

void MakeBackupCopy(const ConnectionParams &source, const QString &destination,
                    const BackupProgress &progress)
{
    if (destination.trimmed().isEmpty() || QFileInfo::exists(destination)) {
        throw DbError(QStringLiteral("O arquivo de destino já existe: ") + destination);
    }
    const QString destinationPath = QFileInfo(destination).absoluteFilePath();
    RemoveInterruptedBackups(QFileInfo(destinationPath).absolutePath());
    const OwnerOnlyFiles ownerOnly;
    const ServiceTarget target = ServiceTargetFor(source.database);
    const ServiceCredentials credentials{source.user, source.password};
    const QStringList tables = userTables(source);
    ProgressCounter counter(int(tables.size()), progress);
    const auto line = [&counter](const QString &text) { counter.line(text); };

    // Both work files sit beside the copy, on the engine's own machine, and
    // go whatever happens; a process killed half-way leaves them to the next
    // run, which removes them.
    const QString backupFile = workFile(destinationPath, BackupSuffix);
    const QString partial = workFile(destinationPath, PartialSuffix);
    struct RemoveWorkFiles
    {
        QStringList paths;
        ~RemoveWorkFiles()
        {
            for (const QString &path : paths) {
                QFile::remove(path);
            }
        }
    } removeWorkFiles{{backupFile, partial}};
    for (const QString &path : {backupFile, partial}) {
        if (QFileInfo::exists(path) && !QFile::remove(path)) {
            throw DbError(QStringLiteral("Não foi possível apagar o arquivo de trabalho ") + path);
        }
    }

    ServiceBackup(target, credentials, backupFile, line);
    restrictToOwner(backupFile);
    ServiceRestore(target, credentials, backupFile, partial, line);
    restrictToOwner(partial);
    QFile::remove(backupFile);

    counter.checking();
    ConnectionParams copy = source;
    copy.database = target.connectionFor(partial);
    checkCopy(copy, tables, counter.written());
    publish(partial, destinationPath);
    counter.finished();
}
