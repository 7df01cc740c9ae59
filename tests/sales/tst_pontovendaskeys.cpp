// The quick point of sale as a counter uses it: key sequences in the lines
// grid, finishing that stops with its message, the "Gravar" messages, the
// search and the colour window, and the cheque question.
#include "data/dmconexao.h"
#include "data/money.h"
#include "sales/corpedidovenda.h"
#include "sales/pesquisaprodutovenda.h"
#include "sales/pontovendas.h"
#include "sales/saledata.h"
#include "stock/stockwindow.h"
#include "tests/sales/pontovendasdriver.h"
#include "tests/sales/salefixture.h"
#include "tests/support/testdatabase.h"
#include "tests/support/windowtestenvironment.h"
#include "ui/dbedit.h"
#include "ui/dbgrid.h"
#include "ui/dbradiogroup.h"
#include "ui/scripteddialogs.h"
#include "ui/windowregistry.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// One step of a route: a key by its name, or text typed where the focus is.
void press(const QString &step)
{
    // The names a route step may use for a single key; "Enter" sends Key_Return, not the keypad
    // Enter. The table is static, so it is built on the first call only.
    static const QHash<QString, Qt::Key> keys = {
        {"Insert", Qt::Key_Insert}, {"Enter", Qt::Key_Return}, {"Tab", Qt::Key_Tab},
        {"Up", Qt::Key_Up},         {"Down", Qt::Key_Down},    {"Esc", Qt::Key_Escape},
        {"Left", Qt::Key_Left},     {"F2", Qt::Key_F2},        {"Backspace", Qt::Key_Backspace}};
    // "ClickRow0" clicks here, then reaches the key loop as its only element, which skips it, so
    // it sends no key and only runs the event loop at the end.
    if (step == "ClickRow0") {
        // The mouse on the first line, as a user leaves a line for another.
        auto *grid = qobject_cast<DBGrid *>(QApplication::focusWidget());
        // The focus may sit in a cell editor inside the grid, so the walk climbs parents until it
        // meets the DBGrid itself.
        for (QWidget *w = QApplication::focusWidget(); w && !grid; w = w->parentWidget()) {
            grid = qobject_cast<DBGrid *>(w);
        }
        // QVERIFY2 returns from press on failure, so a failed check sends none of the step's keys;
        // the test is already marked failed.
        QVERIFY2(grid, "the focus is not in the grid");
        // Row 0 in the ID column, so the click lands on the first line whatever column the focus
        // was in.
        const QRect cell = grid->visualRect(grid->model()->index(0, grid->columnOf("ID")));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // Each key goes where the focus is then: the first one may open a cell.
    const QList<QString> presses =
        keys.contains(step) || step == "ClickRow0" ? QList<QString>{step} : step.split(QString());
    for (const QString &key : presses) {
        // Skips the empty ends of the split, so an empty step sends nothing and only runs the
        // event loop below.
        if (key.isEmpty() || key == "ClickRow0") {
            continue;
        }
        // The focus is read again for each key because a key can open an editor or move to another
        // control, and the next key must go there.
        QWidget *target = QApplication::focusWidget();
        // With nothing focused, press returns here, so the event loop below does not run for this
        // step.
        QVERIFY2(target, qPrintable("nothing has the focus for " + step));
        // A named key is sent as one click. Any other element is sent as typed text.
        if (keys.contains(key)) {
            QTest::keyClick(target, keys.value(key));
        } else {
            QTest::keyClicks(target, key);
        }
    }
    // The grid handles a cell that was left once it has finished moving.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
    }
}

// The named control that has the focus, or holds the editor that has it.
QString focusName()
{
    // Walks from the focused widget up to its first ancestor with a name of its own. Qt's internal
    // widgets have no name or one starting with "qt_", so an editor open in a cell of DBGrid1
    // yields "DBGrid1".
    for (QWidget *widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
        const QString name = widget->objectName();
        if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_"))) {
            return name;
        }
    }
    // Empty when nothing has the focus, as after the window closes.
    return QString();
}

