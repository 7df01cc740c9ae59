/*
 * Implements the command-line administration tool. RunAdminCommand removes the first --bd option,
 * then picks a command by its name and its number of arguments. The commands that read settings
 * (backup, restore and import) first call DataFolder::initialise with the full argument list. A
 * DbError that escapes any command ends up as "Erro:" with exit code 1, and a bad command line
 * prints the usage text with exit code 2. The restore command has two paths, a local file swap and
 * a restore on a server. Both paths first rebuild the copy in owner-only work files through
 * rebuildCopy, and they touch the live database only if that succeeds. All output goes through the
 * shared out() and err() streams.
 */
#include "tools/admincommands.h"

#include "bench/generatecommand.h"
#include "data/configini.h"
#include "data/datafolder.h"
#include "data/embeddedengine.h"
#include "data/maindatabase.h"
#include "data/schema.h"
#include "data/schemaupgrade.h"
#include "settings/databasebackup.h"
#include "settings/firebirdservice.h"
#include "settings/ftpupload.h"
#include "tools/demodata.h"
#include "tools/importdata.h"
#include "users/userdata.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include <signal.h>
#include <sys/stat.h>

namespace {

QTextStream &out()
{
    // Created on first use and shared by every command, so a flush after a progress line makes it
    // appear while a long step is still running.
    static QTextStream stream(stdout);
    return stream;
}

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

int usage()
{
    // Exit code 2 marks a bad command line, kept apart from the 1 that the commands return when an
    // operation fails.
    err() << "uso: sistema-comercial-admin create ARQUIVO | upgrade ARQUIVO | "
             "add-user ARQUIVO NOME NIVEL (senha pela entrada padrão) | demo ARQUIVO | "
             "backup [--upload] [--bd PASTA] | restore CÓPIA [--bd PASTA] | "
             "import produtos|clientes|fornecedores ARQUIVO.csv [--bd PASTA] [--dry-run] | "
             "generate ARQUIVO --scale N [--seed S]\n";
    err().flush();
    return 2;
}

ConnectionParams paramsFor(const QString &database)
{
    ConnectionParams params;
    params.database = database;
    // Only the database and its password are set here; the other connection fields keep the
    // defaults of ConnectionParams.
    params.password = DatabasePassword();
    return params;
}

int create(const QString &file)
{
    // Refuses to overwrite an existing file, so create never replaces a database.
    if (QFile::exists(file)) {
        err() << "O arquivo já existe: " << file << "\n";
        return 1;
    }
    CreateDatabaseWithSchema(paramsFor(file));
    out() << "Banco de dados criado: " << file << "\n";
    return 0;
}

int upgrade(const QString &file)
{
    // A name containing a colon skips the local existence check and is passed to UpgradeDatabase
    // as it is.
    if (!file.contains(QLatin1Char(':')) && !QFile::exists(file)) {
        err() << "Arquivo não encontrado: " << file << "\n";
        return 1;
    }
    // Each step is printed and flushed as it happens, and the lists of applied migrations and the
    // kept file are printed after the upgrade ends.
    const SchemaUpgrade done = UpgradeDatabase(paramsFor(file), [](const QString &step) {
        out() << step << "\n";
        out().flush();
    });
    if (done.applied.isEmpty()) {
        out() << "O banco de dados já está atualizado.\n";
    }
    for (const QString &name : done.applied) {
        out() << "Aplicada: " << name << "\n";
    }
    if (!done.keptFile.isEmpty()) {
        out() << "O banco de dados anterior foi guardado como " << done.keptFile << "\n";
    }
    return 0;
}

int addUser(const QString &file, const QString &name, const QString &levelText)
{
    bool ok = false;
    const int level = levelText.toInt(&ok);
    // Only levels 1, 2 and 3 are accepted; text like "2a" fails toInt and is rejected the same way
    // as 0 or 4.
    if (!ok || level < 1 || level > 3) {
        err() << "Nível inválido: " << levelText << " (use 1, 2 ou 3)\n";
        return 1;
    }
    // The name must not be blank once trimmed and must be at most 30 characters, counted before
    // trimming.
    if (name.trimmed().isEmpty() || name.size() > 30) {
        err() << "Nome de usuário inválido\n";
        return 1;
    }
    if (!file.contains(QLatin1Char(':')) && !QFile::exists(file)) {
        err() << "Arquivo não encontrado: " << file << "\n";
        return 1;
    }
    QTextStream input(stdin);
    // The password is the first line of standard input, trimmed, so it never appears in the
    // argument list.
    const QString password = input.readLine().trimmed();
    if (password.isEmpty()) {
        err() << "Informe a senha pela entrada padrão\n";
        return 1;
    }
    Connection connection;
    connection.open(paramsFor(file));
    const int id = AddUser(connection, name, password, level);
    out() << "Usuário " << name << " incluído (ID " << id << ", nível " << level << ")\n";
    return 0;
}

int demo(const QString &file)
{
    if (QFile::exists(file)) {
        err() << "O arquivo já existe: " << file << "\n";
        return 1;
    }
    const ConnectionParams params = paramsFor(file);
    CreateDatabaseWithSchema(params);
    // The schema is already created when the demo data is filled, so a failure here would
    // otherwise leave a partly filled database behind.
    try {
        Connection connection;
        connection.open(params);
        FillDemoData(connection);
    } catch (const DbError &) {
        // Half a sample is no sample.
        QFile::remove(file);
        // The error is rethrown after the file is removed, so RunAdminCommand prints it and
        // returns 1.
        throw;
    }
    out() << "Banco de demonstração criado: " << file << "\n"
          << "Usuários (nome / senha / nível):\n";
    for (const DemoUser &user : DemoUsers()) {
        out() << "  " << user.name << " / " << user.password << " / " << user.level << "\n";
    }
    return 0;
}

// The same copy the backup window makes, for scheduled runs; the settings
// come from the data folder (--bd DIR, SISTEMA_COMERCIAL_BD or ~/BD).
int backup(bool upload)
{
    const ConnectionParams source = MainConnectionParams();
    // Refused unless BackupRunsHere accepts the configured database; the message points the user
    // to the configured server database.
    if (!BackupRunsHere(source.database)) {
        err() << "Efetue a Cópia de Segurança no Servidor (" << ConfigServerDatabase() << ")\n";
        return 1;
    }
    const QString destination = ProposedBackupPath();
    int shown = -1;
    try {
        // Prints once per tens step. Because shown starts at -1 and -1/10 truncates to 0, readings
        // from 0 to 9 percent print nothing. For example, readings of 10, 15 and 23 print 10 and
        // 23 but not 15.
        MakeBackupCopy(source, destination, [&shown](int percent, const QString &) {
            if (percent / 10 != shown / 10) {
                shown = percent;
                out() << percent << "%\n";
                out().flush();
            }
        });
    } catch (const DbError &error) {
        err() << "Não foi possível copiar o arquivo: " << error.message() << "\n";
        return 1;
    }
    out() << "Cópia criada: " << destination << "\n";
    if (upload) {
        // An empty string means the upload worked; anything else is the failure text, printed with
        // exit code 1 after the local copy has already been made.
        const QString failure =
            UploadFile(ConfigFtpSettings(), destination, QStringLiteral("DADOS.FDB"));
        if (!failure.isEmpty()) {
            err() << failure << "\n";
            return 1;
        }
        out() << "Cópia enviada ao servidor FTP " << ConfigFtpHost() << "\n";
    }
    return 0;
}

// Attachments to the database other than this one; the engine's monitoring
// sees those of every process sharing the file.
int otherConnections(const ConnectionParams &params)
{
    Connection connection;
    connection.open(params);
    // The count excludes this connection and system attachments, so a result of zero means no
    // other program has the database open.
    return SelectValue(connection, QStringLiteral("select count(*) from MON$ATTACHMENTS "
                                                  "where MON$ATTACHMENT_ID <> current_connection "
                                                  "and MON$SYSTEM_FLAG = 0"))
        .toInt();
}

QString otherConnectionsMessage(const QString &database, int count)
{
    return QStringLiteral("O banco de dados %1 está em uso por %2 outra(s) conexão(ões); "
                          "feche o programa em todas as estações e tente de novo")
        .arg(database)
        .arg(count);
}

// A copy named by its file name alone is looked for in the data folder's
// Backup folder.
QString resolveCopy(const QString &copy)
{
    // An existing path, relative or absolute, is used first. Only a bare name without '/' is then
    // looked up in Backup, and an empty result means the copy was not found.
    if (QFileInfo(copy).isFile()) {
        return QFileInfo(copy).absoluteFilePath();
    }
    const QString inBackup = QDir(DataFolder::filePath(QStringLiteral("Backup"))).filePath(copy);
    if (!copy.contains(QLatin1Char('/')) && QFileInfo(inBackup).isFile()) {
        return QFileInfo(inBackup).absoluteFilePath();
    }
    return {};
}

// Progress of the engine's backup and restore: a line per table as it is
// reached.
void tableProgress(const QString &line)
{
    // Built once and reused for every progress line. Lines the pattern does not match are skipped,
    // and "writing" is reported as reading a table while "restoring" is reported as restoring one.
    static const QRegularExpression table(
        QStringLiteral("(writing|restoring) data for table (\\S+)"));
    if (const auto match = table.match(line); match.hasMatch()) {
        out() << (match.captured(1) == QLatin1String("writing") ? "Lendo" : "Restaurando")
              << " a tabela " << match.captured(2) << "\n";
        out().flush();
    }
}

// The copy rebuilt by this machine's engine as workDatabase (which reads
// every page, so a damaged copy fails here), checked and brought to this
// program's schema. The migrations applied; nothing when refused (said).
std::optional<QStringList> rebuildCopy(const QString &copy, const ConnectionParams &params,
                                       const QString &workBackup, const QString &workDatabase)
{
    const ServiceCredentials credentials{params.user, params.password};
    try {
        out() << "Conferindo a cópia " << copy << "\n";
        out().flush();
        QString backupFile = copy;
        // A .fbk file is already in backup format and goes straight to the restore. Any other file
        // is taken to be a database, so it is first backed up into workBackup.
        if (!copy.endsWith(QLatin1String(".fbk"), Qt::CaseInsensitive)) {
            ServiceBackup(ServiceTargetFor(copy), credentials, workBackup, tableProgress);
            backupFile = workBackup;
        }
        ServiceRestore(ServiceTargetFor(workDatabase), credentials, backupFile, workDatabase,
                       tableProgress);
        // The backup in engine format is no longer needed once workDatabase exists.
        QFile::remove(workBackup);
        ConnectionParams restored = params;
        restored.database = workDatabase;
        Connection connection;
        connection.open(restored);
        const int version = SchemaVersion(connection);
        // A copy whose schema is newer than this program knows is refused before any migration is
        // applied, and the live database is untouched.
        if (version > LatestSchemaVersion()) {
            err() << "A cópia é de uma versão mais nova do programa (esquema " << version
                  << ", este programa conhece até " << LatestSchemaVersion()
                  << "); nada foi alterado\n";
            return std::nullopt;
        }
        // The list of migrations applied to the rebuilt copy, which may be empty, is returned so
        // the caller can print it after the swap.
        return ApplyMigrations(connection);
    } catch (const DbError &error) {
        err() << "A cópia não pôde ser lida: " << error.message() << "\nNada foi alterado\n";
        return std::nullopt;
    }
}

// The same through the server named in the settings: the copy is checked
// and brought to this program's schema here, the database on the server is
// kept there as a dated backup, closed to every connection, and replaced by
// the engine from the checked copy this program sends it.
int restoreOnServer(const QString &copy, const ConnectionParams &params,
                    const ServiceTarget &target)
{
    PrepareEmbeddedEngine();
    const ServiceCredentials credentials{params.user, params.password};
    try {
        // Stops before making any work files when others are connected; if the server database
        // cannot even be opened, nothing is attempted either.
        if (const int others = otherConnections(params); others > 0) {
            err() << otherConnectionsMessage(params.database, others) << "\n";
            return 1;
        }
    } catch (const DbError &error) {
        err() << "Não foi possível abrir o banco de dados no servidor (" << params.database
              << "): " << error.message() << "\nNada foi alterado\n";
        return 1;
    }

    // Clearing every group and other bit makes each work file created below readable by its owner
    // only. The guard struct restores the previous mask on every return path.
    const mode_t previousMask = ::umask(S_IRWXG | S_IRWXO);
    struct RestoreMask
    {
        mode_t mask;
        ~RestoreMask() { ::umask(mask); }
    } restoreMask{previousMask};
    // The work folder and everything in it are removed when work goes out of scope, including
    // after a failed step.
    QTemporaryDir work(QDir(QDir::tempPath()).filePath(QStringLiteral("restauracao-XXXXXX")));
    if (!work.isValid()) {
        err() << "Não foi possível criar a pasta de trabalho: " << work.errorString() << "\n";
        return 1;
    }
    const QString workDatabase = work.filePath(QStringLiteral("DADOS.FDB"));
    const std::optional<QStringList> applied =
        rebuildCopy(copy, params, work.filePath(QStringLiteral("copia.fbk")), workDatabase);
    if (!applied) {
        return 1;
    }
    const QString sentBackup = work.filePath(QStringLiteral("enviar.fbk"));
    QFile sent(sentBackup);
    try {
        // The checked and migrated copy is backed up again, and this backup is what gets streamed
        // to the server.
        ServiceBackup(ServiceTargetFor(workDatabase), credentials, sentBackup, {});
    } catch (const DbError &error) {
        err() << "A cópia conferida não pôde ser preparada: " << error.message()
              << "\nNada foi alterado\n";
        return 1;
    }
    if (!sent.open(QIODevice::ReadOnly)) {
        err() << "Não foi possível ler " << sentBackup << ": " << sent.errorString()
              << "\nNada foi alterado\n";
        return 1;
    }

    // Kept on the server, beside the database, in the engine's own format.
    const qsizetype slash = qMax(target.database.lastIndexOf(QLatin1Char('/')),
                                 target.database.lastIndexOf(QLatin1Char('\\')));
    const QString kept =
        target.database.left(slash + 1) +
        QStringLiteral("DADOS-antes-da-restauracao-%1.fbk")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss")));
    try {
        out() << "Guardando o banco de dados do servidor como " << kept << "\n";
        out().flush();
        // The server's current database is saved before shutdown, so a failure at any later step
        // can be rolled back from it.
        ServiceBackup(target, credentials, kept, tableProgress);
    } catch (const DbError &error) {
        err() << "Não foi possível guardar o banco de dados do servidor como " << kept << ": "
              << error.message() << "\nNada foi alterado\n";
        return 1;
    }
    try {
        // If shutdown fails, nothing on the server has been changed yet, so the command stops with
        // exit 1.
        ServiceShutDown(target, credentials);
    } catch (const DbError &error) {
        err() << "O banco de dados " << params.database
              << " está em uso por outra conexão; feche o programa em todas as estações e tente "
                 "de novo ("
              << error.message() << ")\nNada foi alterado\n";
        return 1;
    }
    out() << "Restaurando no servidor; não interrompa\n";
    out().flush();
    // The engine has dropped the database once it starts: an interruption
    // now would leave the server without one, so Ctrl+C, a closed terminal
    // or a polite kill waits for the end.
    sigset_t deferred;
    sigemptyset(&deferred);
    // These signals are blocked rather than ignored, so they are delivered when the previous mask
    // is restored; SIGKILL cannot be held back.
    for (const int number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        sigaddset(&deferred, number);
    }
    sigset_t previousSignals;
    ::sigprocmask(SIG_BLOCK, &deferred, &previousSignals);
    struct RestoreSignals
    {
        sigset_t saved;
        ~RestoreSignals() { ::sigprocmask(SIG_SETMASK, &saved, nullptr); }
    } restoreSignals{previousSignals};
    try {
        // The database is replaced from the opened local file, and no file name is given on the
        // server side.
        ServiceRestoreReplacing(target, credentials, QString(), &sent, tableProgress);
    } catch (const DbError &error) {
        err() << "A restauração no servidor falhou: " << error.message() << "\n";
        // The engine dropped the database when it began: it comes back from
        // the backup just taken.
        try {
            // Restores from the backup kept beside the database on the server, with no progress
            // output. If this also fails, the user is told to restore that file by hand.
            ServiceRestoreReplacing(target, credentials, kept, nullptr, {});
            err() << "O banco de dados anterior foi reposto a partir de " << kept
                  << "; nada foi alterado\n";
        } catch (const DbError &again) {
            err() << "O banco de dados anterior não pôde ser reposto (" << again.message()
                  << "); restaure a cópia " << kept << " no servidor\n";
        }
        return 1;
    }
    try {
        // A failure here is ignored: the restore has already succeeded and the database accepts
        // connections.
        ServiceBringOnline(target, credentials);
    } catch (const DbError &) {
        // The restore leaves it open to connections already.
    }
    out() << "Banco de dados " << params.database << " restaurado da cópia " << copy << "\n";
    out() << "O banco de dados anterior foi guardado no servidor como " << kept << "\n";
    for (const QString &name : *applied) {
        out() << "Aplicada: " << name << "\n";
    }
    return 0;
}

// Replaces the data folder's database with a copy: the copy is rebuilt by
// the engine under a work name beside the database (which reads every page,
// so a damaged copy fails there), checked and brought to the current
// schema; only then the database in place is kept under a dated name and
// the new file takes its name.
int restore(const QString &copyArgument)
{
    const QString copy = resolveCopy(copyArgument);
    if (copy.isEmpty()) {
        err() << "Cópia não encontrada: " << copyArgument << "\n";
        return 1;
    }
    const ConnectionParams params = MainConnectionParams();
    const ServiceTarget target = ServiceTargetFor(params.database);
    // A non-empty host in the target means the database lives on a server, so the restore is done
    // through the engine's service on that server.
    if (!target.host.isEmpty()) {
        return restoreOnServer(copy, params, target);
    }
    PrepareEmbeddedEngine();
    const QString database = QFileInfo(params.database).absoluteFilePath();
    const bool replacing = QFileInfo::exists(database);
    // A database that no longer opens is what a restore is most often for;
    // nobody can be working in it.
    if (replacing) {
        try {
            // Connections are checked only when a database file exists. A database that fails to
            // open is reported and still replaced.
            if (const int others = otherConnections(params); others > 0) {
                err() << otherConnectionsMessage(database, others) << "\n";
                return 1;
            }
        } catch (const DbError &error) {
            out() << "O banco de dados atual não abre (" << error.message()
                  << "); ele será guardado e substituído\n";
        }
    }

    // Work files hold every customer and password hash: the owner's only.
    const mode_t previousMask = ::umask(S_IRWXG | S_IRWXO);
    struct RestoreMask
    {
        mode_t mask;
        ~RestoreMask() { ::umask(mask); }
    } restoreMask{previousMask};
    const QFileInfo databaseInfo(database);
    // Work files are hidden (leading dot), sit beside the database and carry this process's id.
    // For example, DADOS.FDB with pid 4242 gives .DADOS.FDB.4242.restauracao.fbk and
    // .DADOS.FDB.4242.restauracao.parcial.
    const QString workBase =
        databaseInfo.dir().filePath(QStringLiteral(".%1.%2.restauracao")
                                        .arg(databaseInfo.fileName())
                                        .arg(QCoreApplication::applicationPid()));
    const QString workBackup = workBase + QStringLiteral(".fbk");
    const QString workDatabase = workBase + QStringLiteral(".parcial");
    struct RemoveWorkFiles
    {
        QStringList paths;
        ~RemoveWorkFiles()
        {
            for (const QString &path : paths) {
                QFile::remove(path);
            }
        }
    } removeWorkFiles{{workBackup, workDatabase}};
    // Work files of a restore whose process died go; a running one keeps its.
    static const QRegularExpression workName(QStringLiteral("\\.(\\d+)\\.restauracao\\."));
    const QStringList leftovers = databaseInfo.dir().entryList(
        {QStringLiteral(".%1.*.restauracao.*").arg(databaseInfo.fileName())},
        QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : leftovers) {
        const auto match = workName.match(name);
        // A name that does not match leaves the capture empty, so pid is 0 and the name is
        // skipped. A leftover is removed only when kill reports ESRCH, meaning no process with
        // that id exists.
        const auto pid = pid_t(match.captured(1).toLongLong());
        if (match.hasMatch() && pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH) {
            QFile::remove(databaseInfo.dir().filePath(name));
        }
    }
    // Files carrying this process's own id were skipped above because this process is alive, so
    // any left by an earlier process with the same id are removed here.
    for (const QString &path : removeWorkFiles.paths) {
        QFile::remove(path);
    }

    const std::optional<QStringList> applied = rebuildCopy(copy, params, workBackup, workDatabase);
    if (!applied) {
        return 1;
    }

    // The database is closed to every connection for the swap, so nobody
    // opening the program meanwhile can write to the file being kept.
    QString kept;
    try {
        // This is the only step that touches the database in place; the returned name of the kept
        // file is empty when nothing was kept.
        kept = ReplaceWithRestoredFile(params, workDatabase, [](const QString &step) {
            out() << step << "\n";
            out().flush();
        });
    } catch (const DbError &error) {
        err() << error.message() << "\n";
        return 1;
    }
    out() << "Banco de dados " << database << " restaurado da cópia " << copy << "\n";
    if (!kept.isEmpty()) {
        out() << "O banco de dados anterior foi guardado como " << kept << "\n";
    }
    for (const QString &name : *applied) {
        out() << "Aplicada: " << name << "\n";
    }
    return 0;
}

// Rows of a spreadsheet file into the data folder's database: every line is
// checked first, and a file with any error writes nothing.
int import(const QString &kindName, const QString &path, bool dryRun)
{
    // An unknown kind is a usage error, so it returns 2 instead of 1.
    const std::optional<ImportKind> kind = ImportKindNamed(kindName);
    if (!kind) {
        err() << "Tipo de importação desconhecido: " << kindName
              << " (use produtos, clientes ou fornecedores)\n";
        return 2;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        err() << "Não foi possível ler o arquivo " << path << ": " << file.errorString() << "\n";
        return 1;
    }
    const QByteArray content = file.readAll();
    file.close();
    Connection connection;
    connection.open(MainConnectionParams());
    out() << "Conferindo " << path << "\n";
    out().flush();
    // Every line is checked before anything is written. With dryRun set, the outcome is reported
    // but nothing is stored.
    const ImportOutcome outcome =
        ImportSpreadsheet(connection, *kind, content, dryRun, [](const QString &line) {
            out() << line << "\n";
            out().flush();
        });
    for (const QString &note : outcome.notes) {
        out() << note << "\n";
    }
    // Any problem at all means nothing was written; each problem is printed, followed by the
    // number of problems.
    if (!outcome.problems.isEmpty()) {
        for (const ImportProblem &problem : outcome.problems) {
            err() << problem.text() << "\n";
        }
        err() << outcome.problems.size() << " erro(s) no arquivo; nada foi gravado\n";
        return 1;
    }
    const QString what = *kind == ImportKind::Products    ? QStringLiteral("produto(s)")
                         : *kind == ImportKind::Customers ? QStringLiteral("cliente(s)")
                                                          : QStringLiteral("fornecedor(es)");
    // For example, 12 product rows with 3 colours give "12 produto(s) com 3 cor(es)"; the colour
    // part appears only when there are colours.
    QString counts = QStringLiteral("%1 %2").arg(outcome.rows).arg(what);
    if (outcome.colours > 0) {
        counts += QStringLiteral(" com %1 cor(es)").arg(outcome.colours);
    }
    if (dryRun) {
        out() << "Arquivo sem erros: " << counts
              << " seriam importados; nada foi gravado (--dry-run)\n";
    } else {
        out() << "Importados " << counts << " de " << path << "\n";
    }
    if (!outcome.newCategories.isEmpty()) {
        out() << (dryRun ? "Categorias que seriam incluídas: " : "Categorias incluídas: ")
              << outcome.newCategories.join(QStringLiteral(", ")) << "\n";
    }
    return 0;
}

} // namespace

