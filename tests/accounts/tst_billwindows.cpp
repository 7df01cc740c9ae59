// The payables and receivables windows driven through their controls, with
// scripted answers to their questions.
#include "accounts/accountsdata.h"
#include "accounts/billoperations.h"
#include "accounts/billwindows.h"
#include "data/backgroundwork.h"
#include "data/clientdataset.h"
#include "data/database.h"
#include "data/datasetops.h"
#include "data/dmconexao.h"
#include "data/money.h"
#include "reports/reportpreview.h"
#include "tests/support/testdatabase.h"
#include "tests/support/windowprobes.h"
#include "tests/support/windowtestenvironment.h"
#include "ui/dbgrid.h"
#include "ui/scripteddialogs.h"
#include "ui/windowregistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

#include <functional>

// Registers BillTable as a metatype so QTest data columns can hold it.
Q_DECLARE_METATYPE(BillTable)

namespace {

// Inserts a one-instalment bill with a fixed type, origin, entry date and cash type, and returns
// what InsertBill gives, which callers use as the new ID. Only value, due date, expense and name
// vary between calls.
int AddBill(Connection &db, BillTable table, const QString &value, const QDate &due,
            const QString &expense = "Única", const QString &name = "Malharia Sul")
{
    Bill bill;
    bill.type = "SAIDA";
    bill.expense = expense;
    bill.name = name;
    bill.origin = "Malha PV";
    bill.entryDate = QDate(2015, 1, 5);
    bill.value = value;
    bill.instalments = 1;
    bill.instalmentNumber = "1";
    bill.dueDate = due;
    bill.cashType = "Financeiro";
    return InsertBill(db, table, bill);
}

// Runs sql and returns one string per row, with columns joined by '|' and dates as day/month/year.
// Nulls become empty text, so a row of three nulls reads "||".
QStringList Rows(Connection &db, const QString &sql)
{
    QStringList rows;
    SqlQuery query(db);
    query.exec(sql);
    while (query.next()) {
        QStringList values;
        for (int i = 0; i < query.columnCount(); ++i) {
            const QVariant value = query.value(i);
            values << (value.typeId() == QMetaType::QDate ? BrazilianDateText(value.toDate())
                                                          : value.toString());
        }
        rows << values.join('|');
    }
    return rows;
}

void SaveShot(QWidget &window, const QString &name)
{
    // Screenshots are only taken when SC_SCREENSHOT_DIR is set; otherwise nothing is saved.
    const QString folder = qEnvironmentVariable("SC_SCREENSHOT_DIR");
    if (folder.isEmpty()) {
        return;
    }
    QDir().mkpath(folder);
    // A short wait lets pending events run before the window is grabbed.
    QTest::qWait(30);
    window.grab().save(QDir(folder).filePath(name + ".png"));
}

// Picks a text in a cell that offers a list, as a user does: F2, the item, Enter.
void PickInGridCell(DBGrid &grid, int row, const QString &field, const QString &text)
{
    // Focus and the current cell are set first, so F2 reaches the grid and opens the editor of
    // that cell.
    grid.setFocus();
    grid.setCurrentIndex(grid.dataModel()->index(row, grid.columnOf(field)));
    QTest::keyClick(&grid, Qt::Key_F2);
    // The editor that opens must take focus and be a combo box; otherwise the check fails and the
    // helper returns.
    auto *editor = qobject_cast<QComboBox *>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->setCurrentText(text);
    // A guarded pointer becomes null once the editor is deleted, which tells the wait below that
    // Enter committed the choice.
    const QPointer<QComboBox> open = editor;
    QTest::keyClick(editor, Qt::Key_Return);
    // QTRY_VERIFY keeps processing events until the editor is gone, so the cell holds the new
    // value before the caller goes on.
    QTRY_VERIFY(open.isNull());
}

} // namespace

class TestBillWindows : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void listWindowsShowTheirOpenBills_data();
    void listWindowsShowTheirOpenBills();
    void receivablesOpenWhileTheirFeesAreWritten();
    void newSeriesAsksEveryDueDateFirst();
    void cancelAtTheSecondDueDateWritesNothing();
    void newBillRefusals_data();
    void newBillRefusals();
    void settleOneWindow_data();
    void settleOneWindow();
    void partPaymentWindowShowsTheRestAndTheHistory();
    void settleSeveralThroughTheGrid_data();
    void settleSeveralThroughTheGrid();
    void allBillsWindowSavesTheRates();
    void deletingFromTheListAsksAboutTheCheque();
    void nameFilterChoosesWithEnter();
    void settledBillsWindowShowsTheStatus();
    void fixedExpensesMoveOnAndAreListedAsPaid();
    void printedListIsWhatTheGridShows();
    void everyWindowOnScreen();
    void promissoryNotesFromTheReceivablesMenu();
    void receiptFromThePaidBills_data();
    void receiptFromThePaidBills();

private:
    // Started in init and stopped in cleanup, so every test function gets its own database and
    // scripted dialogs.
    WindowTestEnvironment m_env;
};

void TestBillWindows::init()
{
    m_env.start({.userLevel = 3});
    // Two cash types, Loja and Financeiro, which the tests later pick in combos and grid cells.
    DB_CHECK(ExecSql(m_env.db, "insert into TIPOCAIXA (ID, CAIXA, NIVEL_ACESSO) values (1, "
                               "'Loja', 1)"));
    DB_CHECK(ExecSql(m_env.db, "insert into TIPOCAIXA (ID, CAIXA, NIVEL_ACESSO) values (2, "
                               "'Financeiro', 3)"));
    // The shared cash-type list is refreshed so windows opened later see the rows just inserted.
    SharedDataSet("CDStipoCaixa").refresh();
}