// "REF x QUANT = VALOR_TOTAL" of each stored line of the sale, in order.
QStringList storedLines(Connection &db, int sale)
{
    // Ordering by ID keeps the lines in the order they were stored. A null QUANT prints as empty
    // text, which gives entries such as "S200x=0".
    QStringList lines;
    SqlQuery query(db);
    query.exec("select REF, QUANT, VALOR_TOTAL from LISTAVENDA where ID_COMPRA = ? order by ID",
               {sale});
    while (query.next()) {
        lines << query.value(0).toString() + "x" + query.value(1).toString() + "=" +
                     query.value(2).toString();
    }
    return lines;
}

} // namespace

// Stands in for the cheque registration until the cheques are built.
class ChequeStandIn : public QDialog
{
    Q_OBJECT

public:
    // The object names match those the point of sale fills in. The test reads CheckBox1, Edit8 and
    // Edit5 to Edit7 back after the window shows the dialog. Each control is created with the
    // dialog as parent, so the dialog owns it.
    ChequeStandIn()
    {
        setObjectName("frmCaCheque");
        auto *launch = new QCheckBox("Lançar no Financeiro", this);
        launch->setObjectName("CheckBox1");
        auto *amount = new QLineEdit(this);
        amount->setObjectName("Edit8");
        // The three holder fields, compared in this order as name, responsible and customer ID.
        for (const char *name : {"Edit5", "Edit6", "Edit7"}) {
            (new QLineEdit(this))->setObjectName(name);
        }
    }
};

// QtTest runs init before each test function, and before each data row, and runs cleanup after it.
// Each slot ending in _data supplies the rows for the slot of the same name.
class TestPontoVendasKeys : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void keyboardRoutes_data();
    void keyboardRoutes();
    void finishingStops_data();
    void finishingStops();
    void gravarMessages_data();
    void gravarMessages();
    void discountOutsideItsRangeIsRefusedWhereTyped();
    void searchThenColourWindow();
    void doubleClickOpensTheColourWindow();
    void actionsWithoutASaleSayWhy_data();
    void actionsWithoutASaleSayWhy();
    void chequeIsOfferedOnlyWhenItsWindowExists_data();
    void chequeIsOfferedOnlyWhenItsWindowExists();

private:
    // The paid amount defaults to "1000", which covers the totals used here, such as 2 × 100 =
    // 200. An empty discount is written as it is given.
    int openSale(const QString &discount = QString(), const QString &paid = "1000");
    Connection &db() { return m_env.db; }

    // Holds the database connection, the open module and the scripted dialogs. The dialogs record
    // each message text and give the queued answers.
    WindowTestEnvironment m_env;
    // The IDs of the seeded seller, products and colour, set in init and read by each test.
    SaleFixture m_shop;
};

void TestPontoVendasKeys::init()
{
    // The database must be open before seeding, and the module opens only after the data is in
    // place, with user level 1.
    m_env.openDatabase();
    DB_CHECK(m_shop = SeedSaleData(m_env.db));
    WindowTestOptions options;
    options.userLevel = 1;
    m_env.openModule(options);
}

void TestPontoVendasKeys::cleanup()
{
    // Removes the cheque window that chequeIsOfferedOnlyWhenItsWindowExists may register, so the
    // registration never carries into the next test or row.
    WindowRegistry::remove("Financeiro/Controle de Cheque");
    m_env.stop();
}

// An open sale with its seller and paid amount, as the window finds it.
int TestPontoVendasKeys::openSale(const QString &discount, const QString &paid)
{
    // The sale is created first and then updated, so the window finds it already holding a seller,
    // a discount and a paid amount.
    const int sale = NewSale(db());
    ExecSql(db(),
            "update PONTOVENDA set VENDEDOR = ?, ID_VEND = ?, DESCONTO = ?, V_PAGO = ? "
            "where ID = ?",
            {"Ana Paula", m_shop.seller, discount, paid, sale});
    return sale;
}

