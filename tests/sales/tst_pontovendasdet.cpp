// The detailed point of sale through its controls and scripted dialogs:
// its own controls and menus, finishing with each receipt form and the
// refusals that leave nothing written.
#include "data/datafolder.h"
#include "data/dmconexao.h"
#include "data/loggeduser.h"
#include "data/money.h"
#include "data/sharedops.h"
#include "registries/clientespicker.h"
#include "sales/dblistbox.h"
#include "sales/detailedfinish.h"
#include "sales/pontovendasdet.h"
#include "sales/saledata.h"
#include "tests/sales/pontovendasdriver.h"
#include "tests/sales/salefixture.h"
#include "tests/support/testdatabase.h"
#include "tests/support/windowtestenvironment.h"
#include "ui/dbedit.h"
#include "ui/dbgrid.h"
#include "ui/dbradiogroup.h"
#include "ui/scripteddialogs.h"
#include "ui/windowregistry.h"
#include "users/userdata.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include <memory>

// Qt Test calls init before every test function and every data row, and calls cleanup after each
// one. Each case therefore opens its own TfrmPontoVendasDet over a freshly seeded m_shop.
class TestPontoVendasDet : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opensWithItsControls();
    void finishing_data();
    void finishing();
    void questionGivenUpWritesNothing_data();
    void questionGivenUpWritesNothing();
    void finishedSaleIsNotCancelled();
    void enterGoesToTheNextControl();
    void customerPickedIntoTheSale();
    void chequeOpensTheChequeRegistration();

private:
    // Holds the connection that m_db refers to and the scripted dialogs that the tests queue
    // answers on. It is opened in init and stopped in cleanup.
    WindowTestEnvironment m_env;
    // Declared after m_env, so member initialisation order constructs m_env before this reference
    // binds to its db.
    Connection &m_db = m_env.db;
    // Filled by SeedSaleData in init. The tests read m_shop.trousers to check the stock left after
    // a sale.
    SaleFixture m_shop;
    const QDate m_today = QDate::currentDate();
};

// The same options, with user level 1, are used to open the database and then the module. Seeding
// sits between those two calls.
void TestPontoVendasDet::init()
{
    WindowTestOptions options;
    options.userLevel = 1;
    m_env.openDatabase(options);
    DB_CHECK(m_shop = SeedSaleData(m_db));
    m_env.openModule(options);
}

void TestPontoVendasDet::cleanup()
{
    m_env.stop();
}

