// The employee register and its deductions, driven through their controls.
#include "data/clientdataset.h"
#include "data/dmconexao.h"
#include "registries/funcionariowindow.h"
#include "registries/registriesnames.h"
#include "registries/registrydata.h"
#include "tests/support/testdatabase.h"
#include "tests/support/windowtestenvironment.h"
#include "ui/dbedit.h"
#include "ui/dbgrid.h"
#include "ui/scripteddialogs.h"
#include "ui/windowsetup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>

namespace {

// On the box itself: a click beside its text does not toggle it.
void clickActive(QWidget &window)
{
    // QVERIFY returns only from this helper, so a missing box lets the test go on to its next
    // step. The click lands 6 pixels in from the box's left edge, at its middle row.
    auto *box = window.findChild<QCheckBox *>("CheckBox1");
    QVERIFY(box);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

} // namespace

// Each slot starts from the rows init seeds and ends with cleanup stopping m_env. m_env's scripted
// dialogs record every message and hand out the answers given through answerYes, answerNo,
// answerCancel and answerText.
class TestFuncionarioWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void enterWalksTheBoxesInOrder();
    void levelZeroIsDenied();
    void refusedSaveShowsTheError();
    void commissionOnlyForSales();
    void pictureTallerThan500IsRefused();
    void inactiveEmployeeLeavesTheActiveList();
    void deductionPostsItsCashRow_data();
    void deductionPostsItsCashRow();
    void secondPostingOfOneDeductionIsRefused();
    void cancellingTheCashTypePostsNothing();
    void answeringNoStoresWithoutPosting();
    void moneyTextsAreStoredAsTyped();
    void findDeleteAndFunctions();

private:
    QPushButton *button(QWidget &window, const char *name);
    void addDeduction(TfrmFuncionario &window, const QString &history, const QString &value);
    int cashRows();

    WindowTestEnvironment m_env;
};

// Runs before every test function. It seeds ANA in 'Produção' and BRUNO in 'Vendas', both active,
// and one cash type 'Loja' at access level 1, which the posting tests give when asked for the
// cash.
void TestFuncionarioWindow::init()
{
    m_env.openDatabase();
    DB_CHECK(ExecSql(m_env.db, "insert into FUNC (ID, NOME, SETOR, STATUS) values "
                               "(1, 'ANA', 'Produção', 1)"));
    DB_CHECK(ExecSql(m_env.db, "insert into FUNC (ID, NOME, SETOR, STATUS) values "
                               "(2, 'BRUNO', 'Vendas', 1)"));
    DB_CHECK(ExecSql(m_env.db,
                     "insert into TIPOCAIXA (ID, CAIXA, NIVEL_ACESSO) values (1, 'Loja', 1)"));
    m_env.openModule({.userLevel = 1});
}

// Runs after every test function, so each one starts from init's rows.
void TestFuncionarioWindow::cleanup()
{
    m_env.stop();
}

// Q_ASSERT only checks in builds with asserts; elsewhere a wrong name hands null to the caller.
QPushButton *TestFuncionarioWindow::button(QWidget &window, const char *name)
{
    auto *result = window.findChild<QPushButton *>(name);
    Q_ASSERT(result);
    return result;
}

// Counts every cash row, whichever employee it belongs to.
int TestFuncionarioWindow::cashRows()
{
    return SelectValue(m_env.db, "select count(*) from CAIXA").toInt();
}

// Button5 appends a deduction for the current employee. The shared deductions data set's recNo
// then gives the grid row of the new record, and its ORIGEM and VALOR cells are typed into. Tests
// that check ID_FUN expect employee 1, the record the window opens on.
void TestFuncionarioWindow::addDeduction(TfrmFuncionario &window, const QString &history,
                                         const QString &value)
{
    QTest::mouseClick(button(window, "Button5"), Qt::LeftButton);
    auto *grid = window.findChild<DBGrid *>("DBGrid1");
    const int row = SharedDataSet(DeductionsDataSet).recNo();
    TypeIntoGridCell(*grid, row, "ORIGEM", history);
    TypeIntoGridCell(*grid, row, "VALOR", value);
}

