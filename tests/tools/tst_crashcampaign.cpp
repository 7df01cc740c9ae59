// The machine dies at any moment: a child process doing the work is killed
// at random points, again and again, and afterwards nothing is half-made.
// The seed of a run is printed; SC_CRASH_SEED repeats it.
#include "data/configini.h"
#include "data/embeddedengine.h"
#include "data/money.h"
#include "data/schema.h"
#include "sales/saledata.h"
#include "settings/firebirdservice.h"
#include "tests/sales/salefixture.h"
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
const QString ChildProgram = QStringLiteral(SC_CRASH_CHILD);
const QString AdminProgram = QStringLiteral(SC_ADMIN_PROGRAM);

QRandomGenerator &killTimes()
{
    static QRandomGenerator generator = [] {
        bool ok = false;
        quint32 seed = qEnvironmentVariable("SC_CRASH_SEED").toUInt(&ok);
        if (!ok) {
            seed = QRandomGenerator::system()->generate();
        }
        qInfo("crash campaign seed %u", seed);
        return QRandomGenerator(seed);
    }();
    return generator;
}

// The children reach the database with the test's password. Their engines
// keep their locks in lockFolder, never in this process's: a child killed
// while it holds an engine lock must not stall the test.
QProcessEnvironment childEnvironment(const ConnectionParams &params, const QString &lockFolder)
{
    QProcessEnvironment environment = TestDatabase::separateEngineEnvironment(lockFolder);
    if (!params.password.isEmpty()) {
        environment.insert(QStringLiteral("SISTEMA_COMERCIAL_DB_PASSWORD"), params.password);
    }
    return environment;
}

// Waits for the child's "ready" line; false when it ended or said nothing.
bool waitUntilReady(QProcess &child)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 30000) {
        if (child.canReadLine() && child.readLine().startsWith("ready")) {
            return true;
        }
        if (child.state() == QProcess::NotRunning) {
            return false;
        }
        child.waitForReadyRead(100);
    }
    return false;
}

void killNow(QProcess &child)
{
    if (child.state() != QProcess::NotRunning) {
        child.kill();
    }
    child.waitForFinished(30000);
}

constexpr int BaseCustomers = 300;
constexpr int FirstWrittenCustomer = 1000000;

} // namespace

class TestCrashCampaign : public QObject
{
    Q_OBJECT

private slots:
    void backupKilledWhileAWriterRuns_data();
    void backupKilledWhileAWriterRuns();
    void finishingSalesKilledAtRandom();

private:
    // Every copy under a final name opens, holds every table, the base rows
    // and a gap-free run of the writer's rows, is its owner's only and passes
    // gfix; nothing else is left in the folder.
    void checkBackupFolder(const QString &folder, const ServiceTarget &engine,
                           const ConnectionParams &source, const QStringList &tables);
    // Stock, movement log, cash book and commission bills tell one story.
    void checkSales(Connection &db, const SaleFixture &shop, int shirtsBefore, int trousersBefore,
                    const QSet<int> &reportedSold);
};

void TestCrashCampaign::backupKilledWhileAWriterRuns_data()
{
    QTest::addColumn<bool>("throughServer");
    QTest::newRow("embedded") << false;
    QTest::newRow("server") << true;
}

