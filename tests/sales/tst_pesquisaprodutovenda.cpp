// The product search of the points of sale: what it lists, how it narrows
// and the line a chosen product becomes.
#include "app/shareddatasets.h"
#include "data/datasetops.h"
#include "data/dmconexao.h"
#include "sales/pesquisaprodutovenda.h"
#include "sales/saledata.h"
#include "tests/sales/salefixture.h"
#include "tests/support/testdatabase.h"
#include "tests/support/windowtestenvironment.h"
#include "ui/dbgrid.h"
#include "ui/scripteddialogs.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMenuBar>
#include <QtTest>

// Tests of the product search window of the point of sale. init seeds the sale data and adds two
// products that must not be offered: one with less than its minimum, and one from another sector.
// It then opens the module, creates a sale, makes it current in the shared CDSvenda and filters
// CDSitens to that sale's lines. Each test builds the window on those items and the sale id, then
// reads its grid, types into Edit1 or calls its menu handlers, answering prompts through the
// scripted dialogs. The outcome is checked in the grid's current record or in LISTAVENDA.
class TestPesquisaProdutoVenda : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void listsProductsForSaleAboveTheirMinimum();
    void typedTextNarrowsAndEnterStoresTheLine();
    void findsByReference();
    void everyColumnTitleShowsWhole();

private:
    QStringList shownRefs(TfrmPesquisaProdutoVenda &window);

    WindowTestEnvironment m_env;
    SaleFixture m_shop;
    // Id of the open sale created in init; it is handed to each window as the sale that a chosen
    // product is added to.
    int m_sale = 0;
};

void TestPesquisaProdutoVenda::init()
{
    m_env.openDatabase();
    DB_CHECK(m_shop = SeedSaleData(m_env.db));
    // Below its minimum, and a product of the factory: neither is offered.
    DB_CHECK(ExecSql(m_env.db,
                     "insert into ESTOQUE (ID, REF, ITEM, SETOR, QTD, MINIMO, PRECO_VENDA) "
                     "values (90, 'B300', 'Bermuda', 'Vendas', 2, 5, 'R$ 40,00')"));
    DB_CHECK(ExecSql(m_env.db,
                     "insert into ESTOQUE (ID, REF, ITEM, SETOR, QTD, MINIMO, PRECO_VENDA) "
                     "values (91, 'MP01', 'Malha', 'Produção', 80, 0, 'R$ 9,00')"));
    m_env.openModule();
    DB_CHECK(m_sale = NewSale(m_env.db));
    ClientDataSet &sales = SharedDataSet("CDSvenda");
    // Refreshed so that the sale just inserted can be located and made the current record.
    sales.refresh();
    QVERIFY(sales.locate("ID", m_sale));
    // Limits the items dataset to the new sale, which starts with no lines.
    ApplyFilter(SharedDataSet("CDSitens"), "ID_COMPRA=" + FilterLiteral(m_sale));
}

void TestPesquisaProdutoVenda::cleanup()
{
    // Stops the environment after every test function, so each init opens its own database.
    m_env.stop();
}

// Reads the REF cell of every grid row and sorts the result, so the comparison does not depend on
// the grid's order.
QStringList TestPesquisaProdutoVenda::shownRefs(TfrmPesquisaProdutoVenda &window)
{
    QStringList refs;
    auto *grid = window.findChild<DBGrid *>("DBGrid1");
    for (int row = 0; row < grid->model()->rowCount(); ++row) {
        refs << grid->dataModel()->cellText(row, grid->columnOf("REF"));
    }
    refs.sort();
    return refs;
}

void TestPesquisaProdutoVenda::listsProductsForSaleAboveTheirMinimum()
{
    TfrmPesquisaProdutoVenda window(m_env.db, SharedDataSet("CDSitens"), m_sale);
    QCOMPARE(window.windowTitle(), QString("Pesquisar Produto"));
    QCOMPARE(shownRefs(window), QStringList({"C100", "S200"}));
    auto *grid = window.findChild<DBGrid *>("DBGrid1");
    // The last column's title is "QTD / ESTOQUE", not the raw field name.
    QCOMPARE(grid->model()->headerData(grid->columnOf("QTD"), Qt::Horizontal).toString(),
             QString("QTD / ESTOQUE"));
    // Flattens the menu bar: each top-level entry followed by the entries of its submenu.
    QStringList menu;
    for (QAction *action : window.findChild<QMenuBar *>()->actions()) {
        menu << action->text();
        if (action->menu()) {
            for (QAction *entry : action->menu()->actions()) {
                menu << entry->text();
            }
        }
    }
    QCOMPARE(menu, QStringList({"Pesquisar", "Por referência", "Por produto", "Fechar"}));
}

