// The main window: its menu, what it does when it opens and when it closes.
#include "app/mainmenu.h"
#include "app/mainwindow.h"
#include "app/updatecheck.h"
#include "data/configini.h"
#include "data/datafolder.h"
#include "data/dmconexao.h"
#include "data/inifile.h"
#include "data/loggeduser.h"
#include "settings/settingsdatasets.h"
#include "tests/support/testdatabase.h"
#include "tests/support/windowtestenvironment.h"
#include "ui/colourname.h"
#include "ui/scripteddialogs.h"
#include "ui/windowregistry.h"
#include "users/userdata.h"
#include "users/userdatasets.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <memory>

namespace {

// Answers every HTTP request with the same body and keeps what was asked.
class VersionServer : public QObject
{
public:
    // Listens on the local host with port 0, so the system picks a free port; address() reports
    // the port that was picked.
    explicit VersionServer(const QByteArray &body) : m_body(body)
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        // Each new connection gets its own readyRead handler. All of them append to the same
        // m_request, so request() returns everything received on every connection.
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *socket = m_server.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                m_request += socket->readAll();
                // Nothing is answered until the blank line that ends the HTTP headers has arrived,
                // so a request that comes in several pieces is answered only once, when it is
                // complete.
                if (!m_request.contains("\r\n\r\n")) {
                    return;
                }
                // Content-Length is the body's size (0 for an empty body) and Connection: close is
                // sent, so the client knows where the answer ends.
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                              QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n" +
                              m_body);
                // disconnectFromHost waits until the pending answer has been written before
                // closing the socket.
                socket->disconnectFromHost();
            });
        });
    }
    QString address() const
    {
        // Uses the IPv4 loopback address, matching the LocalHost address the server listens on.
        return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
    }
    QByteArray request() const { return m_request; }

private:
    QTcpServer m_server;
    QByteArray m_body;
    QByteArray m_request;
};

} // namespace

// Fixture for the main window. Several tests swap entries in the window registry for windows that
// only record that they were opened, and cleanup puts the registry back as it was.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void menuHasEveryItemShowingThoseWithAWindow();
    void moneyAndSettingsNeedLevelTwo_data();
    void moneyAndSettingsNeedLevelTwo();
    void shortcutsOpenTheirWindows();
    void paintsItselfFromTheSettings_data();
    void paintsItselfFromTheSettings();
    void openingRefreshesDatasetsAndRecomputesCosts();
    void updateCheckAsksOnlyWhenTheServerAnswers_data();
    void updateCheckAsksOnlyWhenTheServerAnswers();
    void noUpdateServerNoCheck();
    void closingRecordsTheLogoutAndOffersABackup();

private:
    void logIn(int level);
    // Puts a window that closes itself at once under that menu name; each
    // opening is recorded. What was registered before comes back afterwards.
    void registerTestWindow(const QString &name, QStringList *opened);

    WindowTestEnvironment m_env;
    // m_replaced keeps the registry entries that registerTestWindow overwrote. m_registered keeps
    // every name it added.
    QList<RegisteredWindow> m_replaced;
    QStringList m_registered;
};

void TestMainWindow::init()
{
    m_env.start({.declare = {DeclareUserDatasets, DeclareSettingsDatasets}});
}

void TestMainWindow::cleanup()
{
    // The added entries are removed before the replaced ones are put back. In the other order,
    // removing by name would also delete the entries just restored, since they share names.
    for (const QString &name : std::as_const(m_registered)) {
        WindowRegistry::remove(name);
    }
    for (const RegisteredWindow &window : std::as_const(m_replaced)) {
        WindowRegistry::add(window.name, window.className, window.create);
    }
    m_registered.clear();
    m_replaced.clear();
    m_env.stop();
}

// Adds a user with the given access level and makes that user the logged user. DB_CHECK fails the
// test if either call fails.
void TestMainWindow::logIn(int level)
{
    int id = 0;
    DB_CHECK(id = AddUser(m_env.db, QStringLiteral("ana"), QStringLiteral("1234"), level));
    DB_CHECK(SetLoggedUser(id));
}

void TestMainWindow::registerTestWindow(const QString &name, QStringList *opened)
{
    if (const RegisteredWindow *existing = WindowRegistry::find(name)) {
        m_replaced << *existing;
    }
    // The factory records the name, then returns a dialog that accepts itself as soon as the event
    // loop runs. However the main window shows it, the test never has to close it.
    WindowRegistry::add(name, QStringLiteral("TestWindow"), [opened, name]() -> QWidget * {
        *opened << name;
        auto *dialog = new QDialog;
        QTimer::singleShot(0, dialog, &QDialog::accept);
        return dialog;
    });
    m_registered << name;
}

