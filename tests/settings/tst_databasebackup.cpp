// The dated copy made with the engine's backup, while others write: through
// the server, other workstations, each a process of its own; with an
// embedded file no other machine writes, so connections of this program.
#include "data/configini.h"
#include "data/datafolder.h"
#include "settings/databasebackup.h"
#include "tests/support/testdatabase.h"
#include "tests/support/workstationprocesses.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>

// Group and other read and write bits. The copy and the Backup folder must have none of them set.
constexpr QFile::Permissions OthersOrGroup =
    QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;

// The process id of a process that has ended.
qint64 deadProcessId()
{
    QProcess process;
    process.start(QStringLiteral("true"));
    // Read before waiting, because once the process has finished processId() returns 0.
    const qint64 id = process.processId();
    process.waitForFinished();
    return id;
}

// Rows that the other writers commit during the copy, with IDs from 1000 up to but not including
// 8000.
const QString InsertWritten =
    QStringLiteral("insert into CLIENTES (ID, NOME) values (?, 'Gravado durante a cópia')");

// Another workstation in the middle of an action it has not committed; rolls
// it back once the copy is made.
const RegisterWorkstationScenario unfinishedAction(
    QStringLiteral("unfinished action"), [](Connection &connection, const QStringList &) {
        {
            // Holds the insert without committing it. Leaving the block without a commit rolls it
            // back.
            TransactionScope unfinished(connection);
            ExecSql(connection,
                    QStringLiteral("insert into CLIENTES (ID, NOME) values (9999, 'x')"));
            WaitForOtherWorkstations(); // holding it
            WaitForOtherWorkstations(); // the copy is made
        }
        return QStringList{"rolled back"};
    });

// Arguments: the copy. Another that keeps committing rows until the copy is
// there; gives how many it had committed before the copy started.
const RegisterWorkstationScenario
    keepsCommitting(QStringLiteral("keeps committing"),
                    [](Connection &connection, const QStringList &arguments) {
                        // One row is committed before the first wait, so before is 1001 - 1000 = 1
                        // and the copy must hold at least that row.
                        int id = 1000;
                        ExecSql(connection, InsertWritten, {id++});
                        const int before = id - 1000;
                        WaitForOtherWorkstations();
                        // Stops once the copy file appears, or at ID 8000, so a copy that never
                        // shows up cannot keep it writing forever.
                        while (!QFileInfo::exists(arguments.value(0)) && id < 8000) {
                            ExecSql(connection, InsertWritten, {id++});
                        }
                        return QStringList{QString::number(before)};
                    });

// Arguments: the copy. Makes it on the server's machine once the others are
// writing; gives the progress it showed.
const RegisterWorkstationScenario
    makesTheCopy(QStringLiteral("makes the copy"), [](Connection &, const QStringList &arguments) {
        // Waits for the other workstations before copying, so the unfinished insert is held and a
        // row has been committed.
        WaitForOtherWorkstations();
        QStringList progress;
        MakeBackupCopy(
            WorkstationParams(), arguments.value(0),
            [&progress](int percent, const QString &) { progress << QString::number(percent); });
        // The second wait releases the unfinished action so it rolls back now that the copy
        // exists.
        WaitForOtherWorkstations();
        // Percentages travel as text, because each process returns a string list.
        return progress;
    });

class TestDatabaseBackup : public QObject
{
    Q_OBJECT

private slots:
    void copyHoldsEveryCommittedRowWhileOthersWrite_data();
    void copyHoldsEveryCommittedRowWhileOthersWrite();
    void copiesThroughTheLocalServer();
    void existingDestinationIsNeverReplaced();
    void leftoversOfADeadCopyAreRemovedNextTime();
    void missingSourceLeavesNothingBehind();
    void proposedPathIsDatedInTheBackupFolder();
    void backupRunsOnlyWhereTheFileIs_data();
    void backupRunsOnlyWhereTheFileIs();

private:
    // The numbers isql-fb prints for the statements, in order.
    QList<qlonglong> isqlCounts(const QString &database, const QString &statements);
};