void TestFuncionarioWindow::enterWalksTheBoxesInOrder()
{
    TfrmFuncionario window;
    ShowAndActivate(window);
    QCOMPARE(window.windowTitle(), QStringLiteral("Funcionários"));
    // The 22 fields in Enter order; each box is named "DBEdit" plus its field.
    const QStringList order = {"ID",     "NOME",     "ENDERECO", "BAIRRO",  "CIDADE",  "UF",
                               "CEP",    "PONTOREF", "FONE",     "CELULAR", "EMAIL",   "RG",
                               "CPF",    "CTPS",     "PIS",      "FUNCAO",  "SALARIO", "ADMISSAO",
                               "FERIAS", "OBSSAUDE", "INSS",     "SALFAM"};
    // The loop stops at the second-last name, so each of the 21 neighbouring pairs is checked
    // once. The message names the box Enter was pressed in.
    for (int at = 0; at + 1 < order.size(); ++at) {
        auto *box = window.findChild<DBEdit *>("DBEdit" + order.at(at));
        QVERIFY(box);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
        QVERIFY2(QApplication::focusWidget() ==
                     window.findChild<DBEdit *>("DBEdit" + order.at(at + 1)),
                 qPrintable(order.at(at)));
    }
    // Bruno sells: his commission box shows, and Enter there goes to "Obs. Saúde".
    SharedDataSet(EmployeesDataSet).locate("ID", 2);
    auto *commission = window.findChild<DBEdit *>("DBEditCOMISSAO");
    QVERIFY(commission->isVisible());
    commission->setFocus();
    QTest::keyClick(commission, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), window.findChild<DBEdit *>("DBEditOBSSAUDE"));
    // Escape closes the window, so it is no longer visible.
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(!window.isVisible());
}

void TestFuncionarioWindow::levelZeroIsDenied()
{
    // The environment is restarted at level 0, since init opened it at level 1.
    m_env.stop();
    m_env.openDatabase();
    m_env.openModule({.userLevel = 0});
    TfrmFuncionario window;
    // Constructing the window is enough: it is refused with exactly one message, "Acesso Negado".
    QVERIFY(WasRefused(&window));
    QCOMPARE(m_env.dialogs->texts(), QStringList({"Acesso Negado"}));
}

void TestFuncionarioWindow::refusedSaveShowsTheError()
{
    TfrmFuncionario window;
    ShowAndActivate(window);
    // Another workstation changes the employee after this one read it.
    Connection other;
    // A separate connection to the same data, so its change lands after the window has read the
    // employee.
    DB_CHECK(other.open(TestDatabase::embeddedParams(m_env.db.databaseName())));
    DB_CHECK(ExecSql(other, "update FUNC set FUNCAO = 'Cortador' where ID = 1"));
    other.close();
    // The click gives the window a change of its own to write.
    clickActive(window);
    QTest::mouseClick(button(window, "Button2"), Qt::LeftButton);
    QCOMPARE(m_env.dialogs->calls().size(), 1);
    QCOMPARE(m_env.dialogs->last().kind, DialogCall::Kind::Error);
    // The other connection's function stays and STATUS is still 1, so nothing from the window's
    // save was written.
    QCOMPARE(
        SelectValue(m_env.db, "select FUNCAO || '/' || STATUS from FUNC where ID = 1").toString(),
        QStringLiteral("Cortador/1"));
}

void TestFuncionarioWindow::commissionOnlyForSales()
{
    TfrmFuncionario window;
    ShowAndActivate(window);
    ClientDataSet &employees = SharedDataSet(EmployeesDataSet);
    // ANA is in 'Produção', so the commission label is hidden. BRUNO is in 'Vendas', so it shows
    // as soon as the data set moves to him.
    QVERIFY(employees.locate("ID", 1));
    QVERIFY(!window.findChild<QLabel *>("LabelComissao")->isVisible());
    QVERIFY(employees.locate("ID", 2));
    QVERIFY(window.findChild<QLabel *>("LabelComissao")->isVisible());
}

