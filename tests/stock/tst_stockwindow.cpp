// The stock control window, driven through its controls.
#include "stock/stockwindow.h"
#include "tests/stock/stockfixture.h"
#include "tools/demodata.h"
#include "ui/dbedit.h"
#include "ui/dbgrid.h"
#include "ui/dbradiogroup.h"
#include "ui/windowregistry.h"
#include "ui/windowsetup.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Finds the label whose buddy is the given control, which is the caption shown for it. Returns
// null when no label points at it, and callers read the text straight away.
QLabel *CaptionOf(QWidget *window, QWidget *box)
{
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (label->buddy() == box) {
            return label;
        }
    }
    return nullptr;
}

// Matches the action text exactly, & mnemonics included, among the actions under the window's menu
// bar. A null result is how tests tell that an entry was not built at all.
QAction *MenuEntry(QWidget *window, const QString &caption)
{
    for (QAction *action : window->findChild<QMenuBar *>()->findChildren<QAction *>()) {
        if (action->text() == caption) {
            return action;
        }
    }
    return nullptr;
}

// Reads the grid's column titles, in column order, from its model's horizontal header.
QStringList GridTitles(DBGrid *grid)
{
    QStringList titles;
    for (int i = 0; i < grid->dataModel()->columnCount(); ++i) {
        titles << grid->dataModel()->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    return titles;
}

// Presses Enter from box to box, as a user going through the form does,
// until the focus reaches the box named last.
void EnterThrough(QWidget &window, const QString &from, const QString &last)
{
    auto *start = window.findChild<QWidget *>(from);
    QVERIFY(start);
    start->setFocus();
    // Focus changes arrive through events, so the check retries until the start box really has
    // focus.
    QTRY_COMPARE(QApplication::focusWidget(), start);
    // Enter is pressed on the focused box before its name is checked, so the last box also gets
    // its Enter. The 30-press cap turns a focus loop into a failure instead of a hang.
    for (int presses = 0; presses < 30; ++presses) {
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused);
        QTest::keyClick(focused, Qt::Key_Return);
        if (focused->objectName() == last) {
            return;
        }
    }
    QFAIL("Enter never reached the last box");
}

// Stands in for a window built elsewhere in the program; only its name counts.
class StandInWindow : public QDialog
{
};

} // namespace

class TestStockWindow : public QObject
{
    Q_OBJECT

private slots:
    // The fixture starts at its default level before each test function and data row, and stops
    // after it.
    void init() { DB_CHECK(m_fixture.start()); }
    void cleanup() { m_fixture.stop(); }
    void levelDecidesWhatOpens_data();
    void levelDecidesWhatOpens();
    void opensOnTheAskedReference();
    void marginAndPrice_data();
    void marginAndPrice();
    void numberBoxesTakeOnlyNumbers_data();
    void numberBoxesTakeOnlyNumbers();
    void enterThroughTheBoxes_data();
    void enterThroughTheBoxes();
    void newProductWithATakenReference();
    void newProductIsSaved();
    void deleteRemovesColoursAndCosts();
    void deleteMovesToANeighbour_data();
    void deleteMovesToANeighbour();
    void deletingTheLastProductLeavesNothingToType();
    void completesSupplierFromTheProducts();
    void lowStockWarning_data();
    void lowStockWarning();
    void lowStockWarningWhenStockIsTyped_data();
    void lowStockWarningWhenStockIsTyped();
    void lowStockWarningOnceAfterEachShowing_data();
    void lowStockWarningOnceAfterEachShowing();
    void productWithColours();
    void elasticVariant();
    void pictureUpTo500PixelsHigh_data();
    void pictureUpTo500PixelsHigh();
    void barcodeNumber();
    void searchesAndFilters();
    void menuShowsRegisteredWindows();
    void closeAsksToSave_data();
    void closeAsksToSave();
    void screenshotOnTheDemoDatabase();

private:
    // A missing control stops the whole run with qFatal instead of returning null, so calls can be
    // chained on the result.
    template <class T> T *child(QWidget &window, const char *name)
    {
        T *found = window.findChild<T *>(QString::fromLatin1(name));
        if (!found) {
            qFatal("no control %s", name);
        }
        return found;
    }
    // Reads the stored text from the database rather than from the window. The column name is
    // pasted into the SQL, and callers only pass literal column names.
    QString productText(int id, const QString &column)
    {
        return m_fixture.value("select " + column + " from ESTOQUE where ID = ?", id).toString();
    }

    StockFixture m_fixture;
};

void TestStockWindow::levelDecidesWhatOpens_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<bool>("costsShown");
    // At level 0 the window refuses to open. Level 1 opens without the cost controls, and level 2
    // opens with them.
    QTest::newRow("level 0") << 0 << false << false;
    QTest::newRow("level 1") << 1 << true << false;
    QTest::newRow("level 2") << 2 << true << true;
}

void TestStockWindow::levelDecidesWhatOpens()
{
    QFETCH(int, level);
    QFETCH(bool, opens);
    QFETCH(bool, costsShown);
    // init already started the fixture at the default level, so it is restarted at the level under
    // test.
    m_fixture.stop();
    DB_CHECK(m_fixture.start(level));
    DB_CHECK(m_fixture.addProduct("A1", {{"CUSTO", "10"}}));
    TfrmEstoquePrincipal window;
    QCOMPARE(!WasRefused(&window), opens);
    QCOMPARE(m_fixture.dialogs->texts().contains("Acesso não Permitido!"), !opens);
    if (opens) {
        QCOMPARE(window.windowTitle(), QString("Controle de Estoque"));
        for (const char *name : {"DBEdit10", "DBEdit11", "DBEdit13", "Button1"}) {
            // The window is never shown, so isHidden is used: isVisible would be false for every
            // control.
            QCOMPARE(!child<QWidget>(window, name)->isHidden(), costsShown);
        }
        QCOMPARE(child<DBEdit>(window, "DBEdit2")->text(), QString("A1"));
    }
}