void TestPontoVendasDet::opensWithItsControls()
{
    // The window must be registered under this menu path before it is built directly below.
    QVERIFY(WindowRegistry::has("Vendas/Ponto de Vendas - Detalhado"));
    TfrmPontoVendasDet window;
    showPointOfSale(window);
    QCOMPARE(window.windowTitle(), QString("Ponto de Vendas"));
    // No paid amount and no change: those names are the customer's here.
    QCOMPARE(child<DBEdit>(window, "DBEdit3")->dataField(), QString("ID_CLIENTE"));
    QCOMPARE(child<DBEdit>(window, "DBEdit5")->dataField(), QString("CLIENTE"));
    QCOMPARE(child<DBRadioGroup>(window, "DBRadioGroup1")->items(), DetailedSaleKinds());
    QCOMPARE(child<DBRadioGroup>(window, "DBRadioGroup2")->items(),
             QStringList({"Venda", "Orçamento"}));
    QCOMPARE(child<DBRadioGroup>(window, "DBRadioGroup2")->dataField(), QString("TIPO"));
    // Row positions in this list are the receipt indexes used by the data rows: 0 cash, 1 card, 2
    // cheque, 3 bank collection and 4 the note with instalments.
    auto *receipts = child<DBListBox>(window, "DBListBox1");
    QCOMPARE(receipts->count(), 5);
    QCOMPARE(receipts->item(3)->text(), QString("Cobrança Bancária"));
    // Each pair is an object name and the caption its button must show.
    for (const auto &[name, text] :
         QList<QPair<const char *, QString>>{{"Button4", "..."},
                                             {"Button3", "novo"},
                                             {"Button1", "Ler Orçamento"},
                                             {"Button7", "FINALIZAR COMPRA"}}) {
        QCOMPARE(child<QPushButton>(window, name)->text(), text);
    }
    QStringList labels;
    for (QLabel *label : window.findChildren<QLabel *>()) {
        labels << label->text();
    }
    // QVERIFY2 reports the missing label's own text as the failure message.
    for (const char *text : {"CODIGO", "NOME", "RECEBIMENTO", "DESCONTO %", "VALOR TOTAL"}) {
        QVERIFY2(labels.contains(QString::fromUtf8(text)), text);
    }
    // Confirms the paid-amount label is absent, matching the customer bindings checked above.
    QVERIFY(!labels.contains("VALOR PAGO R$"));
    // Five actions must carry a Ctrl shortcut. For the other five, the empty QKeySequence means no
    // shortcut may be set.
    const QList<QPair<const char *, QKeySequence>> menu = {
        {"ListadeVendas1", QKeySequence(Qt::CTRL | Qt::Key_L)},
        {"ListadeOrcamento1", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"Devolvervendaaoestoque1", QKeySequence(Qt::CTRL | Qt::Key_D)},
        {"TrocadeMercadoria1", QKeySequence(Qt::CTRL | Qt::Key_T)},
        {"VendaAtual1", QKeySequence(Qt::CTRL | Qt::Key_P)},
        {"VendaResumida1", QKeySequence()},
        {"Duasvias1", QKeySequence()},
        {"VendaDetalhada1", QKeySequence()},
        {"Preco1", QKeySequence()},
        {"UsarLeitor1", QKeySequence()}};
    for (const auto &[name, keys] : menu) {
        auto *action = child<QAction>(window, name);
        // QVERIFY2 returns from the test on failure, so shortcut() is only read for an action that
        // passed the check.
        QVERIFY2(action && action->isVisible(), name);
        QCOMPARE(action->shortcut(), keys);
    }

    newSale(window);
    // While a line is typed the grid says how to store it.
    QTest::keyClick(grid(window), Qt::Key_Insert);
    QCOMPARE(grid(window)->toolTip(), QString("Para atualizar um campo precione ENTER ou TAB "));
    QTest::keyClick(grid(window), Qt::Key_Escape);
    // QTRY_VERIFY polls until its timeout, since the tooltip need not be cleared within the Escape
    // key event itself.
    QTRY_VERIFY(grid(window)->toolTip().isEmpty());
}

