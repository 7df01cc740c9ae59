// The cost, catalogue, price and general update windows, driven through
// their controls on a real database with scripted dialogs.
#include "data/datasetops.h"
#include "pricing/costwindows.h"
#include "pricing/pricewindows.h"
#include "pricing/stockprints.h"
#include "stock/stockwindow.h"
#include "tests/pricing/pricingfixture.h"
#include "tests/pricing/pricingwindows.h"
#include "tests/sales/pontovendasdriver.h"
#include "tests/stock/stockfixture.h"
#include "ui/dbedit.h"
#include "ui/dbgrid.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMenuBar>
#include <QPushButton>

// init starts m_fixture before every test slot and cleanup stops it after, so each slot seeds its
// own rows and reads the dialogs it caused from m_fixture.dialogs.
class TestCostAndPrice : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void costItemsGiveTheProductCost();
    void failingInsertAttachesNothing();
    void catalogueKeepsValuesWithThreeDecimals();
    void costCategoriesAreRegistered();
    void pricesWindowCreatesTheMissingRow();
    void generalUpdateRaisesTheSectorWhateverTheFilter();
    void generalUpdateRefusesAnEmptyPrice();
    void closingTheGeneralUpdateClosesTheStockWindow();
    void stockWindowOpensThePricingWindows();

private:
    StockFixture m_fixture;
};

void TestCostAndPrice::init()
{
    m_fixture.start();
}

void TestCostAndPrice::cleanup()
{
    m_fixture.stop();
}

void TestCostAndPrice::costItemsGiveTheProductCost()
{
    int product = 0;
    // CUSTO starts at "0", so the 15,5 checked later comes only from the attached items.
    DB_CHECK(product = AddProduct(m_fixture.db, "C1", {{"CUSTO", "0"}}));
    DB_CHECK(InsertRow(m_fixture.db, "CUSTOS_ALL", {{"NOME", "Tecido"}, {"VALOR", "12,500"}}));
    DB_CHECK(InsertRow(m_fixture.db, "CUSTOS_ALL", {{"NOME", "Costura"}, {"VALOR", "3,000"}}));
    QVERIFY(ShowProduct(product));
    Tcusto window;
    ShowAndActivate(window);
    // The handler is registered before the key press, so it handles the catalogue that Ctrl+U
    // opens. Ticking CheckBox1 and pressing Button2 attaches every catalogue item to the current
    // product.
    WhenShown<TfrmPesquisaCusto>([](TfrmPesquisaCusto *catalogue) {
        child<QCheckBox>(*catalogue, "CheckBox1")->click();
        child<QPushButton>(*catalogue, "Button2")->click();
        catalogue->close();
    });
    QTest::keyClick(&window, Qt::Key_U, Qt::ControlModifier);
    QCOMPARE(m_fixture.dialogs->last().text, QString("Inserido com Sucesso"));
    auto *grid = child<DBGrid>(window, "DBGrid1");
    QCOMPARE(grid->model()->rowCount(), 2);
    // The VALOR_1 column must show the item value, not just hold a row.
    QCOMPARE(grid->dataModel()->cellText(0, grid->columnOf("VALOR_1")).isEmpty(), false);
    window.close();
    // Closing the window writes the sum to ESTOQUE: 12,500 + 3,000 gives "15,5", with a decimal
    // comma.
    QCOMPARE(Text(m_fixture.db, "ESTOQUE", "CUSTO", product), QString("15,5"));

    // "APAGAR" takes the current item off without asking.
    Tcusto again;
    ShowAndActivate(again);
    // first() makes the first grid row the one "Button1" deletes.
    child<DBGrid>(again, "DBGrid1")->dataset()->first();
    child<QPushButton>(again, "Button1")->click();
    QCOMPARE(m_fixture.dialogs->last().text, QString("Excluido com sucesso!"));
    QCOMPARE(child<DBGrid>(again, "DBGrid1")->model()->rowCount(), 1);
    again.close();
    QCOMPARE(Count(m_fixture.db, "CUSTOS", "ID_PROD = ?", {product}), 1);
    const QString left = Text(m_fixture.db, "ESTOQUE", "CUSTO", product);
    // Which item is first depends on grid order, so either remaining value is accepted: 12,5 if
    // "Costura" went, 3 if "Tecido" went.
    QVERIFY2(left == "12,5" || left == "3", qPrintable(left));
}

