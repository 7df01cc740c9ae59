// The admin tool, run as a person or a scheduler runs it.
#include "data/configini.h"
#include "data/schema.h"
#include "data/schemaupgrade.h"
#include "settings/firebirdservice.h"
#include "tests/support/testdatabase.h"
#include "tools/demodata.h"
#include "users/userdata.h"

#include <ibase.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {

// Every row of every table, as text, in a fixed order.
QStringList everyRow(const ConnectionParams &params)
{
    // Each table that UserTables lists is read with a plain select, and each row becomes
    // "TABLE|v1|v2|…". The rows are grouped by table in the order UserTables returns them. Two
    // databases with the same data then give equal lists, so a test can compare them with one
    // QCOMPARE.
    Connection connection;
    connection.open(params);
    QStringList rows;
    for (const QString &table : UserTables(connection)) {
        SqlQuery query(connection);
        query.exec(QStringLiteral("select * from \"%1\"").arg(table));
        QStringList tableRows;
        while (query.next()) {
            QStringList values;
            for (int i = 0; i < query.columnCount(); ++i) {
                values << query.value(i).toString();
            }
            tableRows << table + QLatin1Char('|') + values.join(QLatin1Char('|'));
        }
        // A select without "order by" may return rows in any order, so each table's rows are
        // sorted before they are added. Without this, two equal databases could compare unequal.
        tableRows.sort();
        rows << tableRows;
    }
    // Guards the comparisons from passing on nothing read.
    if (rows.size() < 2) {
        // qFatal ends the whole test program, not only the current case. A database that reads as
        // nearly empty therefore stops the run instead of letting two empty lists compare equal.
        qFatal("no rows read from %s", qPrintable(params.database));
    }
    return rows;
}

// Same as above, for a database file opened through the embedded engine.
QStringList everyRow(const QString &file)
{
    return everyRow(TestDatabase::embeddedParams(file));
}

QStringList keptFiles(const QString &folder)
{
    // This pattern matches only the file a restore keeps of the database it replaced. Tests count
    // these files to prove that exactly one, or none, was kept.
    return QDir(folder).entryList({QStringLiteral("DADOS-antes-da-restauracao-*.FDB")});
}

QStringList workFiles(const QString &folder)
{
    // Hidden files are listed too, because the work files start with a dot, as
    // ".DADOS.FDB.1.restauracao.parcial" does.
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    // "restauracao." and ".atualizacao." match the work files but not a kept file:
    // "DADOS-antes-da-restauracao-…" has a hyphen after "restauracao", not a dot.
    return names.filter(QRegularExpression(QStringLiteral("restauracao\\.|\\.atualizacao\\.")));
}

// A database beside DADOS.FDB that differs from it, as the engine's restore
// leaves one.
QString restoredBeside(const QString &folder, const QString &database)
{
    // This is the name under which the restore's work file lies beside DADOS.FDB. Callers reuse it
    // only after the previous one has been moved away or removed.
    const QString restored =
        QDir(folder).filePath(QStringLiteral(".DADOS.FDB.1.restauracao.parcial"));
    // QFile::copy does not overwrite, so this fails if a file of that name is still there.
    if (!QFile::copy(database, restored)) {
        qFatal("cannot copy %s", qPrintable(database));
    }
    Connection connection;
    connection.open(TestDatabase::embeddedParams(restored));
    // Emptying CONFIG makes the copy's rows differ from the source's, so a test can tell which of
    // the two ends up under DADOS.FDB.
    ExecSql(connection, QStringLiteral("delete from CONFIG"));
    return restored;
}

} // namespace

// exitCode stays at -1 when the program could not be started, because run then returns a default
// AdminRun.
struct AdminRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

