// The customer windows driven through their controls: register, search,
// picker, purchases, statement, birthdays and the customer print.
#include "data/clientdataset.h"
#include "data/dmconexao.h"
#include "registries/aniversariantes.h"
#include "registries/clientespicker.h"
#include "registries/clientewindow.h"
#include "registries/comprasextrato.h"
#include "registries/pesquisawindow.h"
#include "registries/registriesnames.h"
#include "registries/registryprints.h"
#include "reports/datasetreportsource.h"
#include "reports/reportbuilder.h"
#include "reports/reportpainter.h"
#include "tests/support/pdftext.h"
#include "tests/support/testdatabase.h"
#include "tests/support/windowtestenvironment.h"
#include "ui/dbedit.h"
#include "ui/dbgrid.h"
#include "ui/scripteddialogs.h"
#include "ui/windowregistry.h"
#include "ui/windowsetup.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>

namespace {

// On the box itself: a click beside its text does not toggle it.
void clickActive(QWidget &window)
{
    auto *box = window.findChild<QCheckBox *>("CheckBox1");
    QVERIFY(box);
    // Clicking at x = 6 and half the height lands on the indicator near the left edge of the box.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

} // namespace

// Each test runs on a fresh database with a level-1 user from init, and cleanup stops the
// environment.
class TestClienteWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void newCustomerIsActiveUnlessUnchecked_data();
    void newCustomerIsActiveUnlessUnchecked();
    void refusedSaveShowsTheErrorNotSuccess();
    void belowLevelOneIsRefused();
    void deleteAsksFirst();
    void fileThatIsNoPictureIsRefused();
    void searchLandsOnFirstNameStartingWithText();
    void pickerWritesCustomerIntoCurrentSale();
    void purchasesAndStatementFilterAndTotal();
    void emptyListsTotalZeroWithoutAddingRows();
    void birthdaysOfTheDay_data();
    void birthdaysOfTheDay();
    void customerPrintShowsItsValues();

private:
    // Inserts an active customer with status 1. An empty birth leaves DT_NASC NULL, and the mail
    // is the lower-cased name, so "Ana" gets "ana@mail".
    void addCustomer(int id, const QString &name, const QString &birth = QString());
    // Finds a push button by object name; the assertion stops debug builds when the name is
    // absent.
    QPushButton *button(QWidget &window, const char *name);
    // Returns the display text of one field's column in DBGrid1, in grid row order.
    QStringList gridColumn(QWidget &window, const QString &field);

    WindowTestEnvironment m_env;
};

void TestClienteWindow::init()
{
    m_env.openDatabase();
    m_env.openModule({.userLevel = 1});
}

void TestClienteWindow::cleanup()
{
    m_env.stop();
}

void TestClienteWindow::addCustomer(int id, const QString &name, const QString &birth)
{
    DB_CHECK(ExecSql(
        m_env.db, "insert into CLIENTES (ID, NOME, STATUS, DT_NASC, EMAIL) values (?, ?, 1, ?, ?)",
        {id, name, birth.isEmpty() ? QVariant() : QVariant(QDate::fromString(birth, Qt::ISODate)),
         name.toLower() + "@mail"}));
}

QPushButton *TestClienteWindow::button(QWidget &window, const char *name)
{
    auto *result = window.findChild<QPushButton *>(name);
    Q_ASSERT(result);
    return result;
}

QStringList TestClienteWindow::gridColumn(QWidget &window, const QString &field)
{
    auto *grid = window.findChild<DBGrid *>("DBGrid1");
    QStringList values;
    const int column = grid->columnOf(field);
    for (int row = 0; row < grid->model()->rowCount(); ++row) {
        values << grid->dataModel()->cellText(row, column);
    }
    return values;
}

void TestClienteWindow::newCustomerIsActiveUnlessUnchecked_data()
{
    QTest::addColumn<bool>("uncheck");
    QTest::addColumn<int>("status");
    // A new record starts checked, so leaving the box alone stores status 1 and one click on it
    // stores 0.
    QTest::newRow("left checked") << false << 1;
    QTest::newRow("unchecked") << true << 0;
}

