// The cheque windows driven through their controls: the registration (also
// as the quick point of sale opens it), the received-cheques list with its
// keys and situations, the history, the bank accounts and the print-outs.
#include "cheques/cachequewindow.h"
#include "cheques/cadconta.h"
#include "cheques/chequedata.h"
#include "cheques/chequefilters.h"
#include "cheques/chequehistorywindow.h"
#include "cheques/chequelistwindow.h"
#include "cheques/chequelookups.h"
#include "cheques/chequeprint.h"
#include "data/dmconexao.h"
#include "data/money.h"
#include "reports/datasetreportsource.h"
#include "reports/reportbuilder.h"
#include "reports/reportpainter.h"
#include "sales/pontovendas.h"
#include "sales/saledata.h"
#include "tests/sales/pontovendasdriver.h"
#include "tests/sales/salefixture.h"
#include "tests/support/pdftext.h"
#include "tests/support/testdatabase.h"
#include "tests/support/windowtestenvironment.h"
#include "ui/dbgrid.h"
#include "ui/dbradiogroup.h"
#include "ui/scripteddialogs.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

// Drives each cheque window through its child widgets, found by object name, with m_env started at
// user level 3 before each test function and stopped after it. Message boxes and input prompts go
// through m_env.dialogs. Answers are queued before the action that asks for them, and texts()
// lists what was shown in order. WhenShown takes a handler that acts inside the window opened by
// the next action, such as the registration opened from a sale, a date filter or a person list.
// Data comes from RegisterCheque or SQL on m_env.db, and results are read back with count and
// value. Screenshots are saved only when SC_SCREENSHOT_DIR is set.
class TestChequeWindows : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function and data row, so each one gets its own environment.
    void init();
    void cleanup();
    void registrationThroughItsControls();
    void quickSalePaidByChequeOpensTheRegistration();
    void receivedListKeysAndSituations();
    void historyEntriesTypedAndDeleted();
    void bankAccountRegisteredAndUsed();
    void printsBothLists_data();
    void printsBothLists();
    void personChosenFillsResponsibleDocumentAndIdentifier();
    void issuedByDateAndReceivedHistory();
    void listFilters_data();
    void listFilters();

private:
    // With the default where of "1 = 1", this counts the whole table. The table and where text are
    // pasted into the SQL.
    int count(const QString &table, const QString &where = "1 = 1",
              const QVariantList &values = {});
    // Returns an empty QString for NULL, so a cleared payment date compares equal to QString().
    QString value(const QString &table, int id, const QString &column);
    // The number drives the other fields. For "11" the result is name "Cliente 11", responsible
    // "Resp 11", origin "Origem 11" and due date m_today + 11, which the print and filter tests
    // rely on. Kind and situation are left unset; the tests that use this list such cheques as
    // received.
    ChequeRegistration cheque(const QString &number, const QString &amount, bool bill);
    // Does nothing without the variable. Otherwise it creates the folder and fails the test if the
    // image cannot be saved.
    void screenshot(QWidget &window, const QString &name);

    WindowTestEnvironment m_env;
    QDate m_today = QDate::currentDate();
};

void TestChequeWindows::init()
{
    m_env.start({.userLevel = 3});
}

void TestChequeWindows::cleanup()
{
    m_env.stop();
}

int TestChequeWindows::count(const QString &table, const QString &where,
                             const QVariantList &values)
{
    return SelectValue(m_env.db, QString("select count(*) from %1 where %2").arg(table, where),
                       values)
        .toInt();
}

QString TestChequeWindows::value(const QString &table, int id, const QString &column)
{
    const QVariant found =
        SelectValue(m_env.db, QString("select %1 from %2 where ID = ?").arg(column, table), {id});
    return found.isNull() ? QString() : found.toString();
}

ChequeRegistration TestChequeWindows::cheque(const QString &number, const QString &amount,
                                             bool bill)
{
    ChequeRegistration cheque;
    cheque.bank = "Bradesco";
    cheque.number = number;
    cheque.name = "Cliente " + number;
    cheque.responsible = "Resp " + number;
    cheque.amount = amount;
    cheque.dueDate = m_today.addDays(number.toInt());
    cheque.origin = "Origem " + number;
    cheque.createBill = bill;
    return cheque;
}

