// The grid over a client dataset: what it shows, editing through it, its
// keys, and fetching a large table as it scrolls.
#include "data/clientdataset.h"
#include "tests/support/testdatabase.h"
#include "ui/datasetfill.h"
#include "ui/dbgrid.h"
#include "ui/scripteddialogs.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

namespace {

// 0..9 as a derived table, to make thousands of rows in one statement.
QString digits()
{
    QStringList selects;
    for (int i = 0; i < 10; ++i) {
        // Each select yields one row holding the constant i in column X. The union of the ten
        // gives the digits 0 to 9.
        selects << QStringLiteral("select %1 as X from RDB$DATABASE").arg(i);
    }
    return QLatin1Char('(') + selects.join(QStringLiteral(" union all ")) + QLatin1Char(')');
}

// The sellers become "Vendedor 1" .. "Vendedor <count>" (count up to 10,000).
// Every seller in ID order, fetched as they are reached.
void OpenSellersOnDemand(ClientDataSet &sellers)
{
    sellers.setCommandText(QStringLiteral("select * from VENDEDOR order by ID"));
    // With fetch on demand, rows stay unread until the grid or a move reaches them. The
    // large-table tests measure this through fetchedCount.
    sellers.setFetchOnDemand(true);
    sellers.open();
}

// Cross-joining the ten digits four times gives 10,000 combinations, and A.X*1000 + B.X*100 +
// C.X*10 + D.X + 1 numbers them 1 to 10,000. For example A=0, B=0, C=1, D=2 gives N=13, stored as
// 'Vendedor 13'. The where N <= ? then keeps only the first count of them.
void ReplaceSellers(Connection &db, int count)
{
    // Emptying the table first removes the three rows from init, so the IDs become exactly
    // 1..count with no gaps.
    ExecSql(db, "delete from VENDEDOR");
    // NOME is built with ||, so N=13 becomes 'Vendedor 13', the text the tests compare. count is
    // bound as the only parameter.
    ExecSql(db,
            QStringLiteral("insert into VENDEDOR (ID, NOME) select N, 'Vendedor ' || N from "
                           "(select A.X * 1000 + B.X * 100 + C.X * 10 + D.X + 1 as N "
                           "from %1 A, %1 B, %1 C, %1 D) where N <= ?")
                .arg(digits()),
            {count});
}

} // namespace

// Every slot runs after init, which rebuilds the database and reopens m_sellers, so each test
// starts from the same three sellers.
class TestDbGrid : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void showsColumnsAsDeclared();
    void currentRowFollowsBothWays();
    void editedCellReachesTheTable();
    void pickListOffersItsTexts();
    void checkBoxCellToggles();
    void keys();
    void paintsRowsThroughTheCallback();
    void largeTableShowsItsFirstScreenFetchingLittle();
    void rowsGoneElsewhereAboveAKeptRowLeaveTheGridWhole();

private:
    void showGrid(DBGrid &grid);

    // Connection shared by init and by every dataset a test opens.
    Connection m_db;
    // Owns the sellers dataset; reset in each init so no cursor or edit state carries over between
    // tests.
    QScopedPointer<ClientDataSet> m_sellers;
};

void TestDbGrid::init()
{
    DB_CHECK(TestDatabase::openFresh(m_db));
    // COMISSAO is inserted as text in three shapes. showsColumnsAsDeclared expects them back as
    // money, and only the third starts with '-', which the paint test relies on.
    const QList<QStringList> rows = {{"Ana", "R$ 1.234,5", "Interno"},
                                     {"Bruno", "10,5", "Externo"},
                                     {"Carla", "-5", "Interno"}};
    for (int i = 0; i < rows.size(); ++i) {
        DB_CHECK(ExecSql(m_db,
                         "insert into VENDEDOR (ID, NOME, COMISSAO, TIPO) "
                         "values (?, ?, ?, ?)",
                         {i + 1, rows.at(i).at(0), rows.at(i).at(1), rows.at(i).at(2)}));
    }
    m_sellers.reset(new ClientDataSet(&m_db));
    m_sellers->setCommandText(QStringLiteral("select * from VENDEDOR where ID > 0 order by ID"));
    DB_CHECK(m_sellers->open());
}

