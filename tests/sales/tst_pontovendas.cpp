// The quick point of sale, driven through its controls and the scripted
// dialogs on a real database.
#include "app/shareddatasets.h"
#include "data/datafolder.h"
#include "data/dmconexao.h"
#include "data/loggeduser.h"
#include "data/money.h"
#include "registries/registrydatasets.h"
#include "reports/reportpreview.h"
#include "sales/corpedidovenda.h"
#include "sales/leitorvenda.h"
#include "sales/pointofsalelinks.h"
#include "sales/pontovendas.h"
#include "sales/saledata.h"
#include "tests/sales/pontovendasdriver.h"
#include "tests/sales/salefixture.h"
#include "tests/support/testdatabase.h"
#include "tools/demodata.h"
#include "ui/dbcombobox.h"
#include "ui/dbedit.h"
#include "ui/dbgrid.h"
#include "ui/dbradiogroup.h"
#include "ui/scripteddialogs.h"
#include "ui/windowregistry.h"
#include "ui/windowsetup.h"
#include "users/userdata.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

// End-to-end tests of the quick point-of-sale window. init gives every test a temporary data
// folder and a fresh database, fills it with either the sale fixture or the demo data, logs in a
// level-1 user, opens a DMconexao with the shared and registry datasets, and creates a
// ScriptedDialogService. Each prompt takes the next queued answer, and the service records the
// prompt texts. Tests drive the window through helpers such as showPointOfSale, newSale, addLine,
// chooseSeller and typeInto. They then check sale columns, stock pieces, table snapshots and the
// prompts shown. cleanup resets the point-of-sale link hooks and destroys the dialogs and the
// module, so that no test inherits another's state.
class TestPontoVendas : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opensWithItsControls();
    void refusedBelowLevelOne();
    void discountGivesTheTotal();
    void paidAmountAndChange();
    void cardInInstalments();
    void questionGivenUpWritesNothing_data();
    void questionGivenUpWritesNothing();
    void unreadableDueDateIsAskedAgain_data();
    void unreadableDueDateIsAskedAgain();
    void numberBoxesTakeOnlyWhatTheyHold_data();
    void numberBoxesTakeOnlyWhatTheyHold();
    void colouredAndPlainLinesLeaveTheirOwnStock();
    void cancelDeletesEveryLine();
    void deleteKeyRemovesTheLineOrItsReference();
    void returnToStockOfAListedSale();
    void barcodeReaderAddsTheLine();
    void printsTheCurrentSale();
    void screenshotOfASaleInColours();
    void demoSalesAreLoggedAsFinishingLogsThem();

private:
    // Fills the database with demo data or with the sale fixture, adds the user "caixa" at level
    // 1, opens the module's datasets and logs that user in.
    void openModule(bool demo);
    Connection m_db;
    QTemporaryDir m_folder;
    // Owns the data module; reset in cleanup so each test opens its datasets against its own fresh
    // database.
    std::unique_ptr<DMconexao> m_module;
    std::unique_ptr<ScriptedDialogService> m_dialogs;
    // Set only by the fixture seed, so the two demo tests must not use it.
    SaleFixture m_shop;
    const QDate m_today = QDate::currentDate();
};

void TestPontoVendas::init()
{
    // Points the data folder at this test's temporary folder before the database is opened.
    DataFolder::setPathForTests(m_folder.path());
    DB_CHECK(TestDatabase::openFresh(m_db));
    const QString test = QTest::currentTestFunction();
    // Only these two tests need the demo's products and sales; every other test gets the smaller
    // sale fixture.
    openModule(test == QLatin1String("screenshotOfASaleInColours") ||
               test == QLatin1String("demoSalesAreLoggedAsFinishingLogsThem"));
    m_dialogs = std::make_unique<ScriptedDialogService>();
}

void TestPontoVendas::openModule(bool demo)
{
    if (demo) {
        DB_CHECK(FillDemoData(m_db));
    } else {
        DB_CHECK(m_shop = SeedSaleData(m_db));
    }
    int user = 0;
    // Level 1 is enough to open the window; refusedBelowLevelOne shows that level 0 is not.
    DB_CHECK(user = AddUser(m_db, "caixa", "1234", 1));
    m_module = std::make_unique<DMconexao>(m_db);
    DeclareAllSharedDatasets(*m_module);
    DeclareRegistryDatasets(*m_module);
    DB_CHECK(m_module->openAtCreation());
    DB_CHECK(SetLoggedUser(user));
}

void TestPontoVendas::cleanup()
{
    // Clears hooks such as returnToStockOfAListedSale's openSaleList, which captures that test's
    // locals by reference and must not outlive it.
    PointOfSaleLinks() = PointOfSaleLinkSet();
    m_dialogs.reset();
    m_module.reset();
}