void TestBillWindows::cleanup()
{
    m_env.stop();
}

// The same four bills give payables 2 and receivables 3. The fixed expense is left out of payables
// only, and the settled bill out of both.
void TestBillWindows::listWindowsShowTheirOpenBills_data()
{
    QTest::addColumn<BillTable>("table");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("count");
    QTest::addColumn<bool>("overdueLabel");
    QTest::addColumn<QStringList>("menus");
    QTest::newRow("payables") << BillTable::Payables << "Contas  a pagar"
                              << "Nº de Contas a Pagar: 2" << true
                              << QStringList{"Localizar", "Quitar", "Contas Pagas",
                                             "Despesas Fixas", "Listar todas"};
    QTest::newRow("receivables") << BillTable::Receivables << "Contas a Receber"
                                 << "Nº de Contas a Receber: 3" << false
                                 << QStringList{"Localizar", "Receber", "Contas Recebidas",
                                                "Listar Todas", "Gerar Promissória"};
}

void TestBillWindows::listWindowsShowTheirOpenBills()
{
    QFETCH(BillTable, table);
    QFETCH(QString, caption);
    QFETCH(QString, count);
    QFETCH(bool, overdueLabel);
    QFETCH(QStringList, menus);
    // Rates saved as juros 2 and multa 10, which the receivables fee figures below depend on.
    DB_CHECK(SaveLateFeeRates(m_env.db, "2", "10"));
    const QDate today = QDate::currentDate();
    int late = 0;
    DB_CHECK(late = AddBill(m_env.db, table, "R$ 300,00", today.addDays(-10)));
    DB_CHECK(AddBill(m_env.db, table, "R$ 50,00", today.addDays(5)));
    // Fixed expenses are not listed among the bills to pay.
    DB_CHECK(AddBill(m_env.db, table, "R$ 80,00", today.addDays(6), "Fixa"));
    int settled = 0;
    // Settled right after insert, so neither list may count it.
    DB_CHECK(settled = AddBill(m_env.db, table, "R$ 10,00", today));
    DB_CHECK(SettleBill(m_env.db, table, settled, {.postToCash = false}));
    // The shared list already read, as an earlier window leaves it.
    SharedDataSet(table == BillTable::Payables ? "CDScontas" : "CDSreceber").open();

    // Both windows share the BillListWindow base, so the checks below run on either.
    std::unique_ptr<BillListWindow> window;
    if (table == BillTable::Payables) {
        window = std::make_unique<TfrmContasPagar>();
    } else {
        window = std::make_unique<TfrmContasRecebe>();
    }
    ShowAndActivate(*window);
    QCOMPARE(window->windowTitle(), caption);
    QCOMPARE(window->findChild<QLabel *>("LabelCount")->text(), count);
    QStringList titles;
    for (QAction *action : window->findChild<QMenuBar *>()->actions()) {
        titles << action->text();
    }
    QCOMPARE(titles, menus);
    // The overdue bill is made current, and the fields checked next belong to it. EditParcela
    // shows number/count, 1/1 for a single instalment.
    window->bills().locate("ID", late);
    QCOMPARE(window->findChild<QLineEdit *>("EditParcela")->text(), "1/1");
    // With an overdue bill current in both, the overdue label is visible in payables only.
    QCOMPARE(window->findChild<QLabel *>("LabelVencida")->isVisibleTo(window.get()), overdueLabel);
    if (table == BillTable::Receivables) {
        // The list the bills grids share shows the late fees of today...
        QCOMPARE(window->bills().value("A_RECEBER").toString(), "332");
        QCOMPARE(window->bills().value("MULTA").toString(), "30");
        // ...and opening brought the stored ones up to today.
        BackgroundWork::waitForAll();
        QCOMPARE(SelectValue(m_env.db, "select A_RECEBER from CONTASARECEBER where ID = ?", {late})
                     .toString(),
                 "332");
    }
    SaveShot(*window, table == BillTable::Payables ? "contaspagar" : "contasrecebe");
    // Escape closes the window, and it stays registered under its Financeiro path.
    QTest::keyClick(window.get(), Qt::Key_Escape);
    QVERIFY(!window->isVisible());
    QVERIFY(WindowRegistry::has(table == BillTable::Payables ? "Financeiro/Contas a Pagar"
                                                             : "Financeiro/Contas a Receber"));
}

