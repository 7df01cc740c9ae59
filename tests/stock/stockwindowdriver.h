#pragma once
// Drives the stock document windows as a user does: a new grid line begun
// with Insert, cells typed with F2 and Enter, the modal companions reached
// once they show.

#include "data/clientdataset.h"
#include "data/dmconexao.h"
#include "stock/stocknames.h"
#include "tests/sales/pontovendasdriver.h"
#include "ui/dbgrid.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

inline ClientDataSet &LogLines()
{
    return SharedDataSet(StockFollowUpDataSet);
}

// F2 on the current line's cell, the text, Enter; waits for what leaving
// the cell starts.
inline void TypeCell(DBGrid &grid, const QString &field, const QString &text)
{
    // A modal companion that closed may have taken the activation.
    grid.window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(grid.window()));
    grid.setFocus();
    grid.setCurrentIndex(grid.dataModel()->index(LogLines().recNo(), grid.columnOf(field)));
    QCoreApplication::processEvents();
    QTest::keyClick(&grid, Qt::Key_F2);
    QWidget *editor = QApplication::focusWidget();
    if (auto *pick = qobject_cast<QComboBox *>(editor)) {
        editor = pick->lineEdit();
        pick->lineEdit()->selectAll();
    } else if (auto *box = qobject_cast<QLineEdit *>(editor)) {
        box->selectAll();
    } else {
        QFAIL("no cell editor");
    }
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
}

// Insert, then the reference: the line takes its product when it is left.
inline void StartLine(QWidget &window, DBGrid &grid, const QString &ref)
{
    window.activateWindow();
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Insert);
    QCOMPARE(LogLines().state(), ClientDataSet::State::Insert);
    TypeCell(grid, QStringLiteral("REF"), ref);
    QTRY_COMPARE(LogLines().state(), ClientDataSet::State::Browse);
}

// A click on the entry or exit type of that caption.
inline void ChooseType(QWidget &window, const QString &type)
{
    auto *box = window.findChild<QGroupBox *>("RadioGroup1");
    for (QRadioButton *choice : box->findChildren<QRadioButton *>()) {
        if (choice->text() == type) {
            QTest::mouseClick(choice, Qt::LeftButton);
            QVERIFY(choice->isChecked());
            return;
        }
    }
    QFAIL(qPrintable("no type " + type));
}
