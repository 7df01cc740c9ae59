// The four dialogs of the stock control window, driven through their
// controls with the stock window open behind them.
#include "stock/categorydialog.h"
#include "stock/categoryfilterdialog.h"
#include "stock/colourcopydialog.h"
#include "stock/colourdialog.h"
#include "stock/stockwindow.h"
#include "tests/stock/stockfixture.h"
#include "ui/dbcombobox.h"
#include "ui/dbedit.h"
#include "ui/dbgrid.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>

namespace {

// Looks up a control by object name and aborts the whole run with qFatal when it is missing, so a
// renamed control fails loudly instead of crashing on a null pointer later.
template <class T> T *Child(QWidget &window, const char *name)
{
    T *found = window.findChild<T *>(QString::fromLatin1(name));
    if (!found) {
        qFatal("no control %s", name);
    }
    return found;
}

// Finds the first push button whose caption matches exactly, for buttons reached by their text;
// qFatal ends the run when none matches.
QPushButton *ButtonNamed(QWidget &window, const QString &caption)
{
    for (QPushButton *button : window.findChildren<QPushButton *>()) {
        if (button->text() == caption) {
            return button;
        }
    }
    qFatal("no button %s", qPrintable(caption));
}

// A box's caption is the label whose buddy it is; it is empty when no label points at the box.
QString CaptionOf(QWidget &window, QWidget *box)
{
    for (QLabel *label : window.findChildren<QLabel *>()) {
        if (label->buddy() == box) {
            return label->text();
        }
    }
    return QString();
}

} // namespace

class TestStockDialogs : public QObject
{
    Q_OBJECT

private slots:
    // The fixture is started before every test and data row and stopped after it, so each test
    // begins with an empty database and a fresh record of message boxes.
    void init() { DB_CHECK(m_fixture.start()); }
    void cleanup() { m_fixture.stop(); }
    void registeringAColour_data();
    void registeringAColour();
    void colourNameIsRequired();
    void colourNumbersThatCannotBeRead_data();
    void colourNumbersThatCannotBeRead();
    void colourNameBoxShowsAWholeName();
    void elasticColourCaptionsAndMetres();
    void deletingTheLastColourFreesTheTotal();
    void updatingColoursInTheGrid();
    void copyingColoursFromAnotherProduct();
    void categoryRegister();
    void categoryFilter();

private:
    QString product(int id, const QString &column)
    {
        // The column name is pasted into the SQL, so only fixed column names from these tests are
        // passed.
        return m_fixture.value("select " + column + " from ESTOQUE where ID = ?", id).toString();
    }
    StockFixture m_fixture;
};

// A product carrying typed stock, 7 here, triggers a warning when its colour dialog opens; one
// without stock does not.
void TestStockDialogs::registeringAColour_data()
{
    QTest::addColumn<int>("typedStock");
    QTest::addColumn<bool>("warned");
    QTest::newRow("product without stock") << 0 << false;
    QTest::newRow("product with typed stock") << 7 << true;
}

void TestStockDialogs::registeringAColour()
{
    QFETCH(int, typedStock);
    QFETCH(bool, warned);
    int id = 0;
    DB_CHECK(id = m_fixture.addProduct("T1", {{"QTD", typedStock}, {"UN", "KG"}}));
    TfrmEstoquePrincipal window;
    Tcor colours(&window);
    QCOMPARE(colours.windowTitle(), QString("Cores disponiveis"));
    QCOMPARE(
        m_fixture.dialogs->texts().contains("Esta não é a forma correta de atualizar seu estoque"),
        warned);
    auto *grid = Child<DBGrid>(colours, "DBGrid1");
    // The product's unit "KG" reaches the grid's fifth header as "QTD KG".
    QCOMPARE(grid->dataModel()->headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(),
             QString("QTD KG"));
    // Edit1 to Edit5 are code, colour, size, weight and quantity, as the stored row read below
    // confirms; Return inserts the colour.
    TypeInto(Child<QLineEdit>(colours, "Edit1"), "07");
    TypeInto(Child<QLineEdit>(colours, "Edit2"), "Azul");
    TypeInto(Child<QLineEdit>(colours, "Edit3"), "G");
    TypeInto(Child<QLineEdit>(colours, "Edit4"), "2,5");
    TypeInto(Child<QLineEdit>(colours, "Edit5"), "4");
    QTest::keyClick(&colours, Qt::Key_Return);

    QCOMPARE(grid->dataModel()->rowCount(), 1);
    QCOMPARE(Child<QLineEdit>(colours, "Edit2")->text(), QString());
    SqlQuery row(m_fixture.db);
    DB_CHECK(
        row.exec("select COD, COR, TAM, QTD, PESO, SITUACAO from COR where ID_PROD = ?", {id}));
    QVERIFY(row.next());
    QCOMPARE(row.value(0).toString(), QString("07"));
    QCOMPARE(row.value(1).toString(), QString("Azul"));
    QCOMPARE(row.value(2).toString(), QString("G"));
    QCOMPARE(row.value(3).toInt(), 4);
    QCOMPARE(row.value(4).toString(), QString("2,5"));
    QCOMPARE(row.value(5).toString(), QString("estoque"));
    row.finish();
    // Once a colour exists, the product's QTD and T_KG become that colour's 4 pieces and 2,5,
    // replacing the typed 7.
    QCOMPARE(product(id, "QTD"), QString("4"));
    QCOMPARE(product(id, "T_KG"), QString("2,5"));
    // The window shows the new total, to be saved with the product.
    QCOMPARE(Child<DBEdit>(window, "DBEdit7")->text(), QString("4"));
    // The stock box is locked while the product has colours; deletingTheLastColourFreesTheTotal
    // shows it unlocking again.
    QVERIFY(!Child<DBEdit>(window, "DBEdit7")->isEnabled());
    QCOMPARE(Child<QPushButton>(window, "Button5")->text(), QString("ATUALIZAR"));
}