// Writing every overdue row's fees is a long write: the window opens with
// the fees of today without waiting for it, here held up by another
// connection's unfinished change of one of the rows.
void TestBillWindows::receivablesOpenWhileTheirFeesAreWritten()
{
    DB_CHECK(SaveLateFeeRates(m_env.db, "2", "10"));
    const QDate today = QDate::currentDate();
    int late = 0;
    int held = 0;
    DB_CHECK(late = AddBill(m_env.db, BillTable::Receivables, "R$ 300,00", today.addDays(-10)));
    DB_CHECK(held = AddBill(m_env.db, BillTable::Receivables, "R$ 100,00", today.addDays(-3)));
    // Reads a row's stored MULTA, JUROS and A_RECEBER as one joined string.
    const auto stored = [this](int id) {
        return Rows(
            m_env.db,
            QStringLiteral("select MULTA, JUROS, A_RECEBER from CONTASARECEBER where ID = %1")
                .arg(id));
    };
    Connection other;
    // A second connection to the same database, used only to hold a row.
    DB_CHECK(other.open(m_env.db.params()));
    {
        // While holding lives, the update stays uncommitted, and the window with all its checks
        // runs inside this scope.
        TransactionScope holding(other);
        DB_CHECK(ExecSql(other, "update CONTASARECEBER set OBS = 'ligando' where ID = ?", {held}));
        TfrmContasRecebe window;
        ShowAndActivate(window);
        // The window is already shown while the fee job is still running.
        QVERIFY(BackgroundWork::isRunning("late fees"));
        QVERIFY(window.bills().locate("ID", held));
        // The held bill, 3 days late on 100, shows MULTA 10 and JUROS 0,2, so A_RECEBER is 100 +
        // 10 + 0,2 = 110,2, computed for display.
        QCOMPARE(window.bills().text("MULTA"), "10");
        QCOMPARE(window.bills().text("JUROS"), "0,2");
        QCOMPARE(window.bills().text("A_RECEBER"), "110,2");
        QVERIFY(window.bills().locate("ID", late));
        QCOMPARE(window.bills().text("A_RECEBER"), "332");
        // The late bill is not held, yet its stored fees are still three nulls, "||". None of the
        // background write is stored while it waits.
        QCOMPARE(stored(late), QStringList{"||"});
        QTest::keyClick(&window, Qt::Key_Escape);
    } // the other connection gives the row up
    // Once the scope ends, the other connection no longer holds the row and the write completes
    // for both bills.
    BackgroundWork::waitForAll();
    QCOMPARE(stored(late), QStringList{"30|2|332"});
    QCOMPARE(stored(held), QStringList{"10|0,2|110,2"});
    QCoreApplication::processEvents();
    // No message box appeared at any point, including while the write waited.
    QVERIFY(m_env.dialogs->calls().isEmpty());
}

void TestBillWindows::newSeriesAsksEveryDueDateFirst()
{
    TfrmIncluirConta window;
    ShowAndActivate(window);
    QCOMPARE(window.windowTitle(), "Inserir Contas a Pagar");
    auto *save = window.findChild<QPushButton *>("BtnGravar");
    QVERIFY(!save->isEnabled());
    window.findChild<QLineEdit *>("EditNome")->setText("Malharia Sul");
    window.findChild<QLineEdit *>("EditOrigem")->setText("Malha PV");
    // RadioTipo2 is the type whose rows store DESPESA Parcelado, as the check at the end shows.
    QTest::mouseClick(window.findChild<QRadioButton *>("RadioTipo2"), Qt::LeftButton);
    window.findChild<QComboBox *>("ComboFrequencia")->setCurrentText("Mensal");
    auto *value = window.findChild<QLineEdit *>("EditValor");
    value->setFocus();
    // The value is typed, then focus moves away and the field is formatted as money: 1000 becomes
    // R$ 1.000,00.
    QTest::keyClicks(value, "1000");
    window.findChild<QSpinBox *>("SpinParcelas")->setFocus();
    QCOMPARE(value->text(), "R$ 1.000,00");
    window.findChild<QSpinBox *>("SpinParcelas")->setValue(3);
    window.findChild<QLineEdit *>("EditVencimento")->setText("10/01/2015");
    // Index 1 stores CAIXA Financeiro, as the rows checked below show.
    window.findChild<QComboBox *>("ComboCaixa")->setCurrentIndex(1);
    // Save was disabled at first and enables only once the fields are filled.
    QVERIFY(save->isEnabled());
    SaveShot(window, "incluirconta");

    // The first proposal accepted, the second moved to 15/02/2015.
    m_env.dialogs->answerYes();
    m_env.dialogs->answerText("NF 1");
    m_env.dialogs->answerText("15/02/2015");
    m_env.dialogs->answerText("NF 2");
    m_env.dialogs->answerYes();
    m_env.dialogs->answerText("NF 3");
    QTest::mouseClick(save, Qt::LeftButton);
    const QList<DialogCall> calls = m_env.dialogs->calls();
    // Seven calls: a date and a document for each of three instalments, then the success message.
    QCOMPARE(calls.size(), 7);
    QCOMPARE(calls.at(0).caption, "Confirmar Data de Vencimento Nº1");
    QCOMPARE(calls.at(0).text, " Por favor confirme o vencimento ");
    QCOMPARE(calls.at(0).defaultText, "10/01/2015");
    QCOMPARE(calls.at(1).caption, "Documento Nº1");
    // Each proposal is 30 days after the previous date. 10/01 + 30 gives 09/02, and the moved
    // 15/02 + 30 gives 17/03.
    QCOMPARE(calls.at(2).defaultText, "09/02/2015");
    QCOMPARE(calls.at(4).defaultText, "17/03/2015");
    QCOMPARE(calls.at(6).text, "Conta Inserida com Sucesso!");
    // 1000 in three gives 333,33, 333,33 and 333,34, the last instalment taking the leftover cent.
    // STATUS 0 marks them open.
    QCOMPARE(Rows(m_env.db, "select NOME, VALOR, PARCELA_N, QTD_PARCELA, VENC, N_DOC, DESPESA, "
                            "FREQ, CAIXA, STATUS, TIPO from CONTASAPAGAR order by PARCELA_N"),
             QStringList({"Malharia Sul|R$ 333,33|1|3|10/01/2015|NF 1|Parcelado|Mensal|"
                          "Financeiro|0|SAIDA",
                          "Malharia Sul|R$ 333,33|2|3|15/02/2015|NF 2|Parcelado|Mensal|"
                          "Financeiro|0|SAIDA",
                          "Malharia Sul|R$ 333,34|3|3|17/03/2015|NF 3|Parcelado|Mensal|"
                          "Financeiro|0|SAIDA"}));
}