void TestPontoVendas::opensWithItsControls()
{
    QVERIFY(WindowRegistry::has("Vendas/Ponto de Vendas - Rápido"));
    TfrmPontoVendas window;
    showPointOfSale(window);
    QCOMPARE(window.windowTitle(), QString("Ponto de Vendas"));
    const QList<QPair<const char *, QString>> buttons = {{"Button5", "NOVO"},
                                                         {"Button2", "Gravar"},
                                                         {"Button6", "CANCELAR COMPRA"},
                                                         {"Button7", "FINALIZAR COMPRA"}};
    for (const auto &[name, text] : buttons) {
        QCOMPARE(child<QPushButton>(window, name)->text(), text);
    }
    // FINALIZAR COMPRA stays disabled until there is an open sale.
    QVERIFY(!child<QPushButton>(window, "Button7")->isEnabled()); // no open sale yet
    QStringList labels;
    for (QLabel *label : window.findChildren<QLabel *>()) {
        labels << label->text();
    }
    for (const char *text :
         {"DATA DE SAIDA", "VENDEDOR", "Valor Total", "DESCONTO", "% ", "VALOR PAGO R$",
          "TROCO R$", "Total de linhas: 0", "Total de produtos: 0",
          "Tecla TAB - usado para passar de uma coluna para outra e atualizar valores.",
          "Tecla DELETE - usado para excluir  item",
          "Tecla ENTER - usado para atualizar informações.", "F5 - Pesquisar produto"}) {
        QVERIFY2(labels.contains(QString::fromUtf8(text)), text);
    }
    QStringList titles;
    for (int i = 0; i < grid(window)->model()->columnCount(); ++i) {
        titles << grid(window)->model()->headerData(i, Qt::Horizontal).toString();
    }
    QCOMPARE(titles, QStringList({"ID", "REF", "ITEM", "QUANT", "VALOR_UNI", "VALOR_TOTAL",
                                  "ID_COR", "COR"}));
    // The reference pick list offers only the two products for sale from the fixture.
    QCOMPARE(grid(window)->dataModel()->column(grid(window)->columnOf("REF")).pickList,
             QStringList({"C100", "S200"}));
    QCOMPARE(child<DBRadioGroup>(window, "DBRadioGroup2")->items(), QuickPaymentForms());
    auto *seller = child<DBComboBox>(window, "DBComboBox1");
    // Two sellers are listed, and each item carries its seller id as data.
    QCOMPARE(seller->count(), 2);
    QCOMPARE(seller->itemData(seller->findText("Beto")).toInt(), m_shop.sellerWithout);

    // Each menu action must exist, be visible and have this shortcut; UsarLeitor1 has none.
    const QList<QPair<const char *, QKeySequence>> menu = {
        {"PesquisarProdutos1", QKeySequence(Qt::Key_F5)},
        {"Devolvervendaaoestoque1", QKeySequence(Qt::CTRL | Qt::Key_D)},
        {"VendaAtual1", QKeySequence(Qt::CTRL | Qt::Key_P)},
        {"UsarLeitor1", QKeySequence()}};
    for (const auto &[name, keys] : menu) {
        auto *action = child<QAction>(window, name);
        QVERIFY2(action && action->isVisible(), name);
        QCOMPARE(action->shortcut(), keys);
    }
    // The sale lists and the summary print are the sales' own.
    QVERIFY(child<QAction>(window, "ListadeVendas1")->isVisible());
    QVERIFY(child<QAction>(window, "VendaResumida1")->isVisible());

    // A new sale is written at once: STATUS 0, account type "Venda", today's date and the cash
    // form, with the first radio button checked.
    newSale(window);
    const int sale = window.currentSaleId();
    QCOMPARE(saleColumn(sale, "STATUS"), QString("0"));
    QCOMPARE(saleColumn(sale, "TIPO"), QString("Venda"));
    QCOMPARE(saleColumn(sale, "DT_SAIDA"), BrazilianDateText(m_today));
    QCOMPARE(saleColumn(sale, "FORMA_PGTO"), CashPaymentForm);
    QCOMPARE(child<DBEdit>(window, "DBEdit6")->text(), QString::number(sale));
    QVERIFY(child<DBRadioGroup>(window, "DBRadioGroup2")->button(0)->isChecked());
    // While a sale is open, NOVO is disabled and FINALIZAR COMPRA is enabled; returning to stock
    // is not offered for a sale that is not finished.
    QVERIFY(!child<QPushButton>(window, "Button5")->isEnabled());
    QVERIFY(child<QPushButton>(window, "Button7")->isEnabled());
    QVERIFY(!child<QAction>(window, "Devolvervendaaoestoque1")->isEnabled());
}

void TestPontoVendas::refusedBelowLevelOne()
{
    int visitor = 0;
    DB_CHECK(visitor = AddUser(m_db, "visitante", "0000", 0));
    DB_CHECK(SetLoggedUser(visitor));
    TfrmPontoVendas window;
    // Building the window as a level-0 user is refused, with a single message.
    QVERIFY(WasRefused(&window));
    QCOMPARE(m_dialogs->texts(), QStringList({"Acesso não Permitido!"}));
}