void TestMainWindow::menuHasEveryItemShowingThoseWithAWindow()
{
    // A level-3 user is logged in, so no menu is disabled by level here.
    logIn(3);
    QStringList opened;
    // At least this one item must be visible, and triggering it must go through the registry.
    registerTestWindow(QStringLiteral("Vendas/Ponto de Vendas - Rápido"), &opened);
    TfrmPrincipal principal;
    QCOMPARE(principal.windowTitle(), QStringLiteral("Sistema Comercial - Brevantino"));
    QCOMPARE(MainMenuItems().size(), 24);
    for (const MainMenuItem &item : MainMenuItems()) {
        auto *action = principal.findChild<QAction *>(item.objectName);
        QVERIFY2(action, qPrintable(item.objectName));
        QCOMPARE(action->text(), item.caption);
        QCOMPARE(action->shortcut(), item.shortcut);
        // An action is visible exactly when a window is registered under the item's window name.
        QCOMPARE(action->isVisible(), WindowRegistry::has(item.windowName()));
    }
    QCOMPARE(principal.findChild<QAction *>("ControledeEstoque1")->text(),
             QStringLiteral("&Controle de Estoque"));
    QCOMPARE(principal.findChild<QAction *>("ControledeEstoque1")->shortcut(),
             QKeySequence(QStringLiteral("Ctrl+C")));
    QCOMPARE(principal.findChild<QAction *>("CriarOperacaodeCorte1")->text(),
             QStringLiteral("Criar &Operação de Corte"));
    QVERIFY(principal.findChild<QAction *>("PontodeVendasRapido1")->isVisible());
    QVERIFY(principal.findChild<QAction *>("Aparencia1")->isVisible());
    QVERIFY(principal.findChild<QAction *>("Usuarios1")->isVisible());
    QVERIFY(principal.findChild<QAction *>("Sobre1"));
    QVERIFY(principal.findChild<QAction *>("Sair1"));

    // Triggering the action creates the window through the registered factory, which appends the
    // name to opened.
    principal.findChild<QAction *>("PontodeVendasRapido1")->trigger();
    QCOMPARE(opened, QStringList{QStringLiteral("Vendas/Ponto de Vendas - Rápido")});
}

// Levels 0 and 1 must find the finance and settings menus disabled; levels 2 and 3 must find them
// enabled.
void TestMainWindow::moneyAndSettingsNeedLevelTwo_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("0") << 0 << false;
    QTest::newRow("1") << 1 << false;
    QTest::newRow("2") << 2 << true;
    QTest::newRow("3") << 3 << true;
}

void TestMainWindow::moneyAndSettingsNeedLevelTwo()
{
    QFETCH(int, level);
    QFETCH(bool, enabled);
    logIn(level);
    QStringList opened;
    registerTestWindow(QStringLiteral("Financeiro/Contas a Receber"), &opened);
    registerTestWindow(QStringLiteral("Configurações/Rede"), &opened);
    TfrmPrincipal principal;
    // Each of the two menus, its menu action and every visible action in it must all match the
    // expected state.
    for (const char *name : {"Financeiro1", "Configuracoes1"}) {
        QMenu *menu = principal.menu(QString::fromLatin1(name));
        QCOMPARE(menu->isEnabled(), enabled);
        QCOMPARE(menu->menuAction()->isEnabled(), enabled);
        for (QAction *action : menu->actions()) {
            if (action->isVisible()) {
                QCOMPARE(action->isEnabled(), enabled);
            }
        }
    }
    // At levels 0 and 1 both actions are disabled, and a count of 0 shows that neither window
    // opens.
    principal.findChild<QAction *>("ContasaReceber1")->trigger();
    principal.findChild<QAction *>("Rede1")->trigger();
    QCOMPARE(opened.size(), enabled ? 2 : 0);
    // The other menus stay enabled at every level.
    for (const char *name : {"Cadastros1", "Estoque1", "Producao1", "Vendas1"}) {
        QVERIFY(principal.menu(QString::fromLatin1(name))->isEnabled());
    }
}

