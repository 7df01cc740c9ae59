// The login window, driven through its controls.
#include "app/mainwindow.h"
#include "data/configini.h"
#include "data/datafolder.h"
#include "data/dmconexao.h"
#include "data/loggeduser.h"
#include "settings/settingsdatasets.h"
#include "tests/support/testdatabase.h"
#include "tests/support/windowtestenvironment.h"
#include "ui/scripteddialogs.h"
#include "users/loginthrottle.h"
#include "users/loginwindow.h"
#include "users/passwordhash.h"
#include "users/userdata.h"
#include "users/userdatasets.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

#include <memory>

class TestLoginWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void loginRecordsTheUserAndOpensTheMainWindow_data();
    void loginRecordsTheUserAndOpensTheMainWindow();
    void wrongPasswordIsRefused_data();
    void wrongPasswordIsRefused();
    void enterInThePasswordBoxLogsIn();
    void passwordBoxTakesDigitsOnly();
    void firstStartAsksForTheFirstUser();
    void repeatedFailuresMakeTheNextTryWait();
    void theWaitSurvivesARestartForThatNameOnly();
    void everyLoginCostsOneKeyDerivation_data();
    void everyLoginCostsOneKeyDerivation();

private:
    void type(TfrmSenha &login, const QString &name, const QString &password);
    TfrmPrincipal *mainWindow() const;

    // Supplies the database (db) and the scripted dialogs (dialogs) that every test reads; init()
    // starts it and cleanup() stops it.
    WindowTestEnvironment m_env;
};

// The user and settings datasets are declared before each test. After that, a successful login
// opens a TfrmPrincipal, which mainWindow() finds among the top-level widgets.
void TestLoginWindow::init()
{
    m_env.start({.declare = {DeclareUserDatasets, DeclareSettingsDatasets}});
    OpenMainWindowAfterLogin();
}

void TestLoginWindow::cleanup()
{
    // Freed without closing: closing asks about the backup and ends the run.
    delete mainWindow();
    m_env.stop();
}

// Gives the first top-level TfrmPrincipal, or null when none is open; the refusal tests use that
// null to show no main window was opened.
TfrmPrincipal *TestLoginWindow::mainWindow() const
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *principal = qobject_cast<TfrmPrincipal *>(widget)) {
            return principal;
        }
    }
    return nullptr;
}

// Edit1 takes the name and Edit2 the password; typing through key events lets the password box's
// digit filter act.
void TestLoginWindow::type(TfrmSenha &login, const QString &name, const QString &password)
{
    QTest::keyClicks(login.findChild<QLineEdit *>("Edit1"), name);
    QTest::keyClicks(login.findChild<QLineEdit *>("Edit2"), password);
}

// The Financeiro1 and Configuracoes1 menus are enabled only from level 2 up, while Vendas1 is
// enabled at every level.
void TestLoginWindow::loginRecordsTheUserAndOpensTheMainWindow_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("moneyAndSettings");
    QTest::newRow("level 0") << 0 << false;
    QTest::newRow("level 1") << 1 << false;
    QTest::newRow("level 2") << 2 << true;
    QTest::newRow("level 3") << 3 << true;
}

void TestLoginWindow::loginRecordsTheUserAndOpensTheMainWindow()
{
    QFETCH(int, level);
    QFETCH(bool, moneyAndSettings);
    // A level-3 user is added first, so the login has to match ana's own row. Because users exist,
    // the window does not ask for a first user.
    DB_CHECK(AddUser(m_env.db, QStringLiteral("outro"), QStringLiteral("9999"), 3));
    DB_CHECK(AddUser(m_env.db, QStringLiteral("ana"), QStringLiteral("1234"), level));
    TfrmSenha login;
    QCOMPARE(login.windowTitle(), QStringLiteral("Login"));
    QVERIFY(!login.asksFirstUser());
    type(login, QStringLiteral("ana"), QStringLiteral("1234"));
    QTest::mouseClick(login.findChild<QPushButton *>("Button1"), Qt::LeftButton);

    // A successful login shows one message and records the name and level both in the settings and
    // in memory.
    QCOMPARE(m_env.dialogs->texts(), QStringList{QStringLiteral("Login Validado com Sucesso")});
    QCOMPARE(ConfigLoggedUser(), QStringLiteral("ana"));
    QCOMPARE(ConfigLoggedLevel(), level);
    QCOMPARE(LoggedUserLevel(), level);
    TfrmPrincipal *principal = mainWindow();
    QVERIFY(principal);
    QVERIFY(principal->isVisible());
    QCOMPARE(principal->menu(QStringLiteral("Financeiro1"))->isEnabled(), moneyAndSettings);
    QCOMPARE(principal->menu(QStringLiteral("Configuracoes1"))->isEnabled(), moneyAndSettings);
    QVERIFY(principal->menu(QStringLiteral("Vendas1"))->isEnabled());
}