void TestPontoVendas::discountGivesTheTotal()
{
    TfrmPontoVendas window;
    showPointOfSale(window);
    newSale(window);
    // Two lines of one piece give 2 lines, 2 products and R$ 200,00.
    addLine(window, "S200", "1");
    addLine(window, "S200", "1");
    QCOMPARE(child<QLabel>(window, "Label12")->text(), QString("Total de linhas: 2"));
    QCOMPARE(child<QLabel>(window, "Label13")->text(), QString("Total de produtos: 2"));
    QCOMPARE(child<DBEdit>(window, "DBEdit2")->text(), QString("R$ 200,00"));
    chooseSeller(window, "Ana Paula");
    // Types 10 into the discount box and moves to the paid box; leaving the discount box saves it
    // and recomputes the total as 200 − 10 % = 180,00.
    typeInto(child<DBEdit>(window, "DBEdit4"), "10", child<DBEdit>(window, "DBEdit3"));
    QTRY_COMPARE(child<DBEdit>(window, "DBEdit2")->text(), QString("180,00"));
    const int sale = window.currentSaleId();
    QCOMPARE(saleColumn(sale, "TOTAL"), QString("180,00"));
    QCOMPARE(saleColumn(sale, "DESCONTO"), QString("10"));
    // The save also writes the filter date and the chosen seller's id, and asks nothing.
    QCOMPARE(saleColumn(sale, "DT_FILTRO"), FilterDateText(m_today));
    QCOMPARE(saleColumn(sale, "ID_VEND"), QString::number(m_shop.seller));
    QVERIFY(m_dialogs->calls().isEmpty());
}

void TestPontoVendas::paidAmountAndChange()
{
    TfrmPontoVendas window;
    showPointOfSale(window);
    newSale(window);
    addLine(window, "S200", "1");
    chooseSeller(window, "Ana Paula");
    auto *paid = child<DBEdit>(window, "DBEdit3");
    auto *change = child<DBEdit>(window, "DBEdit5");
    // A discount of 20 gives 100 − 20 % = 80,00.
    typeInto(child<DBEdit>(window, "DBEdit4"), "20", paid);
    QTRY_COMPARE(child<DBEdit>(window, "DBEdit2")->text(), QString("80,00"));

    paid->setFocus();
    QTest::keyClicks(paid, "50");
    QTest::keyClick(paid, Qt::Key_Return); // Enter goes on to the change
    QTRY_VERIFY(change->hasFocus());
    // The change is paid minus total, 50 − 80 = −30.
    QTRY_COMPARE(change->text(), QString("-30"));
    const QStringList before = SaleTablesSnapshot(m_db);
    // Finishing with less paid than the total is refused before anything is written.
    QTest::mouseClick(child<QPushButton>(window, "Button7"), Qt::LeftButton);
    QCOMPARE(m_dialogs->texts(), QStringList({"Valor pago não pode ser menor que valor total"}));
    QCOMPARE(SaleTablesSnapshot(m_db), before);

    paid->setFocus();
    paid->selectAll();
    QTest::keyClicks(paid, "100");
    QTest::keyClick(paid, Qt::Key_Return);
    // 100 − 80 = 20 is shown and stored as TROCO, with V_PAGO 100.
    QTRY_COMPARE(change->text(), QString("20"));
    QCOMPARE(saleColumn(window.currentSaleId(), "TROCO"), QString("20"));
    QCOMPARE(saleColumn(window.currentSaleId(), "V_PAGO"), QString("100"));
}

void TestPontoVendas::questionGivenUpWritesNothing_data()
{
    QTest::addColumn<int>("form"); // the payment button
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("texts");
    // Button 2 asks for the number of instalments and then one due date per instalment; button 0
    // goes straight to the commission. Cancelling any of these prompts stops the finishing.
    QTest::newRow("instalments") << 2 << QStringList{"cancel"}
                                 << QStringList{"Quantidade de parcelas"};
    QTest::newRow("second due date")
        << 2 << QStringList{"2", "yes", "cancel"}
        << QStringList{"Quantidade de parcelas", " Por favor Informe a Data de Vencimento nº 1",
                       " Por favor Informe a Data de Vencimento nº 2"};
    QTest::newRow("commission") << 0 << QStringList{"cancel"}
                                << QStringList{"Confirme a comissão do vendedor"};
}

void TestPontoVendas::questionGivenUpWritesNothing()
{
    QFETCH(int, form);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, texts);
    TfrmPontoVendas window;
    showPointOfSale(window);
    newSale(window);
    const int sale = window.currentSaleId();
    addLine(window, "S200", "1");
    addLine(window, "S200", "2");
    chooseSeller(window, "Ana Paula");
    // Paid 500, which covers the 300 total, so only the cancelled prompt can stop the finishing.
    typeInto(child<DBEdit>(window, "DBEdit3"), "500", child<DBEdit>(window, "DBEdit4"));
    // The discount box is left (and saves) first; the payment form then
    // stays an edit of the window until the sale is finished.
    auto *payment = child<DBRadioGroup>(window, "DBRadioGroup2")->button(form);
    payment->setFocus();
    QTRY_VERIFY(payment->hasFocus());
    payment->click();
    const QStringList before = SaleTablesSnapshot(m_db);
    // Cleared so that texts() holds only the prompts of this attempt.
    m_dialogs->clear();
    for (const QString &answer : std::as_const(answers)) {
        if (answer == "cancel") {
            m_dialogs->answerCancel();
        } else if (answer == "yes") {
            m_dialogs->answerYes();
        } else {
            m_dialogs->answerText(answer);
        }
    }
    QTest::mouseClick(child<QPushButton>(window, "Button7"), Qt::LeftButton);
    QCOMPARE(m_dialogs->texts(), texts);
    // Neither the stock, the payment nor the sale row moved; the sale is
    // still the open one on screen, to be finished later.
    QCOMPARE(SaleTablesSnapshot(m_db), before);
    QCOMPARE(window.currentSaleId(), sale);
    QCOMPARE(saleColumn(sale, "STATUS"), QString("0"));

    // Answered this time: the payment form chosen is stored with the sale.
    m_dialogs->clear();
    // On the second try, button 2 gets one instalment with its proposed date accepted, and every
    // form gets a commission of 0.
    if (form == 2) {
        m_dialogs->answerText("1");
        m_dialogs->answerYes();
    }
    m_dialogs->answerText("0");
    QTest::mouseClick(child<QPushButton>(window, "Button7"), Qt::LeftButton);
    QCOMPARE(m_dialogs->texts().constLast(), QString("Venda finalizada com sucesso!"));
    QCOMPARE(saleColumn(sale, "STATUS"), QString("1"));
    // The stored form is the label of the chosen button.
    QCOMPARE(saleColumn(sale, "FORMA_PGTO"), QuickPaymentForms().at(form));
}

