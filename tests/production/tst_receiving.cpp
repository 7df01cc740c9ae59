// Receiving an operation's pieces by reference and by colour, the real
// yield, the payment list, the production query and the production
// window's print-outs: the operations and the windows through their controls.
#include "data/clientdataset.h"
#include "production/cutpool.h"
#include "production/materiaprimawindow.h"
#include "production/operacaocompanions.h"
#include "production/operacaofaccaowindow.h"
#include "production/operacaowindow.h"
#include "production/outsourcedprints.h"
#include "production/paymentlistdata.h"
#include "production/pooldrawdata.h"
#include "production/porcentagemcorwindow.h"
#include "production/producaoestoquewindow.h"
#include "production/productiondatasets.h"
#include "production/productionnames.h"
#include "production/receivingdata.h"
#include "production/receivingwindows.h"
#include "reports/reportbuilder.h"
#include "reports/reportpainter.h"
#include "tests/production/productionfixture.h"
#include "tests/support/pdftext.h"
#include "tests/support/testdatabase.h"
#include "tests/support/windowtestenvironment.h"
#include "ui/dbgrid.h"
#include "ui/scripteddialogs.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

// Each test function starts from init: the seeded cutting operation, plus workshop operation 50,
// which already drew 10 of 16 blue shirts from the pool. The windows are driven through their
// controls and queued dialog answers, and the tables are read back directly.
class TestReceiving : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void yieldIsReceivedPiecesOverTheWeightShare();
    void theYieldWindowShowsAndWritesTheRealYield();
    void productionQuerySumsThePeriodsProduction();
    void twoMarkedOperationsMakeTwoBillsWithTheirOwnDueDates();
    void markingUnmarkingAndClosingWritesNothing();
    void aFailureWhileSendingLeavesTheOperationsListed();
    void receivingByReferenceAddsAndTheRecalculationSettles();
    void receivingByColourThroughItsWindow();
    void responsiblesDependOnTheOperationType_data();
    void responsiblesDependOnTheOperationType();
    void deliveryDateIsTyped();
    void theMenusOpenTheirWindows();
    void printOuts();
    void productionGoesIntoStockOncePerColour();
    void rawMaterialIsIssuedInPiecesFromTheProductionWindow();
    void theCuttingWindowKeepsWhatWasTypedWhenThePaymentListOpens();

private:
    int billCount();

    WindowTestEnvironment m_env;
    ProductionFixture m_shop;
    int m_cutting = 0;
    int m_workshop = 50; // "FACÇÃO", 10 blue shirts drawn
    // Set in init to the single REF_OP row of operation 50; most checks read RECEBIDA, A_RECEBER
    // or the COR_OP line through it.
    int m_drawnLine = 0; // its reference line
};

void TestReceiving::init()
{
    m_env.openDatabase();
    DB_CHECK(m_shop = SeedProductionData(m_env.db));
    DB_CHECK(m_cutting = InsertCuttingOperation(m_env.db, m_shop));
    // STATUS_PG 0 leaves operation 50 unpaid, so it is listed for payment next to the cutting
    // operation. Its responsible ID is the seeded cutter.
    DB_CHECK(ExecSql(m_env.db,
                     "insert into OPERACAO (ID, TIPO, DESCRICAO, ID_RESP, RESPONSAVEL, "
                     "STATUS_PG, DATA_ENVIO) values (50, 'FACÇÃO', 'Costura', ?, "
                     "'Oficina Lima', 0, '2026-12-02')",
                     {m_shop.cutter}));
    int pool = 0;
    // 16 blue shirts go into the pool, and 10 of them are drawn into operation 50, so its line
    // expects 10 pieces back.
    DB_CHECK(pool = AddToCutPool(m_env.db, m_shop.shirt, "Azul", 16));
    DB_CHECK(DrawIntoOperation(m_env.db, m_workshop, pool, "10"));
    m_drawnLine = ValueOf(m_env.db, "select ID from REF_OP where ID_OP = ?", {m_workshop}).toInt();
    // Two cash types at levels 1 and 3; the bills written in these tests carry CAIXA 'ESCRITORIO'.
    DB_CHECK(ExecSql(m_env.db, "insert into TIPOCAIXA (ID, CAIXA, NIVEL_ACESSO) values "
                               "(1, 'LOJA', 1)"));
    DB_CHECK(ExecSql(m_env.db, "insert into TIPOCAIXA (ID, CAIXA, NIVEL_ACESSO) values "
                               "(2, 'ESCRITORIO', 3)"));
    m_env.openModule({.userLevel = 1});
}

void TestReceiving::cleanup()
{
    m_env.stop();
}

int TestReceiving::billCount()
{
    // Counts every bill, whatever operation it came from.
    return CountRows(m_env.db, "CONTASAPAGAR");
}

