/*
 * Exercises the functions that read and write the program's INI configuration, each against its
 * own config file in a fresh temporary folder. Before every test, init points DataFolder at a new
 * empty directory, so each test starts with no config file. writeConfig seeds hand-written bytes,
 * and readConfig returns the exact bytes afterwards, so a test can compare the whole file. Readers
 * are checked for their fallbacks on a missing file or an empty value. Writers are checked for how
 * they create a section, or rewrite one while keeping line endings, key spelling, other sections
 * and comment lines.
 */
#include "data/configini.h"
#include "data/datafolder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestConfigIni : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void readsDefaultsWithoutFile();
    void treatsEmptyAppearanceAsMissing();
    void writesServerSection();
    void rewritesServerSectionInPlace();
    void recordsLogin();
    void readsHandEditedValues();
    void roundTripsPayrollOptions_data();
    void roundTripsPayrollOptions();

private:
    void writeConfig(const QByteArray &bytes) const;
    QByteArray readConfig() const;

    // Holds the directory DataFolder points at; replaced in every init, so only the current test's
    // folder exists.
    QScopedPointer<QTemporaryDir> m_temporary;
};

void TestConfigIni::init()
{
    // Resetting destroys the previous test's QTemporaryDir, which removes that folder and its
    // files, so no config file carries over between tests.
    m_temporary.reset(new QTemporaryDir);
    QVERIFY(m_temporary->isValid());
    // The BD subfolder becomes the data folder, and both helpers below resolve configIniPath from
    // it.
    DataFolder::setPathForTests(m_temporary->filePath(QStringLiteral("BD")));
    // Set before each test and removed again in cleanup, so its value never outlives one test.
    qputenv("SISTEMA_COMERCIAL_DB_PASSWORD", "senha-de-teste");
}

void TestConfigIni::cleanup()
{
    qunsetenv("SISTEMA_COMERCIAL_DB_PASSWORD");
}

