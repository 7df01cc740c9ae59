// The Firebird layer and the transaction scope against real databases.
#include "data/database.h"
#include "data/schema.h"
#include "tests/support/testdatabase.h"

#include <QtTest>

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
    void migrationsOnEmptyAndUpToDateDatabase();

private:
    Connection m_db;
    void openFresh() { DB_CHECK(TestDatabase::openFresh(m_db)); }
};

void TestDatabaseLayer::roundTripsEveryColumnType()
{
    openFresh();
    DB_CHECK(ExecSql(m_db, "create table T (ID integer not null primary key, N varchar(10), "
                           "D date, TM time, TS timestamp, F double precision, B blob sub_type 0, "
                           "M blob sub_type text, BIG bigint, NUM numeric(15,2), FL boolean)"));
    const QByteArray picture("\x89PNG\0\x01\x02", 7);
    const QDateTime moment(QDate(2015, 3, 16), QTime(14, 30, 5, 120));
    DB_CHECK(ExecSql(m_db, "insert into T values (?,?,?,?,?,?,?,?,?,?,?)",
                     {1, QStringLiteral("Açaí ção"), QDate(2015, 12, 25), QTime(23, 59, 58),
                      moment, 1234.5, picture, QStringLiteral("memo é"), qlonglong(20150316143005),
                      12.34, true}));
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
    DB_CHECK(
        query.prepare("select cast(:a as integer) + cast(:b as integer) + cast(:a as integer) "
                      "from RDB$DATABASE"));
    DB_CHECK(query.bindValue(":a", 2));
    DB_CHECK(query.bindValue("B", 3));
    DB_CHECK(query.exec());
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toInt(), 7);
    QVERIFY_THROWS_EXCEPTION(DbError, query.bindValue(":missing", 1));
}

void TestDatabaseLayer::valuesNeverBecomeSql()
{
    openFresh();
    DB_CHECK(ExecSql(m_db, "create table T (ID integer not null primary key, N varchar(40))"));
    const QString hostile = QStringLiteral("x'); delete from T; --");
    DB_CHECK(ExecSql(m_db, "insert into T values (1, 'keep')"));
    DB_CHECK(ExecSql(m_db, "insert into T values (2, ?)", {hostile}));
    QCOMPARE(SelectValue(m_db, "select count(*) from T").toInt(), 2);
    QCOMPARE(SelectValue(m_db, "select N from T where ID = :id", {2}).toString(), hostile);
}

void TestDatabaseLayer::textLongerThanItsColumnIsRefused()
{
    openFresh();
    DB_CHECK(ExecSql(m_db, "create table T (ID integer not null primary key, N varchar(5))"));
    QVERIFY_THROWS_EXCEPTION(
        DbError, ExecSql(m_db, "insert into T values (1, ?)", {QStringLiteral("123456")}));
    DB_CHECK(ExecSql(m_db, "insert into T values (1, ?)", {QStringLiteral("ççççç")}));
    QCOMPARE(SelectValue(m_db, "select N from T").toString(), QStringLiteral("ççççç"));
}

void TestDatabaseLayer::returningGivesTheNewRow()
{
    openFresh();
    DB_CHECK(ExecSql(m_db, "create table T (ID integer not null primary key, N varchar(5), "
                           "M blob sub_type text)"));
    const QString memo = QStringLiteral("observação ").repeated(50);
    SqlQuery query(m_db);
    // Outside an action the insert commits on its own before the row is read,
    // and other statements start and end transactions in between.
    DB_CHECK(query.exec("insert into T values (7, 'a', ?) returning ID, N, M", {memo}));
    QCOMPARE(SelectValue(m_db, "select count(*) from T").toInt(), 1);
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
        inAction.exec("insert into T values (9, 'c', ?) returning M", {memo + "!"});
        if (inAction.next()) {
            readInAction = inAction.value("M").toString();
        }
    }));
    QCOMPARE(readInAction, memo + "!");
    SqlQuery update(m_db);
    DB_CHECK(update.exec("update T set N = 'b' where ID = 7"));
    QCOMPARE(update.numRowsAffected(), 1);
}

void TestDatabaseLayer::scopeRollsBackEveryWriteOfAFailedAction()
{
    openFresh();
    DB_CHECK(ExecSql(m_db, "create table T (ID integer not null primary key, N varchar(5))"));
    bool rolledBack = false;
    try {
        RunAction(m_db, [&] {
            m_db.afterRollback([&] { rolledBack = true; });
            ExecSql(m_db, "insert into T values (1, 'a')");
            ExecSql(m_db, "update T set N = 'b'");
            ExecSql(m_db, "insert into T values (1, 'dup')"); // key violation
        });
        QFAIL("the failing insert must reach the caller");
    } catch (const DbError &error) {
        QVERIFY(!error.message().isEmpty());
    }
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
        TransactionScope inner(m_db);
        DB_CHECK(ExecSql(m_db, "insert into T values (2)"));
        // left without commit: the user said no halfway
    }
    QVERIFY_THROWS_EXCEPTION(DbError, outer.commit());
    QCOMPARE(SelectValue(m_db, "select count(*) from T").toInt(), 0);
}

