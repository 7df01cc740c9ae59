// The cash types window, driven through its controls.
#include "cash/cashbook.h"
#include "cash/cashdatasets.h"
#include "cash/cashtypeswindow.h"
#include "data/datafolder.h"
#include "data/dmconexao.h"
#include "tests/support/testdatabase.h"
#include "tests/support/windowtestenvironment.h"
#include "ui/dbgrid.h"
#include "ui/scripteddialogs.h"
#include "ui/windowregistry.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>

#include <memory>

class TestCashTypesWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opensWithItsCaptionsAndColumns();
    void includeOpensARowStoredOnceItHasNameAndLevel();
    void aRowMissingANameOrLevelIsRefused_data();
    void aRowMissingANameOrLevelIsRefused();
    void rowAppendedInTheGridIsStoredOnceComplete();
    void deleteRemovesTheRowWithoutAsking();
    void closingShowsTheTypesToThePostingWindows();

private:
    // Types into a cell as a user does: F2, the text, Enter.
    void type(TfrmTipoCaixa &window, int row, const QString &field, const QString &text);
    QPushButton *button(TfrmTipoCaixa &window, const char *name);
    QList<QStringList> storedTypes();
    void saveScreenshot(TfrmTipoCaixa &window);

    // Started in init and stopped in cleanup around every test. It supplies the database and the
    // recorded dialog calls and texts that the tests check.
    WindowTestEnvironment m_env;
};

void TestCashTypesWindow::init()
{
    // Declares the cash datasets, so the shared CDStipoCaixa exists for the window and the last
    // test.
    m_env.start({.declare = {DeclareCashDatasets}});
}

void TestCashTypesWindow::cleanup()
{
    m_env.stop();
}

void TestCashTypesWindow::type(TfrmTipoCaixa &window, int row, const QString &field,
                               const QString &text)
{
    auto *grid = window.findChild<DBGrid *>("DBGrid1");
    // A missing grid fails the test here, before any typing.
    QVERIFY(grid);
    TypeIntoGridCell(*grid, row, field, text);
}

QPushButton *TestCashTypesWindow::button(TfrmTipoCaixa &window, const char *name)
{
    // Returns null if no button has that name; callers use the result directly.
    return window.findChild<QPushButton *>(name);
}

QList<QStringList> TestCashTypesWindow::storedTypes()
{
    QList<QStringList> rows;
    SqlQuery query(m_env.db);
    // Ordered by ID so comparisons with expected lists do not depend on storage order.
    query.exec("select ID, CAIXA, NIVEL_ACESSO from TIPOCAIXA order by ID");
    while (query.next()) {
        QStringList row;
        for (int i = 0; i < 3; ++i) {
            // Nulls become empty strings, so a row without a level reads as {id, name, ""}.
            row << (query.value(i).isNull() ? QString() : query.value(i).toString());
        }
        rows << row;
    }
    return rows;
}

void TestCashTypesWindow::saveScreenshot(TfrmTipoCaixa &window)
{
    const QString folder = qEnvironmentVariable("SC_SCREENSHOT_DIR");
    // Screenshots are taken only when SC_SCREENSHOT_DIR is set; otherwise nothing is written.
    if (folder.isEmpty()) {
        return;
    }
    QDir().mkpath(folder);
    // A short wait lets the window paint before it is grabbed.
    QTest::qWait(50);
    QVERIFY(window.grab().save(QDir(folder).filePath("tipocaixa.png")));
}

