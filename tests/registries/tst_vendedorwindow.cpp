// The sellers window, driven through its controls.
#include "data/datafolder.h"
#include "data/dmconexao.h"
#include "registries/registrydatasets.h"
#include "registries/vendedorwindow.h"
#include "tests/support/testdatabase.h"
#include "tests/support/windowtestenvironment.h"
#include "ui/dbgrid.h"
#include "ui/scripteddialogs.h"
#include "ui/windowregistry.h"

#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>

#include <memory>

// Qt Test runs init before and cleanup after each private slot, so every test gets a freshly
// started environment with an empty VENDEDOR table unless the test inserts rows first.
class TestVendedorWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opensWithItsCaptionsAndColumns();
    void newSellerIsStoredOnLeavingItsFirstCellThenSaved();
    void refusedSaveSaysWhyAndNotSuccess();
    void deleteRemovesTheSellerWithoutAsking();
    void escapeCloses();

private:
    void type(TfrmVendedor &window, int row, const QString &field, const QString &text);
    QPushButton *button(TfrmVendedor &window, const char *name);
    QList<QStringList> storedSellers();

    // Used by every test: db is the connection the tests query directly, and dialogs records each
    // message the window would have shown, so no dialog blocks the test.
    WindowTestEnvironment m_env;
};

void TestVendedorWindow::init()
{
    // Declares the registry datasets without opening them at creation;
    // refusedSaveSaysWhyAndNotSuccess refreshes CDSvendedor itself after inserting rows with plain
    // SQL.
    m_env.start({.declare = {DeclareRegistryDatasets}, .openAtCreation = false});
}

void TestVendedorWindow::cleanup()
{
    m_env.stop();
}

// Types into one grid cell and then waits until the current column has moved off that field,
// because the window stores a new row only when its cell is left; callers read the database right
// after this returns.
void TestVendedorWindow::type(TfrmVendedor &window, int row, const QString &field,
                              const QString &text)
{
    auto *grid = window.findChild<DBGrid *>("DBGrid1");
    // QVERIFY returns only from this helper, but the failure is still recorded against the running
    // test.
    QVERIFY(grid);
    TypeIntoGridCell(*grid, row, field, text);
    // Leaving the column is what stores a new row.
    QTRY_VERIFY(grid->currentIndex().column() != grid->columnOf(field));
}

QPushButton *TestVendedorWindow::button(TfrmVendedor &window, const char *name)
{
    // Returns null if no push button has that object name.
    return window.findChild<QPushButton *>(name);
}

// Reads VENDEDOR straight from the database rather than through the window's dataset, so a test
// sees only what was really stored. Each row is ID, NOME, COMISSAO and TIPO as text, ordered by
// ID; a null column turns into an empty string, as in {"1", "Carla", "", ""}.
QList<QStringList> TestVendedorWindow::storedSellers()
{
    QList<QStringList> rows;
    SqlQuery query(m_env.db);
    query.exec("select ID, NOME, COMISSAO, TIPO from VENDEDOR order by ID");
    while (query.next()) {
        QStringList row;
        for (int i = 0; i < 4; ++i) {
            row << query.value(i).toString();
        }
        rows << row;
    }
    return rows;
}