void TestClienteWindow::newCustomerIsActiveUnlessUnchecked()
{
    QFETCH(bool, uncheck);
    QFETCH(int, status);
    addCustomer(1, "Ana");
    TfrmCadCliente window;
    ShowAndActivate(window);
    QCOMPARE(window.windowTitle(), QStringLiteral("Cadastrar Cliente"));
    // Label1 counts the stored customers, so it shows 1 before the insert and 2 after.
    QCOMPARE(window.findChild<QLabel *>("Label1")->text(),
             QStringLiteral("Nº de clientes cadastrados: 1"));
    // While inserting, Button1 is disabled, Button2 saves the new record, and Button3, which
    // updates an existing record, is hidden.
    QTest::mouseClick(button(window, "Button1"), Qt::LeftButton);
    QVERIFY(!button(window, "Button1")->isEnabled());
    QVERIFY(button(window, "Button2")->isVisible());
    QVERIFY(!button(window, "Button3")->isVisible());
    auto *active = window.findChild<QCheckBox *>("CheckBox1");
    QVERIFY(active->isChecked());
    auto *name = window.findChild<DBEdit *>("DBEdit2");
    // The test checks that the edit is bound to NOME before typing, so the typed text is known to
    // reach the name column.
    QCOMPARE(name->dataField(), QStringLiteral("NOME"));
    name->setFocus();
    QTest::keyClicks(name, "Bruna");
    if (uncheck) {
        clickActive(window);
    }
    QTest::mouseClick(button(window, "Button2"), Qt::LeftButton);
    QCOMPARE(m_env.dialogs->texts(), QStringList({"Registro inserido com sucesso!"}));
    // Bruna gets ID 2 because Ana holds 1. The query joins name, status, and 'hoje' when DATA is
    // today, so the unchecked row must read "Bruna/0/hoje".
    QCOMPARE(SelectValue(m_env.db,
                         "select NOME || '/' || STATUS || '/' || "
                         "iif(DATA = ?, 'hoje', 'erro') from CLIENTES where ID = 2",
                         {QDate::currentDate()})
                 .toString(),
             QStringLiteral("Bruna/%1/hoje").arg(status));
    QVERIFY(button(window, "Button1")->isEnabled());
    QCOMPARE(window.findChild<QLabel *>("Label1")->text(),
             QStringLiteral("Nº de clientes cadastrados: 2"));
    // Esc closes the register.
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(!window.isVisible());
}

void TestClienteWindow::refusedSaveShowsTheErrorNotSuccess()
{
    addCustomer(1, "Ana");
    TfrmCadCliente window;
    ShowAndActivate(window);
    // Another workstation changes the customer after this one read it.
    Connection other;
    DB_CHECK(other.open(TestDatabase::embeddedParams(m_env.db.databaseName())));
    DB_CHECK(ExecSql(other, "update CLIENTES set NOME = 'Ana Maria' where ID = 1"));
    auto *city = window.findChild<DBEdit *>("DBEdit5");
    QCOMPARE(city->dataField(), QStringLiteral("CIDADE"));
    city->setFocus();
    QTest::keyClicks(city, "Recife");
    QVERIFY(button(window, "Button3")->isVisible());
    QTest::mouseClick(button(window, "Button3"), Qt::LeftButton);
    // Exactly one dialog is raised, and it is an error, not the success message.
    QCOMPARE(m_env.dialogs->calls().size(), 1);
    QCOMPARE(m_env.dialogs->last().kind, DialogCall::Kind::Error);
    QVERIFY(!m_env.dialogs->texts().contains("Registro atualizado com sucesso!"));
    // The row keeps the other station's name, and CIDADE stays NULL (shown as '-'), so nothing
    // typed in this window was written.
    QCOMPARE(SelectValue(m_env.db, "select NOME || '/' || coalesce(CIDADE, '-') from CLIENTES")
                 .toString(),
             QStringLiteral("Ana Maria/-"));
    other.close();
}

void TestClienteWindow::belowLevelOneIsRefused()
{
    // The environment is restarted with level 0, so the window refuses to open as it is built, and
    // the only dialog is the refusal.
    m_env.stop();
    m_env.openDatabase();
    m_env.openModule({.userLevel = 0});
    TfrmCadCliente window;
    QVERIFY(WasRefused(&window));
    QCOMPARE(m_env.dialogs->texts(), QStringList({"Acesso não Permitido!"}));
}