class TestAdminCommands : public QObject
{
    Q_OBJECT

private slots:
    void createRefusesAnExistingFile();
    void addUserRefusesABadLevel_data();
    void addUserRefusesABadLevel();
    void upgradeSaysWhatItApplied();
    void demoFillsASampleWithKnownPasswords();
    void backupMakesADatedCopyThatOpens();
    void backupRefusesADatabaseOnAnotherMachine();
    void restoreBringsBackEveryRowAndKeepsTheReplacedFile_data();
    void restoreBringsBackEveryRowAndKeepsTheReplacedFile();
    void restoreReplacesADatabaseThatNoLongerOpens();
    void restoreRefusesWithoutChangingAnything_data();
    void restoreRefusesWithoutChangingAnything();
    void restoreClosesTheDatabaseUntilTheCopyIsInPlace();
    void interruptedRestoreIsFinishedAtTheNextStart_data();
    void interruptedRestoreIsFinishedAtTheNextStart();
    void restoreThroughTheServerKeepsItsDatabaseThereFirst();

private:
    AdminRun run(const QStringList &arguments, const QByteArray &input = {});
};

// Runs the admin program named by SC_ADMIN_PROGRAM with the given arguments and feeds `input` to
// its standard input. It waits up to 120 seconds and collects the exit code and both output
// streams as UTF-8 text.
AdminRun TestAdminCommands::run(const QStringList &arguments, const QByteArray &input)
{
    QProcess admin;
    admin.start(QStringLiteral(SC_ADMIN_PROGRAM), arguments);
    if (!admin.waitForStarted()) {
        return {};
    }
    admin.write(input);
    // Closing the write channel gives the child end of input, so a prompt that reads a password
    // gets its line and does not wait for more.
    admin.closeWriteChannel();
    admin.waitForFinished(120000);
    return {admin.exitCode(), QString::fromUtf8(admin.readAllStandardOutput()),
            QString::fromUtf8(admin.readAllStandardError())};
}

// The second "create" on the same path must fail with a "já existe" message. The file's
// modification time must be unchanged, which shows the existing database was not touched.
void TestAdminCommands::createRefusesAnExistingFile()
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("NOVO.FDB"));
    const AdminRun first = run({QStringLiteral("create"), file});
    QCOMPARE(first.exitCode, 0);
    const QDateTime created = QFileInfo(file).lastModified();
    const AdminRun second = run({QStringLiteral("create"), file});
    QVERIFY(second.exitCode != 0);
    QVERIFY2(second.err.contains(QStringLiteral("já existe")), qPrintable(second.err));
    QCOMPARE(QFileInfo(file).lastModified(), created);
}

// Level 3 is accepted, while 4, -1 and a word are refused; levels 0 to 3 are the ones the demo
// users have.
void TestAdminCommands::addUserRefusesABadLevel_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("3") << "3" << true;
    QTest::newRow("4") << "4" << false;
    QTest::newRow("-1") << "-1" << false;
    QTest::newRow("letters") << "admin" << false;
}

void TestAdminCommands::addUserRefusesABadLevel()
{
    QFETCH(QString, level);
    QFETCH(bool, accepted);
    // Each case starts from its own fresh database, so the user count below starts at zero.
    const QString file = TestDatabase::freshCopy(QStringLiteral("adminuser"));
    const AdminRun result =
        run({QStringLiteral("add-user"), file, QStringLiteral("caixa"), level}, "2580\n");
    QCOMPARE(result.exitCode == 0, accepted);
    Connection connection;
    DB_CHECK(connection.open(TestDatabase::embeddedParams(file)));
    // A refused level leaves no user behind, so the level is checked before anything is written.
    QCOMPARE(UserCount(connection), accepted ? 1 : 0);
    if (accepted) {
        QVERIFY(CheckLogin(connection, QStringLiteral("caixa"), QStringLiteral("2580")));
    } else {
        QVERIFY2(result.err.contains(QStringLiteral("Nível inválido")), qPrintable(result.err));
    }
}