QList<qlonglong> TestDatabaseBackup::isqlCounts(const QString &database, const QString &statements)
{
    // Runs the isql-fb tool on the copy file, feeds it the statements on standard input and
    // collects each output line that holds only a number. An empty list means the tool did not
    // start or ended with an error.
    QProcess isql;
    isql.start(QStringLiteral("isql-fb"),
               {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                QStringLiteral("-password"), DatabasePassword(), database});
    if (!isql.waitForStarted()) {
        return {};
    }
    isql.write(statements.toUtf8());
    isql.closeWriteChannel();
    // Waits up to 60 seconds. The exit code is checked only after the output has been read.
    isql.waitForFinished(60000);
    const QString output = QString::fromUtf8(isql.readAllStandardOutput());
    QList<qlonglong> counts;
    // The multiline anchors test each line on its own, so any line with more than digits and
    // spaces is skipped and only the counts remain.
    static const QRegularExpression number(QStringLiteral("^\\s*(\\d+)\\s*$"),
                                           QRegularExpression::MultilineOption);
    for (auto match = number.globalMatch(output); match.hasNext();) {
        counts << match.next().captured(1).toLongLong();
    }
    if (isql.exitCode() != 0) {
        qWarning() << isql.readAllStandardError();
        return {};
    }
    return counts;
}

void TestDatabaseBackup::copyHoldsEveryCommittedRowWhileOthersWrite_data()
{
    QTest::addColumn<bool>("throughServer");
    QTest::newRow("embedded, connections of this program") << false;
    QTest::newRow("server, other workstations") << true;
}

void TestDatabaseBackup::copyHoldsEveryCommittedRowWhileOthersWrite()
{
    QFETCH(bool, throughServer);
    if (throughServer && !TestDatabase::serverAvailable()) {
        // The server row needs a running server; the macro decides what happens without one.
        SKIP_OR_FAIL_WITHOUT_SERVER();
    }
    const ConnectionParams params =
        throughServer ? TestDatabase::freshServerDatabase(QStringLiteral("backupwriters"))
                      : TestDatabase::embeddedParams(
                            TestDatabase::freshCopy(QStringLiteral("backupsource")));
    Connection main;
    DB_CHECK(main.open(params));
    for (int id = 1; id <= 50; ++id) {
        DB_CHECK(ExecSql(main, QStringLiteral("insert into CLIENTES (ID, NOME) values (?, ?)"),
                         {id, QStringLiteral("Cliente %1").arg(id)}));
    }

    QTemporaryDir temporary;
    // The server writes the copy: it goes where the server may write.
    const QString serverFolder =
        QFileInfo(params.database.mid(params.database.indexOf(u':') + 1)).path() +
        QStringLiteral("/copias-%1").arg(QDateTime::currentMSecsSinceEpoch());
    // The embedded copy is written by this process, so a temporary folder serves.
    const QString folder = throughServer ? serverFolder : temporary.path();
    QVERIFY(QDir().mkpath(folder));
    const QString copy = folder + QStringLiteral("/DADOS20150316143005.FDB");
    QList<int> progress;
    int committedBefore = 0;
    if (throughServer) {
        // The three scenarios run as separate processes. Their results come back in the same
        // order: 0 is the unfinished action, 1 the committer and 2 the copier.
        const WorkstationsOutcome outcome =
            RunWorkstationProcesses(params,
                                    {{QStringLiteral("unfinished action"), {}},
                                     {QStringLiteral("keeps committing"), {copy}},
                                     {QStringLiteral("makes the copy"), {copy}}},
                                    120000);
        QVERIFY2(outcome.failures.isEmpty(), qPrintable(outcome.failures.join('\n')));
        QCOMPARE(outcome.results.value(0), QStringList{"rolled back"});
        committedBefore = outcome.results.value(1).value(0).toInt();
        for (const QString &percent : outcome.results.value(2)) {
            progress << percent.toInt();
        }
    } else {
        // A connection in the middle of an action it has not committed.
        Connection pending;
        DB_CHECK(pending.open(params));
        // Kept in a unique_ptr so the rollback happens at a stated point, after the writer has
        // stopped.
        auto unfinished = std::make_unique<TransactionScope>(pending);
        DB_CHECK(ExecSql(pending,
                         QStringLiteral("insert into CLIENTES (ID, NOME) values (9999, 'x')")));

        // And one that keeps committing rows while the copy runs.
        std::atomic<bool> stop = false;
        std::atomic<int> committed = 0;
        // The writer has its own connection. A DbError ends it with a warning instead of leaving
        // the thread, where an uncaught exception would end the program.
        std::thread writer([&] {
            try {
                Connection connection;
                connection.open(params);
                for (int id = 1000; !stop && id < 8000; ++id) {
                    ExecSql(connection, InsertWritten, {id});
                    // Counts rows from 1: after ID 1000 it is 1, and after 1005 it is 6.
                    committed = id - 999;
                }
            } catch (const DbError &error) {
                qWarning() << error.message();
            }
        });
        // Waits until at least one row is committed, so committedBefore is never zero.
        QTRY_VERIFY(committed > 0);
        committedBefore = committed;

        try {
            MakeBackupCopy(params, copy,
                           [&progress](int percent, const QString &) { progress << percent; });
        } catch (const DbError &error) {
            // The writer is stopped and joined before QFAIL returns, because destroying a thread
            // that can still be joined ends the program.
            stop = true;
            writer.join();
            QFAIL(qPrintable(error.message()));
        }
        stop = true;
        writer.join();
        unfinished.reset(); // rolled back
    }

    QVERIFY(QFileInfo::exists(copy));
    // Only the copy, and only its owner reads it.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
             QStringList{QFileInfo(copy).fileName()});
    QCOMPARE(QFileInfo(copy).permissions() & OthersOrGroup, QFile::Permissions());
    QVERIFY(!progress.isEmpty());
    QCOMPARE(progress.last(), 100);
    // Progress never goes backwards.
    QVERIFY(std::is_sorted(progress.begin(), progress.end()));

    const QStringList statements{
        QStringLiteral("select count(*) from CLIENTES where ID <= 50"),
        QStringLiteral("select count(*) from CLIENTES where ID = 9999"),
        QStringLiteral("select count(*) from CLIENTES where ID >= 1000 and ID < 8000"),
        QStringLiteral("select count(*) from CONFIG")};
    QList<qlonglong> counts;
    if (throughServer) {
        // Read through the server, which may still hold the file it wrote.
        ConnectionParams copyParams = params;
        // Keeps the host: part and swaps in the path of the copy. With host:/a/db.FDB and a copy
        // at /a/c/x.FDB, the result is host:/a/c/x.FDB.
        copyParams.database = params.database.left(params.database.indexOf(u':') + 1) + copy;
        Connection restored;
        DB_CHECK(restored.open(copyParams));
        for (const QString &statement : statements) {
            DB_CHECK(counts << SelectValue(restored, statement).toLongLong());
        }
        restored.close();
        // Removed by hand, since no QTemporaryDir owns this folder on the server's side.
        QDir(folder).removeRecursively();
    } else {
        // Each statement ends with a semicolon and a newline so isql runs it.
        counts = isqlCounts(copy, statements.join(QStringLiteral(";\n")) + QStringLiteral(";\n"));
    }
    QCOMPARE(counts.size(), 4);
    QCOMPARE(counts.at(0), 50);
    QCOMPARE(counts.at(1), 0);
    // Only a lower bound: rows committed while the copy ran may or may not be in it.
    QVERIFY2(counts.at(2) >= committedBefore,
             qPrintable(QStringLiteral("%1 of %2").arg(counts.at(2)).arg(committedBefore)));
    QCOMPARE(counts.at(3), 1);
}