void TestPontoVendas::cardInInstalments()
{
    TfrmPontoVendas window;
    showPointOfSale(window);
    newSale(window);
    const int sale = window.currentSaleId();
    addLine(window, "S200", "1");
    chooseSeller(window, "Ana Paula");
    typeInto(child<DBEdit>(window, "DBEdit3"), "100", child<DBEdit>(window, "DBEdit4"));
    child<DBRadioGroup>(window, "DBRadioGroup2")->button(2)->click();
    // Three instalments, each proposed date accepted, and the commission answered 0 in place of
    // its default.
    m_dialogs->answerText("3");
    m_dialogs->answerYes(); // each due date as proposed
    m_dialogs->answerYes();
    m_dialogs->answerYes();
    m_dialogs->answerText("0"); // no commission
    QTest::mouseClick(child<QPushButton>(window, "Button7"), Qt::LeftButton);

    QCOMPARE(m_dialogs->texts(),
             QStringList({"Quantidade de parcelas", " Por favor Informe a Data de Vencimento nº 1",
                          " Por favor Informe a Data de Vencimento nº 2",
                          " Por favor Informe a Data de Vencimento nº 3",
                          "Confirme a comissão do vendedor", "Venda finalizada com sucesso!"}));
    // The defaults offered are 1 instalment, due dates today, +30 and +60 days, and a 5 %
    // commission.
    QCOMPARE(DialogDefaults(*m_dialogs),
             QStringList({"1", BrazilianDateText(m_today), BrazilianDateText(m_today.addDays(30)),
                          BrazilianDateText(m_today.addDays(60)), "5"}));
    SqlQuery bills(m_db);
    bills.exec("select VALOR, VENC from CONTASARECEBER where ORIGEM = ? order by ID",
               {SaleOrigin(sale)});
    double sum = 0;
    QList<QDate> due;
    while (bills.next()) {
        sum += ParseMoney(bills.value(0).toString());
        due << bills.value(1).toDate();
    }
    // Compared in whole cents so that floating-point sums cannot miss by a fraction; the three
    // bills must add up to exactly 100,00.
    QCOMPARE(qRound(sum * 100), 10000);
    QCOMPARE(due, (QList<QDate>{m_today, m_today.addDays(30), m_today.addDays(60)}));
    // A card sale writes no cash row, and a commission of 0 writes no bill.
    QCOMPARE(CountRows(m_db, "CAIXA"), 0);
    QCOMPARE(CountRows(m_db, "CONTASAPAGAR"), 0);
    QCOMPARE(saleColumn(sale, "STATUS"), QString("1"));
    // Ready for the next sale.
    QVERIFY(window.currentSaleId() > sale);
    QCOMPARE(saleColumn(window.currentSaleId(), "STATUS"), QString("0"));
}

void TestPontoVendas::unreadableDueDateIsAskedAgain_data()
{
    QTest::addColumn<QString>("typed");
    // A day that does not exist, words, year-first order and an empty answer are all unreadable as
    // day/month/year.
    QTest::newRow("no such day") << "31/02/2027";
    QTest::newRow("letters") << "amanhã";
    QTest::newRow("year first") << "2027-03-15";
    QTest::newRow("empty") << "";
}

void TestPontoVendas::unreadableDueDateIsAskedAgain()
{
    QFETCH(QString, typed);
    TfrmPontoVendas window;
    showPointOfSale(window);
    newSale(window);
    const int sale = window.currentSaleId();
    addLine(window, "S200", "1");
    chooseSeller(window, "Ana Paula");
    typeInto(child<DBEdit>(window, "DBEdit3"), "100", child<DBEdit>(window, "DBEdit4"));
    child<DBRadioGroup>(window, "DBRadioGroup2")->button(2)->click();
    m_dialogs->answerText("1");
    // The unreadable answer gets a refusal that quotes it with today's date as an example; the
    // same due date is then asked again and gets 15/03/2027.
    m_dialogs->answerText(typed);
    m_dialogs->answerText("15/03/2027");
    m_dialogs->answerText("0"); // no commission
    QTest::mouseClick(child<QPushButton>(window, "Button7"), Qt::LeftButton);

    const QString refusal = QStringLiteral("'%1' não é um valor de data válido. Informe a data "
                                           "como dia/mês/ano, por exemplo %2.")
                                .arg(typed, BrazilianDateText(m_today));
    QCOMPARE(m_dialogs->texts(),
             QStringList({"Quantidade de parcelas", " Por favor Informe a Data de Vencimento nº 1",
                          refusal, " Por favor Informe a Data de Vencimento nº 1",
                          "Confirme a comissão do vendedor", "Venda finalizada com sucesso!"}));
    QCOMPARE(
        SelectValue(m_db, "select VENC from CONTASARECEBER where ORIGEM = ?", {SaleOrigin(sale)})
            .toDate(),
        QDate(2027, 3, 15));
}

