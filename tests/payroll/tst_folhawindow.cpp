// The payroll window and its companions, driven through their controls.
#include "data/clientdataset.h"
#include "data/configini.h"
#include "data/datafolder.h"
#include "data/dmconexao.h"
#include "payroll/payrolldata.h"
#include "payroll/payrollprints.h"
#include "payroll/payrollwindows.h"
#include "registries/registriesnames.h"
#include "reports/reportbuilder.h"
#include "reports/reportpainter.h"
#include "reports/reportpreview.h"
#include "tests/support/pdftext.h"
#include "tests/support/testdatabase.h"
#include "tests/support/windowprobes.h"
#include "tests/support/windowtestenvironment.h"
#include "ui/dbgrid.h"
#include "ui/scripteddialogs.h"
#include "ui/windowsetup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>

namespace {

// The March 2026 period that applyPeriod enters and that the direct ComputePayroll and
// ReadStatement calls use.
const QDate Start(2026, 3, 1);
const QDate End(2026, 3, 31);

template <class T> T *child(QWidget &window, const char *name)
{
    // Finds the child by its object name and asserts that it exists.
    auto *found = window.findChild<T *>(QLatin1String(name));
    Q_ASSERT(found);
    return found;
}

// Runs check on the modal window of that class the next action opens, then closes it.
template <class Window> void onModalSoon(std::function<void(Window &)> check)
{
    // Must be called before the action that opens the modal window. The timer then fires inside
    // that window's event loop after 100 ms, and closing the window lets the blocking call return.
    QTimer::singleShot(100, [check] {
        auto *window = qobject_cast<Window *>(QApplication::activeModalWidget());
        QVERIFY(window);
        check(*window);
        window->close();
    });
}

void saveScreenshot(QWidget &window, const QString &name)
{
    // A picture is saved only when SC_SCREENSHOT_DIR is set, named after the window.
    const QString folder = qEnvironmentVariable("SC_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        window.grab().save(folder + "/" + name + ".png");
    }
}

} // namespace

class TestFolhaWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opensMaximisedWithItsControls();
    void levelZeroIsRefused();
    void marksLiveInTheWindow();
    void periodFiltersTheListsAndTheirSums();
    void statementsFollowTheConfiguration();
    void summaryEnablesSettlingOnce();
    void settlingRefusalsAndNoMark();
    void settlingTheMarkedEmployees();
    void standardEntriesFromTheLists();
    void catalogueRowsAddedAndCorrected();
    void configurationIsWrittenAndClosesThePayroll();
    void printsToPdf();

private:
    // Makes current the grid row whose column 1 holds the employee ID, using column 2 as the cell.
    // The test fails if no row has that ID.
    void selectEmployee(TfrmFolha &window, int id);
    // Enters the March dates and presses FILTRAR (Button3), which applies the period to the lists.
    void applyPeriod(TfrmFolha &window);
    // Reads the first value of the query as an int. It is used for counts and also for single
    // STATUS values.
    int count(const QString &sql);

    WindowTestEnvironment m_env;
};