void TestBillWindows::cancelAtTheSecondDueDateWritesNothing()
{
    TfrmIncluirContaR window;
    ShowAndActivate(window);
    // The instalment count starts at 0 until a type is chosen.
    QCOMPARE(window.findChild<QSpinBox *>("SpinParcelas")->value(), 0);
    // RadioTipo3 relabels the count as repetitions and sets it to 1. Its rows are stored as
    // Recorrente.
    QTest::mouseClick(window.findChild<QRadioButton *>("RadioTipo3"), Qt::LeftButton);
    QCOMPARE(window.findChild<QLabel *>("LabelParcelas")->text(), "Nº DE REPETIÇÕES");
    QCOMPARE(window.findChild<QSpinBox *>("SpinParcelas")->value(), 1);
    window.findChild<QSpinBox *>("SpinParcelas")->setValue(4);
    window.findChild<QComboBox *>("ComboFrequencia")->setCurrentText("Semanal");
    window.findChild<QLineEdit *>("EditValor")->setText("50");
    window.findChild<QComboBox *>("ComboCaixa")->setCurrentIndex(0);
    // Date 1 and document 1 are accepted, then the second date is cancelled. Nothing of the series
    // is written, not even the first row.
    m_env.dialogs->answerYes();
    m_env.dialogs->answerYes();
    m_env.dialogs->answerCancel();
    QTest::mouseClick(window.findChild<QPushButton *>("BtnGravar"), Qt::LeftButton);
    QCOMPARE(SelectValue(m_env.db, "select count(*) from CONTASARECEBER").toInt(), 0);
    QVERIFY(!m_env.dialogs->texts().contains("Conta Inserida com Sucesso!"));

    // Answered through: four weekly rows of the whole amount.
    m_env.dialogs->clear();
    // Four repetitions, each asking a date and a document, all answered Yes.
    for (int i = 0; i < 4; ++i) {
        m_env.dialogs->answerYes();
        m_env.dialogs->answerYes();
    }
    window.findChild<QLineEdit *>("EditVencimento")->setText("02/03/2015");
    QTest::mouseClick(window.findChild<QPushButton *>("BtnGravar"), Qt::LeftButton);
    // Weekly steps of 7 days from 02/03/2015, and each row holds the whole 50 rather than a share.
    QCOMPARE(Rows(m_env.db, "select VALOR, VENC, DESPESA from CONTASARECEBER order by VENC"),
             QStringList({"R$ 50,00|02/03/2015|Recorrente", "R$ 50,00|09/03/2015|Recorrente",
                          "R$ 50,00|16/03/2015|Recorrente", "R$ 50,00|23/03/2015|Recorrente"}));
}

void TestBillWindows::newBillRefusals_data()
{
    QTest::addColumn<int>("type"); // -1 none
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("due");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("message");
    QTest::newRow("no type") << -1 << "10"
                             << "10/01/2015" << 1 << "Escolha o TIPO DE CONTA.";
    QTest::newRow("value no number") << 0 << ""
                                     << "10/01/2015" << 1 << "VALOR";
    QTest::newRow("due no date") << 0 << "10"
                                 << "32/01/2015" << 1
                                 << "DATA VENCIMENTO: '32/01/2015' não é uma data.";
    QTest::newRow("no instalments") << 2 << "10"
                                    << "10/01/2015" << 0 << "Informe as PARCELAS de 1 ou mais.";
}

void TestBillWindows::newBillRefusals()
{
    QFETCH(int, type);
    QFETCH(QString, value);
    QFETCH(QString, due);
    QFETCH(int, count);
    QFETCH(QString, message);
    TfrmIncluirContaR window;
    ShowAndActivate(window);
    // -1 leaves every type radio unclicked; any other value clicks RadioTipo with that number.
    if (type >= 0) {
        QTest::mouseClick(window.findChild<QRadioButton *>(QString("RadioTipo%1").arg(type)),
                          Qt::LeftButton);
    }
    window.findChild<QSpinBox *>("SpinParcelas")->setValue(count);
    window.findChild<QLineEdit *>("EditValor")->setText(value);
    window.findChild<QLineEdit *>("EditVencimento")->setText(due);
    window.findChild<QComboBox *>("ComboCaixa")->setCurrentIndex(0);
    QTest::mouseClick(window.findChild<QPushButton *>("BtnGravar"), Qt::LeftButton);
    // Exactly one dialog, the refusal; no date or document questions come before it.
    QCOMPARE(m_env.dialogs->calls().size(), 1);
    // Matched by part of the text, so "VALOR" only needs the message to name the value field.
    QVERIFY2(m_env.dialogs->last().text.contains(message), qPrintable(m_env.dialogs->last().text));
    QCOMPARE(SelectValue(m_env.db, "select count(*) from CONTASARECEBER").toInt(), 0);
}

void TestBillWindows::settleOneWindow_data()
{
    QTest::addColumn<BillTable>("table");
    QTest::addColumn<QString>("cash");
    // Payables post a negative DEBITO to the cash, receivables a positive CREDITO.
    QTest::newRow("payable closes") << BillTable::Payables << "-R$ 150,00|DEBITO";
    QTest::newRow("receivable stays open") << BillTable::Receivables << "R$ 150,00|CREDITO";
}