void TestCostAndPrice::failingInsertAttachesNothing()
{
    int product = 0;
    DB_CHECK(product = AddProduct(m_fixture.db, "C2"));
    for (const char *name : {"Linha", "Botão", "Etiqueta"}) {
        DB_CHECK(InsertRow(m_fixture.db, "CUSTOS_ALL", {{"NOME", name}, {"VALOR", "1,000"}}));
    }
    // Only the third insert is refused. A count of 0 afterwards shows that the two items inserted
    // before it are not left attached either.
    DB_CHECK(RefuseWhen(m_fixture.db, "CUSTOS", "insert", "new.NOME = 'Etiqueta'"));
    QVERIFY(ShowProduct(product));
    // The catalogue dataset is refreshed so it sees the rows inserted straight into the database.
    SharedDataSet("CDScustoALL").refresh();
    TfrmPesquisaCusto catalogue;
    ShowAndActivate(catalogue);
    child<QCheckBox>(catalogue, "CheckBox1")->click();
    child<QPushButton>(catalogue, "Button2")->click();
    QCOMPARE(m_fixture.dialogs->last().text, QString("Erro ao Inserir Custo"));
    QCOMPARE(Count(m_fixture.db, "CUSTOS"), 0);
}

void TestCostAndPrice::catalogueKeepsValuesWithThreeDecimals()
{
    TfrmPesquisaCusto catalogue;
    ShowAndActivate(catalogue);
    auto *save = child<QPushButton>(catalogue, "Button1");
    // Saving stays disabled until "Novo" starts a record, and is disabled again after a save.
    QVERIFY(!save->isEnabled());
    MenuEntry(catalogue, "Novo")->trigger();
    QVERIFY(save->isEnabled());
    QVERIFY(!MenuEntry(catalogue, "Novo")->isEnabled());
    TypeInto(child<DBEdit>(catalogue, "DBEdit1"), "Ziper");
    auto *value = child<DBEdit>(catalogue, "DBEdit2");
    // "abc" is rejected only when focus leaves the edit, which raises the dialog checked next.
    TypeInto(value, "abc");
    child<DBEdit>(catalogue, "DBEdit1")->setFocus();
    QCOMPARE(m_fixture.dialogs->last().text, QString("'abc' não é um valor numérico válido"));
    // "1234.5" is shown and stored as "1.234,500": point for thousands, comma for decimals, three
    // decimals.
    TypeInto(value, "1234.5");
    child<DBEdit>(catalogue, "DBEdit1")->setFocus();
    QCOMPARE(value->text(), QString("1.234,500"));
    save->click();
    QCOMPARE(SelectValue(m_fixture.db, "select VALOR from CUSTOS_ALL where NOME = ?", {"Ziper"})
                 .toString(),
             QString("1.234,500"));
    // Saving stamps DATA with today's date.
    QCOMPARE(SelectValue(m_fixture.db, "select DATA from CUSTOS_ALL where NOME = ?", {"Ziper"})
                 .toDate(),
             QDate::currentDate());
    QVERIFY(!save->isEnabled());

    // This scripts the reply to the search prompt. The test expects "zi" to make "Ziper" the
    // current catalogue row.
    m_fixture.dialogs->answerText("zi");
    MenuEntry(catalogue, "Pesquisar")->trigger();
    QCOMPARE(SharedDataSet("CDScustoALL").text("NOME"), QString("Ziper"));
    QCOMPARE(m_fixture.dialogs->last().caption, QString("Pesquisar Custo"));
}