void TestChequeWindows::screenshot(QWidget &window, const QString &name)
{
    const QString folder = qEnvironmentVariable("SC_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        QVERIFY(window.grab().save(QDir(folder).filePath(name)));
    }
}

void TestChequeWindows::registrationThroughItsControls()
{
    TfrmCaCheque window;
    ShowAndActivate(window);
    QCOMPARE(window.windowTitle(), QString("Cadastrar Cheque"));
    auto *registerButton = child<QPushButton>(window, "Button1");
    // The register button stays disabled until a kind is chosen; it becomes enabled after
    // rdRecebido is clicked below.
    QVERIFY(!registerButton->isEnabled());
    // Edit7 holds the chosen person's identifier. It is hidden and starts at "0".
    QVERIFY(!child<QLineEdit>(window, "Edit7")->isVisible());
    QCOMPARE(child<QLineEdit>(window, "Edit7")->text(), QString("0"));

    // The amount is read as money when the box is left.
    typeInto(child<QLineEdit>(window, "Edit8"), "1.234,50", child<QLineEdit>(window, "MaskEdit2"));
    // Focus moving from Edit8 to MaskEdit2 triggers the reformatting, with the same result as
    // ChequeAmountText.
    QCOMPARE(child<QLineEdit>(window, "Edit8")->text(), QString("R$ 1234,50"));

    // CNPJ clears the document box and takes the CNPJ mask.
    auto *document = child<QLineEdit>(window, "MaskEdit1");
    // Rd1 gives the CPF mask, under which eleven digits show as 123.456.789-09.
    child<QRadioButton>(window, "Rd1")->click();
    document->setText("12345678909");
    QCOMPARE(document->text(), QString("123.456.789-09"));
    child<QRadioButton>(window, "Rd2")->click();
    QCOMPARE(document->displayText(), QString("__.___.___/____-__"));
    // Switching back to CPF and typing again is needed, because switching to CNPJ cleared the box.
    child<QRadioButton>(window, "Rd1")->click();
    document->setText("12345678909");

    child<QRadioButton>(window, "rdRecebido")->click();
    QVERIFY(registerButton->isEnabled());
    child<QLineEdit>(window, "Edit4")->setText("000777");
    child<QLineEdit>(window, "Edit6")->setText("Carlos Lima");
    child<QLineEdit>(window, "Edit11")->setText("A DEPOSITAR");
    // With this box checked, registering asks whether to create the bill.
    child<QCheckBox>(window, "CheckBox1")->setChecked(true);

    // A hidden identifier that is no number: refused, nothing written.
    child<QLineEdit>(window, "Edit7")->setText("x");
    QTest::mouseClick(registerButton, Qt::LeftButton);
    // Only the refusal is shown; the origin prompt never appears, so the check comes before any
    // question.
    QCOMPARE(m_env.dialogs->texts(), QStringList{"Preencha todos os campos"});
    QCOMPARE(count("CHEQUE_RECEBIDO"), 0);

    child<QLineEdit>(window, "Edit7")->setText("0");
    m_env.dialogs->clear();
    // Answers are queued in the order they are asked: first the origin text, then yes to the bill
    // question.
    m_env.dialogs->answerText("Venda no balcão");
    m_env.dialogs->answerYes();
    QTest::mouseClick(registerButton, Qt::LeftButton);
    QCOMPARE(m_env.dialogs->texts(),
             (QStringList{"Informe a origem ", "Deseja realmente lançar no financeiro?",
                          "Registrado com sucesso"}));
    QCOMPARE(count("CHEQUE_RECEBIDO", "NUMERO = '000777' and VALOR = 'R$ 1234,50' and RESP = "
                                      "'Carlos Lima' and NOME = 'null' and CPF_CNPJ = "
                                      "'123.456.789-09' and COMPESADO = 'A DEPOSITAR' and "
                                      "ORIGEM = 'Venda no balcão' and TIPO_DOC = '0'"),
             1);
    QCOMPARE(count("CONTASARECEBER", "TIPO = 'CHEQUE' and N_DOC = '000777' and NOME = 'Carlos "
                                     "Lima' and VALOR = 'R$ 1234,50' and STATUS = 0"),
             1);
    QCOMPARE(count("CHEQUE_HISTORICO", "HISTORICO = 'A DEPOSITAR' and TIPO = 'RECEBIDO'"), 1);
    QVERIFY(window.isVisible()); // open for the next cheque
    screenshot(window, "cacheque.png");

    // Issued, without the bill when the question is answered no.
    child<QRadioButton>(window, "rdEnviado")->click();
    child<QLineEdit>(window, "Edit4")->setText("000778");
    m_env.dialogs->clear();
    m_env.dialogs->answerText("Fornecedor de tecido");
    m_env.dialogs->answerNo();
    // The window stays open and keeps the earlier fields, so only the kind and the number change
    // for this cheque.
    QTest::mouseClick(registerButton, Qt::LeftButton);
    QCOMPARE(m_env.dialogs->texts().last(), QString("Registrado com sucesso"));
    QCOMPARE(count("CHEQUE_ENVIADO", "NUMERO = '000778' and TIPO_DOC = '1'"), 1);
    // The bill question was answered no, so no payable is written.
    QCOMPARE(count("CONTASAPAGAR"), 0);
    // Escape closes the registration window.
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(!window.isVisible());
}