void TestCashTypesWindow::opensWithItsCaptionsAndColumns()
{
    DB_CHECK(ExecSql(m_env.db,
                     "insert into TIPOCAIXA (ID, CAIXA, NIVEL_ACESSO) values (1, 'Loja', 1)"));
    // Two types are inserted directly so the grid opens with rows; row 1 is the one with ID 2.
    DB_CHECK(ExecSql(m_env.db, "insert into TIPOCAIXA (ID, CAIXA, NIVEL_ACESSO) values "
                               "(2, 'Financeiro', 3)"));
    TfrmTipoCaixa window;
    ShowAndActivate(window);
    QCOMPARE(window.windowTitle(), QStringLiteral("Cadastrar Caixa"));
    QCOMPARE(button(window, "Button1")->text(), QStringLiteral("INCLUIR"));
    QCOMPARE(button(window, "Button2")->text(), QStringLiteral("APAGAR"));
    // The window colour of the settings file, its default here.
    QCOMPARE(window.palette().color(QPalette::Window), QColor(0x51, 0xA2, 0xA2));

    auto *grid = window.findChild<DBGrid *>("DBGrid1");
    QStringList titles;
    for (int i = 0; i < grid->model()->columnCount(); ++i) {
        titles << grid->model()->headerData(i, Qt::Horizontal).toString();
    }
    // The header titles are the raw field names.
    QCOMPARE(titles, QStringList({"ID", "CAIXA", "NIVEL_ACESSO"}));
    QCOMPARE(grid->model()->rowCount(), 2);
    // Row 1, column 1 is the CAIXA of ID 2.
    QCOMPARE(grid->dataModel()->cellText(1, 1), QStringLiteral("Financeiro"));

    // "Relatórios" and "Comissão" exist and never show.
    QStringList hidden;
    // Every menu action must be hidden, and their texts are collected in menu order.
    for (QAction *action : window.findChild<QMenuBar *>()->actions()) {
        QVERIFY(!action->isVisible());
        hidden << action->text();
    }
    QCOMPARE(hidden, QStringList({"Relatórios", "Comissão"}));
    // The window is registered under this menu path.
    QVERIFY(WindowRegistry::has("Configurações/Caixa"));
    saveScreenshot(window);
}

void TestCashTypesWindow::includeOpensARowStoredOnceItHasNameAndLevel()
{
    TfrmTipoCaixa window;
    ShowAndActivate(window);
    // Button1 reads INCLUIR until it is clicked, then GRAVAR.
    QPushButton *include = button(window, "Button1");
    // A double click on "INCLUIR" stores no empty row and says nothing.
    QTest::mouseClick(include, Qt::LeftButton);
    QCOMPARE(include->text(), QStringLiteral("GRAVAR"));
    // This second click is GRAVAR on an untouched row.
    QTest::mouseClick(include, Qt::LeftButton);
    QVERIFY(storedTypes().isEmpty());
    QVERIFY2(m_env.dialogs->calls().isEmpty(), qPrintable(m_env.dialogs->texts().join("|")));

    type(window, 0, "CAIXA", "Loja");
    type(window, 0, "NIVEL_ACESSO", "1");
    QTest::mouseClick(include, Qt::LeftButton);
    QCOMPARE(m_env.dialogs->texts(), QStringList({"Inserido Com Sucesso!"}));
    // On an empty table the first ID is 1.
    QCOMPARE(storedTypes(), QList<QStringList>({{"1", "Loja", "1"}}));
    QCOMPARE(include->text(), QStringLiteral("GRAVAR"));

    // Nothing typed since: nothing written, nothing said.
    QTest::mouseClick(include, Qt::LeftButton);
    // Saving again with no edits shows no second message, so the call count stays at 1.
    QCOMPARE(m_env.dialogs->calls().size(), 1);
    QCOMPARE(storedTypes(), QList<QStringList>({{"1", "Loja", "1"}}));

    // A correction typed later is saved by the same button.
    type(window, 0, "CAIXA", "Loja Centro");
    QTest::mouseClick(include, Qt::LeftButton);
    // The correction is confirmed again, so the count reaches 2, and it keeps ID 1.
    QCOMPARE(m_env.dialogs->calls().size(), 2);
    QCOMPARE(storedTypes(), QList<QStringList>({{"1", "Loja Centro", "1"}}));
}

void TestCashTypesWindow::aRowMissingANameOrLevelIsRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("refusal");

    // Each row gives what to type and the one message expected back.
    QTest::newRow("no level") << "Loja"
                              << ""
                              << "Informe NIVEL_ACESSO.";
    // Letters never reach the level; what is left is no level at all.
    QTest::newRow("letters for level") << "Loja"
                                       << "abc"
                                       << "Informe NIVEL_ACESSO.";
    QTest::newRow("no name") << ""
                             << "2"
                             << "Informe CAIXA.";
    QTest::newRow("blank name") << "   "
                                << "2"
                                << "Informe CAIXA.";
    // With neither value valid, the message names both fields.
    QTest::newRow("neither") << "   "
                             << "x"
                             << "Informe CAIXA e NIVEL_ACESSO.";
}

