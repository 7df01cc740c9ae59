/*
 * Builds a window test's world in two steps, openDatabase then openModule, so a test can seed rows
 * in between: a temporary data folder, a fresh database, the data module with its shared datasets,
 * scripted dialogs and an optional logged-in user. stop() tears these down in reverse order,
 * dependents before the connection they use.
 */
#include "tests/support/windowtestenvironment.h"

#include "app/shareddatasets.h"
#include "data/datafolder.h"
#include "data/dmconexao.h"
#include "data/loggeduser.h"
#include "tests/support/testdatabase.h"
#include "ui/dbgrid.h"
#include "ui/scripteddialogs.h"
#include "users/userdata.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QtTest>

WindowTestEnvironment::WindowTestEnvironment() = default;

WindowTestEnvironment::~WindowTestEnvironment()
{
    stop();
}

void WindowTestEnvironment::start(const WindowTestOptions &options)
{
    openDatabase(options);
    // QVERIFY and DB_CHECK inside openDatabase return only from that method, so the module is not
    // built on a database that failed to open.
    if (!QTest::currentTestFailed()) {
        openModule(options);
    }
}

void WindowTestEnvironment::openDatabase(const WindowTestOptions &options)
{
    m_folder = std::make_unique<QTemporaryDir>();
    // The data folder is redirected first, so DataFolder::filePath below resolves inside the
    // temporary folder.
    DataFolder::setPathForTests(m_folder->path());
    if (options.databaseInDataFolder.isEmpty()) {
        DB_CHECK(TestDatabase::openFresh(db));
        return;
    }
    const QString path = DataFolder::filePath(options.databaseInDataFolder);
    QVERIFY(QFile::copy(TestDatabase::freshCopy(QStringLiteral("window")), path));
    DB_CHECK(db.open(TestDatabase::embeddedParams(path)));
}

void WindowTestEnvironment::openModule(const WindowTestOptions &options)
{
    module = std::make_unique<DMconexao>(db);
    // An empty list means every subsystem's datasets; a non-empty list replaces them entirely.
    if (options.declare.isEmpty()) {
        DeclareAllSharedDatasets(*module);
    }
    for (const WindowTestOptions::Declare declare : options.declare) {
        declare(*module);
    }
    if (options.openAtCreation) {
        DB_CHECK(module->openAtCreation());
    }
    dialogs = std::make_unique<ScriptedDialogService>();
    if (options.userLevel >= 0) {
        int user = 0;
        DB_CHECK(
            user = AddUser(db, QStringLiteral("ana"), QStringLiteral("1234"), options.userLevel));
        DB_CHECK(SetLoggedUser(user));
    }
}

void WindowTestEnvironment::stop()
{
    // Dialogs and module are released before the connection they work on is closed.
    dialogs.reset();
    module.reset();
    db.close();
}

QString WindowTestEnvironment::folderPath() const
{
    return m_folder ? m_folder->path() : QString();
}

void ShowAndActivate(QWidget &window)
{
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
}

void TypeIntoGridCell(DBGrid &grid, int row, const QString &field, const QString &text)
{
    grid.setFocus();
    grid.setCurrentIndex(grid.dataModel()->index(row, grid.columnOf(field)));
    // F2 opens the current cell's editor, which must then hold focus as a QLineEdit.
    QTest::keyClick(&grid, Qt::Key_F2);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, text);
    // The editor is deleted when it closes, which nulls the QPointer; QTRY_VERIFY keeps processing
    // events until that happens.
    const QPointer<QLineEdit> open = editor;
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(open.isNull());
}
