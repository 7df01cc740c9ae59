// The server window, driven through its controls.
#include "data/configini.h"
#include "data/datafolder.h"
#include "data/inifile.h"
#include "settings/serversettings.h"
#include "settings/serverwindow.h"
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

private:
    void update(const QString &ip, const QString &path);

    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<ScriptedDialogService> m_dialogs;
};

void TestServerWindow::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    DataFolder::setPathForTests(m_folder->path());
    m_dialogs = std::make_unique<ScriptedDialogService>();
}

void TestServerWindow::update(const QString &ip, const QString &path)
{
    TConfigRede window;
    auto *ipBox = window.findChild<QLineEdit *>("Edit1");
    auto *pathBox = window.findChild<QLineEdit *>("Edit2");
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
    QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("Atualizado com Sucesso")});

    const IniFile settings(DataFolder::configIniPath());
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
    QCOMPARE(ConfigColour(), QStringLiteral("clCream"));
}

void TestServerWindow::reopeningShowsWhatWasStored()
{
    update(QStringLiteral("10.0.0.7"), QStringLiteral("D:/DADOS/LOJA.FDB"));
    QVERIFY(QFile::exists(ServerSettingsPath()));
    TConfigRede window;
    QCOMPARE(window.findChild<QLineEdit *>("Edit1")->text(), QStringLiteral("10.0.0.7"));
    QCOMPARE(window.findChild<QLineEdit *>("Edit2")->text(), QStringLiteral("D:/DADOS/LOJA.FDB"));
    QCOMPARE(ReadServerSettings().dados, QStringLiteral("D:/DADOS/LOJA.FDB"));
}

QTEST_MAIN(TestServerWindow)
#include "tst_serverwindow.moc"
