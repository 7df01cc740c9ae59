// The cutting window driven through its controls: new operation, the
// responsible, references, the recalculation, sending to the pool, the
// filters, the cost window, deleting and closing.
#include "data/clientdataset.h"
#include "data/dmconexao.h"
#include "production/cutpool.h"
#include "production/operacaocompanions.h"
#include "production/operacaowindow.h"
#include "production/printop.h"
#include "production/producaoestoquewindow.h"
#include "production/productiondatasets.h"
#include "production/productionnames.h"
#include "reports/reportbuilder.h"
#include "reports/reportpainter.h"
#include "tests/production/productionfixture.h"
#include "tests/support/pdftext.h"
#include "tests/support/testdatabase.h"
#include "tests/support/windowtestenvironment.h"
#include "ui/dbgrid.h"
#include "ui/scripteddialogs.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

// Besides the fixture's cutting operation, init adds the outsourced operation 50, so the filters
// and the new IDs can be told apart.
class TestOperacao : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opensOnCuttingOperationsAndClearingTheFilterShowsEveryType();
    void newOperationIsWrittenByGravarWithItsCutter();
    void referencesAreAddedAndRecalculatedThroughTheGrid();
    void sendingTwiceOnlyShowsTheMessage();
    void theCostWindowSetsTheUnitValueAndItsFilterStays();
    void deletingAndTheClosingQuestion();
    void stockLaunchKeyAsksFirst();
    void deliveryStatusAndWriteOffWarningGovernTheButtons();
    void workOrderListsOnlyThisOperation();

private:
    // Logs a warning when the button is missing and returns null, which the callers use straight
    // away.
    QPushButton *button(QWidget &window, const char *name);
    // Gives null for a missing action, with no warning.
    QAction *action(QWidget &window, const char *name);

    WindowTestEnvironment m_env;
    ProductionFixture m_shop;
    int m_operation = 0;
    int m_outsourced = 0;
};

void TestOperacao::init()
{
    m_env.openDatabase();
    DB_CHECK(m_shop = SeedProductionData(m_env.db));
    DB_CHECK(m_operation = InsertCuttingOperation(m_env.db, m_shop));
    // A fixed ID of 50 lets the new-operation test require an ID above it.
    DB_CHECK(ExecSql(m_env.db, "insert into OPERACAO (ID, TIPO, DESCRICAO, DATA_ENVIO) values "
                               "(50, 'FACÇÃO', 'Costura', '2026-12-02')"));
    m_outsourced = 50;
    m_env.openModule({.userLevel = 1});
}

void TestOperacao::cleanup()
{
    m_env.stop();
}

QPushButton *TestOperacao::button(QWidget &window, const char *name)
{
    auto *found = window.findChild<QPushButton *>(name);
    if (!found) {
        qWarning() << "no button" << name;
    }
    return found;
}

QAction *TestOperacao::action(QWidget &window, const char *name)
{
    return window.findChild<QAction *>(name);
}

