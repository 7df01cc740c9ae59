// The embedded database is shared: while the program has DADOS.FDB open and
// in the middle of an action, the scheduled backup and a second copy of the
// program open the same file.
#include "data/datafolder.h"
#include "tests/support/testdatabase.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

class TestSharedEmbedded : public QObject
{
    Q_OBJECT

private slots:
    void backupWhileTheProgramHoldsTheFile();
};

void TestSharedEmbedded::backupWhileTheProgramHoldsTheFile()
{
    QTemporaryDir folder;
    const QString database = QDir(folder.path()).filePath(QStringLiteral("DADOS.FDB"));
    QVERIFY(QFile::copy(TestDatabase::freshCopy(QStringLiteral("shared")), database));
    QFile::setPermissions(database, QFile::ReadOwner | QFile::WriteOwner);

    // The program: its connection open, one sale of the day committed and
    // another action still running.
    Connection program;
    DB_CHECK(program.open(TestDatabase::embeddedParams(database)));
    DB_CHECK(ExecSql(program,
                     QStringLiteral("insert into CAT_FORN (ID, CATEGORIA) values (1, 'Malhas')")));
    TransactionScope running(program);
    DB_CHECK(ExecSql(program, QStringLiteral("insert into CAT_FORN (ID, CATEGORIA) values "
                                             "(2, 'ainda não gravado')")));

    QProcess admin;
    admin.setProcessChannelMode(QProcess::MergedChannels);
    admin.start(QStringLiteral(SC_ADMIN_PROGRAM),
                {QStringLiteral("backup"), QStringLiteral("--bd"), folder.path()});
    QVERIFY(admin.waitForFinished(120000));
    const QString said = QString::fromUtf8(admin.readAll());
    QVERIFY2(admin.exitCode() == 0, qPrintable(said));
    QVERIFY2(!said.contains(QStringLiteral("already opened")), qPrintable(said));
    const QRegularExpressionMatch copy =
        QRegularExpression(QStringLiteral("Cópia criada: (.+)")).match(said);
    QVERIFY2(copy.hasMatch(), qPrintable(said));

    // A good copy: it opens, has what was committed and not what was not.
    Connection restored;
    DB_CHECK(restored.open(TestDatabase::embeddedParams(copy.captured(1).trimmed())));
    QCOMPARE(
        SelectValue(restored, QStringLiteral("select list(CATEGORIA) from CAT_FORN")).toString(),
        QStringLiteral("Malhas"));
    QCOMPARE(SelectValue(restored, QStringLiteral("select count(*) from CONFIG")).toInt(), 1);

    // A second copy of the program on the same file, at the same time.
    QProcess second;
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(QStringLiteral(SC_ADMIN_PROGRAM), {QStringLiteral("upgrade"), database});
    QVERIFY(second.waitForFinished(60000));
    const QString secondSaid = QString::fromUtf8(second.readAll());
    QVERIFY2(second.exitCode() == 0, qPrintable(secondSaid));

    running.commit();
    QCOMPARE(SelectValue(program, QStringLiteral("select count(*) from CAT_FORN")).toInt(), 2);
}

QTEST_GUILESS_MAIN(TestSharedEmbedded)
#include "tst_sharedembedded.moc"