void TestFolhaWindow::init()
{
    m_env.openDatabase();
    // ANA: salary R$ 1.500,00, INSS 120 and family allowance 30. Her March statement is 1500 + 200
    // credit + 30 − 50 debit − 120 = 1560.
    DB_CHECK(ExecSql(m_env.db, "insert into FUNC (ID, NOME, SALARIO, INSS, SALFAM, STATUS) values "
                               "(1, 'ANA', 'R$ 1.500,00', '120', '30', 1)"));
    // BRUNO's salary is not a number and is read as 0.
    DB_CHECK(ExecSql(m_env.db, "insert into FUNC (ID, NOME, SALARIO, INSS, SALFAM, STATUS) values "
                               "(2, 'BRUNO', 'a combinar', '0', '0', 1)"));
    // STATUS 0 keeps CARLA out of the payroll grid.
    DB_CHECK(ExecSql(m_env.db, "insert into FUNC (ID, NOME, SALARIO, STATUS) values "
                               "(3, 'CARLA INATIVA', '900', 0)"));
    DB_CHECK(ExecSql(
        m_env.db, "insert into TIPOCAIXA (ID, CAIXA, NIVEL_ACESSO) values (1, 'Financeiro', 1)"));
    // ANA's two open credits: 200 due in March and 35,5 due in April, which falls outside the
    // period.
    DB_CHECK(ExecSql(m_env.db,
                     "insert into CONTASAPAGAR (ID, ID_RESP, TIPO, DESPESA, NOME, ORIGEM, VALOR, "
                     "VENC, STATUS) values (1, 1, 'Costura', 'PRODUÇÃO', 'ANA', "
                     "'Produção - Costura', 'R$ 200,00', '2026-03-10', 0)"));
    DB_CHECK(ExecSql(m_env.db,
                     "insert into CONTASAPAGAR (ID, ID_RESP, TIPO, DESPESA, NOME, ORIGEM, VALOR, "
                     "VENC, STATUS) values (2, 1, 'Costura', 'PRODUÇÃO', 'ANA', "
                     "'Produção - Costura', '35,5', '2026-04-10', 0)"));
    DB_CHECK(ExecSql(m_env.db, "insert into DESC_FUNCIONARIO (ID, ID_FUN, TIPO, ORIGEM, VALOR, "
                               "STATUS, DATA) values (1, 1, 'DEBITO', 'Vale', '50', 0, "
                               "'2026-03-05')"));
    // Positive values appear in the credit list and negative ones in the debit list, as the list
    // tests show. "-12.50" is posted as 12,5.
    const QList<QPair<QString, QString>> catalogue = {{"Bonificação", "80"},
                                                      {"Vale transporte", "-50"},
                                                      {"Prêmio", "R$ 1.000,00"},
                                                      {"Multa", "-12.50"}};
    int entry = 0;
    for (const auto &[description, value] : catalogue) {
        DB_CHECK(ExecSql(
            m_env.db, "insert into LISTA_LANCAMENTO_FUNC (ID, DESCRICAO, VALOR) values (?, ?, ?)",
            {++entry, description, value}));
    }
    // Opens the module at access level 1, since level 0 is refused.
    m_env.openModule({.userLevel = 1});
    QVERIFY(WritePayrollOptions(
        {.debits = true, .credits = true, .inss = true, .familyAllowance = true}));
}

void TestFolhaWindow::cleanup()
{
    // Stops the environment after every slot. levelZeroIsRefused also stops it itself so it can
    // reopen at another level.
    m_env.stop();
}

int TestFolhaWindow::count(const QString &sql)
{
    return SelectValue(m_env.db, sql).toInt();
}

void TestFolhaWindow::selectEmployee(TfrmFolha &window, int id)
{
    auto *grid = child<DBGrid>(window, "DBGrid1");
    for (int row = 0; row < grid->model()->rowCount(); ++row) {
        if (grid->model()->index(row, 1).data().toInt() == id) {
            grid->setCurrentIndex(grid->model()->index(row, 2));
            return;
        }
    }
    QFAIL("employee not listed");
}

void TestFolhaWindow::applyPeriod(TfrmFolha &window)
{
    child<QDateEdit>(window, "DateTimePicker1")->setDate(Start);
    child<QDateEdit>(window, "DateTimePicker2")->setDate(End);
    QTest::mouseClick(child<QPushButton>(window, "Button3"), Qt::LeftButton);
}

void TestFolhaWindow::opensMaximisedWithItsControls()
{
    TfrmFolha window;
    QVERIFY(!WasRefused(&window));
    QCOMPARE(window.windowTitle(), QString("Folha de Pagamento - Funcionarios"));
    QVERIFY(window.windowState() & Qt::WindowMaximized);
    const QList<QPair<const char *, QString>> buttons = {
        {"Button1", "IMPRIMIR"},       {"Button2", "RELATORIO"},
        {"Button3", "FILTRAR"},        {"Button4", "QUITAR  FOLHA "},
        {"Button5", "Lançar Crédito"}, {"Button6", "Apagar Lançamento"},
        {"Button7", "Lançar Débito"},  {"Button8", "Apagar Débito"}};
    for (const auto &[name, text] : buttons) {
        QCOMPARE(child<QPushButton>(window, name)->text(), text);
    }
    // Settling (Button4) stays disabled until a summary has been shown.
    QVERIFY(!child<QPushButton>(window, "Button4")->isEnabled());
    QVERIFY(child<QCheckBox>(window, "CheckBox1")->isChecked());
    QCOMPARE(child<QComboBox>(window, "ComboBox1")->count(), 1);
    QCOMPARE(child<QDateEdit>(window, "DateTimePicker1")->date(), QDate::currentDate());
    QVERIFY(MenuAction(window, "Configurar Pagamento"));
    // Active employees only; the first is current with its (unfiltered) lists.
    auto *grid = child<DBGrid>(window, "DBGrid1");
    // Two rows, because CARLA is inactive.
    QCOMPARE(grid->model()->rowCount(), 2);
    QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), QString("PRINT"));
    // Before any period is applied, the credits sum both bills, 200 + 35,5 = 235,5, and the debits
    // show the 50 Vale.
    QCOMPARE(child<QLabel>(window, "Label7")->text(), QString("235,5"));
    QCOMPARE(child<QLabel>(window, "Label6")->text(), QString("50"));
    ShowAndActivate(window);
    // The offscreen screen is small: the picture is taken at a desktop's size.
    window.setWindowState(Qt::WindowNoState);
    window.resize(1280, 720);
    saveScreenshot(window, "TfrmFolha");
    // Escape closes the window.
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(!window.isVisible());
}