void TestOperacao::opensOnCuttingOperationsAndClearingTheFilterShowsEveryType()
{
    TfrmOperacao window;
    ShowAndActivate(window);
    // The window opens on cutting operations only.
    QCOMPARE(window.windowTitle(), QStringLiteral("Cadastrar Operação - CORTE"));
    ClientDataSet &operations = ProductionDataSet(OperationsDataSet);
    // Only the fixture's cutting operation is listed; operation 50 is filtered out.
    QCOMPARE(operations.recordCount(), 1);
    QCOMPARE(window.currentOperation(), m_operation);
    QCOMPARE(button(window, "btnBaixar")->text(), QStringLiteral("BAIXAR  MATERIA  PRIMA"));
    QCOMPARE(action(window, "actImprimirOS")->shortcut(), QKeySequence("Ctrl+P"));
    QCOMPARE(action(window, "actListaOperacoes")->shortcut(), QKeySequence("Ctrl+L"));
    QCOMPARE(action(window, "actLancarEstoque")->shortcut(), QKeySequence("Ctrl+E"));
    // Clearing the filter brings back every type, so both operations are listed.
    action(window, "actLimparFiltro")->trigger();
    QCOMPARE(operations.recordCount(), 2);
    // "Buscar" by description, ignoring case.
    window.findChild<QRadioButton *>("rbDescricao")->setChecked(true);
    window.findChild<QLineEdit *>("edtBusca")->setText("costura");
    QTest::mouseClick(button(window, "btnBuscar"), Qt::LeftButton);
    QCOMPARE(window.currentOperation(), m_outsourced);
    // The date filter shows every type sent in the period.
    WhenModal<production::TfrmRelFixa>([](production::TfrmRelFixa &filter) {
        // Only the outsourced operation's sending date falls in this period, so one row remains,
        // of type FACÇÃO.
        filter.findChild<QDateEdit *>("DateTimePicker1")->setDate(QDate(2026, 12, 2));
        filter.findChild<QDateEdit *>("DateTimePicker2")->setDate(QDate(2026, 12, 31));
        filter.findChild<QPushButton *>("btnFiltrar")->click();
    });
    action(window, "actFiltrar")->trigger();
    QCOMPARE(operations.recordCount(), 1);
    QCOMPARE(operations.text("TIPO"), QStringLiteral("FACÇÃO"));
    // The whole run shows no message box.
    QCOMPARE(m_env.dialogs->texts(), QStringList());
}

void TestOperacao::newOperationIsWrittenByGravarWithItsCutter()
{
    TfrmOperacao window;
    ShowAndActivate(window);
    // btnNovo only gives the window a new current ID.
    QTest::mouseClick(button(window, "btnNovo"), Qt::LeftButton);
    const int id = window.currentOperation();
    // The ID must be above 50, the highest one seeded.
    QVERIFY(id > 50);
    // Nothing is written before GRAVAR.
    QCOMPARE(CountRows(m_env.db, "OPERACAO", "ID = ?", {id}), 0);
    // The responsible list is driven directly: the cutter is located, then the double-click
    // handler is called.
    WhenModal<TfrmResponsavel>([this](TfrmResponsavel &list) {
        auto *grid = list.findChild<DBGrid *>("DBGrid1");
        ClientDataSet *suppliers = grid->dataset();
        QVERIFY(suppliers->locate("ID", m_shop.cutter));
        list.DBGrid1DblClick();
    });
    QTest::mouseClick(button(window, "btnResponsavel"), Qt::LeftButton);
    // GRAVAR writes the type CORTE, the supplier's name as RESPONSAVEL, STATUS_PG 0 and today as
    // DATA_ENVIO.
    QTest::mouseClick(button(window, "btnGravar"), Qt::LeftButton);
    QCOMPARE(m_env.dialogs->last().text, QStringLiteral("Registrado com Sucesso!"));
    QCOMPARE(ValueOf(m_env.db, "select TIPO from OPERACAO where ID = ?", {id}).toString(),
             QStringLiteral("CORTE"));
    QCOMPARE(ValueOf(m_env.db, "select RESPONSAVEL from OPERACAO where ID = ?", {id}).toString(),
             QStringLiteral("Corte"));
    QCOMPARE(ValueOf(m_env.db, "select STATUS_PG from OPERACAO where ID = ?", {id}).toInt(), 0);
    QCOMPARE(ValueOf(m_env.db, "select DATA_ENVIO from OPERACAO where ID = ?", {id}).toDate(),
             QDate::currentDate());
}