// A sale of two trousers at 100 each, paid by cheque, is finished with Button7. The sale offers
// the cheque registration, and the handler records the prefilled bill box and amount, picks
// received, sets number 4321, registers and closes the window. The dialog texts show the whole
// sequence, from the cheque question to the sale's own success message.
void TestChequeWindows::quickSalePaidByChequeOpensTheRegistration()
{
    SaleFixture shop;
    DB_CHECK(shop = SeedSaleData(m_env.db));
    int sale = 0;
    DB_CHECK(sale = NewSale(m_env.db));
    DB_CHECK(ExecSql(m_env.db,
                     "update PONTOVENDA set VENDEDOR = ?, ID_VEND = ?, V_PAGO = ? where ID = ?",
                     {"Ana Paula", shop.seller, "1000", sale}));
    DB_CHECK(AddSaleLine(m_env.db, sale, {shop.trousers, "S200", "Calça", "2", "100", {}, {}}));
    TfrmPontoVendas window;
    ShowAndActivate(window);
    child<DBRadioGroup>(window, "DBRadioGroup2")->button(1)->click();
    // Clicking the payment option must have written a payment form into the sale before it is
    // finished.
    QCOMPARE(SelectValue(m_env.db, "select FORMA_PGTO from PONTOVENDA where ID = ?", {sale})
                 .toString()
                 .isEmpty(),
             false);
    bool launch = false;
    QString amount;
    WhenShown<TfrmCaCheque>([&](TfrmCaCheque *cheque) {
        launch = child<QCheckBox>(*cheque, "CheckBox1")->isChecked();
        amount = child<QLineEdit>(*cheque, "Edit8")->text();
        child<QRadioButton>(*cheque, "rdRecebido")->click();
        child<QLineEdit>(*cheque, "Edit4")->setText("4321");
        QTest::mouseClick(child<QPushButton>(*cheque, "Button1"), Qt::LeftButton);
        // Rejecting closes the registration window so that finishing the sale can go on.
        cheque->reject();
    });
    // The answers are queued in the order asked: launch the cheque, the commission, the origin,
    // then yes to the bill.
    m_env.dialogs->answerYes();           // register the cheque?
    m_env.dialogs->answerText("0");       // commission
    m_env.dialogs->answerText("Venda 1"); // origin
    m_env.dialogs->answerYes();           // with its bill
    QTest::mouseClick(child<QPushButton>(window, "Button7"), Qt::LeftButton);
    QCOMPARE(
        m_env.dialogs->texts(),
        (QStringList{"Deseja Lançar no controle de cheques?", "Confirme a comissão do vendedor",
                     "Informe a origem ", "Deseja realmente lançar no financeiro?",
                     "Registrado com sucesso", "Venda finalizada com sucesso!"}));
    QVERIFY(launch);
    // The prefilled amount is the line total of 2 × 100, not the paid 1000, and it is stored as R$
    // 200,00.
    QCOMPARE(amount, QString("200,00"));
    QCOMPARE(count("CHEQUE_RECEBIDO", "NUMERO = '4321' and VALOR = 'R$ 200,00'"), 1);
    QCOMPARE(count("CONTASARECEBER", "TIPO = 'CHEQUE' and N_DOC = '4321' and VALOR = 'R$ 200,00'"),
             1);
    // STATUS 1 shows that the sale was finished after the cheque.
    QCOMPARE(saleColumn(sale, "STATUS"), QString("1"));
}