// All four rows get the same refusal. "ANA" is refused, so names are matched with case.
void TestLoginWindow::wrongPasswordIsRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::newRow("wrong password") << "ana"
                                    << "4321";
    QTest::newRow("unknown user") << "bia"
                                  << "1234";
    QTest::newRow("name in other case") << "ANA"
                                        << "1234";
    QTest::newRow("nothing typed") << ""
                                   << "";
}

void TestLoginWindow::wrongPasswordIsRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    DB_CHECK(AddUser(m_env.db, QStringLiteral("ana"), QStringLiteral("1234"), 2));
    TfrmSenha login;
    type(login, name, password);
    QTest::mouseClick(login.findChild<QPushButton *>("Button1"), Qt::LeftButton);
    QCOMPARE(m_env.dialogs->texts(), QStringList{QStringLiteral("Usuario ou Senha Invalido")});
    // A refused login opens no main window and leaves no logged user: the name is empty and the
    // level is 0.
    QVERIFY(!mainWindow());
    QCOMPARE(ConfigLoggedUser(), QString());
    QCOMPARE(LoggedUserLevel(), 0);
}

void TestLoginWindow::enterInThePasswordBoxLogsIn()
{
    DB_CHECK(AddUser(m_env.db, QStringLiteral("ana"), QStringLiteral("1234"), 1));
    TfrmSenha login;
    type(login, QStringLiteral("ana"), QStringLiteral("1234"));
    QTest::keyClick(login.findChild<QLineEdit *>("Edit2"), Qt::Key_Return);
    QCOMPARE(m_env.dialogs->texts(), QStringList{QStringLiteral("Login Validado com Sucesso")});
    QVERIFY(mainWindow());
}

// The box hides what is typed and keeps digits only: "1a2-b3 4" leaves "1234", and Backspace
// removes the last digit.
void TestLoginWindow::passwordBoxTakesDigitsOnly()
{
    DB_CHECK(AddUser(m_env.db, QStringLiteral("ana"), QStringLiteral("1234"), 1));
    TfrmSenha login;
    auto *password = login.findChild<QLineEdit *>("Edit2");
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    QTest::keyClicks(password, QStringLiteral("1a2-b3 4"));
    QCOMPARE(password->text(), QStringLiteral("1234"));
    QTest::keyClick(password, Qt::Key_Backspace);
    QCOMPARE(password->text(), QStringLiteral("123"));
}

// With no user in the table the window asks for the first user, and what is typed becomes that
// user. The row gets ID 1 and level 3. The password is stored as a "pbkdf2-sha256$" hash that
// VerifyPassword accepts, never as the digits typed. The new user is then logged in at once.
void TestLoginWindow::firstStartAsksForTheFirstUser()
{
    TfrmSenha login;
    QVERIFY(login.asksFirstUser());
    type(login, QStringLiteral("dono"), QStringLiteral("2468"));
    // The keypad Enter key logs in as well as Return does.
    QTest::keyClick(login.findChild<QLineEdit *>("Edit2"), Qt::Key_Enter);

    SqlQuery stored(m_env.db);
    DB_CHECK(stored.exec(QStringLiteral("select ID, USUARIO, SENHA, NIVEL from USUARIO")));
    QVERIFY(stored.next());
    QCOMPARE(stored.value(0).toInt(), 1);
    QCOMPARE(stored.value(1).toString(), QStringLiteral("dono"));
    const QString hash = stored.value(2).toString();
    QVERIFY(!hash.contains(QStringLiteral("2468")));
    QVERIFY(hash.startsWith(QStringLiteral("pbkdf2-sha256$")));
    QVERIFY(VerifyPassword(QStringLiteral("2468"), hash));
    QCOMPARE(stored.value(3).toInt(), 3);
    QVERIFY(!stored.next());
    QCOMPARE(m_env.dialogs->texts(), QStringList{QStringLiteral("Login Validado com Sucesso")});
    QVERIFY(mainWindow());
}

