#pragma once
// What a window test reads besides the window's own controls: a menu entry
// by its text, and the texts of the print preview an action opens.

#include "reports/reportpreview.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>
#include <QTimer>

// The menu bar's entry with that text, or one a level below it.
inline QAction *MenuAction(QWidget &window, const QString &text)
{
    for (QAction *action : window.findChild<QMenuBar *>()->actions()) {
        if (action->text() == text) {
            return action;
        }
        if (action->menu()) {
            for (QAction *inner : action->menu()->actions()) {
                if (inner->text() == text) {
                    return inner;
                }
            }
        }
    }
    return nullptr;
}

// The texts of the print preview the next action opens, which is then closed.
inline QStringList *PreviewTextsSoon()
{
    static QStringList texts;
    texts.clear();
    QTimer::singleShot(200, [] {
        if (auto *preview = qobject_cast<ReportPreview *>(QApplication::activeModalWidget())) {
            for (const ReportPage &page : preview->document().pages) {
                texts << page.texts();
            }
            preview->close();
        }
    });
    return &texts;
}