// The columns are: the sale's discount; lineFirst, an already stored line; the route; the lines
// stored afterwards; the messages shown, in order; the control left with the focus; and whether
// the window is still open.
void TestPontoVendasKeys::keyboardRoutes_data()
{
    QTest::addColumn<QString>("discount");
    QTest::addColumn<bool>("lineFirst"); // a stored line "S200x1=100", the grid in its QUANT
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("open");

    // Read once and reused by every row that expects the quantity refusal.
    const QString badQuantity = InvalidQuantityMessage();
    QTest::newRow("Insert, reference, Enter on to the quantity")
        << "" << false << QStringList{"Insert", "S200", "Enter", "Enter", "2", "Enter"}
        << QStringList{"S200x2=200"} << QStringList{} << "DBGrid1" << true;
    QTest::newRow("typing into the empty grid starts a line")
        << "" << false << QStringList{"S200", "Enter", "Enter", "3", "Enter"}
        << QStringList{"S200x3=300"} << QStringList{} << "DBGrid1" << true;
    QTest::newRow("Tab between columns")
        << "" << false << QStringList{"Insert", "S200", "Tab", "Tab", "4", "Tab"}
        << QStringList{"S200x4=400"} << QStringList{} << "DBGrid1" << true;
    QTest::newRow("Down from the quantity starts the next line in the reference")
        << "" << true << QStringList{"Down", "S200", "Enter", "Enter", "5", "Enter"}
        << QStringList{"S200x1=100", "S200x5=500"} << QStringList{} << "DBGrid1" << true;
    // With a 10 discount, Enter on a line whose quantity is still empty stays in the grid. The
    // next row completes the same line, and there the Enter moves to the paid box.
    QTest::newRow("Enter with an empty quantity stays in the grid")
        << "10" << false << QStringList{"Insert", "S200", "Enter"} << QStringList{"S200x=0"}
        << QStringList{} << "DBGrid1" << true;
    QTest::newRow("Enter on a complete line with a discount goes to the paid box")
        << "10" << false << QStringList{"Insert", "S200", "Enter", "Enter", "2", "Enter"}
        << QStringList{"S200x2=200"} << QStringList{} << "DBEdit3" << true;
    QTest::newRow("Tab on a complete line with a discount stays in the grid")
        << "10" << false << QStringList{"Insert", "S200", "Tab", "Tab", "2", "Tab"}
        << QStringList{"S200x2=200"} << QStringList{} << "DBGrid1" << true;
    QTest::newRow("Up posts the line being typed")
        << "" << true << QStringList{"Down", "S200", "Enter", "Enter", "2", "Up"}
        << QStringList{"S200x1=100", "S200x2=200"} << QStringList{} << "DBGrid1" << true;
    QTest::newRow("Down posts the line being typed")
        << "" << false << QStringList{"Insert", "S200", "Enter", "Enter", "2", "Down"}
        << QStringList{"S200x2=200"} << QStringList{} << "DBGrid1" << true;
    QTest::newRow("an unknown reference is dropped")
        << "" << false << QStringList{"Insert", "X999", "Enter"} << QStringList{}
        << QStringList{"Ref.: Inválida"} << "DBGrid1" << true;
    // The invalid reference is typed into a new line and then left by clicking the first line, not
    // with Enter.
    QTest::newRow("an unknown reference left for another line is not stored")
        << "" << true << QStringList{"Down", "X999", "ClickRow0"} << QStringList{"S200x1=100"}
        << QStringList{"Ref.: Inválida"} << "DBGrid1" << true;
    QTest::newRow("quantity -3 refused where typed")
        << "" << false << QStringList{"Insert", "S200", "Enter", "Enter", "-3", "Enter"}
        << QStringList{"S200x=0"} << QStringList{badQuantity} << "DBGrid1" << true;
    QTest::newRow("quantity 1,5 refused where typed")
        << "" << false << QStringList{"Insert", "S200", "Enter", "Enter", "1,5", "Enter"}
        << QStringList{"S200x=0"} << QStringList{badQuantity} << "DBGrid1" << true;
    // lineFirst puts the grid on the stored line's QUANT, so "0" replaces its quantity of 1. The
    // refusal keeps 1 stored.
    QTest::newRow("a changed quantity 0 keeps the stored one")
        << "" << true << QStringList{"0", "Enter"} << QStringList{"S200x1=100"}
        << QStringList{badQuantity} << "DBGrid1" << true;
    // Two Lefts go from QUANT back to the reference, F2 opens its editor, and four Backspaces
    // clear the four characters of "S200".
    QTest::newRow("the reference of a stored line cannot be emptied")
        << "" << true << QStringList{"Left",      "Left",      "F2",        "Backspace",
                                     "Backspace", "Backspace", "Backspace", "Enter"}
        << QStringList{"S200x1=100"} << QStringList{"Informe a referência do produto"} << "DBGrid1"
        << true;
    QTest::newRow("Esc twice drops the line being typed")
        << "" << false << QStringList{"Insert", "S20", "Esc", "Esc"} << QStringList{}
        << QStringList{} << "DBGrid1" << true;
    // The null QString compares equal to the empty name focusName returns once the window is gone.
    // The focus check is skipped anyway, because open is false.
    QTest::newRow("a third Esc closes the window")
        << "" << false << QStringList{"Insert", "S20", "Esc", "Esc", "Esc"} << QStringList{}
        << QStringList{} << QString() << false;
}