void TestCashTypesWindow::aRowMissingANameOrLevelIsRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, level);
    QFETCH(QString, refusal);

    TfrmTipoCaixa window;
    ShowAndActivate(window);
    QPushButton *include = button(window, "Button1");
    QTest::mouseClick(include, Qt::LeftButton);
    // Empty values are not typed at all, so the cell stays null.
    if (!name.isEmpty()) {
        type(window, 0, "CAIXA", name);
    }
    if (!level.isEmpty()) {
        type(window, 0, "NIVEL_ACESSO", level);
    }
    // Clears the messages from the first click, so only the refusal is compared.
    m_env.dialogs->clear();
    QTest::mouseClick(include, Qt::LeftButton);
    // Refused, never "Inserido Com Sucesso!", and nothing stored.
    QCOMPARE(m_env.dialogs->texts(), QStringList({refusal}));
    QVERIFY(storedTypes().isEmpty());

    // Leaving the row for another one is refused alike; closing drops it.
    auto *grid = window.findChild<DBGrid *>("DBGrid1");
    grid->setFocus();
    // Moving up to another row tries to leave the incomplete row, and it must still not be stored.
    QTest::keyClick(grid, Qt::Key_Up);
    QVERIFY(storedTypes().isEmpty());
    QTest::keyClick(&window, Qt::Key_Escape);
    QTest::keyClick(&window, Qt::Key_Escape);
    // The window must close after the Escapes, and the unfinished row must not have been stored on
    // the way.
    QTRY_VERIFY(!window.isVisible());
    QVERIFY(storedTypes().isEmpty());
}

void TestCashTypesWindow::rowAppendedInTheGridIsStoredOnceComplete()
{
    DB_CHECK(ExecSql(m_env.db,
                     "insert into TIPOCAIXA (ID, CAIXA, NIVEL_ACESSO) values (4, 'Loja', 1)"));
    TfrmTipoCaixa window;
    ShowAndActivate(window);
    auto *grid = window.findChild<DBGrid *>("DBGrid1");
    grid->setFocus();
    // Starts on the only row, so Down goes past the last row.
    grid->setCurrentIndex(grid->dataModel()->index(0, grid->columnOf("CAIXA")));
    QTest::keyClick(grid, Qt::Key_Down); // a new row below the last
    // Moving down from the last row puts the dataset into Insert state.
    QCOMPARE(window.CDSID().state(), ClientDataSet::State::Insert);
    type(window, 1, "CAIXA", "Banco"); // Enter goes on to the level column
    // The name alone is not stored.
    QCOMPARE(storedTypes(), QList<QStringList>({{"4", "Loja", "1"}}));
    // The level typed, then another column: the complete row is stored.
    QTest::keyClick(grid, Qt::Key_F2);
    auto *level = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(level);
    QTest::keyClicks(level, "3");
    grid->setCurrentIndex(grid->dataModel()->index(1, grid->columnOf("CAIXA")));
    // IDs go on from the highest stored one: after 4 comes 5.
    QCOMPARE(storedTypes(), QList<QStringList>({{"4", "Loja", "1"}, {"5", "Banco", "3"}}));
    QVERIFY(m_env.dialogs->calls().isEmpty());

    // A row typed in a new grid row and saved with GRAVAR straight away.
    QPushButton *save = button(window, "Button1");
    QTest::mouseClick(save, Qt::LeftButton); // INCLUIR: a new, empty row
    QCOMPARE(save->text(), QStringLiteral("GRAVAR"));
    // recNo is zero-based here, as the later check of 3 after moving down from row 2 shows.
    const int row = window.CDSID().recNo();
    type(window, row, "CAIXA", "Cofre");
    // Typing the name alone brings no refusal.
    QVERIFY2(m_env.dialogs->calls().isEmpty(), qPrintable(m_env.dialogs->texts().join("|")));
    grid->setFocus();
    grid->setCurrentIndex(grid->dataModel()->index(row, grid->columnOf("NIVEL_ACESSO")));
    QTest::keyClick(grid, Qt::Key_F2);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    QTest::keyClicks(editor, "2");
    save->setFocus(); // as the click on GRAVAR takes the focus, the cell is kept
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(m_env.dialogs->texts(), QStringList({"Inserido Com Sucesso!"}));
    // IDs keep counting up, so the new row gets 6.
    QCOMPARE(storedTypes(),
             QList<QStringList>({{"4", "Loja", "1"}, {"5", "Banco", "3"}, {"6", "Cofre", "2"}}));

    // Posted with Enter and never saved: closing keeps it.
    grid->setFocus();
    grid->setCurrentIndex(grid->dataModel()->index(2, grid->columnOf("CAIXA")));
    QTest::keyClick(grid, Qt::Key_Down);
    // Down from row 2, the last row, appends row 3.
    QCOMPARE(window.CDSID().recNo(), 3);
    type(window, 3, "CAIXA", "Banco 2");
    type(window, 3, "NIVEL_ACESSO", "0");
    // Posted with Enter but never saved, so still three rows are stored.
    QCOMPARE(storedTypes().size(), 3);
    QTest::keyClick(&window, Qt::Key_Escape);
    QTRY_VERIFY(!window.isVisible());
    QCOMPARE(storedTypes().size(), 4);
    // The pending row is stored on closing with the next ID, 7.
    QCOMPARE(storedTypes().last(), QStringList({"7", "Banco 2", "0"}));
}

