/*
 * Applies pending migrations to a Firebird database, or puts a restored file in its place, without
 * writing the live file in place. A local upgrade takes a lock file, finishes any run a marker
 * says was cut short, and refuses while other connections are open. It then writes the marker,
 * shuts the file down through the engine, copies it, migrates and validates the copy, and renames
 * it over the name. The old file stays reachable through a hard link until it is renamed to a
 * dated kept name. A restore goes through the same lock, marker, shutdown, swap and keep steps,
 * while a database on a server is migrated in place. Every step finds its work files through
 * workFilesFor, so each caller must pass the same absolute path.
 */
#include "data/schemaupgrade.h"

#include "data/databasename.h"
#include "data/schema.h"

#include <ibase.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStorageInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The work files of an upgrade, hidden beside the database.
struct WorkFiles
{
    QString lock;     // held while an upgrade runs
    QString marker;   // exists while the database may be closed by an upgrade
    QString copy;     // the copy being upgraded
    QString previous; // the file as it was, from the swap until it is kept
};

// The names are hidden siblings of the database, so the link and rename of the swap stay on one
// filesystem; for /d/loja.fdb the lock is /d/.loja.fdb.atualizacao.trava.
WorkFiles workFilesFor(const QString &file)
{
    const QFileInfo info(file);
    const QString base = info.dir().filePath(QStringLiteral(".") + info.fileName() +
                                             QStringLiteral(".atualizacao"));
    return {base + QStringLiteral(".trava"), base + QStringLiteral(".andamento"),
            base + QStringLiteral(".copia"), base + QStringLiteral(".anterior")};
}

// Upgrades and restores take the file the same way and leave the same work
// files; the marker says which one was running, for the name the file
// before it is kept under.
enum class Swap { Upgrade, Restore };

// An upgrade writes an empty marker, so any marker not starting with these bytes reads as an
// upgrade.
const QByteArray RestoreMark = QByteArrayLiteral("restauracao");

QString keptPrefix(const QFileInfo &info, Swap kind)
{
    // Uses the complete base name, so "loja.fdb" gives "loja-antes-da-atualizacao-" and the suffix
    // is added back by keptSuffix.
    return info.completeBaseName() + (kind == Swap::Restore
                                          ? QStringLiteral("-antes-da-restauracao-")
                                          : QStringLiteral("-antes-da-atualizacao-"));
}

QString keptSuffix(const QFileInfo &info)
{
    // A file without a suffix gets kept names without one too, and the matching in removeOlderKept
    // uses the same empty suffix.
    return info.suffix().isEmpty() ? QString() : QStringLiteral(".") + info.suffix();
}

QString newKeptPath(const QString &file, Swap kind)
{
    const QFileInfo info(file);
    // The stamp is precise to the second, so two runs within the same second are told apart by the
    // counter below.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString path = info.dir().filePath(keptPrefix(info, kind) + stamp + keptSuffix(info));
    // Counts up from 2 until a free name is found, giving names like the stamp followed by "-2",
    // then "-3".
    for (int n = 2; QFileInfo::exists(path); ++n) {
        path = info.dir().filePath(keptPrefix(info, kind) + stamp + QStringLiteral("-%1").arg(n) +
                                   keptSuffix(info));
    }
    return path;
}

// Old copies of a large file add up: only the latest one stays.
void removeOlderKept(const QString &file, const QString &kept)
{
    const QFileInfo info(file);
    const QDir folder = info.dir();
    for (const QString &name : folder.entryList(QDir::Files)) {
        // Only names with the upgrade prefix match, so kept files from restores are never removed
        // here; the one just kept is excluded by its full path.
        if (name.startsWith(keptPrefix(info, Swap::Upgrade)) && name.endsWith(keptSuffix(info)) &&
            folder.filePath(name) != kept) {
            QFile::remove(folder.filePath(name));
        }
    }
}