// The file is created with no schema at all. The first "upgrade" must print "Aplicada: <name>" for
// every migration AllMigrations returns. The second must apply nothing and say the database is
// already up to date.
void TestAdminCommands::upgradeSaysWhatItApplied()
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("VAZIO.FDB"));
    DB_CHECK(FbAttachment::createDatabase(file, QStringLiteral("SYSDBA"), DatabasePassword()));
    const AdminRun first = run({QStringLiteral("upgrade"), file});
    QCOMPARE(first.exitCode, 0);
    for (const Migration &migration : AllMigrations()) {
        QVERIFY2(first.out.contains(QStringLiteral("Aplicada: ") + migration.name),
                 qPrintable(first.out));
    }
    const AdminRun second = run({QStringLiteral("upgrade"), file});
    QCOMPARE(second.exitCode, 0);
    QVERIFY(!second.out.contains(QStringLiteral("Aplicada")));
    QVERIFY2(second.out.contains(QStringLiteral("já está atualizado")), qPrintable(second.out));
}

// The demo command must print each demo user as "name / password", and each must log in with that
// password at its own level. The sorted levels must be exactly 0, 1, 2, 3, so there are four demo
// users, one per level. A second "demo" on the same file must fail.
void TestAdminCommands::demoFillsASampleWithKnownPasswords()
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("DEMO.FDB"));
    const AdminRun result = run({QStringLiteral("demo"), file});
    QCOMPARE(result.exitCode, 0);
    Connection connection;
    DB_CHECK(connection.open(TestDatabase::embeddedParams(file)));
    QList<int> levels;
    for (const DemoUser &user : DemoUsers()) {
        QVERIFY(result.out.contains(user.name + QStringLiteral(" / ") + user.password));
        const std::optional<UserRecord> found = CheckLogin(connection, user.name, user.password);
        QVERIFY2(found, qPrintable(user.name));
        QCOMPARE(found->level, user.level);
        levels << found->level;
    }
    // Sorting makes the comparison independent of the order DemoUsers returns the users in.
    std::sort(levels.begin(), levels.end());
    QCOMPARE(levels, (QList<int>{0, 1, 2, 3}));
    // Each of these tables must hold at least one row. A product with no colours is not checked by
    // the stock query below, because its sum of COR is null and "<>" with null is never true.
    for (const char *table : {"VENDEDOR", "CLIENTES", "FORNECEDOR", "TIPOCAIXA", "ESTOQUE", "COR",
                              "PONTOVENDA", "LISTAVENDA", "CAIXA", "CUSTOS"}) {
        QVERIFY2(
            SelectValue(connection,
                        QStringLiteral("select count(*) from %1").arg(QString::fromLatin1(table)))
                    .toInt() > 0,
            table);
    }
    // A product with colours holds the sum of its colours.
    QCOMPARE(
        SelectValue(connection, QStringLiteral("select count(*) from ESTOQUE e where e.QTD <> "
                                               "(select sum(c.QTD) from COR c where "
                                               "c.ID_PROD = e.ID) "))
            .toInt(),
        0);
    QVERIFY(run({QStringLiteral("demo"), file}).exitCode != 0);
}

// The database is placed as DADOS.FDB in a folder, and "backup --bd <folder>" must report 100% and
// leave exactly one copy in "Backup". The copy is named DADOS plus 14 digits plus ".FDB", dated to
// the second, and it must open with its single CONFIG row.
void TestAdminCommands::backupMakesADatedCopyThatOpens()
{
    QTemporaryDir folder;
    QVERIFY(QFile::copy(TestDatabase::freshCopy(QStringLiteral("adminbackup")),
                        folder.filePath(QStringLiteral("DADOS.FDB"))));
    const AdminRun result = run({QStringLiteral("backup"), QStringLiteral("--bd"), folder.path()});
    QCOMPARE(result.exitCode, 0);
    QVERIFY2(result.out.contains(QStringLiteral("100%")), qPrintable(result.out));
    const QStringList copies =
        QDir(folder.filePath(QStringLiteral("Backup"))).entryList({QStringLiteral("DADOS*.FDB")});
    QCOMPARE(copies.size(), 1);
    QVERIFY(QRegularExpression(QStringLiteral("^DADOS\\d{14}\\.FDB$"))
                .match(copies.first())
                .hasMatch());
    Connection copy;
    DB_CHECK(copy.open(TestDatabase::embeddedParams(folder.filePath(QStringLiteral("Backup/")) +
                                                    copies.first())));
    QCOMPARE(SelectValue(copy, QStringLiteral("select count(*) from CONFIG")).toInt(), 1);
}