void TestVendedorWindow::opensWithItsCaptionsAndColumns()
{
    // Beto gets the higher ID, and both commissions are stored as text, "2,5" with a comma.
    DB_CHECK(ExecSql(m_env.db, "insert into VENDEDOR (ID, NOME, COMISSAO, TIPO) values "
                               "(1, 'Ana Paula', '5', 'Loja')"));
    DB_CHECK(ExecSql(m_env.db, "insert into VENDEDOR (ID, NOME, COMISSAO, TIPO) values "
                               "(2, 'Beto', '2,5', 'Externo')"));
    TfrmVendedor window;
    ShowAndActivate(window);
    QCOMPARE(window.windowTitle(), QStringLiteral("Cadastrar Vendedores"));
    QCOMPARE(button(window, "Button1")->text(), QStringLiteral("INCLUIR"));
    QCOMPARE(button(window, "Button2")->text(), QStringLiteral("APAGAR"));
    QCOMPARE(button(window, "Button3")->text(), QStringLiteral("IMPRIMIR"));
    QCOMPARE(button(window, "Button4")->text(), QStringLiteral("VENDAS"));
    // The print and sales buttons keep their captions but are hidden.
    QVERIFY(!button(window, "Button3")->isVisible());
    QVERIFY(!button(window, "Button4")->isVisible());
    QStringList hidden;
    // Takes the first menu bar found; every action on it must be hidden, and their captions, in
    // order, must be exactly these two.
    for (QAction *action : window.findChild<QMenuBar *>()->actions()) {
        QVERIFY(!action->isVisible());
        hidden << action->text();
    }
    QCOMPARE(hidden, QStringList({"Relatórios", "Comissão"}));

    auto *grid = window.findChild<DBGrid *>("DBGrid1");
    QStringList titles;
    for (int i = 0; i < grid->model()->columnCount(); ++i) {
        titles << grid->model()->headerData(i, Qt::Horizontal).toString();
    }
    // The third header reads "COMISSAO%" while the field underneath is COMISSAO.
    QCOMPARE(titles, QStringList({"ID", "NOME", "COMISSAO%", "TIPO"}));
    // Newest first.
    QCOMPARE(grid->dataModel()->cellText(0, 1), QStringLiteral("Beto"));
    QCOMPARE(grid->dataModel()->cellText(1, 1), QStringLiteral("Ana Paula"));
    // The sellers window must be found in the window registry under this path.
    QVERIFY(WindowRegistry::has("Cadastros/Vendedores"));
}

// Traced: INCLUIR puts the dataset into Insert with ID 1 and stores nothing. Leaving the NOME cell
// stores row 1 with only the name, and the caption stays INCLUIR. Typing a commission into the
// stored row leaves a pending edit, which turns the caption into GRAVAR. Clicking it saves, shows
// the success message and returns to Browse with one record.
void TestVendedorWindow::newSellerIsStoredOnLeavingItsFirstCellThenSaved()
{
    TfrmVendedor window;
    ShowAndActivate(window);
    QPushButton *include = button(window, "Button1");
    QTest::mouseClick(include, Qt::LeftButton);
    // The same dataset the window edits, looked up by name, so its state and record count can be
    // checked.
    ClientDataSet &sellers = SharedDataSet("CDSvendedor");
    QCOMPARE(sellers.state(), ClientDataSet::State::Insert);
    QCOMPARE(sellers.value("ID").toInt(), 1); // the first seller of an empty table
    QVERIFY(storedSellers().isEmpty());
    QCOMPARE(include->text(), QStringLiteral("INCLUIR"));

    type(window, 0, "NOME", "Carla"); // leaving the cell stores the row
    QCOMPARE(storedSellers(), QList<QStringList>({{"1", "Carla", "", ""}}));
    QCOMPARE(include->text(), QStringLiteral("INCLUIR"));

    type(window, 0, "COMISSAO", "2,5");
    QCOMPARE(include->text(), QStringLiteral("GRAVAR"));
    QTest::mouseClick(include, Qt::LeftButton);
    // The success text says "Inserido" even though this click saves an edit of a row that was
    // already stored.
    QCOMPARE(m_env.dialogs->texts(), QStringList({"Inserido Com Sucesso!"}));
    QCOMPARE(storedSellers(), QList<QStringList>({{"1", "Carla", "2,5", ""}}));
    QCOMPARE(include->text(), QStringLiteral("INCLUIR"));
    QCOMPARE(sellers.state(), ClientDataSet::State::Browse);
    QCOMPARE(sellers.recordCount(), 1);
}