void TestStockWindow::opensOnTheAskedReference()
{
    for (const char *ref : {"A1", "B2", "C3"}) {
        DB_CHECK(m_fixture.addProduct(ref));
    }
    TfrmEstoquePrincipal window("B2");
    // Of three products, the window opens on the asked B2. Saving starts disabled because nothing
    // has been edited.
    QCOMPARE(child<DBEdit>(window, "DBEdit2")->text(), QString("B2"));
    QCOMPARE(child<QLabel>(window, "label18")->text(), QString("Nº de Itens cadastrados: 3"));
    QVERIFY(!child<QPushButton>(window, "Button5")->isEnabled());
}

void TestStockWindow::marginAndPrice_data()
{
    QTest::addColumn<QString>("cost");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("margin");
    QTest::addColumn<QString>("message");

    // A typed margin gives the price as cost × (1 + margin): 10 × 1,5 = R$ 15,00. A typed price
    // gives the margin as (price − cost) / price: (8 − 10) / 8 = −25,00%, which raises the
    // warning, and (1500 − 1000) / 1500 = 33,33%. On cost 0, the typed price is kept unformatted
    // and the margin stays at 30%.
    QTest::newRow("margin 50 on 10") << "R$ 10,00"
                                     << "DBEdit11"
                                     << "50"
                                     << "R$ 15,00"
                                     << "50%"
                                     << "";
    QTest::newRow("price 8 on 10") << "10"
                                   << "DBEdit13"
                                   << "8"
                                   << "R$ 8,00"
                                   << "-25,00%"
                                   << "Seu lucro está NEGATIVO";
    QTest::newRow("price 1.500,00 on 1000") << "1000"
                                            << "DBEdit13"
                                            << "R$ 1.500,00"
                                            << "R$ 1500,00"
                                            << "33,33%"
                                            << "";
    QTest::newRow("price on cost 0 keeps the margin") << "0"
                                                      << "DBEdit13"
                                                      << "12"
                                                      << "12"
                                                      << "30%"
                                                      << "";
}

void TestStockWindow::marginAndPrice()
{
    QFETCH(QString, cost);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    int id = 0;
    DB_CHECK(id = m_fixture.addProduct("M1", {{"CUSTO", cost}, {"M_LUCRO", "30%"}}));
    TfrmEstoquePrincipal window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *edit = child<DBEdit>(window, qPrintable(box));
    // Leave moves the focus out, which is when price and margin are recomputed.
    TypeInto(edit, typed);
    Leave(edit);
    QTEST(child<DBEdit>(window, "DBEdit13")->text(), "price");
    QTEST(child<DBEdit>(window, "DBEdit11")->text(), "margin");
    QCOMPARE(m_fixture.dialogs->texts().contains("Seu lucro está NEGATIVO"), !message.isEmpty());
    auto *save = child<QPushButton>(window, "Button5");
    QVERIFY(save->isEnabled());
    // An existing product's save button reads ATUALIZAR. It is disabled again after a successful
    // save, and the database then holds the same texts as the boxes.
    QCOMPARE(save->text(), QString("ATUALIZAR"));
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(m_fixture.dialogs->last().text, QString("Registrado com sucesso!"));
    QTEST(productText(id, "PRECO_VENDA"), "price");
    QTEST(productText(id, "M_LUCRO"), "margin");
    QVERIFY(!save->isEnabled());
}

void TestStockWindow::numberBoxesTakeOnlyNumbers_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");

    // Price and weight take digits and a comma, with at most two decimals: "1e308" loses its e and
    // "2,999" stops at "2,99". Stock and minimum take digits only, so "1,5" becomes "15".
    QTest::newRow("price letters") << "DBEdit13"
                                   << "abc"
                                   << "";
    QTest::newRow("price exponent") << "DBEdit13"
                                    << "1e308"
                                    << "1308";
    QTest::newRow("price third decimal") << "DBEdit13"
                                         << "2,999"
                                         << "2,99";
    QTest::newRow("weight letters") << "DBkg"
                                    << "abc"
                                    << "";
    QTest::newRow("weight") << "DBkg"
                            << "1,5x"
                            << "1,5";
    QTest::newRow("stock letters") << "DBEdit7"
                                   << "12abc"
                                   << "12";
    QTest::newRow("stock decimals") << "DBEdit7"
                                    << "1,5"
                                    << "15";
    QTest::newRow("minimum letters") << "DBEdit8"
                                     << "x3"
                                     << "3";
}

void TestStockWindow::numberBoxesTakeOnlyNumbers()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    DB_CHECK(m_fixture.addProduct("N1"));
    TfrmEstoquePrincipal window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *edit = child<DBEdit>(window, qPrintable(box));
    edit->setFocus();
    // The box is emptied first. Keys are then sent one at a time, so the filtering applies to each
    // keystroke.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), shown);
}