// Config.ini names a database behind a host prefix. Backup must refuse with the message telling
// the user to make the backup on the server, and it must exit non-zero.
void TestAdminCommands::backupRefusesADatabaseOnAnotherMachine()
{
    QTemporaryDir folder;
    QFile settings(folder.filePath(QStringLiteral("Config.ini")));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write("[COMERCIAL]\nDatabase=192.168.0.5:C:/BD/DADOS.FDB\n");
    settings.close();
    const AdminRun result = run({QStringLiteral("backup"), QStringLiteral("--bd"), folder.path()});
    QVERIFY(result.exitCode != 0);
    QVERIFY2(result.err.contains(QStringLiteral("Efetue a Cópia de Segurança no Servidor")),
             qPrintable(result.err));
}

// The restore source is either the backup command's own dated copy, given by bare file name, or an
// engine .fbk made with ServiceBackup, given by full path.
void TestAdminCommands::restoreBringsBackEveryRowAndKeepsTheReplacedFile_data()
{
    QTest::addColumn<bool>("fbk");
    QTest::newRow("dated copy by name") << false;
    QTest::newRow(".fbk file by path") << true;
}

void TestAdminCommands::restoreBringsBackEveryRowAndKeepsTheReplacedFile()
{
    QFETCH(bool, fbk);
    QTemporaryDir folder;
    const QString database = folder.filePath(QStringLiteral("DADOS.FDB"));
    QCOMPARE(run({QStringLiteral("demo"), database}).exitCode, 0);
    QString copy;
    if (fbk) {
        copy = folder.filePath(QStringLiteral("copia.fbk"));
        DB_CHECK(ServiceBackup(ServiceTargetFor(database),
                               {QStringLiteral("SYSDBA"), DatabasePassword()}, copy, {}));
    } else {
        QCOMPARE(run({QStringLiteral("backup"), QStringLiteral("--bd"), folder.path()}).exitCode,
                 0);
        // Only the file name is passed on, so restore must find it in the "Backup" folder under
        // --bd.
        copy = QDir(folder.filePath(QStringLiteral("Backup")))
                   .entryList({QStringLiteral("*.FDB")})
                   .first();
    }
    // This is the snapshot the restore must bring back. The block below changes rows and ends its
    // connection before the restore; an open connection makes restore refuse, as
    // restoreRefusesWithoutChangingAnything shows.
    const QStringList atBackup = everyRow(database);
    {
        Connection connection;
        DB_CHECK(connection.open(TestDatabase::embeddedParams(database)));
        DB_CHECK(ExecSql(connection, QStringLiteral("update CLIENTES set NOME = 'MUDADO'")));
        DB_CHECK(ExecSql(connection, QStringLiteral("delete from CUSTOS")));
    }
    const QStringList changed = everyRow(database);
    // This guards against a change that did nothing, which would let the restore comparison pass
    // trivially.
    QVERIFY(changed != atBackup);

    const AdminRun result =
        run({QStringLiteral("restore"), copy, QStringLiteral("--bd"), folder.path()});
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    QVERIFY2(result.out.contains(QStringLiteral("restaurado")), qPrintable(result.out));
    QVERIFY2(result.out.contains(QStringLiteral("Restaurando a tabela CLIENTES")),
             qPrintable(result.out));
    // After the restore, the database holds exactly the rows it had at backup time.
    QCOMPARE(everyRow(database), atBackup);
    const QStringList kept = keptFiles(folder.path());
    QCOMPARE(kept.size(), 1);
    // The kept file's name carries an 8-digit and a 6-digit group, and the output names it. Its
    // rows are the changed ones, so the replaced data survives.
    QVERIFY(QRegularExpression(QStringLiteral("^DADOS-antes-da-restauracao-\\d{8}-\\d{6}\\.FDB$"))
                .match(kept.first())
                .hasMatch());
    QVERIFY2(result.out.contains(kept.first()), qPrintable(result.out));
    QCOMPARE(everyRow(folder.filePath(kept.first())), changed);
    // No work file stays behind.
    QCOMPARE(QDir(folder.path())
                 .entryList(QDir::Files | QDir::Hidden)
                 .filter(QStringLiteral("restauracao."))
                 .size(),
             0);
}

