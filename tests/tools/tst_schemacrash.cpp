// Creating a database and upgrading one that holds data, with the machine
// dying at any moment: the admin tool is killed at random points, and
// afterwards every database under its own name is complete and sound, and
// the next run finishes the work. The seed is printed; SC_CRASH_SEED
// repeats a run.
#include "data/embeddedengine.h"
#include "data/schema.h"
#include "tests/support/testdatabase.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr int Kills = 30;
constexpr int Products = 400;

QString adminProgram()
{
    return QStringLiteral(SC_ADMIN_PROGRAM);
}

QRandomGenerator &killTimes()
{
    static QRandomGenerator generator = [] {
        bool ok = false;
        quint32 seed = qEnvironmentVariable("SC_CRASH_SEED").toUInt(&ok);
        if (!ok) {
            seed = QRandomGenerator::system()->generate();
        }
        qInfo("schema crash campaign seed %u", seed);
        return QRandomGenerator(seed);
    }();
    return generator;
}

// Runs the admin tool; killAfterMs >= 0 kills it then (when still running).
// Gives the exit code, -1 when it was killed at killAfterMs, and -3 when a
// run meant to end by itself had not ended after two minutes (it is killed
// and the test fails saying so). Its engine keeps its locks in lockFolder,
// never in this process's: a kill that leaves an engine lock taken cannot
// stall this process. Each run gets a new folder, as a machine that restarted
// after the kill, once gfix has looked at what the kill left there.
int runAdmin(const QStringList &arguments, int killAfterMs = -1,
             const QString &lockFolder = QString())
{
    constexpr int WholeRunMs = 120000;
    const QTemporaryDir ownLocks(TestDatabase::scratchFolder() +
                                 QStringLiteral("/schemacrash-locks-XXXXXX"));
    const QString locks = lockFolder.isEmpty() ? ownLocks.path() : lockFolder;
    QProcess admin;
    admin.setProcessChannelMode(QProcess::MergedChannels);
    admin.setProcessEnvironment(TestDatabase::separateEngineEnvironment(locks));
    admin.start(adminProgram(), arguments);
    if (!admin.waitForStarted(30000)) {
        return -2;
    }
    if (killAfterMs >= 0) {
        if (!admin.waitForFinished(killAfterMs)) {
            admin.kill();
            admin.waitForFinished(30000);
            return -1;
        }
    } else if (!admin.waitForFinished(WholeRunMs)) {
        admin.kill();
        admin.waitForFinished(30000);
        qWarning("admin %s did not finish within %d s and was killed: %s",
                 qPrintable(arguments.join(QLatin1Char(' '))), WholeRunMs / 1000,
                 admin.readAll().constData());
        return -3;
    }
    if (admin.exitStatus() != QProcess::NormalExit) {
        return -1;
    }
    if (admin.exitCode() != 0) {
        qWarning("%s", admin.readAll().constData());
    }
    return admin.exitCode();
}

struct Shape
{
    int version = -1;
    int unfinished = 0; // version rows whose data statements are still to run
    int tables = 0;
    int sequences = 0;
    int configRows = 0;
    QString products; // count, sum of ids and of name lengths
};

Shape shapeOf(const QString &file)
{
    Connection connection;
    connection.open(TestDatabase::embeddedParams(file));
    Shape shape;
    shape.version = SchemaVersion(connection);
    shape.unfinished = SelectValue(connection, QStringLiteral("select count(*) from "
                                                              "SCHEMA_VERSION where "
                                                              "APPLIED_AT is null"))
                           .toInt();
    shape.tables =
        SelectValue(connection, QStringLiteral("select count(*) from RDB$RELATIONS where "
                                               "coalesce(RDB$SYSTEM_FLAG, 0) = 0"))
            .toInt();
    shape.sequences =
        SelectValue(connection, QStringLiteral("select count(*) from RDB$GENERATORS where "
                                               "coalesce(RDB$SYSTEM_FLAG, 0) = 0"))
            .toInt();
    shape.configRows =
        SelectValue(connection, QStringLiteral("select count(*) from CONFIG")).toInt();
    SqlQuery query(connection);
    query.exec(QStringLiteral("select count(*), sum(ID), sum(char_length(ITEM)) from ESTOQUE"));
    query.next();
    shape.products =
        QStringLiteral("%1/%2/%3")
            .arg(query.value(0).toString(), query.value(1).toString(), query.value(2).toString());
    return shape;
}

// What an upgrade leaves beside DADOS.FDB: its hidden work files, and the
// file as it was before.
QStringList upgradeLeftovers(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral(".DADOS.FDB.*"), QStringLiteral("DADOS-*")},
                                  QDir::Files | QDir::Hidden);
}