void TestStockWindow::enterThroughTheBoxes_data()
{
    QTest::addColumn<QString>("box"); // typed into before going on; empty for none
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("margin");
    QTest::addColumn<bool>("changed");

    // R$ 29,90 on a cost of R$ 17,55 is a margin of 41,30%; computing the
    // price back from that margin gives R$ 24,80.
    QTest::newRow("nothing typed") << ""
                                   << ""
                                   << "R$ 29,90"
                                   << "41,30%" << false;
    // Only a typed box is recomputed. Passing through without typing keeps the stored price and
    // margin, not the R$ 24,80 a recompute would give. A margin of 100 gives 17,55 × 2 = 35,10,
    // and a price of 35,10 gives (35,10 − 17,55) / 35,10 = 50,00%.
    QTest::newRow("margin typed") << "DBEdit11"
                                  << "100"
                                  << "R$ 35,10"
                                  << "100%" << true;
    QTest::newRow("price typed") << "DBEdit13"
                                 << "35,10"
                                 << "R$ 35,10"
                                 << "50,00%" << true;
}

void TestStockWindow::enterThroughTheBoxes()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(bool, changed);
    int id = 0;
    DB_CHECK(
        id = m_fixture.addProduct(
            "M2", {{"CUSTO", "R$ 17,55"}, {"M_LUCRO", "41,30%"}, {"PRECO_VENDA", "R$ 29,90"}}));
    TfrmEstoquePrincipal window;
    // Enter is delivered to the focused widget, so the window must be active, not just exposed.
    ShowAndActivate(window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    if (!box.isEmpty()) {
        TypeInto(child<DBEdit>(window, qPrintable(box)), typed);
    }
    // From the reference box, or on from the typed box, to the last box.
    EnterThrough(window, box.isEmpty() ? "DBEdit2" : box, "DBEdit9");
    QTEST(child<DBEdit>(window, "DBEdit13")->text(), "price");
    QTEST(child<DBEdit>(window, "DBEdit11")->text(), "margin");
    QVERIFY(!m_fixture.dialogs->texts().contains("Seu lucro está NEGATIVO"));
    auto *save = child<QPushButton>(window, "Button5");
    // Saving is offered only after a change. In the unchanged case the database keeps its original
    // texts, which match the ones shown.
    QCOMPARE(save->isEnabled(), changed);
    if (changed) {
        QTest::mouseClick(save, Qt::LeftButton);
    }
    QTEST(productText(id, "PRECO_VENDA"), "price");
    QTEST(productText(id, "M_LUCRO"), "margin");
}

void TestStockWindow::newProductWithATakenReference()
{
    DB_CHECK(m_fixture.addProduct("R10"));
    TfrmEstoquePrincipal window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(child<QPushButton>(window, "Button4"), Qt::LeftButton);
    // A new record starts with a minimum of "0", and its save button reads GRAVAR.
    QCOMPARE(child<DBEdit>(window, "DBEdit8")->text(), QString("0"));
    QCOMPARE(child<QPushButton>(window, "Button5")->text(), QString("GRAVAR"));
    auto *ref = child<DBEdit>(window, "DBEdit2");
    TypeInto(ref, "R10");
    Leave(ref);
    // Leaving the reference box with a reference that is already stored raises this message and
    // empties the box.
    QCOMPARE(m_fixture.dialogs->last().text,
             QString("Referência já cadastada na base de dados. "));
    QCOMPARE(ref->text(), QString());
    // An existing product keeps its reference when it is left.
    m_fixture.dialogs->clear();
    TypeInto(ref, "R11");
    Leave(ref);
    QVERIFY(m_fixture.dialogs->calls().isEmpty());
}

void TestStockWindow::newProductIsSaved()
{
    DB_CHECK(m_fixture.addProduct("A1"));
    TfrmEstoquePrincipal window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(child<QPushButton>(window, "Button4"), Qt::LeftButton);
    // The new record's id comes from the id box and must follow the existing product's id.
    const int id = child<DBEdit>(window, "DBEdit1")->text().toInt();
    QVERIFY(id > 1);
    TypeInto(child<DBEdit>(window, "DBEdit2"), "N1");
    TypeInto(child<DBEdit>(window, "DBEdit5"), "Camiseta gola V");
    // Radio button 1 stores SETOR "Vendas". The minimum left untouched is stored as "0".
    child<DBRadioGroup>(window, "DBRadioGroup1")->button(1)->click();
    TypeInto(child<DBEdit>(window, "DBEdit7"), "12");
    QTest::mouseClick(child<QPushButton>(window, "Button5"), Qt::LeftButton);
    QCOMPARE(m_fixture.dialogs->last().text, QString("Registrado com sucesso!"));
    QCOMPARE(productText(id, "REF"), QString("N1"));
    QCOMPARE(productText(id, "ITEM"), QString("Camiseta gola V"));
    QCOMPARE(productText(id, "SETOR"), QString("Vendas"));
    QCOMPARE(productText(id, "MINIMO"), QString("0"));
    QCOMPARE(productText(id, "QTD"), QString("12"));
    // After saving, the window stays on the new product, and the count includes it.
    QCOMPARE(child<DBEdit>(window, "DBEdit2")->text(), QString("N1"));
    QCOMPARE(child<QLabel>(window, "label18")->text(), QString("Nº de Itens cadastrados: 2"));
}

