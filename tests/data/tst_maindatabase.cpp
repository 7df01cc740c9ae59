// The database the program opens at start: which one the settings name,
// and what the user is told when it cannot be opened.
#include "data/databasename.h"
#include "data/datafolder.h"
#include "data/maindatabase.h"
#include "data/schema.h"
#include "settings/firebirdservice.h"
#include "tests/support/testdatabase.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

// Checks how the database name from the settings is parsed and how opening it succeeds or fails;
// the tests that open a server need one from TestDatabase and skip without it.
class TestMainDatabase : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void recognisesEveryServerForm_data();
    void recognisesEveryServerForm();
    void serviceReachesTheSameEngine_data();
    void serviceReachesTheSameEngine();
    void opensWhatTheSettingsName_data();
    void opensWhatTheSettingsName();
    void silentServerIsNamedWithinFifteenSeconds();
    void localFailuresAreExplained_data();
    void localFailuresAreExplained();
    void newerSchemaIsRefused();

private:
    void writeDatabaseSetting(const QString &value);
    // Owns the per-test data folder; replacing it in init() removes the previous one with its
    // files.
    std::unique_ptr<QTemporaryDir> m_folder;
};

void TestMainDatabase::init()
{
    // DataFolder is pointed at a fresh empty folder before each test, so Config.ini and DADOS.FDB
    // start absent.
    m_folder = std::make_unique<QTemporaryDir>();
    DataFolder::setPathForTests(m_folder->path());
}

void TestMainDatabase::writeDatabaseSetting(const QString &value)
{
    QFile file(DataFolder::configIniPath());
    // Truncate replaces any earlier setting; the value goes into section COMERCIAL, key Database,
    // which the failure messages are checked to name.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The value is inserted as UTF-8 with no checks, so rows can store padded or unusual names
    // just as a user might.
    file.write("[COMERCIAL]\r\nDriverName=Interbase\r\nDatabase=" + value.toUtf8() + "\r\n");
}

void TestMainDatabase::recognisesEveryServerForm_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("server");
    QTest::addColumn<QString>("shownAs");
    // Column shownAs is how the server is named to the user: host, host/port, bracketed IPv6, the
    // part after inet, inet4, inet6 or wnet, the backslash prefix of a named pipe, localhost for
    // inet with no host, and xnet itself.
    QTest::newRow("host:path") << "192.168.0.10:C:/BD/DADOS.FDB" << true << "192.168.0.10";
    QTest::newRow("localhost") << "localhost:/srv/DADOS.FDB" << true << "localhost";
    QTest::newRow("host/port") << "127.0.0.1/3051:/srv/DADOS.FDB" << true << "127.0.0.1/3051";
    QTest::newRow("host/service") << "servidor/gds_db:dados" << true << "servidor/gds_db";
    QTest::newRow("alias") << "servidor:dados" << true << "servidor";
    QTest::newRow("ipv6") << "[fe80::1]:/srv/DADOS.FDB" << true << "[fe80::1]";
    QTest::newRow("ipv6/port") << "[::1]/3051:/srv/DADOS.FDB" << true << "[::1]/3051";
    QTest::newRow("inet") << "inet://srv/C:/BD/DADOS.FDB" << true << "srv";
    QTest::newRow("inet:port") << "inet://srv:3051//srv/DADOS.FDB" << true << "srv:3051";
    QTest::newRow("inet4") << "INET4://10.0.0.2/dados" << true << "10.0.0.2";
    QTest::newRow("inet6") << "inet6://[::1]:3051/dados" << true << "[::1]:3051";
    QTest::newRow("inet alias only") << "inet://dados" << true << "localhost";
    QTest::newRow("xnet") << "xnet://dados" << true << "xnet";
    QTest::newRow("wnet") << "wnet://srv/dados" << true << "srv";
    QTest::newRow("named pipe") << "\\\\srv\\C:\\BD\\DADOS.FDB" << true << "\\\\srv";
    // Blanks around the name are trimmed before parsing.
    QTest::newRow("padded") << "  srv:/x.fdb " << true << "srv";
    // A single letter before ':' is a drive, not a host, so these names open a local file and have
    // no server to show.
    QTest::newRow("windows drive") << "C:/BD/DADOS.FDB" << false << "";
    QTest::newRow("windows drive back") << "c:\\BD\\DADOS.FDB" << false << "";
    QTest::newRow("unix path") << "/srv/DADOS.FDB" << false << "";
    QTest::newRow("relative path") << "dados/DADOS.FDB" << false << "";
    QTest::newRow("empty") << "" << false << "";
}