// A file an upgrade closed to connections, opened again as the next run
// would; one already open is left as it is.
void openAgain(const QString &file, const QString &lockFolder)
{
    QProcess gfix;
    gfix.setProcessChannelMode(QProcess::MergedChannels);
    gfix.setProcessEnvironment(TestDatabase::separateEngineEnvironment(lockFolder));
    gfix.start(QStringLiteral("gfix"), {QStringLiteral("-online"), QStringLiteral("-user"),
                                        QStringLiteral("SYSDBA"), file});
    gfix.waitForFinished(60000);
}

// Files under a name of their own, leaving out the hidden work files.
QStringList finalNames(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot);
}

} // namespace

class TestSchemaCrash : public QObject
{
    Q_OBJECT

private slots:
    void createKilledAtRandom();
    void upgradeOfADatabaseWithDataKilledAtRandom();
    void dataOfAMigrationLeftUnwrittenIsWrittenNextTime();

private:
    Shape m_complete;
};

void TestSchemaCrash::createKilledAtRandom()
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("DADOS.FDB"));
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(runAdmin({QStringLiteral("create"), file}), 0);
    const int fullRun = int(clock.elapsed());
    m_complete = shapeOf(file);
    QCOMPARE(m_complete.version, LatestSchemaVersion());
    QCOMPARE(m_complete.unfinished, 0);
    QCOMPARE(m_complete.configRows, 1);

    int killedMidway = 0;
    for (int i = 0; i < Kills; ++i) {
        QFile::remove(file);
        const int killAt = int(killTimes().bounded(fullRun + fullRun / 10 + 1));
        const QTemporaryDir locks(TestDatabase::scratchFolder() +
                                  QStringLiteral("/schemacrash-locks-XXXXXX"));
        const int code = runAdmin({QStringLiteral("create"), file}, killAt, locks.path());
        if (code == -1) {
            ++killedMidway;
        }
        QStringList names = finalNames(folder.path());
        if (names.isEmpty()) {
            continue;
        }
        QCOMPARE(names, QStringList{QStringLiteral("DADOS.FDB")});
        const QString errors =
            TestDatabase::validationErrors(TestDatabase::embeddedParams(file), locks.path());
        QVERIFY2(errors.isEmpty(),
                 qPrintable(QStringLiteral("after a kill at %1 ms: %2").arg(killAt).arg(errors)));
        const Shape shape = shapeOf(file);
        QCOMPARE(shape.version, m_complete.version);
        QCOMPARE(shape.unfinished, 0);
        QCOMPARE(shape.tables, m_complete.tables);
        QCOMPARE(shape.sequences, m_complete.sequences);
        QCOMPARE(shape.configRows, 1);
    }
    qInfo("%d of %d creations killed before they ended", killedMidway, Kills);
    // Whatever the last kill left, creating again finishes.
    QFile::remove(file);
    QCOMPARE(runAdmin({QStringLiteral("create"), file}), 0);
    QCOMPARE(finalNames(folder.path()), QStringList{QStringLiteral("DADOS.FDB")});
    QCOMPARE(shapeOf(file).tables, m_complete.tables);
    QVERIFY(killedMidway > 0);
}