void TestPontoVendasKeys::keyboardRoutes()
{
    QFETCH(QString, discount);
    QFETCH(bool, lineFirst);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, messages);
    QFETCH(QString, focus);
    QFETCH(bool, open);
    int sale = 0;
    // sale is assigned inside DB_CHECK, so it stays 0 if the helper does not complete.
    DB_CHECK(sale = openSale(discount));
    if (lineFirst) {
        DB_CHECK(
            AddSaleLine(db(), sale, {m_shop.trousers, "S200", "Calça", "1", "R$ 100,00", {}, {}}));
    }
    TfrmPontoVendas window;
    ShowAndActivate(window);
    // The window must have picked up the sale opened above before any key is sent.
    QCOMPARE(window.currentSaleId(), sale);
    DBGrid *linesGrid = grid(window);
    linesGrid->setFocus();
    // Putting the cursor on the stored line's QUANT is what lets "Down" start a new line and "0"
    // edit the quantity.
    if (lineFirst) {
        linesGrid->setCurrentIndex(linesGrid->model()->index(0, linesGrid->columnOf("QUANT")));
    }
    // An empty step sends no key. It only lets the grid settle on the current cell.
    press(QString()); // what moving to the cell does
    QCOMPARE(focusName(), QString("DBGrid1"));
    for (const QString &key : std::as_const(keys)) {
        press(key);
    }
    // The whole list of message texts is compared in order, so an extra or missing message fails
    // the row.
    QCOMPARE(m_env.dialogs->texts(), messages);
    QCOMPARE(storedLines(db(), sale), lines);
    // Only the rows ending in the third Esc expect the window closed, so the focus and "Gravar"
    // checks run only while it is open.
    QCOMPARE(window.isVisible(), open);
    if (open) {
        QCOMPARE(focusName(), focus);
        // "Gravar" stores nothing the grid refused.
        QTest::mouseClick(child<QPushButton>(window, "Button2"), Qt::LeftButton);
        // Button2 is clicked and the stored lines are read again, so a refused line must stay out
        // of the database.
        QCOMPARE(storedLines(db(), sale), lines);
    }
}