void TestStockDialogs::colourNameIsRequired()
{
    int id = 0;
    DB_CHECK(id = m_fixture.addProduct("T2", {{"QTD", 3}}));
    TfrmEstoquePrincipal window;
    Tcor colours(&window);
    TypeInto(Child<QLineEdit>(colours, "Edit5"), "4");
    QTest::mouseClick(Child<QPushButton>(colours, "Button1"), Qt::LeftButton);
    // A quantity without a colour name is refused with a message, and no COR row is written.
    QCOMPARE(m_fixture.dialogs->last().text, QString("Informe a COR"));
    QCOMPARE(m_fixture.value("select count(*) from COR where ID_PROD = ?", id).toInt(), 0);
    // Without colours the product keeps the stock it carries.
    QCOMPARE(Child<DBEdit>(window, "DBEdit7")->text(), QString("3"));
}

void TestStockDialogs::colourNumbersThatCannotBeRead_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("pasted"); // put in whole, as a program would, not key by key
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("message"); // empty: stored
    QTest::addColumn<QString>("pieces");
    QTest::addColumn<QString>("weight");

    // The same message template serves every refused weight; %1 is the text as it stands in the
    // box.
    const QString weightRefused = "PESO: '%1' não é um valor aceito. Digite um número com até "
                                  "3 casas decimais de 0,000 a 999.999.999.999,990.";
    // Typed key by key, the minus sign never enters the box, so "5" is stored. The empty weight
    // box is stored as "0".
    QTest::newRow("quantity -5: the minus is not taken") << "Edit5"
                                                         << "-5" << false << "5"
                                                         << ""
                                                         << "5"
                                                         << "0";
    // Letters are not accepted into a number box, so both boxes stay empty and both are stored as
    // "0".
    QTest::newRow("quantity abc: nothing is taken") << "Edit5"
                                                    << "abc" << false << ""
                                                    << ""
                                                    << "0"
                                                    << "0";
    QTest::newRow("weight abc: nothing is taken") << "Edit4"
                                                  << "abc" << false << ""
                                                  << ""
                                                  << "0"
                                                  << "0";
    QTest::newRow("weight 2,5") << "Edit4"
                                << "2,5" << false << "2,5"
                                << ""
                                << "0"
                                << "2,5";
    // "1.2" gets into the box when typed but is refused on Return with the weight message, and
    // nothing is written.
    QTest::newRow("weight left half typed")
        << "Edit4"
        << "1.2" << false << "1.2" << weightRefused.arg("1.2") << ""
        << "";
    // setText bypasses the per-key filtering, so text the keys would have stopped reaches the box
    // and is refused only when saved.
    QTest::newRow("weight abc put in whole")
        << "Edit4"
        << "abc" << true << "abc" << weightRefused.arg("abc") << ""
        << "";
    QTest::newRow("quantity -5 put in whole")
        << "Edit5"
        << "-5" << true << "-5"
        << "QUANTIDADE: '-5' não é um valor aceito. Digite um número inteiro de 0 a "
           "2.147.483.647."
        << ""
        << "";
}