void TestSchemaCrash::upgradeOfADatabaseWithDataKilledAtRandom()
{
    QTemporaryDir folder;
    // A database of the first schema version, in use for a while.
    const QString base = folder.filePath(QStringLiteral("base.fdb"));
    DB_CHECK(FbAttachment::createDatabase(base, QStringLiteral("SYSDBA"), QString()));
    QString before;
    {
        Connection connection;
        DB_CHECK(connection.open(TestDatabase::embeddedParams(base)));
        DB_CHECK(ApplyMigrations(connection, 1));
        QCOMPARE(SchemaVersion(connection), 1);
        DB_CHECK(RunAction(connection, [&connection] {
            for (int id = 1; id <= Products; ++id) {
                ExecSql(connection,
                        QStringLiteral("insert into ESTOQUE (ID, REF, ITEM) values (?, ?, ?)"),
                        {id, QStringLiteral("R%1").arg(id),
                         QStringLiteral("Produto %1").arg(QString(id % 17, QLatin1Char('x')))});
            }
        }));
    }
    before = shapeOf(base).products;
    QVERIFY(LatestSchemaVersion() > 1);

    const QString file = folder.filePath(QStringLiteral("DADOS.FDB"));
    // The shorter of two runs: the first one also warms the caches, and kills
    // past the end of a run show nothing.
    int fullRun = 0;
    for (int run = 0; run < 2; ++run) {
        QFile::remove(file);
        QVERIFY(QFile::copy(base, file));
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(runAdmin({QStringLiteral("upgrade"), file}), 0);
        fullRun = run == 0 ? int(clock.elapsed()) : qMin(fullRun, int(clock.elapsed()));
    }
    qInfo("a whole upgrade takes %d ms", fullRun);
    const Shape upgraded = shapeOf(file);
    QCOMPARE(upgraded.version, LatestSchemaVersion());
    // The sequences each schema version has, to know a killed run's file.
    QHash<int, int> sequencesAt;
    for (int version = 1; version <= upgraded.version; ++version) {
        const QString step = folder.filePath(QStringLiteral("step%1.fdb").arg(version));
        QVERIFY(QFile::copy(base, step));
        {
            Connection connection;
            DB_CHECK(connection.open(TestDatabase::embeddedParams(step)));
            DB_CHECK(ApplyMigrations(connection, version));
        }
        sequencesAt.insert(version, shapeOf(step).sequences);
    }

    int killedMidway = 0;
    int oldFileLeft = 0;
    for (int i = 0; i < Kills; ++i) {
        for (const QString &name : upgradeLeftovers(folder.path())) {
            QFile::remove(folder.filePath(name));
        }
        QFile::remove(file);
        QVERIFY(QFile::copy(base, file));
        const int killAt = int(killTimes().bounded(fullRun + fullRun / 10 + 1));
        const QTemporaryDir locks(TestDatabase::scratchFolder() +
                                  QStringLiteral("/schemacrash-locks-XXXXXX"));
        if (runAdmin({QStringLiteral("upgrade"), file}, killAt, locks.path()) == -1) {
            ++killedMidway;
        }
        // Under its name: the old file untouched or the new one complete,
        // and sound. It may be closed to connections until the next run: a
        // copy opened again shows what it holds.
        QVERIFY(QFileInfo::exists(file));
        const QString probe = folder.filePath(QStringLiteral("probe.fdb"));
        QFile::remove(probe);
        QVERIFY(QFile::copy(file, probe));
        openAgain(probe, locks.path());
        const QString errors =
            TestDatabase::validationErrors(TestDatabase::embeddedParams(probe), locks.path());
        QVERIFY2(errors.isEmpty(),
                 qPrintable(QStringLiteral("after a kill at %1 ms: %2").arg(killAt).arg(errors)));
        const Shape shape = shapeOf(probe);
        QFile::remove(probe);
        QVERIFY2(shape.version == 1 || shape.version == upgraded.version,
                 qPrintable(QString::number(shape.version)));
        oldFileLeft += shape.version == 1 ? 1 : 0;
        QCOMPARE(shape.unfinished, 0);
        QCOMPARE(shape.sequences, sequencesAt.value(shape.version));
        QCOMPARE(shape.products, before);
        // The next run finishes or undoes what the kill left, and upgrades.
        QCOMPARE(runAdmin({QStringLiteral("upgrade"), file}), 0);
        QCOMPARE(TestDatabase::validationErrors(TestDatabase::embeddedParams(file)), QString());
        const Shape after = shapeOf(file);
        QCOMPARE(after.version, upgraded.version);
        QCOMPARE(after.unfinished, 0);
        QCOMPARE(after.sequences, upgraded.sequences);
        QCOMPARE(after.products, before);
        QCOMPARE(upgradeLeftovers(folder.path()).filter(QStringLiteral(".atualizacao.")),
                 QStringList());
        QVERIFY2(upgradeLeftovers(folder.path()).size() <= 1,
                 qPrintable(upgradeLeftovers(folder.path()).join(QLatin1Char(' '))));
    }
    qInfo("%d of %d upgrades killed before they ended, %d of them before the swap", killedMidway,
          Kills, oldFileLeft);
    QVERIFY(killedMidway > 0);
}

void TestSchemaCrash::dataOfAMigrationLeftUnwrittenIsWrittenNextTime()
{
    // What a kill between a migration's structure and its rows leaves.
    const QString file = TestDatabase::freshCopy(QStringLiteral("halfway"));
    {
        Connection connection;
        DB_CHECK(connection.open(TestDatabase::embeddedParams(file)));
        DB_CHECK(RunAction(connection, [&connection] {
            ExecSql(connection,
                    QStringLiteral("update SCHEMA_VERSION set APPLIED_AT = null where ID = 1"));
            ExecSql(connection, QStringLiteral("delete from CONFIG"));
            ExecSql(connection, QStringLiteral("delete from EMPRESA_CONFIG"));
        }));
    }
    QCOMPARE(shapeOf(file).unfinished, 1);
    QCOMPARE(runAdmin({QStringLiteral("upgrade"), file}), 0);
    const Shape shape = shapeOf(file);
    QCOMPARE(shape.unfinished, 0);
    QCOMPARE(shape.configRows, 1);
    QCOMPARE(shape.version, LatestSchemaVersion());
}

QTEST_GUILESS_MAIN(TestSchemaCrash)
#include "tst_schemacrash.moc"