void TestConfigIni::writeConfig(const QByteArray &bytes) const
{
    // WriteOnly truncates any earlier file; if opening fails, QVERIFY records the failure and
    // returns before anything is written.
    QFile file(DataFolder::configIniPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray TestConfigIni::readConfig() const
{
    QFile file(DataFolder::configIniPath());
    // A missing file reads as empty bytes, so comparing it against expected content fails cleanly
    // instead of stopping the run.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestConfigIni::readsDefaultsWithoutFile()
{
    // With no file, each reader falls back to a fixed default, an empty string or zero, and
    // ConfigIcon returns whatever default it is given.
    QCOMPARE(ConfigColour(), QStringLiteral("$00A2A251"));
    QCOMPARE(ConfigPicture1(), QStringLiteral("image/logomarca.jpg"));
    QCOMPARE(ConfigPicture2(), QString());
    QCOMPARE(ConfigIcon(QStringLiteral("image/icone.ico")), QStringLiteral("image/icone.ico"));
    QCOMPARE(ConfigIcon(QString()), QString());
    QCOMPARE(ConfigLoggedUser(), QString());
    QCOMPARE(ConfigLoggedLevel(), 0);
    QCOMPARE(ConfigCycle(), QString());
    QCOMPARE(ConfigAgendaDays(), 0);
    QCOMPARE(ConfigServerDatabase(), QString());
    QCOMPARE(ConfigFtpHost(), QString());
    const PayrollOptions payroll = ConfigPayrollOptions();
    QVERIFY(!payroll.debits && !payroll.credits && !payroll.inss && !payroll.familyAllowance);
    // Reading alone must never create the file.
    QVERIFY(!QFile::exists(DataFolder::configIniPath()));
}

void TestConfigIni::treatsEmptyAppearanceAsMissing()
{
    // Keys present with empty values count as unset, so the same defaults as for a missing file
    // come back.
    writeConfig("[APARENCIA]\nCOR=\nfoto1=\nicone=\n");
    QCOMPARE(ConfigColour(), QStringLiteral("$00A2A251"));
    QCOMPARE(ConfigPicture1(), QStringLiteral("image/logomarca.jpg"));
    QCOMPARE(ConfigIcon(QStringLiteral("C:/Sistema Comercial - Brevantino/image/icone.ico")),
             QStringLiteral("C:/Sistema Comercial - Brevantino/image/icone.ico"));
}

void TestConfigIni::writesServerSection()
{
    QVERIFY(WriteServerSection(QStringLiteral("192.168.0.10"), QStringLiteral("C:/BD/DADOS.FDB")));

    QCOMPARE(ConfigServerDatabase(), QStringLiteral("192.168.0.10:C:/BD/DADOS.FDB"));
    QCOMPARE(readConfig(), QByteArray("[COMERCIAL]\n"
                                      "DriverName=Interbase\n"
                                      "Database=192.168.0.10:C:/BD/DADOS.FDB\n"
                                      "RoleName=RoleName\n"
                                      "User_Name=sysdba\n"
                                      "Password=\n"
                                      "ServerCharSet=\n"
                                      "SQLDialect=1\n"
                                      "BlobSize=-1\n"
                                      "CommitRetain=False\n"
                                      "WaitOnLocks=True\n"
                                      "ErrorResourceFile=\n"
                                      "LocaleCode=0000\n"
                                      "Interbase TransIsolation=ReadCommited\n"
                                      "Trim Char=False\n"));
}

void TestConfigIni::rewritesServerSectionInPlace()
{
    // A CRLF file with another section before it, a stale Database, a hand-changed SQLDialect and
    // a comment line at the end.
    writeConfig("[LOGADO]\r\nusuario=Ana\r\n\r\n[COMERCIAL]\r\nDatabase=antigo:x.fdb\r\n"
                "SQLDialect=3\r\n; set by hand\r\n");
    // Empty host and path are still accepted, and Database becomes just the ':' separator.
    QVERIFY(WriteServerSection(QString(), QString()));

    QCOMPARE(ConfigServerDatabase(), QStringLiteral(":"));
    // The rewrite keeps CRLF and leaves [LOGADO] as it was. Existing keys are updated where they
    // stand, missing keys are added after them in the fixed order, and the comment line stays at
    // the section's end.
    QCOMPARE(readConfig(), QByteArray("[LOGADO]\r\nusuario=Ana\r\n\r\n[COMERCIAL]\r\n"
                                      "Database=:\r\n"
                                      "SQLDialect=1\r\n"
                                      "DriverName=Interbase\r\n"
                                      "RoleName=RoleName\r\n"
                                      "User_Name=sysdba\r\n"
                                      "Password=\r\n"
                                      "ServerCharSet=\r\n"
                                      "BlobSize=-1\r\n"
                                      "CommitRetain=False\r\n"
                                      "WaitOnLocks=True\r\n"
                                      "ErrorResourceFile=\r\n"
                                      "LocaleCode=0000\r\n"
                                      "Interbase TransIsolation=ReadCommited\r\n"
                                      "Trim Char=False\r\n"
                                      "; set by hand\r\n"));
}

void TestConfigIni::recordsLogin()
{
    // User and level are written in one call and read back through separate readers.
    QVERIFY(WriteLoggedUser(QStringLiteral("Ana"), 3));
    QCOMPARE(ConfigLoggedUser(), QStringLiteral("Ana"));
    QCOMPARE(ConfigLoggedLevel(), 3);

    // Rewriting only the level keeps the user line, and the file holds nothing but the [LOGADO]
    // section.
    QVERIFY(WriteLoggedLevel(0));
    QCOMPARE(readConfig(), QByteArray("[LOGADO]\nusuario=Ana\nnivel=0\n"));
}

void TestConfigIni::readsHandEditedValues()
{
    // Section and key names come in mixed case, as a person might type them, and lookups still
    // find them; a non-numeric day count reads as 0.
    writeConfig("[aparencia]\nCOR=clCream\nFOTO1=C:/fotos/loja.jpg\nfoto2=/srv/logo.png\n"
                "ciclo=21\nftp=ftp.loja.example\nuser=loja\npass=segredo\n"
                "[AGENDA]\ndia=abc\n");
    QCOMPARE(ConfigColour(), QStringLiteral("clCream"));
    QCOMPARE(ConfigPicture1(), QStringLiteral("C:/fotos/loja.jpg"));
    QCOMPARE(ConfigPicture2(), QStringLiteral("/srv/logo.png"));
    QCOMPARE(ConfigCycle(), QStringLiteral("21"));
    QCOMPARE(ConfigFtpHost(), QStringLiteral("ftp.loja.example"));
    QCOMPARE(ConfigFtpUser(), QStringLiteral("loja"));
    QCOMPARE(ConfigFtpPassword(), QStringLiteral("segredo"));
    QCOMPARE(ConfigAgendaDays(), 0);

    // Each writer changes its line in place and keeps the lowercase section name and each key's
    // own spelling. An empty picture is written as an empty value, foto2=, and the key is not
    // removed.
    QVERIFY(WriteAgendaDays(7));
    QCOMPARE(ConfigAgendaDays(), 7);
    QVERIFY(WriteColour(QStringLiteral("$00FFFFFF")));
    QVERIFY(WritePictures(QStringLiteral("image/logomarca.jpg"), QString()));
    QVERIFY(WriteCycle(QStringLiteral("30")));
    QCOMPARE(readConfig(),
             QByteArray("[aparencia]\nCOR=$00FFFFFF\nFOTO1=image/logomarca.jpg\nfoto2=\n"
                        "ciclo=30\nftp=ftp.loja.example\nuser=loja\npass=segredo\n"
                        "[AGENDA]\ndia=7\n"));
}

void TestConfigIni::roundTripsPayrollOptions_data()
{
    // Each row pairs four flags with the exact file they must produce: a set flag is written as
    // SIM, a clear one as an empty value.
    QTest::addColumn<bool>("debits");
    QTest::addColumn<bool>("credits");
    QTest::addColumn<bool>("inss");
    QTest::addColumn<bool>("familyAllowance");
    QTest::addColumn<QByteArray>("file");

    QTest::newRow("none") << false << false << false << false
                          << QByteArray("[PAGTO]\nDEBITOS=\nCREDITOS=\nINSS=\nSALFAM=\n");
    QTest::newRow("inss and family") << false << false << true << true
                                     << QByteArray("[PAGTO]\nDEBITOS=\nCREDITOS=\nINSS=SIM\n"
                                                   "SALFAM=SIM\n");
    QTest::newRow("all") << true << true << true << true
                         << QByteArray("[PAGTO]\nDEBITOS=SIM\nCREDITOS=SIM\nINSS=SIM\n"
                                       "SALFAM=SIM\n");
}

void TestConfigIni::roundTripsPayrollOptions()
{
    QFETCH(bool, debits);
    QFETCH(bool, credits);
    QFETCH(bool, inss);
    QFETCH(bool, familyAllowance);
    QFETCH(QByteArray, file);

    // The brace list follows PayrollOptions' member order; writing, comparing the bytes and
    // reading back checks both directions for each row.
    QVERIFY(WritePayrollOptions({debits, credits, inss, familyAllowance}));
    QCOMPARE(readConfig(), file);
    const PayrollOptions read = ConfigPayrollOptions();
    QCOMPARE(read.debits, debits);
    QCOMPARE(read.credits, credits);
    QCOMPARE(read.inss, inss);
    QCOMPARE(read.familyAllowance, familyAllowance);
}

QTEST_GUILESS_MAIN(TestConfigIni)
#include "tst_configini.moc"