// The stock checks in finishingStops show 20 trousers and 10 white shirts on hand. So quantity 21
// is one over for the plain line, and 11 is one over for the white line.
void TestPontoVendasKeys::finishingStops_data()
{
    QTest::addColumn<QString>("line"); // plain, white or lost (a colour no longer there)
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("paid");
    QTest::addColumn<bool>("openStock"); // the answer to "Deseja Abrir seu estoque?"
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("opened"); // the window the refusal opens

    // Shared by both plain-line rows, which differ only in the answer to the stock question.
    const QString plainShort = "A ref.: S200 não possui quantidade em estoque suficiente";
    QTest::newRow("plain line short, stock not opened")
        << "plain"
        << "21"
        << "10000" << false << QStringList{plainShort, "Deseja Abrir seu estoque?"} << "";
    QTest::newRow("plain line short, stock opened on it")
        << "plain"
        << "21"
        << "10000" << true << QStringList{plainShort, "Deseja Abrir seu estoque?"} << "stock S200";
    QTest::newRow("coloured line short")
        << "white"
        << "11"
        << "10000" << false
        << QStringList{"A ref.: C100 não possui quantidade em estoque suficiente"} << "";
    QTest::newRow("colour not found")
        << "lost"
        << "1"
        << "10000" << false << QStringList{"Não foi possivel encontrar a cor dessa ref.: C100"}
        << "colours";
    QTest::newRow("no quantity") << "plain"
                                 << ""
                                 << "10000" << false
                                 << QStringList{InvalidLineQuantityMessage("S200")} << "";
    QTest::newRow("quantity not whole")
        << "white"
        << "1,5"
        << "10000" << false << QStringList{InvalidLineQuantityMessage("C100")} << "";
    // One line of 1 × 100 = 100 against 50 paid.
    QTest::newRow("paid less than the total")
        << "plain"
        << "1"
        << "50" << false << QStringList{"Valor pago não pode ser menor que valor total"} << "";
}

// The watchers are registered before Button7 is clicked, so a window the refusal opens is seen and
// rejected rather than left open. When no window is expected, shown stays empty and the wait
// passes at once.
void TestPontoVendasKeys::finishingStops()
{
    QFETCH(QString, line);
    QFETCH(QString, quantity);
    QFETCH(QString, paid);
    QFETCH(bool, openStock);
    QFETCH(QStringList, messages);
    QFETCH(QString, opened);
    int sale = 0;
    DB_CHECK(sale = openSale(QString(), paid));
    if (line == "plain") {
        DB_CHECK(AddSaleLine(db(), sale,
                             {m_shop.trousers, "S200", "Calça", quantity, "R$ 100,00", {}, {}}));
    } else {
        // A "lost" line carries colour ID 999 in place of m_shop.white.
        const int colour = line == "lost" ? 999 : m_shop.white;
        DB_CHECK(AddSaleLine(
            db(), sale,
            {m_shop.shirt, "C100", "Camiseta", quantity, "R$ 50,00", colour, "Branco P"}));
    }
    TfrmPontoVendas window;
    ShowAndActivate(window);
    QString shown;
    if (opened.startsWith("stock")) {
        WhenShown<TfrmEstoquePrincipal>([&shown](TfrmEstoquePrincipal *stock) {
            shown = "stock " + SharedDataSet("CDSestoque").text("REF");
            stock->reject();
        });
    } else if (opened == "colours") {
        WhenShown<TfrmCorPedidoVenda>([&shown](TfrmCorPedidoVenda *colours) {
            shown = "colours";
            colours->reject();
        });
    }
    if (openStock) {
        // The "yes" is queued before the click, so it answers the stock question when it is asked.
        m_env.dialogs->answerYes();
    }
    QTest::mouseClick(child<QPushButton>(window, "Button7"), Qt::LeftButton);
    // QTRY_COMPARE waits, because the window the refusal opens may appear only after the click
    // returns.
    QTRY_COMPARE(shown, opened);
    // Only the leading messages are compared, so any text shown after them is not checked.
    QCOMPARE(m_env.dialogs->texts().mid(0, messages.size()), messages);
    // None of the refusals may finish the sale: the status stays 0, no ACOMPANHAMENTO or CAIXA row
    // is written, and both stock counts keep their seeded values.
    QCOMPARE(saleColumn(sale, "STATUS"), QString("0"));
    QCOMPARE(CountRows(db(), "ACOMPANHAMENTO"), 0);
    QCOMPARE(CountRows(db(), "CAIXA"), 0);
    QCOMPARE(Pieces(db(), "COR", m_shop.white), 10);
    QCOMPARE(Pieces(db(), "ESTOQUE", m_shop.trousers), 20);
    // Only the missing and non-whole quantity rows leave the cursor in the QUANT column.
    if (quantity.isEmpty() || quantity == "1,5") {
        // The user is taken to the quantity to type.
        QCOMPARE(grid(window)->currentIndex().column(), grid(window)->columnOf("QUANT"));
    }
}