void TestPontoVendas::numberBoxesTakeOnlyWhatTheyHold_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("refusal");

    // Letters never enter the box.
    QTest::newRow("paid letters") << "DBEdit3"
                                  << "abc"
                                  << ""
                                  << "";
    // Only the digits of "1e308" are kept, giving "1308".
    QTest::newRow("paid exponent") << "DBEdit3"
                                   << "1e308"
                                   << "1308"
                                   << "";
    // "29.90" can be typed, but leaving the box refuses it, because the comma is the decimal mark
    // here, and the box is emptied.
    QTest::newRow("paid dot for comma") << "DBEdit3"
                                        << "29.90"
                                        << ""
                                        << "VALOR PAGO R$: '29.90' não é um valor aceito";
}

void TestPontoVendas::numberBoxesTakeOnlyWhatTheyHold()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, refusal);
    TfrmPontoVendas window;
    showPointOfSale(window);
    newSale(window);
    auto *edit = child<DBEdit>(window, qPrintable(box));
    edit->setFocus();
    edit->selectAll();
    // Clears the value the new sale put in the box, so only the typed text remains.
    QTest::keyClick(edit, Qt::Key_Delete);
    m_dialogs->clear();
    QTest::keyClicks(edit, typed);
    // Rows without a refusal are checked while focus is still in the box.
    if (refusal.isEmpty()) {
        QCOMPARE(edit->text(), shown);
        return;
    }
    // Moving focus away is what runs the check of the box's value.
    child<QPushButton>(window, "Button7")->setFocus(); // leaving the box
    QVERIFY2(!m_dialogs->calls().isEmpty() && m_dialogs->calls().first().text.startsWith(refusal),
             qPrintable(m_dialogs->texts().join('|')));
    QCOMPARE(edit->text(), shown);
}

void TestPontoVendas::colouredAndPlainLinesLeaveTheirOwnStock()
{
    TfrmPontoVendas window;
    showPointOfSale(window);
    newSale(window);
    const int sale = window.currentSaleId();
    // Runs when the colour picker opens: it makes white the current row, marks it with Space,
    // queues the quantity 2 and confirms with Return.
    WhenShown<TfrmCorPedidoVenda>([this](TfrmCorPedidoVenda *colours) {
        auto *list = colours->findChild<DBGrid *>("DBGrid1");
        ClientDataSet &rows = colours->colours();
        QVERIFY(rows.locate("ID", m_shop.white));
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Space); // marks the colour
        m_dialogs->answerText("2");
        QTest::keyClick(list, Qt::Key_Return);
    });
    grid(window)->setFocus();
    // Insert starts a new grid row; typing C100, which has colours, opens the picker.
    QTest::keyClick(grid(window), Qt::Key_Insert);
    typeCell(window, "REF", "C100");
    QTRY_COMPARE(CountRows(m_db, "LISTAVENDA", "ID_COR = ? and QUANT = '2'", {m_shop.white}), 1);
    QCOMPARE(m_dialogs->texts().first(), QString("Selecione uma COR"));
    // Waits until the items dataset is back in browse state before the next line is added.
    QTRY_COMPARE(SharedDataSet("CDSitens").state(), ClientDataSet::State::Browse);
    addLine(window, "S200", "1");
    chooseSeller(window, "Ana Paula");
    typeInto(child<DBEdit>(window, "DBEdit3"), "200", child<DBEdit>(window, "DBEdit4"));
    m_dialogs->clear();
    m_dialogs->answerText("0");
    QTest::mouseClick(child<QPushButton>(window, "Button7"), Qt::LeftButton);
    QCOMPARE(m_dialogs->texts(),
             QStringList({"Confirme a comissão do vendedor", "Venda finalizada com sucesso!"}));

    // Only the white colour loses its 2 (10 → 8), black stays at 5, the shirt product drops by the
    // same 2 (15 → 13) and the trousers by 1.
    QCOMPARE(Pieces(m_db, "COR", m_shop.white), 8);
    QCOMPARE(Pieces(m_db, "COR", m_shop.black), 5);
    QCOMPARE(Pieces(m_db, "ESTOQUE", m_shop.shirt), 13);
    QCOMPARE(Pieces(m_db, "ESTOQUE", m_shop.trousers), 19);
    QCOMPARE(CountRows(m_db, "CONTASAPAGAR"), 0); // a commission of 0 is no bill
    // One cash row of 200, which is 2 × 50 for the shirts plus 100 for the trousers.
    QCOMPARE(TableRows(m_db, "CAIXA").size(), 1);
    QCOMPARE(SelectValue(m_db, "select VALOR from CAIXA").toString(), QString("200"));
    // One VENDA movement row for each sale line.
    QCOMPARE(CountRows(m_db, "ACOMPANHAMENTO", "TIPO = 'VENDA'"), 2);
    QCOMPARE(saleColumn(sale, "COMISSAO1"), QString("0"));
}