void TestStockDialogs::colourNumbersThatCannotBeRead()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(bool, pasted);
    QFETCH(QString, message);
    int id = 0;
    DB_CHECK(id = m_fixture.addProduct("T4"));
    TfrmEstoquePrincipal window;
    Tcor colours(&window);
    TypeInto(Child<QLineEdit>(colours, "Edit2"), "Azul");
    auto *number = Child<QLineEdit>(colours, qPrintable(box));
    if (pasted) {
        // setText puts the whole text in at once, unlike TypeInto's key-by-key entry.
        number->setText(typed);
    } else {
        TypeInto(number, typed);
    }
    QTEST(number->text(), "shown");
    QTest::keyClick(&colours, Qt::Key_Return);
    SqlQuery row(m_fixture.db);
    DB_CHECK(row.exec("select QTD, PESO from COR where ID_PROD = ?", {id}));
    if (message.isEmpty()) {
        // A stored row means no message box at all was raised.
        QVERIFY(m_fixture.dialogs->calls().isEmpty());
        QVERIFY(row.next());
        QTEST(row.value(0).toString(), "pieces");
        QTEST(row.value(1).toString(), "weight");
    } else {
        QCOMPARE(m_fixture.dialogs->texts(), QStringList({message}));
        // A refused number writes no colour row.
        QVERIFY(!row.next());
        // The colour name waits for the number to be put right.
        QCOMPARE(Child<QLineEdit>(colours, "Edit2")->text(), QString("Azul"));
    }
}

void TestStockDialogs::colourNameBoxShowsAWholeName()
{
    DB_CHECK(m_fixture.addProduct("T3"));
    TfrmEstoquePrincipal window;
    Tcor colours(&window);
    // The dialog is shown and exposed so that the box widths measured below come from a real
    // layout.
    colours.show();
    QVERIFY(QTest::qWaitForWindowExposed(&colours));
    auto *name = Child<QLineEdit>(colours, "Edit2");
    // A long colour name as the shop writes them, in full.
    const QString longName = "Azul marinho mesclado escuro";
    TypeInto(name, longName);
    QCOMPARE(name->text(), longName);
    name->setCursorPosition(0);
    // A picture is saved only when SC_SCREENSHOT_DIR is set.
    const QString folder = qEnvironmentVariable("SC_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        QVERIFY(colours.grab().save(QDir(folder).filePath("cor.png")));
    }
    // The usable width is the box width minus its left and right text margins; the name must fit
    // with 8 pixels to spare.
    const int room = name->width() - name->textMargins().left() - name->textMargins().right();
    QVERIFY2(name->fontMetrics().horizontalAdvance(longName) < room - 8,
             qPrintable(QString("%1 pixels for the name").arg(room)));
    // The small boxes still read their numbers.
    for (const char *box : {"Edit1", "Edit3", "Edit4", "Edit5"}) {
        auto *number = Child<QLineEdit>(colours, box);
        // Each small box must be at least as wide as six zeros in its own font.
        QVERIFY(number->width() >= number->fontMetrics().horizontalAdvance("000000"));
    }
}