void TestMainWindow::shortcutsOpenTheirWindows()
{
    logIn(1);
    QStringList opened;
    for (const QString &name : {QStringLiteral("Estoque/Controle de Estoque"),
                                QStringLiteral("Vendas/Ponto de Vendas - Rápido"),
                                QStringLiteral("Configurações/Caixa")}) {
        registerTestWindow(name, &opened);
    }
    TfrmPrincipal principal;
    // Key events go to the active window, so the main window is shown and made active before any
    // shortcut is sent.
    principal.show();
    QApplication::setActiveWindow(&principal);
    QVERIFY(QTest::qWaitForWindowActive(&principal));
    // Ctrl+C is the stock control item's shortcut.
    QTest::keyClick(&principal, Qt::Key_C, Qt::ControlModifier);
    // The window that opened and closed took the focus with it.
    QApplication::setActiveWindow(&principal);
    QTest::keyClick(&principal, Qt::Key_F5);
    QCOMPARE(opened, (QStringList{QStringLiteral("Estoque/Controle de Estoque"),
                                  QStringLiteral("Vendas/Ponto de Vendas - Rápido")}));
    // A level-1 user cannot reach the settings, not even through the menu's action.
    principal.findChild<QAction *>("Caixa1")->trigger();
    // Caixa is registered but sits in the settings menu, so the count stays at two.
    QCOMPARE(opened.size(), 2);
}

void TestMainWindow::paintsItselfFromTheSettings_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");
    // No settings file and an unreadable colour both fall back to the same default; valid stored
    // colours are used as they are.
    QTest::newRow("no settings file") << QString() << "$00A2A251";
    QTest::newRow("cream") << "clCream"
                           << "clCream";
    QTest::newRow("red") << "$003C3CFF"
                         << "$003C3CFF";
    QTest::newRow("unreadable colour") << "not a colour"
                                       << "$00A2A251";
}

void TestMainWindow::paintsItselfFromTheSettings()
{
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    // An empty stored value writes nothing, which leaves the settings without a colour.
    if (!stored.isEmpty()) {
        QVERIFY(WriteColour(stored));
    }
    logIn(2);
    TfrmPrincipal principal;
    QCOMPARE(principal.palette().color(QPalette::Window), ParseColourName(expected));
    // The window and Panel1 must both take the colour.
    QCOMPARE(principal.findChild<QWidget *>("Panel1")->palette().color(QPalette::Window),
             ParseColourName(expected));
}

// Opening the window must recompute each product's cost as the sum of the costs linked to it.
// Product 7 has two links, to 10,5 and to 4, so the 99 stored beforehand becomes 14,5, with a
// decimal comma.
void TestMainWindow::openingRefreshesDatasetsAndRecomputesCosts()
{
    logIn(2);
    DB_CHECK(ExecSql(
        m_env.db, QStringLiteral("insert into ESTOQUE (ID, REF, CUSTO) values (7, '7', '99')")));
    DB_CHECK(ExecSql(m_env.db, QStringLiteral("insert into CUSTOS_ALL (ID, NOME, VALOR) values "
                                              "(1, 'Tecido', '10,5')")));
    DB_CHECK(ExecSql(m_env.db, QStringLiteral("insert into CUSTOS_ALL (ID, NOME, VALOR) values "
                                              "(2, 'Costura', '4')")));
    DB_CHECK(ExecSql(m_env.db, QStringLiteral("insert into CUSTOS (ID, ID_CUSTO, ID_PROD) values "
                                              "(1, 1, 7)")));
    DB_CHECK(ExecSql(m_env.db, QStringLiteral("insert into CUSTOS (ID, ID_CUSTO, ID_PROD) values "
                                              "(2, 2, 7)")));
    // CDSconfig is inactive before the window exists, so finding it active afterwards shows that
    // opening the window activated it.
    QVERIFY(!SharedDataSet(QStringLiteral("CDSconfig")).isActive());
    TfrmPrincipal principal;
    principal.show();
    // QTRY is used because the opening work finishes only after show(), while the event loop runs.
    QTRY_VERIFY(principal.hasOpened());
    QVERIFY(SharedDataSet(QStringLiteral("CDSconfig")).isActive());
    QVERIFY(SharedDataSet(QStringLiteral("CDSempresa")).isActive());
    QCOMPARE(LoggedUserLevel(), 2);
    QCOMPARE(
        SelectValue(m_env.db, QStringLiteral("select CUSTO from ESTOQUE where ID = 7")).toString(),
        QStringLiteral("14,5"));
    // No update address is stored in this test, so no update check is created and no dialog is
    // shown.
    QVERIFY(!principal.updateCheck());
    QCOMPARE(m_env.dialogs->texts(), QStringList());
}

