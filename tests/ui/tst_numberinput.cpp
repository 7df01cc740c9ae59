// Number and money boxes: what each format reads, what typing leaves in a
// box, and the refusal when a box or a grid cell is left with what its
// field cannot hold.
#include "data/clientdataset.h"
#include "tests/support/testdatabase.h"
#include "tests/support/windowtestenvironment.h"
#include "ui/dbedit.h"
#include "ui/dbgrid.h"
#include "ui/numberinput.h"
#include "ui/scripteddialogs.h"

#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <QtTest>

// Lets NumberFormat values be held in a QVariant.
Q_DECLARE_METATYPE(NumberFormat)

namespace {

// Turns the format names used in the data tables into formats; "weight" is the three-decimal
// format. An unknown name stops the whole run through qFatal, so a misspelt row cannot quietly
// test some other format.
NumberFormat formatNamed(const QString &name)
{
    if (name == "integer") {
        return NumberFormat::integer();
    }
    if (name == "quantity") {
        return NumberFormat::quantity();
    }
    if (name == "money") {
        return NumberFormat::money();
    }
    if (name == "signedMoney") {
        return NumberFormat::signedMoney();
    }
    if (name == "weight") {
        return NumberFormat::decimal(3);
    }
    if (name == "percent") {
        return NumberFormat::percent();
    }
    qFatal("no format %s", qPrintable(name));
}

} // namespace

class TestNumberInput : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void readsWhatTheFormatHolds_data();
    void readsWhatTheFormatHolds();
    void typingKeepsOnlyWhatTheBoxHolds_data();
    void typingKeepsOnlyWhatTheBoxHolds();
    void plainBoxRefusesNamingTheField();
    void boundBoxStoresNumbersAndRefusesHalfOnes_data();
    void boundBoxStoresNumbersAndRefusesHalfOnes();
    void gridCellRefusesWhatItsColumnCannotHold();

private:
    // A fresh database per test, opened in init().
    Connection m_db;
    // Reads the ESTOQUE table; the bound box and the grid edit its single row.
    QScopedPointer<ClientDataSet> m_products;
    // Collects the dialogs raised while it exists, so the tests can check each message through
    // calls(), last() and texts() instead of waiting on a real window.
    std::unique_ptr<ScriptedDialogService> m_dialogs;
};

// Each test starts from a fresh database holding one product, ID 1, with QTD 5, PRECO_VENDA 'R$
// 29,90' and T_KG '1,5'. Price and weight are stored as text, which is why later checks read them
// back with toString() and compare whole strings such as "R$ 29,90".
void TestNumberInput::init()
{
    DB_CHECK(TestDatabase::openFresh(m_db));
    DB_CHECK(ExecSql(m_db, "insert into ESTOQUE (ID, REF, QTD, PRECO_VENDA, T_KG) "
                           "values (1, '100', 5, 'R$ 29,90', '1,5')"));
    m_products.reset(new ClientDataSet(&m_db));
    m_products->setCommandText(QStringLiteral("select * from ESTOQUE where ID > 0"));
    DB_CHECK(m_products->open());
    m_dialogs = std::make_unique<ScriptedDialogService>();
}

// Drops the dialog service and the dataset so the next test's init() starts with no recorded
// dialogs and a newly opened dataset.
void TestNumberInput::cleanup()
{
    m_dialogs.reset();
    m_products.reset();
}

