// The Firebird layer and the transaction scope against real databases.
#include "data/backgroundwork.h"
#include "data/database.h"
#include "data/maindatabase.h"
#include "data/schema.h"
#include "data/schemaupgrade.h"
#include "tests/support/testdatabase.h"
#include "tests/support/workstationprocesses.h"

#include <QProcess>
#include <QtTest>

#include <ibase.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace {

// Takes 4 from row 1 after the holder has taken 3, so a QTD starting at 10 ends at 3 only if
// neither update is lost.
const QString SecondUpdate = QStringLiteral("update T set QTD = QTD - 4 where ID = 1");
// Locks the rows whose QTD is 10, in ID order. It is also the statement the holder waits to see
// blocked in the locked-read scenario.
const QString LockedRead =
    QStringLiteral("select ID, QTD from T where QTD = 10 order by ID with lock");

// Arguments: the other workstation's statement, the second update when none.
// Holds row 1 of T changed while the other workstation reaches the row too,
// and commits only once that one is seen waiting for it.
const RegisterWorkstationScenario
    holdTheRow(QStringLiteral("hold the row"),
               [](Connection &connection, const QStringList &arguments) {
                   // Without an argument the holder waits for SecondUpdate; the locked-read case
                   // passes LockedRead instead.
                   const QString awaited = arguments.value(0, SecondUpdate);
                   // The open scope keeps the update uncommitted, so row 1 stays locked until the
                   // commit below.
                   TransactionScope scope(connection);
                   ExecSql(connection, "update T set QTD = QTD - 3 where ID = 1");
                   WaitForOtherWorkstations();
                   // Commits only once the awaited statement is seen waiting. If the other
                   // workstation never waits, this does not return, and the process runs until the
                   // caller's time limit kills it.
                   WaitUntilAnotherWorkstationWaits(awaited);
                   scope.commit();
                   return QStringList{"committed while the other waited"};
               });

const RegisterWorkstationScenario
    changeTheHeldRow(QStringLiteral("change the held row"),
                     [](Connection &connection, const QStringList &) {
                         WaitForOtherWorkstations();
                         // Runs the update in an action of its own; it blocks on row 1's lock
                         // until the holder commits.
                         RunAction(connection, [&] { ExecSql(connection, SecondUpdate); });
                         return QStringList{"changed"};
                     });

// Gives the rows of the locked read, as "ID:QTD".
const RegisterWorkstationScenario
    readTheHeldRowWithLock(QStringLiteral("read the held row with lock"),
                           [](Connection &connection, const QStringList &) {
                               WaitForOtherWorkstations();
                               QStringList rows;
                               RunAction(connection, [&] {
                                   // Cleared at the start of each run of the action, so the
                                   // returned list never holds rows from an earlier run.
                                   rows.clear();
                                   SqlQuery query(connection);
                                   query.exec(LockedRead);
                                   while (query.next()) {
                                       // Each row becomes ID and QTD joined by a colon, for
                                       // example "1:7".
                                       rows << query.value(0).toString() + ':' +
                                                   query.value(1).toString();
                                   }
                               });
                               return rows;
                           });

} // namespace

class TestDatabaseLayer : public QObject
{
    Q_OBJECT

private slots:
    void roundTripsEveryColumnType();
    void namedParametersMayRepeat();
    void valuesNeverBecomeSql();
    void textLongerThanItsColumnIsRefused();
    void returningGivesTheNewRow();
    void scopeRollsBackEveryWriteOfAFailedAction();
    void nestedScopeAbandonedCancelsTheAction();
    void selectDoesNotHoldATransactionOpen();
    void concurrentIncrementsAreNotLost_data();
    void concurrentIncrementsAreNotLost();
    void aRowLockedAfterWaitingIsNotFilteredAgain();
    void backgroundWorkRunsAsideAndReportsBack();
    void migrationsOnEmptyAndUpToDateDatabase();
    void upgradeSwapsInAnUpgradedCopyAndKeepsTheFileBefore();
    void upgradeRefusedWhileAnotherConnectionIsOpen_data();
    void upgradeRefusedWhileAnotherConnectionIsOpen();
    void interruptedUpgradeIsUndoneOrFinishedAtStart_data();
    void interruptedUpgradeIsUndoneOrFinishedAtStart();

private:
    // Opened again by openFresh at the start of each test that uses it.
    Connection m_db;
    // Each test creates its own table T, so this must give a database without one; DB_CHECK wraps
    // the call the way the tests wrap each database call.
    void openFresh() { DB_CHECK(TestDatabase::openFresh(m_db)); }
};