void TestStockWindow::deleteRemovesColoursAndCosts()
{
    int product = 0;
    int other = 0;
    DB_CHECK(product = m_fixture.addProduct("P1"));
    DB_CHECK(other = m_fixture.addProduct("P2"));
    for (int i = 0; i < 3; ++i) {
        DB_CHECK(m_fixture.addColour(product, QString::number(i), "Cor", 1));
    }
    DB_CHECK(m_fixture.addColour(other, "9", "Outra", 1));
    // P1 gets two cost lines and P2 gets one. The log line refers to P1 by REF only.
    for (int owner : {product, product, other}) {
        DB_CHECK(ExecSql(m_fixture.db, "insert into CUSTOS (ID, ID_PROD, NOME) values (?,?,?)",
                         {NextId(m_fixture.db, "CUSTOS"), owner, "Linha"}));
    }
    DB_CHECK(ExecSql(m_fixture.db, "insert into ACOMPANHAMENTO (ID, REF, TIPO) values (1,?,?)",
                     {"P1", "VENDA"}));
    TfrmEstoquePrincipal window("P1");
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *remove = child<QPushButton>(window, "Button6");
    // The first click is answered No and deletes nothing. The question checked below is the one
    // recorded for that first click, since the calls are never cleared.
    m_fixture.dialogs->answerNo();
    QTest::mouseClick(remove, Qt::LeftButton);
    QCOMPARE(m_fixture.value("select count(*) from COR where ID_PROD = ?", product).toInt(), 3);

    m_fixture.dialogs->answerYes();
    QTest::mouseClick(remove, Qt::LeftButton);
    const DialogCall question = m_fixture.dialogs->calls().at(0);
    QCOMPARE(question.caption, QString("AVISO"));
    QCOMPARE(question.text, QString("Deseja realmente excluir esse registro?"));
    QCOMPARE(m_fixture.dialogs->last().text, QString("Arquivo excluido com sucesso!"));
    QCOMPARE(m_fixture.value("select count(*) from ESTOQUE where ID = ?", product).toInt(), 0);
    QCOMPARE(m_fixture.value("select count(*) from COR where ID_PROD = ?", product).toInt(), 0);
    QCOMPARE(m_fixture.value("select count(*) from CUSTOS where ID_PROD = ?", product).toInt(), 0);
    QCOMPARE(m_fixture.value("select count(*) from COR where ID_PROD = ?", other).toInt(), 1);
    QCOMPARE(m_fixture.value("select count(*) from CUSTOS where ID_PROD = ?", other).toInt(), 1);
    // The log line refers to P1 by reference, and the delete leaves it in place.
    QCOMPARE(m_fixture.value("select count(*) from ACOMPANHAMENTO where REF = ?", "P1").toInt(),
             1);
    // The next product takes its place, with its own colours.
    QCOMPARE(child<DBEdit>(window, "DBEdit2")->text(), QString("P2"));
    QCOMPARE(child<DBGrid>(window, "DBGrid1")->dataModel()->rowCount(), 1);
}

void TestStockWindow::deleteMovesToANeighbour_data()
{
    QTest::addColumn<QString>("filter"); // a sector filter in force, or none
    QTest::addColumn<QString>("deleted");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("count");
    // Deleting the first or a middle product shows the next one, and deleting the last shows the
    // one before. Under the Vendas filter only A1 and C3 are shown, so deleting C3 shows A1 with a
    // count of 1.
    QTest::newRow("first") << ""
                           << "A1"
                           << "B2"
                           << "Nº de Itens cadastrados: 2";
    QTest::newRow("middle") << ""
                            << "B2"
                            << "C3"
                            << "Nº de Itens cadastrados: 2";
    QTest::newRow("last") << ""
                          << "C3"
                          << "B2"
                          << "Nº de Itens cadastrados: 2";
    // The filter stays: the neighbour is one the filter shows.
    QTest::newRow("last of a filter") << "Vendas"
                                      << "C3"
                                      << "A1"
                                      << "Nº de Itens cadastrados: 1";
}

void TestStockWindow::deleteMovesToANeighbour()
{
    QFETCH(QString, filter);
    QFETCH(QString, deleted);
    DB_CHECK(m_fixture.addProduct("A1", {{"SETOR", "Vendas"}}));
    DB_CHECK(m_fixture.addProduct("B2", {{"SETOR", "Produção"}}));
    DB_CHECK(m_fixture.addProduct("C3", {{"SETOR", "Vendas"}}));
    TfrmEstoquePrincipal window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (!filter.isEmpty()) {
        MenuEntry(&window, filter)->trigger();
    }
    // The search dialog is answered with the reference to delete, so the window is positioned on
    // it before Delete is pressed.
    m_fixture.dialogs->answerText(deleted);
    MenuEntry(&window, "Pesquisar por REF.:")->trigger();
    QCOMPARE(child<DBEdit>(window, "DBEdit2")->text(), deleted);
    m_fixture.dialogs->answerYes();
    QTest::mouseClick(child<QPushButton>(window, "Button6"), Qt::LeftButton);
    QCOMPARE(m_fixture.dialogs->last().text, QString("Arquivo excluido com sucesso!"));
    QCOMPARE(m_fixture.value("select count(*) from ESTOQUE where REF = ?", deleted).toInt(), 0);
    QTEST(child<DBEdit>(window, "DBEdit2")->text(), "shown");
    QTEST(child<QLabel>(window, "label18")->text(), "count");
    // A product is still shown, so the boxes and the delete button stay enabled.
    QVERIFY(child<DBEdit>(window, "DBEdit5")->isEnabled());
    QVERIFY(child<QPushButton>(window, "Button6")->isEnabled());
}

