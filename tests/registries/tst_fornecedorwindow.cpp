// The supplier register, its categories, orders and statement, driven
// through their controls.
#include "data/clientdataset.h"
#include "data/dmconexao.h"
#include "registries/comprasextrato.h"
#include "registries/fornecedorwindow.h"
#include "registries/pesquisawindow.h"
#include "registries/registriesnames.h"
#include "registries/registryprints.h"
#include "reports/datasetreportsource.h"
#include "reports/reportbuilder.h"
#include "reports/reportpainter.h"
#include "tests/support/pdftext.h"
#include "tests/support/testdatabase.h"
#include "tests/support/windowtestenvironment.h"
#include "ui/dbcombobox.h"
#include "ui/dbedit.h"
#include "ui/dbgrid.h"
#include "ui/scripteddialogs.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// On the box itself: a click beside its text does not toggle it.
void clickActive(QWidget &window)
{
    // QVERIFY returns only from this helper, so a missing box lets the calling test go on to its
    // next step. The click lands 6 pixels in from the box's left edge, at its middle row.
    auto *box = window.findChild<QCheckBox *>("CheckBox1");
    QVERIFY(box);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

} // namespace

// Each slot starts from the rows init seeds and ends with cleanup stopping m_env, so no test sees
// another's inserts. m_env also holds the scripted dialogs whose calls the tests read.
class TestFornecedorWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void newSupplierIsStoredWithTodayAndItsFlag();
    void saveWithNothingEditedStoresTheFlag();
    void refusedSaveShowsTheError();
    void cuttingCostShowsOnlyForCuttersAndIsKept();
    void newCategoryShowsInTheBox();
    void searchAndBoxLengths();
    void ordersAndStatementFilterAndTotal();
    void supplierPrintHasItsNotes();

private:
    QPushButton *button(QWidget &window, const char *name);

    WindowTestEnvironment m_env;
};

// QtTest calls this before every test function. It seeds two suppliers, both active: 1 in
// 'Tecidos' with no cost, and 2 in 'Corte' with cost '1,25'. That is why the window counts 2 and a
// new supplier gets ID 3. The module opens after the inserts, at user level 1.
void TestFornecedorWindow::init()
{
    m_env.openDatabase();
    DB_CHECK(ExecSql(m_env.db, "insert into CAT_FORN (ID, CATEGORIA) values (1, 'Tecidos')"));
    DB_CHECK(ExecSql(m_env.db, "insert into CAT_FORN (ID, CATEGORIA) values (2, 'Corte')"));
    DB_CHECK(ExecSql(m_env.db, "insert into FORNECEDOR (ID, NOME, CATEGORIA, STATUS, CUSTO) "
                               "values (1, 'Malhas Sul', 'Tecidos', 1, null)"));
    DB_CHECK(ExecSql(m_env.db, "insert into FORNECEDOR (ID, NOME, CATEGORIA, STATUS, CUSTO) "
                               "values (2, 'Corte Rapido', 'Corte', 1, '1,25')"));
    m_env.openModule({.userLevel = 1});
}

// Runs after every test function, including a failed one, so the next init starts over.
void TestFornecedorWindow::cleanup()
{
    m_env.stop();
}

// Q_ASSERT only checks in builds with asserts; elsewhere a wrong name hands null to the caller.
QPushButton *TestFornecedorWindow::button(QWidget &window, const char *name)
{
    auto *result = window.findChild<QPushButton *>(name);
    Q_ASSERT(result);
    return result;
}

void TestFornecedorWindow::newSupplierIsStoredWithTodayAndItsFlag()
{
    TfrmFornecedor window;
    ShowAndActivate(window);
    QCOMPARE(window.windowTitle(), QStringLiteral("Cadastro de Fornecedor"));
    QCOMPARE(window.findChild<QLabel *>("Label1")->text(),
             QStringLiteral("Nº de fornecedores cadastrados: 2"));
    // Button1 starts a new record and stays disabled while it is being entered; it is enabled
    // again once Button2 has saved it.
    QTest::mouseClick(button(window, "Button1"), Qt::LeftButton);
    QVERIFY(!button(window, "Button1")->isEnabled());
    auto *name = window.findChild<DBEdit *>("DBEdit2");
    QCOMPARE(name->dataField(), QStringLiteral("NOME"));
    name->setFocus();
    QTest::keyClicks(name, "Aviamentos Lima");
    // The click leaves the box unchecked, which is stored as STATUS 0.
    clickActive(window);
    QVERIFY(!window.findChild<QCheckBox *>("CheckBox1")->isChecked());
    QTest::mouseClick(button(window, "Button2"), Qt::LeftButton);
    QCOMPARE(m_env.dialogs->texts(), QStringList({"Registro Inserido com sucesso"}));
    // The date is compared inside the query, so one string checks the name, the flag and that DATA
    // is today: a wrong date gives 'erro' instead of 'hoje'.
    QCOMPARE(SelectValue(m_env.db,
                         "select NOME || '/' || STATUS || '/' || iif(DATA = ?, 'hoje', 'erro') "
                         "from FORNECEDOR where ID = 3",
                         {QDate::currentDate()})
                 .toString(),
             QStringLiteral("Aviamentos Lima/0/hoje"));
    QVERIFY(button(window, "Button1")->isEnabled());
}