// Each row gives a format, the text to read, whether it reads as a number, and the value expected,
// which is 0 whenever the text is refused. Money takes a dot only as a group separator and a comma
// as the decimal mark. So "R$ 1.234,50" reads as 1234.5, while "29.90" is refused and "1,234" is
// refused for its third decimal. Integers accept neither grouping ("1.000") nor a comma, and they
// refuse anything past the column's range.
void TestNumberInput::readsWhatTheFormatHolds_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<double>("value");

    QTest::newRow("integer") << "integer"
                             << " 12 " << true << 12.0;
    QTest::newRow("integer negative") << "integer"
                                      << "-3" << true << -3.0;
    QTest::newRow("integer letters") << "integer"
                                     << "abc" << false << 0.0;
    QTest::newRow("integer exponent") << "integer"
                                      << "1e308" << false << 0.0;
    QTest::newRow("integer decimals") << "integer"
                                      << "1,5" << false << 0.0;
    QTest::newRow("integer beyond the column") << "integer"
                                               << "99999999999" << false << 0.0;
    QTest::newRow("integer grouped") << "integer"
                                     << "1.000" << false << 0.0;
    QTest::newRow("quantity below zero") << "quantity"
                                         << "-5" << false << 0.0;
    QTest::newRow("quantity zero") << "quantity"
                                   << "0" << true << 0.0;
    QTest::newRow("money formatted") << "money"
                                     << "R$ 1.234,50" << true << 1234.5;
    QTest::newRow("money plain") << "money"
                                 << "1234,5" << true << 1234.5;
    QTest::newRow("money millions") << "money"
                                    << "1.234.567,89" << true << 1234567.89;
    QTest::newRow("money comma first") << "money"
                                       << ",5" << true << 0.5;
    QTest::newRow("money dot as comma") << "money"
                                        << "29.90" << false << 0.0;
    QTest::newRow("money three decimals") << "money"
                                          << "1,234" << false << 0.0;
    QTest::newRow("money negative") << "money"
                                    << "-5" << false << 0.0;
    QTest::newRow("money sign only") << "money"
                                     << "R$" << false << 0.0;
    QTest::newRow("money letters") << "money"
                                   << "abc" << false << 0.0;
    QTest::newRow("money exponent") << "money"
                                    << "1e308" << false << 0.0;
    QTest::newRow("money too large") << "money"
                                     << "9999999999999" << false << 0.0;
    QTest::newRow("signed money out") << "signedMoney"
                                      << "-R$ 5,00" << true << -5.0;
    QTest::newRow("signed money plain") << "signedMoney"
                                        << "-1234,5" << true << -1234.5;
    QTest::newRow("weight") << "weight"
                            << "1,250" << true << 1.25;
    QTest::newRow("weight letters") << "weight"
                                    << "abc" << false << 0.0;
    QTest::newRow("weight negative") << "weight"
                                     << "-1" << false << 0.0;
    QTest::newRow("percent above 100") << "percent"
                                       << "150" << false << 0.0;
    QTest::newRow("percent") << "percent"
                             << "12,5" << true << 12.5;
}

// Checks three things for every row: that isNumber() agrees with the row, that the status is
// Unreadable exactly when the text is refused, and the value. It also checks that blank text gives
// Empty for every format, so a blank box is never taken as unreadable.
void TestNumberInput::readsWhatTheFormatHolds()
{
    QFETCH(QString, format);
    QFETCH(QString, text);
    QFETCH(bool, readable);
    QFETCH(double, value);
    const NumberReading reading = ReadNumber(formatNamed(format), text);
    QCOMPARE(reading.isNumber(), readable);
    QCOMPARE(reading.status == NumberReading::Status::Unreadable, !readable);
    QCOMPARE(reading.value, value);
    QCOMPARE(ReadNumber(formatNamed(format), QStringLiteral("  ")).status,
             NumberReading::Status::Empty);
}

// Keys are typed one by one, and the box drops any key that would leave text its format cannot
// hold. Some cases: "12a,5x0" shows "12,50" because the letters go; "1e308" shows "1308" because
// the 'e' is refused, so an exponent can never be typed. In "2,999" the third decimal is dropped.
// Of the eleven nines only nine stay. In "150" the 0 would pass 100 and is dropped.
void TestNumberInput::typingKeepsOnlyWhatTheBoxHolds_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");

    QTest::newRow("money letters") << "money"
                                   << "abc"
                                   << "";
    QTest::newRow("money mixed") << "money"
                                 << "12a,5x0"
                                 << "12,50";
    QTest::newRow("money exponent") << "money"
                                    << "1e308"
                                    << "1308";
    QTest::newRow("money third decimal") << "money"
                                         << "2,999"
                                         << "2,99";
    QTest::newRow("money minus") << "money"
                                 << "-5"
                                 << "5";
    QTest::newRow("signed money minus") << "signedMoney"
                                        << "-5"
                                        << "-5";
    QTest::newRow("quantity minus") << "quantity"
                                    << "-5"
                                    << "5";
    QTest::newRow("quantity comma") << "quantity"
                                    << "2,5"
                                    << "25";
    QTest::newRow("integer beyond the column") << "integer"
                                               << "99999999999"
                                               << "999999999";
    QTest::newRow("weight letters") << "weight"
                                    << "abc"
                                    << "";
    QTest::newRow("percent above 100") << "percent"
                                       << "150"
                                       << "15";
}