void TestStockWindow::deletingTheLastProductLeavesNothingToType()
{
    DB_CHECK(m_fixture.addProduct("U1"));
    TfrmEstoquePrincipal window;
    ShowAndActivate(window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    m_fixture.dialogs->answerYes();
    QTest::mouseClick(child<QPushButton>(window, "Button6"), Qt::LeftButton);
    QCOMPARE(m_fixture.dialogs->last().text, QString("Arquivo excluido com sucesso!"));
    QCOMPARE(child<QLabel>(window, "label18")->text(), QString("Nº de Itens cadastrados: 0"));
    m_fixture.dialogs->clear();
    // The emptied window is saved as a picture only when SC_SCREENSHOT_DIR names a folder.
    const QString folder = qEnvironmentVariable("SC_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        QVERIFY(window.grab().save(QDir(folder).filePath("estoque-vazio.png")));
    }

    // Nothing typed reaches a row, nothing is offered to save or delete.
    for (const char *name : {"DBEdit2", "DBEdit5", "DBEdit7", "DBEdit13"}) {
        auto *box = child<DBEdit>(window, name);
        QVERIFY(!box->isEnabled());
        TypeInto(box, "123");
        QCOMPARE(box->text(), QString());
    }
    for (const char *name : {"Button5", "Button6", "Button2"}) {
        auto *button = child<QPushButton>(window, name);
        QVERIFY(!button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // No click on a disabled button reached a dialog, and nothing is pending in the shared product
    // dataset.
    QVERIFY(m_fixture.dialogs->calls().isEmpty());
    QCOMPARE(SharedDataSet("CDSestoque").changeCount(), 0);

    // A new product opens the form again and is saved.
    QTest::mouseClick(child<QPushButton>(window, "Button4"), Qt::LeftButton);
    // Button4 still works with no products, and it enables the boxes again.
    auto *ref = child<DBEdit>(window, "DBEdit2");
    QVERIFY(ref->isEnabled());
    TypeInto(ref, "U2");
    QTest::mouseClick(child<QPushButton>(window, "Button5"), Qt::LeftButton);
    QCOMPARE(m_fixture.dialogs->texts(), QStringList({"Registrado com sucesso!"}));
    QCOMPARE(m_fixture.value("select count(*) from ESTOQUE where REF = ?", "U2").toInt(), 1);
}

void TestStockWindow::completesSupplierFromTheProducts()
{
    DB_CHECK(m_fixture.addProduct("A1", {{"FORNECEDOR", "Malharia Sol"}}));
    DB_CHECK(m_fixture.addProduct("A2", {{"FORNECEDOR", "Camisaria Lima"}}));
    TfrmEstoquePrincipal window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(child<QPushButton>(window, "Button4"), Qt::LeftButton);
    auto *supplier = child<DBEdit>(window, "DBEdit3");
    supplier->setFocus();
    QTest::keyClicks(supplier, "ca");
    // "ca" matches "Camisaria Lima" from the stored suppliers and not "Malharia Sol". The
    // completed name is written to the dataset field too, while the cursor stays after the two
    // typed letters.
    QCOMPARE(supplier->text(), QString("Camisaria Lima"));
    QCOMPARE(supplier->cursorPosition(), 2);
    QCOMPARE(SharedDataSet("CDSestoque").text("FORNECEDOR"), QString("Camisaria Lima"));
    // Deleting is not undone; a name nobody has stays as typed.
    QTest::keyClick(supplier, Qt::Key_Backspace);
    QCOMPARE(supplier->text(), QString("Cmisaria Lima"));
    supplier->selectAll();
    QTest::keyClicks(supplier, "Tex");
    QCOMPARE(supplier->text(), QString("Tex"));
}

void TestStockWindow::lowStockWarning_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("pieces");
    QTest::addColumn<bool>("warned");
    // The warning needs a minimum above 0 and stock at or below it: 0/0 gives none, 5/5 warns and
    // 5/6 does not. It comes while the window is built, without being shown.
    QTest::newRow("no minimum") << 0 << 0 << false;
    QTest::newRow("at the minimum") << 5 << 5 << true;
    QTest::newRow("above the minimum") << 5 << 6 << false;
}

void TestStockWindow::lowStockWarning()
{
    QFETCH(int, minimum);
    QFETCH(int, pieces);
    QFETCH(bool, warned);
    DB_CHECK(m_fixture.addProduct("L1", {{"MINIMO", minimum}, {"QTD", pieces}}));
    TfrmEstoquePrincipal window;
    QCOMPARE(m_fixture.dialogs->texts().count("Seu estoque esta baixo!"), warned ? 1 : 0);
}

void TestStockWindow::lowStockWarningWhenStockIsTyped_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("warned");
    // The stock is 10. Raising the minimum to 10 warns and 9 does not; with a minimum of 5, stock
    // of 5 warns and 6 does not.
    QTest::newRow("minimum raised to the stock") << 0 << "DBEdit8"
                                                 << "10" << true;
    QTest::newRow("minimum kept below the stock") << 0 << "DBEdit8"
                                                  << "9" << false;
    QTest::newRow("stock lowered to the minimum") << 5 << "DBEdit7"
                                                  << "5" << true;
    QTest::newRow("stock kept above the minimum") << 5 << "DBEdit7"
                                                  << "6" << false;
}

void TestStockWindow::lowStockWarningWhenStockIsTyped()
{
    QFETCH(int, minimum);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(bool, warned);
    DB_CHECK(m_fixture.addProduct("L2", {{"MINIMO", minimum}, {"QTD", 10}}));
    TfrmEstoquePrincipal window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *edit = child<DBEdit>(window, qPrintable(box));
    TypeInto(edit, typed);
    // Events are processed so that any warning already queued would show before the check.
    QCoreApplication::processEvents();
    // Not while the number is being typed: "1" of "10" is no new stock.
    QVERIFY(m_fixture.dialogs->calls().isEmpty());
    Leave(edit);
    QCoreApplication::processEvents();
    QCOMPARE(m_fixture.dialogs->texts().count("Seu estoque esta baixo!"), warned ? 1 : 0);
}

void TestStockWindow::lowStockWarningOnceAfterEachShowing_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("warnings");
    // Once the first warning is cleared, refiltering or showing all products warns again for the
    // same low product. Saving an edit that leaves the stock alone does not. Moving to a second
    // product warns only if that product is low too.
    QTest::newRow("sector filter") << "Vendas" << 1;
    QTest::newRow("Ver Todos") << "Ver Todos" << 1;
    QTest::newRow("saved unchanged") << "Button5" << 0;
    QTest::newRow("next product") << "Next" << 1;
    QTest::newRow("next product, not low") << "Next, not low" << 0;
}