// Three received cheques: number 10 with a bill (100,10), number 20 without one (200,20), and
// number 30 (1.000), deactivated before the window opens. The list starts with the two active
// ones, total 100,10 + 200,20 = R$ 300,3. The keys then change which cheques are listed, and the
// situation actions, the origin and the deletion act on the current row.
void TestChequeWindows::receivedListKeysAndSituations()
{
    RegisteredCheque billed;
    RegisteredCheque plain;
    RegisteredCheque inactive;
    DB_CHECK(billed = RegisterCheque(m_env.db, cheque("10", "100,10", true)));
    DB_CHECK(plain = RegisterCheque(m_env.db, cheque("20", "200,20", false)));
    DB_CHECK(inactive = RegisterCheque(m_env.db, cheque("30", "1.000", false)));
    DB_CHECK(SetChequeActive(m_env.db, ChequeKind::Received, inactive.chequeId, false));
    TfrmCheque window;
    ShowAndActivate(window);
    QCOMPARE(window.windowTitle(), QString("Relação de Cheques Recebidos"));
    auto *grid = child<DBGrid>(window, "DBGrid1");
    auto *total = child<QLabel>(window, "lbTotal");
    QCOMPARE(grid->model()->rowCount(), 2);
    QCOMPARE(total->text(), QString("Total: R$ 300,3"));
    screenshot(window, "cheque.png");

    ClientDataSet &cheques = window.cheques();
    // Making the plain cheque current decides which cheque F2 acts on.
    QVERIFY(cheques.locate("ID", plain.chequeId));
    // F2 leaves only the billed cheque, total R$ 100,1.
    QTest::keyClick(&window, Qt::Key_F2);
    QCOMPARE(grid->model()->rowCount(), 1);
    QCOMPARE(total->text(), QString("Total: R$ 100,1"));
    // F5 lists the inactive cheques: 200,20 + 1000 = R$ 1200,2.
    QTest::keyClick(&window, Qt::Key_F5);
    QCOMPARE(grid->model()->rowCount(), 2); // the one just deactivated and the older one
    QCOMPARE(total->text(), QString("Total: R$ 1200,2"));
    // F6 goes back to a single row, the billed cheque, which is the only one still active.
    QTest::keyClick(&window, Qt::Key_F6);
    QCOMPARE(grid->model()->rowCount(), 1);
    QCOMPARE(cheques.value("ID").toInt(), billed.chequeId);

    // Cleared settles the bill on the date confirmed, bounced reopens it.
    m_env.dialogs->clear();
    // The queued date, one day ahead and in Brazilian format, becomes the bill's DT_PGTO.
    m_env.dialogs->answerText(BrazilianDateText(m_today.addDays(1)));
    child<QAction>(window, "Compensado1")->trigger();
    QCOMPARE(m_env.dialogs->texts(), (QStringList{"Confirme a Data", "Finalizado com sucesso"}));
    QCOMPARE(m_env.dialogs->calls().first().caption, QString("Confime a Data"));
    QCOMPARE(value("CONTASARECEBER", *billed.billId, "STATUS"), QString("1"));
    QCOMPARE(value("CONTASARECEBER", *billed.billId, "DT_PGTO"),
             m_today.addDays(1).toString(Qt::ISODate));
    // The grid's first row must already show the new situation, without reopening the window.
    QCOMPARE(grid->dataModel()->cellText(0, grid->columnOf("COMPESADO")),
             QString("CHEQUE COMPENSADO"));
    // Bouncing first asks for confirmation; yes is queued.
    m_env.dialogs->answerYes();
    child<QAction>(window, "Devolvido1")->trigger();
    QCOMPARE(value("CONTASARECEBER", *billed.billId, "STATUS"), QString("0"));
    QCOMPARE(value("CONTASARECEBER", *billed.billId, "DT_PGTO"), QString());

    m_env.dialogs->clear();
    child<QAction>(window, "VerOrigem1")->trigger();
    // The origin shown is the one the helper gave cheque 10.
    QCOMPARE(m_env.dialogs->texts(), QStringList{"Origem 10"});

    // Deleting asks, then takes the cheque, its history and its bill.
    m_env.dialogs->clear();
    m_env.dialogs->answerYes();
    QTest::mouseClick(child<QPushButton>(window, "Button1"), Qt::LeftButton);
    QCOMPARE(m_env.dialogs->texts(), QStringList{"Deseja excluir esse cheque?"});
    QCOMPARE(count("CHEQUE_RECEBIDO", "ID = ?", {billed.chequeId}), 0);
    // Only the billed cheque had a bill, so the whole table ends empty.
    QCOMPARE(count("CONTASARECEBER"), 0);
    // The grid was down to the billed cheque, so deleting it empties the grid and the total.
    QCOMPARE(grid->model()->rowCount(), 0);
    QCOMPARE(total->text(), QString("Total: R$ 0"));
}