// Waiting for exposure makes header sizes and visible rows exist before a test reads them. A
// failing QVERIFY here returns only from this helper.
void TestDbGrid::showGrid(DBGrid &grid)
{
    grid.resize(500, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
}

// The pick column is given no title, so its header is the field name TIPO. NOME has no width, so
// it takes whatever default the grid uses.
void TestDbGrid::showsColumnsAsDeclared()
{
    DBGrid grid;
    grid.setDataSet(m_sellers.data());
    grid.setColumns({DBGridColumn::text("ID", "Código", 40), DBGridColumn::text("NOME", "Nome"),
                     DBGridColumn::money("COMISSAO", "Comissão", 110),
                     DBGridColumn::pick("TIPO", {"Interno", "Externo"})});
    showGrid(grid);
    const DataSetModel *model = grid.dataModel();
    QStringList titles;
    for (int column = 0; column < model->columnCount(); ++column) {
        titles << model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    QCOMPARE(titles, (QStringList{"Código", "Nome", "Comissão", "TIPO"}));
    QCOMPARE(grid.horizontalHeader()->sectionSize(0), 40);
    QCOMPARE(grid.horizontalHeader()->sectionSize(2), 110);
    QCOMPARE(model->rowCount(), 3);
    QStringList money;
    for (int row = 0; row < 3; ++row) {
        money << model->index(row, 2).data().toString();
    }
    // "R$ 1.234,5" shows as "R$ 1.234,50" and "-5" as "-R$ 5,00". The money column shows two
    // decimals and puts the sign before the currency symbol.
    QCOMPARE(money, (QStringList{"R$ 1.234,50", "R$ 10,50", "-R$ 5,00"}));
    QCOMPARE(model->index(1, 1).data().toString(), QStringLiteral("Bruno"));
    // Field lookup ignores case: "tipo" finds TIPO at column 3.
    QCOMPARE(grid.columnOf("tipo"), 3);

    // Undeclared, every field is a column under its own name.
    DBGrid plain;
    plain.setDataSet(m_sellers.data());
    // One column per field of the select: ID, NOME, COMISSAO and TIPO.
    QCOMPARE(plain.dataModel()->columnCount(), 4);
    QCOMPARE(plain.dataModel()->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("TIPO"));
}

void TestDbGrid::currentRowFollowsBothWays()
{
    DBGrid grid;
    grid.setDataSet(m_sellers.data());
    showGrid(grid);
    QCOMPARE(grid.currentIndex().row(), 0);
    // Moving the dataset moves the grid's current row. The key press below checks the other
    // direction.
    DB_CHECK(m_sellers->moveTo(2));
    QCOMPARE(grid.currentIndex().row(), 2);
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Up);
    // Dataset record numbers and grid rows share the same zero-based count: after moveTo(2) and
    // Up, recNo is 1, the second seller.
    QCOMPARE(m_sellers->recNo(), 1);
    QCOMPARE(m_sellers->text("NOME"), QStringLiteral("Bruno"));
    DB_CHECK(m_sellers->close());
    // Closing the dataset empties the model. Reopening refills three rows and puts the current row
    // back at 0.
    QCOMPARE(grid.dataModel()->rowCount(), 0);
    DB_CHECK(m_sellers->open());
    QCOMPARE(grid.dataModel()->rowCount(), 3);
    QCOMPARE(grid.currentIndex().row(), 0);

    // Reloading keeps the column the user was typing in.
    grid.setCurrentIndex(grid.dataModel()->index(1, 2));
    DB_CHECK(m_sellers->refresh());
    // The row follows the dataset after a refresh, while the column set before the refresh is
    // kept.
    DB_CHECK(m_sellers->moveTo(2));
    QCOMPARE(grid.currentIndex().row(), 2);
    QCOMPARE(grid.currentIndex().column(), 2);
}

void TestDbGrid::editedCellReachesTheTable()
{
    // While this object lives, any box the grid raises is recorded instead of shown. The final
    // check proves that none was raised.
    ScriptedDialogService dialogs;
    DBGrid grid;
    grid.setDataSet(m_sellers.data());
    DBGridColumn id = DBGridColumn::text("ID", "Código");
    id.readOnly = true;
    grid.setColumns({id, DBGridColumn::text("NOME", "Nome"), DBGridColumn::text("COMISSAO")});
    showGrid(grid);
    grid.setFocus();
    grid.setCurrentIndex(grid.dataModel()->index(1, 1));
    // F2 opens the editor on the current cell. The editor takes focus, so focusWidget is where it
    // is found.
    QTest::keyClick(&grid, Qt::Key_F2);
    QWidget *editor = QApplication::focusWidget();
    QVERIFY(qobject_cast<QLineEdit *>(editor));
    // Selecting everything makes the typed text replace "Bruno" instead of being added to it.
    static_cast<QLineEdit *>(editor)->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Bruna Lima"));
    QTest::keyClick(editor, Qt::Key_Return);
    // Enter stores the cell and goes to the next column; the row is in edit.
    QTRY_COMPARE(grid.currentIndex().column(), 2);
    QCOMPARE(m_sellers->state(), ClientDataSet::State::Edit);
    QCOMPARE(m_sellers->text("NOME"), QStringLiteral("Bruna Lima"));
    QCOMPARE(grid.dataModel()->index(1, 1).data().toString(), QStringLiteral("Bruna Lima"));
    // Moving to another row posts.
    QTest::keyClick(&grid, Qt::Key_Down);
    QCOMPARE(m_sellers->state(), ClientDataSet::State::Browse);
    QCOMPARE(m_sellers->recNo(), 2);
    // applyUpdates must report ok. The direct select then proves the name reached the database,
    // not just the dataset's cache.
    DB_CHECK(QVERIFY(m_sellers->applyUpdates(ClientDataSet::NoErrorAllowed).ok()));
    QCOMPARE(SelectValue(m_db, "select NOME from VENDEDOR where ID = 2").toString(),
             QStringLiteral("Bruna Lima"));
    // The read-only column takes no typing.
    grid.setCurrentIndex(grid.dataModel()->index(0, 0));
    // The ID column declared read-only drops the editable flag from its cells.
    QVERIFY(!(grid.dataModel()->flags(grid.currentIndex()) & Qt::ItemIsEditable));
    QVERIFY(dialogs.calls().isEmpty());
}

void TestDbGrid::pickListOffersItsTexts()
{
    ClientDataSet kinds;
    // The dataset has no connection: createDataSet builds it from the added field, and each
    // append, setValue, post cycle adds one row.
    kinds.addField(QStringLiteral("NOME"), QMetaType::QString, 20);
    kinds.createDataSet();
    for (const QString &kind :
         {QStringLiteral("Interno"), QStringLiteral("Externo"), QStringLiteral("Representante")}) {
        kinds.append();
        kinds.setValue(QStringLiteral("NOME"), kind);
        kinds.post();
    }
    DBGrid grid;
    grid.setDataSet(m_sellers.data());
    grid.setColumns({DBGridColumn::text("NOME"), DBGridColumn::text("TIPO")});
    // Copies the NOME values of kinds, in row order, into the list of the grid's TIPO column.
    DB_CHECK(FillPickList(kinds, QStringLiteral("NOME"), &grid, QStringLiteral("TIPO")));
    showGrid(grid);
    grid.setFocus();
    grid.setCurrentIndex(grid.dataModel()->index(0, 1));
    QTest::keyClick(&grid, Qt::Key_F2);
    // Cell editors are children of the viewport, so the combo is looked up there by its object
    // name.
    auto *combo = grid.viewport()->findChild<QComboBox *>(QStringLiteral("pickList"));
    QVERIFY(combo);
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) {
        items << combo->itemText(i);
    }
    QCOMPARE(items, (QStringList{"Interno", "Externo", "Representante"}));
    // The combo opens on the cell's current value, Interno, Ana's TIPO.
    QCOMPARE(combo->currentText(), QStringLiteral("Interno"));
    combo->setCurrentIndex(2);
    // Return commits the third item. QTRY waits for it to reach the dataset.
    QTest::keyClick(combo, Qt::Key_Return);
    QTRY_COMPARE(m_sellers->text("TIPO"), QStringLiteral("Representante"));
    DB_CHECK(QVERIFY(m_sellers->applyUpdates(ClientDataSet::NoErrorAllowed).ok()));
    QCOMPARE(SelectValue(m_db, "select TIPO from VENDEDOR where ID = 1").toString(),
             QStringLiteral("Representante"));
}

