// The start-up options window, driven through its controls.
#include "data/datafolder.h"
#include "data/dmconexao.h"
#include "data/loggeduser.h"
#include "settings/settingsdatasets.h"
#include "settings/startupoptions.h"
#include "settings/startupoptionswindow.h"
#include "tests/support/testdatabase.h"
#include "tests/support/windowtestenvironment.h"
#include "ui/dbcheckbox.h"
#include "ui/scripteddialogs.h"
#include "ui/windowsetup.h"
#include "users/userdata.h"
#include "users/userdatasets.h"

#include <QPushButton>
#include <QtTest>

#include <memory>

// init and cleanup run around every test function and every data row, so each row gets its own
// start and stop of the environment.
class TestStartupOptionsWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void belowLevelThreeIsRefused_data();
    void belowLevelThreeIsRefused();
    void checkBoxesStoreTrueOrFalse_data();
    void checkBoxesStoreTrueOrFalse();
    void onlyExactTrueCounts_data();
    void onlyExactTrueCounts();
    void refusedSaveSaysWhyAndNotSuccess();

private:
    void logIn(int level);
    QString stored(const char *column);

    WindowTestEnvironment m_env;
};

void TestStartupOptionsWindow::init()
{
    // Only the user and settings datasets are declared; each test logs in itself through logIn
    // with the level it needs.
    m_env.start({.declare = {DeclareUserDatasets, DeclareSettingsDatasets}});
}

void TestStartupOptionsWindow::cleanup()
{
    m_env.stop();
}

void TestStartupOptionsWindow::logIn(int level)
{
    int id = 0;
    // Every data row uses the same name and password, so only the level differs between rows;
    // AddUser returns the new user's id.
    DB_CHECK(id = AddUser(m_env.db, QStringLiteral("ana"), QStringLiteral("1234"), level));
    // The window reads the logged user's level, so the user must be set as logged in before any
    // window is built.
    DB_CHECK(SetLoggedUser(id));
}

QString TestStartupOptionsWindow::stored(const char *column)
{
    // Reads one column of the CONFIG row with ID 1 as text, so a box's column reads back as "True"
    // or "False". The column name is put into the SQL text because a column name cannot be a bound
    // parameter.
    return SelectValue(m_env.db, QStringLiteral("select %1 from CONFIG where ID = 1")
                                     .arg(QString::fromLatin1(column)))
        .toString();
}

void TestStartupOptionsWindow::belowLevelThreeIsRefused_data()
{
    // Level 3 is the boundary: levels 1 and 2 must be refused and level 3 must open.
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("opens");
    QTest::newRow("level 1") << 1 << false;
    QTest::newRow("level 2") << 2 << false;
    QTest::newRow("level 3") << 3 << true;
}

void TestStartupOptionsWindow::belowLevelThreeIsRefused()
{
    QFETCH(int, level);
    QFETCH(bool, opens);
    logIn(level);
    // QPointer becomes null if the window is deleted, so the timer callback only rejects a window
    // that still exists.
    QPointer<TfrmConfigIni> instance;
    // A window that opens is closed at once so the modal run returns.
    QTimer::singleShot(0, this, [&instance] {
        if (instance) {
            instance->reject();
        }
    });
    // A zero-delay single-shot timer fires only once an event loop runs, which is inside the modal
    // run, so an opened window is rejected right after it shows.
    ShowModalAndFree<TfrmConfigIni>(instance);
    // An opened window asks nothing; a refused one shows exactly the access-denied message and no
    // other dialog.
    if (opens) {
        QCOMPARE(m_env.dialogs->texts(), QStringList());
    } else {
        QCOMPARE(m_env.dialogs->texts(), QStringList{QStringLiteral("Acesso não Permitido!")});
    }
    // A second window built outside the modal run lets the title and WasRefused be checked
    // directly; WasRefused must be true exactly for the refused levels.
    TfrmConfigIni window;
    QCOMPARE(window.windowTitle(), QStringLiteral("Configurações  Inicialização"));
    QCOMPARE(WasRefused(&window), !opens);
}

void TestStartupOptionsWindow::checkBoxesStoreTrueOrFalse_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("caption");
    QTest::newRow("bills") << "DBCheckBox1"
                           << "CONTAS_INI"
                           << "Exibir Despesas";
    QTest::newRow("birthdays") << "DBCheckBox2"
                               << "ANIVERSARIANTE_INI"
                               << "Exibir Aniversáriantes";
}