// The database is overwritten with 8192 'x' bytes so that the engine cannot open it. The restore
// must still succeed, and the kept file must hold those same bytes. So the damaged file is kept as
// it is, not read through the engine.
void TestAdminCommands::restoreReplacesADatabaseThatNoLongerOpens()
{
    QTemporaryDir folder;
    const QString database = folder.filePath(QStringLiteral("DADOS.FDB"));
    QVERIFY(QFile::copy(TestDatabase::freshCopy(QStringLiteral("adminrestoredamaged")), database));
    QCOMPARE(run({QStringLiteral("backup"), QStringLiteral("--bd"), folder.path()}).exitCode, 0);
    const QStringList atBackup = everyRow(database);
    const QString copy = QDir(folder.filePath(QStringLiteral("Backup")))
                             .entryList({QStringLiteral("*.FDB")})
                             .first();
    QFile damaged(database);
    QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write(QByteArray(8192, 'x'));
    damaged.close();

    const AdminRun result =
        run({QStringLiteral("restore"), copy, QStringLiteral("--bd"), folder.path()});
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    QCOMPARE(everyRow(database), atBackup);
    const QStringList kept = keptFiles(folder.path());
    QCOMPARE(kept.size(), 1);
    QFile keptFile(folder.filePath(kept.first()));
    QVERIFY(keptFile.open(QIODevice::ReadOnly));
    QCOMPARE(keptFile.readAll(), QByteArray(8192, 'x'));
}

// Each row pairs a problem with a fragment of the error text that restore must print for it.
void TestAdminCommands::restoreRefusesWithoutChangingAnything_data()
{
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QString>("message");
    QTest::newRow("second connection") << "connection"
                                       << "em uso";
    QTest::newRow("truncated copy") << "truncated"
                                    << "não pôde ser lida";
    QTest::newRow("missing copy") << "missing"
                                  << "não encontrada";
    QTest::newRow("copy from a newer program") << "newer"
                                               << "versão mais nova";
}