// An issued cheque starts with one history entry. Novo1 adds a row and renames Atualizar1 to
// "Gravar", and saving renames it back. The saved entry carries today's date and the type ENVIADO,
// and its text becomes the cheque's COMPESADO.
void TestChequeWindows::historyEntriesTypedAndDeleted()
{
    ChequeRegistration issued = cheque("40", "50", false);
    issued.kind = ChequeKind::Issued;
    issued.situation = "EMITIDO";
    RegisteredCheque registered;
    DB_CHECK(registered = RegisterCheque(m_env.db, issued));
    TfrmHistoricoENVIADO window(nullptr, registered.chequeId);
    ShowAndActivate(window);
    QCOMPARE(window.windowTitle(), QString("Historico do Cheque Enviado"));
    auto *grid = child<DBGrid>(window, "DBGrid1");
    QCOMPARE(grid->model()->rowCount(), 1);
    child<QAction>(window, "Novo1")->trigger();
    QCOMPARE(child<QAction>(window, "Atualizar1")->text(), QString("Gravar"));
    // Row 1 is the new row under the registration entry in row 0.
    TypeIntoGridCell(*grid, 1, "HISTORICO", "ENTREGUE AO BANCO");
    m_env.dialogs->clear();
    child<QAction>(window, "Atualizar1")->trigger();
    QCOMPARE(m_env.dialogs->texts(), QStringList{"Atualizado com sucesso!"});
    QCOMPARE(child<QAction>(window, "Atualizar1")->text(), QString("Atualizar"));
    QCOMPARE(count("CHEQUE_HISTORICO",
                   "ID_CH = ? and TIPO = 'ENVIADO' and HISTORICO = 'ENTREGUE "
                   "AO BANCO' and DATA = ?",
                   {registered.chequeId, m_today}),
             1);
    QCOMPARE(value("CHEQUE_ENVIADO", registered.chequeId, "COMPESADO"),
             QString("ENTREGUE AO BANCO"));
    // "Apagar Registro" deletes the entry shown, never the cheque.
    m_env.dialogs->clear();
    child<QAction>(window, "ApagarRegistro1")->trigger();
    QCOMPARE(m_env.dialogs->texts(), QStringList{"Excluido com sucesso!"});
    // One of the two entries remains and the cheque row stays.
    QCOMPARE(count("CHEQUE_HISTORICO", "ID_CH = ?", {registered.chequeId}), 1);
    QCOMPARE(count("CHEQUE_ENVIADO"), 1);
    screenshot(window, "historicoenviado.png");
}