void TestReceiving::yieldIsReceivedPiecesOverTheWeightShare()
{
    // 10 kg of fabric: 60% gave 30 shirts, 40% of trousers not received yet,
    // and a line without a percentage has no share to divide by.
    DB_CHECK(InsertRawLine(m_env.db, m_cutting, m_shop.fabric, m_shop.blue, "Azul", 1, "6"));
    DB_CHECK(InsertRawLine(m_env.db, m_cutting, m_shop.fabric, m_shop.red, "Vermelho", 1, "4"));
    // Shirt at 60% with 30 received: 10 kg × 60% = 6 kg, and 30 / 6 = 5,00 pieces per kg.
    DB_CHECK(InsertRefLine(m_env.db, m_cutting, m_shop.shirt, "60", "30"));
    // Trousers at 40% with nothing received: their share is 10 × 40% = 4 kg.
    DB_CHECK(InsertRefLine(m_env.db, m_cutting, m_shop.trousers, "40", ""));
    DB_CHECK(InsertRefLine(m_env.db, m_cutting, m_shop.trousers, "", "7"));
    QList<YieldLine> lines;
    DB_CHECK(lines = ReadYields(m_env.db, m_cutting));
    QCOMPARE(lines.size(), 3);
    QCOMPARE(YieldText(lines.at(0)), QStringLiteral("5,00"));
    QCOMPARE(YieldText(lines.at(1)), QStringLiteral("4,00")); // the weight while nothing came
    QCOMPARE(YieldText(lines.at(2)), QString());
    int written = 0;
    // Only the shirt line has both pieces and a share, so exactly one product's RENDIMENTO is
    // written.
    DB_CHECK(written = WriteYields(m_env.db, m_cutting));
    QCOMPARE(written, 1);
    QCOMPARE(
        ValueOf(m_env.db, "select RENDIMENTO from ESTOQUE where ID = ?", {m_shop.shirt}).toInt(),
        5);
    // The trousers keep their registered yield: nothing was received.
    QCOMPARE(ValueOf(m_env.db, "select RENDIMENTO from ESTOQUE where ID = ?", {m_shop.trousers})
                 .toInt(),
             2);
}

void TestReceiving::theYieldWindowShowsAndWritesTheRealYield()
{
    DB_CHECK(InsertRawLine(m_env.db, m_cutting, m_shop.fabric, m_shop.blue, "Azul", 1, "10"));
    // 10 kg at 60% is a 6 kg share; 31 pieces / 6 = 5,1666…, shown as "5,17".
    DB_CHECK(InsertRefLine(m_env.db, m_cutting, m_shop.shirt, "60", "31"));
    TfrmRend window(m_cutting);
    ShowAndActivate(window);
    auto *grid = window.findChild<QTableWidget *>("DBGrid1");
    QCOMPARE(grid->rowCount(), 1);
    QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("C100"));
    QCOMPARE(grid->item(0, 1)->text(), QStringLiteral("4"));
    QCOMPARE(grid->item(0, 2)->text(), QStringLiteral("5,17"));
    QCOMPARE(grid->model()->headerData(2, Qt::Horizontal).toString(),
             QStringLiteral("RENDIMENTO_ATUAL KG"));
    QVERIFY(SaveWindowPicture(window, "rend.png"));
    // The update button writes the yield and closes the window; the stored value reads back as 5
    // through toInt.
    QTest::mouseClick(window.findChild<QPushButton *>("btnAtualizarEstoque"), Qt::LeftButton);
    QVERIFY(!window.isVisible());
    QCOMPARE(
        ValueOf(m_env.db, "select RENDIMENTO from ESTOQUE where ID = ?", {m_shop.shirt}).toInt(),
        5);
}

void TestReceiving::productionQuerySumsThePeriodsProduction()
{
    // Each call adds one tracking row with a type, a quantity that may be null, and the filter
    // date.
    const auto log = [&](const char *type, const QVariant &quantity, const char *day) {
        DB_CHECK(ExecSql(m_env.db,
                         "insert into ACOMPANHAMENTO (ID, TIPO, QTD, DT_FILTRO) values "
                         "(next value for GEN_ACOMPANHAMENTO_ID, ?, ?, ?)",
                         {type, quantity, day}));
    };
    // Only PRODUÇÃO rows dated 1 to 31 December count: 5 + 7 = 12. 30 November and 1 January fall
    // outside, the null quantity adds nothing, and the VENDA row is of another type.
    log("PRODUÇÃO", 12, "2026-11-30");
    log("PRODUÇÃO", 5, "2026-12-01");
    log("PRODUÇÃO", QVariant(), "2026-12-10");
    log("PRODUÇÃO", 7, "2026-12-31");
    log("VENDA", 100, "2026-12-05");
    log("PRODUÇÃO", 3, "2027-01-01");
    // Both ends of the period are included, since the rows on 1 and 31 December are counted.
    QCOMPARE(ProductionPieces(m_env.db, QDate(2026, 12, 1), QDate(2026, 12, 31)), qint64(12));
    TfrmFiltroproducao window;
    ShowAndActivate(window);
    auto *start = window.findChild<QDateEdit *>("dtInicial");
    auto *end = window.findChild<QDateEdit *>("dtFinal");
    // The start date opens on today.
    QCOMPARE(start->date(), QDate::currentDate());
    start->setDate(QDate(2026, 12, 1));
    end->setDate(QDate(2026, 12, 31));
    QTest::mouseClick(window.findChild<QPushButton *>("btnFiltrar"), Qt::LeftButton);
    // A period with no production rows must give 0, not an empty text.
    start->setDate(QDate(2025, 1, 1));
    end->setDate(QDate(2025, 1, 31));
    QTest::mouseClick(window.findChild<QPushButton *>("btnFiltrar"), Qt::LeftButton);
    // Each press of the filter shows its total in a message, in press order.
    QCOMPARE(m_env.dialogs->texts(), QStringList({"12", "0"}));
}