void TestDatabaseBackup::copiesThroughTheLocalServer()
{
    if (!TestDatabase::serverAvailable()) {
        SKIP_OR_FAIL_WITHOUT_SERVER();
    }
    const ConnectionParams params =
        TestDatabase::freshServerDatabase(QStringLiteral("backupserver"));
    Connection connection;
    DB_CHECK(connection.open(params));
    DB_CHECK(
        ExecSql(connection, QStringLiteral("insert into CLIENTES (ID, NOME) values (1, 'Ana')")));
    // The server writes the copy: it goes where the server may write.
    const QString folder =
        QFileInfo(params.database.mid(params.database.indexOf(u':') + 1)).path();
    const QString copy =
        folder + QStringLiteral("/copia-servidor-%1.FDB").arg(QDateTime::currentMSecsSinceEpoch());
    // Called without a progress callback.
    DB_CHECK(MakeBackupCopy(params, copy));
    Connection restored;
    ConnectionParams copyParams = params;
    copyParams.database = params.database.left(params.database.indexOf(u':') + 1) + copy;
    DB_CHECK(restored.open(copyParams));
    QCOMPARE(
        SelectValue(restored, QStringLiteral("select NOME from CLIENTES where ID = 1")).toString(),
        QStringLiteral("Ana"));
    restored.close();
    // Removed by hand, since the server's folder belongs to no QTemporaryDir.
    QFile::remove(copy);
}

