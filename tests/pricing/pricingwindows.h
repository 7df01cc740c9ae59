#pragma once
// What the pricing window tests share: a menu entry by caption and the
// product made current in the shared product dataset, as the stock window
// leaves it for the windows it opens.

#include "data/clientdataset.h"
#include "data/dmconexao.h"

#include <QAction>
#include <QTest>
#include <QWidget>

inline QAction *MenuEntry(QWidget &window, const QString &caption)
{
    for (QAction *action : window.findChildren<QAction *>()) {
        if (action->text() == caption) {
            return action;
        }
    }
    return nullptr;
}

inline bool ShowProduct(int id)
{
    ClientDataSet &products = SharedDataSet(QStringLiteral("CDSestoque"));
    products.refresh();
    return products.locate(QStringLiteral("ID"), id);
}