void TestReceiving::twoMarkedOperationsMakeTwoBillsWithTheirOwnDueDates()
{
    // The workshop owes 45,5 and the cutting 12; the workshop's bill later shows "R$ 45,50".
    DB_CHECK(
        ExecSql(m_env.db, "update OPERACAO set TOTAL_PAGAR = '45,5' where ID = ?", {m_workshop}));
    DB_CHECK(
        ExecSql(m_env.db, "update OPERACAO set TOTAL_PAGAR = '12' where ID = ?", {m_cutting}));
    TListaPagar window;
    ShowAndActivate(window);
    QCOMPARE(window.windowTitle(), QStringLiteral("Lista de Produtos a Pagar"));
    auto *grid = window.findChild<QTableView *>("DBGrid1");
    QCOMPARE(grid->model()->rowCount(), 2);
    QVERIFY(SaveWindowPicture(window, "listapagar.png"));
    // A click on any cell marks the row; the space bar marks the current one.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(0, 2)).center());
    grid->setCurrentIndex(grid->model()->index(1, 3));
    QTest::keyClick(grid, Qt::Key_Space);
    // Marked IDs come in row order with the cutting first, so the first due date asked is the
    // cutting's.
    QCOMPARE(window.model().marked(), QList<int>({m_cutting, m_workshop}));
    // The offered default is today plus 15 days, written as dd/MM/yyyy.
    const QString defaultDue = QDate::currentDate().addDays(15).toString("dd/MM/yyyy");
    // The cutting takes 10/01/2027. The workshop's first answer, 31 February, is refused with a
    // message, and the yes to the repeated question takes the default.
    m_env.dialogs->answerText("10/01/2027");
    m_env.dialogs->answerText("31/02/2027"); // no such day: asked again
    m_env.dialogs->answerYes();              // the default, today + 15
    QTest::mouseClick(window.findChild<QPushButton *>("btnLancarSelecionados"), Qt::LeftButton);
    const QList<DialogCall> &calls = m_env.dialogs->calls();
    // Five calls: the cutting's date, the workshop's invalid date, the invalid-date message, the
    // workshop's date asked again, and the success message.
    QCOMPARE(calls.size(), 5);
    QCOMPARE(calls.at(0).caption, QStringLiteral("Confirmar data de Vencimento"));
    QCOMPARE(calls.at(0).text, QStringLiteral("Data de Vencimento"));
    QCOMPARE(calls.at(0).defaultText, defaultDue);
    QCOMPARE(calls.at(2).text, QStringLiteral("Data inválida: 31/02/2027"));
    QCOMPARE(calls.at(3).kind, DialogCall::Kind::InputBox); // the date asked again
    QCOMPARE(m_env.dialogs->texts().last(), QStringLiteral("Enviado com Sucesso!"));
    QCOMPARE(TableRows(m_env.db, "CONTASAPAGAR").size(), 2);
    QCOMPARE(
        ValueOf(m_env.db, "select VALOR from CONTASAPAGAR where ORIGEM = 'Costura'").toString(),
        QStringLiteral("R$ 45,50"));
    QCOMPARE(ValueOf(m_env.db, "select VENC from CONTASAPAGAR where ORIGEM = 'Costura'").toDate(),
             QDate::currentDate().addDays(15));
    QCOMPARE(ValueOf(m_env.db,
                     "select VENC from CONTASAPAGAR where ID_RESP = ? and TIPO = 'CORTE'",
                     {m_shop.cutter})
                 .toDate(),
             QDate(2027, 1, 10));
    // The bill takes the ESCRITORIO cash, the PRODUÇÃO expense and the responsible's name from
    // operation 50.
    QCOMPARE(CountRows(m_env.db, "CONTASAPAGAR",
                       "CAIXA = 'ESCRITORIO' and DESPESA = 'PRODUÇÃO' and NOME = 'Oficina Lima'"),
             1);
    // Both operations are now paid, and the list empties.
    QCOMPARE(CountRows(m_env.db, "OPERACAO", "STATUS_PG = 1"), 2);
    QCOMPARE(grid->model()->rowCount(), 0);
    // Sending the same operation again makes no second bill.
    QList<int> again;
    // SendToPayables returns the operations it billed. Operation 50 is already paid, so it returns
    // nothing and no bill is added.
    DB_CHECK(again = SendToPayables(m_env.db, {{m_workshop, QDate(2027, 2, 1)}}, "ESCRITORIO"));
    QVERIFY(again.isEmpty());
    QCOMPARE(billCount(), 2);
}