// An account typed into TCadConta is saved, then picked from TfrmUsarConta in the registration
// window. Picking it fills the bank, agency and account boxes.
void TestChequeWindows::bankAccountRegisteredAndUsed()
{
    {
        TCadConta accounts;
        ShowAndActivate(accounts);
        QCOMPARE(accounts.windowTitle(), QString("Cadastrar Conta Bancaria"));
        // The grid shows the shared data set, so appending a row there makes grid row 0 the one
        // being typed into.
        ClientDataSet &rows = SharedDataSet("CDScontaCheque");
        rows.append();
        auto *grid = child<DBGrid>(accounts, "DBGrid1");
        TypeIntoGridCell(*grid, 0, "AG", "3344");
        TypeIntoGridCell(*grid, 0, "CT", "9988-7");
        TypeIntoGridCell(*grid, 0, "BC", "Santander");
        m_env.dialogs->clear();
        child<QAction>(accounts, "Gravar1")->trigger();
        screenshot(accounts, "cadconta.png");
        QCOMPARE(m_env.dialogs->texts(), QStringList{"Registro inserido com sucesso!"});
    }
    // ID > 0 checks that the saved row got an identifier.
    QCOMPARE(count("AGENCIA_CONTA", "ID > 0 and AG = '3344' and CT = '9988-7' and BC = "
                                    "'Santander'"),
             1);
    TfrmCaCheque window;
    ShowAndActivate(window);
    // The test expects this title as the window shows it. The double click takes the current row
    // into the registration window.
    WhenShown<TfrmUsarConta>([this](TfrmUsarConta *list) {
        QCOMPARE(list->windowTitle(), QString("Pesquisar Produto"));
        screenshot(*list, "usarconta.png");
        list->DBGrid1DblClick();
    });
    child<QAction>(window, "UsarConta1")->trigger();
    QCOMPARE(child<QComboBox>(window, "ComboBox1")->currentText(), QString("Santander"));
    QCOMPARE(child<QLineEdit>(window, "Edit2")->text(), QString("3344"));
    QCOMPARE(child<QLineEdit>(window, "Edit3")->text(), QString("9988-7"));
}

void TestChequeWindows::printsBothLists_data()
{
    QTest::addColumn<ChequeKind>("kind");
    QTest::addColumn<QString>("title");
    QTest::newRow("received") << ChequeKind::Received << "Relação de cheques recebidos";
    QTest::newRow("issued") << ChequeKind::Issued << "Relação de cheques enviados";
}

// Registers cheque 11 of the row's kind, builds the kind's list report from the shared data set
// and writes it as PDF. The extracted text must hold the title, the column headings and the
// cheque's values in that order. For issued cheques it also checks the issued list window and its
// total.
void TestChequeWindows::printsBothLists()
{
    QFETCH(ChequeKind, kind);
    QFETCH(QString, title);
    ChequeRegistration first = cheque("11", "10", false);
    first.kind = kind;
    first.situation = "EM CARTEIRA";
    DB_CHECK(RegisterCheque(m_env.db, first));
    ClientDataSet &cheques = SharedDataSet(ChequeDataSetName(kind));
    // Refreshing reloads the shared data set, so the report includes the cheque just registered.
    cheques.refresh();
    if (kind == ChequeKind::Issued) {
        TfrmChequeEnviado window;
        ShowAndActivate(window);
        QCOMPARE(window.windowTitle(), QString("Controle de Cheque Enviado"));
        QCOMPARE(child<QLabel>(window, "lbTotal")->text(), QString("Total: R$ 10"));
        QCOMPARE(child<QPushButton>(window, "Button1")->text(), QString("EXCLUIR CHEQUE ENVIADO"));
        screenshot(window, "chequeenviado.png");
    }
    ReportDocument document;
    DB_CHECK(document = BuildReport(ChequeListLayout(kind), DataSetReportSource(cheques)));
    QTemporaryDir folder;
    const QString path = folder.filePath("cheques.pdf");
    QVERIFY(WriteReportPdf(document, path));
    const QString text = PdfText(path);
    // at moves past each match, so a needle found only before the previous one counts as missing.
    // The failure message then includes the whole text.
    qsizetype at = 0;
    for (const QString &needle :
         {title, QString("Banco"), QString("Nº Cheque"), QString("Nome"), QString("Responsavel"),
          QString("Vencimento"), QString("Data Compensação"), QString("Bradesco"), QString("11"),
          QString("Cliente 11"), QString("Resp 11"), BrazilianDateText(m_today.addDays(11)),
          QString("EM CARTEIRA")}) {
        const qsizetype found = text.indexOf(needle, at);
        QVERIFY2(found >= 0, qPrintable("missing or out of order: " + needle + "\n" + text));
        at = found + needle.size();
    }
}