// The "neither" row fixes the order: the date message comes before the seller message.
void TestPontoVendasKeys::gravarMessages_data()
{
    QTest::addColumn<bool>("seller");
    QTest::addColumn<bool>("date");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("seller and date") << true << true << QStringList{};
    QTest::newRow("no seller") << false << true << QStringList{"Selecione um Vendedor"};
    QTest::newRow("date that cannot be read")
        << true << false << QStringList{"Click no botão NOVO antes de continuar"};
    QTest::newRow("neither") << false << false
                             << QStringList{"Click no botão NOVO antes de continuar",
                                            "Selecione um Vendedor"};
}

// Whatever the messages, "Gravar" stores the total, 2 × 100 = "200,00", and leaves Button7
// enabled. DT_FILTRO is empty only when the date could not be read.
void TestPontoVendasKeys::gravarMessages()
{
    QFETCH(bool, seller);
    QFETCH(bool, date);
    QFETCH(QStringList, messages);
    int sale = 0;
    DB_CHECK(sale = NewSale(db()));
    if (seller) {
        DB_CHECK(ExecSql(db(), "update PONTOVENDA set VENDEDOR = ?, ID_VEND = ? where ID = ?",
                         {"Ana Paula", m_shop.seller, sale}));
    }
    DB_CHECK(AddSaleLine(db(), sale, {m_shop.trousers, "S200", "Calça", "2", "100", {}, {}}));
    TfrmPontoVendas window;
    ShowAndActivate(window);
    if (!date) {
        // selectAll makes the typed "99/99/9999" replace the date rather than add to it.
        auto *box = child<DBEdit>(window, "DBEdit1");
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, "99/99/9999");
    }
    QTest::mouseClick(child<QPushButton>(window, "Button2"), Qt::LeftButton);
    QCOMPARE(m_env.dialogs->texts(), messages);
    QCOMPARE(saleColumn(sale, "TOTAL"), QString("200,00"));
    QCOMPARE(saleColumn(sale, "DT_FILTRO").isEmpty(), !date);
    QVERIFY(child<QPushButton>(window, "Button7")->isEnabled());
}

// 150 lies above 100 and -5 below 0. Both are refused like "abc", while 100 is accepted. Leaving
// the box by focusing the paid box is what makes the window check it.
void TestPontoVendasKeys::discountOutsideItsRangeIsRefusedWhereTyped()
{
    int sale = 0;
    DB_CHECK(sale = openSale("10"));
    DB_CHECK(AddSaleLine(db(), sale, {m_shop.trousers, "S200", "Calça", "2", "100", {}, {}}));
    TfrmPontoVendas window;
    ShowAndActivate(window);
    auto *discount = child<DBEdit>(window, "DBEdit4");
    auto *paid = child<DBEdit>(window, "DBEdit3");
    for (const char *typed : {"150", "-5", "abc"}) {
        // Cleared on each pass, so each value must raise exactly one message.
        m_env.dialogs->clear();
        discount->setFocus();
        discount->selectAll();
        QTest::keyClicks(discount, typed);
        paid->setFocus();
        QCOMPARE(m_env.dialogs->texts(), QStringList{InvalidDiscountMessage()});
        // The sale keeps the discount it had, and the user types again.
        QCOMPARE(discount->text(), QString("10"));
        QCOMPARE(saleColumn(sale, "DESCONTO"), QString("10"));
        // The focus returns after the message, so the check retries rather than reading it once.
        QTRY_VERIFY(discount->hasFocus());
    }
    m_env.dialogs->clear();
    typeInto(discount, "100", paid);
    // A 100 discount on 2 × 100 = 200 gives 0,00. The total is recomputed after the box is left,
    // hence the retry.
    QTRY_COMPARE(saleColumn(sale, "TOTAL"), QString("0,00"));
    QVERIFY(m_env.dialogs->texts().isEmpty());
}