void TestMainWindow::updateCheckAsksOnlyWhenTheServerAnswers_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("asked");
    // A body that names a version leads to a question; an empty body leads to no dialog.
    QTest::newRow("newer version") << QByteArray("1.6") << true;
    QTest::newRow("empty answer") << QByteArray() << false;
}

void TestMainWindow::updateCheckAsksOnlyWhenTheServerAnswers()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, asked);
    VersionServer server(body);
    // The local server's address is stored under APARENCIA, key atualizacao, and the check then
    // goes to that address.
    QVERIFY(IniFile(DataFolder::configIniPath())
                .writeString(QStringLiteral("APARENCIA"), QStringLiteral("atualizacao"),
                             server.address()));
    logIn(1);
    TfrmPrincipal principal;
    principal.show();
    QTRY_VERIFY(principal.hasOpened());
    QVERIFY(principal.updateCheck());
    // The dialog checks are made only after the check has stopped running.
    QTRY_VERIFY(!principal.updateCheck()->isRunning());
    // The request line must carry the program's version 1.5 as the ver query on the version page.
    QVERIFY(server.request().startsWith("GET /software/ver_versao.php?ver=1.5 HTTP/1.1\r\n"));
    QVERIFY(server.request().contains("Accept: text/html, */*\r\n"));
    if (asked) {
        QCOMPARE(m_env.dialogs->calls().size(), 1);
        QCOMPARE(m_env.dialogs->last().kind, DialogCall::Kind::Question);
        QCOMPARE(m_env.dialogs->last().caption, QStringLiteral("Uma Nova Versão está Disponível"));
        QCOMPARE(m_env.dialogs->last().text, QStringLiteral("Deseja Visualizar?"));
    } else {
        QCOMPARE(m_env.dialogs->calls().size(), 0);
    }
}

void TestMainWindow::noUpdateServerNoCheck()
{
    logIn(1);
    TfrmPrincipal principal;
    principal.show();
    QTRY_VERIFY(principal.hasOpened());
    QVERIFY(!principal.updateCheck());
    QCOMPARE(UpdateCheck::versionUrl(QStringLiteral("www.example.com.br/"), QStringLiteral("1.5")),
             QUrl(QStringLiteral("http://www.example.com.br/software/ver_versao.php?ver=1.5")));
    QCOMPARE(
        UpdateCheck::updatePageUrl(QStringLiteral("https://example.com.br")),
        QUrl(QStringLiteral("https://example.com.br/software/atualizar_sistema_comercial.php")));
}

// Closing through Sair1 must ask about a backup, set the stored level to "0" while keeping the
// stored user name, hide the login window and delete the main window.
void TestMainWindow::closingRecordsTheLogoutAndOffersABackup()
{
    logIn(2);
    // Level 2 is stored first, so the later "0" can only have been written by the closing code.
    QVERIFY(WriteLoggedUser(QStringLiteral("ana"), 2));
    QWidget login;
    login.show();
    // The login widget is the main window's parent. Because WA_DeleteOnClose is set, closing
    // deletes the window, and the QPointer then becomes null.
    auto *principal = new TfrmPrincipal(&login);
    principal->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<TfrmPrincipal> watch(principal);
    principal->show();
    // The No answer is queued before the trigger, because the question is asked while the window
    // is closing.
    m_env.dialogs->answerNo();
    principal->findChild<QAction *>("Sair1")->trigger();

    QCOMPARE(m_env.dialogs->calls().size(), 1);
    QCOMPARE(m_env.dialogs->last().kind, DialogCall::Kind::Question);
    QCOMPARE(m_env.dialogs->last().caption, QStringLiteral("Aviso"));
    QCOMPARE(m_env.dialogs->last().text, QStringLiteral("Deseja Fazer uma Cópia de Segurança?"));
    QCOMPARE(IniFile(DataFolder::configIniPath())
                 .readString(QStringLiteral("LOGADO"), QStringLiteral("nivel"), QString()),
             QStringLiteral("0"));
    QCOMPARE(ConfigLoggedUser(), QStringLiteral("ana"));
    QVERIFY(!login.isVisible());
    // QTRY is needed because WA_DeleteOnClose deletes the widget later, from the event loop.
    QTRY_VERIFY(watch.isNull());
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