void TestBillWindows::settleOneWindow()
{
    QFETCH(BillTable, table);
    QFETCH(QString, cash);
    int id = 0;
    // Due in 2030, so the bill is not overdue when the test runs.
    DB_CHECK(id = AddBill(m_env.db, table, "R$ 150,00", QDate(2030, 3, 5)));
    std::unique_ptr<SettleOneWindow> window;
    if (table == BillTable::Payables) {
        window = std::make_unique<Tfrmquitaruni>(id);
    } else {
        window = std::make_unique<TfrmquitaruniR>(id);
    }
    ShowAndActivate(*window);
    QCOMPARE(window->windowTitle(), "Quitar conta Atual");
    // Edit2 opens with the bill's value, and Edit1 takes the payment date that DT_PGTO receives.
    QCOMPARE(window->findChild<QLineEdit *>("Edit2")->text(), "R$ 150,00");
    window->findChild<QLineEdit *>("Edit1")->setText("06/03/2030");
    auto *save = window->findChild<QPushButton *>("Button1");
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(m_env.dialogs->texts(), QStringList{"Operação realizada com sucesso"});
    // One cash row holds the bill's value with the sign of its table.
    QCOMPARE(Rows(m_env.db, "select VALOR, TIPO from CAIXA"), QStringList{cash});
    QCOMPARE(Rows(m_env.db, QString("select STATUS, DT_PGTO from %1").arg(BillTableName(table))),
             QStringList{"1|06/03/2030"});
    // The payable window closes after saving; the receivable one stays open for the second click
    // below.
    if (table == BillTable::Payables) {
        QVERIFY(!window->isVisible());
        return;
    }
    // A second GRAVAR is told, and posts nothing.
    QVERIFY(window->isVisible());
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(m_env.dialogs->last().text, "Esta conta já foi quitada");
    // Still one cash row: the second click added none.
    QCOMPARE(Rows(m_env.db, "select VALOR from CAIXA").size(), 1);
}

void TestBillWindows::partPaymentWindowShowsTheRestAndTheHistory()
{
    int id = 0;
    DB_CHECK(id = AddBill(m_env.db, BillTable::Payables, "R$ 100,00", QDate(2030, 3, 5)));
    TfrmContaPagarParte window(id);
    ShowAndActivate(window);
    QCOMPARE(window.windowTitle(), "Pagar parte da dívida");
    auto *registerButton = window.findChild<QPushButton *>("Button1");
    QVERIFY(!registerButton->isEnabled());
    window.findChild<QLineEdit *>("Edit1")->setText("primeira parte");
    auto *paid = window.findChild<QLineEdit *>("Edit2");
    paid->setFocus();
    QTest::keyClicks(paid, "40");
    // Tab leaves the paid field. Edit3 then shows the rest, 100 − 40 = 60, and the register button
    // enables.
    QTest::keyClick(paid, Qt::Key_Tab);
    QCOMPARE(window.findChild<QLineEdit *>("Edit3")->text(), "60");
    QVERIFY(registerButton->isEnabled());
    QTest::mouseClick(registerButton, Qt::LeftButton);
    QCOMPARE(m_env.dialogs->texts(), QStringList{"Atualizado com sucesso!"});
    // The same bill keeps STATUS 0 with VALOR reduced to 60, and no cash row is written for a part
    // payment.
    QCOMPARE(Rows(m_env.db, "select VALOR, STATUS from CONTASAPAGAR"), QStringList{"60|0"});
    QCOMPARE(Rows(m_env.db, "select VALOR from CAIXA"), QStringList());
    SaveShot(window, "contapagarparte");

    // The history of this bill lists one payment with the value before it and what is left.
    TfrmHistConta history(id);
    ShowAndActivate(history);
    QCOMPARE(history.windowTitle(), "Histórico de pagamentos");
    auto *grid = history.findChild<DBGrid *>("DBGrid1");
    QCOMPARE(grid->model()->rowCount(), 1);
    QCOMPARE(grid->dataModel()->cellText(0, grid->columnOf("VALOR_ANT")), "R$ 100,00");
    QCOMPARE(grid->dataModel()->cellText(0, grid->columnOf("A_PAGAR")), "60");
    QCOMPARE(grid->model()->headerData(grid->columnOf("VALOR_PAGO"), Qt::Horizontal).toString(),
             "VALOR PAGO");
    SaveShot(history, "histconta");
}

// Receivables post the late bill with its fees, 300 + 30 + 2 = 332, as bare text, and the bill due
// in 3 days as plain R$ 20,00.
void TestBillWindows::settleSeveralThroughTheGrid_data()
{
    QTest::addColumn<BillTable>("table");
    QTest::addColumn<QStringList>("cash");
    QTest::newRow("payables") << BillTable::Payables
                              << QStringList{"-R$ 300,00|DEBITO|Loja", "-R$ 20,00|DEBITO|Loja"};
    QTest::newRow("receivables with fees")
        << BillTable::Receivables << QStringList{"332|CREDITO|Loja", "R$ 20,00|CREDITO|Loja"};
}

void TestBillWindows::settleSeveralThroughTheGrid()
{
    QFETCH(BillTable, table);
    QFETCH(QStringList, cash);
    DB_CHECK(SaveLateFeeRates(m_env.db, "2", "10"));
    const QDate today = QDate::currentDate();
    DB_CHECK(AddBill(m_env.db, table, "R$ 300,00", today.addDays(-10)));
    DB_CHECK(AddBill(m_env.db, table, "R$ 20,00", today.addDays(3)));
    DB_CHECK(AddBill(m_env.db, table, "R$ 99,00", today.addDays(4)));
    std::unique_ptr<BillGridWindow> window;
    if (table == BillTable::Payables) {
        window = std::make_unique<TfrmQuitasAll>();
    } else {
        window = std::make_unique<TfrmQuitasAllR>();
    }
    ShowAndActivate(*window);
    // The total counts every open bill: 300 + 20 + 99 = 419.
    QCOMPARE(window->findChild<QLabel *>("LabelTotal")->text(), "R$ 419,00");
    auto *grid = window->findChild<DBGrid *>("DBGrid1");
    QCOMPARE(grid->model()->rowCount(), 3);
    // Only the first two rows get a payment date and a cash type; the third is left alone.
    for (int row : {0, 1}) {
        TypeIntoGridCell(*grid, row, "DT_PGTO", BrazilianDateText(today));
        PickInGridCell(*grid, row, "CAIXA", "Loja");
    }
    SaveShot(*window, table == BillTable::Payables ? "quitasall" : "quitasallr");
    // Rows with both DT_PGTO and CAIXA are settled. Afterwards the grid and total hold only the
    // untouched 99.
    QTest::mouseClick(window->findChild<QPushButton *>("Button1"), Qt::LeftButton);
    QCOMPARE(m_env.dialogs->texts(), QStringList{"Operação Realizada Com Sucesso"});
    QCOMPARE(Rows(m_env.db, "select VALOR, TIPO, CAIXA from CAIXA order by ID"), cash);
    QCOMPARE(window->findChild<QLabel *>("LabelTotal")->text(), "R$ 99,00");
    QCOMPARE(grid->model()->rowCount(), 1);
}