void TestFolhaWindow::levelZeroIsRefused()
{
    // Stops and reopens so the module can be opened at level 0. The window's constructor then
    // refuses and shows the single message.
    m_env.stop();
    m_env.openDatabase();
    m_env.openModule({.userLevel = 0});
    TfrmFolha window;
    QVERIFY(WasRefused(&window));
    QCOMPARE(m_env.dialogs->texts(), QStringList({"Acesso não Permitido!"}));
}

void TestFolhaWindow::marksLiveInTheWindow()
{
    TfrmFolha window;
    ShowAndActivate(window);
    auto *grid = child<DBGrid>(window, "DBGrid1");
    selectEmployee(window, 2);
    const QModelIndex mark = grid->model()->index(grid->currentIndex().row(), 0);
    QCOMPARE(mark.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    // A click followed by a double-click on the mark cell toggles BRUNO's mark, and the cell's
    // check state follows it.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(mark).center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(mark).center());
    QVERIFY(window.isMarked(2));
    QCOMPARE(mark.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // The active flag is left alone, in the database and in the shared list.
    QCOMPARE(count("select STATUS from FUNC where ID = 2"), 1);
    QCOMPARE(SharedDataSet(ActiveEmployeesDataSet).value("STATUS").toInt(), 1);
    // The mark lives in the window only: STATUS stays 1 and the shared active-employee data set
    // records no change.
    QCOMPARE(SharedDataSet(ActiveEmployeesDataSet).changeCount(), 0);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(mark).center());
    // The same gesture again removes the mark.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(mark).center());
    QVERIFY(!window.isMarked(2));
}

void TestFolhaWindow::periodFiltersTheListsAndTheirSums()
{
    TfrmFolha window;
    ShowAndActivate(window);
    applyPeriod(window);
    QCOMPARE(window.appliedPeriod().start, Start);
    QCOMPARE(child<DBGrid>(window, "DBGrid3")->model()->rowCount(), 1);
    // Within March, ANA's credits list only the 200 bill, because the 35,5 bill of April is
    // filtered out. The 50 debit of 5 March stays.
    QCOMPARE(child<QLabel>(window, "Label7")->text(), QString("200"));
    QCOMPARE(child<QLabel>(window, "Label6")->text(), QString("50"));
    selectEmployee(window, 2);
    QCOMPARE(child<DBGrid>(window, "DBGrid3")->model()->rowCount(), 0);
    QCOMPARE(child<QLabel>(window, "Label7")->text(), QString("0"));
    // A name longer than a bill's 70 characters still finds its credits.
    const QString longName = QString("MARIA DAS GRACAS ").repeated(5).left(75);
    // The 75-character name is stored on the employee, while the bill's NOME gets only its first
    // 70 characters.
    DB_CHECK(ExecSql(m_env.db, "update FUNC set NOME = ? where ID = 2", {longName}));
    DB_CHECK(ExecSql(m_env.db,
                     "insert into CONTASAPAGAR (ID, ID_RESP, TIPO, DESPESA, NOME, ORIGEM, VALOR, "
                     "VENC, STATUS) values (3, 2, 'Costura', 'PRODUÇÃO', ?, 'Produção - Costura', "
                     "'12,5', '2026-03-20', 0)",
                     {longName.left(70)}));
    // Refreshes the shared employee list so the window sees the new name before BRUNO is selected
    // again.
    SharedDataSet(ActiveEmployeesDataSet).refresh();
    selectEmployee(window, 2);
    QCOMPARE(child<DBGrid>(window, "DBGrid3")->model()->rowCount(), 1);
    QCOMPARE(child<QLabel>(window, "Label7")->text(), QString("12,5"));
    window.close();
    // The shared lists are left unfiltered for the next window.
    QVERIFY(SharedDataSet("CDSdesc").filterText().isEmpty());
}

void TestFolhaWindow::statementsFollowTheConfiguration()
{
    {
        TfrmFolha window;
        ShowAndActivate(window);
        QTest::mouseClick(child<QPushButton>(window, "Button1"), Qt::LeftButton);
        // Printing before a period is applied only shows this message.
        QCOMPARE(m_env.dialogs->last().text, QString("Selecione um periodo"));
        applyPeriod(window);
        // Set up before the click so that the texts of the preview it opens are captured.
        QStringList *texts = PreviewTextsSoon();
        QTest::mouseClick(child<QPushButton>(window, "Button1"), Qt::LeftButton);
        const QString all = texts->join("\n");
        QVERIFY2(all.contains("Folha de Pagamento"), qPrintable(all));
        QVERIFY(all.contains("Nome: ANA"));
        // 1500 + 200 + 30 - 50 - 120
        QVERIFY2(all.contains("Total a Pagar: 1560"), qPrintable(all));
        QVERIFY(all.contains("Vale"));
    }
    // Neither credits nor debits: the amount is salary + allowance - INSS,
    // and "IMPRIMIR" prints nothing.
    QVERIFY(WritePayrollOptions(
        {.debits = false, .credits = false, .inss = true, .familyAllowance = true}));
    TfrmFolha window;
    ShowAndActivate(window);
    applyPeriod(window);
    m_env.dialogs->clear();
    QStringList *texts = PreviewTextsSoon();
    QTest::mouseClick(child<QPushButton>(window, "Button1"), Qt::LeftButton);
    // Waits so that any preview the click might open would already have been captured before the
    // checks that nothing appeared.
    QTest::qWait(300);
    QVERIFY(texts->isEmpty());
    QVERIFY(m_env.dialogs->calls().isEmpty());
    const QList<PayrollLine> lines = ComputePayroll(m_env.db, {1}, {Start, End}, window.options());
    // Amounts are in cents: 1.500,00 + 30 − 120 gives 150000 + 3000 − 12000 = 141000.
    QCOMPARE(lines.constFirst().amount.total(), qint64(150000 + 3000 - 12000));
}

void TestFolhaWindow::summaryEnablesSettlingOnce()
{
    TfrmFolha window;
    ShowAndActivate(window);
    // The dates are set without pressing FILTRAR. DBGrid1DblClick then marks ANA and then BRUNO.
    child<QDateEdit>(window, "DateTimePicker1")->setDate(Start);
    child<QDateEdit>(window, "DateTimePicker2")->setDate(End);
    selectEmployee(window, 1);
    window.DBGrid1DblClick();
    selectEmployee(window, 2);
    window.DBGrid1DblClick();
    QStringList names;
    QStringList totals;
    QStringList printed;
    // Set up before Button2 (RELATORIO) opens the summary modally. The check reads the payment
    // list, the start date label and the printed summary.
    onModalSoon<TfrmRelatorio>([&](TfrmRelatorio &summary) {
        saveScreenshot(summary, "TfrmRelatorio");
        ClientDataSet &list = summary.paymentList();
        for (int row = 0; row < list.recordCount(); ++row) {
            names << list.value(row, "NOME").toString();
            totals << list.value(row, "TOTAL").toString();
        }
        QCOMPARE(child<QLabel>(summary, "Label1")->text(), QString("01/03/2026"));
        QStringList *texts = PreviewTextsSoon();
        QTest::mouseClick(child<QPushButton>(summary, "Button1"), Qt::LeftButton);
        printed = *texts;
    });
    QTest::mouseClick(child<QPushButton>(window, "Button2"), Qt::LeftButton);
    QCOMPARE(names, QStringList({"ANA", "BRUNO"}));
    // "a combinar" is no number: a salary of 0.
    QCOMPARE(totals, QStringList({"1560", "0"}));
    // Showing the summary writes FolhaBD.xml in the data folder.
    QVERIFY(QFile::exists(DataFolder::filePath("FolhaBD.xml")));
    QVERIFY(printed.join(" ").contains("Lista de Pagamento"));
    QVERIFY(printed.contains("1560"));
    auto *settle = child<QPushButton>(window, "Button4");
    QVERIFY(settle->isEnabled());
    // A second press needs a new summary: it would post every salary again.
    applyPeriod(window);
    child<QComboBox>(window, "ComboBox1")->setCurrentIndex(0);
    // Queues the payment date for the prompt that settling opens.
    m_env.dialogs->answerText("05/04/2026");
    QTest::mouseClick(settle, Qt::LeftButton);
    QCOMPARE(m_env.dialogs->last().text, QString("Atualizado com sucesso!"));
    QVERIFY(!settle->isEnabled());
    // Only ANA posts a salary cash row, because BRUNO's 0 posts none.
    QCOMPARE(count("select count(*) from CAIXA where ORIGEM = 'Salario'"), 1);

    // Paid again after a new summary: ANA's period is paid, so she is named
    // and skipped; BRUNO, whose 0 posted no salary row, settles again.
    onModalSoon<TfrmRelatorio>([](TfrmRelatorio &) {});
    QTest::mouseClick(child<QPushButton>(window, "Button2"), Qt::LeftButton);
    QVERIFY(settle->isEnabled());
    m_env.dialogs->clear();
    m_env.dialogs->answerText("05/04/2026");
    QTest::mouseClick(settle, Qt::LeftButton);
    const QList<DialogCall> calls = m_env.dialogs->calls();
    // The three calls are the date prompt, the warning naming ANA and the success message. The
    // salary row count is still 1.
    QCOMPARE(calls.size(), 3);
    QCOMPARE(calls.at(1).kind, DialogCall::Kind::Warning);
    QCOMPARE(calls.at(1).text, QString("A folha de 01/03/2026 a 31/03/2026 já foi quitada para: "
                                       "ANA.\nEsses funcionários não foram pagos novamente."));
    QCOMPARE(calls.at(2).text, QString("Atualizado com sucesso!"));
    QCOMPARE(count("select count(*) from CAIXA where ORIGEM = 'Salario'"), 1);
}

void TestFolhaWindow::settlingRefusalsAndNoMark()
{
    TfrmFolha window;
    ShowAndActivate(window);
    onModalSoon<TfrmRelatorio>([](TfrmRelatorio &) {});
    // A summary with no one marked still enables settling.
    QTest::mouseClick(child<QPushButton>(window, "Button2"), Qt::LeftButton);
    auto *settle = child<QPushButton>(window, "Button4");
    QVERIFY(settle->isEnabled());
    QTest::mouseClick(settle, Qt::LeftButton);
    // Settling checks the cash box first, then the period, then the payment date.
    QCOMPARE(m_env.dialogs->last().text, QString("Selecione um caixa"));
    child<QComboBox>(window, "ComboBox1")->setCurrentIndex(0);
    QTest::mouseClick(settle, Qt::LeftButton);
    QCOMPARE(m_env.dialogs->last().text, QString("Informe um periodo"));
    applyPeriod(window);
    // A payment date that is no date stops silently.
    m_env.dialogs->clear();
    m_env.dialogs->answerText("amanhã");
    QTest::mouseClick(settle, Qt::LeftButton);
    // Only the date prompt itself was recorded, with no message after it.
    QCOMPARE(m_env.dialogs->calls().size(), 1);
    // No mark: nothing changes, and it says so.
    m_env.dialogs->answerText("05/04/2026");
    QTest::mouseClick(settle, Qt::LeftButton);
    QCOMPARE(m_env.dialogs->last().text, QString("Atualizado com sucesso!"));
    // Both bills and the debit are still open, and no cash row was posted.
    QCOMPARE(count("select count(*) from CONTASAPAGAR where STATUS = 0"), 2);
    QCOMPARE(count("select count(*) from DESC_FUNCIONARIO where STATUS = 0"), 1);
    QCOMPARE(count("select count(*) from CAIXA"), 0);
}

void TestFolhaWindow::settlingTheMarkedEmployees()
{
    TfrmFolha window;
    ShowAndActivate(window);
    applyPeriod(window);
    selectEmployee(window, 1);
    window.DBGrid1DblClick();
    onModalSoon<TfrmRelatorio>([](TfrmRelatorio &) {});
    QTest::mouseClick(child<QPushButton>(window, "Button2"), Qt::LeftButton);
    child<QComboBox>(window, "ComboBox1")->setCurrentIndex(0);
    m_env.dialogs->answerText("05/04/2026");
    QTest::mouseClick(child<QPushButton>(window, "Button4"), Qt::LeftButton);
    QCOMPARE(m_env.dialogs->last().text, QString("Atualizado com sucesso!"));
    QCOMPARE(count("select STATUS from CONTASAPAGAR where ID = 1"), 1);
    // ANA's March bill is marked paid with the date that was entered.
    QCOMPARE(SelectValue(m_env.db, "select DT_PGTO from CONTASAPAGAR where ID = 1").toDate(),
             QDate(2026, 4, 5));
    QCOMPARE(count("select STATUS from CONTASAPAGAR where ID = 2"), 0); // after the period
    QCOMPARE(
        SelectValue(m_env.db, "select DT_QUITACAO from DESC_FUNCIONARIO where ID = 1").toDate(),
        QDate(2026, 4, 5));
    // The salary is posted to the cash book as an outflow of 1560.
    QCOMPARE(SelectValue(m_env.db, "select VALOR from CAIXA where ORIGEM = 'Salario'").toString(),
             QString("-1560"));
    // The window shows what is still open.
    QCOMPARE(child<DBGrid>(window, "DBGrid3")->model()->rowCount(), 0);
    QCOMPARE(child<QLabel>(window, "Label6")->text(), QString("0"));
}

void TestFolhaWindow::standardEntriesFromTheLists()
{
    TfrmFolha window;
    ShowAndActivate(window);
    selectEmployee(window, 2);
    QStringList shown;
    // Button5 (Lançar Crédito) opens the list with only the positive catalogue rows. Return on the
    // current Bonificação row, after the queued date and the Yes answer, posts it for BRUNO.
    onModalSoon<TfrmListaFolha>([&](TfrmListaFolha &list) {
        QCOMPARE(list.windowTitle(), QString("Lista de Lançamento"));
        ClientDataSet &rows = list.CDSlista();
        for (int row = 0; row < rows.recordCount(); ++row) {
            shown << rows.value(row, "DESCRICAO").toString();
        }
        rows.locate("DESCRICAO", "Bonificação");
        m_env.dialogs->answerText("20/03/2026");
        m_env.dialogs->answerYes();
        auto *grid = child<DBGrid>(list, "DBGrid1");
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Return);
    });
    QTest::mouseClick(child<QPushButton>(window, "Button5"), Qt::LeftButton);
    QCOMPARE(shown, QStringList({"Bonificação", "Prêmio"}));
    // The credit becomes a bill of 80 due on 20 March, and also a cash row of 80 in the Financeiro
    // box.
    QCOMPARE(SelectValue(m_env.db, "select VALOR from CONTASAPAGAR where ID_RESP = 2").toString(),
             QString("80"));
    QCOMPARE(SelectValue(m_env.db, "select VENC from CONTASAPAGAR where ID_RESP = 2").toDate(),
             QDate(2026, 3, 20));
    QCOMPARE(
        SelectValue(m_env.db, "select VALOR from CAIXA where CAIXA = 'Financeiro'").toString(),
        QString("80"));
    QCOMPARE(child<QLabel>(window, "Label7")->text(), QString("80"));

    shown.clear();
    // Button7 (Lançar Débito) lists the negative rows. DBGrid1Enter posts Multa and then Vale
    // transporte as two debits for BRUNO.
    onModalSoon<TfrmListaFolha>([&](TfrmListaFolha &list) {
        ClientDataSet &rows = list.CDSlista();
        for (int row = 0; row < rows.recordCount(); ++row) {
            shown << rows.value(row, "DESCRICAO").toString();
        }
        // F5 finds by the start of the description, in any case.
        m_env.dialogs->answerText("mul");
        QTest::keyClick(child<DBGrid>(list, "DBGrid1"), Qt::Key_F5);
        QCOMPARE(rows.text("DESCRICAO"), QString("Multa"));
        list.DBGrid1Enter();
        rows.locate("DESCRICAO", "Vale transporte");
        list.DBGrid1Enter();
    });
    QTest::mouseClick(child<QPushButton>(window, "Button7"), Qt::LeftButton);
    QCOMPARE(shown, QStringList({"Vale transporte", "Multa"}));
    QCOMPARE(count("select count(*) from DESC_FUNCIONARIO where ID_FUN = 2"), 2);
    // "-12.50" is stored as 12,5: without its sign and with a decimal comma.
    QCOMPARE(SelectValue(m_env.db, "select VALOR from DESC_FUNCIONARIO where ID_FUN = 2 and "
                                   "ORIGEM = 'Multa'")
                 .toString(),
             QString("12,5"));
    // BRUNO's debits are 50 + 12,5 = 62,5.
    QCOMPARE(child<QLabel>(window, "Label6")->text(), QString("62,5"));
    // Discounts post no cash row.
    QCOMPARE(count("select count(*) from CAIXA"), 1);
    // The piece-work window sees the whole catalogue again.
    QVERIFY(SharedDataSet("CDSlista").filterText().isEmpty());

    // "Apagar Débito" asks first.
    m_env.dialogs->answerYes();
    QTest::mouseClick(child<QPushButton>(window, "Button8"), Qt::LeftButton);
    // The answered Yes lets the delete go ahead, so one of BRUNO's two debits is removed.
    QCOMPARE(m_env.dialogs->last().text, QString("Excluido com Sucesso"));
    QCOMPARE(count("select count(*) from DESC_FUNCIONARIO where ID_FUN = 2"), 1);
}