// For each problem, restore must exit non-zero with the expected message. The database's rows must
// be unchanged, and neither a kept file nor a work file may appear.
void TestAdminCommands::restoreRefusesWithoutChangingAnything()
{
    QFETCH(QString, problem);
    QFETCH(QString, message);
    QTemporaryDir folder;
    const QString database = folder.filePath(QStringLiteral("DADOS.FDB"));
    QVERIFY(QFile::copy(TestDatabase::freshCopy(QStringLiteral("adminrestore")), database));
    QCOMPARE(run({QStringLiteral("backup"), QStringLiteral("--bd"), folder.path()}).exitCode, 0);
    const QString backupFolder = folder.filePath(QStringLiteral("Backup"));
    QString copy = QDir(backupFolder).entryList({QStringLiteral("*.FDB")}).first();
    {
        Connection connection;
        DB_CHECK(connection.open(TestDatabase::embeddedParams(database)));
        // Emptying CONFIG makes the database differ from the backup, so a restore that ran anyway
        // would show in the comparison below.
        DB_CHECK(ExecSql(connection, QStringLiteral("delete from CONFIG")));
    }
    const QStringList before = everyRow(database);

    // This is declared outside the branches so that, in the "connection" case, it stays open for
    // the whole restore run and is closed only afterwards.
    Connection second;
    if (problem == QLatin1String("connection")) {
        DB_CHECK(second.open(TestDatabase::embeddedParams(database)));
    } else if (problem == QLatin1String("truncated")) {
        QFile whole(QDir(backupFolder).filePath(copy));
        QVERIFY(whole.open(QIODevice::ReadOnly));
        QFile truncated(QDir(backupFolder).filePath(QStringLiteral("CORTADA.FDB")));
        QVERIFY(truncated.open(QIODevice::WriteOnly));
        // Only the first half of the copy's bytes is written, giving a file that cannot be read to
        // the end.
        truncated.write(whole.read(whole.size() / 2));
        truncated.close();
        copy = truncated.fileName();
    } else if (problem == QLatin1String("newer")) {
        copy = QDir(backupFolder).filePath(QStringLiteral("FUTURA.FDB"));
        QVERIFY(QFile::copy(TestDatabase::freshCopy(QStringLiteral("adminrestorenewer")), copy));
        Connection newer;
        DB_CHECK(newer.open(TestDatabase::embeddedParams(copy)));
        // A schema version one above LatestSchemaVersion makes the copy claim to come from a newer
        // program.
        DB_CHECK(ExecSql(newer,
                         QStringLiteral("insert into SCHEMA_VERSION (ID, NAME, APPLIED_AT) "
                                        "values (?, 'futura', current_timestamp)"),
                         {LatestSchemaVersion() + 1}));
    } else {
        // No file of this name exists in "Backup".
        copy = QStringLiteral("DADOS19990101000000.FDB");
    }
    const AdminRun result =
        run({QStringLiteral("restore"), copy, QStringLiteral("--bd"), folder.path()});
    second.close();
    QVERIFY(result.exitCode != 0);
    QVERIFY2(result.err.contains(message), qPrintable(result.err));
    QCOMPARE(everyRow(database), before);
    QCOMPARE(keptFiles(folder.path()).size(), 0);
    QCOMPARE(QDir(folder.path())
                 .entryList(QDir::Files | QDir::Hidden)
                 .filter(QStringLiteral("restauracao."))
                 .size(),
             0);
}

// Calls ReplaceWithRestoredFile directly with a callback that tries to open the database during
// the replacement. The only recorded outcome must be a refusal with isc_shutdown, so the database
// is shut down at that moment. Afterwards DADOS.FDB holds the restored rows, the kept file holds
// the old ones, and no work file remains.
void TestAdminCommands::restoreClosesTheDatabaseUntilTheCopyIsInPlace()
{
    QTemporaryDir folder;
    const QString database = folder.filePath(QStringLiteral("DADOS.FDB"));
    QVERIFY(QFile::copy(TestDatabase::freshCopy(QStringLiteral("adminrestoreclosed")), database));
    const QString restored = restoredBeside(folder.path(), database);
    const QStringList before = everyRow(database);
    const QStringList wanted = everyRow(restored);
    QVERIFY(before != wanted);
    const ConnectionParams params = TestDatabase::embeddedParams(database);

    // A workstation opening the program while the copy is put in place.
    QStringList refusals;
    QString kept;
    // The returned path is the file the old database was kept as.
    DB_CHECK(kept = ReplaceWithRestoredFile(params, restored, [&](const QString &) {
                 try {
                     Connection late;
                     late.open(params);
                     refusals << QStringLiteral("opened");
                 } catch (const DbError &error) {
                     refusals << (error.hasCode(isc_shutdown) ? QStringLiteral("shut down")
                                                              : error.message());
                 }
             }));
    // A list of one entry means the callback ran exactly once.
    QCOMPARE(refusals, QStringList{QStringLiteral("shut down")});
    QCOMPARE(everyRow(database), wanted);
    // value(0) gives an empty name rather than failing when nothing was kept.
    QCOMPARE(QFileInfo(kept).fileName(), keptFiles(folder.path()).value(0));
    QCOMPARE(everyRow(kept), before);
    QCOMPARE(workFiles(folder.path()), QStringList());

    // With a connection open it is refused before anything is closed.
    const QString again = restoredBeside(folder.path(), kept);
    Connection open;
    DB_CHECK(open.open(params));
    try {
        // With the connection above open, this must throw before shutting anything down, and the
        // message must give the count of other connections.
        ReplaceWithRestoredFile(params, again);
        QFAIL("replaced while a connection was open");
    } catch (const DbError &error) {
        QVERIFY2(error.message().contains(QStringLiteral("em uso por 1 outra(s) conexão(ões)")),
                 qPrintable(error.message()));
    }
    // The open connection can still write, which shows the refused replacement did not shut the
    // database down.
    DB_CHECK(ExecSql(open, QStringLiteral("delete from CUSTOS")));
    open.close();
    QCOMPARE(keptFiles(folder.path()).size(), 1);
    // Nothing consumed this copy, so the test removes it before checking that no work file is
    // left.
    QVERIFY(QFile::remove(again));
    QCOMPARE(workFiles(folder.path()), QStringList());
}