void TestBillWindows::allBillsWindowSavesTheRates()
{
    TfrmTodasR window;
    ShowAndActivate(window);
    QCOMPARE(window.windowTitle(), "Todas as Contas");
    auto *grid = window.findChild<DBGrid *>("DBGrid1");
    QCOMPARE(grid->model()->headerData(grid->columnOf("A_RECEBER"), Qt::Horizontal).toString(),
             "TOTAL  C/ JUROS e MULTA");
    // Two answers in order: the juros rate 1,5, then the multa rate 2.
    m_env.dialogs->answerText("1,5");
    m_env.dialogs->answerText("2");
    MenuAction(window, "Atualizar Juros e Multa")->trigger();
    QCOMPARE(m_env.dialogs->calls().at(0).caption, "Informe a Taxa de Juros a.m");
    QCOMPARE(m_env.dialogs->last().text, "Atualizado com sucesso!");
    // The rates are stored as typed in the single row with ID 1, and the window closes after
    // saving.
    QCOMPARE(Rows(m_env.db, "select ID, JUROS, MULTA from TAXASVENCIMENTO"),
             QStringList{"1|1,5|2"});
    QVERIFY(!window.isVisible());
}

void TestBillWindows::deletingFromTheListAsksAboutTheCheque()
{
    // A sent cheque numbered 850, matching the document of the CHEQUE bill below.
    DB_CHECK(ExecSql(m_env.db, "insert into CHEQUE_ENVIADO (ID, NUMERO) values (1, '850')"));
    Bill bill;
    bill.type = "CHEQUE";
    bill.expense = "CHEQUE";
    bill.name = "Banco";
    bill.document = "850";
    bill.value = "R$ 90,00";
    bill.dueDate = QDate::currentDate();
    DB_CHECK(InsertBill(m_env.db, BillTable::Payables, bill));
    TfrmContasPagar window;
    ShowAndActivate(window);
    // Yes to deleting the bill, then Yes to deleting its cheque.
    m_env.dialogs->answerYes();
    m_env.dialogs->answerYes();
    QTest::mouseClick(window.findChild<QPushButton *>("Button3"), Qt::LeftButton);
    // Both questions, then the success message, in this order. Afterwards both tables are empty
    // and the count label shows 0.
    QCOMPARE(m_env.dialogs->texts(),
             QStringList({"Deseja Excluir esse Registro?", "Deseja excluir esse cheque ?",
                          "Excluido com sucesso!"}));
    QCOMPARE(SelectValue(m_env.db, "select count(*) from CONTASAPAGAR").toInt(), 0);
    QCOMPARE(SelectValue(m_env.db, "select count(*) from CHEQUE_ENVIADO").toInt(), 0);
    QCOMPARE(window.findChild<QLabel *>("LabelCount")->text(), "Nº de Contas a Pagar: 0");
}

void TestBillWindows::nameFilterChoosesWithEnter()
{
    DB_CHECK(AddBill(m_env.db, BillTable::Payables, "R$ 1,00", QDate(2030, 1, 1), "Única",
                     "Tecelagem Norte"));
    DB_CHECK(AddBill(m_env.db, BillTable::Payables, "R$ 2,00", QDate(2030, 1, 1), "Única",
                     "Malharia Sul"));
    TfrmFiltranome window;
    ShowAndActivate(window);
    QCOMPARE(window.windowTitle(), "Filtrar por Nome");
    // The lowercase part "tec" is enough to find Tecelagem Norte and leave out Malharia Sul.
    window.findChild<QLineEdit *>("Edit1")->setText("tec");
    QTest::mouseClick(window.findChild<QPushButton *>("Button1"), Qt::LeftButton);
    QCOMPARE(window.names().recordCount(), 1);
    auto *grid = window.findChild<DBGrid *>("DBGrid1");
    grid->setFocus();
    // Enter on the grid accepts the dialog and filters the shared payables list to the chosen
    // name.
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(window.result(), int(QDialog::Accepted));
    ClientDataSet &bills = SharedDataSet("CDScontas");
    QCOMPARE(bills.filterText(), "NOME = 'Tecelagem Norte'");
    QCOMPARE(bills.recordCount(), 1);
}

void TestBillWindows::settledBillsWindowShowsTheStatus()
{
    int id = 0;
    DB_CHECK(id = AddBill(m_env.db, BillTable::Payables, "R$ 70,00", QDate(2030, 1, 1)));
    DB_CHECK(SettleBill(m_env.db, BillTable::Payables, id, {.postToCash = false}));
    // An open bill besides the settled one; only the settled one may be counted.
    DB_CHECK(AddBill(m_env.db, BillTable::Payables, "R$ 5,00", QDate(2030, 1, 2)));
    {
        TfrmContasPagas window;
        ShowAndActivate(window);
        // EditStatus reads PAGO for the settled bill.
        QCOMPARE(window.findChild<QLineEdit *>("EditStatus")->text(), "PAGO");
        QCOMPARE(window.findChild<QLabel *>("LabelCount")->text(), "Nº de Contas Pagas: 1");
        QCOMPARE(window.findChild<QLineEdit *>("EditParcela")->text(), "1/1");
        SaveShot(window, "contaspagas");
        window.close();
    }
    // Closing it gives the list its open bills back.
    QCOMPARE(SharedDataSet("CDScontas").filterText(), "STATUS=0 AND DESPESA<>'Fixa'");
}