void TestOperacao::referencesAreAddedAndRecalculatedThroughTheGrid()
{
    // Two fabric lines of 5 kg each, both marked as written off through DT_BAIXA_EST, make the 10
    // kg that the label shows.
    DB_CHECK(InsertRawLine(m_env.db, m_operation, m_shop.fabric, m_shop.blue, "Azul", 1, "5"));
    DB_CHECK(InsertRawLine(m_env.db, m_operation, m_shop.fabric, m_shop.red, "Vermelho", 1, "5"));
    DB_CHECK(ExecSql(m_env.db, "update MATERIAPRIMA set DT_BAIXA_EST = '01/12/2026'"));
    TfrmOperacao window;
    ShowAndActivate(window);
    QCOMPARE(window.findChild<QLabel *>("lblTotalKg")->text(), QStringLiteral("Total Kg: 10"));
    // Each pass locates a product, inserts it with Return, and then rejects to close the insert
    // window.
    for (int product : {m_shop.shirt, m_shop.trousers}) {
        WhenModal<TfrmProdOp>([product](TfrmProdOp &insert) {
            ClientDataSet *products = insert.findChild<DBGrid *>("DBGrid1")->dataset();
            QVERIFY(products->locate("ID", product));
            QTest::keyClick(insert.findChild<DBGrid *>("DBGrid1"), Qt::Key_Return);
            insert.reject();
        });
        QTest::mouseClick(button(window, "btnInserirRef"), Qt::LeftButton);
    }
    QCOMPARE(m_env.dialogs->texts().count(QStringLiteral("Inserido com sucesso!")), 2);
    // The cutter's cutting cost became the unit value.
    QCOMPARE(ValueOf(m_env.db, "select min(V_UNI) from REF_OP where ID_OP = ?", {m_operation})
                 .toString(),
             QStringLiteral("1,5"));
    auto *grid = window.findChild<DBGrid *>("DBGrid1");
    QCOMPARE(grid->model()->rowCount(), 2);
    // The main window is made active again after the modal windows, so the typed cells reach its
    // grid.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // RENDIMENTO 4, 10 kg, 60 %: 24 pieces forecast; 12 received against the
    // trousers' forecast of 10 (RENDIMENTO 2, 50 %).
    TypeIntoGridCell(*grid, 0, "PORCENTAGEM", "60");
    TypeIntoGridCell(*grid, 1, "PORCENTAGEM", "50");
    TypeIntoGridCell(*grid, 1, "RECEBIDA", "12");
    // Clearing the dialogs lets only the update's messages be compared.
    m_env.dialogs->clear();
    QTest::mouseClick(button(window, "btnAtualizarRef"), Qt::LeftButton);
    // Twelve pieces received and no delivery date: the record change says so.
    QCOMPARE(m_env.dialogs->texts(),
             QStringList({"Informe a data de Entrega", "Porcentagem total: 110 %",
                          "Atualizado com Sucesso!"}));
    QCOMPARE(ValueOf(m_env.db, "select QUANTPREV from REF_OP where ID_PROD = ?", {m_shop.shirt})
                 .toInt(),
             24);
    // DIFERENCA is 12 received minus 10 forecast, which gives 2.
    QCOMPARE(ValueOf(m_env.db, "select DIFERENCA from REF_OP where ID_PROD = ?", {m_shop.trousers})
                 .toString(),
             QStringLiteral("2"));
    // APROVENTAMENTO is 12 / 10 × 100, which gives 120.
    QCOMPARE(
        ValueOf(m_env.db, "select APROVENTAMENTO from REF_OP where ID_PROD = ?", {m_shop.trousers})
            .toString(),
        QStringLiteral("120"));
    // ENTREGUES counts only the received pieces: the shirts received none and the trousers 12.
    QCOMPARE(
        ValueOf(m_env.db, "select ENTREGUES from OPERACAO where ID = ?", {m_operation}).toInt(),
        12);
    // TOTAL_PAGAR is 12 pieces × 1,5, which gives 18.
    QCOMPARE(ValueOf(m_env.db, "select TOTAL_PAGAR from OPERACAO where ID = ?", {m_operation})
                 .toString(),
             QStringLiteral("18"));
    // The twelve pieces split over both colours.
    QCOMPARE(ValueOf(m_env.db, "select sum(cast(RECEBIDO as integer)) from COR_OP where ID_OP = ?",
                     {m_operation})
                 .toInt(),
             12);
    // The grid shows the recalculated forecast without being reopened.
    QCOMPARE(grid->dataModel()->cellText(0, grid->columnOf("QUANTPREV")), QStringLiteral("24"));
    // A point typed for the kilograms is the decimal comma.
    TypeIntoGridCell(*window.findChild<DBGrid *>("DBGrid2"), 0, "DB_PESO", "5.5");
    QCOMPARE(ProductionDataSet(OperationRawMaterialDataSet).value(0, "DB_PESO").toString(),
             QStringLiteral("5,5"));
    QVERIFY(SaveWindowPicture(window, QStringLiteral("operacao.png")));
}