void TestStockWindow::lowStockWarningOnceAfterEachShowing()
{
    QFETCH(QString, action);
    // L3 has 2 pieces against a minimum of 5, so it is low and in Vendas. L4 has 1 piece, which is
    // low, or 9 when the case needs it not low.
    DB_CHECK(m_fixture.addProduct("L3", {{"MINIMO", 5}, {"QTD", 2}, {"SETOR", "Vendas"}}));
    const bool nextLow = action != "Next, not low";
    DB_CHECK(m_fixture.addProduct("L4", {{"MINIMO", 5}, {"QTD", nextLow ? 1 : 9}}));
    TfrmEstoquePrincipal window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    QCOMPARE(m_fixture.dialogs->texts(), QStringList({"Seu estoque esta baixo!"}));
    m_fixture.dialogs->clear();
    if (action == "Button5") {
        TypeInto(child<DBEdit>(window, "DBEdit5"), "Meia");
        // The save brings only its own message, with no repeat of the warning.
        QTest::mouseClick(child<QPushButton>(window, "Button5"), Qt::LeftButton);
        QCOMPARE(m_fixture.dialogs->texts(), QStringList({"Registrado com sucesso!"}));
        m_fixture.dialogs->clear();
    } else if (action.startsWith("Next")) {
        QTest::mouseClick(child<QWidget>(window, "DBNavigator1")->findChild<QWidget *>("Next"),
                          Qt::LeftButton);
        QCOMPARE(child<DBEdit>(window, "DBEdit2")->text(), QString("L4"));
    } else {
        MenuEntry(&window, action)->trigger();
    }
    QCoreApplication::processEvents();
    QTEST(int(m_fixture.dialogs->texts().count("Seu estoque esta baixo!")), "warnings");
}

void TestStockWindow::productWithColours()
{
    int coloured = 0;
    DB_CHECK(coloured = m_fixture.addProduct("C1", {{"UN", "MT"}, {"QTD", 8}}));
    DB_CHECK(m_fixture.addColour(coloured, "01", "Azul", 3, "1,5"));
    DB_CHECK(m_fixture.addColour(coloured, "02", "Verde", 5, "2,25"));
    DB_CHECK(m_fixture.addProduct("C2"));
    TfrmEstoquePrincipal window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *pieces = child<DBEdit>(window, "DBEdit7");
    auto *grid = child<DBGrid>(window, "DBGrid1");
    // With colours, the pieces box is disabled and the grid lists the two colours. The last title
    // and the weight caption use the product's unit, MT.
    QVERIFY(!pieces->isEnabled());
    QCOMPARE(grid->dataModel()->rowCount(), 2);
    QCOMPARE(GridTitles(grid), QStringList({"COD", "COR", "TAM", "QTD. PEÇAS", "QTD MT"}));
    QCOMPARE(CaptionOf(&window, child<QWidget>(window, "DBkg"))->text(), QString("TOTAL EM MT"));
    QCOMPARE(CaptionOf(&window, pieces)->text(), QString("TOTAL PEÇAS"));
    QCOMPARE(CaptionOf(&window, child<QWidget>(window, "DBEdit6"))->text(), QString("REND. KG"));
    QTest::mouseClick(child<QWidget>(window, "DBNavigator1")->findChild<QWidget *>("Next"),
                      Qt::LeftButton);
    QCOMPARE(child<DBEdit>(window, "DBEdit2")->text(), QString("C2"));
    // C2 has no colours, so its pieces box is enabled again and the grid is empty.
    QVERIFY(pieces->isEnabled());
    QCOMPARE(grid->dataModel()->rowCount(), 0);
    // No unit: kilograms, not the unit of the product shown before.
    QCOMPARE(CaptionOf(&window, child<QWidget>(window, "DBkg"))->text(), QString("TOTAL EM KG"));
    QCOMPARE(GridTitles(grid).last(), QString("QTD EM KG"));
}