void TestBillWindows::fixedExpensesMoveOnAndAreListedAsPaid()
{
    // A monthly fixed expense due 05/03/2015. The R$ 5,00 Única bill added next must not appear in
    // the fixed grid.
    Bill bill;
    bill.type = "SAIDA";
    bill.expense = "Fixa";
    bill.name = "Imobiliária";
    bill.origin = "Aluguel";
    bill.value = "R$ 800,00";
    bill.frequency = "Mensal";
    bill.dueDate = QDate(2015, 3, 5);
    int id = 0;
    DB_CHECK(id = InsertBill(m_env.db, BillTable::Payables, bill));
    DB_CHECK(AddBill(m_env.db, BillTable::Payables, "R$ 5,00", QDate(2015, 3, 5)));
    TfrmDespesaFixa window;
    ShowAndActivate(window);
    QCOMPARE(window.windowTitle(), "Despesas Fixa");
    auto *grid = window.findChild<DBGrid *>("DBGrid1");
    QCOMPARE(grid->model()->rowCount(), 1);
    QCOMPARE(window.findChild<QLabel *>("LabelTotal")->text(), "R$ 800,00");
    // Without a cash type the expense is not settled.
    TypeIntoGridCell(*grid, 0, "DT_PGTO", "06/03/2015");
    // With only the date filled, saving refuses and asks for both DT_PGTO and CAIXA.
    QTest::mouseClick(window.findChild<QPushButton *>("Button1"), Qt::LeftButton);
    QCOMPARE(m_env.dialogs->last().text, "Informe DT_PGTO e CAIXA das despesas a quitar.");
    PickInGridCell(*grid, 0, "CAIXA", "Loja");
    SaveShot(window, "despesafixa");
    QTest::mouseClick(window.findChild<QPushButton *>("Button1"), Qt::LeftButton);
    QCOMPARE(m_env.dialogs->last().text, "Operação Realizada Com Sucesso");
    // The fixed row stays open with an empty payment date. Its due date moves from 05/03 to
    // 04/04/2015, 30 days on.
    QCOMPARE(Rows(m_env.db, "select VENC, STATUS, DT_PGTO from CONTASAPAGAR where ID = " +
                                QString::number(id)),
             QStringList{"04/04/2015|0|"});
    // Settling writes a separate paid row that points back through ID_RESP to the fixed expense,
    // with the date paid and its value.
    QCOMPARE(Rows(m_env.db, "select ID_RESP, STATUS, DT_PGTO, VALOR from CONTASAPAGAR "
                            "where STATUS = 1"),
             QStringList{QString("%1|1|06/03/2015|R$ 800,00").arg(id)});
    // Here the cash row has type SAIDA, unlike the DEBITO of the other settle windows.
    QCOMPARE(Rows(m_env.db, "select VALOR, TIPO, CAIXA from CAIXA"),
             QStringList{"-R$ 800,00|SAIDA|Loja"});
    QCOMPARE(grid->dataModel()->cellText(0, grid->columnOf("VENC")), "04/04/2015");
    window.close();
    // A new paid-bills window counts that one paid row.
    TfrmContasPagas paid;
    QCOMPARE(paid.findChild<QLabel *>("LabelCount")->text(), "Nº de Contas Pagas: 1");
}

void TestBillWindows::printedListIsWhatTheGridShows()
{
    DB_CHECK(AddBill(m_env.db, BillTable::Payables, "R$ 1.000,00", QDate(2030, 1, 10), "Única",
                     "Tecelagem Norte"));
    DB_CHECK(AddBill(m_env.db, BillTable::Payables, "R$ 20,00", QDate(2030, 2, 10)));
    TfrmTodas window;
    ShowAndActivate(window);
    QCOMPARE(window.findChild<QLabel *>("LabelTotal")->text(), "Total R$ 1.020,00");
    // A period within February 2030 keeps only the R$ 20,00 bill; Button3 applies it.
    window.findChild<QDateEdit *>("DateTimePicker1")->setDate(QDate(2030, 2, 1));
    window.findChild<QDateEdit *>("DateTimePicker2")->setDate(QDate(2030, 2, 28));
    QTest::mouseClick(window.findChild<QPushButton *>("Button3"), Qt::LeftButton);
    QCOMPARE(window.findChild<QLabel *>("LabelTotal")->text(), "Total R$ 20,00");
    // Set up before the menu action, so the texts of the preview that action opens are captured.
    QStringList *texts = PreviewTextsSoon();
    MenuAction(window, "Imprimir")->trigger();
    QVERIFY2(texts->contains("Relação de Todas as Contas "), qPrintable(texts->join('|')));
    QVERIFY(texts->contains("Total R$ 20,00"));
    QVERIFY(texts->contains("Malharia Sul"));
    QVERIFY(!texts->contains("Tecelagem Norte"));
    // Button4 drops the period, and the total returns to both bills.
    QTest::mouseClick(window.findChild<QPushButton *>("Button4"), Qt::LeftButton);
    QCOMPARE(window.findChild<QLabel *>("LabelTotal")->text(), "Total R$ 1.020,00");
    SaveShot(window, "todas");
}

