#pragma once
// The main menu: every item of the program, with its caption, access letter
// and shortcut. An item shows only when its window is registered
// (windowregistry.h); a menu with no item to show is hidden too.

#include <QKeySequence>
#include <QList>
#include <QString>

class QMenu;
class QMenuBar;

struct MainMenuItem
{
    QString menu;       // caption of the top-level menu, without "&"
    QString caption;    // as shown, "&" before the access letter
    QString objectName; // the action's name, for tests and scripts
    QKeySequence shortcut;
    // The registry name of its window: menu + "/" + caption without "&".
    QString windowName() const;
};

struct MainMenuTop
{
    QString caption;
    QString objectName;
};

const QList<MainMenuTop> &MainMenuTops();
const QList<MainMenuItem> &MainMenuItems();

// Fills the bar with the menus and the items whose windows exist; choosing
// one opens its window modally. Gives the top-level menus by caption.
QList<QMenu *> BuildMainMenu(QMenuBar *bar);