void TestPontoVendasDet::finishing_data()
{
    // A receipt of -1 selects no row at all.
    QTest::addColumn<int>("receipt"); // row of DBListBox1
    QTest::addColumn<int>("kind");    // button of DBRadioGroup1
    QTest::addColumn<int>("account"); // button of DBRadioGroup2
    // Answers are queued in the order the questions come. "yes" answers a confirmation, and any
    // other word is typed into a prompt.
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("texts");
    // Expected CAIXA.VALOR rows and then CONTASARECEBER "TIPO|VALOR" rows, each in ID order.
    QTest::addColumn<QStringList>("cash");
    QTest::addColumn<QStringList>("bills");

    const QString done = "Venda finalizada com sucesso!";
    const QString commission = "Confirme a comissão do vendedor";
    // The sale totals 100, as the cash and boleto rows show. A down payment of 30 leaves 70, and 2
    // instalments split it into 35 and 35, each with its own due-date question.
    QTest::newRow("card with a down payment")
        << 1 << 2 << 0 << QStringList{"30", "2", "yes", "yes", "0"}
        << QStringList{"Valor da entrada",
                       "Quantidade de parcelas",
                       " Por favor Informe a Data de Vencimento nº 1",
                       " Por favor Informe a Data de Vencimento nº 2",
                       commission,
                       done}
        << QStringList{"R$ 30,00"} << QStringList{"CARTÃO|R$ 35,00", "CARTÃO|R$ 35,00"};
    // 100 in 3 gives 33,33 twice. The last instalment takes the leftover cent: 100 − 66,66 =
    // 33,34.
    QTest::newRow("note 100 in 3")
        << 4 << 1 << 0 << QStringList{"3", "yes", "yes", "yes", "0"}
        << QStringList{"Quantidade de parcelas",
                       " Por favor Informe a Data de Vencimento nº 1",
                       " Por favor Informe a Data de Vencimento nº 2",
                       " Por favor Informe a Data de Vencimento nº 3",
                       commission,
                       done}
        << QStringList{}
        << QStringList{"PROMISSORIA|R$ 33,33", "PROMISSORIA|R$ 33,33", "PROMISSORIA|R$ 33,34"};
    // Bank collection asks a single due date numbered nº 0 and posts the whole 100 as one BOLETO
    // bill.
    QTest::newRow("bank collection")
        << 3 << 1 << 0 << QStringList{"yes", "yes", "0"}
        << QStringList{" Por favor Informe a Data de Vencimento nº 0",
                       "Deseja Gerar um boleto agora?", "Esta opção esta indisponível.",
                       commission, done}
        << QStringList{} << QStringList{"BOLETO|R$ 100,00"};
    // Cash asks only the commission, posts 100 to CAIXA and creates no bill.
    QTest::newRow("cash") << 0 << 0 << 0 << QStringList{"0"} << QStringList{commission, done}
                          << QStringList{"100"} << QStringList{};
    // A down payment above the total is refused after its prompt, so no count or due dates are
    // asked.
    QTest::newRow("down payment of 120 on 100")
        << 1 << 2 << 0 << QStringList{"120"}
        << QStringList{"Valor da entrada", DownPaymentOutOfRangeMessage()} << QStringList{}
        << QStringList{};
    // Receipt 0 with kind 1 is refused before any question is asked.
    QTest::newRow("cash on credit")
        << 0 << 1 << 0 << QStringList{}
        << QStringList{"Venda no dinheiro não permiti pagamento a prazo"} << QStringList{}
        << QStringList{};
    // Account button 1 is "Orçamento", per the DBRadioGroup2 items, and a quote cannot be
    // finished.
    QTest::newRow("a quote") << 1 << 1 << 1 << QStringList{}
                             << QStringList{"Para finalizar mude o tipo de conta"} << QStringList{}
                             << QStringList{};
    QTest::newRow("no receipt form")
        << -1 << 0 << 0 << QStringList{} << QStringList{"Informe a forma de pagamento"}
        << QStringList{} << QStringList{};
}

void TestPontoVendasDet::finishing()
{
    QFETCH(int, receipt);
    QFETCH(int, kind);
    QFETCH(int, account);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, cash);
    QFETCH(QStringList, bills);
    TfrmPontoVendasDet window;
    showPointOfSale(window);
    newSale(window);
    const int sale = window.currentSaleId();
    addLine(window, "S200", "1");
    chooseSeller(window, "Ana Paula");
    // Leaving the discount box saves the sale, as "Gravar" does.
    auto *kinds = child<DBRadioGroup>(window, "DBRadioGroup1")->button(kind);
    kinds->setFocus();
    // Focus changes are polled because they are not guaranteed to be applied synchronously.
    QTRY_VERIFY(kinds->hasFocus());
    // Row -1 leaves the list as newSale left it, which the "no receipt form" row relies on to be
    // unselected.
    if (receipt >= 0) {
        child<DBListBox>(window, "DBListBox1")->setCurrentRow(receipt);
    }
    child<DBRadioGroup>(window, "DBRadioGroup1")->button(kind)->click();
    child<DBRadioGroup>(window, "DBRadioGroup2")->button(account)->click();
    // Answers must be queued before Button7 is clicked, because the questions are asked while that
    // click is being handled.
    for (const QString &answer : std::as_const(answers)) {
        if (answer == "yes") {
            m_env.dialogs->answerYes();
        } else {
            m_env.dialogs->answerText(answer);
        }
    }
    // Only rows whose last expected text is the success message finish the sale.
    const bool finishes = texts.endsWith("Venda finalizada com sucesso!");
    // The snapshot is taken after the focus-triggered save, so a refusal is compared only against
    // what Button7 itself does.
    const QStringList before = SaleTablesSnapshot(m_db);
    QTest::mouseClick(child<QPushButton>(window, "Button7"), Qt::LeftButton);
    QCOMPARE(m_env.dialogs->texts(), texts);
    // STATUS reads "1" once finished and "0" otherwise.
    QCOMPARE(saleColumn(sale, "STATUS"), QString(finishes ? "1" : "0"));
    if (!finishes) {
        // Nothing moved, not even the sale row: the questions come first.
        QCOMPARE(SaleTablesSnapshot(m_db), before);
        return;
    }
    QStringList cashRows;
    SqlQuery query(m_db);
    // Ordering by ID compares the rows in the order they were written.
    query.exec("select VALOR from CAIXA order by ID");
    while (query.next()) {
        cashRows << query.value(0).toString();
    }
    QCOMPARE(cashRows, cash);
    QStringList billRows;
    query.exec("select TIPO, VALOR from CONTASARECEBER order by ID");
    while (query.next()) {
        billRows << query.value(0).toString() + "|" + query.value(1).toString();
    }
    QCOMPARE(billRows, bills);
    // The sale's single line must leave 19 pieces of m_shop.trousers in stock.
    QCOMPARE(Pieces(m_db, "ESTOQUE", m_shop.trousers), 19);
    QVERIFY(child<QPushButton>(window, "Button5")->isEnabled());
}