void syncFolder(const QString &file)
{
    // Flushes the directory entry itself, so that links, renames, creations and removals in it
    // survive a power loss; if the folder cannot be opened the sync is skipped without an error.
    const int folder = ::open(QFile::encodeName(QFileInfo(file).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

bool sameFile(const QString &a, const QString &b)
{
    struct stat first
    {
    };
    struct stat second
    {
    };
    // Two names for one file share device and inode: before the swap's rename the previous link
    // and the name both point to the old file, and after it they differ.
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

DbError statusError(const ISC_STATUS *status)
{
    QStringList parts;
    QList<long> codes;
    // Collects every engine error code in the status vector: string arguments take three slots
    // (type, length, pointer) and all others two, and the walk stops at the end marker or after 20
    // slots.
    for (const ISC_STATUS *item = status; *item != isc_arg_end && item < status + 20;) {
        if (*item == isc_arg_gds) {
            codes << long(item[1]);
        }
        item += *item == isc_arg_cstring ? 3 : 2;
    }
    const ISC_STATUS *cursor = status;
    char buffer[1024];
    // fb_interpret advances the cursor by one message each call and returns 0 once none remain, so
    // parts gets one line per message.
    while (fb_interpret(buffer, sizeof buffer, &cursor) > 0) {
        parts << QString::fromUtf8(buffer);
    }
    return DbError(parts.join(QLatin1Char('\n')), isc_sqlcode(status), status[1], codes);
}

// Builds one numeric parameter item: the tag, a length byte of 4, then the value from its lowest
// byte up, so value 0x01020304 becomes tag, 4, 04, 03, 02, 01.
QByteArray numberItem(char tag, quint32 value)
{
    QByteArray item;
    item.append(tag);
    item.append(char(4));
    for (int shift = 0; shift < 32; shift += 8) {
        item.append(char((value >> shift) & 0xFF));
    }
    return item;
}

// An attachment whose options ask the engine for work on the file itself
// (closing it, opening it again, checking it); the work is done by the time
// the attachment is made. inside runs before it ends.
void attachForFileWork(const QString &file, const ConnectionParams &params,
                       const QByteArray &options,
                       const std::function<void(isc_db_handle *)> &inside = {})
{
    // The parameter block starts with its version byte; user and password each carry a one-byte
    // length, so longer values are cut to 255 bytes.
    QByteArray dpb;
    dpb.append(char(isc_dpb_version1));
    for (const auto &[tag, value] :
         {std::pair{char(isc_dpb_user_name), params.user.toUtf8()},
          std::pair{char(isc_dpb_password), params.password.toUtf8()}}) {
        dpb.append(tag);
        dpb.append(char(qMin<qsizetype>(value.size(), 255)));
        dpb.append(value.left(255));
    }
    dpb.append(options);
    const QByteArray path = QFile::encodeName(file);
    ISC_STATUS_ARRAY status;
    isc_db_handle handle = 0;
    isc_attach_database(status, static_cast<short>(path.size()), path.constData(), &handle,
                        static_cast<short>(dpb.size()), dpb.constData());
    // An error is reported as status[0] == 1 with a nonzero code in status[1]; a successful attach
    // leaves status[1] at 0.
    if (status[0] == 1 && status[1] != 0) {
        throw statusError(status);
    }
    // The guard detaches even when inside throws; a detach failure is ignored, so it never
    // replaces the error being thrown.
    struct Detach
    {
        isc_db_handle *handle;
        ~Detach()
        {
            ISC_STATUS_ARRAY ignored;
            isc_detach_database(ignored, handle);
        }
    } detach{&handle};
    if (inside) {
        inside(&handle);
    }
}

// No attachment is let in, and none is waited for: with another one open
// the engine refuses.
void closeToConnections(const QString &file, const ConnectionParams &params)
{
    // A full shutdown with a delay of 0 and the attachment flag fails at once if anyone else is
    // attached, instead of waiting for them to leave.
    attachForFileWork(
        file, params,
        numberItem(char(isc_dpb_shutdown), isc_dpb_shut_full | isc_dpb_shut_attachment) +
            numberItem(char(isc_dpb_shutdown_delay), 0));
}

void openToConnections(const QString &file, const ConnectionParams &params)
{
    // Brings a shut-down file back to normal operation so that ordinary connections are accepted
    // again.
    attachForFileWork(file, params, numberItem(char(isc_dpb_online), isc_dpb_shut_normal));
}

// Opens it again if an upgrade had closed it; an open one is left alone, and
// so is one that no longer opens at all (a restore may replace such a file).
void reopenIfClosed(const QString &file, const ConnectionParams &params)
{
    try {
        FbAttachment probe;
        // If a plain attach works the file is already open, and the attachment is released as
        // probe goes out of scope.
        probe.attach(file, params.user, params.password);
        return;
    } catch (const DbError &error) {
        // Only the shutdown error leads on to reopening; any other failure leaves the file as it
        // is.
        if (!error.hasCode(isc_shutdown)) {
            return;
        }
    }
    openToConnections(file, params);
}

// The engine's own check of every page and record; the errors it counted.
int validationErrors(const QString &file, const ConnectionParams &params)
{
    int errors = 0;
    attachForFileWork(
        file, params, numberItem(char(isc_dpb_verify), isc_dpb_pages | isc_dpb_records),
        [&errors](isc_db_handle *handle) {
            // Asks for the error counts of each kind of page the validation checked; the answer is
            // summed whatever order the items come in.
            const char items[] = {char(isc_info_page_errors),  char(isc_info_record_errors),
                                  char(isc_info_bpage_errors), char(isc_info_dpage_errors),
                                  char(isc_info_ipage_errors), char(isc_info_ppage_errors),
                                  char(isc_info_tpage_errors), char(isc_info_end)};
            char answer[256];
            ISC_STATUS_ARRAY status;
            isc_database_info(status, handle, short(sizeof items), items, short(sizeof answer),
                              answer);
            if (status[0] == 1 && status[1] != 0) {
                throw statusError(status);
            }
            for (const char *cursor = answer; cursor < answer + sizeof answer - 3 &&
                                              *cursor != isc_info_end &&
                                              *cursor != isc_info_truncated;) {
                // Each answer item is a tag, a two-byte little-endian length and a value of that
                // length: a tag followed by bytes 4 and 0 gives a length of 4, so the cursor
                // advances by 7.
                const auto length = short(isc_vax_integer(cursor + 1, 2));
                errors += int(isc_vax_integer(cursor + 3, length));
                cursor += 3 + length;
            }
        });
    return errors;
}

void copyWhole(const QString &from, const QString &to)
{
    QFile source(from);
    QFile target(to);
    const auto failure = [&](const QFile &which) {
        return DbError(QStringLiteral("Não foi possível copiar o banco de dados para %1: %2")
                           .arg(QDir::toNativeSeparators(to), which.errorString()));
    };
    if (!source.open(QIODevice::ReadOnly)) {
        throw failure(source);
    }
    // NewOnly refuses a file already there, which is why each caller removes the work copy before
    // copying.
    if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        throw failure(target);
    }
    // It holds every customer and password hash: the owner's alone, as the file.
    target.setPermissions(source.permissions());
    // Reads in 8 MiB blocks, so memory use does not grow with the size of the database.
    QByteArray buffer(8 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 read = source.read(buffer.data(), buffer.size());
        if (read < 0) {
            throw failure(source);
        }
        if (read == 0) {
            break;
        }
        if (target.write(buffer.constData(), read) != read) {
            throw failure(target);
        }
    }
    // The copy must be on disk before it can take the file's name, or a power loss after the
    // rename could leave a partial database under it.
    if (!target.flush() || ::fsync(target.handle()) != 0) {
        throw failure(target);
    }
}

void checkRoom(const QString &file)
{
    const qint64 size = QFileInfo(file).size();
    // The copy, and what the migrations add to it.
    const qint64 needed = size + size / 10 + (64 << 20);
    const QStorageInfo disk(QFileInfo(file).absolutePath());
    if (disk.isValid() && disk.bytesAvailable() < needed) {
        throw DbError(QStringLiteral("Não há espaço em disco para atualizar o banco de dados %1: "
                                     "são necessários %2 MB livres em %3, e há %4 MB. Libere "
                                     "espaço e tente de novo; nada foi alterado.")
                          .arg(QDir::toNativeSeparators(file))
                          .arg(needed >> 20)
                          .arg(QDir::toNativeSeparators(disk.rootPath()))
                          .arg(disk.bytesAvailable() >> 20));
    }
}

int otherConnections(Connection &connection)
{
    // Counts user attachments other than this one; a system flag of 0 leaves out the engine's own
    // internal attachments.
    return SelectValue(connection, QStringLiteral("select count(*) from MON$ATTACHMENTS "
                                                  "where MON$ATTACHMENT_ID <> current_connection "
                                                  "and MON$SYSTEM_FLAG = 0"))
        .toInt();
}

DbError inUse(const QString &database, int count)
{
    // A count of 0 comes from closeForSwap, where the engine refused without saying how many; the
    // wording then names no number.
    const QString who = count > 0 ? QStringLiteral("%1 outra(s) conexão(ões)").arg(count)
                                  : QStringLiteral("outra conexão");
    return DbError(QStringLiteral("O banco de dados %1 precisa ser atualizado para esta versão "
                                  "do programa, mas está em uso por %2. Feche o programa nas "
                                  "outras estações e tente de novo; nada foi alterado.")
                       .arg(QDir::toNativeSeparators(database), who));
}

DbError restoreInUse(const QString &file, int count)
{
    const QString who = count > 0 ? QStringLiteral("%1 outra(s) conexão(ões)").arg(count)
                                  : QStringLiteral("outra conexão");
    return DbError(QStringLiteral("O banco de dados %1 está em uso por %2; feche o programa em "
                                  "todas as estações e tente de novo. Nada foi alterado.")
                       .arg(QDir::toNativeSeparators(file), who));
}

// No copy, lock or kept file here: the result has an empty keptFile, and it is empty altogether
// when nothing is pending.
SchemaUpgrade upgradeOnServer(const ConnectionParams &params, const UpgradeProgress &say)
{
    Connection connection;
    connection.open(params);
    if (PendingMigrations(connection).isEmpty()) {
        return {};
    }
    if (const int others = otherConnections(connection); others > 0) {
        throw inUse(params.database, others);
    }
    say(QStringLiteral("Atualizando o banco de dados no servidor"));
    return {ApplyMigrations(connection), QString()};
}

// The file as it was becomes the kept copy, open to connections again so
// that it can be restored or read.
QString keepPrevious(const QString &file, const WorkFiles &work, const ConnectionParams &params,
                     Swap kind)
{
    // The previous name shares its inode with the file that closeForSwap shut down, so it is
    // brought back online before it is kept.
    reopenIfClosed(work.previous, params);
    const QString kept = newKeptPath(file, kind);
    if (::rename(QFile::encodeName(work.previous).constData(),
                 QFile::encodeName(kept).constData()) != 0) {
        // The new file already has the name when this throws; the marker and the previous link
        // stay, so the next finishInterrupted keeps the file again.
        throw DbError(QStringLiteral("O banco de dados foi %1, mas o arquivo anterior não "
                                     "pôde ser guardado como %2: %3")
                          .arg(kind == Swap::Restore ? QStringLiteral("restaurado")
                                                     : QStringLiteral("atualizado"),
                               QDir::toNativeSeparators(kept),
                               QString::fromLocal8Bit(std::strerror(errno))));
    }
    // Restored-over files are the user's own choice to clear: each is kept.
    if (kind == Swap::Upgrade) {
        removeOlderKept(file, kept);
    }
    return kept;
}

Swap markerKind(const QString &marker)
{
    QFile file(marker);
    // A marker that cannot be read, or an empty one, counts as an upgrade.
    return file.open(QIODevice::ReadOnly) && file.readAll().startsWith(RestoreMark)
               ? Swap::Restore
               : Swap::Upgrade;
}

// What a run cut short left: before the swap it is undone, after it it is
// finished.
void finishInterrupted(const QString &file, const WorkFiles &work, const ConnectionParams &params,
                       const UpgradeProgress &say)
{
    if (!QFileInfo::exists(work.marker)) {
        return;
    }
    const Swap kind = markerKind(work.marker);
    say(kind == Swap::Restore ? QStringLiteral("Concluindo uma restauração interrompida")
                              : QStringLiteral("Concluindo uma atualização interrompida"));
    // Before the swap the copy is incomplete or unchecked, and after it the copy no longer exists
    // under this name, so it is removed either way.
    QFile::remove(work.copy);
    if (QFileInfo::exists(work.previous)) {
        // Same inode means the rename never happened, so only the extra link goes; otherwise the
        // swap was done and the old file is kept.
        if (sameFile(work.previous, file)) {
            QFile::remove(work.previous);
        } else {
            keepPrevious(file, work, params, kind);
        }
    }
    // Before the swap the file under the name is the shut-down original; after it, the copy that
    // was already brought online, which reopenIfClosed then leaves alone.
    reopenIfClosed(file, params);
    // The marker goes last, so a crash during this cleanup repeats it on the next run.
    QFile::remove(work.marker);
    syncFolder(file);
}

void writeMarker(const QString &path, Swap kind)
{
    QFile marker(path);
    // The marker and its folder entry are synced to disk before the file is shut down, so a crash
    // while it is closed always leaves a marker saying so.
    if (!marker.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        (kind == Swap::Restore && marker.write(RestoreMark) != RestoreMark.size()) ||
        !marker.flush() || ::fsync(marker.handle()) != 0) {
        throw DbError(QStringLiteral("Não foi possível gravar na pasta do banco de dados (%1): %2")
                          .arg(QDir::toNativeSeparators(path), marker.errorString()));
    }
    marker.close();
    syncFolder(path);
}

// One upgrade or restore of a file at a time.
void takeLock(QLockFile &lock, const QString &file)
{
    // A lock left by a process that died is taken over by its process id,
    // never by its age: a large upgrade may run for minutes.
    lock.setStaleLockTime(0);
    // Waits for no one; LockFailedError means another holder, and any other error means the lock
    // file could not be created.
    if (!lock.tryLock(0)) {
        if (lock.error() != QLockFile::LockFailedError) {
            throw DbError(QStringLiteral("Não foi possível gravar na pasta do banco de dados %1 "
                                         "para atualizá-lo; nada foi alterado.")
                              .arg(QDir::toNativeSeparators(QFileInfo(file).absolutePath())));
        }
        throw DbError(QStringLiteral("O banco de dados %1 está sendo atualizado por outro "
                                     "programa. Aguarde o fim da atualização e tente de novo.")
                          .arg(QDir::toNativeSeparators(file)));
    }
}

// The swap: a second name for the file as it is, then the replacement takes
// the name in one rename. Under the name there is always one whole
// database, the old or the new.
void swapIn(const QString &file, const QString &replacement, const WorkFiles &work,
            const QString &what)
{
    // When no file exists, as in a restore over a missing file, no link is made and the
    // replacement simply takes the name.
    if (QFileInfo::exists(file) && ::link(QFile::encodeName(file).constData(),
                                          QFile::encodeName(work.previous).constData()) != 0) {
        throw DbError(QStringLiteral("Não foi possível guardar o banco de dados atual como "
                                     "%1: %2; nada foi alterado")
                          .arg(QDir::toNativeSeparators(work.previous),
                               QString::fromLocal8Bit(std::strerror(errno))));
    }
    // rename replaces the name in one step; on failure the extra link is dropped, leaving the
    // folder as it was apart from the marker.
    if (::rename(QFile::encodeName(replacement).constData(),
                 QFile::encodeName(file).constData()) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(work.previous);
        throw DbError(QStringLiteral("Não foi possível pôr %1 no lugar de %2: %3; nada foi "
                                     "alterado")
                          .arg(what, QDir::toNativeSeparators(file), reason));
    }
    syncFolder(file);
}

// The marker first, then the file closed to every connection; the engine
// refuses that if someone attached since the count.
void closeForSwap(const QString &file, const ConnectionParams &params, const WorkFiles &work,
                  Swap kind, bool close)
{
    // The marker comes first so that a crash after the shutdown leaves a trace telling the next
    // start to reopen the file.
    writeMarker(work.marker, kind);
    // A file that does not open cannot be shut down, so only the marker is written for it.
    if (!close) {
        return;
    }
    try {
        closeToConnections(file, params);
    } catch (const DbError &error) {
        // Nothing was closed, so the marker is withdrawn; the engine's refusal codes are turned
        // into the in-use message.
        QFile::remove(work.marker);
        if (error.hasCode(isc_shutfail) || error.hasCode(isc_shutinprog)) {
            throw kind == Swap::Restore ? restoreInUse(file, 0) : inUse(file, 0);
        }
        throw;
    }
}

// After a failure before the swap: the file as it was, open again.
void reopenAfterFailure(const QString &file, const ConnectionParams &params, const WorkFiles &work,
                        bool wasClosed)
{
    // The marker is removed only once the file is open again; if reopening throws, the marker
    // stays for the next start.
    try {
        if (wasClosed) {
            openToConnections(file, params);
        }
        QFile::remove(work.marker);
    } catch (const DbError &) {
        // The next start opens it again: the marker stays.
    }
}

SchemaUpgrade upgradeLocalFile(const QString &file, const ConnectionParams &params,
                               const UpgradeProgress &say)
{
    const WorkFiles work = workFilesFor(file);
    QLockFile lock(work.lock);
    takeLock(lock, file);
    // Runs before any connection, since an interrupted run may have left the file shut down.
    finishInterrupted(file, work, params, say);
    {
        // This connection ends with the block, so it is closed before the shutdown, which would
        // otherwise count it as another attachment.
        Connection connection;
        connection.open(params);
        if (PendingMigrations(connection).isEmpty()) {
            return {};
        }
        if (const int others = otherConnections(connection); others > 0) {
            throw inUse(file, others);
        }
    }
    // Checked before the marker is written or the file is closed, so a full disk changes nothing.
    checkRoom(file);
    QFile::remove(work.copy);

    closeForSwap(file, params, work, Swap::Upgrade, true);
    SchemaUpgrade done;
    try {
        say(QStringLiteral("Copiando o banco de dados"));
        copyWhole(file, work.copy);
        // The copy is taken after the shutdown and carries that state, so it must be brought
        // online before migrations can connect.
        openToConnections(work.copy, params);
        say(QStringLiteral("Atualizando a cópia"));
        {
            ConnectionParams copyParams = params;
            copyParams.database = work.copy;
            // The copy's connection ends with the block, before the engine's check attaches to the
            // copy.
            Connection connection;
            connection.open(copyParams);
            done.applied = ApplyMigrations(connection);
        }
        say(QStringLiteral("Conferindo a cópia atualizada"));
        if (const int errors = validationErrors(work.copy, params); errors > 0) {
            throw DbError(QStringLiteral("A cópia atualizada do banco de dados não passou na "
                                         "verificação (%1 erro(s)); o banco de dados não foi "
                                         "alterado. Restaure uma cópia de segurança ou chame "
                                         "o suporte.")
                              .arg(errors));
        }
        swapIn(file, work.copy, work, QStringLiteral("a cópia atualizada"));
    } catch (const DbError &) {
        QFile::remove(work.copy);
        reopenAfterFailure(file, params, work, true);
        throw;
    }
    // Runs only after the new file has the name; if this throws, the marker remains and the next
    // run finishes keeping the old file.
    done.keptFile = keepPrevious(file, work, params, Swap::Upgrade);
    QFile::remove(work.marker);
    syncFolder(file);
    return done;
}

} // namespace

QString ReplaceWithRestoredFile(const ConnectionParams &params, const QString &restored,
                                const UpgradeProgress &progress)
{
    const UpgradeProgress say = progress ? progress : [](const QString &) {};
    ConnectionParams local = params;
    // Made absolute so the work files match those that UpgradeInterrupted and later runs derive
    // for the same database.
    local.database = QFileInfo(params.database).absoluteFilePath();
    const QString file = local.database;
    const WorkFiles work = workFilesFor(file);
    QLockFile lock(work.lock);
    takeLock(lock, file);
    finishInterrupted(file, work, local, say);

    // A file that no longer opens has nobody in it, and cannot be closed.
    bool opens = false;
    int others = 0;
    // A missing file leaves opens false and others at 0: nothing is closed, and the restored file
    // just takes the name.
    if (QFileInfo::exists(file)) {
        try {
            Connection connection;
            connection.open(local);
            others = otherConnections(connection);
            opens = true;
        } catch (const DbError &) {
            opens = false;
        }
    }
    if (others > 0) {
        throw restoreInUse(file, others);
    }
    closeForSwap(file, local, work, Swap::Restore, opens);
    try {
        say(QStringLiteral("Pondo a cópia restaurada no lugar do banco de dados"));
        swapIn(file, restored, work, QStringLiteral("a cópia restaurada"));
    } catch (const DbError &) {
        reopenAfterFailure(file, local, work, opens);
        throw;
    }
    // The previous link exists only when there was a file to replace, so the result is empty when
    // there was none.
    const QString kept = QFileInfo::exists(work.previous)
                             ? keepPrevious(file, work, local, Swap::Restore)
                             : QString();
    QFile::remove(work.marker);
    syncFolder(file);
    return kept;
}

SchemaUpgrade UpgradeDatabase(const ConnectionParams &params, const UpgradeProgress &progress)
{
    // A missing callback becomes a no-op, so the steps can report progress unconditionally.
    const UpgradeProgress say = progress ? progress : [](const QString &) {};
    if (NamesServer(params.database)) {
        return upgradeOnServer(params, say);
    }
    ConnectionParams local = params;
    local.database = QFileInfo(params.database).absoluteFilePath();
    return upgradeLocalFile(local.database, local, say);
}

bool UpgradeInterrupted(const QString &file)
{
    // A server database never has local work files, so it is never reported as interrupted.
    return !NamesServer(file) &&
           QFileInfo::exists(workFilesFor(QFileInfo(file).absoluteFilePath()).marker);
}