void TestFolhaWindow::catalogueRowsAddedAndCorrected()
{
    TfrmFolha window;
    ShowAndActivate(window);
    QStringList afterAdd;
    QStringList afterCorrection;
    // The queued answers fill "Add Lista"'s two prompts in order, the description and then the
    // value. Editing VALOR to -45 and choosing "Atualizar" takes the row out of the credit list.
    onModalSoon<TfrmListaFolha>([&](TfrmListaFolha &list) {
        const auto shown = [&list] {
            QStringList names;
            for (int row = 0; row < list.CDSlista().recordCount(); ++row) {
                names << list.CDSlista().value(row, "DESCRICAO").toString();
            }
            return names;
        };
        m_env.dialogs->answerText("Hora extra");
        m_env.dialogs->answerText("45,00");
        MenuAction(list, "Add Lista")->trigger();
        QCOMPARE(m_env.dialogs->texts().mid(m_env.dialogs->texts().size() - 3),
                 QStringList({"Para inserir um desconto use o sinal de negativo ex. -0.00",
                              "Valor", "Inserido com Sucesso!"}));
        afterAdd = shown();
        // A value corrected to a negative one moves to the debits list.
        QVERIFY(list.CDSlista().locate("DESCRICAO", "Hora extra"));
        auto *grid = child<DBGrid>(list, "DBGrid1");
        TypeIntoGridCell(*grid, list.CDSlista().recNo(), "VALOR", "-45");
        MenuAction(list, "Atualizar")->trigger();
        QCOMPARE(m_env.dialogs->last().text, QString("Atualizado com sucesso!"));
        afterCorrection = shown();
    });
    QTest::mouseClick(child<QPushButton>(window, "Button5"), Qt::LeftButton);
    QCOMPARE(afterAdd, QStringList({"Bonificação", "Prêmio", "Hora extra"}));
    QCOMPARE(afterCorrection, QStringList({"Bonificação", "Prêmio"}));
    // The correction is stored in the catalogue as "-45".
    QCOMPARE(SelectValue(m_env.db,
                         "select VALOR from LISTA_LANCAMENTO_FUNC where DESCRICAO = 'Hora extra'")
                 .toString(),
             QString("-45"));
    // Nothing was posted for the employee while the list was edited.
    QCOMPARE(count("select count(*) from CONTASAPAGAR where ID_RESP = 1"), 2);
    QCOMPARE(count("select count(*) from DESC_FUNCIONARIO"), 1);
}

