// The colour window: marks, one quantity for all or one per colour, and the
// lines it leaves in the sale.
#include "app/shareddatasets.h"
#include "data/datasetops.h"
#include "data/dmconexao.h"
#include "sales/corpedidovenda.h"
#include "sales/saledata.h"
#include "tests/sales/salefixture.h"
#include "tests/support/testdatabase.h"
#include "tests/support/windowtestenvironment.h"
#include "ui/dbgrid.h"
#include "ui/scripteddialogs.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

// Each test opens the seeded shop, creates a new sale with one shirt line that has no colour yet,
// and positions the shared data sets on that sale.
class TestCorPedidoVenda : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void showsTheColoursOfTheLine();
    void chosenColoursBecomeLines_data();
    void chosenColoursBecomeLines();

private:
    // Supplies the connection and the scripted dialogs, and opens and stops the database and
    // module.
    WindowTestEnvironment m_env;
    SaleFixture m_shop;
    // The sale created by init, which both windows and the checks work on.
    int m_sale = 0;
};

void TestCorPedidoVenda::init()
{
    m_env.openDatabase();
    DB_CHECK(m_shop = SeedSaleData(m_env.db));
    // The module opens after seeding. CDSvenda is refreshed because the sale was written after the
    // module opened.
    m_env.openModule();
    DB_CHECK(m_sale = NewSale(m_env.db));
    // A line typed by reference, waiting for its colour.
    DB_CHECK(AddSaleLine(m_env.db, m_sale,
                         {m_shop.shirt, "C100", "Camiseta", "1", "R$ 50,00", {}, QString()}));
    ClientDataSet &sales = SharedDataSet("CDSvenda");
    sales.refresh();
    QVERIFY(sales.locate("ID", m_sale));
    // Limits CDSitens to the lines of this sale.
    ApplyFilter(SharedDataSet("CDSitens"), "ID_COMPRA=" + FilterLiteral(m_sale));
}

void TestCorPedidoVenda::cleanup()
{
    m_env.stop();
}

void TestCorPedidoVenda::showsTheColoursOfTheLine()
{
    TfrmCorPedidoVenda window(m_env.db, SharedDataSet("CDSitens"), m_sale);
    QStringList labels;
    for (QLabel *label : window.findChildren<QLabel *>()) {
        labels << label->text();
    }
    QCOMPARE(labels, QStringList({"Duplo clique para escolher cor", "ou pressione ENTER",
                                  "Tecla espaço para selecionar cor."}));
    QCOMPARE(window.findChild<QCheckBox *>("CheckBox1")->text(), QString("Marcar todos"));
    QCOMPARE(window.findChild<QCheckBox *>("CheckBox2")->text(), QString("Lançar qtd. p/ todos"));
    QCOMPARE(window.findChild<QPushButton *>("Button1")->text(), QString("Fechar"));
    auto *grid = window.findChild<DBGrid *>("DBGrid1");
    // Two rows, one for each of the shirt's colours. The first row reads "Branco" with 10 pieces
    // in columns 0 and 2.
    QCOMPARE(grid->model()->rowCount(), 2);
    QStringList titles;
    for (int i = 0; i < grid->model()->columnCount(); ++i) {
        titles << grid->model()->headerData(i, Qt::Horizontal).toString();
    }
    QCOMPARE(titles, QStringList({"COR", "TAM", "QTD", "STATUS"}));
    QCOMPARE(grid->dataModel()->cellText(0, 0) + grid->dataModel()->cellText(0, 2),
             QString("Branco10"));
}

void TestCorPedidoVenda::chosenColoursBecomeLines_data()
{
    QTest::addColumn<bool>("markAll");
    QTest::addColumn<bool>("sameQuantity");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("prompts");
    QTest::addColumn<QStringList>("lines"); // COR x QUANT, in order
    // Marking only white asks for one quantity with the colour code in the prompt. Marking all
    // with one quantity asks once with no code. Marking all with a quantity each asks once per
    // colour.
    QTest::newRow("the white one, marked with the space bar")
        << false << false << QStringList{"2"} << QStringList{"Informe a Quantidade - COR01"}
        << QStringList{"Branco Px2"};
    QTest::newRow("all colours, one quantity")
        << true << true << QStringList{"3"} << QStringList{"Informe a Quantidade"}
        << QStringList{"Branco Px3", "Preto Mx3"};
    QTest::newRow("all colours, each its own")
        << true << false << QStringList{"1", "4"}
        << QStringList{"Informe a Quantidade - COR01", "Informe a Quantidade - COR02"}
        << QStringList{"Branco Px1", "Preto Mx4"};
}

void TestCorPedidoVenda::chosenColoursBecomeLines()
{
    QFETCH(bool, markAll);
    QFETCH(bool, sameQuantity);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, prompts);
    QFETCH(QStringList, lines);
    TfrmCorPedidoVenda window(m_env.db, SharedDataSet("CDSitens"), m_sale);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *grid = window.findChild<DBGrid *>("DBGrid1");
    if (markAll) {
        QTest::mouseClick(window.findChild<QCheckBox *>("CheckBox1"), Qt::LeftButton);
    } else {
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Space); // the first colour, white
    }
    window.findChild<QCheckBox *>("CheckBox2")->setChecked(sameQuantity);
    // The answers are queued before Return is pressed, because the window asks for quantities
    // while it handles Return.
    for (const QString &answer : std::as_const(answers)) {
        m_env.dialogs->answerText(answer);
    }
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(m_env.dialogs->texts(), prompts);
    // The caption of the first input box ends in a space.
    QCOMPARE(m_env.dialogs->calls().first().caption, QString("Informe a Quantidade "));
    // The window closes itself as accepted.
    QCOMPARE(window.result(), int(QDialog::Accepted));

    QStringList stored;
    SqlQuery query(m_env.db);
    query.exec("select COR, QUANT, ID_COR, ITEM, VALOR_UNI, VALOR_TOTAL from LISTAVENDA "
               "where ID_COMPRA = ? order by ID",
               {m_sale});
    // Each stored line must carry a colour ID, the shirt's item and price, and a total of 50 times
    // its quantity: "Preto M" × 4 gives 200.
    while (query.next()) {
        stored << query.value(0).toString() + "x" + query.value(1).toString();
        QVERIFY(query.value(2).toInt() > 0);
        QCOMPARE(query.value(3).toString(), QString("Camiseta"));
        QCOMPARE(query.value(4).toString(), QString("R$ 50,00"));
        QCOMPARE(query.value(5).toDouble(), 50 * query.value(1).toDouble());
    }
    // The line from init without a colour must not be listed; only the chosen colours are.
    QCOMPARE(stored, lines);
    // The marks belong to the window; the colours keep what they had.
    QCOMPARE(CountRows(m_env.db, "COR", "STATUS <> 0"), 0);
}

QTEST_MAIN(TestCorPedidoVenda)
#include "tst_corpedidovenda.moc"