// Supplier 7 has a CNPJ and no CPF. Button2 shows the hidden panel, Rd2 selects CNPJ, and
// btFornecedor opens the person list. Choosing the supplier fills the name, the hidden identifier
// and the document, and hides the panel. Registering an issued cheque with a bill then writes the
// supplier's ID 7 as ID_RESP.
void TestChequeWindows::personChosenFillsResponsibleDocumentAndIdentifier()
{
    DB_CHECK(ExecSql(m_env.db, "insert into FORNECEDOR (ID, NOME, CNPJ, CPF) values (7, "
                               "'Tecelagem Boa Vista', '12.345.678/0001-90', null)"));
    TfrmCaCheque window;
    ShowAndActivate(window);
    auto *panel = child<QWidget>(window, "Panel1");
    QVERIFY(!panel->isVisible());
    QTest::mouseClick(child<QPushButton>(window, "Button2"), Qt::LeftButton);
    QVERIFY(panel->isVisible());
    // CNPJ is chosen before the list opens, so the list's third column is headed "CNPJ".
    child<QRadioButton>(window, "Rd2")->click();
    QString documentTitle;
    WhenShown<TfrmListaPessoa>([&](TfrmListaPessoa *list) {
        auto *grid = child<DBGrid>(*list, "DBGrid1");
        documentTitle = grid->model()->headerData(2, Qt::Horizontal).toString();
        screenshot(*list, "listapessoa.png");
        list->DBGrid1DblClick();
    });
    QTest::mouseClick(child<QPushButton>(window, "btFornecedor"), Qt::LeftButton);
    QCOMPARE(documentTitle, QString("CNPJ"));
    QVERIFY(!panel->isVisible());
    QCOMPARE(child<QLineEdit>(window, "Edit6")->text(), QString("Tecelagem Boa Vista"));
    QCOMPARE(child<QLineEdit>(window, "Edit7")->text(), QString("7"));
    QCOMPARE(child<QLineEdit>(window, "MaskEdit1")->text(), QString("12.345.678/0001-90"));
    // Registered with it, the bill names the supplier.
    child<QRadioButton>(window, "rdEnviado")->click();
    child<QLineEdit>(window, "Edit4")->setText("850009");
    child<QCheckBox>(window, "CheckBox1")->setChecked(true);
    // The queued answers give the origin, then yes to creating the bill.
    m_env.dialogs->answerText("Tecidos");
    m_env.dialogs->answerYes();
    QTest::mouseClick(child<QPushButton>(window, "Button1"), Qt::LeftButton);
    QCOMPARE(count("CONTASAPAGAR", "ID_RESP = 7 and NOME = 'Tecelagem Boa Vista' and N_DOC = "
                                   "'850009'"),
             1);
    QCOMPARE(count("CHEQUE_ENVIADO", "CPF_CNPJ = '12.345.678/0001-90'"), 1);
}

// Issued cheques 5 and 9 fall due 5 and 9 days ahead, so the range from +1 to +6 keeps only number
// 5 and a total of R$ 10. Then a received cheque's history window must show its single
// registration entry.
void TestChequeWindows::issuedByDateAndReceivedHistory()
{
    for (const char *number : {"5", "9"}) {
        ChequeRegistration issued = cheque(QString::fromLatin1(number), "10", false);
        issued.kind = ChequeKind::Issued;
        issued.situation = "EMITIDO";
        DB_CHECK(RegisterCheque(m_env.db, issued));
    }
    TfrmChequeEnviado window;
    ShowAndActivate(window);
    // The issued list opens TfrmFiltra2 for its date range, while the received list in listFilters
    // opens TfrmFiltra.
    WhenShown<TfrmFiltra2>([&](TfrmFiltra2 *dates) {
        child<QDateEdit>(*dates, "DateTimePicker1")->setDate(m_today.addDays(1));
        child<QDateEdit>(*dates, "DateTimePicker2")->setDate(m_today.addDays(6));
        screenshot(*dates, "filtra2.png");
        QTest::mouseClick(child<QPushButton>(*dates, "Button1"), Qt::LeftButton);
    });
    child<QAction>(window, "porData1")->trigger();
    auto *grid = child<DBGrid>(window, "DBGrid1");
    QCOMPARE(grid->model()->rowCount(), 1);
    QCOMPARE(grid->dataModel()->cellText(0, grid->columnOf("NUMERO")), QString("5"));
    QCOMPARE(child<QLabel>(window, "lbTotal")->text(), QString("Total: R$ 10"));

    ChequeRegistration kept = cheque("12", "30", false);
    kept.situation = "EM CARTEIRA";
    RegisteredCheque received;
    DB_CHECK(received = RegisterCheque(m_env.db, kept));
    TfrmHistorico history(nullptr, received.chequeId);
    ShowAndActivate(history);
    QCOMPARE(history.windowTitle(), QString("Historico do Cheque - Recebido"));
    QCOMPARE(child<DBGrid>(history, "DBGrid1")->model()->rowCount(), 1);
    screenshot(history, "historico.png");
}