void TestClienteWindow::deleteAsksFirst()
{
    addCustomer(1, "Ana");
    addCustomer(2, "Bruno");
    TfrmCadCliente window;
    ShowAndActivate(window);
    QAction *remove = window.findChild<QAction *>("ExcluirRegistro");
    // The No answer is queued before the action fires, so the confirmation gets it and both
    // customers stay; the Yes answer afterwards deletes one and updates the count label.
    m_env.dialogs->answerNo();
    remove->trigger();
    QCOMPARE(m_env.dialogs->last().caption, QStringLiteral("AVISO"));
    QCOMPARE(m_env.dialogs->last().text, QStringLiteral("Deseja Excluir esse registro?"));
    QCOMPARE(SelectValue(m_env.db, "select count(*) from CLIENTES").toInt(), 2);
    m_env.dialogs->answerYes();
    remove->trigger();
    QCOMPARE(m_env.dialogs->last().text, QStringLiteral("Registro excluido com sucesso"));
    QCOMPARE(SelectValue(m_env.db, "select count(*) from CLIENTES").toInt(), 1);
    QCOMPARE(window.findChild<QLabel *>("Label1")->text(),
             QStringLiteral("Nº de clientes cadastrados: 1"));
}

void TestClienteWindow::fileThatIsNoPictureIsRefused()
{
    addCustomer(1, "Ana");
    // The file has a .jpg name but holds plain text, so the name alone must not make it accepted.
    const QString path = QDir(m_env.folderPath()).filePath("notes.jpg");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    TfrmCadCliente window;
    ShowAndActivate(window);
    // The queued text answers the file prompt raised by the double-click on Image1.
    m_env.dialogs->answerText(path);
    QTest::mouseDClick(window.findChild<QLabel *>("Image1"), Qt::LeftButton);
    QCOMPARE(m_env.dialogs->last().text, QStringLiteral("Arquivo Invalido!"));
    QTest::mouseClick(button(window, "Button3"), Qt::LeftButton);
    // Saving after the refusal leaves FOTO NULL.
    QVERIFY(SelectValue(m_env.db, "select FOTO from CLIENTES").isNull());

    // A real picture is stored with the customer and shown again.
    const QString picture = QDir(m_env.folderPath()).filePath("ana.jpg");
    QImage image(40, 60, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(picture, "JPG"));
    m_env.dialogs->answerText(picture);
    // A double-click on Panel1 also opens the file prompt; the saved bytes are then stored, and
    // Image1 shows them again.
    QTest::mouseDClick(window.findChild<QFrame *>("Panel1"), Qt::LeftButton);
    QTest::mouseClick(button(window, "Button3"), Qt::LeftButton);
    QCOMPARE(m_env.dialogs->last().text, QStringLiteral("Registro atualizado com sucesso!"));
    QVERIFY(!SelectValue(m_env.db, "select FOTO from CLIENTES").toByteArray().isEmpty());
    QVERIFY(!window.findChild<QLabel *>("Image1")->pixmap().isNull());
}

