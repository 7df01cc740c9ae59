// The server window, driven through its controls.
#include "data/configini.h"
#include "data/datafolder.h"
#include "data/inifile.h"
#include "settings/serversettings.h"
#include "settings/serverwindow.h"
#include "tests/support/testdatabase.h"
#include "ui/scripteddialogs.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class TestServerWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void opensWithTheDefaultPath();
    void updateWritesTheServerSection_data();
    void updateWritesTheServerSection();
    void updateKeepsWhatElseTheFileHolds();
    void reopeningShowsWhatWasStored();
    void unreachableDatabaseAsksBeforeSaving_data();
    void unreachableDatabaseAsksBeforeSaving();
    void reachableDatabaseIsSavedWithoutAQuestion();

private:
    // Answers yes when asked whether to save a database that did not answer.
    void update(const QString &ip, const QString &path, bool saveAnyway = true);

    // A fresh data folder for each test. Replacing it in init destroys the previous QTemporaryDir,
    // which removes its folder.
    std::unique_ptr<QTemporaryDir> m_folder;
    // Records every question and message, and gives back the queued answers.
    std::unique_ptr<ScriptedDialogService> m_dialogs;
};

void TestServerWindow::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    DataFolder::setPathForTests(m_folder->path());
    m_dialogs = std::make_unique<ScriptedDialogService>();
}

void TestServerWindow::update(const QString &ip, const QString &path, bool saveAnyway)
{
    // The answer is queued first, because the question is asked during the click.
    if (saveAnyway) {
        m_dialogs->answerYes();
    } else {
        m_dialogs->answerNo();
    }
    TConfigRede window;
    auto *ipBox = window.findChild<QLineEdit *>("Edit1");
    auto *pathBox = window.findChild<QLineEdit *>("Edit2");
    // Cleared first, since the window opens with stored or default values.
    ipBox->clear();
    pathBox->clear();
    QTest::keyClicks(ipBox, ip);
    QTest::keyClicks(pathBox, path);
    QTest::mouseClick(window.findChild<QPushButton *>("Button1"), Qt::LeftButton);
}

void TestServerWindow::opensWithTheDefaultPath()
{
    TConfigRede window;
    QCOMPARE(window.windowTitle(), QStringLiteral("Atualizar Servidor"));
    QCOMPARE(window.findChild<QLineEdit *>("Edit1")->text(), QString());
    QCOMPARE(window.findChild<QLineEdit *>("Edit2")->text(), QStringLiteral("C:/BD/DADOS.FDB"));
    QCOMPARE(window.findChild<QPushButton *>("Button1")->text(), QStringLiteral("ATUALIZAR"));
}

void TestServerWindow::updateWritesTheServerSection_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("database");
    // The database value is ip:path, so with both boxes empty it is just the colon.
    QTest::newRow("server on the network") << "192.168.0.10"
                                           << "C:/BD/DADOS.FDB"
                                           << "192.168.0.10:C:/BD/DADOS.FDB";
    QTest::newRow("this machine") << "localhost"
                                  << "/srv/bd/DADOS.FDB"
                                  << "localhost:/srv/bd/DADOS.FDB";
    QTest::newRow("nothing typed") << ""
                                   << ""
                                   << ":";
}