void TestPontoVendasKeys::searchThenColourWindow()
{
    int sale = 0;
    DB_CHECK(sale = openSale());
    TfrmPontoVendas window;
    ShowAndActivate(window);
    // Both watchers are registered before F5 opens the search. Answers are queued before the key
    // that asks for them: "0" is refused and the question repeated, then "2" is taken.
    WhenShown<TfrmPesquisaProdutoVenda>([this](TfrmPesquisaProdutoVenda *search) {
        auto *box = search->findChild<QLineEdit *>("Edit1");
        QTest::keyClicks(box, "Cami");
        m_env.dialogs->answerText("0"); // refused: asked again
        m_env.dialogs->answerText("2");
        QTest::keyClick(box, Qt::Key_Return);
    });
    WhenShown<TfrmCorPedidoVenda>([this](TfrmCorPedidoVenda *colours) {
        auto *list = colours->findChild<DBGrid *>("DBGrid1");
        QVERIFY(colours->colours().locate("ID", m_shop.white));
        list->setFocus();
        // Space and then Return on the white colour. The queued "2" answers the colour's quantity
        // question.
        QTest::keyClick(list, Qt::Key_Space);
        m_env.dialogs->answerText("2");
        QTest::keyClick(list, Qt::Key_Return);
    });
    QTest::keyClick(&window, Qt::Key_F5);
    // Two shirts at 50 each give the stored line "C100x2=100".
    QTRY_COMPARE(storedLines(db(), sale), QStringList{"C100x2=100"});
    QCOMPARE(m_env.dialogs->texts(),
             QStringList({"Informe a quantidade", InvalidQuantityMessage(), "Informe a quantidade",
                          "Selecione uma COR", "Informe a Quantidade - COR01"}));
    QCOMPARE(
        SelectValue(db(), "select ID_COR from LISTAVENDA where ID_COMPRA = ?", {sale}).toInt(),
        m_shop.white);
}

void TestPontoVendasKeys::doubleClickOpensTheColourWindow()
{
    int sale = 0;
    DB_CHECK(sale = openSale());
    DB_CHECK(AddSaleLine(db(), sale, {m_shop.trousers, "S200", "Calça", "1", "100", {}, {}}));
    DB_CHECK(AddSaleLine(db(), sale, {m_shop.shirt, "C100", "Camiseta", "1", "50", {}, {}}));
    TfrmPontoVendas window;
    ShowAndActivate(window);
    int shown = 0;
    WhenShown<TfrmCorPedidoVenda>([&shown](TfrmCorPedidoVenda *colours) {
        ++shown;
        colours->reject();
    });
    DBGrid *lines = grid(window);
    // A single click first makes the row current, and the double click follows at the same point.
    const auto doubleClick = [lines](int row) {
        // On the read-only ID, where a double click opens no cell editor.
        const QRect cell = lines->visualRect(lines->model()->index(row, lines->columnOf("ID")));
        QTest::mouseClick(lines->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(lines->viewport(), Qt::LeftButton, {}, cell.center());
    };
    doubleClick(0); // the trousers have no colours
    // Nothing is expected to open for the trousers, so a fixed wait stands in for a retry before
    // counting.
    QTest::qWait(100);
    QCOMPARE(shown, 0);
    doubleClick(1);
    // The shirt row opens the colour window exactly once.
    QTRY_COMPARE(shown, 1);
}

void TestPontoVendasKeys::actionsWithoutASaleSayWhy_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("Pesquisar Produtos") << "PesquisarProdutos1";
    QTest::newRow("Usar Leitor") << "UsarLeitor1";
}