void TestMainDatabase::recognisesEveryServerForm()
{
    QFETCH(QString, name);
    QFETCH(bool, server);
    QFETCH(QString, shownAs);
    // Only throughServer and server are checked here; host and path are covered by the service
    // rows.
    const DatabaseName parsed = ParseDatabaseName(name);
    QCOMPARE(parsed.throughServer, server);
    QCOMPARE(parsed.server, shownAs);
}

void TestMainDatabase::serviceReachesTheSameEngine_data()
{
    // The backup's service manager is found from the connection's reading of
    // the name: the same server, the path as that server sees it.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("host");
    // service is the server part of the name with service_mgr in place of the path, in the same
    // syntax; host drops any port and the separators, while IPv6 keeps its brackets.
    QTest::newRow("host:path") << "192.168.0.10:C:/BD/DADOS.FDB"
                               << "192.168.0.10:service_mgr"
                               << "C:/BD/DADOS.FDB"
                               << "192.168.0.10";
    QTest::newRow("host/port") << "127.0.0.1/3051:/srv/DADOS.FDB"
                               << "127.0.0.1/3051:service_mgr"
                               << "/srv/DADOS.FDB"
                               << "127.0.0.1";
    QTest::newRow("ipv6/port") << "[::1]/3051:/srv/DADOS.FDB"
                               << "[::1]/3051:service_mgr"
                               << "/srv/DADOS.FDB"
                               << "[::1]";
    QTest::newRow("inet:port") << "inet://srv:3051//srv/DADOS.FDB"
                               << "inet://srv:3051/service_mgr"
                               << "/srv/DADOS.FDB"
                               << "srv";
    QTest::newRow("inet6") << "inet6://[::1]:3051/dados"
                           << "inet6://[::1]:3051/service_mgr"
                           << "dados"
                           << "[::1]";
    QTest::newRow("inet alias only") << "inet://dados"
                                     << "inet://service_mgr"
                                     << "dados"
                                     << "localhost";
    QTest::newRow("xnet") << "xnet://dados"
                          << "xnet://service_mgr"
                          << "dados"
                          << "localhost";
    QTest::newRow("wnet") << "wnet://srv/dados"
                          << "wnet://srv/service_mgr"
                          << "dados"
                          << "srv";
    QTest::newRow("named pipe") << "\\\\srv\\C:\\BD\\DADOS.FDB"
                                << "\\\\srv\\service_mgr"
                                << "C:\\BD\\DADOS.FDB"
                                << "srv";
    // A local name gives a bare service_mgr and an empty host; the unix row also shows the blanks
    // trimmed from the path.
    QTest::newRow("windows drive") << "C:/BD/DADOS.FDB"
                                   << "service_mgr"
                                   << "C:/BD/DADOS.FDB"
                                   << "";
    QTest::newRow("unix path") << " /srv/DADOS.FDB "
                               << "service_mgr"
                               << "/srv/DADOS.FDB"
                               << "";
}

void TestMainDatabase::serviceReachesTheSameEngine()
{
    QFETCH(QString, name);
    QFETCH(QString, service);
    QFETCH(QString, path);
    QFETCH(QString, host);
    const ServiceTarget target = ServiceTargetFor(name);
    QCOMPARE(target.service, service);
    QCOMPARE(target.database, path);
    QCOMPARE(target.host, host);
    // Another file on that engine is named as the connection would name it.
    const DatabaseName other = ParseDatabaseName(target.connectionFor(QStringLiteral("/b/C.FDB")));
    // Round trip: the name built for another file parses back to the same host, local or remote,
    // and to that file's path unchanged.
    QCOMPARE(other.throughServer, !host.isEmpty());
    QCOMPARE(other.host, host);
    QCOMPARE(other.path, QStringLiteral("/b/C.FDB"));
}