void TestFuncionarioWindow::pictureTallerThan500IsRefused()
{
    TfrmFuncionario window;
    ShowAndActivate(window);
    // The picture is 300 by 600 pixels, 100 over the 500-pixel limit.
    const QString tall = QDir(m_env.folderPath()).filePath("tall.jpg");
    QImage image(300, 600, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QVERIFY(image.save(tall, "JPG"));
    // The queued path is the answer Button4's prompt receives.
    m_env.dialogs->answerText(tall);
    QTest::mouseClick(button(window, "Button4"), Qt::LeftButton);
    QCOMPARE(m_env.dialogs->last().text,
             QStringLiteral("Imagem muito Grande, tamanho maximo 500px de altura"));
    QTest::mouseClick(button(window, "Button2"), Qt::LeftButton);
    // After the refusal, the save stores no picture.
    QVERIFY(SelectValue(m_env.db, "select FOTO from FUNC where ID = 1").isNull());

    const QString small = QDir(m_env.folderPath()).filePath("small.jpg");
    // Scaled to exactly 500 pixels high, the picture is taken, so the limit itself is allowed.
    QVERIFY(image.scaled(250, 500).save(small, "JPG"));
    m_env.dialogs->answerText(small);
    QTest::mouseClick(button(window, "Button4"), Qt::LeftButton);
    QTest::mouseClick(button(window, "Button2"), Qt::LeftButton);
    QCOMPARE(m_env.dialogs->last().text, QStringLiteral("Registro atualizado com sucesso"));
    QVERIFY(!SelectValue(m_env.db, "select FOTO from FUNC where ID = 1").toByteArray().isEmpty());
}

void TestFuncionarioWindow::inactiveEmployeeLeavesTheActiveList()
{
    // The active list holds both seeded employees before the window opens.
    ClientDataSet &active = SharedDataSet(ActiveEmployeesDataSet);
    QCOMPARE(active.recordCount(), 2);
    TfrmFuncionario window;
    ShowAndActivate(window);
    QVERIFY(SharedDataSet(EmployeesDataSet).locate("ID", 1));
    // Clicking the box on ANA and saving sets her STATUS to 0. The active list then drops to one
    // row, BRUNO, without the test reopening it.
    clickActive(window);
    QTest::mouseClick(button(window, "Button2"), Qt::LeftButton);
    QCOMPARE(m_env.dialogs->last().text, QStringLiteral("Registro atualizado com sucesso"));
    QCOMPARE(SelectValue(m_env.db, "select STATUS from FUNC where ID = 1").toInt(), 0);
    QCOMPARE(active.recordCount(), 1);
    QCOMPARE(active.text("NOME"), QStringLiteral("BRUNO"));
}

void TestFuncionarioWindow::deductionPostsItsCashRow_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("posted");
    // Each row gives the text typed into VALOR and what the cash row gets. In these rows the
    // posted value is a negative "R$" amount: a typed minus is not doubled, and text that is not a
    // number posts zero.
    QTest::newRow("money") << "R$ 1.234,50"
                           << "-R$ 1.234,50";
    QTest::newRow("not a number") << "abc"
                                  << "-R$ 0,00";
    QTest::newRow("minus sign") << "-50"
                                << "-R$ 50,00";
}