void TestPontoVendas::cancelDeletesEveryLine()
{
    TfrmPontoVendas window;
    showPointOfSale(window);
    newSale(window);
    const int sale = window.currentSaleId();
    addLine(window, "S200", "1");
    addLine(window, "S200", "2");
    // Cancelling asks nothing: it deletes every line and the sale row, and no piece left the
    // stock.
    QTest::mouseClick(child<QPushButton>(window, "Button6"), Qt::LeftButton);
    QVERIFY(m_dialogs->calls().isEmpty());
    QCOMPARE(CountRows(m_db, "LISTAVENDA", "ID_COMPRA = ?", {sale}), 0);
    QCOMPARE(CountRows(m_db, "PONTOVENDA", "ID = ?", {sale}), 0);
    QCOMPARE(Pieces(m_db, "ESTOQUE", m_shop.trousers), 20);
    QVERIFY(window.currentSaleId() != sale);
}

void TestPontoVendas::deleteKeyRemovesTheLineOrItsReference()
{
    int sale = 0;
    DB_CHECK(sale = NewSale(m_db));
    // Two colours of C100 and one plain S200 are added straight to the database before the window
    // opens; the window then takes the open sale as its current one.
    const SaleLineInput white{m_shop.shirt, "C100",       "Camiseta", "1",
                              "R$ 50,00",   m_shop.white, "Branco P"};
    const SaleLineInput black{m_shop.shirt, "C100",       "Camiseta", "1",
                              "R$ 50,00",   m_shop.black, "Preto M"};
    DB_CHECK(AddSaleLine(m_db, sale, white));
    DB_CHECK(AddSaleLine(m_db, sale, black));
    DB_CHECK(
        AddSaleLine(m_db, sale, {m_shop.trousers, "S200", "Calça", "1", "R$ 100,00", {}, {}}));
    TfrmPontoVendas window;
    showPointOfSale(window);
    QCOMPARE(window.currentSaleId(), sale);
    ClientDataSet &items = SharedDataSet("CDSitens");
    QCOMPARE(items.recordCount(), 3);

    grid(window)->setFocus();
    // Saying No to the confirmation deletes nothing and reports the operation as cancelled.
    m_dialogs->answerNo();
    QTest::keyClick(grid(window), Qt::Key_Delete);
    QCOMPARE(m_dialogs->texts(), QStringList({"Deseja realmente excluir?", "Operação cancelada"}));
    QCOMPARE(CountRows(m_db, "LISTAVENDA", "ID_COMPRA = ?", {sale}), 3);

    // On the black line, Yes and then No deletes only that line.
    QVERIFY(items.locate("ID_COR", m_shop.black));
    m_dialogs->answerYes();
    m_dialogs->answerNo(); // only this line
    QTest::keyClick(grid(window), Qt::Key_Delete);
    QCOMPARE(CountRows(m_db, "LISTAVENDA", "ID_COMPRA = ?", {sale}), 2);
    QCOMPARE(CountRows(m_db, "LISTAVENDA", "ID_COR = ?", {m_shop.black}), 0);

    // On a C100 line, Yes and then Yes deletes every remaining C100 line, leaving only S200.
    QVERIFY(items.locate("REF", "C100"));
    m_dialogs->answerYes();
    m_dialogs->answerYes(); // every colour of the reference
    QTest::keyClick(grid(window), Qt::Key_Delete);
    QCOMPARE(CountRows(m_db, "LISTAVENDA", "ID_COMPRA = ?", {sale}), 1);
    QCOMPARE(items.recordCount(), 1);
    QCOMPARE(items.text("REF"), QString("S200"));
    QCOMPARE(m_dialogs->texts().count("Excluido com sucesso"), 2);
    // The total is recomputed from the S200 line that remains.
    QCOMPARE(child<DBEdit>(window, "DBEdit2")->text(), QString("R$ 100,00"));
}