void TestStockWindow::elasticVariant()
{
    int product = 0;
    DB_CHECK(product = m_fixture.addProduct("E1", {{"CATEGORIA", "Elástico"}}));
    DB_CHECK(m_fixture.addColour(product, "10", "Branco", 2));
    DB_CHECK(m_fixture.addColour(product, "20", "Preto", 3));
    TfrmEstoquePrincipal window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Category Elástico shows the cones box and hides DBEdit6. Its colours were added as 10 and
    // 20, and the cones box shows 30.
    auto *cones = child<QLineEdit>(window, "Edit1");
    QVERIFY(cones->isVisible());
    QVERIFY(!child<QWidget>(window, "DBEdit6")->isVisible());
    QCOMPARE(cones->text(), QString("30"));
    QCOMPARE(CaptionOf(&window, cones)->text(), QString("T. CONES"));
    QCOMPARE(CaptionOf(&window, child<QWidget>(window, "DBEdit7"))->text(),
             QString("TOTAL DE CAIXA"));
    auto *grid = child<DBGrid>(window, "DBGrid1");
    QCOMPARE(GridTitles(grid),
             QStringList({"CONES", "COR", "MT/CONE", "QTD. CAIXA", "QTD EM KG"}));
    // The third column is set to 60 pixels wide.
    QCOMPARE(grid->columnWidth(2), 60);
}

void TestStockWindow::pictureUpTo500PixelsHigh_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("message");
    // A picture of 500 pixels high is stored, while 501 is refused with its message. A file that
    // is not a picture is refused with another message.
    QTest::newRow("500 high") << 500 << true << "";
    QTest::newRow("501 high") << 501 << false
                              << "Imagem muito Grande, tamanho maximo 500px de altura";
    QTest::newRow("not a picture") << 0 << false << "Arquivo Invalido!";
}