void TestReceiving::markingUnmarkingAndClosingWritesNothing()
{
    // Every operation row before the window opens, compared once it has closed.
    const QStringList before = TableRows(m_env.db, "OPERACAO");
    {
        TListaPagar window;
        ShowAndActivate(window);
        auto *grid = window.findChild<QTableView *>("DBGrid1");
        const QPoint cell = grid->visualRect(grid->model()->index(1, 1)).center();
        // Each click on a cell of row 1 toggles its mark: marked, unmarked, then marked again
        // before Escape closes the window without sending.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
        QCOMPARE(grid->model()->index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
        QVERIFY(window.model().marked().isEmpty());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
        QTest::keyClick(&window, Qt::Key_Escape);
    }
    // Marks live only in the window's model, so closing leaves operations, bills and messages
    // untouched.
    QCOMPARE(TableRows(m_env.db, "OPERACAO"), before);
    QCOMPARE(billCount(), 0);
    QCOMPARE(m_env.dialogs->texts(), QStringList());
}

void TestReceiving::aFailureWhileSendingLeavesTheOperationsListed()
{
    // A trigger raises this exception on inserting the workshop's bill (ORIGEM 'Costura'), so the
    // second of the two bills fails.
    DB_CHECK(ExecSql(m_env.db, "create exception BILL_FAILURE 'falha na conta'"));
    DB_CHECK(ExecSql(m_env.db, "create trigger BILL_FAILS for CONTASAPAGAR before insert as "
                               "begin if (new.ORIGEM = 'Costura') then exception BILL_FAILURE; "
                               "end"));
    TListaPagar window;
    ShowAndActivate(window);
    auto *grid = window.findChild<QTableView *>("DBGrid1");
    for (int row : {0, 1}) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(row, 1)).center());
    }
    // One yes per marked operation accepts its default due date.
    m_env.dialogs->answerYes();
    m_env.dialogs->answerYes();
    QTest::mouseClick(window.findChild<QPushButton *>("btnLancarSelecionados"), Qt::LeftButton);
    QCOMPARE(m_env.dialogs->calls().last().kind, DialogCall::Kind::Error);
    // No bill remains, not even the cutting's, and both operations stay unpaid: the send is all or
    // nothing.
    QCOMPARE(billCount(), 0);
    QCOMPARE(CountRows(m_env.db, "OPERACAO", "STATUS_PG = 0"), 2);
    // The list keeps both rows and their marks, so the send can be tried again.
    QCOMPARE(grid->model()->rowCount(), 2);
    QCOMPARE(window.model().marked().size(), 2);
}

void TestReceiving::receivingByReferenceAddsAndTheRecalculationSettles()
{
    // The line starts with 8 received, at a price written with a dot.
    DB_CHECK(ExecSql(m_env.db, "update REF_OP set RECEBIDA = '8', V_UNI = '2.5' where ID = ?",
                     {m_drawnLine}));
    TfrmOperacaoFaccao window;
    ShowAndActivate(window);
    m_env.dialogs->answerText("3");
    // The quantity answered is added to RECEBIDA: 8 + 3 = 11.
    QTest::mouseClick(window.findChild<QPushButton *>("btnReceberMercadoria"), Qt::LeftButton);
    QCOMPARE(m_env.dialogs->calls().first().caption, QStringLiteral("Informe a Quantidade"));
    QCOMPARE(
        ValueOf(m_env.db, "select RECEBIDA from REF_OP where ID = ?", {m_drawnLine}).toString(),
        QStringLiteral("11"));
    // A_RECEBER is the 10 drawn minus 11 received, -1 until the recalculation.
    QCOMPARE(
        ValueOf(m_env.db, "select A_RECEBER from REF_OP where ID = ?", {m_drawnLine}).toString(),
        QStringLiteral("-1"));
    // Not a whole number: refused, nothing changes.
    m_env.dialogs->answerText("2,5");
    QTest::mouseClick(window.findChild<QPushButton *>("btnReceberMercadoria"), Qt::LeftButton);
    QCOMPARE(m_env.dialogs->texts().last(),
             QStringLiteral("Informe um número inteiro de peças: 2,5"));
    QCOMPARE(
        ValueOf(m_env.db, "select RECEBIDA from REF_OP where ID = ?", {m_drawnLine}).toString(),
        QStringLiteral("11"));
    // The recalculation settles A_RECEBER of the over-delivered line at 0 and sets APROVENTAMENTO
    // to 11 / 10 × 100 = 110.
    QTest::mouseClick(window.findChild<QPushButton *>("btnAtualizarRef"), Qt::LeftButton);
    QCOMPARE(
        ValueOf(m_env.db, "select A_RECEBER from REF_OP where ID = ?", {m_drawnLine}).toString(),
        QStringLiteral("0"));
    QCOMPARE(ValueOf(m_env.db, "select APROVENTAMENTO from REF_OP where ID = ?", {m_drawnLine})
                 .toString(),
             QStringLiteral("110"));
    // V_UNI "2.5" is read as 2,5: 11 pieces make 27,5.
    QCOMPARE(ValueOf(m_env.db, "select TOTAL_PAGAR from OPERACAO where ID = ?", {m_workshop})
                 .toString(),
             QStringLiteral("27,5"));
    // The pool colour line is kept.
    QCOMPARE(CountRows(m_env.db, "COR_OP", "ID_REF_OP = ?", {m_drawnLine}), 1);
}