// keyClicks sends real key events, so the format's filter judges each keystroke; setText would
// skip that filter.
void TestNumberInput::typingKeepsOnlyWhatTheBoxHolds()
{
    QFETCH(QString, format);
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    QLineEdit box;
    SetNumberFormat(&box, formatNamed(format));
    QTest::keyClicks(&box, keys);
    QCOMPARE(box.text(), shown);
}

// ReadNumberBox gives the value when the box holds a number. Otherwise it gives nothing, shows a
// message that starts with the field's title and states the allowed range, and puts the focus back
// in the box.
void TestNumberInput::plainBoxRefusesNamingTheField()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *quantity = new QLineEdit(&window);
    auto *other = new QLineEdit(&window);
    layout->addWidget(quantity);
    layout->addWidget(other);
    SetNumberFormat(quantity, NumberFormat::quantity());
    // The window must be shown and active for focus changes to happen. Focus starts on the other
    // box so the later focus check proves that the refusal moved it.
    ShowAndActivate(window);
    other->setFocus();

    quantity->setText("12");
    QVERIFY(ReadNumberBox(quantity, "Quantidade") == std::optional<double>(12));
    QVERIFY(m_dialogs->calls().isEmpty());

    // Empty, or half a number the box was given: asked for again.
    for (const QString &text : {QString(), QStringLiteral("-")}) {
        quantity->setText(text);
        other->setFocus();
        QVERIFY(!ReadNumberBox(quantity, "Quantidade"));
        QVERIFY(m_dialogs->last().text.startsWith("Quantidade: "));
        QVERIFY(m_dialogs->last().text.contains("número inteiro de 0 a 2.147.483.647"));
        // Focus moves through the event loop, so the check polls until it arrives.
        QTRY_VERIFY(quantity->hasFocus());
    }
}

// The columns are: the field the box is bound to, the keys typed over its selected text, the text
// the database holds after posting, and the start of the expected refusal, where empty means no
// dialog at all. Keys the box refuses leave the old value in place: "abc" keeps 5 and keeps "R$
// 29,90". A dot or a lone "R$" can be typed but is not a number, so leaving the box refuses it. A
// trailing comma is accepted and stored as "30".
void TestNumberInput::boundBoxStoresNumbersAndRefusesHalfOnes_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("refusal");

    // QTD is an INTEGER column and takes whole numbers without being told.
    QTest::newRow("quantity letters") << "QTD"
                                      << "abc"
                                      << "5"
                                      << "";
    QTest::newRow("quantity with a letter") << "QTD"
                                            << "12x"
                                            << "12"
                                            << "";
    QTest::newRow("quantity decimals") << "QTD"
                                       << "1,5"
                                       << "15"
                                       << "";
    QTest::newRow("price") << "PRECO_VENDA"
                           << "31,5"
                           << "31,5"
                           << "";
    QTest::newRow("price exponent") << "PRECO_VENDA"
                                    << "1e308"
                                    << "1308"
                                    << "";
    QTest::newRow("price letters") << "PRECO_VENDA"
                                   << "abc"
                                   << "R$ 29,90"
                                   << "";
    QTest::newRow("price with a dot") << "PRECO_VENDA"
                                      << "29.90"
                                      << "R$ 29,90"
                                      << "Preço: '29.90' não é um valor aceito";
    QTest::newRow("price sign only") << "PRECO_VENDA"
                                     << "R$"
                                     << "R$ 29,90"
                                     << "Preço: 'R$' não é um valor aceito";
    QTest::newRow("price trailing comma") << "PRECO_VENDA"
                                          << "30,"
                                          << "30"
                                          << "";
}