void TestPontoVendas::returnToStockOfAListedSale()
{
    int sale = 0;
    DB_CHECK(sale = NewSale(m_db));
    DB_CHECK(AddSaleLine(
        m_db, sale,
        {m_shop.shirt, "C100", "Camiseta", "3", "R$ 50,00", m_shop.white, "Branco P"}));
    DB_CHECK(
        AddSaleLine(m_db, sale, {m_shop.trousers, "S200", "Calça", "2", "R$ 100,00", {}, {}}));
    // The total 350,00 is 3 × 50 + 2 × 100; the seller is set so that the 5 % commission writes a
    // bill.
    DB_CHECK(ExecSql(m_db, "update PONTOVENDA set ID_VEND = ?, TOTAL = '350,00' where ID = ?",
                     {m_shop.seller, sale}));
    FinishSaleOptions cash;
    cash.paymentForm = CashPaymentForm;
    cash.commissionRate = "5";
    DB_CHECK(FinishSale(m_db, sale, cash));
    QString listedType;
    // Replaces the sale list window: it records the type asked for and hands back the finished
    // sale to load.
    PointOfSaleLinks().openSaleList = [&listedType, sale](QWidget *, const QString &type) {
        listedType = type;
        return std::optional<int>(sale);
    };

    TfrmPontoVendas window;
    showPointOfSale(window);
    auto *list = child<QAction>(window, "ListadeVendas1");
    QVERIFY(list->isVisible());
    list->trigger();
    QCOMPARE(listedType, QString("Venda"));
    QCOMPARE(window.currentSaleId(), sale);
    auto *giveBack = child<QAction>(window, "Devolvervendaaoestoque1");
    // Returning to stock is offered once the loaded sale is finished.
    QVERIFY(giveBack->isEnabled());
    // The answers confirm the return, delete the cash rows, keep the receivables (a cash sale has
    // none) and delete the commission.
    m_dialogs->answerYes();
    m_dialogs->answerYes(); // its cash rows
    m_dialogs->answerNo();  // its receivables
    m_dialogs->answerYes(); // its commission
    giveBack->trigger();
    QCOMPARE(m_dialogs->texts(),
             QStringList({"Deseja devolver essa venda ao estoque?",
                          "Deseja excluir os registro do caixa dessa compra?",
                          "Deseja excluir os registros do contas a receber dessa compra?",
                          "Deseja excluir a comição dessa compra?"}));
    // All pieces go back: white to 10 and trousers to 20, with one DEVOLUÇÃO movement per line.
    QCOMPARE(Pieces(m_db, "COR", m_shop.white), 10);
    QCOMPARE(Pieces(m_db, "ESTOQUE", m_shop.trousers), 20);
    QCOMPARE(
        CountRows(m_db, "ACOMPANHAMENTO", "TIPO = ? and ID_OP = ?", {QString("DEVOLUÇÃO"), sale}),
        2);
    QCOMPARE(CountRows(m_db, "CAIXA"), 0);
    QCOMPARE(CountRows(m_db, "CONTASAPAGAR"), 0);
    // The sale row and its lines are deleted as well.
    QCOMPARE(CountRows(m_db, "PONTOVENDA", "ID = ?", {sale}), 0);
    QCOMPARE(CountRows(m_db, "LISTAVENDA"), 0);
}

void TestPontoVendas::barcodeReaderAddsTheLine()
{
    TfrmPontoVendas window;
    showPointOfSale(window);
    newSale(window);
    const int sale = window.currentSaleId();
    // Runs when the reader opens: an unknown code "0000" is refused and clears the box, then the
    // trousers' code is read with quantity 3, and Button1 closes the reader.
    WhenShown<TfrmLeitorVenda>([this](TfrmLeitorVenda *reader) {
        auto *box = reader->findChild<QLineEdit *>("Edit1");
        box->setFocus();
        QTest::keyClicks(box, "0000");
        QTest::keyClick(box, Qt::Key_Return); // as a scanner ends its code
        QVERIFY(box->text().isEmpty());
        m_dialogs->answerText("3");
        QTest::keyClicks(box, TrousersBarcode);
        QTest::keyClick(box, Qt::Key_Return);
        QTest::mouseClick(reader->findChild<QPushButton *>("Button1"), Qt::LeftButton);
    });
    child<QAction>(window, "UsarLeitor1")->trigger();
    QCOMPARE(m_dialogs->texts(), QStringList({"Ref.: Inválida", "Confirme a quantidade"}));
    QCOMPARE(m_dialogs->calls().at(1).caption, QString("AVISO"));
    QCOMPARE(m_dialogs->calls().at(1).defaultText, QString("1"));
    SqlQuery line(m_db);
    line.exec("select REF, ITEM, QUANT, VALOR_UNI, VALOR_TOTAL, ID_PROD from LISTAVENDA "
              "where ID_COMPRA = ?",
              {sale});
    QVERIFY(line.next());
    QStringList values;
    for (int i = 0; i < 6; ++i) {
        values << line.value(i).toString();
    }
    // VALOR_TOTAL is 3 × 100 = 300, and the refused code added no line.
    QCOMPARE(values, QStringList({"S200", "Calça", "3", "R$ 100,00", "300",
                                  QString::number(m_shop.trousers)}));
    QVERIFY(!line.next());
}

void TestPontoVendas::printsTheCurrentSale()
{
    TfrmPontoVendas window;
    showPointOfSale(window);
    newSale(window);
    addLine(window, "S200", "2");
    QStringList printed;
    // Collects the text of every page and then closes the preview, so the trigger returns.
    WhenShown<ReportPreview>([&printed](ReportPreview *preview) {
        for (const ReportPage &page : preview->document().pages) {
            printed << page.texts();
        }
        preview->close();
    });
    // Yes prints with prices, which is why the unit price column and the total of 2 × 100 appear.
    m_dialogs->answerYes(); // with prices
    child<QAction>(window, "VendaAtual1")->trigger();
    QCOMPARE(m_dialogs->texts(), QStringList({"Deseja imprimir com preço?"}));
    for (const QString &text :
         {QString("Lista de Compras"), QString("Cod. Compra: %1").arg(window.currentSaleId()),
          QString("Total da Compra: R$ 200,00"), QString("Preço Uni."), QString("S200"),
          QString("Calça")}) {
        QVERIFY2(printed.contains(text), qPrintable(text));
    }
}