void TestDatabaseLayer::selectDoesNotHoldATransactionOpen()
{
    openFresh();
    // The monitoring tables are read in a transaction of their own.
    auto transactions = [this] {
        return SelectValue(m_db, "select count(*) from MON$TRANSACTIONS "
                                 "where MON$ATTACHMENT_ID = current_connection")
            .toInt();
    };
    const QString current = "select current_transaction from RDB$DATABASE";
    // Its first run prepares it; later runs read in the shared transaction.
    DB_CHECK(SelectValue(m_db, current));
    const qlonglong reader = SelectValue(m_db, current).toLongLong();
    // Reads between actions share that one transaction, however many there are.
    const int reading = transactions();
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
    DB_CHECK(other.open(TestDatabase::embeddedParams(m_db.databaseName())));
    DB_CHECK(ExecSql(other, "create table T (ID integer not null primary key)"));
    DB_CHECK(ExecSql(other, "insert into T values (1)"));
    QCOMPARE(SelectValue(m_db, "select count(*) from T").toInt(), 1);
    DB_CHECK(ExecSql(other, "insert into T values (2)"));
    QCOMPARE(SelectValue(m_db, "select count(*) from T").toInt(), 2);
    QCOMPARE(SelectValue(m_db, current).toLongLong(), reader);
    QVERIFY(SelectValue(m_db, "select MON$OLDEST_ACTIVE from MON$DATABASE").toLongLong() > reader);
    // Closing the connection ends it.
    m_db.close();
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
    const std::optional<ConnectionParams> found = TestDatabase::freshParams(throughServer);
    if (!found) {
        SKIP_OR_FAIL_WITHOUT_SERVER();
    }
    const ConnectionParams params = *found;
    Connection first;
    Connection second;
    DB_CHECK(first.open(params));
    DB_CHECK(second.open(params));
    DB_CHECK(ExecSql(first, "create table T (ID integer not null primary key, QTD integer)"));
    DB_CHECK(ExecSql(first, "insert into T values (1, 10)"));
    // The second workstation changes the row while the first holds it.
    TransactionScope scope(first);
    DB_CHECK(ExecSql(first, "update T set QTD = QTD - 3 where ID = 1"));
    bool secondDone = false;
    QTimer::singleShot(0, [&] {});
    std::thread other([&] {
        RunAction(second, [&] { ExecSql(second, "update T set QTD = QTD - 4 where ID = 1"); });
        secondDone = true;
    });
    QThread::msleep(200);
    QVERIFY(!secondDone); // it waits for the lock instead of failing
    DB_CHECK(scope.commit());
    other.join();
    QVERIFY(secondDone);
    QCOMPARE(SelectValue(first, "select QTD from T where ID = 1").toInt(), 3);
}

void TestDatabaseLayer::migrationsOnEmptyAndUpToDateDatabase()
{
    const QString path = TestDatabase::scratchFolder() + "/empty-migrate.fdb";
    QFile::remove(path);
    DB_CHECK(FbAttachment::createDatabase(path, "SYSDBA", QString()));
    Connection connection;
    DB_CHECK(connection.open(TestDatabase::embeddedParams(path)));
    QCOMPARE(SchemaVersion(connection), 0);
    QStringList applied;
    DB_CHECK(applied = ApplyMigrations(connection));
    QCOMPARE(applied.size(), AllMigrations().size());
    QCOMPARE(SchemaVersion(connection), AllMigrations().last().version);
    QCOMPARE(SelectValue(connection, "select count(*) from CONFIG").toInt(), 1);
    QCOMPARE(SelectValue(connection, "select CONTAS_INI from CONFIG").toString(),
             QStringLiteral("False"));
    QCOMPARE(SelectValue(connection, "select count(*) from EMPRESA_CONFIG").toInt(), 1);
    DB_CHECK(applied = ApplyMigrations(connection));
    QVERIFY(applied.isEmpty());

    // A migration below the newest one applied that this database never got
    // (made side by side, landed later) is applied all the same.
    const QString indexMigration = QStringLiteral("0007_movement_type_index.sql");
    QVERIFY(SchemaVersion(connection) > 7);
    DB_CHECK(ExecSql(connection, "drop index IDX_ACOMPANHAMENTO_TIPO_DT"));
    DB_CHECK(ExecSql(connection, "delete from SCHEMA_VERSION where ID = 7"));
    DB_CHECK(applied = ApplyMigrations(connection));
    QCOMPARE(applied, QStringList{indexMigration});
    QCOMPARE(SelectValue(connection, "select count(*) from RDB$INDICES where "
                                     "RDB$INDEX_NAME = 'IDX_ACOMPANHAMENTO_TIPO_DT'")
                 .toInt(),
             1);
    QCOMPARE(SelectValue(connection, "select NAME from SCHEMA_VERSION where ID = 7").toString(),
             indexMigration);
    connection.close();
    QFile::remove(path);
}

QTEST_GUILESS_MAIN(TestDatabaseLayer)
#include "tst_database.moc"