void TestPontoVendasDet::questionGivenUpWritesNothing_data()
{
    QTest::addColumn<int>("receipt"); // row of DBListBox1
    QTest::addColumn<int>("kind");    // button of DBRadioGroup1
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("texts");
    // After the cancelled attempt, these answers are replayed for a second Button7 click that must
    // finish the sale.
    QTest::addColumn<QStringList>("finish"); // the answers that then finish it

    const QString commission = "Confirme a comissão do vendedor";
    const QString first = " Por favor Informe a Data de Vencimento nº 1";
    // The cancel comes at the very first prompt, and the second attempt then takes 30 down with
    // one instalment.
    QTest::newRow("down payment") << 1 << 2 << QStringList{"cancel"}
                                  << QStringList{"Valor da entrada"}
                                  << QStringList{"30", "1", "yes", "0"};
    QTest::newRow("instalments") << 4 << 1 << QStringList{"cancel"}
                                 << QStringList{"Quantidade de parcelas"}
                                 << QStringList{"1", "yes", "0"};
    // The first due date is answered and the second one cancelled, yet the snapshot must still
    // match, so due dates are not stored one at a time.
    QTest::newRow("second due date") << 4 << 1 << QStringList{"2", "yes", "cancel"}
                                     << QStringList{"Quantidade de parcelas", first,
                                                    " Por favor Informe a Data de Vencimento nº 2"}
                                     << QStringList{"1", "yes", "0"};
    // Finishing answers yes to the due date and no to generating a boleto.
    QTest::newRow("bank collection due date")
        << 3 << 1 << QStringList{"cancel"}
        << QStringList{" Por favor Informe a Data de Vencimento nº 0"}
        << QStringList{"yes", "no", "0"};
    // The commission is the last question, and cancelling even there writes nothing.
    QTest::newRow("commission") << 0 << 0 << QStringList{"cancel"} << QStringList{commission}
                                << QStringList{"0"};
}