void TestDatabaseLayer::roundTripsEveryColumnType()
{
    openFresh();
    DB_CHECK(ExecSql(m_db, "create table T (ID integer not null primary key, N varchar(10), "
                           "D date, TM time, TS timestamp, F double precision, B blob sub_type 0, "
                           "M blob sub_type text, BIG bigint, NUM numeric(15,2), FL boolean)"));
    // Seven bytes with a zero byte in the middle, so the blob must come back with its full length
    // and not stop at the zero.
    const QByteArray picture("\x89PNG\0\x01\x02", 7);
    // Carries milliseconds, so the timestamp must round-trip to the millisecond to compare equal.
    const QDateTime moment(QDate(2015, 3, 16), QTime(14, 30, 5, 120));
    // One value per placeholder, in the table's column order, covering each column type once.
    DB_CHECK(ExecSql(m_db, "insert into T values (?,?,?,?,?,?,?,?,?,?,?)",
                     {1, QStringLiteral("Açaí ção"), QDate(2015, 12, 25), QTime(23, 59, 58),
                      moment, 1234.5, picture, QStringLiteral("memo é"), qlonglong(20150316143005),
                      12.34, true}));
    // Row 2 sets only ID, so every other column must read back as null.
    DB_CHECK(ExecSql(m_db, "insert into T (ID) values (2)"));
    SqlQuery query(m_db);
    DB_CHECK(query.exec("select * from T order by ID"));
    QVERIFY(query.next());
    QCOMPARE(query.value("N").toString(), QStringLiteral("Açaí ção"));
    QCOMPARE(query.value("D").toDate(), QDate(2015, 12, 25));
    QCOMPARE(query.value("TM").toTime(), QTime(23, 59, 58));
    QCOMPARE(query.value("TS").toDateTime(), moment);
    QCOMPARE(query.value("F").toDouble(), 1234.5);
    QCOMPARE(query.value("B").toByteArray(), picture);
    QCOMPARE(query.value("M").toString(), QStringLiteral("memo é"));
    QCOMPARE(query.value("BIG").toLongLong(), qlonglong(20150316143005));
    QCOMPARE(query.value("NUM").toDouble(), 12.34);
    QCOMPARE(query.value("FL").toBool(), true);
    // Column 1 is N; its size is the declared varchar length of 10, not the length of the stored
    // text.
    QCOMPARE(query.column(1).size, 10);
    QVERIFY(query.next());
    QVERIFY(query.value("N").isNull());
    QVERIFY(query.value("D").isNull());
    QVERIFY(!query.next());
}

void TestDatabaseLayer::namedParametersMayRepeat()
{
    openFresh();
    SqlQuery query(m_db);
    // :a appears twice and is bound once below, so the sum is 2 + 3 + 2 = 7.
    DB_CHECK(
        query.prepare("select cast(:a as integer) + cast(:b as integer) + cast(:a as integer) "
                      "from RDB$DATABASE"));
    DB_CHECK(query.bindValue(":a", 2));
    // Written without the colon and in another case, the name still binds :b.
    DB_CHECK(query.bindValue("B", 3));
    DB_CHECK(query.exec());
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toInt(), 7);
    // Binding a name the statement does not contain throws DbError instead of being silently
    // ignored.
    QVERIFY_THROWS_EXCEPTION(DbError, query.bindValue(":missing", 1));
}

void TestDatabaseLayer::valuesNeverBecomeSql()
{
    openFresh();
    DB_CHECK(ExecSql(m_db, "create table T (ID integer not null primary key, N varchar(40))"));
    // Text shaped like SQL, passed only as a parameter value.
    const QString hostile = QStringLiteral("x'); delete from T; --");
    DB_CHECK(ExecSql(m_db, "insert into T values (1, 'keep')"));
    // Stored as plain text: the count staying at 2 shows the delete inside the text never ran.
    DB_CHECK(ExecSql(m_db, "insert into T values (2, ?)", {hostile}));
    QCOMPARE(SelectValue(m_db, "select count(*) from T").toInt(), 2);
    // The single list value binds to the named :id.
    QCOMPARE(SelectValue(m_db, "select N from T where ID = :id", {2}).toString(), hostile);
}

void TestDatabaseLayer::textLongerThanItsColumnIsRefused()
{
    openFresh();
    DB_CHECK(ExecSql(m_db, "create table T (ID integer not null primary key, N varchar(5))"));
    // Six characters into varchar(5) throws instead of being cut short.
    QVERIFY_THROWS_EXCEPTION(
        DbError, ExecSql(m_db, "insert into T values (1, ?)", {QStringLiteral("123456")}));
    // Five accented characters fit exactly, so the limit is five characters whatever their encoded
    // size.
    DB_CHECK(ExecSql(m_db, "insert into T values (1, ?)", {QStringLiteral("ççççç")}));
    QCOMPARE(SelectValue(m_db, "select N from T").toString(), QStringLiteral("ççççç"));
}