void TestMainDatabase::opensWhatTheSettingsName_data()
{
    // %S is the test server as host/port, %H its host, %P its port and %F a
    // database file the server can open.
    QTest::addColumn<QString>("setting");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("message");
    // Rows that open use the server's real address in each accepted form; rows that fail expect
    // the placeholders filled in, so the server is named exactly as the setting writes it.
    QTest::newRow("host/port:path") << "%S:%F" << true << "";
    QTest::newRow("ip/port:path") << "127.0.0.1/%P:%F" << true << "";
    QTest::newRow("inet://") << "inet://127.0.0.1:%P/%F" << true << "";
    QTest::newRow("inet4://") << "inet4://%H:%P/%F" << true << "";
    // Port 1 on the loopback is expected to refuse at once, giving the cannot-connect message with
    // host/port as written.
    QTest::newRow("closed port")
        << "127.0.0.1/1:/srv/DADOS.FDB" << false
        << "Não foi possível conectar ao servidor de banco de dados 127.0.0.1/1";
    // Names under .invalid are reserved never to resolve, so this host cannot be found.
    QTest::newRow("unknown host") << "servidor-inexistente.invalid:/srv/DADOS.FDB" << false
                                  << "servidor-inexistente.invalid";
    QTest::newRow("no such file on the server")
        << "%S:/nao/existe/DADOS.FDB" << false << "não conseguiu abrir o banco de dados";
    // The local xnet protocol, wnet and named pipes are expected to fail here, each naming its own
    // server form.
    QTest::newRow("xnet") << "xnet://DADOS.FDB" << false << "servidor de banco de dados xnet";
    QTest::newRow("wnet") << "wnet://%H/DADOS.FDB" << false << "%H";
    QTest::newRow("named pipe") << "\\\\%H\\DADOS.FDB" << false << "\\\\%H";
    // The IPv6 loopback on port 1 fails like the closed IPv4 port, its brackets kept in the
    // message.
    QTest::newRow("ipv6 not served") << "[::1]/1:/srv/DADOS.FDB" << false << "[::1]/1";
    // %W: the right database with a password the server refuses.
    QTest::newRow("password refused")
        << "%W%S:%F" << false << "O servidor de banco de dados %S recusou o usuário ou a senha";
}