void TestAdminCommands::interruptedRestoreIsFinishedAtTheNextStart_data()
{
    QTest::addColumn<bool>("swapped");
    QTest::newRow("killed before the swap") << false;
    QTest::newRow("killed after the swap") << true;
}

// Rebuilds by hand what a killed restore leaves on disk. That is a marker file ".andamento"
// holding "restauracao", a hard link ".anterior" to the old database, and, in the "swapped" case,
// the restored file already renamed over DADOS.FDB. UpgradeDatabase must then finish the job. If
// swapped, the new rows stay and the old database is kept; if not, the old rows stay, nothing is
// kept, and the restored copy is left for the test to remove.
void TestAdminCommands::interruptedRestoreIsFinishedAtTheNextStart()
{
    QFETCH(bool, swapped);
    QTemporaryDir folder;
    const QString database = folder.filePath(QStringLiteral("DADOS.FDB"));
    QVERIFY(QFile::copy(TestDatabase::freshCopy(QStringLiteral("adminrestorekilled")), database));
    const QString restored = restoredBeside(folder.path(), database);
    const QStringList before = everyRow(database);
    const QStringList wanted = everyRow(restored);
    const QString work = folder.filePath(QStringLiteral(".DADOS.FDB.atualizacao"));
    QFile marker(work + QStringLiteral(".andamento"));
    QVERIFY(marker.open(QIODevice::WriteOnly));
    marker.write("restauracao");
    marker.close();
    const QString previous = work + QStringLiteral(".anterior");
    // link makes a second name for the same file without copying data, as a restore would before
    // swapping.
    QCOMPARE(
        ::link(QFile::encodeName(database).constData(), QFile::encodeName(previous).constData()),
        0);
    if (swapped) {
        // rename puts the restored file under DADOS.FDB in one step, replacing the old name.
        QCOMPARE(::rename(QFile::encodeName(restored).constData(),
                          QFile::encodeName(database).constData()),
                 0);
    }
    QVERIFY(UpgradeInterrupted(database));

    // The normal start-up upgrade is what must notice the marker and finish the interrupted
    // restore.
    DB_CHECK(UpgradeDatabase(TestDatabase::embeddedParams(database)));
    QVERIFY(!UpgradeInterrupted(database));
    QCOMPARE(everyRow(database), swapped ? wanted : before);
    const QStringList kept = keptFiles(folder.path());
    QCOMPARE(kept.size(), swapped ? 1 : 0);
    if (swapped) {
        QCOMPARE(everyRow(folder.filePath(kept.first())), before);
    } else {
        QVERIFY(QFile::remove(restored));
    }
    QCOMPARE(workFiles(folder.path()), QStringList());
}