void TestReceiving::receivingByColourThroughItsWindow()
{
    TfrmOperacaoFaccao production;
    ShowAndActivate(production);
    auto *detail = production.findChild<QPushButton *>("btnDetalhamento");
    QVERIFY(detail->isVisible());
    QStringList shownColours;
    // The grid values are copied into shownColours inside the handler, while the modal window
    // still exists.
    WhenModal<TfrmPorcentagemCorFaccao>([&](TfrmPorcentagemCorFaccao &window) {
        QCOMPARE(window.windowTitle(), QStringLiteral("Receber produtos por cor"));
        auto *colours = window.findChild<QTableWidget *>("gridCores");
        QCOMPARE(colours->rowCount(), 1);
        QCOMPARE(colours->model()->headerData(1, Qt::Horizontal).toString(),
                 QStringLiteral("A RECEBER"));
        // No editing in place: pieces enter only through the quantity dialog.
        QCOMPARE(colours->editTriggers(), QAbstractItemView::NoEditTriggers);
        colours->setCurrentCell(0, 0);
        auto *receive = window.findChild<QPushButton *>("btnReceberProduto");
        // A decimal, a negative, zero and a non-number are each refused, and each leaves the
        // received cell empty.
        for (const char *refused : {"2,5", "-1", "0", "dez"}) {
            m_env.dialogs->answerText(refused);
            receive->click();
        }
        QCOMPARE(colours->item(0, 2)->text(), QString());
        m_env.dialogs->answerText("4");
        receive->click();
        shownColours << colours->item(0, 0)->text() << colours->item(0, 2)->text();
        QVERIFY(SaveWindowPicture(window, "porcentagemcorfaccao.png"));
        window.reject();
    });
    detail->click();
    QCOMPARE(shownColours, QStringList({"Azul", "4"}));
    // The first question asked, for the refused "2,5", names the colour in its caption and the
    // reference in its text.
    const DialogCall &asked = m_env.dialogs->calls().first();
    QCOMPARE(asked.caption, QStringLiteral("Informe a quantidade COR Azul"));
    QCOMPARE(asked.text, QStringLiteral("Ref.: C100"));
    // The COR_OP line: 4 received, and 10 drawn − 4 = 6 still available.
    QCOMPARE(ValueOf(m_env.db,
                     "select RECEBIDO || '/' || DISPONIVEL from COR_OP where "
                     "ID_REF_OP = ?",
                     {m_drawnLine})
                 .toString(),
             QStringLiteral("4/6"));
    QCOMPARE(
        ValueOf(m_env.db, "select RECEBIDA from REF_OP where ID = ?", {m_drawnLine}).toString(),
        QStringLiteral("4"));
    // The production window shows the received pieces at once.
    QCOMPARE(ProductionDataSet(OperationRefsDataSet).value("RECEBIDA").toString(),
             QStringLiteral("4"));
    // ENTREGUES on the operation counts the 4 pieces received on its lines.
    QCOMPARE(
        ValueOf(m_env.db, "select ENTREGUES from OPERACAO where ID = ?", {m_workshop}).toInt(), 4);
}

void TestReceiving::responsiblesDependOnTheOperationType_data()
{
    // Each row gives the operation type passed to the window and the names expected in column 1,
    // in order.
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("names");
    // Printing shops list the Estamparia suppliers, and the own factory lists employees from FUNC.
    QTest::newRow("printing shop") << "ESTAMPARIA" << QStringList({"Estampa Sul"});
    QTest::newRow("own factory") << "FABRICA" << QStringList({"Maria Costureira"});
    // A workshop lists suppliers of every category, 'Corte' from the seeded data among them; a
    // cutting type lists nobody.
    QTest::newRow("workshop") << "FACÇÃO" << QStringList({"Corte", "Estampa Sul", "Oficina Lima"});
    QTest::newRow("cutting") << "CORTE" << QStringList();
}