void TestPontoVendas::screenshotOfASaleInColours()
{
    const QString folder = qEnvironmentVariable("SC_SCREENSHOT_DIR");
    if (folder.isEmpty()) {
        // The screenshot test runs only when a folder is given.
        QSKIP("SC_SCREENSHOT_DIR is not set");
    }
    // Three colours of the demo shirt, sold by the demo's first seller.
    int sale = 0;
    DB_CHECK(sale = NewSale(m_db));
    SqlQuery colours(m_db);
    // Takes the three colours of the demo product '1001' with the highest colour ids and adds them
    // as lines with quantities 1, 2 and 3.
    colours.exec("select first 3 c.ID, c.COR, c.TAM, e.ID, e.REF, e.ITEM, e.PRECO_VENDA "
                 "from COR c join ESTOQUE e on e.ID = c.ID_PROD where e.REF = '1001' "
                 "order by c.ID desc");
    int quantity = 1;
    while (colours.next()) {
        DB_CHECK(AddSaleLine(m_db, sale,
                             {colours.value(3).toInt(), colours.value(4).toString(),
                              colours.value(5).toString(), QString::number(quantity++),
                              colours.value(6).toString(), colours.value(0).toInt(),
                              colours.value(1).toString() + ' ' + colours.value(2).toString()}));
    }
    TfrmPontoVendas window;
    showPointOfSale(window);
    QCOMPARE(window.currentSaleId(), sale);
    chooseSeller(window, "Ana Paula");
    typeInto(child<DBEdit>(window, "DBEdit4"), "5", child<DBEdit>(window, "DBEdit3"));
    QTRY_COMPARE(saleColumn(sale, "TOTAL"), QString("170,43"));
    auto *paid = child<DBEdit>(window, "DBEdit3");
    typeInto(paid, "200", child<DBEdit>(window, "DBEdit5"));
    // The change is 200 − 170,43 = 29,57.
    QTRY_COMPARE(saleColumn(sale, "TROCO"), QString("29,57"));
    QDir().mkpath(folder);
    // Processes pending events for 50 ms before the grab.
    QTest::qWait(50);
    QVERIFY(window.grab().save(QDir(folder).filePath("pontovendas.png")));
}

void TestPontoVendas::demoSalesAreLoggedAsFinishingLogsThem()
{
    // The demo's oldest sale, sold again by the program with the same lines
    // on the same day: the movement log must read the same.
    int demoSale = 0;
    // The oldest demo sale and its sale day set the log rows to compare.
    DB_CHECK(demoSale = SelectValue(m_db, "select min(ID) from PONTOVENDA").toInt());
    const QString day =
        SelectValue(m_db, "select DT_SAIDA from PONTOVENDA where ID = ?", {demoSale}).toString();
    // Reads the VENDA movement rows of that day whose id is above fromId, with their columns
    // joined by '|'.
    const auto logOfDay = [this, &day](int fromId) {
        QStringList rows;
        SqlQuery log(m_db);
        log.exec("select ID_OP, REF, ITEM, TIPO, TIPO_ENTRADA, DATA, QTD, ID_COR, COR, KG, V_UNI, "
                 "V_TOTAL, STATUS, DT_FILTRO, CONE, MT_CONE from ACOMPANHAMENTO "
                 "where TIPO = 'VENDA' and DATA = ? and ID > ? order by ID",
                 {day, fromId});
        while (log.next()) {
            QStringList values;
            for (int i = 0; i < log.columnCount(); ++i) {
                values << log.value(i).toString();
            }
            rows << values.join('|');
        }
        return rows;
    };
    const QStringList demoLog = logOfDay(0);
    QVERIFY(!demoLog.isEmpty());
    int lastLog = 0;
    // The new sale's log rows will have ids above this one, which keeps them apart from the demo's
    // rows.
    DB_CHECK(lastLog = SelectValue(m_db, "select max(ID) from ACOMPANHAMENTO").toInt());
    int again = 0;
    DB_CHECK(again = NewSale(m_db));
    // Same day as the demo sale and seller 1, so the log columns that depend on them can match.
    DB_CHECK(ExecSql(m_db, "update PONTOVENDA set DT_SAIDA = ?, ID_VEND = 1 where ID = ?",
                     {day, again}));
    // Copies every line of the demo sale; a line without a product id gets 0.
    for (const SaleLine &line : ReadSaleLines(m_db, demoSale)) {
        DB_CHECK(AddSaleLine(m_db, again,
                             {line.productId.value_or(0), line.ref, line.item, line.quantity,
                              line.unitPrice, line.colourId, line.colour}));
    }
    FinishSaleOptions cash;
    cash.paymentForm = CashPaymentForm;
    cash.commissionRate = "0";
    // Finished in cash with no commission, as a plain sale.
    DB_CHECK(FinishSale(m_db, again, cash));
    QCOMPARE(logOfDay(lastLog), demoLog);
}

QTEST_MAIN(TestPontoVendas)
#include "tst_pontovendas.moc"