// Cheques 5, 9 and 40 fall due that many days ahead. The range from +1 to +10 keeps 5 and 9, and
// the lower-case "cliente 9" finds only "Cliente 9". Only cheque 5 carries the searched CPF. The
// lists are in ascending order, and due date, number and insertion order agree on it.
void TestChequeWindows::listFilters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("numbers");
    QTest::newRow("by due date") << "data" << QStringList{"5", "9"};
    QTest::newRow("by name") << "nome" << QStringList{"9"};
    QTest::newRow("by CPF") << "cpf" << QStringList{"5"};
    QTest::newRow("every cheque") << "todos" << QStringList{"5", "9", "40"};
}

void TestChequeWindows::listFilters()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, numbers);
    for (const char *number : {"5", "9", "40"}) {
        ChequeRegistration row = cheque(QString::fromLatin1(number), "10", false);
        // Only cheque 5 gets the document that the CPF filter searches for.
        row.document =
            QLatin1String(number) == QLatin1String("5") ? "123.456.789-09" : "987.654.321-00";
        DB_CHECK(RegisterCheque(m_env.db, row));
    }
    TfrmCheque window;
    ShowAndActivate(window);
    if (filter == "data") {
        WhenShown<TfrmFiltra>([&](TfrmFiltra *dates) {
            child<QDateEdit>(*dates, "DateTimePicker1")->setDate(m_today.addDays(1));
            child<QDateEdit>(*dates, "DateTimePicker2")->setDate(m_today.addDays(10));
            QTest::mouseClick(child<QPushButton>(*dates, "Button1"), Qt::LeftButton);
        });
        child<QAction>(window, "porData1")->trigger();
    } else if (filter == "nome") {
        // The name filter reads its text from a prompt, so the answer is queued before the action.
        m_env.dialogs->answerText("cliente 9");
        child<QAction>(window, "porNome1")->trigger();
    } else if (filter == "cpf") {
        WhenShown<TfrmFiltraCPF>([&](TfrmFiltraCPF *documents) {
            // Bare digits go in; the CPF mask adds the punctuation.
            child<QLineEdit>(*documents, "MaskEdit1")->setText("12345678909");
            screenshot(*documents, "filtracpf.png");
            QTest::mouseClick(child<QPushButton>(*documents, "Button1"), Qt::LeftButton);
        });
        child<QAction>(window, "porCPF1")->trigger();
    } else {
        child<QAction>(window, "Vertodos1")->trigger();
    }
    auto *grid = child<DBGrid>(window, "DBGrid1");
    QStringList shown;
    for (int row = 0; row < grid->model()->rowCount(); ++row) {
        shown << grid->dataModel()->cellText(row, grid->columnOf("NUMERO"));
    }
    // Comparing lists checks the order of the rows as well as which rows are shown.
    QCOMPARE(shown, numbers);
    // Every cheque is for 10, so the total is 10 times the rows: two rows give "Total: R$ 20".
    QCOMPARE(child<QLabel>(window, "lbTotal")->text(),
             QString("Total: R$ %1").arg(10 * numbers.size()));
}

QTEST_MAIN(TestChequeWindows)
#include "tst_chequewindows.moc"