void TestFolhaWindow::configurationIsWrittenAndClosesThePayroll()
{
    // Options are written before the window opens, so the dialog must show them checked.
    QVERIFY(WritePayrollOptions(
        {.debits = true, .credits = false, .inss = false, .familyAllowance = true}));
    TfrmFolha window;
    ShowAndActivate(window);
    onModalSoon<TConfigPagto>([&](TConfigPagto &config) {
        saveScreenshot(config, "TConfigPagto");
        QCOMPARE(config.windowTitle(), QString("Configurações de Pagamento"));
        QVERIFY(child<QCheckBox>(config, "CheckBoxDebitos")->isChecked());
        QVERIFY(!child<QCheckBox>(config, "CheckBoxCreditos")->isChecked());
        QVERIFY(child<QCheckBox>(config, "CheckBoxSalFam")->isChecked());
        child<QCheckBox>(config, "CheckBoxCreditos")->setChecked(true);
        child<QCheckBox>(config, "CheckBoxSalFam")->setChecked(false);
        // Button1 saves the dialog's choices. The message and the closed payroll window show that
        // saving also closes the payroll.
        QTest::mouseClick(child<QPushButton>(config, "Button1"), Qt::LeftButton);
    });
    MenuAction(window, "Configurar Pagamento")->trigger();
    QCOMPARE(m_env.dialogs->last().text, QString("Atualizado com sucesso"));
    QVERIFY(!window.isVisible());
    const PayrollOptions options = ConfigPayrollOptions();
    // Credits and family allowance follow the dialog's changes, and INSS keeps its earlier false
    // value.
    QVERIFY(options.debits && options.credits && !options.inss && !options.familyAllowance);
}