void TestCrashCampaign::backupKilledWhileAWriterRuns()
{
    QFETCH(bool, throughServer);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    ConnectionParams params;
    if (throughServer) {
        if (!TestDatabase::serverAvailable()) {
            QSKIP("no private Firebird server (run through scripts/firebird-server.sh)");
        }
        params = TestDatabase::freshServerDatabase(QStringLiteral("crashbackup"));
        QFile settings(folder.filePath(QStringLiteral("Config.ini")));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("[COMERCIAL]\nDatabase=" + params.database.toUtf8() + "\n");
    } else {
        const QString file = folder.filePath(QStringLiteral("DADOS.FDB"));
        QVERIFY(QFile::copy(TestDatabase::freshCopy(QStringLiteral("crashbackup")), file));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        params = TestDatabase::embeddedParams(file);
    }
    QStringList tables;
    {
        Connection setup;
        DB_CHECK(setup.open(params));
        DB_CHECK(RunAction(setup, [&] {
            for (int id = 1; id <= BaseCustomers; ++id) {
                ExecSql(setup, QStringLiteral("insert into CLIENTES (ID, NOME) values (?, ?)"),
                        {id, QStringLiteral("Cliente %1").arg(id)});
            }
        }));
        tables = UserTables(setup);
    }

    // The writer and the copies share the file, so they share one lock folder.
    const QTemporaryDir childLocks(TestDatabase::scratchFolder() +
                                   QStringLiteral("/crashbackup-locks-XXXXXX"));
    QProcess writer;
    writer.setProcessEnvironment(childEnvironment(params, childLocks.path()));
    writer.start(ChildProgram, {QStringLiteral("write"), params.database});
    QVERIFY2(waitUntilReady(writer), writer.readAllStandardError().constData());
    const auto stopWriter = qScopeGuard([&writer] { killNow(writer); });

    const auto startBackup = [&](QProcess &admin) {
        admin.setProcessEnvironment(childEnvironment(params, childLocks.path()));
        admin.start(AdminProgram,
                    {QStringLiteral("backup"), QStringLiteral("--bd"), folder.path()});
        QVERIFY(admin.waitForStarted());
    };

    // Whole runs tell how long a copy takes here; kills fall anywhere in it.
    qint64 whole = std::numeric_limits<qint64>::max();
    for (int run = 0; run < 2; ++run) {
        QElapsedTimer timer;
        timer.start();
        QProcess admin;
        startBackup(admin);
        QVERIFY(admin.waitForFinished(120000));
        const QString errors = QString::fromUtf8(admin.readAllStandardError());
        if (!throughServer && admin.exitCode() != 0 &&
            (errors.contains(QLatin1String("already opened")) ||
             errors.contains(QLatin1String("incompatible")))) {
            QSKIP("the embedded engine does not yet share the file with a second process");
        }
        QVERIFY2(admin.exitCode() == 0, qPrintable(errors));
        whole = qMin(whole, timer.elapsed());
        // Each copy is named after its second.
        QTest::qWait(1000);
    }

    int completed = 0;
    for (int round = 0; round < Kills; ++round) {
        QProcess admin;
        startBackup(admin);
        const int delay = killTimes().bounded(int(qMax<qint64>(whole * 11 / 10, 50)));
        if (admin.waitForFinished(delay)) {
            ++completed;
        }
        killNow(admin);
        QVERIFY2(writer.state() == QProcess::Running, writer.readAllStandardError().constData());
    }
    killNow(writer);
    qInfo("%d of %d copies finished before the kill", completed, Kills);

    // The next run clears what the killed ones left. A new second gives the
    // copy a name of its own.
    QTest::qWait(1100);
    QProcess last;
    startBackup(last);
    QVERIFY(last.waitForFinished(120000));
    QVERIFY2(last.exitCode() == 0, last.readAllStandardError().constData());

    checkBackupFolder(folder.filePath(QStringLiteral("Backup")), ServiceTargetFor(params.database),
                      params, tables);
}

void TestCrashCampaign::checkBackupFolder(const QString &folder, const ServiceTarget &engine,
                                          const ConnectionParams &source,
                                          const QStringList &tables)
{
    static const QRegularExpression finalName(QStringLiteral("^DADOS\\d{14}\\.FDB$"));
    const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    QVERIFY(!entries.isEmpty());
    for (const QString &name : entries) {
        QVERIFY2(finalName.match(name).hasMatch(), qPrintable(name + QStringLiteral(" was left")));
        const QString path = QDir(folder).filePath(name);
        QCOMPARE(QFileInfo(path).permissions() &
                     (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());
        ConnectionParams copyParams = source;
        copyParams.database = engine.connectionFor(path);
        {
            Connection copy;
            DB_CHECK(copy.open(copyParams));
            QCOMPARE(UserTables(copy), tables);
            QCOMPARE(SelectValue(copy, QStringLiteral("select count(*) from CONFIG")).toInt(), 1);
            QCOMPARE(SelectValue(copy,
                                 QStringLiteral("select count(*) from CLIENTES where ID <= ?"),
                                 {BaseCustomers})
                         .toInt(),
                     BaseCustomers);
            // The writer commits one row at a time in order: a consistent copy
            // holds the first n of them, none missing.
            SqlQuery written(copy);
            written.exec(QStringLiteral("select count(*), coalesce(max(ID), ?) from CLIENTES "
                                        "where ID >= ?"),
                         {FirstWrittenCustomer - 1, FirstWrittenCustomer});
            QVERIFY(written.next());
            QCOMPARE(written.value(0).toInt(),
                     written.value(1).toInt() - FirstWrittenCustomer + 1);
        }
        QCOMPARE(TestDatabase::validationErrors(copyParams), QString());
    }
}

void TestCrashCampaign::finishingSalesKilledAtRandom()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("DADOS.FDB"));
    QVERIFY(QFile::copy(TestDatabase::freshCopy(QStringLiteral("crashsale")), file));
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    const ConnectionParams params = TestDatabase::embeddedParams(file);

    constexpr int Plenty = 100000;
    SaleFixture shop;
    {
        Connection setup;
        DB_CHECK(setup.open(params));
        DB_CHECK(shop = SeedSaleData(setup));
        DB_CHECK(ExecSql(setup, QStringLiteral("update COR set QTD = ? where ID = ?"),
                         {Plenty, shop.white}));
        DB_CHECK(ExecSql(setup, QStringLiteral("update ESTOQUE set QTD = ? where ID = ?"),
                         {Plenty, shop.trousers}));
    }

    QSet<int> reportedSold;
    for (int round = 0; round < Kills; ++round) {
        // Each seller is a machine of its own, restarted after its kill.
        const QTemporaryDir childLocks(TestDatabase::scratchFolder() +
                                       QStringLiteral("/crashsale-locks-XXXXXX"));
        QProcess child;
        child.setProcessEnvironment(childEnvironment(params, childLocks.path()));
        child.start(ChildProgram, {QStringLiteral("sell"), file, QString::number(shop.white),
                                   QString::number(shop.trousers), QString::number(shop.seller)});
        QVERIFY2(waitUntilReady(child), child.readAllStandardError().constData());
        QTest::qSleep(killTimes().bounded(250));
        killNow(child);
        QVERIFY2(child.exitStatus() == QProcess::CrashExit,
                 child.readAllStandardError().constData());
        for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
            if (line.startsWith("sold ")) {
                reportedSold.insert(line.mid(5).toInt());
            }
        }

        // gfix opens the file first, where the killed seller left its locks.
        QCOMPARE(TestDatabase::validationErrors(params, childLocks.path()), QString());
        Connection db;
        DB_CHECK(db.open(params));
        checkSales(db, shop, Plenty, Plenty, reportedSold);
        if (QTest::currentTestFailed()) {
            return;
        }
    }
    qInfo("%lld sales finished across %d kills", qlonglong(reportedSold.size()), Kills);
    QVERIFY(!reportedSold.isEmpty());
}