void TestClienteWindow::searchLandsOnFirstNameStartingWithText()
{
    // The dataset follows ID order: Ana, Amaral, Mariana, Marcos. Typing "mar" matches
    // case-insensitively and lands on Mariana, the first name starting with it. Down moves to
    // Marcos, and two Ups pass back through Mariana to Amaral.
    addCustomer(1, "Ana");
    addCustomer(2, "Amaral");
    addCustomer(3, "Mariana");
    addCustomer(4, "Marcos");
    TfrmCadCliente window;
    ShowAndActivate(window);
    // Earlier dialogs are cleared so this test starts with no recorded calls.
    m_env.dialogs->clear();
    // The search is parented to the register, so it is destroyed with it.
    auto *search = new TfrmPesquisa(&window);
    search->show();
    QCOMPARE(search->windowTitle(), QStringLiteral("Localizar cliente"));
    auto *edit = search->findChild<QLineEdit *>("Edit1");
    QTest::keyClicks(edit, "mar");
    ClientDataSet &customers = SharedDataSet(CustomersDataSet);
    QCOMPARE(customers.text("NOME"), QStringLiteral("Mariana"));
    QTest::keyClick(edit, Qt::Key_Down);
    QCOMPARE(customers.text("NOME"), QStringLiteral("Marcos"));
    QTest::keyClick(edit, Qt::Key_Up);
    QTest::keyClick(edit, Qt::Key_Up);
    QCOMPARE(customers.text("NOME"), QStringLiteral("Amaral"));
    // The register stands on the chosen customer.
    QCOMPARE(window.findChild<DBEdit *>("DBEdit2")->text(), QStringLiteral("Amaral"));
    auto *grid = search->findChild<DBGrid *>("DBGrid1");
    // The click makes the cell current before the double-click, and the double-click closes the
    // search.
    const QPoint cell = grid->visualRect(grid->model()->index(1, 1)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
    QVERIFY(!search->isVisible());
}

void TestClienteWindow::pickerWritesCustomerIntoCurrentSale()
{
    addCustomer(1, "Ana");
    addCustomer(2, "Bruno");
    // The open sale with ID 7 is inserted straight into the table, so the shared CDSvenda must be
    // refreshed to hold it before the picker writes into it.
    DB_CHECK(
        ExecSql(m_env.db, "insert into PONTOVENDA (ID, STATUS, TIPO) values (7, 0, 'Venda')"));
    ClientDataSet &sales = SharedDataSet("CDSvenda");
    sales.refresh();
    QVERIFY(WindowRegistry::has(CustomerPickerWindow));
    TfrmClientes picker;
    ShowAndActivate(picker);
    QCOMPARE(picker.windowTitle(), QStringLiteral("Clientes Cadastrados"));
    // "bru" answers the name prompt raised by Pesquisar; the grid's current row then stands on
    // Bruno, and the click uses that row's cell.
    m_env.dialogs->answerText("bru");
    picker.findChild<QAction *>("Pesquisar")->trigger();
    QCOMPARE(m_env.dialogs->last().caption, QStringLiteral("Nome do Cliente"));
    QCOMPARE(m_env.dialogs->last().text, QStringLiteral("Digite o Nome do Cliente"));
    auto *grid = picker.findChild<DBGrid *>("DBGrid1");
    const QPoint cell = grid->visualRect(grid->currentIndex()).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
    QVERIFY(!picker.isVisible());
    // Choosing a customer writes both the name and the ID into the sale, so the result is
    // "Bruno/2".
    QCOMPARE(
        SelectValue(m_env.db, "select CLIENTE || '/' || ID_CLIENTE from PONTOVENDA").toString(),
        QStringLiteral("Bruno/2"));
}

void TestClienteWindow::purchasesAndStatementFilterAndTotal()
{
    addCustomer(1, "Ana");
    addCustomer(2, "Bruno");
    const QDate today = QDate::currentDate();
    const QDate old = today.addDays(-40);
    // Totals are stored as text in mixed forms, with or without "R$". The lists show them
    // uniformly, e.g. "10,25" appears as "R$ 10,25". Customer 1's sales add to 1.234,50 + 10,25 =
    // 1.244,75.
    const auto sale = [&](int id, int customer, const QString &total, const QDate &day) {
        DB_CHECK(ExecSql(m_env.db,
                         "insert into PONTOVENDA (ID, ID_CLIENTE, TOTAL, DT_FILTRO, STATUS) "
                         "values (?, ?, ?, ?, 1)",
                         {id, customer, total, day.toString(Qt::ISODate)}));
    };
    sale(1, 1, "R$ 1.234,50", today);
    sale(2, 1, "10,25", old);
    sale(3, 2, "R$ 99,99", today);
    const auto cash = [&](int id, int person, const QString &origin, const QString &value,
                          const QDate &day, const QString &name) {
        DB_CHECK(ExecSql(m_env.db,
                         "insert into CAIXA (ID, ID_USUARIO, ORIGEM, VALOR, DATA, NOME, TIPO) "
                         "values (?, ?, ?, ?, ?, ?, 'CREDITO')",
                         {id, person, origin, value, day, name}));
    };
    cash(1, 1, "VENDAS", "R$ 1.234,50", today, QString());
    cash(2, 1, "VENDAS", "10,25", old, QString());
    cash(3, 2, "VENDAS", "R$ 99,99", today, QString());
    // A supplier with the same number: its paid bill never shows for the customer.
    cash(4, 1, "Tecidos SA", "-R$ 500,00", today, "Tecidos SA");

    TfrmCadCliente window;
    ShowAndActivate(window);
    ClientDataSet &customers = SharedDataSet(CustomersDataSet);
    QVERIFY(customers.locate("ID", 1));
    // Each case pairs a button with the modal list it opens: the caption, the column read, all
    // values of customer 1, the values left after the period filter, and both total texts.
    struct Case
    {
        const char *button;
        const char *caption;
        const char *column;
        QStringList all;
        QStringList period;
        const char *allTotal;
        const char *periodTotal;
    };
    const QList<Case> cases = {
        {"Button5",
         "Lista de Compras",
         "TOTAL",
         {"R$ 1.234,50", "R$ 10,25"},
         {"R$ 1.234,50"},
         "Total: R$ 1.244,75",
         "Total: R$ 1.234,50"},
        {"Button6",
         "Extrato do Cliente",
         "VALOR",
         {"R$ 1.234,50", "R$ 10,25"},
         {"R$ 1.234,50"},
         "Total: R$ 1.244,75",
         "Total: R$ 1.234,50"},
    };
    for (const Case &each : cases) {
        bool ran = false;
        // The list opens modally, so the click below does not return until it closes. A zero-delay
        // timer queued before the click runs inside that modal loop and checks the list there.
        QTimer::singleShot(0, [&] {
            auto *list = qobject_cast<PersonListWindow *>(QApplication::activeModalWidget());
            QVERIFY(list);
            // A failed QVERIFY only returns from the lambda, so ran is checked after the click to
            // show the checks actually ran.
            ran = true;
            QCOMPARE(list->windowTitle(), QString::fromUtf8(each.caption));
            QStringList shown = gridColumn(*list, each.column);
            // Both sides are sorted because the order of the unfiltered list is not part of the
            // check.
            shown.sort();
            QStringList all = each.all;
            all.sort();
            QCOMPARE(shown, all);
            QCOMPARE(list->totalText(), QString::fromUtf8(each.allTotal));
            // Button1 filters by the date pickers. Their starting range keeps today's entry and
            // drops the one 40 days back; moving the start a day before the old date brings both
            // back.
            QTest::mouseClick(list->findChild<QPushButton *>("Button1"), Qt::LeftButton);
            QCOMPARE(gridColumn(*list, each.column), each.period);
            QCOMPARE(list->totalText(), QString::fromUtf8(each.periodTotal));
            list->findChild<QDateEdit *>("DateTimePicker1")->setDate(old.addDays(-1));
            QTest::mouseClick(list->findChild<QPushButton *>("Button1"), Qt::LeftButton);
            QCOMPARE(list->totalText(), QString::fromUtf8(each.allTotal));
            // Button2 also shows every entry of the customer, so the total returns to 1.244,75.
            QTest::mouseClick(list->findChild<QPushButton *>("Button2"), Qt::LeftButton);
            QCOMPARE(list->totalText(), QString::fromUtf8(each.allTotal));
            list->close();
        });
        QTest::mouseClick(button(window, each.button), Qt::LeftButton);
        QVERIFY(ran);
    }
    // The filters stay set on the shared lists after the windows close.
    QCOMPARE(SharedDataSet("CDSvenda").recordCount(), 2);
    QCOMPARE(SharedDataSet("CDScaixa").recordCount(), 2);
    QVERIFY(SharedDataSet("CDScaixa").filterText().contains("VENDAS"));

    // The second customer sees only their own.
    QVERIFY(customers.locate("ID", 2));
    // The statement computes its total while it is built, without being shown, so customer 2 sees
    // only their own R$ 99,99.
    TfrmExtratoCadCliente statement;
    QCOMPARE(statement.totalText(), QStringLiteral("Total: R$ 99,99"));
    QCOMPARE(gridColumn(statement, "VALOR"), QStringList({"R$ 99,99"}));
}

void TestClienteWindow::emptyListsTotalZeroWithoutAddingRows()
{
    addCustomer(1, "Ana");
    // Ana has no sales or cash entries, so both lists are empty and each total must read R$ 0,00.
    SharedDataSet(CustomersDataSet).open();
    TfrmComprasCadCliente purchases;
    QCOMPARE(purchases.totalText(), QStringLiteral("Total: R$ 0,00"));
    TfrmExtratoCadCliente statement;
    QCOMPARE(statement.totalText(), QStringLiteral("Total: R$ 0,00"));
    // Working out the totals must leave both shared lists empty, in Browse state, and with no
    // pending changes.
    for (const char *name : {"CDSvenda", "CDScaixa"}) {
        ClientDataSet &list = SharedDataSet(name);
        QCOMPARE(list.recordCount(), 0);
        QCOMPARE(list.state(), ClientDataSet::State::Browse);
        QCOMPARE(list.changeCount(), 0);
    }
}

void TestClienteWindow::birthdaysOfTheDay_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QStringList>("names");
    // Leda, born 29/02, is listed only on a leap day. On 28/02 of a common year only Teo shows,
    // and 01/03 lists nobody, so her birthday is not moved to another day. Ugo has no birth date
    // and never matches.
    QTest::newRow("leap day") << QDate(2024, 2, 29) << QStringList({"Leda"});
    QTest::newRow("28/02 of a common year") << QDate(2023, 2, 28) << QStringList({"Teo"});
    QTest::newRow("01/03 of a common year") << QDate(2023, 3, 1) << QStringList();
    QTest::newRow("no one") << QDate(2023, 7, 15) << QStringList();
}