// Cancel at any question leaves the database as it was, the sale row
// included (neither "Gravar" nor the boxes' choices are stored); the sale
// stays open on screen and finishes later with the same choices.
void TestPontoVendasDet::questionGivenUpWritesNothing()
{
    QFETCH(int, receipt);
    QFETCH(int, kind);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, finish);
    TfrmPontoVendasDet window;
    showPointOfSale(window);
    newSale(window);
    const int sale = window.currentSaleId();
    addLine(window, "S200", "1");
    chooseSeller(window, "Ana Paula");
    // Leaving the discount box saves the sale, as "Gravar" does; the
    // receipt form and the kind then stay edits of the window.
    auto *kinds = child<DBRadioGroup>(window, "DBRadioGroup1")->button(kind);
    kinds->setFocus();
    QTRY_VERIFY(kinds->hasFocus());
    // Taken before the receipt row and kind are chosen, so those choices must not reach the tables
    // when cancelled.
    const QStringList before = SaleTablesSnapshot(m_db);
    child<DBListBox>(window, "DBListBox1")->setCurrentRow(receipt);
    child<DBRadioGroup>(window, "DBRadioGroup1")->button(kind)->click();
    // Maps "cancel", "yes" and "no" to the matching dialog answers; any other text is typed into
    // the prompt.
    const auto answer = [this](const QStringList &list) {
        for (const QString &text : list) {
            if (text == "cancel") {
                m_env.dialogs->answerCancel();
            } else if (text == "yes") {
                m_env.dialogs->answerYes();
            } else if (text == "no") {
                m_env.dialogs->answerNo();
            } else {
                m_env.dialogs->answerText(text);
            }
        }
    };
    answer(answers);
    QTest::mouseClick(child<QPushButton>(window, "Button7"), Qt::LeftButton);
    QCOMPARE(m_env.dialogs->texts(), texts);
    QCOMPARE(SaleTablesSnapshot(m_db), before);
    // The same sale stays current, so the retry finishes that sale rather than a new one.
    QCOMPARE(window.currentSaleId(), sale);

    // Drops the texts recorded by the cancelled attempt before the retry.
    m_env.dialogs->clear();
    answer(finish);
    QTest::mouseClick(child<QPushButton>(window, "Button7"), Qt::LeftButton);
    QCOMPARE(m_env.dialogs->texts().constLast(), QString("Venda finalizada com sucesso!"));
    QCOMPARE(saleColumn(sale, "STATUS"), QString("1"));
    // The stored receipt form and kind come from the same indexes chosen before the cancel, looked
    // up through DetailedReceiptForms and DetailedSaleKinds.
    QCOMPARE(saleColumn(sale, "RECEBIMENTO"), DetailedReceiptForms().at(receipt));
    QCOMPARE(saleColumn(sale, "TIPO_PAG"), DetailedSaleKinds().at(kind));
    QCOMPARE(saleColumn(sale, "VENDEDOR"), QString("Ana Paula"));
    QCOMPARE(Pieces(m_db, "ESTOQUE", m_shop.trousers), 19);
}

void TestPontoVendasDet::finishedSaleIsNotCancelled()
{
    TfrmPontoVendasDet window;
    showPointOfSale(window);
    newSale(window);
    const int sale = window.currentSaleId();
    addLine(window, "S200", "1");
    chooseSeller(window, "Ana Paula");
    child<DBListBox>(window, "DBListBox1")->setCurrentRow(0);
    child<DBRadioGroup>(window, "DBRadioGroup1")->button(0)->click();
    // This cash sale asks only the commission, which is answered with 0.
    m_env.dialogs->answerText("0");
    QTest::mouseClick(child<QPushButton>(window, "Button7"), Qt::LeftButton);
    QCOMPARE(saleColumn(sale, "STATUS"), QString("1"));
    QCOMPARE(window.currentSaleId(), sale);
    m_env.dialogs->clear();
    // Button6 on a finished sale must be refused with a single message.
    QTest::mouseClick(child<QPushButton>(window, "Button6"), Qt::LeftButton);
    QCOMPARE(m_env.dialogs->texts(), QStringList({"Esta venda já está finalizada"}));
    // The sale still has its one LISTAVENDA line, so the refusal removed nothing.
    QCOMPARE(CountRows(m_db, "LISTAVENDA", "ID_COMPRA = ?", {sale}), 1);
    // Finishing again is refused the same way, before any question.
    QTest::mouseClick(child<QPushButton>(window, "Button7"), Qt::LeftButton);
    // Only the last text is checked, because the list now holds both refusals.
    QCOMPARE(m_env.dialogs->texts().last(), QString("Esta venda já está finalizada"));
    // Stock stays at 19, so the repeated finish took no second piece.
    QCOMPARE(Pieces(m_db, "ESTOQUE", m_shop.trousers), 19);
}

void TestPontoVendasDet::enterGoesToTheNextControl()
{
    TfrmPontoVendasDet window;
    showPointOfSale(window);
    newSale(window);
    auto *name = child<DBEdit>(window, "DBEdit5");
    name->setFocus();
    QTRY_VERIFY(name->hasFocus());
    // Return must move focus off the name box, as Tab would.
    QTest::keyClick(name, Qt::Key_Return);
    QTRY_VERIFY(!name->hasFocus());
    // The new focus must stay inside this window rather than leave it.
    QVERIFY(window.isAncestorOf(QApplication::focusWidget()));
}