void TestOperacao::sendingTwiceOnlyShowsTheMessage()
{
    // One reference with 10 received and three fabric colours of 3 kg each.
    DB_CHECK(InsertRefLine(m_env.db, m_operation, m_shop.shirt, "100", "10"));
    for (int colour : {m_shop.blue, m_shop.red, m_shop.green}) {
        DB_CHECK(InsertRawLine(m_env.db, m_operation, m_shop.fabric, colour,
                               colour == m_shop.blue  ? "Azul"
                               : colour == m_shop.red ? "Vermelho"
                                                      : "Verde",
                               1, "3"));
    }
    DB_CHECK(ExecSql(m_env.db, "update MATERIAPRIMA set DT_BAIXA_EST = '01/12/2026'"));
    TfrmOperacao window;
    ShowAndActivate(window);
    m_env.dialogs->clear();
    QAction *send = action(window, "actLancarProducao");
    send->trigger();
    // Sending splits the 10 pieces over three equal colour lines as 4, 3 and 3, and the extra
    // piece goes to blue.
    QCOMPARE(m_env.dialogs->texts(), QStringList({"Enviado com sucesso!"}));
    // The send action is disabled once the pieces are sent.
    QVERIFY(!send->isEnabled());
    QCOMPARE(FindCutPoolRow(m_env.db, m_shop.shirt, "Azul")->received, 4.0);
    QCOMPARE(FindCutPoolRow(m_env.db, m_shop.shirt, "Vermelho")->received, 3.0);
    QCOMPARE(FindCutPoolRow(m_env.db, m_shop.shirt, "Verde")->received, 3.0);
    // The pool rows are kept so that the second send can be shown to change nothing.
    const QStringList pool = TableRows(m_env.db, "ALL_COR_OP");

    // A new window on the same operation still offers the action, and its guard is the message.
    TfrmOperacao again;
    ShowAndActivate(again);
    m_env.dialogs->clear();
    action(again, "actLancarProducao")->trigger();
    QCOMPARE(m_env.dialogs->texts(),
             QStringList({"Essa operação ja foi enviada para a produção"}));
    QCOMPARE(TableRows(m_env.db, "ALL_COR_OP"), pool);
    // The pool total stays at the 10 pieces from the first send.
    QCOMPARE(CutPoolTotal(m_env.db), 10.0);
}

void TestOperacao::theCostWindowSetsTheUnitValueAndItsFilterStays()
{
    int line = 0;
    // The reference starts with an empty unit value.
    DB_CHECK(line = InsertRefLine(m_env.db, m_operation, m_shop.shirt, "100", ""));
    // A cost of 2,75 is linked to the shirt, so the cost window lists one row for it.
    DB_CHECK(ExecSql(m_env.db, "insert into CUSTOS_ALL (ID, NOME, VALOR) values (1, 'Costura', "
                               "'2,75')"));
    DB_CHECK(ExecSql(m_env.db, "insert into CUSTOS (ID, ID_PROD, ID_CUSTO) values (1, ?, 1)",
                     {m_shop.shirt}));
    TfrmOperacao window;
    ShowAndActivate(window);
    WhenModal<TfrmOpCustoCor>([](TfrmOpCustoCor &costs) {
        QCOMPARE(costs.windowTitle(), QStringLiteral("Custos e Cores Disponiveis"));
        QCOMPARE(costs.findChild<DBGrid *>("DBGrid1")->model()->rowCount(), 1);
        costs.findChild<QPushButton *>("btnInserir")->click();
        costs.reject();
    });
    auto *grid = window.findChild<DBGrid *>("DBGrid1");
    // Emitting doubleClicked on the REF cell of row 0 opens the cost window as a click would.
    emit grid->doubleClicked(grid->dataModel()->index(0, grid->columnOf("REF")));
    QCOMPARE(m_env.dialogs->last().text, QStringLiteral("Atualizado com sucesso!"));
    QCOMPARE(ValueOf(m_env.db, "select V_UNI from REF_OP where ID = ?", {line}).toString(),
             QStringLiteral("2,75"));
    // The product list stays on that one reference.
    ClientDataSet &products = SharedDataSet("CDSestoque");
    QVERIFY(products.isFiltered());
    QCOMPARE(products.recordCount(), 1);
    QCOMPARE(products.text("REF"), QStringLiteral("C100"));
}