void TestMainDatabase::opensWhatTheSettingsName()
{
    QFETCH(QString, setting);
    QFETCH(bool, opens);
    QFETCH(QString, message);
    // Without a reachable server every row is skipped rather than failed.
    if (!TestDatabase::serverAvailable()) {
        QSKIP("no Firebird server for this run (SC_TEST_SERVER)");
    }
    const ConnectionParams server = TestDatabase::freshServerDatabase(QStringLiteral("names"));
    // Splits the server's name at the first ':' into address and file; the address is host or
    // host/port, and with no '/' the port is taken as 3050. Example: srv/3051:/db/x.fdb gives
    // address srv/3051, host srv, port 3051, file /db/x.fdb.
    const qsizetype colon = server.database.indexOf(QLatin1Char(':'));
    const QString address = server.database.left(colon);
    const QString file = server.database.mid(colon + 1);
    const QString host = address.section(QLatin1Char('/'), 0, 0);
    const QString port = address.contains(QLatin1Char('/')) ? address.section(QLatin1Char('/'), 1)
                                                            : QStringLiteral("3050");
    // Read before the marker is removed on the next line; in the other order no row would see a
    // wrong password.
    const bool wrongPassword = setting.startsWith(QLatin1String("%W"));
    setting.remove(QStringLiteral("%W"));
    // The same expansion fills both the setting and the expected message, so each row's
    // expectation uses the address actually written.
    auto fill = [&](QString text) {
        return text.replace(QStringLiteral("%S"), address)
            .replace(QStringLiteral("%H"), host)
            .replace(QStringLiteral("%P"), port)
            .replace(QStringLiteral("%F"), file);
    };
    writeDatabaseSetting(fill(setting));
    // The environment holds the server's real password in every row; the wrong-password row
    // changes only params.password below.
    qputenv("SISTEMA_COMERCIAL_DB_PASSWORD", server.password.toUtf8());

    ConnectionParams params = MainConnectionParams();
    params.password = wrongPassword ? QStringLiteral("errada") : server.password;
    // The database name comes from Config.ini unchanged, placeholders already filled.
    QCOMPARE(params.database, fill(setting));
    Connection connection;
    QString shown;
    // A failure is seen only as a DbError, whose message is what the user would be shown.
    try {
        OpenMainDatabase(connection, params);
    } catch (const DbError &error) {
        shown = error.message();
    }
    if (opens) {
        QVERIFY2(shown.isEmpty(), qPrintable(shown));
        // The open must reach the very file named, as the server itself reports it in
        // MON$DATABASE.
        QCOMPARE(
            SelectValue(connection, QStringLiteral("select MON$DATABASE_NAME from MON$DATABASE"))
                .toString(),
            file);
    } else {
        // The expected words are filled with the same address, so a server given as host/port is
        // checked as the setting wrote it.
        QVERIFY2(shown.contains(fill(message)), qPrintable(shown));
        // Which database, which setting, and the engine's own words.
        QVERIFY2(shown.contains(QStringLiteral("seção [COMERCIAL], chave Database")),
                 qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("Detalhe: ")), qPrintable(shown));
    }
    // A named server is never replaced by an empty local database.
    QVERIFY(!QFile::exists(DataFolder::filePath(QStringLiteral("DADOS.FDB"))));
    // No database file of any kind may appear in the data folder, whether the open succeeded or
    // failed.
    QCOMPARE(QDir(DataFolder::path()).entryList({QStringLiteral("*.FDB*")}, QDir::Files),
             QStringList());
}

void TestMainDatabase::silentServerIsNamedWithinFifteenSeconds()
{
    // Accepts connections (the kernel does, for a listening socket) and never
    // answers one.
    QTcpServer silent;
    // Any free loopback port is taken; serverPort() supplies it for the setting.
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    const QString name = QStringLiteral("127.0.0.1/%1:/srv/DADOS.FDB").arg(silent.serverPort());
    writeDatabaseSetting(name);
    Connection connection;
    // The clock covers the whole open, so a wait on the silent socket with no limit of its own
    // fails the 15000 ms check below.
    QElapsedTimer clock;
    clock.start();
    QString shown;
    try {
        OpenMainDatabase(connection, MainConnectionParams());
    } catch (const DbError &error) {
        shown = error.message();
    }
    QVERIFY2(clock.elapsed() < 15000, qPrintable(QString::number(clock.elapsed())));
    // The message names the server as host/port and says it did not answer; the full setting has
    // to appear in it too.
    QVERIFY2(shown.contains(QStringLiteral("O servidor de banco de dados 127.0.0.1/%1 não "
                                           "respondeu")
                                .arg(silent.serverPort())),
             qPrintable(shown));
    QVERIFY(shown.contains(name));
    // A server that never answers is not replaced by a new local file.
    QVERIFY(!QFile::exists(DataFolder::filePath(QStringLiteral("DADOS.FDB"))));
}

void TestMainDatabase::localFailuresAreExplained_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("message");
    // Two local failures: the data folder cannot be created, or DADOS.FDB exists but is not a
    // database.
    QTest::newRow("folder cannot be made") << "folder"
                                           << "Não foi possível criar a pasta de dados";
    QTest::newRow("not a database") << "garbage"
                                    << "não é um banco de dados";
}