void TestVendedorWindow::refusedSaveSaysWhyAndNotSuccess()
{
    DB_CHECK(
        ExecSql(m_env.db, "insert into VENDEDOR (ID, NOME, COMISSAO) values (1, 'Ana', '5')"));
    // The database refuses one change, as a constraint of another workstation's would.
    DB_CHECK(ExecSql(m_env.db, "create exception E_RECUSA 'comissão recusada'"));
    // The trigger rejects only updates that set COMISSAO to '99', so the first save fails and the
    // later save of '6' goes through.
    DB_CHECK(ExecSql(m_env.db, "create trigger T_RECUSA for VENDEDOR before update as "
                               "begin if (new.COMISSAO = '99') then exception E_RECUSA; end"));
    // Reloaded so that Ana, inserted with plain SQL, shows in the grid.
    SharedDataSet("CDSvendedor").refresh();
    TfrmVendedor window;
    ShowAndActivate(window);
    type(window, 0, "COMISSAO", "99");
    QPushButton *save = button(window, "Button1");
    QCOMPARE(save->text(), QStringLiteral("GRAVAR"));
    QTest::mouseClick(save, Qt::LeftButton);
    // Exactly one dialog is shown, an error that carries the database's exception message; no
    // success message follows, and the stored commission stays at 5.
    QCOMPARE(m_env.dialogs->calls().size(), 1);
    QCOMPARE(m_env.dialogs->last().kind, DialogCall::Kind::Error);
    QVERIFY2(m_env.dialogs->last().text.contains("comissão recusada"),
             qPrintable(m_env.dialogs->last().text));
    QCOMPARE(storedSellers(), QList<QStringList>({{"1", "Ana", "5", ""}}));
    // The typed value stays to be corrected and saved.
    type(window, 0, "COMISSAO", "6");
    // The same button, still GRAVAR, now saves the corrected value.
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(m_env.dialogs->last().text, QStringLiteral("Inserido Com Sucesso!"));
    QCOMPARE(storedSellers(), QList<QStringList>({{"1", "Ana", "6", ""}}));
}

void TestVendedorWindow::deleteRemovesTheSellerWithoutAsking()
{
    DB_CHECK(
        ExecSql(m_env.db, "insert into VENDEDOR (ID, NOME, COMISSAO) values (1, 'Ana', '5')"));
    DB_CHECK(
        ExecSql(m_env.db, "insert into VENDEDOR (ID, NOME, COMISSAO) values (2, 'Beto', '3')"));
    // A sale that refers to Beto both by name and by ID 2.
    DB_CHECK(ExecSql(m_env.db, "insert into PONTOVENDA (ID, VENDEDOR, ID_VEND, STATUS) "
                               "values (1, 'Beto', 2, 1)"));
    TfrmVendedor window;
    ShowAndActivate(window);
    auto *grid = window.findChild<DBGrid *>("DBGrid1");
    // Row 0 is Beto because the grid lists sellers newest first.
    grid->setCurrentIndex(grid->dataModel()->index(0, 1)); // Beto, the newest
    QTest::mouseClick(button(window, "Button2"), Qt::LeftButton);
    // No confirmation is asked before the seller is deleted.
    QVERIFY(m_env.dialogs->calls().isEmpty());
    QCOMPARE(storedSellers(), QList<QStringList>({{"1", "Ana", "5", ""}}));
    // The sale keeps the seller's name and old number.
    QCOMPARE(SelectValue(m_env.db, "select VENDEDOR || '/' || ID_VEND from PONTOVENDA").toString(),
             QStringLiteral("Beto/2"));
}

void TestVendedorWindow::escapeCloses()
{
    TfrmVendedor window;
    ShowAndActivate(window);
    // Escape pressed on the grid hides the whole window.
    QTest::keyClick(window.findChild<DBGrid *>("DBGrid1"), Qt::Key_Escape);
    QVERIFY(!window.isVisible());
}

QTEST_MAIN(TestVendedorWindow)
#include "tst_vendedorwindow.moc"