// After three wrong passwords ("0000", "0001", "0002") the button is disabled. Return with the
// right password is then ignored too, so exactly three refusals are shown. The last checks say
// that two failures cost no wait and that the fourth failure waits longer than the third.
void TestLoginWindow::repeatedFailuresMakeTheNextTryWait()
{
    DB_CHECK(AddUser(m_env.db, QStringLiteral("ana"), QStringLiteral("1234"), 1));
    TfrmSenha login;
    auto *button = login.findChild<QPushButton *>("Button1");
    auto *password = login.findChild<QLineEdit *>("Edit2");
    QTest::keyClicks(login.findChild<QLineEdit *>("Edit1"), QStringLiteral("ana"));
    for (int attempt = 0; attempt < 3; ++attempt) {
        QVERIFY(button->isEnabled());
        password->setText(QStringLiteral("000%1").arg(attempt));
        QTest::keyClick(password, Qt::Key_Return);
    }
    QVERIFY(!button->isEnabled());
    // While it waits, even the right password does nothing.
    password->setText(QStringLiteral("1234"));
    QTest::keyClick(password, Qt::Key_Return);
    QCOMPARE(m_env.dialogs->texts().count(QStringLiteral("Usuario ou Senha Invalido")), 3);
    QVERIFY(!m_env.dialogs->texts().contains(QStringLiteral("Login Validado com Sucesso")));
    QVERIFY(!mainWindow());
    QVERIFY(LoginThrottle::delayAfter(4) > LoginThrottle::delayAfter(3));
    QCOMPARE(LoginThrottle::delayAfter(2), 0);
}

// Failures are kept in the database per name, so a new window still makes "ana" wait, while "bia"
// logs in at once.
void TestLoginWindow::theWaitSurvivesARestartForThatNameOnly()
{
    DB_CHECK(AddUser(m_env.db, QStringLiteral("ana"), QStringLiteral("1234"), 1));
    DB_CHECK(AddUser(m_env.db, QStringLiteral("bia"), QStringLiteral("5678"), 1));
    {
        TfrmSenha before;
        QTest::keyClicks(before.findChild<QLineEdit *>("Edit1"), QStringLiteral("ana"));
        for (int attempt = 0; attempt < 4; ++attempt) {
            before.findChild<QLineEdit *>("Edit2")->setText(QStringLiteral("000%1").arg(attempt));
            before.Button1Click();
            // The window's own wait is over, as after a restart.
            before.findChild<QPushButton *>("Button1")->setEnabled(true);
        }
    }
    // Only the dialogs shown from the restart on are checked.
    m_env.dialogs->clear();

    // The program starts again: the right password still has to wait.
    TfrmSenha after;
    type(after, QStringLiteral("ana"), QStringLiteral("1234"));
    after.Button1Click();
    QCOMPARE(m_env.dialogs->texts().size(), 1);
    QVERIFY2(m_env.dialogs->last().text.startsWith(QStringLiteral("Muitas tentativas")),
             qPrintable(m_env.dialogs->last().text));
    QVERIFY(!after.findChild<QPushButton *>("Button1")->isEnabled());
    QVERIFY(!mainWindow());
    QCOMPARE(ConfigLoggedUser(), QString());

    // Another name is not held up.
    TfrmSenha other;
    type(other, QStringLiteral("bia"), QStringLiteral("5678"));
    other.Button1Click();
    QVERIFY(m_env.dialogs->texts().contains(QStringLiteral("Login Validado com Sucesso")));
    QCOMPARE(ConfigLoggedUser(), QStringLiteral("bia"));
    // Deleting bia's main window keeps mainWindow() and cleanup() from finding it once ana logs in
    // later.
    delete mainWindow();

    // Once the wait has passed the right password gets in, and the count
    // starts again.
    DB_CHECK(ExecSql(m_env.db, QStringLiteral("update LOGIN_FALHAS set ULTIMA = "
                                              "dateadd(-1 minute to current_timestamp)")));
    TfrmSenha later;
    type(later, QStringLiteral("ana"), QStringLiteral("1234"));
    later.Button1Click();
    QCOMPARE(ConfigLoggedUser(), QStringLiteral("ana"));
    QCOMPARE(SelectValue(m_env.db, QStringLiteral("select count(*) from LOGIN_FALHAS")).toInt(),
             0);
}

void TestLoginWindow::everyLoginCostsOneKeyDerivation_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::newRow("right password") << "ana"
                                    << "1234";
    QTest::newRow("wrong password") << "ana"
                                    << "4321";
    QTest::newRow("unknown user") << "ninguem"
                                  << "1234";
    QTest::newRow("password not hashed") << "velho"
                                         << "1234";
}

// Every outcome costs exactly one key derivation: the right password, a wrong one, an unknown
// name, and a row whose password is stored unhashed. CheckLogin is called directly, and the
// counter's difference is compared.
void TestLoginWindow::everyLoginCostsOneKeyDerivation()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    DB_CHECK(AddUser(m_env.db, QStringLiteral("ana"), QStringLiteral("1234"), 1));
    // A row whose password is not a hash, as a hand-made one would be.
    DB_CHECK(ExecSql(m_env.db, QStringLiteral("insert into USUARIO (ID, USUARIO, SENHA, NIVEL) "
                                              "values (90, 'velho', '1234', 1)")));
    const quint64 before = PasswordDerivations();
    DB_CHECK(CheckLogin(m_env.db, name, password));
    QCOMPARE(PasswordDerivations() - before, quint64(1));
}

QTEST_MAIN(TestLoginWindow)
#include "tst_loginwindow.moc"