void TestFolhaWindow::printsToPdf()
{
    // Builds the reports from data without a window and checks the text of the written PDFs.
    const PayrollPeriod march{Start, End};
    const PayrollOptions all{
        .debits = true, .credits = true, .inss = true, .familyAllowance = true};
    const QString folder = TestDatabase::scratchFolder();
    ReportDocument document;
    DB_CHECK(document =
                 BuildReport(PaymentListLayout(),
                             PaymentListRows(ComputePayroll(m_env.db, {1, 2}, march, all))));
    QVERIFY(WriteReportPdf(document, folder + "/lista-pagamento.pdf"));
    const QString list = PdfText(folder + "/lista-pagamento.pdf");
    QVERIFY2(list.contains("Lista de Pagamento"), qPrintable(list));
    QVERIFY(list.contains("Funcionario:") && list.contains("A Pagar"));
    // The payment list holds both marked employees, with ANA's 1560.
    QVERIFY(list.contains("ANA") && list.contains("1560") && list.contains("BRUNO"));

    DB_CHECK(document = BuildReport(
                 StatementLayout(ReadStatement(m_env.db, 1, march, all, StatementKind::Full)),
                 StatementRows(ReadStatement(m_env.db, 1, march, all, StatementKind::Full))));
    QVERIFY(WriteReportPdf(document, folder + "/folha.pdf"));
    const QString full = PdfText(folder + "/folha.pdf");
    QVERIFY2(full.contains("Folha de Pagamento"), qPrintable(full));
    // Each part of ANA's full statement, including the signed debit and INSS lines, must appear.
    for (const char *text :
         {"Nome: ANA", "Periodo: 01/03/2026 ate 31/03/2026", "Salario: R$ 1.500,00",
          "Credito: 200", "Debito: -50", "INSS: -120", "Sal. Familia: 30", "Total a Pagar: 1560",
          "COD.", "Produção - Costura"}) {
        QVERIFY2(full.contains(text), text);
    }
    const PayrollStatement creditsOnly = ReadStatement(
        m_env.db, 1, march, {.debits = false, .credits = true}, StatementKind::Credits);
    DB_CHECK(document = BuildReport(StatementLayout(creditsOnly), StatementRows(creditsOnly)));
    QVERIFY(WriteReportPdf(document, folder + "/creditos.pdf"));
    const QString credits = PdfText(folder + "/creditos.pdf");
    QVERIFY(credits.contains("Follha de Pagamento"));
    // With credits only, the statement totals 1500 salary + 200 credit = 1700, and the Vale debit
    // is absent.
    QVERIFY(credits.contains("Total a Pagar: 1700"));
    QVERIFY(!credits.contains("Vale"));
    for (const char *file : {"lista-pagamento.pdf", "folha.pdf", "creditos.pdf"}) {
        // Removes the three PDFs from the scratch folder.
        QFile::remove(folder + "/" + file);
    }
}

// Uses a full application because the tests open widgets and modal dialogs.
QTEST_MAIN(TestFolhaWindow)
#include "tst_folhawindow.moc"