void TestDbGrid::checkBoxCellToggles()
{
    // STATUS 0 and 3: the flag column shows 0 as unchecked and the nonzero 3 as checked.
    DB_CHECK(ExecSql(m_db, "insert into CLIENTES (ID, NOME, STATUS) values (1, 'Ana', 0)"));
    DB_CHECK(ExecSql(m_db, "insert into CLIENTES (ID, NOME, STATUS) values (2, 'Bia', 3)"));
    ClientDataSet customers(&m_db);
    customers.setCommandText(QStringLiteral("select ID, NOME, STATUS from CLIENTES order by ID"));
    DB_CHECK(customers.open());
    DBGrid grid;
    grid.setDataSet(&customers);
    grid.setColumns({DBGridColumn::flag("STATUS", "PRINT"), DBGridColumn::text("NOME")});
    showGrid(grid);
    const DataSetModel *model = grid.dataModel();
    QCOMPARE(model->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QCOMPARE(model->index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // A flag cell gives only a check state, with no display text.
    QVERIFY(model->index(0, 0).data().toString().isEmpty());
    grid.setFocus();
    grid.setCurrentIndex(model->index(0, 0));
    // Space flips the flag: Ana's 0 becomes 1, and after Down, Bia's 3 becomes 0 rather than being
    // kept.
    QTest::keyClick(&grid, Qt::Key_Space);
    QCOMPARE(customers.value("STATUS"), QVariant(1));
    QTest::keyClick(&grid, Qt::Key_Down);
    QTest::keyClick(&grid, Qt::Key_Space);
    QCOMPARE(customers.value("STATUS"), QVariant(0));
    DB_CHECK(QVERIFY(customers.applyUpdates(ClientDataSet::NoErrorAllowed).ok()));
    // list() joins STATUS in ID order into one string, so "1,0" checks both rows at once.
    QCOMPARE(SelectValue(m_db, "select list(STATUS, ',') from (select STATUS from CLIENTES "
                               "order by ID)")
                 .toString(),
             QStringLiteral("1,0"));
}

void TestDbGrid::keys()
{
    DBGrid grid;
    grid.setDataSet(m_sellers.data());
    showGrid(grid);
    grid.setFocus();
    // The spy counts deleteRequested emissions, because the grid only asks for a delete and never
    // performs it.
    QSignalSpy deleteAsked(&grid, &DBGrid::deleteRequested);

    // Not allowed: nothing happens.
    QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
    QTest::keyClick(&grid, Qt::Key_Insert);
    QCOMPARE(deleteAsked.count(), 0);
    QCOMPARE(m_sellers->recordCount(), 3);

    grid.setAllowDelete(true);
    grid.setAllowInsert(true);
    QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(deleteAsked.count(), 1);
    QCOMPARE(m_sellers->recordCount(), 3); // deleting is the window's to do

    // Insert appends; leaving the untouched row drops it.
    QTest::keyClick(&grid, Qt::Key_Insert);
    QCOMPARE(m_sellers->state(), ClientDataSet::State::Insert);
    // The appended row comes after the three existing rows, at index 3.
    QCOMPARE(grid.currentIndex().row(), 3);
    QTest::keyClick(&grid, Qt::Key_Up);
    QCOMPARE(m_sellers->state(), ClientDataSet::State::Browse);
    QCOMPARE(grid.dataModel()->rowCount(), 3);
    // The dropped row leaves the current row on the last real seller, Carla.
    QCOMPARE(grid.currentIndex().row(), 2);
    // Down on the last row appends too.
    QTest::keyClick(&grid, Qt::Key_Down);
    QCOMPARE(m_sellers->state(), ClientDataSet::State::Insert);
    QCOMPARE(grid.dataModel()->rowCount(), 4);

    // Esc cancels the row being edited, and only then stays in the grid.
    QTest::keyClick(&grid, Qt::Key_Escape);
    // The first Esc cancels the pending insert, and the model shrinks back to three rows.
    QCOMPARE(m_sellers->state(), ClientDataSet::State::Browse);
    QCOMPARE(grid.dataModel()->rowCount(), 3);
    // Changing a field puts Carla's row in edit. The second Esc below reverts it to the stored
    // name.
    DB_CHECK(m_sellers->setValue("NOME", QStringLiteral("Outro")));
    QTest::keyClick(&grid, Qt::Key_Escape);
    QCOMPARE(m_sellers->text("NOME"), QStringLiteral("Carla"));
    // sendEvent keeps the event object, so its accepted flag can be read. With nothing left to
    // cancel, the grid leaves Esc unaccepted.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&grid, &escape);
    QVERIFY(!escape.isAccepted()); // the window closes on it

    // Enter on a read-only grid only tells the window.
    QSignalSpy entered(&grid, &DBGrid::enterPressed);
    // Read-only, Return emits enterPressed instead of moving to the next cell.
    grid.setReadOnly(true);
    const QModelIndex before = grid.currentIndex();
    QTest::keyClick(&grid, Qt::Key_Return);
    QCOMPARE(entered.count(), 1);
    QCOMPARE(grid.currentIndex(), before);
}

void TestDbGrid::paintsRowsThroughTheCallback()
{
    DBGrid grid;
    grid.setDataSet(m_sellers.data());
    ClientDataSet *sellers = m_sellers.data();
    // The callback gets a row number and reads that row's value directly. A default QColor means
    // no color.
    grid.setRowForeground([sellers](int row) {
        return sellers->value(row, "COMISSAO").toString().startsWith('-') ? QColor(Qt::red)
                                                                          : QColor();
    });
    const DataSetModel *model = grid.dataModel();
    // Row 0's commission is positive, so the callback returns a default QColor and the model gives
    // no ForegroundRole value at all.
    QVERIFY(!model->index(0, 1).data(Qt::ForegroundRole).isValid());
    QCOMPARE(model->index(2, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    // The color applies to the whole row: columns 1 and 3 of Carla's row are both red.
    QCOMPARE(model->index(2, 3).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
}

void TestDbGrid::largeTableShowsItsFirstScreenFetchingLittle()
{
    DB_CHECK(ReplaceSellers(m_db, 5000));
    QCOMPARE(SelectValue(m_db, "select count(*) from VENDEDOR").toInt(), 5000);
    ClientDataSet sellers(&m_db);
    DB_CHECK(OpenSellersOnDemand(sellers));
    DBGrid grid;
    grid.setDataSet(&sellers);
    showGrid(grid);
    // Lets the fetches triggered by showing the grid finish before counting.
    QApplication::processEvents();
    const int firstScreen = sellers.fetchedCount();
    // The first screen must fetch something but at most 400 of the 5000 rows. The message prints
    // the real count on failure.
    QVERIFY2(firstScreen > 0 && firstScreen <= 400, qPrintable(QString::number(firstScreen)));
    // The model exposes only rows fetched so far, so its row count equals fetchedCount.
    QCOMPARE(grid.dataModel()->rowCount(), firstScreen);
    QCOMPARE(grid.dataModel()->index(0, 1).data().toString(), QStringLiteral("Vendedor 1"));
    QCOMPARE(grid.indexAt(QPoint(5, 5)).row(), 0);

    // Scrolling to the end of what is there fetches the next rows.
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    QTRY_VERIFY(sellers.fetchedCount() > firstScreen);
    // Reaching the bottom fetched another batch, not the whole table.
    QVERIFY(sellers.fetchedCount() < 5000);
    // last() fetches everything. The current cell lands on row 4999, whose ID in column 0 is 5000.
    DB_CHECK(sellers.last());
    QCOMPARE(grid.dataModel()->rowCount(), 5000);
    QCOMPARE(grid.currentIndex().row(), 4999);
    QCOMPARE(grid.currentIndex().data().toString(), QStringLiteral("5000"));
}

// A refresh that keeps a row far down leaves the rows above it unread; the
// grid painting them reads them, and rows deleted meanwhile by another
// workstation leave the list while the grid paints.
void TestDbGrid::rowsGoneElsewhereAboveAKeptRowLeaveTheGridWhole()
{
    DB_CHECK(ReplaceSellers(m_db, 5000));
    ClientDataSet sellers(&m_db);
    DB_CHECK(OpenSellersOnDemand(sellers));
    DBGrid grid;
    grid.setDataSet(&sellers);
    showGrid(grid);
    // refreshAt reloads with the row holding ID 4000 current. It sits at row 3999, and the rows
    // above it stay unread.
    DB_CHECK(QVERIFY(sellers.refreshAt(4000)));
    QApplication::processEvents();
    QCOMPARE(grid.currentIndex().row(), 3999);
    // These rows vanish behind the dataset's back: two before the first screen and one between it
    // and ID 4000.
    DB_CHECK(ExecSql(m_db, "delete from VENDEDOR where ID in (11, 12, 3000)"));

    grid.verticalScrollBar()->setValue(0);
    QApplication::processEvents();
    // grab forces a paint of the top rows, which reads the rows the refresh left unread while the
    // deletions are found.
    QVERIFY(!grid.grab().isNull());
    QApplication::processEvents();
    const DataSetModel *model = grid.dataModel();
    QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("Vendedor 1"));
    // Rows 0..9 still hold IDs 1..10, and IDs 11 and 12 are gone, so row 10 shows Vendedor 13.
    QCOMPARE(model->index(10, 1).data().toString(), QStringLiteral("Vendedor 13"));
    // Three deleted rows lay above ID 4000, so its row moves from 3999 to 3996 while the dataset
    // stays on it.
    QCOMPARE(grid.currentIndex().row(), 3996);
    QCOMPARE(grid.currentIndex().data().toString(), QStringLiteral("4000"));
    QCOMPARE(sellers.value("ID").toInt(), 4000);
    DB_CHECK(sellers.last());
    // 5000 rows minus the three deleted leaves 4997.
    QCOMPARE(model->rowCount(), 4997);
}

// Creates the application object the widgets need and runs every private slot, each preceded by
// init.
QTEST_MAIN(TestDbGrid)
#include "tst_dbgrid.moc"