void TestDatabaseLayer::returningGivesTheNewRow()
{
    openFresh();
    DB_CHECK(ExecSql(m_db, "create table T (ID integer not null primary key, N varchar(5), "
                           "M blob sub_type text)"));
    // The word repeated 50 times, 550 characters, so the memo must come back whole through
    // RETURNING.
    const QString memo = QStringLiteral("observação ").repeated(50);
    SqlQuery query(m_db);
    // Outside an action the insert commits on its own before the row is read,
    // and other statements start and end transactions in between.
    DB_CHECK(query.exec("insert into T values (7, 'a', ?) returning ID, N, M", {memo}));
    // A count of 1 read through another statement shows the insert is already committed before its
    // row is fetched.
    QCOMPARE(SelectValue(m_db, "select count(*) from T").toInt(), 1);
    // Yet another statement runs before next(), and the returned row must still be readable
    // afterwards.
    DB_CHECK(ExecSql(m_db, "insert into T values (8, 'b', 'x')"));
    QVERIFY(query.next());
    QCOMPARE(query.value("ID").toInt(), 7);
    QCOMPARE(query.value("N").toString(), QStringLiteral("a"));
    QCOMPARE(query.value("M").toString(), memo);
    QVERIFY(!query.next());
    // Inside an action the row is read while its transaction is open.
    QString readInAction;
    DB_CHECK(RunAction(m_db, [&] {
        SqlQuery inAction(m_db);
        // The returned memo is fetched inside the action, before it commits.
        inAction.exec("insert into T values (9, 'c', ?) returning M", {memo + "!"});
        if (inAction.next()) {
            readInAction = inAction.value("M").toString();
        }
    }));
    QCOMPARE(readInAction, memo + "!");
    SqlQuery update(m_db);
    DB_CHECK(update.exec("update T set N = 'b' where ID = 7"));
    // An update reports the number of rows it changed, here the single row with ID 7.
    QCOMPARE(update.numRowsAffected(), 1);
}

void TestDatabaseLayer::scopeRollsBackEveryWriteOfAFailedAction()
{
    openFresh();
    DB_CHECK(ExecSql(m_db, "create table T (ID integer not null primary key, N varchar(5))"));
    bool rolledBack = false;
    try {
        RunAction(m_db, [&] {
            // A callback registered inside the action must run when the action rolls back.
            m_db.afterRollback([&] { rolledBack = true; });
            ExecSql(m_db, "insert into T values (1, 'a')");
            ExecSql(m_db, "update T set N = 'b'");
            // The duplicate key makes the third statement throw, after two writes that succeeded.
            ExecSql(m_db, "insert into T values (1, 'dup')"); // key violation
        });
        // Reached only if RunAction swallowed the error instead of rethrowing it.
        QFAIL("the failing insert must reach the caller");
    } catch (const DbError &error) {
        QVERIFY(!error.message().isEmpty());
    }
    // The callback ran, no action is left open, and all three writes are undone, including the
    // insert and update that succeeded.
    QVERIFY(rolledBack);
    QVERIFY(!m_db.inAction());
    QCOMPARE(SelectValue(m_db, "select count(*) from T").toInt(), 0);
}

void TestDatabaseLayer::nestedScopeAbandonedCancelsTheAction()
{
    openFresh();
    DB_CHECK(ExecSql(m_db, "create table T (ID integer not null primary key)"));
    TransactionScope outer(m_db);
    DB_CHECK(ExecSql(m_db, "insert into T values (1)"));
    {
        // The nested scope joins the outer one's transaction, and both inserts go into it.
        TransactionScope inner(m_db);
        DB_CHECK(ExecSql(m_db, "insert into T values (2)"));
        // left without commit: the user said no halfway
    }
    // An inner scope left without commit dooms the outer one: its commit throws, and both inserts
    // are undone.
    QVERIFY_THROWS_EXCEPTION(DbError, outer.commit());
    QCOMPARE(SelectValue(m_db, "select count(*) from T").toInt(), 0);
}

void TestDatabaseLayer::selectDoesNotHoldATransactionOpen()
{
    openFresh();
    // The monitoring tables are read in a transaction of their own.
    auto transactions = [this] {
        // Counts the transactions of this connection as the monitoring tables show them.
        return SelectValue(m_db, "select count(*) from MON$TRANSACTIONS "
                                 "where MON$ATTACHMENT_ID = current_connection")
            .toInt();
    };
    const QString current = "select current_transaction from RDB$DATABASE";
    // Its first run prepares it; later runs read in the shared transaction.
    DB_CHECK(SelectValue(m_db, current));
    // This number identifies the shared read transaction and is compared against again below.
    const qlonglong reader = SelectValue(m_db, current).toLongLong();
    // Reads between actions share that one transaction, however many there are.
    const int reading = transactions();
    // Three separate queries, each read to the end, must not add a transaction.
    for (int i = 0; i < 3; ++i) {
        SqlQuery query(m_db);
        DB_CHECK(query.exec("select RDB$RELATION_NAME from RDB$RELATIONS"));
        while (query.next()) {
        }
    }
    QCOMPARE(transactions(), reading);
    QCOMPARE(reading, 2); // the count's own and the shared one
    // It holds back no garbage collection: a transaction started after it is
    // the oldest active one. And it sees what others commit.
    Connection other;
    // A second embedded connection to the same file, writing in its own transactions.
    DB_CHECK(other.open(TestDatabase::embeddedParams(m_db.databaseName())));
    DB_CHECK(ExecSql(other, "create table T (ID integer not null primary key)"));
    DB_CHECK(ExecSql(other, "insert into T values (1)"));
    // Each commit of the other connection shows up in m_db's next read, with no new transaction
    // started in between.
    QCOMPARE(SelectValue(m_db, "select count(*) from T").toInt(), 1);
    DB_CHECK(ExecSql(other, "insert into T values (2)"));
    QCOMPARE(SelectValue(m_db, "select count(*) from T").toInt(), 2);
    // The same transaction number as before shows that the reads never replaced the shared
    // transaction.
    QCOMPARE(SelectValue(m_db, current).toLongLong(), reader);
    QVERIFY(SelectValue(m_db, "select MON$OLDEST_ACTIVE from MON$DATABASE").toLongLong() > reader);
    // Closing the connection ends it.
    m_db.close();
    // Counted from the other connection, since m_db is closed: the shared transaction's number no
    // longer appears.
    QCOMPARE(SelectValue(other,
                         "select count(*) from MON$TRANSACTIONS where MON$TRANSACTION_ID = ?",
                         {reader})
                 .toInt(),
             0);
}