void TestMainDatabase::localFailuresAreExplained()
{
    QFETCH(QString, situation);
    QFETCH(QString, message);
    if (situation == QLatin1String("folder")) {
        // A plain file where the folder should be: no folder can be made there.
        QFile blocker(m_folder->filePath(QStringLiteral("arquivo")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // The data folder is set below the plain file, so creating it has to fail.
        DataFolder::setPathForTests(blocker.fileName() + QStringLiteral("/BD"));
    } else {
        // 20000 bytes of 'x' give a file with the database's name and no database in it.
        QFile garbage(DataFolder::filePath(QStringLiteral("DADOS.FDB")));
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        garbage.write(QByteArray(20000, 'x'));
    }
    // The file's bytes are taken before the open; in the folder row there is no file and this is
    // empty.
    const QByteArray before = [] {
        QFile file(DataFolder::filePath(QStringLiteral("DADOS.FDB")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    Connection connection;
    QString shown;
    try {
        OpenMainDatabase(connection, MainConnectionParams());
    } catch (const DbError &error) {
        shown = error.message();
    }
    QVERIFY2(shown.startsWith(message) || shown.contains(message), qPrintable(shown));
    // Both local messages carry a blank line and then the engine's detail.
    QVERIFY2(shown.contains(QStringLiteral("\n\nDetalhe: ")), qPrintable(shown));
    // A failed open leaves the connection closed.
    QVERIFY(!connection.isOpen());
    // The file that is not a database is left as it was.
    QFile after(DataFolder::filePath(QStringLiteral("DADOS.FDB")));
    // Compared byte for byte: the failed open must neither rewrite nor replace the file.
    QCOMPARE(after.open(QIODevice::ReadOnly) ? after.readAll() : QByteArray(), before);
}

void TestMainDatabase::newerSchemaIsRefused()
{
    const QString file = DataFolder::filePath(QStringLiteral("DADOS.FDB"));
    // A fresh copy of a test database becomes the main DADOS.FDB in the data folder.
    QVERIFY(QFile::copy(TestDatabase::freshCopy(QStringLiteral("newer")), file));
    // The highest schema version this program knows.
    const int latest = LatestSchemaVersion();
    {
        // Scoped so the writer closes before the main open, leaving nothing attached to the file.
        Connection writer;
        DB_CHECK(writer.open(TestDatabase::embeddedParams(file)));
        // Marks the database three versions ahead of what the program knows: with latest 12 the
        // row inserted has ID 15.
        DB_CHECK(ExecSql(writer,
                         QStringLiteral("insert into SCHEMA_VERSION (ID, NAME, APPLIED_AT) "
                                        "values (?, 'futura', current_timestamp)"),
                         {latest + 3}));
    }
    Connection connection;
    QString shown;
    try {
        OpenMainDatabase(connection, MainConnectionParams());
    } catch (const DbError &error) {
        shown = error.message();
    }
    // Opening must refuse, naming the database's version and the highest the program supports.
    QVERIFY2(shown.contains(QStringLiteral("versão %1 do esquema").arg(latest + 3)),
             qPrintable(shown));
    QVERIFY2(shown.contains(QStringLiteral("até a versão %1").arg(latest)), qPrintable(shown));

    QProcess admin;
    // The admin program's upgrade must refuse the same file too, exiting non-zero with both
    // numbers on standard error; it gets up to 60000 ms.
    admin.start(QStringLiteral(SC_ADMIN_PROGRAM), {QStringLiteral("upgrade"), file});
    QVERIFY(admin.waitForFinished(60000));
    QVERIFY(admin.exitCode() != 0);
    const QString said = QString::fromUtf8(admin.readAllStandardError());
    QVERIFY2(said.contains(QStringLiteral("versão %1 do esquema").arg(latest + 3)) &&
                 said.contains(QStringLiteral("até a versão %1").arg(latest)),
             qPrintable(said));
}

QTEST_GUILESS_MAIN(TestMainDatabase)
#include "tst_maindatabase.moc"
