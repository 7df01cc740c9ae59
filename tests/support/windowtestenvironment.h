#pragma once
// What a window needs to open in a test: its own data folder, a fresh
// database, the data module with the chosen shared datasets, scripted
// dialogs and, when asked, a logged-in user.

#include "data/database.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class DBGrid;
class DMconexao;
class QWidget;
class ScriptedDialogService;

struct WindowTestOptions
{
    using Declare = void (*)(DMconexao &);
    // Every subsystem's shared datasets unless a test names its own.
    QList<Declare> declare;
    // Some windows open their dataset themselves and must see rows a test
    // adds after the module exists.
    bool openAtCreation = true;
    // Level of a user "ana" logged in; below zero, nobody is.
    int userLevel = -1;
    // Non-empty: the database is a file of that name in the data folder,
    // as the program's own one is.
    QString databaseInDataFolder;
};

class WindowTestEnvironment
{
public:
    WindowTestEnvironment();
    ~WindowTestEnvironment();

    // Both steps at once, for tests with nothing to seed in between.
    void start(const WindowTestOptions &options = {});
    // Rows a test seeds before the module reads them go between these two.
    void openDatabase(const WindowTestOptions &options = {});
    void openModule(const WindowTestOptions &options = {});
    void stop();

    QString folderPath() const;

    Connection db;
    std::unique_ptr<DMconexao> module;
    std::unique_ptr<ScriptedDialogService> dialogs;

private:
    std::unique_ptr<QTemporaryDir> m_folder;
};

// Shows a window and waits until it can take keys.
void ShowAndActivate(QWidget &window);
// Types into a grid cell as a person does (F2, the text, Enter) and waits
// until the cell's editor has closed, which stores it.
void TypeIntoGridCell(DBGrid &grid, int row, const QString &field, const QString &text);