void TestPesquisaProdutoVenda::typedTextNarrowsAndEnterStoresTheLine()
{
    TfrmPesquisaProdutoVenda window(m_env.db, SharedDataSet("CDSitens"), m_sale);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *search = window.findChild<QLineEdit *>("Edit1");
    // The search box has focus as soon as the window is shown.
    QVERIFY(search->hasFocus());
    // "cal" matches "Calça" regardless of case, leaving only S200.
    QTest::keyClicks(search, "cal");
    QCOMPARE(shownRefs(window), QStringList({"S200"}));
    // The quantity answer is queued before Enter, because Enter opens the quantity question.
    m_env.dialogs->answerText("2");
    QTest::keyClick(search, Qt::Key_Return);
    QCOMPARE(m_env.dialogs->texts(), QStringList({"Informe a quantidade"}));
    QCOMPARE(m_env.dialogs->calls().first().defaultText, QString("1"));
    // Storing the line also closes the window as accepted.
    QCOMPARE(window.result(), int(QDialog::Accepted));
    SqlQuery line(m_env.db);
    line.exec("select REF, ITEM, QUANT, VALOR_UNI, VALOR_TOTAL, ID_PROD from LISTAVENDA "
              "where ID_COMPRA = ?",
              {m_sale});
    QVERIFY(line.next());
    QStringList values;
    for (int i = 0; i < 6; ++i) {
        values << line.value(i).toString();
    }
    // VALOR_TOTAL is 2 × 100 = 200, and the price is copied from the product.
    QCOMPARE(values, QStringList({"S200", "Calça", "2", "R$ 100,00", "200",
                                  QString::number(m_shop.trousers)}));
}

void TestPesquisaProdutoVenda::findsByReference()
{
    TfrmPesquisaProdutoVenda window(m_env.db, SharedDataSet("CDSitens"), m_sale);
    // "s2" finds S200 by a prefix of its reference in any case; "CAMI" then finds the shirt by its
    // item name.
    m_env.dialogs->answerText("s2");
    window.PorReferenciaClick();
    QCOMPARE(window.products().text("REF"), QString("S200"));
    m_env.dialogs->answerText("CAMI");
    window.PorProdutoClick();
    QCOMPARE(window.products().text("REF"), QString("C100"));
    QCOMPARE(m_env.dialogs->texts(), QStringList({"Informe a referência", "Informe o produto"}));
    // Searching only moves the current product; no sale line is written.
    QCOMPARE(CountRows(m_env.db, "LISTAVENDA"), 0);
}

void TestPesquisaProdutoVenda::everyColumnTitleShowsWhole()
{
    TfrmPesquisaProdutoVenda window(m_env.db, SharedDataSet("CDSitens"), m_sale);
    ShowAndActivate(window);
    auto *grid = window.findChild<DBGrid *>("DBGrid1");
    QHeaderView *header = grid->horizontalHeader();
    const int columns = grid->model()->columnCount();
    const int last = columns - 1;
    QCOMPARE(grid->model()->headerData(last, Qt::Horizontal).toString(), QString("QTD / ESTOQUE"));
    const QString title = grid->model()->headerData(last, Qt::Horizontal).toString();
    // The last section must be at least as wide as its title text, and it must end inside the
    // viewport.
    QVERIFY2(header->sectionSize(last) >= header->fontMetrics().horizontalAdvance(title),
             "the last title is cut");
    // Nothing beyond the visible width: the last column ends inside the grid.
    QVERIFY(header->sectionViewportPosition(last) + header->sectionSize(last) <=
            grid->viewport()->width());
    // A screenshot is saved only when the variable names a folder.
    const QString shots = qEnvironmentVariable("SC_SCREENSHOT_DIR");
    if (!shots.isEmpty()) {
        QVERIFY(window.grab().save(QDir(shots).filePath("pesquisaprodutovenda.png")));
    }
}

QTEST_MAIN(TestPesquisaProdutoVenda)
#include "tst_pesquisaprodutovenda.moc"