void TestDatabaseLayer::concurrentIncrementsAreNotLost_data()
{
    QTest::addColumn<bool>("throughServer");
    QTest::newRow("embedded") << false;
    QTest::newRow("server") << true;
}

void TestDatabaseLayer::concurrentIncrementsAreNotLost()
{
    QFETCH(bool, throughServer);
    // Gives no parameters when the requested kind of database cannot be made, for example when no
    // server is reachable.
    const std::optional<ConnectionParams> found = TestDatabase::freshParams(throughServer);
    if (!found) {
        SKIP_OR_FAIL_WITHOUT_SERVER();
    }
    const ConnectionParams params = *found;
    Connection first;
    DB_CHECK(first.open(params));
    DB_CHECK(ExecSql(first, "create table T (ID integer not null primary key, QTD integer)"));
    DB_CHECK(ExecSql(first, "insert into T values (1, 10)"));
    if (throughServer) {
        // The second workstation changes the row while the first holds it: it
        // waits for the lock instead of failing. A second that does not wait
        // leaves the first looking until it is killed.
        const WorkstationsOutcome outcome = RunWorkstationProcesses(
            params, {{"hold the row", {}}, {"change the held row", {}}}, 60000);
        QVERIFY2(outcome.failures.isEmpty(), qPrintable(outcome.failures.join('\n')));
        // Results come back in the order the scenarios were listed.
        QCOMPARE(outcome.results,
                 QList<QStringList>({{"committed while the other waited"}, {"changed"}}));
    } else {
        // An embedded database opens in one program only: two connections of it.
        Connection second;
        DB_CHECK(second.open(params));
        TransactionScope scope(first);
        DB_CHECK(ExecSql(first, "update T set QTD = QTD - 3 where ID = 1"));
        // Atomic because the worker thread writes it while this thread reads it.
        std::atomic<bool> secondDone = false;
        std::thread other([&] {
            RunAction(second, [&] { ExecSql(second, SecondUpdate); });
            secondDone = true;
        });
        // 200 ms gives the second update time to reach the locked row; if it is done by then, it
        // did not wait.
        QThread::msleep(200);
        QVERIFY(!secondDone); // it waits for the lock instead of failing
        // The commit releases row 1, so the waiting update can finish and the join returns.
        DB_CHECK(scope.commit());
        other.join();
        QVERIFY(secondDone);
    }
    // 10 - 3 - 4 = 3: both decrements are counted, neither overwrote the other.
    QCOMPARE(SelectValue(first, "select QTD from T where ID = 1").toInt(), 3);
}

// What the engine does, and code that locks the rows a condition chooses
// must allow for when another workstation may change that condition: once
// the read has given a row, a later row it must wait for comes back as the
// holder committed it, the where clause not tried again (row 1 no longer has
// QTD 10). Only a wait at the first row makes the read start over. The caller
// checks the condition on each row it got.
void TestDatabaseLayer::aRowLockedAfterWaitingIsNotFilteredAgain()
{
    if (!TestDatabase::serverAvailable()) {
        SKIP_OR_FAIL_WITHOUT_SERVER();
    }
    const ConnectionParams params = TestDatabase::freshServerDatabase("lockedread");
    Connection setup;
    DB_CHECK(setup.open(params));
    DB_CHECK(ExecSql(setup, "create table T (ID integer not null primary key, QTD integer)"));
    // Rows 0 and 1 both start with QTD 10, so both match the locked read at first.
    DB_CHECK(ExecSql(setup, "insert into T values (0, 10)"));
    DB_CHECK(ExecSql(setup, "insert into T values (1, 10)"));
    // The holder changes row 1 to 7 and waits until the locked read is seen blocked. The reader
    // gets row 0, then waits at row 1.
    const WorkstationsOutcome outcome = RunWorkstationProcesses(
        params, {{"hold the row", {LockedRead}}, {"read the held row with lock", {}}}, 60000);
    QVERIFY2(outcome.failures.isEmpty(), qPrintable(outcome.failures.join('\n')));
    // "1:7" comes back although 7 is not 10, which shows the row given after the wait is not
    // filtered again.
    QCOMPARE(outcome.results,
             QList<QStringList>({{"committed while the other waited"}, {"0:10", "1:7"}}));
}