// Restore through a server must refuse while another connection is in the database. When it
// succeeds, it first leaves a .fbk of the old data beside the server's database, and that file
// must restore to the pre-restore rows.
void TestAdminCommands::restoreThroughTheServerKeepsItsDatabaseThereFirst()
{
    if (!TestDatabase::serverAvailable()) {
        SKIP_OR_FAIL_WITHOUT_SERVER();
    }
    const ConnectionParams server =
        TestDatabase::freshServerDatabase(QStringLiteral("restoreserver"));
    // This drops the host part. For "srv:/db/R.FDB", ":/" is found at 3, and mid(4) gives
    // "/db/R.FDB".
    const QString file = server.database.mid(server.database.indexOf(QLatin1String(":/")) + 1);
    QTemporaryDir folder;
    const QString copy = folder.filePath(QStringLiteral("copia.FDB"));
    // The server's database file is read through the local file system, so this needs the server's
    // files on this machine.
    QVERIFY(QFile::copy(file, copy));
    QFile settings(folder.filePath(QStringLiteral("Config.ini")));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write("[COMERCIAL]\nDatabase=" + server.database.toUtf8() + "\n");
    settings.close();
    // The password is given to the admin program through the environment for both runs below, and
    // it is removed after the second.
    qputenv("SISTEMA_COMERCIAL_DB_PASSWORD", server.password.toUtf8());
    const QStringList atCopy = everyRow(server);
    {
        Connection connection;
        DB_CHECK(connection.open(server));
        DB_CHECK(ExecSql(connection, QStringLiteral("delete from CONFIG")));
    }
    const QStringList changed = everyRow(server);
    QVERIFY(changed != atCopy);
    const QDir serverFolder = QFileInfo(file).dir();
    // The kept file on the server is an engine backup (.fbk), not a copy of the database file.
    const auto keptOnServer = [&serverFolder] {
        return serverFolder.entryList({QStringLiteral("DADOS-antes-da-restauracao-*.fbk")});
    };

    // Refused while another workstation is in it.
    {
        Connection other;
        DB_CHECK(other.open(server));
        const AdminRun refused =
            run({QStringLiteral("restore"), copy, QStringLiteral("--bd"), folder.path()});
        QVERIFY(refused.exitCode != 0);
        QVERIFY2(refused.err.contains(QStringLiteral("em uso")), qPrintable(refused.err));
    }
    // The refused run changed nothing on the server and left no kept backup there.
    QCOMPARE(everyRow(server), changed);
    QCOMPARE(keptOnServer(), QStringList());

    const AdminRun result =
        run({QStringLiteral("restore"), copy, QStringLiteral("--bd"), folder.path()});
    qunsetenv("SISTEMA_COMERCIAL_DB_PASSWORD");
    QVERIFY2(result.exitCode == 0, qPrintable(result.err + result.out));
    QVERIFY2(result.out.contains(QStringLiteral("restaurado")), qPrintable(result.out));
    QCOMPARE(everyRow(server), atCopy);
    const QStringList kept = keptOnServer();
    QCOMPARE(kept.size(), 1);
    QVERIFY2(result.out.contains(kept.first()), qPrintable(result.out));
    // The kept backup holds the database as it was before the restore.
    const QString keptBack = folder.filePath(QStringLiteral("guardado.FDB"));
    // The kept .fbk is restored into a local file so that its rows can be read.
    DB_CHECK(ServiceRestore(ServiceTargetFor(keptBack), {QStringLiteral("SYSDBA"), QString()},
                            serverFolder.filePath(kept.first()), keptBack, {}));
    QCOMPARE(everyRow(keptBack), changed);
    // The kept backup lies in the server's folder, outside the temporary folder, so the test
    // removes it itself.
    QVERIFY(QFile::remove(serverFolder.filePath(kept.first())));
}

// TestAdminCommands is declared in this .cpp with Q_OBJECT, so the moc output is included here.
// QTEST_GUILESS_MAIN runs the slots without a GUI application.
QTEST_GUILESS_MAIN(TestAdminCommands)
#include "tst_admincommands.moc"
