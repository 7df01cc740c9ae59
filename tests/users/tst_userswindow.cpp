// The users window and the user editor, driven through their controls.
#include "data/datafolder.h"
#include "data/dmconexao.h"
#include "settings/settingsdatasets.h"
#include "tests/support/testdatabase.h"
#include "tests/support/windowtestenvironment.h"
#include "ui/dbgrid.h"
#include "ui/scripteddialogs.h"
#include "users/passwordhash.h"
#include "users/userdata.h"
#include "users/userdatasets.h"
#include "users/usereditor.h"
#include "users/userfields.h"
#include "users/userswindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>

// Tests the users window and the user editor by typing into their boxes and clicking their
// buttons, then reading the USUARIO table directly to check the result. init starts a fresh test
// environment for each test, declaring the user and settings datasets, and cleanup stops it. Tests
// that need existing users add them with AddUser and then refresh the shared CDScadUser dataset
// before building the window, so the grid lists them. The editor is modal, so doubleClickUser
// queues a zero-delay timer that finds the editor, runs the test's checks on it and rejects it.
// Messages the code would show are collected by m_env.dialogs, and tests compare those texts.
struct StoredUser
{
    int id = 0;
    QString name;
    QString hash;
    // Kept as a QVariant straight from the query, so a test can read the stored level with toInt.
    QVariant level;
};

class TestUsersWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void firstUserAddedGetsIdOneAndAHash();
    void levelBoxTakesZeroToThree_data();
    void levelBoxTakesZeroToThree();
    void gridNeverShowsThePassword();
    void passwordBoxesShowStars();
    void editorChangesThePasswordOnlyWhenTyped();
    void userRaisedAboveThreeCannotBeOpenedAgain();
    void editorDeletesTheUser();

private:
    // Reads every row of the table in ID order, bypassing the window's datasets, so the checks see
    // what was really written.
    QList<StoredUser> storedUsers();
    // Double-clicks the row of that user; gives the editor that opened, if
    // any, after running whileOpen on it.
    bool doubleClickUser(TfrmCadUsuario &window, const QString &name,
                         const std::function<void(TEdtUsuario *)> &whileOpen = {});

    // Started in init and stopped in cleanup, so each test gets its own database and its own list
    // of dialog texts.
    WindowTestEnvironment m_env;
};

void TestUsersWindow::init()
{
    // Only these dataset groups are declared; the windows under test look up the datasets they
    // use, such as CDScadUser, from them.
    m_env.start({.declare = {DeclareUserDatasets, DeclareSettingsDatasets}});
}

void TestUsersWindow::cleanup()
{
    m_env.stop();
}

QList<StoredUser> TestUsersWindow::storedUsers()
{
    QList<StoredUser> users;
    SqlQuery query(m_env.db);
    query.exec(QStringLiteral("select ID, USUARIO, SENHA, NIVEL from USUARIO order by ID"));
    while (query.next()) {
        users.append({query.value(0).toInt(), query.value(1).toString(), query.value(2).toString(),
                      query.value(3)});
    }
    return users;
}

bool TestUsersWindow::doubleClickUser(TfrmCadUsuario &window, const QString &name,
                                      const std::function<void(TEdtUsuario *)> &whileOpen)
{
    auto *grid = window.findChild<DBGrid *>("DBGrid1");
    // Stays -1 when no row has that name, so the method returns false without clicking anything.
    int row = -1;
    for (int index = 0; index < grid->dataModel()->rowCount(); ++index) {
        if (grid->dataModel()->cellText(index, grid->columnOf(QStringLiteral("USUARIO"))) ==
            name) {
            row = index;
        }
    }
    if (row < 0) {
        return false;
    }
    bool opened = false;
    // The editor is modal: look at it once it shows, then close it.
    QTimer::singleShot(0, this, [&] {
        if (auto *editor = qobject_cast<TEdtUsuario *>(QApplication::activeModalWidget())) {
            opened = true;
            if (whileOpen) {
                whileOpen(editor);
            }
            // Rejecting ends the editor's event loop, so the double-click call returns and the
            // test can go on.
            editor->reject();
        }
    });
    const QRect cell = grid->visualRect(grid->dataModel()->index(row, 0));
    // The first click selects the row, so the double-click that follows acts on that row.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    // Gives the queued timer a chance to run when no modal loop was started.
    QCoreApplication::processEvents();
    return opened;
}