void TestCrashCampaign::checkSales(Connection &db, const SaleFixture &shop, int shirtsBefore,
                                   int trousersBefore, const QSet<int> &reportedSold)
{
    QSet<int> finished;
    SqlQuery sales(db);
    DB_CHECK(sales.exec(QStringLiteral("select ID, TOTAL from PONTOVENDA where STATUS = 1")));
    while (sales.next()) {
        const int id = sales.value(0).toInt();
        finished.insert(id);
        // The cash row of a finished sale holds its total; its commission is
        // a bill to pay.
        QCOMPARE(CountRows(db, QStringLiteral("CAIXA"), QStringLiteral("ID_OP = ?"), {id}), 1);
        QCOMPARE(
            ParseMoney(
                SelectValue(db, QStringLiteral("select VALOR from CAIXA where ID_OP = ?"), {id})
                    .toString()),
            ParseMoney(sales.value(1).toString()));
        QCOMPARE(CountRows(db, QStringLiteral("CONTASAPAGAR"), QStringLiteral("ORIGEM = ?"),
                           {CommissionOrigin(id)}),
                 1);
    }
    QVERIFY(finished.contains(reportedSold));
    // Open sales (killed before they finished) took no money and no commission.
    QCOMPARE(CountRows(db, QStringLiteral("CAIXA")), int(finished.size()));
    QCOMPARE(CountRows(db, QStringLiteral("CONTASAPAGAR")), int(finished.size()));

    const int shirtsSold =
        SelectValue(db,
                    QStringLiteral("select coalesce(sum(cast(L.QUANT as integer)), 0) "
                                   "from LISTAVENDA L join PONTOVENDA P "
                                   "on P.ID = L.ID_COMPRA "
                                   "where P.STATUS = 1 and L.ID_COR = ?"),
                    {shop.white})
            .toInt();
    const int trousersSold =
        SelectValue(db, QStringLiteral("select coalesce(sum(cast(L.QUANT as integer)), 0) "
                                       "from LISTAVENDA L join PONTOVENDA P on P.ID = L.ID_COMPRA "
                                       "where P.STATUS = 1 and L.ID_COR is null"))
            .toInt();
    QCOMPARE(shirtsSold, int(finished.size()));
    QCOMPARE(trousersSold, 2 * int(finished.size()));
    QCOMPARE(Pieces(db, QStringLiteral("COR"), shop.white), shirtsBefore - shirtsSold);
    QCOMPARE(Pieces(db, QStringLiteral("ESTOQUE"), shop.trousers), trousersBefore - trousersSold);
    // One "VENDA" log line per line of a finished sale, with its quantity.
    QCOMPARE(CountRows(db, QStringLiteral("ACOMPANHAMENTO"), QStringLiteral("TIPO = 'VENDA'")),
             2 * int(finished.size()));
    QCOMPARE(SelectValue(db,
                         QStringLiteral("select coalesce(sum(QTD), 0) from ACOMPANHAMENTO "
                                        "where TIPO = 'VENDA' and ID_COR = ?"),
                         {shop.white})
                 .toInt(),
             shirtsSold);
    QCOMPARE(SelectValue(db, QStringLiteral("select coalesce(sum(QTD), 0) from ACOMPANHAMENTO "
                                            "where TIPO = 'VENDA' and REF = 'S200'"))
                 .toInt(),
             trousersSold);
}

QTEST_GUILESS_MAIN(TestCrashCampaign)
#include "tst_crashcampaign.moc"