void TestPontoVendasKeys::actionsWithoutASaleSayWhy()
{
    QFETCH(QString, action);
    TfrmPontoVendas window;
    ShowAndActivate(window);
    // No sale was opened, so the window starts with sale ID 0 and each action meets that case.
    QCOMPARE(window.currentSaleId(), 0);
    // The temporary from qPrintable lives until the end of the full expression, which covers the
    // lookup.
    child<QAction>(window, qPrintable(action))->trigger();
    QCOMPARE(m_env.dialogs->texts(),
             QStringList{"Nenhuma venda aberta: clique em NOVO para começar uma venda"});
}

void TestPontoVendasKeys::chequeIsOfferedOnlyWhenItsWindowExists_data()
{
    QTest::addColumn<bool>("registered");
    QTest::newRow("no cheque window yet") << false;
    QTest::newRow("cheque window registered") << true;
}

// Without the registration the watcher never runs, so launch stays false and the amount and holder
// stay empty, matching the unregistered expectations.
void TestPontoVendasKeys::chequeIsOfferedOnlyWhenItsWindowExists()
{
    QFETCH(bool, registered);
    if (registered) {
        WindowRegistry::add("Financeiro/Controle de Cheque", "TfrmCaCheque",
                            [] { return new ChequeStandIn; });
    }
    int sale = 0;
    DB_CHECK(sale = openSale());
    DB_CHECK(AddSaleLine(db(), sale, {m_shop.trousers, "S200", "Calça", "2", "100", {}, {}}));
    // A sale taken from the list with its registered customer.
    DB_CHECK(ExecSql(db(), "update PONTOVENDA set ID_CLIENTE = 7, CLIENTE = ? where ID = ?",
                     {"Fernanda Lima", sale}));
    TfrmPontoVendas window;
    ShowAndActivate(window);
    // Picks the second option of DBRadioGroup2 before finishing.
    child<DBRadioGroup>(window, "DBRadioGroup2")->button(1)->click();
    QString chequeAmount;
    QStringList holder;
    bool launch = false;
    WhenShown<ChequeStandIn>([&](ChequeStandIn *cheque) {
        launch = cheque->findChild<QCheckBox *>("CheckBox1")->isChecked();
        chequeAmount = cheque->findChild<QLineEdit *>("Edit8")->text();
        for (const char *name : {"Edit5", "Edit6", "Edit7"}) {
            holder << cheque->findChild<QLineEdit *>(name)->text();
        }
        cheque->accept();
    });
    if (registered) {
        // Queued answers are used in order: the "yes" to the cheque question when it is asked,
        // then "0" for the commission.
        m_env.dialogs->answerYes();
    }
    m_env.dialogs->answerText("0"); // no commission
    QTest::mouseClick(child<QPushButton>(window, "Button7"), Qt::LeftButton);
    QStringList expected{"Confirme a comissão do vendedor", "Venda finalizada com sucesso!"};
    if (registered) {
        expected.prepend("Deseja Lançar no controle de cheques?");
    }
    QCOMPARE(m_env.dialogs->texts(), expected);
    QCOMPARE(saleColumn(sale, "STATUS"), QString("1"));
    QCOMPARE(launch, registered);
    // The cheque amount is the sale total, 2 × 100 = "200,00".
    QCOMPARE(chequeAmount, registered ? QString("200,00") : QString());
    // The cheque is the sale's customer's: name, responsible and its ID.
    QCOMPARE(holder,
             registered ? QStringList({"Fernanda Lima", "Fernanda Lima", "7"}) : QStringList());
}

// QTEST_MAIN supplies main and the application object. The moc include is needed because both
// Q_OBJECT classes are declared in this file.
QTEST_MAIN(TestPontoVendasKeys)
#include "tst_pontovendaskeys.moc"