// Work started aside commits on a connection of its own, one of a name at a
// time, and its end is told on this thread: its error or nothing, and only
// while whoever started it still exists.
void TestDatabaseLayer::backgroundWorkRunsAsideAndReportsBack()
{
    openFresh();
    DB_CHECK(ExecSql(m_db, "create table T (ID integer not null primary key, N varchar(10))"));
    // Keeps the "write" work running until the checks that need it still running are done.
    std::atomic<bool> release = false;
    QStringList told;
    QObject context;
    // Start succeeds when no work of that name is running; the last callback gets the error text,
    // empty on success.
    QVERIFY(BackgroundWork::start(
        "write", m_db.params(),
        [&release](Connection &aside) {
            RunAction(aside, [&] { ExecSql(aside, "insert into T values (1, 'aside')"); });
            while (!release) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        },
        &context, [&told](const QString &error) { told << "write:" + error; }));
    QVERIFY(BackgroundWork::isRunning("write"));
    // A second start under a running name is refused, and the first keeps running.
    QVERIFY(!BackgroundWork::start("write", m_db.params(), [](Connection &) {}, &context, {}));
    // Its commit is seen here while it still runs.
    QTRY_COMPARE(SelectValue(m_db, "select count(*) from T").toInt(), 1);
    QVERIFY(BackgroundWork::start(
        "fail", m_db.params(),
        [](Connection &aside) { ExecSql(aside, "insert into NO_SUCH_TABLE values (1)"); },
        &context,
        [&told](const QString &error) {
            // The reported error names the missing table; any other text is kept whole to show
            // what went wrong.
            told << (error.contains("NO_SUCH_TABLE") ? "fail:named" : "fail:" + error);
        }));
    {
        // Destroyed at the block's end, before its work reports, so its callback must never run.
        QObject gone;
        QVERIFY(BackgroundWork::start(
            "gone", m_db.params(), [](Connection &) {}, &gone,
            [&told](const QString &) { told << "gone"; }));
    }
    // Lets the "write" work leave its loop so waitForAll can return.
    release = true;
    BackgroundWork::waitForAll();
    QVERIFY(!BackgroundWork::isRunning("write"));
    // Reports reach this thread as events, so they are delivered only here.
    QCoreApplication::processEvents();
    // Sorted because the order in which the works finish is not fixed.
    told.sort();
    // "write:" with an empty error means success; "gone" is missing because its context no longer
    // existed.
    QCOMPARE(told, QStringList({"fail:named", "write:"}));
}

void TestDatabaseLayer::migrationsOnEmptyAndUpToDateDatabase()
{
    const QString path = TestDatabase::scratchFolder() + "/empty-migrate.fdb";
    // Removes a file left by an earlier run so createDatabase starts from nothing.
    QFile::remove(path);
    DB_CHECK(FbAttachment::createDatabase(path, "SYSDBA", QString()));
    Connection connection;
    DB_CHECK(connection.open(TestDatabase::embeddedParams(path)));
    // A database without migrations reports version 0.
    QCOMPARE(SchemaVersion(connection), 0);
    QStringList applied;
    // On an empty database every known migration runs, and the version ends at the last one.
    DB_CHECK(applied = ApplyMigrations(connection));
    QCOMPARE(applied.size(), AllMigrations().size());
    QCOMPARE(SchemaVersion(connection), AllMigrations().last().version);
    // The migrations also seed exactly one CONFIG row and one EMPRESA_CONFIG row.
    QCOMPARE(SelectValue(connection, "select count(*) from CONFIG").toInt(), 1);
    QCOMPARE(SelectValue(connection, "select CONTAS_INI from CONFIG").toString(),
             QStringLiteral("False"));
    QCOMPARE(SelectValue(connection, "select count(*) from EMPRESA_CONFIG").toInt(), 1);
    // A second run finds nothing left to do.
    DB_CHECK(applied = ApplyMigrations(connection));
    QVERIFY(applied.isEmpty());

    // A migration below the newest one applied that this database never got
    // (made side by side, landed later) is applied all the same.
    const QString indexMigration = QStringLiteral("0007_movement_type_index.sql");
    // Version 7 must lie below the newest applied one for this case to mean anything.
    QVERIFY(SchemaVersion(connection) > 7);
    // Migration 7 is undone in both the schema and the version table, as though it had never run.
    DB_CHECK(ExecSql(connection, "drop index IDX_ACOMPANHAMENTO_TIPO_DT"));
    DB_CHECK(ExecSql(connection, "delete from SCHEMA_VERSION where ID = 7"));
    DB_CHECK(applied = ApplyMigrations(connection));
    // Only the missing migration runs, even though newer ones are recorded.
    QCOMPARE(applied, QStringList{indexMigration});
    QCOMPARE(SelectValue(connection, "select count(*) from RDB$INDICES where "
                                     "RDB$INDEX_NAME = 'IDX_ACOMPANHAMENTO_TIPO_DT'")
                 .toInt(),
             1);
    // Its record is written again under the migration's file name.
    QCOMPARE(SelectValue(connection, "select NAME from SCHEMA_VERSION where ID = 7").toString(),
             indexMigration);
    connection.close();
    QFile::remove(path);
}