int RunAdminCommand(const QStringList &arguments)
{
    QStringList args = arguments.mid(1);
    // --bd DIR chooses the data folder, for the commands that read settings.
    for (qsizetype i = 0; i < args.size(); ++i) {
        // Removes only the first --bd (with its value) or --bd=, so the command's own argument
        // count is checked without it. A --bd given last with no value is left in place and counts
        // as an argument.
        if (args.at(i) == QLatin1String("--bd") && i + 1 < args.size()) {
            args.remove(i, 2);
            break;
        }
        if (args.at(i).startsWith(QLatin1String("--bd="))) {
            args.remove(i);
            break;
        }
    }
    if (args.isEmpty()) {
        return usage();
    }
    try {
        // The command is matched together with its exact number of arguments; any other form falls
        // through to usage().
        const QString &command = args.first();
        if (command == QLatin1String("create") && args.size() == 2) {
            return create(args.at(1));
        }
        if (command == QLatin1String("upgrade") && args.size() == 2) {
            return upgrade(args.at(1));
        }
        if (command == QLatin1String("add-user") && args.size() == 4) {
            return addUser(args.at(1), args.at(2), args.at(3));
        }
        if (command == QLatin1String("demo") && args.size() == 2) {
            return demo(args.at(1));
        }
        if (command == QLatin1String("backup") && args.size() <= 2) {
            // Only --upload is allowed as the second argument; any other second argument is a
            // usage error.
            const bool upload = args.size() == 2 && args.at(1) == QLatin1String("--upload");
            if (args.size() == 2 && !upload) {
                return usage();
            }
            // Receives the full argument list, so it still sees the --bd that was removed from
            // args.
            DataFolder::initialise(arguments);
            return backup(upload);
        }
        if (command == QLatin1String("restore") && args.size() == 2) {
            DataFolder::initialise(arguments);
            return restore(args.at(1));
        }
        if (command == QLatin1String("import")) {
            QStringList rest = args.mid(1);
            // --dry-run may appear anywhere after import and is removed before the kind and the
            // path are counted.
            const bool dryRun = rest.removeAll(QStringLiteral("--dry-run")) > 0;
            if (rest.size() != 2) {
                return usage();
            }
            DataFolder::initialise(arguments);
            return import(rest.at(0), rest.at(1), dryRun);
        }
        if (command == QLatin1String("generate")) {
            // The generate command parses its own arguments and does its own error reporting.
            return RunGenerateCommand(args.mid(1));
        }
        return usage();
    } catch (const DbError &error) {
        err() << "Erro: " << error.message() << "\n";
        return 1;
    }
}