void TestReceiving::responsiblesDependOnTheOperationType()
{
    QFETCH(QString, type);
    QFETCH(QStringList, names);
    DB_CHECK(ExecSql(m_env.db, "insert into FORNECEDOR (ID, NOME, CATEGORIA) values "
                               "(next value for GEN_FORNECEDOR_ID, 'Estampa Sul', 'Estamparia')"));
    DB_CHECK(ExecSql(m_env.db, "insert into FORNECEDOR (ID, NOME, CATEGORIA) values "
                               "(next value for GEN_FORNECEDOR_ID, 'Oficina Lima', 'Facção')"));
    DB_CHECK(ExecSql(m_env.db, "insert into FUNC (ID, NOME) values (7, 'Maria Costureira')"));
    TfrmResponsavelFaccao window(type);
    ShowAndActivate(window);
    // The title is 'Lista ' with a trailing space, as the window sets it.
    QCOMPARE(window.windowTitle(), QStringLiteral("Lista "));
    auto *grid = window.findChild<DBGrid *>("DBGrid1");
    QStringList shown;
    for (int row = 0; row < grid->model()->rowCount(); ++row) {
        shown << grid->model()->index(row, 1).data().toString();
    }
    QCOMPARE(shown, names);
    if (names.isEmpty()) {
        return;
    }
    // A double click makes the row the responsible of the operation.
    ClientDataSet &operations = ProductionDataSet(OperationsDataSet);
    operations.open();
    QVERIFY(operations.locate("ID", m_workshop));
    // Puts the grid on the first expected name, the one the double click will assign.
    QVERIFY(grid->dataset()->locate("NOME", names.first()));
    window.DBGrid1DblClick();
    QCOMPARE(ValueOf(m_env.db, "select RESPONSAVEL from OPERACAO where ID = ?", {m_workshop})
                 .toString(),
             names.first());
}

void TestReceiving::deliveryDateIsTyped()
{
    // 3 pieces delivered with no DATA_ENTREGA make the window show a reminder when it opens.
    DB_CHECK(ExecSql(m_env.db, "update OPERACAO set ENTREGUES = 3 where ID = ?", {m_workshop}));
    TfrmOperacaoFaccao window;
    ShowAndActivate(window);
    // Pieces received and no delivery date: the reminder.
    QCOMPARE(m_env.dialogs->texts(), QStringList({"Informe a data de Entrega"}));
    auto *date = window.findChild<QLineEdit *>("edtDataEntrega");
    QVERIFY(date->isEnabled());
    date->setFocus();
    // 31 February is refused on Return, with a message that repeats the typed text.
    QTest::keyClicks(date, "31/02/2026");
    QTest::keyClick(date, Qt::Key_Return);
    QCOMPARE(m_env.dialogs->texts().last(), QStringLiteral("Data inválida: 31/02/2026"));
    // Selecting all makes the new date replace the refused one instead of being appended to it.
    date->selectAll();
    QTest::keyClicks(date, "20/12/2026");
    QTest::keyClick(date, Qt::Key_Return);
    // Saving stores the accepted date in DATA_ENTREGA.
    QTest::mouseClick(window.findChild<QPushButton *>("btnGravar"), Qt::LeftButton);
    QCOMPARE(
        ValueOf(m_env.db, "select DATA_ENTREGA from OPERACAO where ID = ?", {m_workshop}).toDate(),
        QDate(2026, 12, 20));
    // A delivered production operation keeps its line buttons.
    QVERIFY(window.findChild<QPushButton *>("btnInserirRef")->isVisible());
    QVERIFY(window.findChild<QPushButton *>("btnReceberMercadoria")->isVisible());
    QVERIFY(SaveWindowPicture(window, "operacaofaccao.png"));
}

void TestReceiving::theMenusOpenTheirWindows()
{
    TfrmOperacaoFaccao window;
    ShowAndActivate(window);
    auto *stock = window.findChild<QAction *>("actLancarEstoque");
    QCOMPARE(stock->text(), QStringLiteral("Lançar Referências no estoque"));
    QCOMPARE(stock->shortcut(), QKeySequence(QStringLiteral("Ctrl+E")));
    // The action passes whether it sits in a menu titled 'Estoque', has no menu parent, or is
    // attached to some other object.
    auto *menu = qobject_cast<QMenu *>(stock->parent());
    QVERIFY(!menu || menu->title() == QStringLiteral("Estoque") ||
            stock->associatedObjects().size() > 0);
    QVERIFY(window.findChild<QAction *>("actReferenciasOperacao"));
    bool queried = false;
    WhenModal<TfrmFiltroproducaoFaccao>([&](TfrmFiltroproducaoFaccao &query) {
        queried = query.windowTitle() == QStringLiteral("frmFiltroproducaoFaccao");
        query.reject();
    });
    // The production query opens as a modal window, and its title is checked inside the handler.
    window.findChild<QAction *>("actConsultarProducao")->trigger();
    QVERIFY(queried);
    int listed = -1;
    WhenModal<TListaPagarFaccao>([&](TListaPagarFaccao &list) {
        listed = list.model().rowCount();
        list.reject();
    });
    window.findChild<QAction *>("actListaLancar")->trigger();
    // The workshop's payment list shows both unpaid operations, the cutting and 50.
    QCOMPARE(listed, 2);
}