void TestDatabaseBackup::existingDestinationIsNeverReplaced()
{
    QTemporaryDir folder;
    const ConnectionParams params =
        TestDatabase::embeddedParams(TestDatabase::freshCopy(QStringLiteral("backupexisting")));
    const QString copy = folder.filePath(QStringLiteral("copia.FDB"));
    QFile existing(copy);
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("keep me");
    existing.close();
    QVERIFY_THROWS_EXCEPTION(DbError, MakeBackupCopy(params, copy));
    QVERIFY(existing.open(QIODevice::ReadOnly));
    QCOMPARE(existing.readAll(), QByteArray("keep me"));
}

void TestDatabaseBackup::leftoversOfADeadCopyAreRemovedNextTime()
{
    QTemporaryDir folder;
    const ConnectionParams params =
        TestDatabase::embeddedParams(TestDatabase::freshCopy(QStringLiteral("backupleftover")));
    const QString dead = QString::number(deadProcessId());
    const QString alive = QString::number(QCoreApplication::applicationPid());
    const QStringList leftovers = {
        QStringLiteral(".DADOS20150316143005.FDB.%1.parcial").arg(dead),
        QStringLiteral(".DADOS20150316143005.FDB.%1.fbk").arg(dead),
    };
    // A copy another program is making right now.
    const QString running = QStringLiteral(".DADOS20150316143006.FDB.%1.fbk").arg(alive);
    for (const QString &name : leftovers + QStringList{running}) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("half a copy");
    }

    // A different name from the leftovers, so they are removed because their process is dead, not
    // because they share the copy's name.
    const QString copy = folder.filePath(QStringLiteral("DADOS20150316143007.FDB"));
    DB_CHECK(MakeBackupCopy(params, copy));
    QStringList expected{QFileInfo(copy).fileName(), running};
    expected.sort();
    QStringList found = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    found.sort();
    QCOMPARE(found, expected);
}

void TestDatabaseBackup::missingSourceLeavesNothingBehind()
{
    QTemporaryDir folder;
    const ConnectionParams params =
        TestDatabase::embeddedParams(folder.filePath(QStringLiteral("nao-existe.FDB")));
    const QString copy = folder.filePath(QStringLiteral("copia.FDB"));
    QVERIFY_THROWS_EXCEPTION(DbError, MakeBackupCopy(params, copy));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestDatabaseBackup::proposedPathIsDatedInTheBackupFolder()
{
    QTemporaryDir folder;
    DataFolder::setPathForTests(folder.path());
    const QString path = ProposedBackupPath(QDateTime(QDate(2015, 3, 16), QTime(14, 30, 5)));
    QCOMPARE(path, folder.filePath(QStringLiteral("Backup/DADOS20150316143005.FDB")));
    QVERIFY(QFileInfo(folder.filePath(QStringLiteral("Backup"))).isDir());
    QCOMPARE(QFileInfo(folder.filePath(QStringLiteral("Backup"))).permissions() & OthersOrGroup,
             QFile::Permissions());
}

void TestDatabaseBackup::backupRunsOnlyWhereTheFileIs_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<bool>("here");
    QTest::newRow("embedded file") << "/home/loja/BD/DADOS.FDB" << true;
    QTest::newRow("windows path") << "C:/BD/DADOS.FDB" << true;
    QTest::newRow("local server") << "localhost:C:/BD/DADOS.FDB" << true;
    QTest::newRow("local address") << "127.0.0.1:/srv/DADOS.FDB" << true;
    QTest::newRow("other machine") << "192.168.0.5:C:/BD/DADOS.FDB" << false;
    QTest::newRow("named server") << "servidor:/srv/DADOS.FDB" << false;
    QTest::newRow("local server with port") << "127.0.0.1/3051:/srv/DADOS.FDB" << true;
    QTest::newRow("other machine with port") << "192.168.0.5/3051:/srv/DADOS.FDB" << false;
    QTest::newRow("local address as url") << "inet://localhost:3051//srv/DADOS.FDB" << true;
    QTest::newRow("other machine as url") << "inet4://servidor/srv/DADOS.FDB" << false;
    QTest::newRow("local ipv6") << "[::1]:/srv/DADOS.FDB" << true;
}

void TestDatabaseBackup::backupRunsOnlyWhereTheFileIs()
{
    QFETCH(QString, database);
    QFETCH(bool, here);
    QCOMPARE(BackupRunsHere(database), here);
}

SC_WORKSTATION_TEST_MAIN(TestDatabaseBackup)
#include "tst_databasebackup.moc"