void TestOperacao::deletingAndTheClosingQuestion()
{
    DB_CHECK(InsertRefLine(m_env.db, m_operation, m_shop.shirt, "100", "10"));
    {
        TfrmOperacao window;
        ShowAndActivate(window);
        QTest::mouseClick(button(window, "btnNovo"), Qt::LeftButton);
        // Esc with an unsaved operation asks; yes saves it.
        m_env.dialogs->answerYes();
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(m_env.dialogs->texts().contains("Deseja Salvar As alterações?"));
        // The fixture operation and the one just saved make two cutting rows.
        QCOMPARE(CountRows(m_env.db, "OPERACAO", "TIPO = 'CORTE'"), 2);
    }
    TfrmOperacao window;
    ShowAndActivate(window);
    // A new window opens on the fixture operation again.
    QCOMPARE(window.currentOperation(), m_operation);
    m_env.dialogs->clear();
    action(window, "actExcluirOperacao")->trigger();
    QVERIFY(m_env.dialogs->texts().contains("Excluido com Sucesso"));
    QCOMPARE(CountRows(m_env.db, "OPERACAO", "ID = ?", {m_operation}), 0);
    // Deleting the operation removes its reference lines too.
    QCOMPARE(CountRows(m_env.db, "REF_OP", "ID_OP = ?", {m_operation}), 0);
    // Two remain: the operation saved above and operation 50.
    QCOMPARE(CountRows(m_env.db, "OPERACAO"), 2);
}

void TestOperacao::stockLaunchKeyAsksFirst()
{
    TfrmOperacao window;
    ShowAndActivate(window);
    m_env.dialogs->clear();
    // No is queued, so nothing is launched into stock; only the question is checked.
    m_env.dialogs->answerNo();
    QTest::keySequence(&window, QKeySequence("Ctrl+E"));
    QCOMPARE(m_env.dialogs->last().kind, DialogCall::Kind::Question);
    QCOMPARE(m_env.dialogs->last().caption, QStringLiteral("Aviso"));
    QCOMPARE(m_env.dialogs->last().text,
             QStringLiteral("Deseja Lançar todas as referências no estoque?"));
}

void TestOperacao::deliveryStatusAndWriteOffWarningGovernTheButtons()
{
    // The thread line has no write-off date, which brings up the warning when the window opens.
    DB_CHECK(InsertRawLine(m_env.db, m_operation, m_shop.thread, 0, QString(), 1, "1"));
    int delivered = 0;
    int closed = 0;
    // One operation has a delivery date and another has STATUS 1, so each button state can be
    // shown by locating it.
    DB_CHECK(delivered = InsertCuttingOperation(m_env.db, m_shop));
    DB_CHECK(ExecSql(m_env.db, "update OPERACAO set DATA_ENTREGA = '2026-12-09' where ID = ?",
                     {delivered}));
    DB_CHECK(closed = InsertCuttingOperation(m_env.db, m_shop));
    DB_CHECK(ExecSql(m_env.db, "update OPERACAO set STATUS = 1 where ID = ?", {closed}));
    TfrmOperacao window;
    ShowAndActivate(window);
    // The raw material is not written off yet: said once, until GRAVAR.
    QCOMPARE(m_env.dialogs->texts(), QStringList({"Materia prima não foi dado baixa"}));
    ClientDataSet &operations = ProductionDataSet(OperationsDataSet);
    QVERIFY(!button(window, "btnInserirRef")->isHidden());
    QVERIFY(operations.locate("ID", delivered));
    // A delivered operation hides the buttons for inserting references and for deleting material.
    QVERIFY(button(window, "btnInserirRef")->isHidden());
    QVERIFY(button(window, "btnApagarMat")->isHidden());
    QCOMPARE(window.findChild<QLabel *>("lblTempo")->text(),
             QStringLiteral("Tempo para entrega: 8"));
    QVERIFY(operations.locate("ID", closed));
    // A closed operation keeps insertion visible but disables GRAVAR and BAIXAR.
    QVERIFY(!button(window, "btnInserirRef")->isHidden());
    QVERIFY(!button(window, "btnGravar")->isEnabled());
    QVERIFY(!button(window, "btnBaixar")->isEnabled());
    QVERIFY(operations.locate("ID", m_operation));
    QVERIFY(button(window, "btnGravar")->isEnabled());
    // Moving between operations did not repeat the warning.
    QCOMPARE(m_env.dialogs->texts().size(), 1);

    // "BAIXAR  MATERIA  PRIMA" writes the line off; the sending date is today.
    WhenModal<TFInalizarOp>([](TFInalizarOp &writeOff) {
        QTest::mouseClick(writeOff.findChild<QPushButton *>("btnFechar"), Qt::LeftButton);
    });
    QTest::mouseClick(button(window, "btnBaixar"), Qt::LeftButton);
    QCOMPARE(
        ValueOf(m_env.db, "select DATA_ENVIO from OPERACAO where ID = ?", {m_operation}).toDate(),
        QDate::currentDate());
    // The thread stock falls from 5 to 4 by the one piece written off.
    QCOMPARE(ValueOf(m_env.db, "select QTD from ESTOQUE where ID = ?", {m_shop.thread}).toInt(),
             4);
    // The operations dataset shows the new sending date as well, not only the table.
    QCOMPARE(operations.value("DATA_ENVIO").toDate(), QDate::currentDate());
}