void TestStartupOptionsWindow::checkBoxesStoreTrueOrFalse()
{
    QFETCH(QString, box);
    QFETCH(QString, column);
    QFETCH(QString, caption);
    logIn(3);
    TfrmConfigIni window;
    // The data row picks which box to click by object name and which CONFIG column it must write.
    auto *check = window.findChild<DBCheckBox *>(box);
    QCOMPARE(check->text(), caption);
    // The box starts unchecked, so the first click stores "True" and the second stores "False".
    QVERIFY(!check->isChecked());
    auto *update = window.findChild<QPushButton *>("Button1");

    // Each click on the box is followed by a click on Button1, which saves the row and shows the
    // success message.
    QTest::mouseClick(check, Qt::LeftButton);
    QTest::mouseClick(update, Qt::LeftButton);
    QCOMPARE(stored(column.toLatin1()), QStringLiteral("True"));
    QCOMPARE(m_env.dialogs->last().text, QStringLiteral("Atualizado com sucesso! "));
    // StartupOptionIsTrue reads the same column, so the stored text and the reading function must
    // agree.
    QVERIFY(StartupOptionIsTrue(column));

    QTest::mouseClick(check, Qt::LeftButton);
    QTest::mouseClick(update, Qt::LeftButton);
    QCOMPARE(stored(column.toLatin1()), QStringLiteral("False"));
    QVERIFY(!StartupOptionIsTrue(column));
}

void TestStartupOptionsWindow::onlyExactTrueCounts_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("shows");
    // Only the exact text "True" counts: "true" in lower case, "False" and an empty value all read
    // as not set, both for StartupOptionIsTrue and for the box.
    QTest::newRow("True") << "True" << true;
    QTest::newRow("true") << "true" << false;
    QTest::newRow("False") << "False" << false;
    QTest::newRow("empty") << "" << false;
}

void TestStartupOptionsWindow::onlyExactTrueCounts()
{
    QFETCH(QString, value);
    QFETCH(bool, shows);
    // Written straight into the table past the window, so any text can be tried, including ones
    // the window itself would never store.
    DB_CHECK(ExecSql(m_env.db, QStringLiteral("update CONFIG set CONTAS_INI = ?"), {value}));
    QCOMPARE(StartupOptionIsTrue(QStringLiteral("CONTAS_INI")), shows);
    // The window is built after the value is written, so the box shows what it loads from the
    // table.
    logIn(3);
    TfrmConfigIni window;
    QCOMPARE(window.findChild<DBCheckBox *>("DBCheckBox1")->isChecked(), shows);
}

void TestStartupOptionsWindow::refusedSaveSaysWhyAndNotSuccess()
{
    // The exception and the before-update trigger make every update of CONFIG fail with the text
    // "gravação recusada".
    DB_CHECK(ExecSql(m_env.db, "create exception E_RECUSADO 'gravação recusada'"));
    DB_CHECK(ExecSql(m_env.db, "create trigger CONFIG_RECUSA for CONFIG before update as "
                               "begin exception E_RECUSADO; end"));
    logIn(3);
    TfrmConfigIni window;
    auto *check = window.findChild<DBCheckBox *>("DBCheckBox1");
    auto *update = window.findChild<QPushButton *>("Button1");
    // Kept so the refused save can be shown to leave the column unchanged.
    const QString before = stored("CONTAS_INI");
    QTest::mouseClick(check, Qt::LeftButton);
    QTest::mouseClick(update, Qt::LeftButton);
    // Exactly one dialog, an error that carries the database's message; no success message is
    // shown.
    QCOMPARE(m_env.dialogs->calls().size(), 1);
    QCOMPARE(m_env.dialogs->last().kind, DialogCall::Kind::Error);
    QVERIFY2(m_env.dialogs->last().text.contains(QStringLiteral("gravação recusada")),
             qPrintable(m_env.dialogs->last().text));
    QCOMPARE(stored("CONTAS_INI"), before);

    // Once the database takes it, the same click stores what was kept.
    DB_CHECK(ExecSql(m_env.db, "drop trigger CONFIG_RECUSA"));
    // Clears the recorded dialogs so the next check sees only what this click shows.
    m_env.dialogs->clear();
    // Only Button1 is clicked again, not the box, so the checked state kept from the refused
    // attempt is what gets stored.
    QTest::mouseClick(update, Qt::LeftButton);
    QCOMPARE(m_env.dialogs->texts(), QStringList{QStringLiteral("Atualizado com sucesso! ")});
    QCOMPARE(stored("CONTAS_INI"), QStringLiteral("True"));
}

QTEST_MAIN(TestStartupOptionsWindow)
#include "tst_startupoptionswindow.moc"