void TestFornecedorWindow::saveWithNothingEditedStoresTheFlag()
{
    TfrmFornecedor window;
    ShowAndActivate(window);
    // Saving at once, without any edit, still gives exactly one dialog, and it carries the insert
    // text.
    QTest::mouseClick(button(window, "Button2"), Qt::LeftButton);
    QCOMPARE(m_env.dialogs->calls().size(), 1);
    QCOMPARE(m_env.dialogs->last().text, QStringLiteral("Registro Inserido com sucesso"));
    // The edit the save needed renamed the button, for as long as the window is open.
    QCOMPARE(button(window, "Button2")->text(), QStringLiteral("ATUALIZAR"));
    // Both seeded suppliers still count as active, so this save did not clear the current
    // supplier's flag.
    QCOMPARE(SelectValue(m_env.db, "select count(*) from FORNECEDOR where STATUS = 1").toInt(), 2);
}

void TestFornecedorWindow::refusedSaveShowsTheError()
{
    TfrmFornecedor window;
    ShowAndActivate(window);
    // Another workstation changes the supplier after this one read it.
    Connection other;
    // embeddedParams on the window's database name opens a separate connection to the same data,
    // closed again before the window saves.
    DB_CHECK(other.open(TestDatabase::embeddedParams(m_env.db.databaseName())));
    DB_CHECK(ExecSql(other, "update FORNECEDOR set CIDADE = 'Americana' where ID = 1"));
    other.close();
    // The click gives the window a change of its own to write when Button2 is pressed.
    clickActive(window);
    QTest::mouseClick(button(window, "Button2"), Qt::LeftButton);
    QCOMPARE(m_env.dialogs->calls().size(), 1);
    QCOMPARE(m_env.dialogs->last().kind, DialogCall::Kind::Error);
    QVERIFY(!m_env.dialogs->texts().contains("Registro Inserido com sucesso"));
    // The other connection's city stays and STATUS is still 1, so none of the window's change was
    // written.
    QCOMPARE(SelectValue(m_env.db, "select CIDADE || '/' || STATUS from FORNECEDOR where ID = 1")
                 .toString(),
             QStringLiteral("Americana/1"));
}

void TestFornecedorWindow::cuttingCostShowsOnlyForCuttersAndIsKept()
{
    TfrmFornecedor window;
    ShowAndActivate(window);
    // The window works on the shared suppliers data set, so moving that data set with locate
    // changes the record the window shows.
    ClientDataSet &suppliers = SharedDataSet(SuppliersDataSet);
    auto *cost = window.findChild<DBEdit *>("DBEdit15");
    QCOMPARE(cost->dataField(), QStringLiteral("CUSTO"));
    // Supplier 1 is in 'Tecidos', so the cost box is hidden; supplier 2 is in 'Corte', so the box
    // shows together with LabelCusto.
    QVERIFY(suppliers.locate("ID", 1));
    QVERIFY(!cost->isVisible());
    QVERIFY(suppliers.locate("ID", 2));
    QVERIFY(cost->isVisible());
    QVERIFY(window.findChild<QLabel *>("LabelCusto")->isVisible());
    auto *category = window.findChild<DBComboBox *>("DBComboBox2");
    category->setFocus();
    // Typing a category other than 'Corte' hides the cost box at once, before any save.
    QTest::keyClicks(category, "Tecidos");
    QCOMPARE(category->currentText(), QStringLiteral("Tecidos"));
    QVERIFY(!cost->isVisible());
    QTest::mouseClick(button(window, "Button2"), Qt::LeftButton);
    // The stored cost is still '1,25' after the save, so hiding the box does not clear CUSTO.
    QCOMPARE(SelectValue(m_env.db, "select CATEGORIA || '/' || CUSTO from FORNECEDOR where ID = 2")
                 .toString(),
             QStringLiteral("Tecidos/1,25"));
}