void TestFuncionarioWindow::deductionPostsItsCashRow()
{
    QFETCH(QString, typed);
    QFETCH(QString, posted);
    TfrmFuncionario window;
    ShowAndActivate(window);
    addDeduction(window, "Vale", typed);
    // The answers are queued before the click: Yes to posting in the cash book, then "Loja" as the
    // cash.
    m_env.dialogs->answerYes();
    m_env.dialogs->answerText("Loja");
    QTest::mouseClick(button(window, "Button6"), Qt::LeftButton);
    QCOMPARE(m_env.dialogs->last().text, QStringLiteral("Registrado com Sucesso"));
    const QList<DialogCall> &calls = m_env.dialogs->calls();
    // The last three dialogs come in order: the question, then the cash prompt offering "Loja" as
    // default, then the success message.
    QCOMPARE(calls.at(calls.size() - 3).text, QStringLiteral("Deseja lançar no Caixa?"));
    QCOMPARE(calls.at(calls.size() - 2).caption, QStringLiteral("Confirme o Caixa"));
    QCOMPARE(calls.at(calls.size() - 2).defaultText, QStringLiteral("Loja"));
    SqlQuery query(m_env.db);
    // The join is on ID_OP equal to the deduction's ID, so the row found is the one posted for
    // this deduction; a second row fails the last check.
    query.exec("select c.VALOR, c.ID_OP, c.ORIGEM, c.HISTORICO, c.CAIXA, c.TIPO, d.VALOR, "
               "d.ID_FUN from CAIXA c join DESC_FUNCIONARIO d on d.ID = c.ID_OP");
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), posted);
    // ORIGEM is fixed text, and HISTORICO carries the deduction's own ORIGEM, 'Vale'.
    QCOMPARE(query.value(2).toString(), QStringLiteral("Adiantamento Funcionario"));
    QCOMPARE(query.value(3).toString(), QStringLiteral("Vale"));
    QCOMPARE(query.value(4).toString(), QStringLiteral("Loja"));
    QCOMPARE(query.value(5).toString(), QStringLiteral("DEBITO"));
    // The deduction keeps its value as typed.
    QCOMPARE(query.value(6).toString(), typed);
    QCOMPARE(query.value(7).toInt(), 1);
    QVERIFY(!query.next());
}

void TestFuncionarioWindow::secondPostingOfOneDeductionIsRefused()
{
    TfrmFuncionario window;
    ShowAndActivate(window);
    addDeduction(window, "Vale", "100");
    // The same answers are queued for both presses of Button6.
    for (int press = 0; press < 2; ++press) {
        m_env.dialogs->answerYes();
        m_env.dialogs->answerText("Loja");
        QTest::mouseClick(button(window, "Button6"), Qt::LeftButton);
    }
    // The second press posts nothing and ends with a refusal rather than a success message.
    QCOMPARE(cashRows(), 1);
    QVERIFY(m_env.dialogs->last().text.contains("já foi lançado"));
    QVERIFY(!m_env.dialogs->last().text.contains("Sucesso"));
}

void TestFuncionarioWindow::cancellingTheCashTypePostsNothing()
{
    TfrmFuncionario window;
    ShowAndActivate(window);
    addDeduction(window, "Vale", "100");
    m_env.dialogs->answerYes();
    // Yes to posting, then cancel at the cash prompt.
    m_env.dialogs->answerCancel();
    QTest::mouseClick(button(window, "Button6"), Qt::LeftButton);
    // Neither a cash row nor the success message follows the cancel.
    QCOMPARE(cashRows(), 0);
    QVERIFY(!m_env.dialogs->texts().contains("Registrado com Sucesso"));
}

void TestFuncionarioWindow::answeringNoStoresWithoutPosting()
{
    TfrmFuncionario window;
    ShowAndActivate(window);
    addDeduction(window, "Vale", "100");
    // Answering No still stores the deduction and shows success.
    m_env.dialogs->answerNo();
    QTest::mouseClick(button(window, "Button6"), Qt::LeftButton);
    QCOMPARE(m_env.dialogs->last().text, QStringLiteral("Registrado com Sucesso"));
    QCOMPARE(cashRows(), 0);
    // The deduction is stored as typed, as a DEBITO, with STATUS 0, for employee 1, the window's
    // current employee.
    QCOMPARE(SelectValue(m_env.db, "select ORIGEM || '/' || VALOR || '/' || TIPO || '/' || "
                                   "STATUS || '/' || ID_FUN from DESC_FUNCIONARIO")
                 .toString(),
             QStringLiteral("Vale/100/DEBITO/0/1"));
    // "APAGAR" of the group deletes the deduction without asking.
    const int shown = m_env.dialogs->calls().size();
    QTest::mouseClick(button(window, "Button7"), Qt::LeftButton);
    QCOMPARE(m_env.dialogs->calls().size(), shown);
    QCOMPARE(SelectValue(m_env.db, "select count(*) from DESC_FUNCIONARIO").toInt(), 0);
}

