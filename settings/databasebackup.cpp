#include "settings/databasebackup.h"

#include "data/datafolder.h"
#include "settings/firebirdservice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

int countTables(const ConnectionParams &source)
{
    Connection connection;
    connection.open(source);
    return SelectValue(connection, QStringLiteral("select count(*) from RDB$RELATIONS "
                                                  "where coalesce(RDB$SYSTEM_FLAG, 0) = 0 "
                                                  "and RDB$VIEW_BLR is null"))
        .toInt();
}

// The backup writes every table (the first half); the restore then reads
// back the records the backup counted (most of the second half) and builds
// the indexes.
class ProgressCounter
{
public:
    ProgressCounter(int tables, BackupProgress report)
        : m_tables(qMax(tables, 1)), m_report(std::move(report))
    {
    }

    void line(const QString &text)
    {
        static const QRegularExpression written(QStringLiteral("(\\d+) records written"));
        static const QRegularExpression restored(QStringLiteral("(\\d+) records restored"));
        if (text.contains(QLatin1String("writing data for table"))) {
            m_tablesWritten = qMin(m_tablesWritten + 1, m_tables);
        } else if (const auto match = written.match(text); match.hasMatch()) {
            m_records += match.captured(1).toLongLong();
        } else if (const auto match = restored.match(text); match.hasMatch()) {
            m_restored += match.captured(1).toLongLong();
        }
        if (m_report) {
            m_report(percent(), text.trimmed());
        }
    }
    void finished()
    {
        if (m_report) {
            m_report(100, QString());
        }
    }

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
    BackupProgress m_report;
};

} // namespace

QString ProposedBackupPath(const QDateTime &when)
{
    const QString folder = DataFolder::filePath(QStringLiteral("Backup"));
    QDir().mkpath(folder);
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
    return host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1");
}

void MakeBackupCopy(const ConnectionParams &source, const QString &destination,
                    const BackupProgress &progress)
{
    if (destination.trimmed().isEmpty() || QFileInfo::exists(destination)) {
        throw DbError(QStringLiteral("O arquivo de destino já existe: ") + destination);
    }
    const QString destinationPath = QFileInfo(destination).absoluteFilePath();
    const ServiceTarget target = ServiceTargetFor(source.database);
    const ServiceCredentials credentials{source.user, source.password};
    ProgressCounter counter(countTables(source), progress);
    const auto line = [&counter](const QString &text) { counter.line(text); };

    // The backup file sits beside the copy, on the engine's own machine.
    const QString backupFile = destinationPath + QStringLiteral(".fbk");
    struct RemoveBackupFile
    {
        QString path;
        ~RemoveBackupFile() { QFile::remove(path); }
    } removeBackupFile{backupFile};
    if (QFileInfo::exists(backupFile)) {
        throw DbError(QStringLiteral("O arquivo de trabalho já existe: ") + backupFile);
    }
    ServiceBackup(target, credentials, backupFile, line);
    if (QFileInfo::exists(destinationPath)) {
        throw DbError(QStringLiteral("O arquivo de destino já existe: ") + destination);
    }
    try {
        ServiceRestore(target, credentials, backupFile, destinationPath, line);
    } catch (const DbError &) {
        // A restore that failed half-way leaves a file nobody should trust.
        if (QFileInfo::exists(destinationPath)) {
            QFile::remove(destinationPath);
        }
        throw;
    }
    counter.finished();
}
