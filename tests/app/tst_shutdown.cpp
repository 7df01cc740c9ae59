// SIGTERM (the session ending, a shutdown, kill) while the program shows a
// window and while it is in the middle of an action: it ends within seconds
// and leaves nothing half-written.
#include "data/shutdownsignal.h"
#include "tests/support/testdatabase.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/types.h>

// Both tests start a separate program, send it a signal and then open its database to check what
// was kept. QTEST_GUILESS_MAIN is enough because the test itself shows no window.
class TestShutdown : public QObject
{
    Q_OBJECT

private slots:
    void sigtermWithTheLoginWindowOpenEndsTheProgram_data();
    void sigtermWithTheLoginWindowOpenEndsTheProgram();
    void sigtermDuringAnActionRollsItBack();
};

void TestShutdown::sigtermWithTheLoginWindowOpenEndsTheProgram_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
}

void TestShutdown::sigtermWithTheLoginWindowOpenEndsTheProgram()
{
    QFETCH(int, signal);
    QTemporaryDir folder;
    QProcess program;
    program.setProcessChannelMode(QProcess::MergedChannels);
    // The program gets an empty temporary folder as its data folder. Channels are merged, so the
    // later output check covers stderr as well.
    program.start(QStringLiteral(SC_PROGRAM), {QStringLiteral("--bd"), folder.path()});
    QVERIFY(program.waitForStarted());
    // First start: the database is made, then the login window opens.
    const QString database = folder.filePath(QStringLiteral("DADOS.FDB"));
    // The first start may take up to 60 s to create the database. The fixed pause after it only
    // gives the login window time to open; nothing checks that it did.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(database), 60000);
    QTest::qWait(1500);
    QCOMPARE(program.state(), QProcess::Running);

    QElapsedTimer clock;
    clock.start();
    ::kill(pid_t(program.processId()), signal);
    QVERIFY2(program.waitForFinished(8000), "still running 8 s after the signal");
    QVERIFY2(clock.elapsed() < 8000, qPrintable(QString::number(clock.elapsed())));
    // A normal exit with code 0 means the program handled the signal and returned, instead of
    // being ended by it.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    const QString output = QString::fromUtf8(program.readAll());
    // The merged output must not contain "shutdown" when the program is signalled with only the
    // login window open.
    QVERIFY2(!output.contains(QStringLiteral("shutdown")), qPrintable(output));

    Connection connection;
    DB_CHECK(connection.open(TestDatabase::embeddedParams(database)));
    // Exactly one CONFIG row shows that the database made at first start is complete.
    QCOMPARE(SelectValue(connection, QStringLiteral("select count(*) from CONFIG")).toInt(), 1);
}

void TestShutdown::sigtermDuringAnActionRollsItBack()
{
    const QString database = TestDatabase::freshCopy(QStringLiteral("shutdown"));
    QProcess child;
    child.start(QStringLiteral(SC_SHUTDOWN_CHILD), {database});
    QVERIFY(child.waitForStarted());
    QElapsedTimer waited;
    waited.start();
    bool ready = false;
    // Polls in 200 ms steps until the child prints "ready", 60 s pass or the child exits.
    while (!ready && waited.elapsed() < 60000 && child.state() == QProcess::Running) {
        child.waitForReadyRead(200);
        ready = child.readAll().contains("ready");
    }
    QVERIFY(ready);

    QElapsedTimer clock;
    clock.start();
    // On Unix, terminate sends SIGTERM.
    child.terminate();
    QVERIFY2(child.waitForFinished(8000), "still running 8 s after SIGTERM");
    QVERIFY2(clock.elapsed() < 8000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    // The child's output must include the text returned by ShutdownMessage.
    QVERIFY(QString::fromUtf8(child.readAll()).contains(QString::fromUtf8(ShutdownMessage())));

    // What committed before stays; the interrupted action left nothing.
    Connection connection;
    DB_CHECK(connection.open(TestDatabase::embeddedParams(database)));
    // The ten rows committed before the signal are still there, and no row with the category
    // "durante" remains.
    QCOMPARE(SelectValue(connection, QStringLiteral("select count(*) from CAT_FORN")).toInt(), 10);
    QCOMPARE(SelectValue(connection,
                         QStringLiteral("select count(*) from CAT_FORN where CATEGORIA = ?"),
                         {QStringLiteral("durante")})
                 .toInt(),
             0);
}

QTEST_GUILESS_MAIN(TestShutdown)
#include "tst_shutdown.moc"