void TestFuncionarioWindow::moneyTextsAreStoredAsTyped()
{
    TfrmFuncionario window;
    ShowAndActivate(window);
    // selectAll makes the typing replace the box's text instead of adding to it.
    for (const char *field : {"SALARIO", "INSS", "SALFAM"}) {
        auto *box = window.findChild<DBEdit *>(QStringLiteral("DBEdit") + field);
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, "1.500,00");
    }
    QTest::mouseClick(button(window, "Button2"), Qt::LeftButton);
    // All three money fields keep the text exactly as typed, thousands dot and decimal comma
    // included.
    QCOMPARE(SelectValue(m_env.db, "select SALARIO || '|' || INSS || '|' || SALFAM from FUNC "
                                   "where ID = 1")
                 .toString(),
             QStringLiteral("1.500,00|1.500,00|1.500,00"));
}

void TestFuncionarioWindow::findDeleteAndFunctions()
{
    // Employee 2 gets one function, tied to cost 5 ('Fechar' at '0,35'), and one open deduction;
    // employee 1 gets neither.
    DB_CHECK(ExecSql(m_env.db, "insert into CUSTOS_ALL (ID, NOME, VALOR) values (5, 'Fechar', "
                               "'0,35')"));
    DB_CHECK(ExecSql(m_env.db, "insert into FUNCOES_FUNC (ID, ID_FUNC, ID_CUSTO, ID_REF) values "
                               "(1, 2, 5, 9)"));
    DB_CHECK(ExecSql(m_env.db, "insert into DESC_FUNCIONARIO (ID, ID_FUN, TIPO, ORIGEM, VALOR, "
                               "STATUS) values (1, 2, 'DEBITO', 'Vale', '10', 0)"));
    TfrmFuncionario window;
    ShowAndActivate(window);
    ClientDataSet &employees = SharedDataSet(EmployeesDataSet);
    // "bru" is the answer to the Localizar prompt, and it moves the employees data set to BRUNO.
    m_env.dialogs->answerText("bru");
    window.findChild<QAction *>("Localizar")->trigger();
    QCOMPARE(m_env.dialogs->last().caption, QStringLiteral("Localizar"));
    QCOMPARE(employees.text("NOME"), QStringLiteral("BRUNO"));
    // His open deductions are listed, and his functions with their rates.
    QCOMPARE(SharedDataSet(DeductionsDataSet).recordCount(), 1);
    // The functions data set is opened here with idfun 2, so it lists BRUNO's function with the
    // cost's name and rate.
    ClientDataSet &functions = SharedDataSet(EmployeeFunctionsDataSet);
    functions.setParam("idfun", 2);
    functions.open();
    QCOMPARE(functions.recordCount(), 1);
    QCOMPARE(functions.text("NOME") + "/" + functions.text("VALOR"),
             QStringLiteral("Fechar/0,35"));

    // "APAGAR" deletes without asking; the deductions and functions stay.
    const int shown = m_env.dialogs->calls().size();
    QTest::mouseClick(button(window, "Button3"), Qt::LeftButton);
    QCOMPARE(m_env.dialogs->calls().size(), shown + 1);
    QCOMPARE(m_env.dialogs->last().text, QStringLiteral("Registro excluido com sucesso"));
    QCOMPARE(SelectValue(m_env.db, "select count(*) from FUNC where ID = 2").toInt(), 0);
    QCOMPARE(SelectValue(m_env.db, "select count(*) from DESC_FUNCIONARIO").toInt(), 1);
    QCOMPARE(SelectValue(m_env.db, "select count(*) from FUNCOES_FUNC").toInt(), 1);
}

QTEST_MAIN(TestFuncionarioWindow)
#include "tst_funcionariowindow.moc"