void TestCashTypesWindow::deleteRemovesTheRowWithoutAsking()
{
    DB_CHECK(ExecSql(m_env.db,
                     "insert into TIPOCAIXA (ID, CAIXA, NIVEL_ACESSO) values (1, 'Loja', 1)"));
    DB_CHECK(ExecSql(m_env.db, "insert into TIPOCAIXA (ID, CAIXA, NIVEL_ACESSO) values "
                               "(2, 'Banco', 3)"));
    CashPosting posting;
    posting.cashType = "Banco";
    posting.amount = CashAmount::formatted(15);
    // A cash row posted under Banco, used below to show that deleting the type leaves it alone.
    DB_CHECK(PostToCashBook(m_env.db, posting));

    TfrmTipoCaixa window;
    ShowAndActivate(window);
    auto *grid = window.findChild<DBGrid *>("DBGrid1");
    // Selects row 1, the Banco type.
    grid->setCurrentIndex(grid->dataModel()->index(1, 1));
    QTest::mouseClick(button(window, "Button2"), Qt::LeftButton);
    QCOMPARE(storedTypes(), QList<QStringList>({{"1", "Loja", "1"}}));
    // The delete happens with no dialog recorded.
    QVERIFY(m_env.dialogs->calls().isEmpty());
    // The cash rows keep the name they were posted with.
    QCOMPARE(SelectValue(m_env.db, "select CAIXA from CAIXA").toString(), QStringLiteral("Banco"));
}

void TestCashTypesWindow::closingShowsTheTypesToThePostingWindows()
{
    ClientDataSet &types = SharedDataSet("CDStipoCaixa");
    // The shared dataset that other windows read is empty before the window opens.
    QCOMPARE(types.recordCount(), 0);
    {
        TfrmTipoCaixa window;
        ShowAndActivate(window);
        QTest::mouseClick(button(window, "Button1"), Qt::LeftButton);
        type(window, 0, "CAIXA", "Loja");
        type(window, 0, "NIVEL_ACESSO", "1");
        QTest::mouseClick(button(window, "Button1"), Qt::LeftButton);
        // Saving in the window does not yet fill the shared dataset.
        QCOMPARE(types.recordCount(), 0);
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
    }
    // Once the window is closed and destroyed at the end of the block, the shared dataset holds
    // the saved type.
    QCOMPARE(types.recordCount(), 1);
    QCOMPARE(types.text("CAIXA"), QStringLiteral("Loja"));
}

QTEST_MAIN(TestCashTypesWindow)
#include "tst_cashtypeswindow.moc"