void TestOperacao::workOrderListsOnlyThisOperation()
{
    // Company data fills the heading of the work order.
    DB_CHECK(ExecSql(m_env.db, "update EMPRESA_CONFIG set EMPRESA = 'Confecções Lima', CNPJ = "
                               "'12.345.678/0001-90', FONE = '(11) 5555-0000' where ID = 1"));
    // This operation cuts shirts and the other one cuts trousers, so a row leaking between reports
    // would show up.
    DB_CHECK(InsertRefLine(m_env.db, m_operation, m_shop.shirt, "60", ""));
    DB_CHECK(InsertRawLine(m_env.db, m_operation, m_shop.fabric, m_shop.blue, "Azul", 2, "7,5"));
    int other = 0;
    DB_CHECK(other = InsertCuttingOperation(m_env.db, m_shop));
    DB_CHECK(InsertRefLine(m_env.db, other, m_shop.trousers, "40", ""));
    ClientDataSet company(&m_env.db);
    company.setCommandText("select * from EMPRESA_CONFIG");
    QTemporaryDir folder;
    QString text;
    // The other operation's report is built first, and the text kept is from this operation's
    // report, built last.
    for (int operation : {other, m_operation}) {
        ReportDocument document;
        // The heading and the rows are both read for the same operation.
        DB_CHECK(document = BuildReport(
                     WorkOrderLayout(ReadWorkOrderHeading(m_env.db, operation), company),
                     WorkOrderRows(m_env.db, operation)));
        const QString path = folder.filePath(QStringLiteral("os%1.pdf").arg(operation));
        QVERIFY(WriteReportPdf(document, path));
        text = PdfText(path);
    }
    for (const QString &expected :
         {QStringLiteral("Ordem de Serviço  - CORTE"),
          QStringLiteral("OS nº. %1").arg(m_operation),
          QStringLiteral("Empresa Responsavel: Corte"), QStringLiteral("Total Kg: 7,5"),
          QStringLiteral("Confecções Lima"), QStringLiteral("CNPJ: 12.345.678/0001-90 - Fone: "),
          QStringLiteral("C100 - Camiseta"), QStringLiteral("Malha PV - Azul")}) {
        // pdftotext gives one blank where the title has two.
        QVERIFY2(text.simplified().contains(expected.simplified()),
                 qPrintable(expected + " missing in:\n" + text));
    }
    // The trousers of the other operation must not appear.
    QVERIFY(!text.contains("S200"));
}

QTEST_MAIN(TestOperacao)
#include "tst_operacao.moc"
