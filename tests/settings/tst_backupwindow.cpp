// The backup window, driven through its controls.
#include "data/configini.h"
#include "data/datafolder.h"
#include "data/dmconexao.h"
#include "data/inifile.h"
#include "settings/backupwindow.h"
#include "settings/settingsdatasets.h"
#include "tests/support/testdatabase.h"
#include "tests/support/windowtestenvironment.h"
#include "ui/scripteddialogs.h"
#include "users/userdatasets.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <memory>

namespace {

// An FTP server that turns every login down, as one with a wrong password does.
class RefusingFtpServer : public QObject
{
public:
    RefusingFtpServer()
    {
        // Port 0 lets the system pick a free port, so runs side by side do not collide; host()
        // reports the port that was chosen.
        m_server.listen(QHostAddress::LocalHost, 0);
        // Each connection is greeted, and then every complete line gets the answer a server would
        // give if it took the user name and turned down every password, so any login ends in a 530
        // reply.
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *socket = m_server.nextPendingConnection();
            socket->write("220 Servidor de testes\r\n");
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                while (socket->canReadLine()) {
                    const QByteArray line = socket->readLine().trimmed();
                    // Only the first four bytes are kept, which is the verb. That is enough to
                    // check the order of commands, and the text sent with PASS is never stored.
                    m_commands << line.left(4);
                    if (line.startsWith("USER")) {
                        socket->write("331 Senha, por favor\r\n");
                    } else if (line.startsWith("PASS")) {
                        socket->write("530 Login incorrect.\r\n");
                    } else if (line.startsWith("QUIT")) {
                        socket->write("221 Tchau\r\n");
                        socket->disconnectFromHost();
                    } else {
                        // Anything else sent before a login, the TLS request included, gets 530.
                        // The test expects the client to go on to USER and PASS after that.
                        socket->write("530 Please login with USER and PASS.\r\n");
                    }
                }
            });
        });
    }
    // Host and port, in the host:port form that the ftp key takes in the upload test.
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(m_server.serverPort()); }
    // Verbs in the order they arrived, across every connection.
    QList<QByteArray> commands() const { return m_commands; }

private:
    QTcpServer m_server;
    QList<QByteArray> m_commands;
};

} // namespace

class TestBackupWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void startsOnlyWhereTheDatabaseLies_data();
    void startsOnlyWhereTheDatabaseLies();
    void secondCopyToTheSameNameIsRefused();
    void chosenNameGetsTheExtension();
    void refusedUploadShowsItsErrorAndNoSuccess();

private:
    // Holds the database connection, the scripted dialogs that record each message shown, and the
    // data folder. It is started in init and stopped in cleanup around each test function.
    WindowTestEnvironment m_env;
};

void TestBackupWindow::init()
{
    // The program's database lives in the data folder and is open while
    // the copy is made.
    m_env.start({.declare = {DeclareUserDatasets, DeclareSettingsDatasets},
                 .databaseInDataFolder = QStringLiteral("DADOS.FDB")});
}

void TestBackupWindow::cleanup()
{
    m_env.stop();
}

void TestBackupWindow::startsOnlyWhereTheDatabaseLies_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<bool>("enabled");
    // Only the row with another machine disables Start and shows the message asking for the copy
    // to be made on the server.
    QTest::newRow("no server: the embedded file") << QString() << true;
    QTest::newRow("server on this machine") << "localhost:C:/BD/DADOS.FDB" << true;
    QTest::newRow("server elsewhere") << "192.168.0.5:C:/BD/DADOS.FDB" << false;
}

void TestBackupWindow::startsOnlyWhereTheDatabaseLies()
{
    QFETCH(QString, server);
    QFETCH(bool, enabled);
    // An empty server leaves the ini untouched, so the window falls back to the database file in
    // the data folder.
    if (!server.isEmpty()) {
        QVERIFY(IniFile(DataFolder::configIniPath())
                    .writeString(QStringLiteral("COMERCIAL"), QStringLiteral("Database"), server));
    }
    TBackupBD window;
    QCOMPARE(window.windowTitle(), QStringLiteral("Copia de Segurança"));
    QCOMPARE(window.findChild<QPushButton *>("Button1")->isEnabled(), enabled);
    QCOMPARE(m_env.dialogs->texts(),
             enabled ? QStringList()
                     : QStringList{QStringLiteral("Efetue a Cópia de Segurança no Servidor")});
    // The source box shows the configured string exactly as written, or the data-folder path when
    // none is set.
    const QString source = window.findChild<QLineEdit *>("Edit1")->text();
    QCOMPARE(source,
             server.isEmpty() ? DataFolder::filePath(QStringLiteral("DADOS.FDB")) : server);
    const QString destination =
        QDir::fromNativeSeparators(window.findChild<QLineEdit *>("Edit2")->text());
    // The destination lies in the Backup folder under the data folder, with a 14-digit stamp
    // between the database name and the extension. Escaping keeps any regex characters in the
    // temporary path literal.
    QVERIFY(QRegularExpression(QRegularExpression::escape(m_env.folderPath()) +
                               QStringLiteral("/Backup/DADOS\\d{14}\\.FDB"))
                .match(destination)
                .hasMatch());
}