void TestUsersWindow::firstUserAddedGetsIdOneAndAHash()
{
    TfrmCadUsuario window;
    QCOMPARE(window.windowTitle(), QStringLiteral("Cadastrar usuario"));
    QTest::keyClicks(window.findChild<QLineEdit *>("Edit1"), QStringLiteral("joao"));
    QTest::keyClicks(window.findChild<QLineEdit *>("Edit2"), QStringLiteral("4321"));
    QTest::keyClicks(window.findChild<QLineEdit *>("Edit3"), QStringLiteral("2"));
    QTest::mouseClick(window.findChild<QPushButton *>("Button1"), Qt::LeftButton);

    // Exactly one message is expected, which also shows that no error dialog appeared.
    QCOMPARE(m_env.dialogs->texts(), QStringList{QStringLiteral("Inserido com Sucesso")});
    const QList<StoredUser> users = storedUsers();
    QCOMPARE(users.size(), 1);
    QCOMPARE(users.at(0).id, 1);
    QCOMPARE(users.at(0).name, QStringLiteral("joao"));
    QCOMPARE(users.at(0).level.toInt(), 2);
    // Two checks that the plain password is not stored, neither as the whole field nor inside it.
    QVERIFY(users.at(0).hash != QStringLiteral("4321"));
    QVERIFY(!users.at(0).hash.contains(QStringLiteral("4321")));
    QVERIFY(VerifyPassword(QStringLiteral("4321"), users.at(0).hash));
    // The same password hashed again gives another text: it is salted.
    QVERIFY(HashPassword(QStringLiteral("4321")) != users.at(0).hash);
    // The window's grid shows the new row without a manual refresh.
    QCOMPARE(window.findChild<DBGrid *>("DBGrid1")->dataModel()->rowCount(), 1);
}

void TestUsersWindow::levelBoxTakesZeroToThree_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("0") << "0"
                       << "0";
    QTest::newRow("3") << "3"
                       << "3";
    QTest::newRow("4") << "4"
                       << "";
    QTest::newRow("5") << "5"
                       << "";
    QTest::newRow("9") << "9"
                       << "";
    QTest::newRow("letter") << "a"
                            << "";
    // A box that takes a single character keeps only the first digit, so "12" becomes "1". The
    // rows with 4, 5, 9 and a letter expect the key to be refused, leaving the box empty.
    QTest::newRow("two digits") << "12"
                                << "1";
}

void TestUsersWindow::levelBoxTakesZeroToThree()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    TfrmCadUsuario window;
    auto *level = window.findChild<QLineEdit *>("Edit3");
    QTest::keyClicks(level, typed);
    QCOMPARE(level->text(), shown);
}

void TestUsersWindow::gridNeverShowsThePassword()
{
    DB_CHECK(AddUser(m_env.db, QStringLiteral("ana"), QStringLiteral("1234"), 1));
    // The user was written straight to the database, so the shared dataset is refreshed to pick up
    // the row before the window opens.
    SharedDataSet(QStringLiteral("CDScadUser")).refresh();
    TfrmCadUsuario window;
    auto *grid = window.findChild<DBGrid *>("DBGrid1");
    const int column = grid->columnOf(QStringLiteral("SENHA"));
    QVERIFY(column >= 0);
    // The password column shows the same five stars for a four-character password, so the length
    // is not revealed either.
    QCOMPARE(grid->dataModel()->cellText(0, column), QStringLiteral("*****"));
    for (int index = 0; index < grid->dataModel()->columnCount(); ++index) {
        // Scans every column of the row, not only SENHA, for the text pbkdf2.
        QVERIFY(!grid->dataModel()->cellText(0, index).contains(QStringLiteral("pbkdf2")));
    }
}

void TestUsersWindow::passwordBoxesShowStars()
{
    // The users window's box, the editor's, and the login's, made alike.
    DB_CHECK(AddUser(m_env.db, QStringLiteral("ana"), QStringLiteral("1234"), 1));
    SharedDataSet(QStringLiteral("CDScadUser")).refresh();
    TfrmCadUsuario window;
    // The window is shown and activated so the typed keys reach the focused box.
    ShowAndActivate(window);
    auto *password = window.findChild<QLineEdit *>("Edit2");
    QTest::keyClicks(password, QStringLiteral("4321"));
    QCOMPARE(password->displayText(), QStringLiteral("****"));
    QString editorShows;
    QVERIFY(doubleClickUser(window, QStringLiteral("ana"), [&](TEdtUsuario *editor) {
        auto *box = editor->findChild<QLineEdit *>("Edit2");
        QTest::keyClicks(box, QStringLiteral("987"));
        editorShows = box->displayText();
    }));
    QCOMPARE(editorShows, QStringLiteral("***"));
    // Created without a parent, so the unique_ptr owns it and deletes it when the test ends.
    const std::unique_ptr<QLineEdit> login(CreatePasswordEdit(nullptr));
    login->show();
    QTest::keyClicks(login.get(), QStringLiteral("12"));
    QCOMPARE(login->displayText(), QStringLiteral("**"));
}