void TestStockWindow::pictureUpTo500PixelsHigh()
{
    QFETCH(int, height);
    QFETCH(bool, stored);
    QFETCH(QString, message);
    DB_CHECK(m_fixture.addProduct("F1"));
    const QString path = QDir(m_fixture.folderPath()).filePath("foto.png");
    if (height > 0) {
        // The picture is always 120 wide, so only its height decides.
        QImage picture(120, height, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QVERIFY(picture.save(path));
    } else {
        QFile text(path);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a picture");
    }
    TfrmEstoquePrincipal window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The file dialog is answered with the prepared path, and double-clicking the picture opens
    // it.
    m_fixture.dialogs->answerText(path);
    QTest::mouseDClick(child<QWidget>(window, "Image1"), Qt::LeftButton);
    const QByteArray bytes = SharedDataSet("CDSestoque").value("FOTO").toByteArray();
    // Stored as a JPEG file's bytes, whatever the file was.
    QCOMPARE(bytes.startsWith("\xFF\xD8"), stored);
    QCOMPARE(m_fixture.dialogs->texts().contains(message), !message.isEmpty());
}

void TestStockWindow::barcodeNumber()
{
    DB_CHECK(m_fixture.addProduct("B1"));
    TfrmEstoquePrincipal window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(child<QPushButton>(window, "Button3"), Qt::LeftButton);
    const QString number = child<DBEdit>(window, "DBEdit9")->text();
    // The barcode number is 14 characters and starts with today's date as yyyyMMdd. The product
    // stays an existing one, so the save button reads ATUALIZAR.
    QCOMPARE(number.size(), 14);
    QVERIFY(number.startsWith(QDate::currentDate().toString("yyyyMMdd")));
    QCOMPARE(child<QPushButton>(window, "Button5")->text(), QString("ATUALIZAR"));
}

void TestStockWindow::searchesAndFilters()
{
    DB_CHECK(m_fixture.addProduct("A1", {{"SETOR", "Produção"}, {"ITEM", "Tecido"}}));
    DB_CHECK(m_fixture.addProduct("B2", {{"SETOR", "Vendas"}, {"ITEM", "Blusa"}}));
    DB_CHECK(m_fixture.addProduct("C3", {{"SETOR", "Vendas"}, {"ITEM", "Calça"}}));
    TfrmEstoquePrincipal window;
    auto *ref = child<DBEdit>(window, "DBEdit2");
    // The reference search for "b" lands on B2. "zz" finds nothing, so the window stays where it
    // was.
    m_fixture.dialogs->answerText("b");
    MenuEntry(&window, "Pesquisar por REF.:")->trigger();
    QCOMPARE(m_fixture.dialogs->last().caption, QString("Digite a Referência"));
    QCOMPARE(ref->text(), QString("B2"));
    m_fixture.dialogs->answerText("zz");
    MenuEntry(&window, "Pesquisar por REF.:")->trigger();
    QCOMPARE(ref->text(), QString("B2"));
    m_fixture.dialogs->answerText("cal");
    MenuEntry(&window, "Pesquisar por Nome")->trigger();
    QCOMPARE(m_fixture.dialogs->last().text, QString("Pesquisar ITEM"));
    QCOMPARE(ref->text(), QString("C3"));

    auto *count = child<QLabel>(window, "label18");
    MenuEntry(&window, "Vendas")->trigger();
    QCOMPARE(count->text(), QString("Nº de Itens cadastrados: 2"));
    QCOMPARE(ref->text(), QString("B2"));
    MenuEntry(&window, "Ver Todos")->trigger();
    QCOMPARE(count->text(), QString("Nº de Itens cadastrados: 3"));

    // The window is never shown, yet its menu actions run when triggered.
    MenuEntry(&window, "Informátivo")->trigger();
    QCOMPARE(m_fixture.dialogs->last().text,
             QString("O sistema possui configurações personalizadas para categoria "
                     "\"Elástico\" "));
}

void TestStockWindow::menuShowsRegisteredWindows()
{
    DB_CHECK(m_fixture.addProduct("A1"));
    // The windows of the menu, whichever are built yet, are set aside.
    const QStringList names = {"TfrmEntrada",
                               "TfrmSaida",
                               "TfrmMovProduto",
                               "Tatualiza_geral",
                               "TfrmPrecoEst",
                               "TfrmCodPrint",
                               "TfrmPrintCor",
                               "TfrmPedido",
                               "TfrmPrev/Elástico",
                               "TfrmPrev/Linha",
                               "TfrmPrev/Tecido",
                               "TfrmPrevCor/Elástico",
                               "TfrmPrevCor/Linha",
                               "TfrmPrevCor/Tecido",
                               "TfrmRelGeral",
                               "TPrintTabela",
                               "Tcusto"};
    QList<RegisteredWindow> setAside;
    for (const QString &name : names) {
        if (const RegisteredWindow *registered = WindowRegistry::find(name)) {
            setAside << *registered;
            WindowRegistry::remove(name);
        }
    }
    {
        TfrmEstoquePrincipal window;
        // Without them, Entrada and the price update are not built, Pedido and Imprimir are
        // hidden, and Button1 is disabled. Transferir para loja is shown but disabled.
        QVERIFY(!MenuEntry(&window, "&Entrada"));
        QVERIFY(!MenuEntry(&window, "Pedido")->isVisible());
        QVERIFY(!MenuEntry(&window, "Imprimir")->isVisible());
        QVERIFY(!MenuEntry(&window, "&Reajuste de preços"));
        QVERIFY(!child<QPushButton>(window, "Button1")->isEnabled());
        QAction *transfer = MenuEntry(&window, "Transferir para loja");
        QVERIFY(transfer && transfer->isVisible() && !transfer->isEnabled());
    }
    WindowRegistry::add("TfrmEntrada", "TfrmEntrada", [] { return new StandInWindow; });
    WindowRegistry::add("TfrmPrev/Linha", "TfrmPrev", [] { return new StandInWindow; });
    WindowRegistry::add("Tatualiza_geral", "Tatualiza_geral", [] { return new StandInWindow; });
    {
        TfrmEstoquePrincipal window;
        QAction *entry = MenuEntry(&window, "&Entrada");
        QVERIFY(entry);
        QCOMPARE(entry->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
        QVERIFY(MenuEntry(&window, "Pedido")->isVisible());
        QVERIFY(MenuEntry(&window, "Gastos Semanais")->isVisible());
        QVERIFY(!MenuEntry(&window, "Gastos Semanais por Cor")->isVisible());
        QVERIFY(MenuEntry(&window, "Linha"));
        // The price update is asked for first; no leaves it closed.
        QVERIFY(!MenuEntry(&window, "&Reajuste de preços")->isVisible());
        MenuEntry(&window, "&Reajuste de preços")->trigger();
        QCOMPARE(m_fixture.dialogs->last().caption, QString("Aviso"));
        QCOMPARE(m_fixture.dialogs->last().text, QString("Ajustar preço de todos?"));
    }
    for (const char *name : {"TfrmEntrada", "TfrmPrev/Linha", "Tatualiza_geral"}) {
        WindowRegistry::remove(name);
    }
    for (const RegisteredWindow &window : std::as_const(setAside)) {
        WindowRegistry::add(window.name, window.className, window.create);
    }
}

void TestStockWindow::closeAsksToSave_data()
{
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("stored");
    QTest::newRow("yes") << true << "Camisa nova";
    QTest::newRow("no") << false << "Camisa";
}

void TestStockWindow::closeAsksToSave()
{
    QFETCH(bool, answer);
    int id = 0;
    DB_CHECK(id = m_fixture.addProduct("S1", {{"ITEM", "Camisa"}}));
    TfrmEstoquePrincipal window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    TypeInto(child<DBEdit>(window, "DBEdit5"), "Camisa nova");
    // Escape closes the window only after the save question. Yes stores the edited item and No
    // keeps the old one; either way nothing is left pending.
    answer ? m_fixture.dialogs->answerYes() : m_fixture.dialogs->answerNo();
    QTest::keyClick(&window, Qt::Key_Escape);
    QCOMPARE(m_fixture.dialogs->calls().at(0).caption, QString("Aviso"));
    QCOMPARE(m_fixture.dialogs->calls().at(0).text, QString("Deseja Salvar As alterações?"));
    QVERIFY(!window.isVisible());
    QTEST(productText(id, "ITEM"), "stored");
    QCOMPARE(SharedDataSet("CDSestoque").changeCount(), 0);
}

void TestStockWindow::screenshotOnTheDemoDatabase()
{
    const QString folder = qEnvironmentVariable("SC_SCREENSHOT_DIR");
    if (folder.isEmpty()) {
        QSKIP("SC_SCREENSHOT_DIR names the folder of the screenshot");
    }
    DB_CHECK(FillDemoData(m_fixture.db));
    // Opens on reference 1001 of the demo data and waits 200 ms before grabbing the picture.
    TfrmEstoquePrincipal window("1001");
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(200);
    QDir().mkpath(folder);
    QVERIFY(window.grab().save(QDir(folder).filePath("estoque.png")));
}

// QTEST_MAIN builds a full application, which the windows under test need.
QTEST_MAIN(TestStockWindow)
#include "tst_stockwindow.moc"