void TestClienteWindow::birthdaysOfTheDay()
{
    QFETCH(QDate, day);
    QFETCH(QStringList, names);
    addCustomer(1, "Leda", "1996-02-29");
    addCustomer(2, "Teo", "1980-02-28");
    addCustomer(3, "Ugo");
    ClientDataSet &customers = SharedDataSet(CustomersDataSet);
    customers.open();
    {
        // The day is passed to the constructor, so the rows do not depend on today's date.
        TfrmListaAniversariante window(nullptr, day);
        ShowAndActivate(window);
        QCOMPARE(window.windowTitle(), QStringLiteral("Aniversariantes do dia"));
        QCOMPARE(gridColumn(window, "NOME"), names);
        // The window filters the shared customer dataset itself, so its record count equals the
        // number of names listed.
        QCOMPARE(customers.recordCount(), names.size());
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
    }
    // The whole list is back once the window is gone.
    QCOMPARE(customers.recordCount(), 3);
    // Destroying the window restores the dataset's command text to CustomersQuery and brings back
    // all three customers.
    QCOMPARE(customers.commandText(), QString(CustomersQuery));
}

void TestClienteWindow::customerPrintShowsItsValues()
{
    addCustomer(1, "Ana Souza", "1990-05-17");
    DB_CHECK(ExecSql(m_env.db, "update CLIENTES set CPF = '123.456.789-00' where ID = 1"));
    ClientDataSet &customers = SharedDataSet(CustomersDataSet);
    customers.open();
    ReportDocument document;
    DB_CHECK(document = BuildReport(PersonCardLayout(ReadCustomerCard(m_env.db, customers)),
                                    ReportRows()));
    const QString path = QDir(m_env.folderPath()).filePath("cliente.pdf");
    QVERIFY(WriteReportPdf(document, path));
    const QString text = PdfText(path);
    // The birth date prints as day/month/year, so 1990-05-17 appears as 17/05/1990.
    for (const char *expected : {"Cadastro do Cliente", "Ana Souza", "CPF:", "123.456.789-00",
                                 "Data Nascimento:", "17/05/1990"}) {
        QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    }

    // Birthday print lists the names.
    customers.close();
    customers.setCommandText(CustomersQuery);
    customers.open();
    DB_CHECK(document = BuildReport(BirthdayListLayout(), DataSetReportSource(customers)));
    QVERIFY(WriteReportPdf(document, path));
    QVERIFY(PdfText(path).contains("Clientes Aniversariantes do Dia"));
    QVERIFY(PdfText(path).contains("Ana Souza"));
}

QTEST_MAIN(TestClienteWindow)
#include "tst_clientewindow.moc"