// Only the price box gets a money format and a title, and the refusal text begins with that title
// "Preço". QTD gets no format and still refuses decimals.
void TestNumberInput::boundBoxStoresNumbersAndRefusesHalfOnes()
{
    QFETCH(QString, field);
    QFETCH(QString, keys);
    QFETCH(QString, stored);
    QFETCH(QString, refusal);

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *box = new DBEdit(m_products.data(), field, &window);
    auto *other = new QLineEdit(&window);
    layout->addWidget(box);
    layout->addWidget(other);
    // This branch sets the money format and the "Preço" title that the price refusal rows expect;
    // the QTD box is left with whatever its integer column allows by itself.
    if (field == "PRECO_VENDA") {
        box->setNumberFormat(NumberFormat::money());
        box->setFieldTitle("Preço");
    }
    ShowAndActivate(window);
    box->setFocus();
    // Selecting all makes the typed keys replace the row's value instead of adding to it.
    box->selectAll();
    QTest::keyClicks(box, keys);
    other->setFocus(); // leaving the box
    // On an accepted edit no dialog may appear; any texts that were shown are joined into the
    // failure message.
    if (refusal.isEmpty()) {
        QVERIFY2(m_dialogs->calls().isEmpty(), qPrintable(m_dialogs->texts().join('|')));
    } else {
        QCOMPARE(m_dialogs->calls().size(), 1);
        QVERIFY2(m_dialogs->last().text.startsWith(refusal), qPrintable(m_dialogs->last().text));
        // The box shows what the row holds and waits for another try.
        QCOMPARE(box->text(), QStringLiteral("R$ 29,90"));
        QTRY_VERIFY(box->hasFocus());
    }
    // Posts and applies the edit, then reads the value back from the database, so the check covers
    // what reached the table and not just what the dataset holds.
    DB_CHECK(m_products->post());
    DB_CHECK(QVERIFY(m_products->applyUpdates(ClientDataSet::NoErrorAllowed).ok()));
    QCOMPARE(SelectValue(m_db, QStringLiteral("select %1 from ESTOQUE where ID = 1").arg(field))
                 .toString(),
             stored);
}

// The grid shows REF and QTD as plain text, the price as money titled "Preço", and T_KG as a
// three-decimal number titled "Peso"; the refusal texts begin with these titles.
void TestNumberInput::gridCellRefusesWhatItsColumnCannotHold()
{
    DBGrid grid;
    grid.setDataSet(m_products.data());
    grid.setColumns({DBGridColumn::text("REF"), DBGridColumn::text("QTD"),
                     DBGridColumn::money("PRECO_VENDA", "Preço"),
                     DBGridColumn::numeric("T_KG", NumberFormat::decimal(3), "Peso")});
    grid.setAllowInsert(true);
    ShowAndActivate(grid);

    // Letters never reach the cell; what remains is stored.
    TypeIntoGridCell(grid, 0, "QTD", "7abc");
    // "abc2,5" keeps only "2,5", which the three-decimal weight format accepts.
    TypeIntoGridCell(grid, 0, "T_KG", "abc2,5");
    QVERIFY(m_dialogs->calls().isEmpty());

    // Enter on half a number asks again and keeps the editor open.
    grid.setCurrentIndex(grid.dataModel()->index(0, grid.columnOf("PRECO_VENDA")));
    // F2 opens the cell editor, which then has the focus; the QPointer turns null once the grid
    // deletes that editor.
    QTest::keyClick(&grid, Qt::Key_F2);
    QPointer<QLineEdit> editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, "29.90");
    // Return on "29.90" is refused once and the editor stays open; a refused Return does not close
    // it.
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(m_dialogs->calls().size(), 1);
    QVERIFY2(m_dialogs->last().text.startsWith("Preço: '29.90' não é um valor aceito"),
             qPrintable(m_dialogs->last().text));
    QVERIFY(editor);
    // Leaving the cell with it refuses again, and the cell keeps its value.
    grid.setCurrentIndex(grid.dataModel()->index(0, grid.columnOf("REF")));
    // Polls until the grid has removed the editor, which it does only after it has refused the
    // value a second time.
    QTRY_VERIFY(editor.isNull());
    QCOMPARE(m_dialogs->calls().size(), 2);

    DB_CHECK(m_products->post());
    DB_CHECK(QVERIFY(m_products->applyUpdates(ClientDataSet::NoErrorAllowed).ok()));
    // QTD holds 7 and T_KG holds "2,5", the values left after the letters were dropped, while the
    // refused price keeps its earlier text.
    QCOMPARE(SelectValue(m_db, "select QTD from ESTOQUE where ID = 1").toInt(), 7);
    QCOMPARE(SelectValue(m_db, "select T_KG from ESTOQUE where ID = 1").toString(),
             QStringLiteral("2,5"));
    QCOMPARE(SelectValue(m_db, "select PRECO_VENDA from ESTOQUE where ID = 1").toString(),
             QStringLiteral("R$ 29,90"));
}

// Creates the application and runs every private slot; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestNumberInput)
#include "tst_numberinput.moc"