void TestServerWindow::updateWritesTheServerSection()
{
    QFETCH(QString, ip);
    QFETCH(QString, path);
    QFETCH(QString, database);
    update(ip, path);
    // No server answers at these addresses here: saved after the question.
    QCOMPARE(m_dialogs->texts().last(), QStringLiteral("Atualizado com Sucesso"));

    const IniFile settings(DataFolder::configIniPath());
    // A missing key reads as (missing), so an absent key fails the compare instead of passing as
    // an empty value.
    const auto read = [&settings](const char *key) {
        return settings.readString(QStringLiteral("COMERCIAL"), QString::fromLatin1(key),
                                   QStringLiteral("(missing)"));
    };
    QCOMPARE(read("Database"), database);
    QCOMPARE(read("DriverName"), QStringLiteral("Interbase"));
    QCOMPARE(read("RoleName"), QStringLiteral("RoleName"));
    QCOMPARE(read("User_Name"), QStringLiteral("sysdba"));
    QCOMPARE(read("ServerCharSet"), QString());
    QCOMPARE(read("SQLDialect"), QStringLiteral("1"));
    QCOMPARE(read("BlobSize"), QStringLiteral("-1"));
    QCOMPARE(read("CommitRetain"), QStringLiteral("False"));
    QCOMPARE(read("WaitOnLocks"), QStringLiteral("True"));
    QCOMPARE(read("ErrorResourceFile"), QString());
    QCOMPARE(read("LocaleCode"), QStringLiteral("0000"));
    QCOMPARE(read("Interbase TransIsolation"), QStringLiteral("ReadCommited"));
    QCOMPARE(read("Trim Char"), QStringLiteral("False"));
    // The key is there, but the database password never lands in the file.
    QCOMPARE(read("Password"), QString());
    QFile file(DataFolder::configIniPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Searches the raw file, so the password is caught under any key.
    QVERIFY(!file.readAll().contains(DatabasePassword().toUtf8()));
    QCOMPARE(ConfigServerDatabase(), database);
}

void TestServerWindow::updateKeepsWhatElseTheFileHolds()
{
    QFile file(DataFolder::configIniPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("; feito a mao\n[APARENCIA]\nCOR=clCream\n[COMERCIAL]\nExtra=1\n");
    file.close();
    update(QStringLiteral("192.168.0.10"), QStringLiteral("C:/BD/DADOS.FDB"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY(text.contains("; feito a mao"));
    QVERIFY(text.contains("Extra=1"));
    // The colour in the other section can still be read.
    QCOMPARE(ConfigColour(), QStringLiteral("clCream"));
}

void TestServerWindow::reopeningShowsWhatWasStored()
{
    update(QStringLiteral("10.0.0.7"), QStringLiteral("D:/DADOS/LOJA.FDB"));
    // The window also writes a separate server settings file, whose dados field holds the path.
    QVERIFY(QFile::exists(ServerSettingsPath()));
    TConfigRede window;
    QCOMPARE(window.findChild<QLineEdit *>("Edit1")->text(), QStringLiteral("10.0.0.7"));
    QCOMPARE(window.findChild<QLineEdit *>("Edit2")->text(), QStringLiteral("D:/DADOS/LOJA.FDB"));
    QCOMPARE(ReadServerSettings().dados, QStringLiteral("D:/DADOS/LOJA.FDB"));
}

void TestServerWindow::unreachableDatabaseAsksBeforeSaving_data()
{
    QTest::addColumn<bool>("saveAnyway");
    QTest::newRow("saved anyway") << true;
    QTest::newRow("not saved") << false;
}

void TestServerWindow::unreachableDatabaseAsksBeforeSaving()
{
    QFETCH(bool, saveAnyway);
    // Port 1 on loopback, written as host/port; the test expects the connection to fail there, so
    // the question comes up.
    update(QStringLiteral("127.0.0.1/1"), QStringLiteral("/srv/bd/DADOS.FDB"), saveAnyway);
    QVERIFY(m_dialogs->calls().first().kind == DialogCall::Kind::Question);
    const QString asked = m_dialogs->calls().first().text;
    QVERIFY2(asked.contains(QStringLiteral("127.0.0.1/1:/srv/bd/DADOS.FDB")), qPrintable(asked));
    QVERIFY2(asked.contains(QStringLiteral("Detalhe: ")), qPrintable(asked));
    // The question quotes the database string, carries a detail line and ends by asking whether to
    // save anyway.
    QVERIFY2(asked.endsWith(QStringLiteral("Gravar assim mesmo?")), qPrintable(asked));
    if (saveAnyway) {
        QCOMPARE(m_dialogs->texts().last(), QStringLiteral("Atualizado com Sucesso"));
        QCOMPARE(ConfigServerDatabase(), QStringLiteral("127.0.0.1/1:/srv/bd/DADOS.FDB"));
    } else {
        // The workstation keeps the database it had.
        QCOMPARE(m_dialogs->calls().size(), 1);
        // Nothing was written: the configured database stays empty and no server settings file
        // appears.
        QCOMPARE(ConfigServerDatabase(), QString());
        QVERIFY(!QFile::exists(ServerSettingsPath()));
    }
}

void TestServerWindow::reachableDatabaseIsSavedWithoutAQuestion()
{
    if (!TestDatabase::serverAvailable()) {
        SKIP_OR_FAIL_WITHOUT_SERVER();
    }
    const ConnectionParams server = TestDatabase::freshServerDatabase(QStringLiteral("rede"));
    // Sets the password that the window's connection check is expected to read from the
    // environment.
    qputenv("SISTEMA_COMERCIAL_DB_PASSWORD", server.password.toUtf8());
    const qsizetype colon = server.database.indexOf(QLatin1Char(':'));
    // Splits host:path at the first colon, one part into each box.
    update(server.database.left(colon), server.database.mid(colon + 1));
    // A database that answers brings no question, only the success message.
    QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("Atualizado com Sucesso")});
    QCOMPARE(ConfigServerDatabase(), server.database);
}

QTEST_MAIN(TestServerWindow)
#include "tst_serverwindow.moc"