void TestFornecedorWindow::newCategoryShowsInTheBox()
{
    TfrmFornecedor window;
    ShowAndActivate(window);
    // The category window is modal, so the trigger below blocks until it closes, and the zero
    // timer fires inside its event loop to drive it. QVERIFY in the lambda returns only from the
    // lambda, so ran shows afterwards that it reached the window.
    bool ran = false;
    QTimer::singleShot(0, [&] {
        auto *categories = qobject_cast<TfrmCadCatFornecedor *>(QApplication::activeModalWidget());
        QVERIFY(categories);
        ran = true;
        QCOMPARE(categories->windowTitle(), QStringLiteral("Cadastrar Categoria"));
        auto *save = categories->findChild<QPushButton *>("Button1");
        // Save stays disabled until Novo starts a record.
        QVERIFY(!save->isEnabled());
        categories->findChild<QAction *>("Novo")->trigger();
        QVERIFY(save->isEnabled());
        auto *edit = categories->findChild<DBEdit *>("DBEdit1");
        QTest::keyClicks(edit, "Estamparia");
        QTest::mouseClick(save, Qt::LeftButton);
        // Closing ends the modal loop, which lets the trigger return.
        categories->close();
    });
    window.findChild<QAction *>("Categoria")->trigger();
    QVERIFY(ran);
    QCOMPARE(m_env.dialogs->last().text, QStringLiteral("Registrado com sucesso!"));
    auto *category = window.findChild<DBComboBox *>("DBComboBox2");
    // The new category is in the supplier window's box without reopening the window. It is stored
    // as ID 3, after the two seeded categories.
    QVERIFY(category->findText("Estamparia") >= 0);
    QCOMPARE(SelectValue(m_env.db, "select CATEGORIA from CAT_FORN where ID = 3").toString(),
             QStringLiteral("Estamparia"));
}

void TestFornecedorWindow::searchAndBoxLengths()
{
    TfrmFornecedor window;
    ShowAndActivate(window);
    // Each field is paired with the number of characters its box keeps when 25 digits are typed
    // into it; for example, 25 ones in the CNPJ box leave 18 characters.
    const QList<QPair<QString, int>> lengths = {{"TELEFONE", 14}, {"CELULAR", 15},
                                                {"CELULAR2", 15}, {"CNPJ", 18},
                                                {"CPF", 14},      {"DATA", 10}};
    // Button1 starts a new record, so the typing goes into that record.
    QTest::mouseClick(button(window, "Button1"), Qt::LeftButton);
    for (const auto &[field, length] : lengths) {
        bool found = false;
        // Every box bound to the field is checked; found fails the test with the field's name when
        // no box is bound to it.
        for (DBEdit *edit : window.findChildren<DBEdit *>()) {
            if (edit->dataField() == field) {
                edit->setFocus();
                QTest::keyClicks(edit, QString(25, QLatin1Char('1')));
                QCOMPARE(edit->text().size(), length);
                found = true;
            }
        }
        QVERIFY2(found, qPrintable(field));
    }
    // The unsaved new record is dropped before searching, so the search moves over the two stored
    // suppliers.
    SharedDataSet(SuppliersDataSet).cancel();
    TfrmPesquisaForn search(&window);
    search.show();
    QCOMPARE(search.windowTitle(), QStringLiteral("Localizar Fornecedor"));
    // Lower-case "corte" still moves the shared data set to 'Corte Rapido'.
    QTest::keyClicks(search.findChild<QLineEdit *>("Edit1"), "corte");
    QCOMPARE(SharedDataSet(SuppliersDataSet).text("NOME"), QStringLiteral("Corte Rapido"));
}