void TestCostAndPrice::costCategoriesAreRegistered()
{
    TfrmCadCatCusto categories;
    ShowAndActivate(categories);
    auto *box = child<DBEdit>(categories, "DBEdit1");
    QVERIFY(!box->isEnabled());
    MenuEntry(categories, "Novo")->trigger();
    QVERIFY(box->isEnabled());
    TypeInto(box, "Aviamentos");
    child<QPushButton>(categories, "Button1")->click();
    QCOMPARE(m_fixture.dialogs->last().text, QString("Registrado com sucesso!"));
    QCOMPARE(Count(m_fixture.db, "CAT_CUSTOS", "CATEGORIA = ?", {"Aviamentos"}), 1);
}

void TestCostAndPrice::pricesWindowCreatesTheMissingRow()
{
    int product = 0;
    DB_CHECK(product = AddProduct(m_fixture.db, "P1"));
    QVERIFY(ShowProduct(product));
    {
        TfrmPrecoEst window;
        ShowAndActivate(window);
        QCOMPARE(child<DBEdit>(window, "DBEdit1")->text(), QString());
        // Opening the window for a product without a price row creates no row yet, and DBEdit1
        // shows empty.
        QCOMPARE(Count(m_fixture.db, "PRECOS_PROD"), 0);
        // Only DBEdit2 is typed into. The check below uses coalesce so that PRECO1 passes whether
        // it is null or empty.
        TypeInto(child<DBEdit>(window, "DBEdit2"), "R$ 45,00");
        child<QPushButton>(window, "Button1")->click();
        QCOMPARE(m_fixture.dialogs->last().text, QString("Atualizado com sucesso"));
        // Escape closes the window.
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
    }
    QCOMPARE(Count(m_fixture.db, "PRECOS_PROD",
                   "ID_PROD = ? and PRECO2 = ? and coalesce(PRECO1, '') = ''",
                   {product, "R$ 45,00"}),
             1);
    // Opened again, it shows that row and adds none.
    TfrmPrecoEst again;
    QCOMPARE(child<DBEdit>(again, "DBEdit2")->text(), QString("R$ 45,00"));
    child<QPushButton>(again, "Button1")->click();
    // Saving again updates the existing row, so the count stays 1.
    QCOMPARE(Count(m_fixture.db, "PRECOS_PROD"), 1);
}

void TestCostAndPrice::generalUpdateRaisesTheSectorWhateverTheFilter()
{
    int sale = 0;
    int production = 0;
    DB_CHECK(sale = AddProduct(
                 m_fixture.db, "V1",
                 {{"SETOR", "Vendas"}, {"PRECO_VENDA", "R$ 100,00"}, {"CUSTO", "R$ 60,00"}}));
    DB_CHECK(production = AddProduct(
                 m_fixture.db, "M1",
                 {{"SETOR", "Produção"}, {"PRECO_VENDA", "R$ 100,00"}, {"CUSTO", "R$ 60,00"}}));
    // The stock window shows only production: the sale product is hidden.
    ApplyFilter(SharedDataSet("CDSestoque"), "SETOR='Produção'");
    Tatualiza_geral window;
    // The backup warning appears when the window is constructed, before it is shown.
    QCOMPARE(m_fixture.dialogs->last().text,
             QString("Antes de atualizar seu preço de venda faça uma copia de segurança de "
                     "seus dados"));
    ShowAndActivate(window);
    TypeInto(child<QLineEdit>(window, "Edit1"), "10");
    child<QComboBox>(window, "ComboBox1")->setCurrentText("Vendas");
    child<QPushButton>(window, "Button1")->click();
    QCOMPARE(m_fixture.dialogs->last().text, QString("Atualizado com sucesso!"));
    // Raising by 10 percent turns R$ 100,00 into "110,00" and rewrites M_LUCRO. The production
    // product keeps its price because its sector differs.
    QCOMPARE(Text(m_fixture.db, "ESTOQUE", "PRECO_VENDA", sale), QString("110,00"));
    QCOMPARE(Text(m_fixture.db, "ESTOQUE", "M_LUCRO", sale), QString("44,00 %"));
    QCOMPARE(Text(m_fixture.db, "ESTOQUE", "PRECO_VENDA", production), QString("R$ 100,00"));
}