void TestBackupWindow::secondCopyToTheSameNameIsRefused()
{
    DB_CHECK(
        ExecSql(m_env.db, QStringLiteral("insert into CLIENTES (ID, NOME) values (1, 'Maria')")));
    TBackupBD window;
    ShowAndActivate(window);
    // Taken after the window is shown, so the later compare catches the window resizing or moving
    // when long engine output lands in Label3.
    const QRect opened = window.geometry();
    auto *start = window.findChild<QPushButton *>("Button1");
    const QString destination =
        QDir::fromNativeSeparators(window.findChild<QLineEdit *>("Edit2")->text());
    QTest::mouseClick(start, Qt::LeftButton);
    QCOMPARE(m_env.dialogs->texts(),
             QStringList{QStringLiteral("O arquivo foi copiado com sucesso")});
    QCOMPARE(window.findChild<QProgressBar *>("ProgressBar1")->value(), 100);
    const QDateTime written = QFileInfo(destination).lastModified();

    QTest::mouseClick(start, Qt::LeftButton);
    QCOMPARE(m_env.dialogs->texts(),
             (QStringList{QStringLiteral("O arquivo foi copiado com sucesso"),
                          QStringLiteral("Não foi possível copiar o arquivo")}));
    // An unchanged modification time shows that the refused copy did not overwrite the first one.
    QCOMPARE(QFileInfo(destination).lastModified(), written);
    // However long the engine's lines, the window keeps its size and place.
    QVERIFY(!window.findChild<QLabel *>("Label3")->text().isEmpty());
    // Lets pending layout events run before the compare, otherwise a deferred resize would go
    // unseen.
    QCoreApplication::processEvents();
    QCOMPARE(window.geometry(), opened);

    // Opening the copy as an embedded database shows it is a working database that holds the row
    // inserted before the copy.
    Connection copy;
    DB_CHECK(copy.open(TestDatabase::embeddedParams(destination)));
    QCOMPARE(
        SelectValue(copy, QStringLiteral("select NOME from CLIENTES where ID = 1")).toString(),
        QStringLiteral("Maria"));
}

void TestBackupWindow::chosenNameGetsTheExtension()
{
    TBackupBD window;
    const QString chosen = QDir(m_env.folderPath()).filePath(QStringLiteral("bk1"));
    // Queues the text that the next save dialog returns.
    m_env.dialogs->answerText(chosen);
    QTest::mouseClick(window.findChild<QPushButton *>("SpeedButton1"), Qt::LeftButton);
    QCOMPARE(m_env.dialogs->last().kind, DialogCall::Kind::SaveFile);
    QCOMPARE(window.findChild<QLineEdit *>("Edit2")->text(), chosen + QStringLiteral(".FDB"));
    QTest::mouseClick(window.findChild<QPushButton *>("Button1"), Qt::LeftButton);
    QCOMPARE(m_env.dialogs->last().text, QStringLiteral("O arquivo foi copiado com sucesso"));
    QVERIFY(QFileInfo::exists(chosen + QStringLiteral(".FDB")));
}

void TestBackupWindow::refusedUploadShowsItsErrorAndNoSuccess()
{
    RefusingFtpServer server;
    IniFile settings(DataFolder::configIniPath());
    QVERIFY(settings.writeStrings(QStringLiteral("APARENCIA"),
                                  {{QStringLiteral("ftp"), server.host()},
                                   {QStringLiteral("user"), QStringLiteral("loja")},
                                   {QStringLiteral("pass"), QStringLiteral("segredo123")}}));
    TBackupBD window;
    const QString destination =
        QDir::fromNativeSeparators(window.findChild<QLineEdit *>("Edit2")->text());
    window.findChild<QCheckBox *>("CheckBox1")->setChecked(true);
    QTest::mouseClick(window.findChild<QPushButton *>("Button1"), Qt::LeftButton);

    // Exactly one dialog is shown, and it is the error.
    QCOMPARE(m_env.dialogs->calls().size(), 1);
    QCOMPARE(m_env.dialogs->last().kind, DialogCall::Kind::Error);
    QVERIFY2(m_env.dialogs->last().text.contains(QStringLiteral("530")),
             qPrintable(m_env.dialogs->last().text));
    QVERIFY(!m_env.dialogs->texts().contains(QStringLiteral("O arquivo foi copiado com sucesso")));
    for (const QString &text : m_env.dialogs->texts()) {
        QVERIFY(!text.contains(QStringLiteral("segredo123")));
    }
    for (const QLabel *label : window.findChildren<QLabel *>()) {
        QVERIFY(!label->text().contains(QStringLiteral("segredo123")));
    }
    // TLS is asked for before the login; this server has none, so the login
    // goes on as before.
    QVERIFY(!server.commands().isEmpty());
    QCOMPARE(server.commands().first(), QByteArray("AUTH"));
    // indexOf gives -1 for a verb that never arrived, so a missing PASS fails here, since AUTH
    // sits at index 0.
    QVERIFY(server.commands().indexOf("PASS") > server.commands().indexOf("AUTH"));
    // The local copy stays.
    QVERIFY(QFileInfo::exists(destination));
}

QTEST_MAIN(TestBackupWindow)
#include "tst_backupwindow.moc"