void TestUsersWindow::editorChangesThePasswordOnlyWhenTyped()
{
    DB_CHECK(AddUser(m_env.db, QStringLiteral("ana"), QStringLiteral("1234"), 1));
    SharedDataSet(QStringLiteral("CDScadUser")).refresh();
    const QString firstHash = storedUsers().at(0).hash;
    TfrmCadUsuario window;
    // Placeholder text that shows whether the lambda ran, because an empty string is the expected
    // value.
    QString passwordShown = QStringLiteral("(not opened)");
    QVERIFY(doubleClickUser(window, QStringLiteral("ana"), [&](TEdtUsuario *editor) {
        QCOMPARE(editor->windowTitle(), QStringLiteral("Atualizar Usuario"));
        passwordShown = editor->findChild<QLineEdit *>("Edit2")->text();
        auto *name = editor->findChild<QLineEdit *>("Edit1");
        name->clear();
        QTest::keyClicks(name, QStringLiteral("ana maria"));
        QTest::mouseClick(editor->findChild<QPushButton *>("Button1"), Qt::LeftButton);
    }));
    // The editor opens with an empty password box rather than the stored hash.
    QCOMPARE(passwordShown, QString());
    QCOMPARE(storedUsers().at(0).name, QStringLiteral("ana maria"));
    // The password box was left empty, so saving the new name keeps the old hash.
    QCOMPARE(storedUsers().at(0).hash, firstHash);
    QCOMPARE(m_env.dialogs->texts(), QStringList{QStringLiteral("Atualizado com Sucesso")});

    QVERIFY(doubleClickUser(window, QStringLiteral("ana maria"), [](TEdtUsuario *editor) {
        // The letter is refused by the box, so "77x88" is saved as "7788", as the check below
        // confirms.
        QTest::keyClicks(editor->findChild<QLineEdit *>("Edit2"), QStringLiteral("77x88"));
        QTest::mouseClick(editor->findChild<QPushButton *>("Button1"), Qt::LeftButton);
    }));
    QVERIFY(VerifyPassword(QStringLiteral("7788"), storedUsers().at(0).hash));
}

void TestUsersWindow::userRaisedAboveThreeCannotBeOpenedAgain()
{
    DB_CHECK(AddUser(m_env.db, QStringLiteral("ana"), QStringLiteral("1234"), 3));
    SharedDataSet(QStringLiteral("CDScadUser")).refresh();
    TfrmCadUsuario window;
    QVERIFY(doubleClickUser(window, QStringLiteral("ana"), [](TEdtUsuario *editor) {
        auto *level = editor->findChild<QLineEdit *>("Edit3");
        level->clear();
        // The editor's level box accepts 5, unlike the users window's box, which refuses anything
        // above 3.
        QTest::keyClicks(level, QStringLiteral("5"));
        QTest::mouseClick(editor->findChild<QPushButton *>("Button1"), Qt::LeftButton);
    }));
    QCOMPARE(storedUsers().at(0).level.toInt(), 5);
    // After the level is raised to 5, the double-click is expected to open no editor for that
    // user.
    QVERIFY(!doubleClickUser(window, QStringLiteral("ana")));
}

void TestUsersWindow::editorDeletesTheUser()
{
    DB_CHECK(AddUser(m_env.db, QStringLiteral("ana"), QStringLiteral("1234"), 1));
    DB_CHECK(AddUser(m_env.db, QStringLiteral("bia"), QStringLiteral("5678"), 2));
    SharedDataSet(QStringLiteral("CDScadUser")).refresh();
    TfrmCadUsuario window;
    QVERIFY(doubleClickUser(window, QStringLiteral("ana"), [](TEdtUsuario *editor) {
        QTest::mouseClick(editor->findChild<QPushButton *>("Button2"), Qt::LeftButton);
    }));
    const QList<StoredUser> users = storedUsers();
    QCOMPARE(users.size(), 1);
    QCOMPARE(users.at(0).name, QStringLiteral("bia"));
    // Only one of the two users is removed, and the grid shows the single remaining row.
    QCOMPARE(window.findChild<DBGrid *>("DBGrid1")->dataModel()->rowCount(), 1);
}

QTEST_MAIN(TestUsersWindow)
#include "tst_userswindow.moc"