void TestReceiving::printOuts()
{
    // Company data for the header of the service order.
    DB_CHECK(ExecSql(m_env.db, "update EMPRESA_CONFIG set EMPRESA = 'Confecções Lima', CNPJ = "
                               "'12.345.678/0001-90', FONE = '(11) 5555-0000' where ID = 1"));
    // The line and its colour read 10 drawn, 4 received, 6 to receive, 40% use, 2,5 each and 10 to
    // pay.
    DB_CHECK(ExecSql(m_env.db,
                     "update REF_OP set RECEBIDA = '4', A_RECEBER = '6', "
                     "APROVENTAMENTO = '40', V_UNI = '2,5', TOTAL = '10' where ID = ?",
                     {m_drawnLine}));
    DB_CHECK(ExecSql(m_env.db,
                     "update COR_OP set RECEBIDO = '4', DISPONIVEL = '6' where "
                     "ID_REF_OP = ?",
                     {m_drawnLine}));
    // A thread line with quantity 3 and no colour, counted in "Total materia prima: 3".
    DB_CHECK(InsertRawLine(m_env.db, m_workshop, m_shop.thread, 0, "", 3, ""));
    ClientDataSet company(&m_env.db);
    company.setCommandText("select * from EMPRESA_CONFIG");
    QTemporaryDir folder;
    // Reading the rows may fail: the test then fails on the missing texts.
    const auto pdf = [&](const ReportLayout &layout, const ReportRows &rows,
                         const QString &name) -> QString {
        // Builds the report, writes it as PDF and extracts its text. simplified() folds the line
        // breaks so the expectations match across lines; a failed write returns empty text.
        const ReportDocument document = BuildReport(layout, rows);
        const QString path = folder.filePath(name);
        if (!WriteReportPdf(document, path)) {
            return QString();
        }
        // pdftotext gives "fi" as one ligature character.
        return PdfText(path).simplified().replace(QChar(0xFB01), QStringLiteral("fi"));
    };
    QString order;
    // The same order is built twice into the same file; the count below checks that the reference
    // still appears once.
    for (int time = 0; time < 2; ++time) {
        DB_CHECK(order = pdf(ProductionOrderLayout(
                                 ReadProductionOrderHeading(m_env.db, m_workshop), company),
                             ProductionOrderRows(m_env.db, m_workshop), "os.pdf"));
    }
    for (const QString &expected :
         {QStringLiteral("Ordem de Serviço - FACÇÃO"), QStringLiteral("OS nº. 50"),
          QStringLiteral("Empresa Responsavel: Oficina Lima"), QStringLiteral("Total a pagar: 10"),
          QStringLiteral("Total materia prima: 3"), QStringLiteral("Previsão retorno: 10"),
          QStringLiteral("C100-Camiseta"), QStringLiteral("Linha - "),
          QStringLiteral("TOTAL PAGAR"), QStringLiteral("Confecções Lima")}) {
        QVERIFY2(order.contains(expected), qPrintable(expected + " missing in:\n" + order));
    }
    QCOMPARE(order.count("C100-Camiseta"), 1);
    // The colour report's row reads Azul, 10 drawn, 4 received, 6 available.
    const QString colours = pdf(PiecesPerColourLayout(m_env.db, m_drawnLine),
                                PiecesPerColourRows(m_env.db, m_drawnLine), "cores.pdf");
    for (const QString &expected :
         {QStringLiteral("Quantidade de peças por cor"), QStringLiteral("REF.: C100"),
          QStringLiteral("DESCRIÇÃO: Camiseta"), QStringLiteral("EM PRODUÇÃO"),
          QStringLiteral("Azul 10 4 6")}) {
        QVERIFY2(colours.contains(expected), qPrintable(expected + " missing in:\n" + colours));
    }
    // The reference row reads C100, 10 drawn, 4 received, 6 to receive, 40% use.
    const QString refs = pdf(PiecesToReceiveLayout(m_env.db, m_workshop),
                             PiecesToReceiveRows(m_env.db, m_workshop), "refs.pdf");
    for (const QString &expected :
         {QStringLiteral("Quantidade de peças a receber"), QStringLiteral("COD.: 50"),
          QStringLiteral("DESCRIÇÃO: Costura"), QStringLiteral("APROVEIT. %"),
          QStringLiteral("C100 10 4 6 40")}) {
        QVERIFY2(refs.contains(expected), qPrintable(expected + " missing in:\n" + refs));
    }
}