void TestStockDialogs::elasticColourCaptionsAndMetres()
{
    // The "Elástico" category relabels the boxes and the grid columns for cones and metres.
    DB_CHECK(m_fixture.addProduct("E1", {{"CATEGORIA", "Elástico"}}));
    TfrmEstoquePrincipal window;
    Tcor colours(&window);
    auto *cones = Child<QLineEdit>(colours, "Edit1");
    auto *metresPerCone = Child<QLineEdit>(colours, "Edit3");
    QCOMPARE(CaptionOf(colours, cones), QString("CONES"));
    QCOMPARE(CaptionOf(colours, metresPerCone), QString("MT/CONE"));
    QCOMPARE(CaptionOf(colours, Child<QLineEdit>(colours, "Edit5")), QString("QUANT CAIXA"));
    QCOMPARE(CaptionOf(colours, Child<QLineEdit>(colours, "Edit4")), QString("TOTAL METRO"));
    auto *grid = Child<DBGrid>(colours, "DBGrid1");
    QStringList titles;
    for (int i = 0; i < grid->dataModel()->columnCount(); ++i) {
        titles << grid->dataModel()->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    QCOMPARE(titles, QStringList({"CONES", "COR", "MT/CONE", "QTD", "QTD. MT"}));
    TypeInto(cones, "40");
    TypeInto(metresPerCone, "50");
    Leave(metresPerCone);
    // On leaving the metres-per-cone box, the total metres are filled in as 40 cones × 50 m =
    // 2000.
    QCOMPARE(Child<QLineEdit>(colours, "Edit4")->text(), QString("2000"));
}

void TestStockDialogs::deletingTheLastColourFreesTheTotal()
{
    int id = 0;
    DB_CHECK(id = m_fixture.addProduct("D1", {{"QTD", 6}}));
    DB_CHECK(m_fixture.addColour(id, "01", "Azul", 6, "1"));
    TfrmEstoquePrincipal window;
    auto *pieces = Child<DBEdit>(window, "DBEdit7");
    // The stock box is locked while the product has a colour.
    QVERIFY(!pieces->isEnabled());
    Tcor colours(&window);
    QTest::mouseClick(Child<QPushButton>(colours, "Button3"), Qt::LeftButton);
    QCOMPARE(m_fixture.dialogs->last().text, QString("Excluido com Sucesso!"));
    QCOMPARE(m_fixture.value("select count(*) from COR where ID_PROD = ?", id).toInt(), 0);
    // Deleting the only colour sets the product's QTD to 0 and unlocks the box, which then shows
    // that 0.
    QCOMPARE(product(id, "QTD"), QString("0"));
    QVERIFY(pieces->isEnabled());
    QCOMPARE(pieces->text(), QString("0"));
}

void TestStockDialogs::updatingColoursInTheGrid()
{
    int id = 0;
    DB_CHECK(id = m_fixture.addProduct("U1"));
    DB_CHECK(m_fixture.addColour(id, "01", "Azul", 3, "1,5"));
    DB_CHECK(m_fixture.addColour(id, "02", "Verde", 5, "2,25"));
    TfrmEstoquePrincipal window;
    Tcor colours(&window);
    auto *grid = Child<DBGrid>(colours, "DBGrid1");
    // The edit goes straight into the grid model: Verde's quantity changes from 5 to 9 before
    // Button2 saves.
    QVERIFY(grid->dataModel()->setData(grid->dataModel()->index(1, grid->columnOf("QTD")), "9",
                                       Qt::EditRole));
    auto *insert = Child<QPushButton>(colours, "Button1");
    QTest::mouseClick(Child<QPushButton>(colours, "Button2"), Qt::LeftButton);
    QCOMPARE(m_fixture.dialogs->last().text, QString("Atualizado com sucesso!"));
    QVERIFY(!insert->isEnabled());
    // The totals are resummed over both colours: 3 + 9 = 12 pieces and 1,5 + 2,25 = 3,75.
    QCOMPARE(product(id, "QTD"), QString("12"));
    QCOMPARE(product(id, "T_KG"), QString("3,75"));
    QCOMPARE(Child<DBEdit>(window, "DBEdit7")->text(), QString("12"));
    // Editing a colour again makes "INSERIR" usable.
    QVERIFY(grid->dataModel()->setData(grid->dataModel()->index(0, grid->columnOf("COR")), "Anil",
                                       Qt::EditRole));
    // After an update, INSERIR stays disabled until a cell is edited again.
    QVERIFY(insert->isEnabled());
}

void TestStockDialogs::copyingColoursFromAnotherProduct()
{
    int source = 0;
    int target = 0;
    DB_CHECK(source = m_fixture.addProduct("S1"));
    DB_CHECK(target = m_fixture.addProduct("S2", {{"QTD", 5}}));
    DB_CHECK(m_fixture.addColour(source, "01", "Azul", 3));
    DB_CHECK(m_fixture.addColour(source, "02", "Verde", 4));
    DB_CHECK(m_fixture.addColour(source, "03", "Rosa", 5));
    // The stock window opens on S2, which is therefore the product receiving the copies, while the
    // source is found by typing its id.
    TfrmEstoquePrincipal window("S2");
    TfrmPesquisaCor copy(&window);
    QCOMPARE(copy.windowTitle(), QString("Localizar Cores"));
    TypeInto(Child<QLineEdit>(copy, "Edit1"), QString::number(source));
    QTest::keyClick(&copy, Qt::Key_Return);
    auto *grid = Child<DBGrid>(copy, "DBGrid1");
    QCOMPARE(grid->dataModel()->rowCount(), 3);
    for (int row : {0, 2}) {
        const QModelIndex cell = grid->dataModel()->index(row, grid->columnOf("COR"));
        // Clicking a row's COR cell toggles the check mark kept in column 0; rows 0 and 2 are
        // marked and row 1 is left unmarked.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    }
    QCOMPARE(grid->dataModel()->data(grid->dataModel()->index(0, 0), Qt::CheckStateRole),
             QVariant(Qt::Checked));
    QCOMPARE(grid->dataModel()->data(grid->dataModel()->index(1, 0), Qt::CheckStateRole),
             QVariant(Qt::Unchecked));
    QTest::mouseClick(ButtonNamed(copy, "INSERIR DADOS"), Qt::LeftButton);
    QCOMPARE(m_fixture.dialogs->last().text, QString("Inserido com Sucesso"));

    SqlQuery rows(m_fixture.db);
    DB_CHECK(
        rows.exec("select COD, COR, TAM, QTD from COR where ID_PROD = ? order by COD", {target}));
    QStringList copied;
    while (rows.next()) {
        // Copied colours carry no quantity at all (NULL), only their code, name and size.
        QVERIFY(rows.value(3).isNull());
        copied << rows.value(0).toString() + " " + rows.value(1).toString() + " " +
                      rows.value(2).toString();
    }
    QCOMPARE(copied, QStringList({"01 Azul M", "03 Rosa M"}));
    // The marks were never written; the copies hold no stock.
    QCOMPARE(SelectValue(m_fixture.db, "select count(*) from COR where STATUS = 1").toInt(), 0);
    // The target's own 5 pieces become 0 once it has colours holding no stock.
    QCOMPARE(product(target, "QTD"), QString("0"));
}

void TestStockDialogs::categoryRegister()
{
    DB_CHECK(
        ExecSql(m_fixture.db, "insert into CAT_ESTOQUE (ID, CATEGORIA) values (1, 'Tecido')"));
    TfrmEstoquePrincipal window;
    auto *list = Child<DBComboBox>(window, "DBComboBox2");
    QCOMPARE(list->count(), 1);
    TfrmCadCatEstoque categories(&window);
    QCOMPARE(categories.windowTitle(), QString("Cadastrar Categoria"));
    auto *name = Child<DBEdit>(categories, "DBEdit1");
    auto *save = Child<QPushButton>(categories, "Button1");
    QAction *novo = nullptr;
    QAction *excluir = nullptr;
    // The menu actions are told apart by caption: "Novo" goes to novo, and any other action goes
    // to excluir.
    for (QAction *action : categories.findChild<QMenuBar *>()->actions()) {
        (action->text() == "Novo" ? novo : excluir) = action;
    }
    // Before "Novo", the name box and the save button are locked and only "Novo" is available.
    QVERIFY(!name->isEnabled() && !save->isEnabled() && novo->isEnabled());
    novo->trigger();
    QVERIFY(name->isEnabled() && save->isEnabled() && !novo->isEnabled());
    TypeInto(name, "Linha");
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(m_fixture.dialogs->last().text, QString("Registrado com sucesso!"));
    // The new category gets id 2, after the one inserted above.
    QCOMPARE(m_fixture.value("select CATEGORIA from CAT_ESTOQUE where ID = ?", 2).toString(),
             QString("Linha"));
    QVERIFY(novo->isEnabled());
    // The main window's category list grows only when FillCategories is called again.
    window.FillCategories();
    QCOMPARE(list->count(), 2);

    // The confirmation must be answered before "Excluir" is triggered, since the question is asked
    // during the trigger.
    m_fixture.dialogs->answerYes();
    excluir->trigger();
    QCOMPARE(m_fixture.value("select count(*) from CAT_ESTOQUE where ID = ?", 2).toInt(), 0);
    QVERIFY(novo->isEnabled());
}

void TestStockDialogs::categoryFilter()
{
    DB_CHECK(
        ExecSql(m_fixture.db, "insert into CAT_ESTOQUE (ID, CATEGORIA) values (1, 'Tecido')"));
    DB_CHECK(ExecSql(m_fixture.db, "insert into CAT_ESTOQUE (ID, CATEGORIA) values (2, 'Linha')"));
    DB_CHECK(m_fixture.addProduct("A1", {{"CATEGORIA", "Tecido"}}));
    DB_CHECK(m_fixture.addProduct("A2", {{"CATEGORIA", "Linha"}}));
    DB_CHECK(m_fixture.addProduct("A3", {{"CATEGORIA", "Linha"}}));
    TfrmEstoquePrincipal window;
    TfrmFiltraCategoriaEst filter(&window);
    QCOMPARE(filter.windowTitle(), QString("Filtrar por Categoria"));
    auto *names = Child<QComboBox>(filter, "ComboBox1");
    // The filter list holds every registered category, 2 here.
    QCOMPARE(names->count(), 2);
    names->setCurrentIndex(names->findText("Linha"));
    QTest::mouseClick(Child<QPushButton>(filter, "Button1"), Qt::LeftButton);
    // Filtering by "Linha" leaves its two products, with A2 as the current record.
    QCOMPARE(Child<QLabel>(window, "label18")->text(), QString("Nº de Itens cadastrados: 2"));
    QCOMPARE(Child<DBEdit>(window, "DBEdit2")->text(), QString("A2"));
}

QTEST_MAIN(TestStockDialogs)
#include "tst_stockdialogs.moc"