void TestBillWindows::everyWindowOnScreen()
{
    const QDate today = QDate::currentDate();
    int paid = 0;
    // A settled receivable, an open one partly paid and an open payable, so the windows below have
    // rows to show.
    DB_CHECK(paid = AddBill(m_env.db, BillTable::Receivables, "R$ 120,00", today.addDays(-3)));
    DB_CHECK(SettleBill(m_env.db, BillTable::Receivables, paid, {}));
    int open = 0;
    DB_CHECK(open = AddBill(m_env.db, BillTable::Receivables, "R$ 75,50", today.addDays(-3)));
    DB_CHECK(AddBill(m_env.db, BillTable::Payables, "R$ 75,50", today.addDays(-3)));
    // 25,50 is paid off the R$ 75,50 receivable, which leaves a payment in its history.
    DB_CHECK(PayPartOfBill(m_env.db, BillTable::Receivables, {open, "entrada", "25,50", today}));
    // Each entry pairs a screenshot name with a factory. The windows that take an ID get the
    // partly paid receivable.
    const QList<QPair<QString, std::function<QWidget *()>>> windows = {
        {"incluircontar", [] { return new TfrmIncluirContaR; }},
        {"quitaruni", [open] { return new Tfrmquitaruni(open); }},
        {"quitaruniR", [open] { return new TfrmquitaruniR(open); }},
        {"recebeparter", [open] { return new TfrmRecebeParteR(open); }},
        {"histcontar", [open] { return new TfrmHistContaR(open); }},
        {"todasr", [] { return new TfrmTodasR; }},
        {"contasrecebidas", [] { return new TfrmContasRecebidas; }},
        {"relpagas", [] { return new TfrmRelPagas; }},
        {"relrecebidas", [] { return new TfrmRelRecebidas; }},
        {"relfixa", [] { return new TfrmRelFixa; }},
        {"filtranome", [] { return new TfrmFiltranome; }},
        {"filtranomereceber", [] { return new TfrmFiltranomeReceber; }},
    };
    for (const auto &[name, create] : windows) {
        std::unique_ptr<QWidget> window(create());
        ShowAndActivate(*window);
        QVERIFY2(!window->windowTitle().isEmpty(), qPrintable(name));
        SaveShot(*window, name);
        window->close();
    }
    // None of the windows may show a dialog just by opening.
    QCOMPARE(m_env.dialogs->calls().size(), 0);
}

void TestBillWindows::promissoryNotesFromTheReceivablesMenu()
{
    Bill model;
    model.type = "SAIDA";
    model.expense = "Parcelado";
    model.name = "Joana Lima";
    model.origin = "Compra de tecidos";
    model.entryDate = QDate(2015, 1, 5);
    model.frequency = "Mensal";
    // Three monthly instalments of 100 from 05/02/2030, the last R$ 33,34. The R$ 9,00 bill below
    // is under another name.
    QList<Bill> series = InstalmentSeries(model, 100.0, 3, QDate(2030, 2, 5));
    DB_CHECK(InsertBills(m_env.db, BillTable::Receivables, series));
    DB_CHECK(AddBill(m_env.db, BillTable::Receivables, "R$ 9,00", QDate(2030, 1, 1)));
    TfrmContasRecebe window;
    ShowAndActivate(window);
    // The middle instalment is current, yet the notes cover the whole series from 1 to 3.
    QVERIFY(window.bills().locate("ID", series.at(1).id));
    QStringList *texts = PreviewTextsSoon();
    MenuAction(window, "Gerar Promissória")->trigger();
    for (const char *expected : {"Nº 1 / 3", "Nº 2 / 3", "Nº 3 / 3", "VALOR: R$ 33,34"}) {
        QVERIFY2(texts->contains(QString::fromUtf8(expected)), qPrintable(texts->join('|')));
    }
    // The list keeps showing that series.
    QCOMPARE(window.bills().recordCount(), 3);
    QCOMPARE(window.findChild<QLabel *>("LabelCount")->text(), "Nº de Contas a Receber: 3");
}

void TestBillWindows::receiptFromThePaidBills_data()
{
    QTest::addColumn<BillTable>("table");
    QTest::addColumn<QString>("button");
    QTest::newRow("paid") << BillTable::Payables << "Gerar Recibo";
    QTest::newRow("received") << BillTable::Receivables << "Imprimir Recibo";
}

void TestBillWindows::receiptFromThePaidBills()
{
    QFETCH(BillTable, table);
    QFETCH(QString, button);
    int id = 0;
    DB_CHECK(id = AddBill(m_env.db, table, "R$ 150,00", QDate(2030, 1, 1)));
    DB_CHECK(SettleBill(m_env.db, table, id, {.postToCash = false}));
    std::unique_ptr<SettledBillsWindow> window;
    if (table == BillTable::Payables) {
        window = std::make_unique<TfrmContasPagas>();
    } else {
        window = std::make_unique<TfrmContasRecebidas>();
    }
    ShowAndActivate(*window);
    // Button5 is the receipt button in both windows; only its text differs.
    auto *receipt = window->findChild<QPushButton *>("Button5");
    QCOMPARE(receipt->text(), button);
    QStringList *texts = PreviewTextsSoon();
    QTest::mouseClick(receipt, Qt::LeftButton);
    const QString all = texts->join(' ');
    QVERIFY2(all.contains("Valor: R$ 150,00"), qPrintable(all));
    QVERIFY(all.contains("cento e cinquenta reais"));
    QVERIFY(all.contains("Malharia Sul"));
    // The receipt number is the bill's ID.
    QVERIFY(all.contains(QString("Nº %1").arg(id)));
}

QTEST_MAIN(TestBillWindows)
#include "tst_billwindows.moc"