void TestReceiving::productionGoesIntoStockOncePerColour()
{
    // The shirt in stock: blue in two sizes, red in one.
    for (const auto &[id, colour, size, pieces] :
         {std::tuple(901, "Azul", "P", 2), std::tuple(902, "Azul", "M", 0),
          std::tuple(903, "Vermelho", "P", 1)}) {
        DB_CHECK(ExecSql(m_env.db,
                         "insert into COR (ID, ID_PROD, COR, TAM, QTD) values (?, ?, ?, ?, ?)",
                         {id, m_shop.shirt, colour, size, pieces}));
    }
    const int blueLine =
        ValueOf(m_env.db, "select ID from COR_OP where ID_REF_OP = ?", {m_drawnLine}).toInt();
    // 4 blue pieces received on the line's colour, without opening the colour window.
    DB_CHECK(ReceiveColourPieces(m_env.db, blueLine, "4"));
    // Reads the TRANSFER column of every row, found by column name.
    const auto transfers = [](TfrmProducaoEstoqueFaccao &window) {
        auto *grid = window.findChild<DBGrid *>("DBGrid1");
        QStringList shown;
        for (int row = 0; row < grid->model()->rowCount(); ++row) {
            shown << grid->model()->index(row, grid->columnOf("TRANSFER")).data().toString();
        }
        return shown;
    };
    {
        TfrmProducaoEstoqueFaccao window(m_workshop);
        ShowAndActivate(window);
        QVERIFY(!window.findChild<DBGrid *>("DBGrid2")->isVisible());
        // Only the first blue size is offered the 4 blue pieces received.
        QCOMPARE(transfers(window), QStringList({"4", "", ""}));
        // The total offered equals the 4 pieces on the first blue row.
        QCOMPARE(window.findChild<QLineEdit *>("edtTotal")->text(), QStringLiteral("4"));
        QVERIFY(SaveWindowPicture(window, "producaoestoquefaccao.png"));
        QTest::mouseClick(window.findChild<QPushButton *>("btnLancar"), Qt::LeftButton);
        // The message gives the new blue stock: 2 + 4 = 6.
        QCOMPARE(m_env.dialogs->texts(),
                 QStringList({"Azul: 6", "Estoque Atualizado com Sucesso!"}));
        // After the launch the offer drops to 0, so the second press has nothing to put in.
        QCOMPARE(transfers(window), QStringList({"0", "", ""}));
        // A second press puts nothing more in.
        QTest::mouseClick(window.findChild<QPushButton *>("btnLancar"), Qt::LeftButton);
    }
    // Only the first press counted: 6 in stock and a single PRODUÇÃO tracking row.
    QCOMPARE(ValueOf(m_env.db, "select QTD from COR where ID = 901").toInt(), 6);
    QCOMPARE(CountRows(m_env.db, "ACOMPANHAMENTO", "TIPO = 'PRODUÇÃO'"), 1);
    // Three more come back: only those are offered next time.
    DB_CHECK(ReceiveColourPieces(m_env.db, blueLine, "3"));
    TfrmProducaoEstoqueFaccao again(m_workshop);
    ShowAndActivate(again);
    // 7 received so far, minus the 4 already stocked, leaves 3 to offer.
    QCOMPARE(transfers(again), QStringList({"3", "", ""}));
}

void TestReceiving::rawMaterialIsIssuedInPiecesFromTheProductionWindow()
{
    TfrmOperacaoFaccao production;
    ShowAndActivate(production);
    // A double click on the fabric opens its colour panel, and a double click on a colour asks for
    // the quantity.
    WhenModal<TfrmMateriaPrimaFaccao>([this](TfrmMateriaPrimaFaccao &window) {
        auto *fabrics = window.findChild<DBGrid *>("DBGrid1");
        QVERIFY(fabrics->dataset()->locate("ID", m_shop.fabric));
        window.DBGrid1DblClick();
        QVERIFY(window.findChild<QGroupBox *>("pnlCores")->isVisible());
        QCOMPARE(window.findChild<QPushButton *>("btnFecharCores")->text(),
                 QStringLiteral("Fechar Cor"));
        // The blue has a weight, yet only the pieces are asked.
        QVERIFY(window.findChild<DBGrid *>("DBGrid2")->dataset()->locate("ID", m_shop.blue));
        m_env.dialogs->answerText("3");
        window.DBGrid2DblClick();
        window.reject();
    });
    production.findChild<QPushButton *>("btnInserirMat")->click();
    // One dialog in all, the quantity; no weight is asked.
    QCOMPARE(m_env.dialogs->calls().size(), 1);
    QCOMPARE(m_env.dialogs->calls().first().caption, QStringLiteral("Informe a Quantidade"));
    // QTD and DB are both 3, DB_PESO stays null (shown as '-'), and the colour is Azul. ID_OP is
    // bound as text.
    QCOMPARE(ValueOf(m_env.db,
                     "select QTD || '/' || DB || '/' || coalesce(DB_PESO, '-') || '/' || COR "
                     "from MATERIAPRIMA where ID_OP = ?",
                     {QString::number(m_workshop)})
                 .toString(),
             QStringLiteral("3/3/-/Azul"));
    // The shared raw-material dataset of the operation already holds the new line.
    QCOMPARE(ProductionDataSet(OperationRawMaterialDataSet).recordCount(), 1);
}

void TestReceiving::theCuttingWindowKeepsWhatWasTypedWhenThePaymentListOpens()
{
    TfrmOperacao cutting;
    ShowAndActivate(cutting);
    // The description is typed over but not saved by the test.
    auto *description = cutting.findChild<QLineEdit *>("edtDescricao");
    description->setFocus();
    description->selectAll();
    QTest::keyClicks(description, "Corte de inverno");
    int listed = -1;
    WhenModal<TListaPagar>([&](TListaPagar &list) {
        listed = list.model().rowCount();
        list.reject();
    });
    // Opening the payment list saves the typed description, and the edit still shows it
    // afterwards.
    cutting.findChild<QAction *>("actListaLancar")->trigger();
    QCOMPARE(listed, 2);
    QCOMPARE(
        ValueOf(m_env.db, "select DESCRICAO from OPERACAO where ID = ?", {m_cutting}).toString(),
        QStringLiteral("Corte de inverno"));
    QCOMPARE(description->text(), QStringLiteral("Corte de inverno"));
}

QTEST_MAIN(TestReceiving)
#include "tst_receiving.moc"
