/*
 * Helpers that drive the point-of-sale window the way a user does: typing into grid cells and
 * boxes, clicking buttons, and then waiting on the database for the effect. They use the data
 * module's connection through Db and the shared CDSitens data set. typeCell needs the data set's
 * current record to be the line being edited, and addLine relies on that.
 */
#include "tests/sales/pontovendasdriver.h"

#include "data/dmconexao.h"
#include "sales/pontovendas.h"
#include "tests/sales/salefixture.h"
#include "ui/dbcombobox.h"
#include "ui/dbedit.h"
#include "ui/dbgrid.h"
#include "ui/scripteddialogs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

Connection &Db()
{
    return DMconexao::current().conexao;
}

} // namespace

// Collects the default texts of the input boxes the scripted service was asked for, in call order.
// Other kinds of dialog are skipped.
QStringList DialogDefaults(const ScriptedDialogService &dialogs)
{
    QStringList defaults;
    for (const DialogCall &call : dialogs.calls()) {
        if (call.kind == DialogCall::Kind::InputBox) {
            defaults << call.defaultText;
        }
    }
    return defaults;
}

void showPointOfSale(TfrmPontoVendas &window)
{
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    // The window must be active as well as exposed, so that key clicks reach it.
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

DBGrid *grid(TfrmPontoVendas &window)
{
    return child<DBGrid>(window, "DBGrid1");
}

void typeCell(TfrmPontoVendas &window, const QString &field, const QString &text)
{
    DBGrid *lines = grid(window);
    ClientDataSet &items = SharedDataSet("CDSitens");
    lines->setFocus();
    // Selects the cell at the data set's current record number in the field's column.
    lines->setCurrentIndex(lines->dataModel()->index(items.recNo(), lines->columnOf(field)));
    // What leaving the previous cell does, before the user types on.
    QCoreApplication::processEvents();
    // F2 opens the cell editor, which then holds the focus.
    QTest::keyClick(lines, Qt::Key_F2);
    // REF offers the products' references; the other cells are plain boxes.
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
}

void addLine(TfrmPontoVendas &window, const QString &ref, const QString &quantity)
{
    ClientDataSet &items = SharedDataSet("CDSitens");
    // The stored lines are counted first, so the wait below can tell when the new line reaches
    // LISTAVENDA.
    const int before = CountRows(Db(), "LISTAVENDA", "ID_COMPRA = ?", {window.currentSaleId()});
    // A modal window of the point of sale may have taken the activation.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    grid(window)->setFocus();
    QTest::keyClick(grid(window), Qt::Key_Insert);
    QCOMPARE(items.state(), ClientDataSet::State::Insert);
    typeCell(window, "REF", ref); // leaving the cell, the line takes its product
    // QTRY keeps retrying until the count matches or the time runs out, so it can wait for the
    // line to be stored after the cell is left.
    QTRY_COMPARE(CountRows(Db(), "LISTAVENDA", "ID_COMPRA = ?", {window.currentSaleId()}),
                 before + 1);
    QTRY_COMPARE(items.state(), ClientDataSet::State::Browse);
    // The new line's ID is read once it is stored and is used to check its quantity in the table.
    const int line = items.value("ID").toInt();
    typeCell(window, "QUANT", quantity);
    QTRY_COMPARE(SelectValue(Db(), "select QUANT from LISTAVENDA where ID = ?", {line}).toString(),
                 quantity);
    QTRY_COMPARE(items.state(), ClientDataSet::State::Browse);
}

void typeInto(QLineEdit *box, const QString &text, QWidget *next)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    // Moving the focus away lets the box handle being left. The wait lasts until the box really
    // has lost the focus.
    next->setFocus();
    QTRY_VERIFY(!box->hasFocus());
}

void chooseSeller(TfrmPontoVendas &window, const QString &name)
{
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto *seller = child<DBComboBox>(window, "DBComboBox1");
    typeInto(seller->lineEdit(), name, child<DBEdit>(window, "DBEdit4"));
    // Waits until the typed name reaches the VENDEDOR column of the current sale's row.
    QTRY_COMPARE(saleColumn(window.currentSaleId(), "VENDEDOR"), name);
}

void newSale(TfrmPontoVendas &window)
{
    const int before = window.currentSaleId();
    QTest::mouseClick(child<QPushButton>(window, "Button5"), Qt::LeftButton);
    // The button must start a sale with a higher ID than the current one.
    QVERIFY(window.currentSaleId() > before);
}

QString saleColumn(int sale, const QString &column)
{
    // The column name is spliced into the SQL text; only the sale ID is bound.
    return SelectValue(Db(), QString("select %1 from PONTOVENDA where ID = ?").arg(column), {sale})
        .toString();
}