void TestPontoVendasDet::customerPickedIntoTheSale()
{
    int customer = 0;
    // The ID comes from NextId, so it follows whatever rows the seeding left in CLIENTES.
    DB_CHECK(customer = NextId(m_db, "CLIENTES"));
    DB_CHECK(ExecSql(m_db, "insert into CLIENTES (ID, NOME, STATUS) values (?,?,?)",
                     {customer, "Fernanda Lima", 1}));
    TfrmPontoVendasDet window;
    showPointOfSale(window);
    newSale(window);
    const int sale = window.currentSaleId();
    // The handler is registered before the click that opens the customer list. It finds the new
    // customer in the shared CDScliente data set and double-clicks the grid to pick it.
    WhenShown<TfrmClientes>([customer](TfrmClientes *list) {
        QVERIFY(SharedDataSet("CDScliente").locate("ID", customer));
        list->DBGrid1DblClick();
    });
    QTest::mouseClick(child<QPushButton>(window, "Button4"), Qt::LeftButton);
    // The pick writes both bound columns, ID_CLIENTE and CLIENTE, of the same sale, and the name
    // box shows the result.
    QCOMPARE(saleColumn(sale, "ID_CLIENTE"), QString::number(customer));
    QCOMPARE(saleColumn(sale, "CLIENTE"), QString("Fernanda Lima"));
    QCOMPARE(child<DBEdit>(window, "DBEdit5")->text(), QString("Fernanda Lima"));
    QCOMPARE(window.currentSaleId(), sale);
}

void TestPontoVendasDet::chequeOpensTheChequeRegistration()
{
    TfrmPontoVendasDet window;
    showPointOfSale(window);
    newSale(window);
    const int sale = window.currentSaleId();
    addLine(window, "S200", "1");
    chooseSeller(window, "Ana Paula");
    // The customer name is typed into DBEdit5, and DBEdit4 is passed as the third argument.
    typeInto(child<DBEdit>(window, "DBEdit5"), "Maria Souza", child<DBEdit>(window, "DBEdit4"));
    child<DBListBox>(window, "DBListBox1")->setCurrentRow(2); // Cheque
    child<DBRadioGroup>(window, "DBRadioGroup1")->button(0)->click();
    // Answers are queued for the cheque-control question and then for the commission.
    m_env.dialogs->answerYes();     // to the cheque control
    m_env.dialogs->answerText("0"); // no commission
    QStringList seen;               // what the cheque registration shows when it opens
    // Parented to the window, so it is destroyed with it. It polls every 20 ms for the cheque
    // registration that opens while Button7's click is being handled.
    auto *timer = new QTimer(&window);
    connect(timer, &QTimer::timeout, [timer, &seen] {
        QWidget *modal = QApplication::activeModalWidget();
        // Only a modal widget of class TfrmCaCheque is read; any other modal is passed over and
        // polled again.
        if (modal && QLatin1String(modal->metaObject()->className()) == "TfrmCaCheque") {
            timer->stop();
            // Records the checkbox state as "1" or "0", then the amount and the name, before
            // closing the form so the finishing can continue.
            seen << QString::number(child<QCheckBox>(*modal, "CheckBox1")->isChecked())
                 << child<QLineEdit>(*modal, "Edit8")->text()
                 << child<QLineEdit>(*modal, "Edit5")->text();
            modal->close();
        }
    });
    timer->start(20);
    QTest::mouseClick(child<QPushButton>(window, "Button7"), Qt::LeftButton);
    QCOMPARE(m_env.dialogs->texts(),
             QStringList({"Deseja Lançar no controle de cheques?",
                          "Confirme a comissão do vendedor", "Venda finalizada com sucesso!"}));
    QCOMPARE(seen.value(0), QString("1"));
    // Edit8 holds a formatted amount, so it is parsed back to a number to compare with the total
    // of 100.
    QCOMPARE(ParseMoney(seen.value(1)), 100.0);
    QCOMPARE(seen.value(2), QString("Maria Souza"));
    QCOMPARE(saleColumn(sale, "STATUS"), QString("1"));
    // The sale itself posts nothing for a cheque.
    QCOMPARE(CountRows(m_db, "CAIXA"), 0);
    QCOMPARE(CountRows(m_db, "CONTASARECEBER"), 0);
}

QTEST_MAIN(TestPontoVendasDet)
#include "tst_pontovendasdet.moc"