void TestFornecedorWindow::ordersAndStatementFilterAndTotal()
{
    const QDate today = QDate::currentDate();
    const QDate old = today.addDays(-30);
    const auto order = [&](int id, int supplier, const QString &total, const QDate &day) {
        DB_CHECK(ExecSql(m_env.db,
                         "insert into PEDIDO (ID, ID_FORNECEDOR, TOTAL, DATA, STATUS) "
                         "values (?, ?, ?, ?, 0)",
                         {id, supplier, total, day}));
    };
    // Supplier 1 has one order today and one 30 days back, the second without the "R$" prefix;
    // order 3 belongs to supplier 2.
    order(1, 1, "R$ 200,10", today);
    order(2, 1, "300,20", old);
    order(3, 2, "R$ 50,00", today);
    const auto cash = [&](int id, int person, const QString &name, const QString &origin,
                          const QString &value) {
        DB_CHECK(ExecSql(m_env.db,
                         "insert into CAIXA (ID, ID_USUARIO, NOME, ORIGEM, VALOR, DATA, TIPO) "
                         "values (?, ?, ?, ?, ?, ?, 'DEBITO')",
                         {id, person, name, origin, value, today}));
    };
    // Only this row is expected in the supplier's statement; it repeats the supplier's name in
    // NOME and ORIGEM.
    cash(1, 1, "Malhas Sul", "Malhas Sul", "-R$ 200,10");
    // The customer number 1's sale: never in the supplier's statement.
    cash(2, 1, QString(), "VENDAS", "R$ 80,00");
    TfrmFornecedor window;
    ShowAndActivate(window);
    QVERIFY(SharedDataSet(SuppliersDataSet).locate("ID", 1));
    {
        TfrmComprasCadFornecedor orders(&window);
        QCOMPARE(orders.windowTitle(), QStringLiteral("Lista de Pedidos"));
        // Both of supplier 1's orders are summed whatever their prefix: 200,10 + 300,20 = 500,30.
        // Supplier 2's 50,00 is left out.
        QCOMPARE(orders.totalText(), QStringLiteral("Total: R$ 500,30"));
        // Button1 filters the list down to today's order, leaving 200,10.
        QTest::mouseClick(orders.findChild<QPushButton *>("Button1"), Qt::LeftButton);
        QCOMPARE(orders.totalText(), QStringLiteral("Total: R$ 200,10"));
    }
    // CDSpedido keeps the filtered list after the orders window is gone, and the print below is
    // built from it.
    QCOMPARE(SharedDataSet("CDSpedido").recordCount(), 1);
    TfrmExtratoCadFornecedor statement(&window);
    QCOMPARE(statement.windowTitle(), QStringLiteral("Extrato do Fornecedor"));
    // The statement total is the supplier's one row, and Button1 leaves it unchanged.
    QCOMPARE(statement.totalText(), QStringLiteral("Total: -R$ 200,10"));
    QCOMPARE(SharedDataSet("CDScaixa").recordCount(), 1);
    QTest::mouseClick(statement.findChild<QPushButton *>("Button1"), Qt::LeftButton);
    QCOMPARE(statement.totalText(), QStringLiteral("Total: -R$ 200,10"));

    // The orders print lists what is listed, with the total.
    ReportDocument document;
    // The value 20010 shows in the print as "Total: R$ 200,10".
    DB_CHECK(document = BuildReport(OrderListLayout("Malhas Sul", 20010),
                                    DataSetReportSource(SharedDataSet("CDSpedido"))));
    const QString path = QDir(m_env.folderPath()).filePath("pedidos.pdf");
    QVERIFY(WriteReportPdf(document, path));
    const QString text = PdfText(path);
    for (const char *expected :
         {"Lista de Pedidos", "Malhas Sul", "R$ 200,10", "Total: R$ 200,10"}) {
        QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    }
    // The order that the date filter removed is not printed.
    QVERIFY(!text.contains("300,20"));
}

void TestFornecedorWindow::supplierPrintHasItsNotes()
{
    // The note is written before the shared data set is opened, so the open reads it.
    DB_CHECK(ExecSql(m_env.db, "update FORNECEDOR set OBS = 'Entrega as tercas' where ID = 1"));
    ClientDataSet &suppliers = SharedDataSet(SuppliersDataSet);
    suppliers.open();
    QVERIFY(suppliers.locate("ID", 1));
    ReportDocument document;
    // No rows are passed: the card's contents come from the supplier record read into the layout.
    DB_CHECK(document = BuildReport(PersonCardLayout(ReadSupplierCard(suppliers)), ReportRows()));
    const QString path = QDir(m_env.folderPath()).filePath("fornecedor.pdf");
    QVERIFY(WriteReportPdf(document, path));
    const QString text = PdfText(path);
    for (const char *expected :
         {"Cadastro do Fornecedor", "Malhas Sul", "Obsr.:", "Entrega as tercas", "CNPJ:"}) {
        QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    }
}

QTEST_MAIN(TestFornecedorWindow)
#include "tst_fornecedorwindow.moc"