namespace {

// Row count placed in the database and expected back, both in the upgraded file and in the file
// kept from before.
constexpr int StockRows = 25;

// DADOS.FDB alone in a folder of its own, at the first schema version, with
// some products.
QString databaseAtFirstVersion(const QString &folderName)
{
    const QString folder = TestDatabase::scratchFolder() + QLatin1Char('/') + folderName;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString file = folder + QStringLiteral("/DADOS.FDB");
    // Called without DB_CHECK: an error throws DbError out to the caller, which wraps the whole
    // helper in DB_CHECK.
    FbAttachment::createDatabase(file, QStringLiteral("SYSDBA"), QString());
    Connection connection;
    connection.open(TestDatabase::embeddedParams(file));
    // Stops after version 1, so an upgrade has every later migration left to apply.
    ApplyMigrations(connection, 1);
    // All 25 inserts go in one action, so they are committed together.
    RunAction(connection, [&connection] {
        for (int id = 1; id <= StockRows; ++id) {
            ExecSql(connection,
                    QStringLiteral("insert into ESTOQUE (ID, REF, ITEM) values (?, ?, ?)"),
                    {id, QStringLiteral("R%1").arg(id), QStringLiteral("Produto %1").arg(id)});
        }
    });
    return file;
}

// Every file beside the database, the hidden ones included.
QStringList filesBeside(const QString &file)
{
    // Hidden files are listed too, so dot-named work files left beside the database are caught.
    return QFileInfo(file).dir().entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QStringList keptFiles(const QString &file)
{
    // Matches only kept files: the fixed prefix, eight digits, a dash, six digits, an optional
    // numeric suffix, then .FDB.
    return filesBeside(file).filter(QRegularExpression(
        QStringLiteral("^DADOS-antes-da-atualizacao-\\d{8}-\\d{6}(-\\d+)?\\.FDB$")));
}

// Both fields stay at -1 until seenIn fills them in.
struct Seen
{
    int version = -1;
    int stock = -1;
};

Seen seenIn(const QString &file)
{
    Connection connection;
    connection.open(TestDatabase::embeddedParams(file));
    // Reads the schema version and the ESTOQUE row count through one embedded connection, which
    // closes on return.
    return {SchemaVersion(connection),
            SelectValue(connection, QStringLiteral("select count(*) from ESTOQUE")).toInt()};
}

// The migration names, in AllMigrations order, that an upgrade from version 1 is expected to
// report.
QStringList migrationsAfterFirst()
{
    QStringList names;
    for (const Migration &migration : AllMigrations()) {
        if (migration.version > 1) {
            names << migration.name;
        }
    }
    return names;
}

// One migration taken back out, as if it had been added to this program
// after the database was last upgraded.
void takeBackIndexMigration(Connection &connection)
{
    ExecSql(connection, QStringLiteral("drop index IDX_ACOMPANHAMENTO_TIPO_DT"));
    ExecSql(connection, QStringLiteral("delete from SCHEMA_VERSION where ID = 7"));
}

// True only when opening fails with isc_shutdown; a successful open or any other error gives
// false.
bool closedToConnections(const QString &file)
{
    try {
        Connection connection;
        connection.open(TestDatabase::embeddedParams(file));
        return false;
    } catch (const DbError &error) {
        return error.hasCode(isc_shutdown);
    }
}

} // namespace

void TestDatabaseLayer::upgradeSwapsInAnUpgradedCopyAndKeepsTheFileBefore()
{
    QString file;
    DB_CHECK(file = databaseAtFirstVersion(QStringLiteral("upgrade-swap")));
    const ConnectionParams params = TestDatabase::embeddedParams(file);
    SchemaUpgrade done;
    QStringList steps;
    // Collects the name of each progress step the upgrade reports.
    DB_CHECK(done = UpgradeDatabase(params, [&steps](const QString &step) { steps << step; }));
    QCOMPARE(done.applied, migrationsAfterFirst());
    // One step must be the check of the upgraded copy; on failure all steps are printed, joined by
    // '|'.
    QVERIFY2(steps.contains(QStringLiteral("Conferindo a cópia atualizada")),
             qPrintable(steps.join(QLatin1Char('|'))));
    Seen now;
    DB_CHECK(now = seenIn(file));
    QCOMPARE(now.version, LatestSchemaVersion());
    QCOMPARE(now.stock, StockRows);
    // The file as it was, whole and open to connections, and nothing else.
    const QStringList kept = keptFiles(file);
    // Exactly one kept file, and the folder holds only it and DADOS.FDB, with no work files left.
    QCOMPARE(kept.size(), 1);
    QCOMPARE(QFileInfo(done.keptFile).fileName(), kept.first());
    QCOMPARE(filesBeside(file), QStringList({kept.first(), QStringLiteral("DADOS.FDB")}));
    Seen before;
    DB_CHECK(before = seenIn(done.keptFile));
    QCOMPARE(before.version, 1);
    QCOMPARE(before.stock, StockRows);
    // A validation of the upgraded file reports no errors.
    QCOMPARE(TestDatabase::validationErrors(params), QString());

    // Up to date: nothing copied, nothing kept.
    DB_CHECK(done = UpgradeDatabase(params));
    QVERIFY(done.applied.isEmpty());
    QVERIFY(done.keptFile.isEmpty());
    QCOMPARE(keptFiles(file), kept);

    // A later upgrade keeps its own file before, and only that one.
    {
        // Closed at the end of the block, so no connection of this process stays open during the
        // upgrade.
        Connection connection;
        DB_CHECK(connection.open(params));
        DB_CHECK(RunAction(connection, [&connection] { takeBackIndexMigration(connection); }));
    }
    DB_CHECK(done = UpgradeDatabase(params));
    QCOMPARE(done.applied, QStringList{QStringLiteral("0007_movement_type_index.sql")});
    // The new kept file replaces the earlier one instead of being added beside it.
    QCOMPARE(keptFiles(file), QStringList{QFileInfo(done.keptFile).fileName()});
    QVERIFY(!keptFiles(file).contains(kept.first()));
    DB_CHECK(now = seenIn(file));
    QCOMPARE(now.version, LatestSchemaVersion());
    QCOMPARE(now.stock, StockRows);
    QDir(QFileInfo(file).absolutePath()).removeRecursively();
}

void TestDatabaseLayer::upgradeRefusedWhileAnotherConnectionIsOpen_data()
{
    QTest::addColumn<bool>("throughServer");
    QTest::newRow("embedded file") << false;
    QTest::newRow("through the server") << true;
}

void TestDatabaseLayer::upgradeRefusedWhileAnotherConnectionIsOpen()
{
    QFETCH(bool, throughServer);
    ConnectionParams params;
    if (throughServer) {
        if (!TestDatabase::serverAvailable()) {
            SKIP_OR_FAIL_WITHOUT_SERVER();
        }
        // On the server, removing one migration leaves exactly one to apply.
        DB_CHECK(params = TestDatabase::freshServerDatabase(QStringLiteral("upgrade-in-use")));
        Connection connection;
        DB_CHECK(connection.open(params));
        DB_CHECK(RunAction(connection, [&connection] { takeBackIndexMigration(connection); }));
    } else {
        QString file;
        DB_CHECK(file = databaseAtFirstVersion(QStringLiteral("upgrade-in-use")));
        params = TestDatabase::embeddedParams(file);
    }
    // Read on a connection that closes when the lambda returns, so it is not counted as another
    // connection later.
    const int versionBefore = [&params] {
        Connection connection;
        connection.open(params);
        return SchemaVersion(connection);
    }();

    // Another workstation, in the middle of its work.
    Connection other;
    // Stays open through the upgrade attempts below.
    DB_CHECK(other.open(params));
    // Gives the DbError message, or an empty string when nothing threw.
    const auto refusal = [&params](const std::function<void()> &upgrade) {
        try {
            upgrade();
        } catch (const DbError &error) {
            return error.message();
        }
        return QString();
    };
    const QString byCommand = refusal([&params] { UpgradeDatabase(params); });
    // The refusal names the one other connection, asks for the program to be closed on the other
    // workstations, and says nothing was changed.
    QVERIFY2(byCommand.contains(QStringLiteral("em uso por 1 outra(s) conexão(ões)")) &&
                 byCommand.contains(QStringLiteral("Feche o programa nas outras estações")) &&
                 byCommand.contains(QStringLiteral("nada foi alterado")),
             qPrintable(byCommand));
    // At start-up the program says the same.
    Connection starting;
    // Opening the main database at start-up must refuse with the same advice.
    const QString atStart = refusal([&] { OpenMainDatabase(starting, params); });
    QVERIFY2(atStart.contains(QStringLiteral("Feche o programa nas outras estações")),
             qPrintable(atStart));

    // The other workstation goes on working in the file as it was.
    DB_CHECK(ExecSql(other, QStringLiteral("insert into CAT_FORN (ID, CATEGORIA) values (?, ?)"),
                     {7, QStringLiteral("Aviamentos")}));
    // The other connection still sees the version from before the refused upgrade.
    QCOMPARE(SchemaVersion(other), versionBefore);
    if (!throughServer) {
        // For the embedded file, nothing was copied or kept beside it.
        QCOMPARE(filesBeside(params.database), QStringList{QStringLiteral("DADOS.FDB")});
    }
    // Closing leaves the upgrade as the only connection.
    other.close();

    // Alone, it is upgraded, with what the other one wrote.
    SchemaUpgrade done;
    DB_CHECK(done = UpgradeDatabase(params));
    QVERIFY(!done.applied.isEmpty());
    Connection after;
    DB_CHECK(after.open(params));
    QCOMPARE(SchemaVersion(after), LatestSchemaVersion());
    QCOMPARE(SelectValue(after, QStringLiteral("select CATEGORIA from CAT_FORN where ID = ?"), {7})
                 .toString(),
             QStringLiteral("Aviamentos"));
    // The index of the migration that was taken back exists again.
    QCOMPARE(SelectValue(after,
                         QStringLiteral("select count(*) from RDB$INDICES where "
                                        "RDB$INDEX_NAME = ?"),
                         {QStringLiteral("IDX_ACOMPANHAMENTO_TIPO_DT")})
                 .toInt(),
             1);
    after.close();
    if (!throughServer) {
        QDir(QFileInfo(params.database).absolutePath()).removeRecursively();
    }
}

void TestDatabaseLayer::interruptedUpgradeIsUndoneOrFinishedAtStart_data()
{
    // Where the upgrade was cut short.
    QTest::addColumn<QString>("stage");
    QTest::newRow("closed, copy half written") << QStringLiteral("copying");
    QTest::newRow("second name made, copy not yet in place") << QStringLiteral("linked");
    QTest::newRow("copy in place, file before not yet kept") << QStringLiteral("swapped");
}

void TestDatabaseLayer::interruptedUpgradeIsUndoneOrFinishedAtStart()
{
    QFETCH(QString, stage);
    QString file;
    DB_CHECK(file = databaseAtFirstVersion(QStringLiteral("upgrade-interrupted")));
    // Hidden work path beside the database; .copia and .anterior name the upgraded copy and the
    // second name of the file before.
    const QString work = QFileInfo(file).dir().filePath(QStringLiteral(".DADOS.FDB.atualizacao"));
    const QString copy = work + QStringLiteral(".copia");
    const QString previous = work + QStringLiteral(".anterior");
    // The upgraded copy, made apart.
    QVERIFY(QFile::copy(file, copy));
    {
        Connection connection;
        DB_CHECK(connection.open(TestDatabase::embeddedParams(copy)));
        // Migrated to the latest version, as a run would have left it before swapping.
        DB_CHECK(ApplyMigrations(connection));
    }
    // What the run had done before it was cut short.
    QFile marker(work + QStringLiteral(".andamento"));
    // An empty marker file is enough for UpgradeInterrupted to report a run cut short.
    QVERIFY(marker.open(QIODevice::WriteOnly));
    marker.close();
    QVERIFY(UpgradeInterrupted(file));
    QProcess gfix;
    gfix.setProcessChannelMode(QProcess::MergedChannels);
    // A full shutdown with no wait for attachments leaves the file closed to connections.
    gfix.start(QStringLiteral("gfix"),
               {QStringLiteral("-shut"), QStringLiteral("full"), QStringLiteral("-attach"),
                QStringLiteral("0"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), file});
    QVERIFY(gfix.waitForFinished(60000));
    QVERIFY2(gfix.exitCode() == 0, gfix.readAll().constData());
    QVERIFY(closedToConnections(file));
    if (stage == QLatin1String("copying")) {
        QFile half(copy);
        // Half a file cannot be used, so start-up has to notice the copy was never finished.
        QVERIFY(half.resize(half.size() / 2));
    } else {
        // A hard link gives the unchanged file a second name beside it.
        QCOMPARE(
            ::link(QFile::encodeName(file).constData(), QFile::encodeName(previous).constData()),
            0);
    }
    if (stage == QLatin1String("swapped")) {
        // The upgraded copy takes the database's name, while the file before survives only under
        // its second name.
        QCOMPARE(
            ::rename(QFile::encodeName(copy).constData(), QFile::encodeName(file).constData()), 0);
    }

    // The program starts.
    Connection connection;
    // Every stage must end the same way: the file open at the latest version with all its rows,
    // the marker gone, and exactly one kept file at version 1.
    DB_CHECK(OpenMainDatabase(connection, TestDatabase::embeddedParams(file)));
    QCOMPARE(SchemaVersion(connection), LatestSchemaVersion());
    QCOMPARE(SelectValue(connection, QStringLiteral("select count(*) from ESTOQUE")).toInt(),
             StockRows);
    connection.close();
    QVERIFY(!UpgradeInterrupted(file));
    const QStringList kept = keptFiles(file);
    QCOMPARE(kept.size(), 1);
    QCOMPARE(filesBeside(file), QStringList({kept.first(), QStringLiteral("DADOS.FDB")}));
    Seen before;
    DB_CHECK(before = seenIn(QFileInfo(file).dir().filePath(kept.first())));
    QCOMPARE(before.version, 1);
    QCOMPARE(before.stock, StockRows);
    QCOMPARE(TestDatabase::validationErrors(TestDatabase::embeddedParams(file)), QString());
    QDir(QFileInfo(file).absolutePath()).removeRecursively();
}

SC_WORKSTATION_TEST_MAIN(TestDatabaseLayer)
#include "tst_database.moc"