void TestCostAndPrice::generalUpdateRefusesAnEmptyPrice()
{
    int good = 0;
    DB_CHECK(good = AddProduct(
                 m_fixture.db, "V1",
                 {{"SETOR", "Vendas"}, {"PRECO_VENDA", "R$ 100,00"}, {"CUSTO", "R$ 60,00"}}));
    // V2 has no PRECO_VENDA, which is what makes the second attempt fail.
    DB_CHECK(AddProduct(m_fixture.db, "V2", {{"SETOR", "Vendas"}, {"CUSTO", "R$ 60,00"}}));
    Tatualiza_geral window;
    ShowAndActivate(window);
    child<QComboBox>(window, "ComboBox1")->setCurrentText("Vendas");
    // A non-numeric percentage is refused before any product is touched.
    TypeInto(child<QLineEdit>(window, "Edit1"), "dez");
    child<QPushButton>(window, "Button1")->click();
    QCOMPARE(m_fixture.dialogs->last().text,
             QString("'dez' não é um percentual válido. Nenhum preço foi alterado."));
    TypeInto(child<QLineEdit>(window, "Edit1"), "10");
    child<QPushButton>(window, "Button1")->click();
    QCOMPARE(m_fixture.dialogs->last().text,
             QString("O preço de venda ou o custo da referência V2 não é um número. Nenhum "
                     "preço foi alterado."));
    // V1 comes before V2 but is unchanged, so a single bad product stops the whole update.
    QCOMPARE(Text(m_fixture.db, "ESTOQUE", "PRECO_VENDA", good), QString("R$ 100,00"));
}

void TestCostAndPrice::closingTheGeneralUpdateClosesTheStockWindow()
{
    DB_CHECK(AddProduct(m_fixture.db, "A1"));
    SharedDataSet("CDSestoque").refresh();
    TfrmEstoquePrincipal stock;
    stock.show();
    QVERIFY(QTest::qWaitForWindowExposed(&stock));
    // Instance() must point to this stock window, because closing the update window closes that
    // instance.
    QCOMPARE(TfrmEstoquePrincipal::Instance(), &stock);
    Tatualiza_geral window;
    ShowAndActivate(window);
    window.close();
    QCOMPARE(m_fixture.dialogs->last().text,
             QString("Seu estoque será fechado para atualizar as informações"));
    QVERIFY(!stock.isVisible());
}

void TestCostAndPrice::stockWindowOpensThePricingWindows()
{
    DB_CHECK(AddProduct(m_fixture.db, "A1", {{"COD_BARRAS", "20260101120000"}}));
    SharedDataSet("CDSestoque").refresh();
    TfrmEstoquePrincipal stock;
    ShowAndActivate(stock);
    QStringList opened;
    // Each handler is registered before the action that opens its window, and it records the title
    // or object name in the order the windows appear.
    WhenShown<Tcusto>([&opened](Tcusto *window) {
        opened << window->windowTitle();
        window->close();
    });
    child<QPushButton>(stock, "Button1")->click();
    WhenShown<TfrmPrecoEst>([&opened](TfrmPrecoEst *window) {
        opened << window->windowTitle();
        window->close();
    });
    MenuEntry(stock, "Preços")->trigger();
    WhenShown<TfrmCodPrint>([&opened](TfrmCodPrint *window) {
        opened << window->objectName();
        window->close();
    });
    MenuEntry(stock, "Código de barras")->trigger();
    // "Button1" opens Tcusto, "Preços" opens TfrmPrecoEst, and "Código de barras" opens
    // TfrmCodPrint, which is identified by its object name.
    QCOMPARE(opened, QStringList({"Inserir Custo", "Preços", "frmCodPrint"}));
}

// The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestCostAndPrice)
#include "tst_costandprice.moc"
