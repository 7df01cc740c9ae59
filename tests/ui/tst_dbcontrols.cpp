// Data-bound controls driven by keys and clicks, down to the table.
#include "data/clientdataset.h"
#include "tests/support/testdatabase.h"
#include "ui/datasetfill.h"
#include "ui/dbcheckbox.h"
#include "ui/dbcombobox.h"
#include "ui/dbedit.h"
#include "ui/dbimage.h"
#include "ui/dbmemo.h"
#include "ui/dbnavigator.h"
#include "ui/dbradiogroup.h"
#include "ui/dbtext.h"
#include "ui/editmask.h"
#include "ui/scripteddialogs.h"

#include <QBuffer>
#include <QRadioButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Types any text, accented letters too, one key at a time.
void typeText(QWidget *widget, const QString &text)
{
    // Each character goes as Key_unknown carrying its text, so letters with no key code of their
    // own, such as accented ones, are typed as text.
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

} // namespace

class TestDbControls : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void editMasksConvert_data();
    void editMasksConvert();
    void typedTextReachesTheTable_data();
    void typedTextReachesTheTable();
    void checkBoxStoresTrueOrFalse_data();
    void checkBoxStoresTrueOrFalse();
    void controlsFollowTheCurrentRow();
    void typingIntoAnEmptyDatasetAppends();
    void navigatorMovesAndFollows();
    void imageShowsAPictureOrNothing_data();
    void imageShowsAPictureOrNothing();
    void combosFillFromRows();

private:
    QVariant stored(const QString &table, const QString &column, int id = 1);

    Connection m_db;
    QScopedPointer<ClientDataSet> m_customers;
};

// Ana has every field set, while Bruno has only NOME, ESTADO and STATUS. m_customers opens on both
// in ID order, with Ana as the current row.
void TestDbControls::init()
{
    DB_CHECK(TestDatabase::openFresh(m_db));
    DB_CHECK(ExecSql(m_db, "insert into CLIENTES (ID, NOME, ESTADO, STATUS, OBS, DT_NASC) "
                           "values (1, 'Ana', 'SP', 1, 'boa cliente', '1980-05-02')"));
    DB_CHECK(ExecSql(m_db, "insert into CLIENTES (ID, NOME, ESTADO, STATUS) "
                           "values (2, 'Bruno', 'MG', 0)"));
    m_customers.reset(new ClientDataSet(&m_db));
    m_customers->setCommandText(QStringLiteral("select * from CLIENTES where ID > 0 order by ID"));
    DB_CHECK(m_customers->open());
}

// Reads one column of one row straight from the table, not from the dataset; id defaults to 1,
// which is Ana.
QVariant TestDbControls::stored(const QString &table, const QString &column, int id)
{
    return SelectValue(m_db, QStringLiteral("select %1 from %2 where ID = ?").arg(column, table),
                       {id});
}

// Each row gives a mask, the input mask ConvertEditMask must produce from it, and whether literals
// are saved.
void TestDbControls::editMasksConvert_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("inputMask");
    QTest::addColumn<bool>("saveLiterals");
    // A 1 in the second section keeps the literals, and the '_' after the last ';' stays as the
    // blank character.
    QTest::newRow("phone") << "(##) ####-####;1;_"
                           << "(##) ####-####;_" << true;
    // A '0' in the mask becomes '9', and a 0 in the second section drops the literals.
    QTest::newRow("date, literals dropped") << "00/00/0000;0;_"
                                            << "99/99/9999;_" << false;
    // With no sections, '9' becomes '0', '_' is added as the blank character, and literals are
    // saved.
    QTest::newRow("no fields") << "99/99/9999"
                               << "00/00/0000;_" << true;
    // The '>' and '<' case marks stay, 'L' becomes 'A', and 'a' becomes 'n'.
    QTest::newRow("letters and case") << ">LL<aa"
                                      << ">AA<nn;_" << true;
    // \D and \a keep their backslash in the result while \t loses it. '0' becomes '9', and the
    // blank character is a space.
    QTest::newRow("escaped letters") << "\\D\\a\\t\\a: 0;1; "
                                     << "\\D\\at\\a: 9; " << true;
}

void TestDbControls::editMasksConvert()
{
    QFETCH(QString, mask);
    QFETCH(QString, inputMask);
    QFETCH(bool, saveLiterals);
    const EditMask converted = ConvertEditMask(mask);
    QCOMPARE(converted.inputMask, inputMask);
    QCOMPARE(converted.saveLiterals, saveLiterals);
}

void TestDbControls::typedTextReachesTheTable_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("name") << "NOME"
                          << ""
                          << "José da Silva" << QVariant("José da Silva");
    // The 90 typed letters are stored as 80, the column's length.
    QTest::newRow("cut to the column")
        << "NOME"
        << "" << QString(90, QLatin1Char('a')) << QVariant(QString(80, QLatin1Char('a')));
    // With literals kept, the mask's brackets, space and dash are stored; without them, only the
    // digits are.
    QTest::newRow("phone with literals") << "TELEFONE"
                                         << "(##) ####-####;1;_"
                                         << "1132345678" << QVariant("(11) 3234-5678");
    QTest::newRow("phone without literals") << "TELEFONE"
                                            << "(##) ####-####;0;_"
                                            << "1132345678" << QVariant("1132345678");
    // The digits typed into the date mask reach the field as a QDate.
    QTest::newRow("date") << "DT_NASC"
                          << "##/##/####"
                          << "25121990" << QVariant(QDate(1990, 12, 25));
    QTest::newRow("number") << "STATUS"
                            << ""
                            << "7" << QVariant(7);
}

// The box is cleared, the cursor is put at the start, and the keys are typed. Moving focus to the
// plain line edit is what writes the text into the field. The change is then applied to the table,
// and Bruno's row and the dialog list are checked as untouched.
void TestDbControls::typedTextReachesTheTable()
{
    QFETCH(QString, field);
    QFETCH(QString, mask);
    QFETCH(QString, keys);
    QFETCH(QVariant, expected);
    ScriptedDialogService dialogs;
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *edit = new DBEdit(m_customers.data(), field, &window);
    auto *other = new QLineEdit(&window);
    layout->addWidget(edit);
    layout->addWidget(other);
    edit->setEditMask(mask);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    edit->home(false);
    typeText(edit, keys);
    other->setFocus(); // leaving the box
    // Leaving the box put the dataset in Edit with the typed value.
    QCOMPARE(m_customers->state(), ClientDataSet::State::Edit);
    QCOMPARE(m_customers->value(field), expected);
    ApplyResult result;
    // NoErrorAllowed is passed; on failure, firstError is printed with the check.
    DB_CHECK(result = m_customers->applyUpdates(ClientDataSet::NoErrorAllowed));
    QVERIFY2(result.ok(), qPrintable(result.firstError));
    QCOMPARE(stored("CLIENTES", field), expected);
    QCOMPARE(stored("CLIENTES", "NOME", 2), QVariant("Bruno"));
    QVERIFY2(dialogs.calls().isEmpty(), qPrintable(dialogs.texts().join('|')));
}

void TestDbControls::checkBoxStoresTrueOrFalse_data()
{
    QTest::addColumn<QVariant>("before");
    QTest::addColumn<bool>("shownChecked");
    QTest::addColumn<QString>("after");
    // Only the exact text True shows as checked. "true" and a null value show unchecked, and a
    // click stores True.
    QTest::newRow("False") << QVariant("False") << false << "True";
    QTest::newRow("True") << QVariant("True") << true << "False";
    QTest::newRow("lower case is not True") << QVariant("true") << false << "True";
    QTest::newRow("empty") << QVariant() << false << "True";
}

void TestDbControls::checkBoxStoresTrueOrFalse()
{
    QFETCH(QVariant, before);
    QFETCH(bool, shownChecked);
    QFETCH(QString, after);
    // The one start-up options row.
    DB_CHECK(ExecSql(m_db,
                     "update or insert into CONFIG (ID, CONTAS_INI, ANIVERSARIANTE_INI) "
                     "values (1, ?, 'True') matching (ID)",
                     {before}));
    // The options row holds ID 1. ANIVERSARIANTE_INI is set to 'True' so the test can later
    // confirm it was left alone.
    ClientDataSet config(&m_db);
    config.setCommandText(QStringLiteral("select * from CONFIG where ID = 1"));
    DB_CHECK(config.open());
    DBCheckBox box(QStringLiteral("Exibir Despesas"));
    box.setDataField(&config, QStringLiteral("CONTAS_INI"));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QCOMPARE(box.isChecked(), shownChecked);
    // The click toggles the box and writes the text True or False into CONTAS_INI.
    QTest::mouseClick(&box, Qt::LeftButton);
    QCOMPARE(box.isChecked(), !shownChecked);
    QCOMPARE(config.text(QStringLiteral("CONTAS_INI")), after);
    DB_CHECK(QVERIFY(config.applyUpdates(ClientDataSet::NoErrorAllowed).ok()));
    QCOMPARE(stored("CONFIG", "CONTAS_INI").toString(), after);
    QCOMPARE(stored("CONFIG", "ANIVERSARIANTE_INI").toString(), QStringLiteral("True"));
}

void TestDbControls::controlsFollowTheCurrentRow()
{
    // All six controls follow m_customers. The radio group maps STATUS "0" and "1" to item
    // indexes, and the check box treats "1" as checked and "0" as clear on the same field.
    DBEdit name(m_customers.data(), QStringLiteral("NOME"));
    DBComboBox state;
    state.addItems({"MG", "RJ", "SP"});
    state.setDataField(m_customers.data(), QStringLiteral("ESTADO"));
    DBRadioGroup status(QStringLiteral("Situação"));
    status.setItems({"Inativo", "Ativo"});
    status.setValues({"0", "1"});
    status.setDataField(m_customers.data(), QStringLiteral("STATUS"));
    DBMemo notes;
    notes.setDataField(m_customers.data(), QStringLiteral("OBS"));
    DBText born;
    born.setDataField(m_customers.data(), QStringLiteral("DT_NASC"));
    DBCheckBox active(QStringLiteral("Ativo"));
    active.setValueChecked(QStringLiteral("1"));
    active.setValueUnchecked(QStringLiteral("0"));
    active.setDataField(m_customers.data(), QStringLiteral("STATUS"));

    auto shown = [&] {
        return QStringList{
            name.text(),         state.currentText(), QString::number(status.itemIndex()),
            notes.toPlainText(), born.text(),         active.isChecked() ? "checked" : "clear"};
    };
    // On Ana, DT_NASC 1980-05-02 shows as 02/05/1980. On Bruno, the null OBS and DT_NASC show as
    // empty text.
    QCOMPARE(shown(), (QStringList{"Ana", "SP", "1", "boa cliente", "02/05/1980", "checked"}));
    DB_CHECK(m_customers->next());
    QCOMPARE(shown(), (QStringList{"Bruno", "MG", "0", "", "", "clear"}));

    // Choosing writes; a cancel shows the row as it was.
    status.button(1)->click();
    QCOMPARE(m_customers->value(QStringLiteral("STATUS")), QVariant(1));
    QVERIFY(active.isChecked());
    // The combo writes on activated, which setCurrentIndex does not emit, so the test emits it
    // after choosing index 1, RJ.
    state.setCurrentIndex(1);
    emit state.activated(1);
    QCOMPARE(m_customers->text(QStringLiteral("ESTADO")), QStringLiteral("RJ"));
    // cancel brings every control back to Bruno's stored values.
    DB_CHECK(m_customers->cancel());
    QCOMPARE(shown(), (QStringList{"Bruno", "MG", "0", "", "", "clear"}));

    DB_CHECK(m_customers->close());
    // Nothing to write to: the box takes no typing.
    QVERIFY(static_cast<QLineEdit &>(name).isReadOnly());
    QVERIFY(name.text().isEmpty());
}

void TestDbControls::typingIntoAnEmptyDatasetAppends()
{
    // VENDEDOR starts empty here. Typing into the box puts the dataset in Insert, and ID is set by
    // hand before the apply.
    ClientDataSet sellers(&m_db);
    sellers.setCommandText(QStringLiteral("select * from VENDEDOR"));
    DB_CHECK(sellers.open());
    QVERIFY(sellers.isEmpty());
    DBEdit name(&sellers, QStringLiteral("NOME"));
    QTest::keyClicks(&name, QStringLiteral("Carla"));
    QCOMPARE(sellers.state(), ClientDataSet::State::Insert);
    DB_CHECK(sellers.setValue(QStringLiteral("ID"), 1));
    DB_CHECK(QVERIFY(sellers.applyUpdates(ClientDataSet::NoErrorAllowed).ok()));
    QCOMPARE(SelectValue(m_db, "select NOME from VENDEDOR where ID = 1").toString(),
             QStringLiteral("Carla"));
}

void TestDbControls::navigatorMovesAndFollows()
{
    DBNavigator navigator;
    navigator.setDataSet(m_customers.data());
    navigator.setVisibleButtons({DBNavigator::First, DBNavigator::Prior, DBNavigator::Next,
                                 DBNavigator::Last, DBNavigator::Delete});
    // The spy counts deleteRequested, which the Delete button emits.
    QSignalSpy deleteAsked(&navigator, &DBNavigator::deleteRequested);
    // Builds one character per button (First, Prior, Next, Last), 1 for enabled. For example,
    // "0011" means the current row is the first of the two.
    auto enabled = [&] {
        QString marks;
        for (DBNavigator::Button which :
             {DBNavigator::First, DBNavigator::Prior, DBNavigator::Next, DBNavigator::Last}) {
            marks += navigator.button(which)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        }
        return marks;
    };
    QCOMPARE(enabled(), QStringLiteral("0011"));
    navigator.button(DBNavigator::Next)->click();
    QCOMPARE(m_customers->text("NOME"), QStringLiteral("Bruno"));
    // Bruno is the last row, so only First and Prior are enabled.
    QCOMPARE(enabled(), QStringLiteral("1100"));
    DB_CHECK(m_customers->first());
    QCOMPARE(enabled(), QStringLiteral("0011"));
    // Delete only emits deleteRequested: recordCount stays at 2.
    navigator.button(DBNavigator::Delete)->click();
    QCOMPARE(deleteAsked.count(), 1);
    QCOMPARE(m_customers->recordCount(), 2);
    // Post is not among the visible buttons, so it is hidden.
    QVERIFY(navigator.button(DBNavigator::Post)->isHidden());
    DB_CHECK(m_customers->close());
    // With the dataset closed, all four move buttons are disabled.
    QCOMPARE(enabled(), QStringLiteral("0000"));
}

void TestDbControls::imageShowsAPictureOrNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("shown");
    // An 8x8 blue picture is encoded as JPEG into memory through a QBuffer.
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG");
    QTest::newRow("jpeg") << jpeg << true;
    // A value that the control does not show as a picture, and a null field, must both leave the
    // control without a picture.
    QTest::newRow("not a picture") << QByteArray("\xff\xd8 broken", 9) << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestDbControls::imageShowsAPictureOrNothing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, shown);
    // Empty bytes are stored as null, and refresh makes the dataset read the new FOTO.
    DB_CHECK(ExecSql(m_db, "update CLIENTES set FOTO = ? where ID = 1",
                     {bytes.isEmpty() ? QVariant() : QVariant(bytes)}));
    DB_CHECK(m_customers->refresh());
    DBImage photo;
    photo.resize(40, 40);
    photo.setDataField(m_customers.data(), QStringLiteral("FOTO"));
    QCOMPARE(photo.hasPicture(), shown);
    QCOMPARE(photo.pixmap().isNull(), !shown);
    // Bruno's FOTO is null, so moving to his row clears the picture.
    DB_CHECK(m_customers->next());
    QVERIFY(!photo.hasPicture());
}

void TestDbControls::combosFillFromRows()
{
    // Ordered by NOME, the rows are Carla (ID 7) then Davi (ID 3). last() moves off the first row
    // so the test can see whether filling moves it.
    DB_CHECK(ExecSql(m_db, "insert into VENDEDOR (ID, NOME) values (7, 'Carla')"));
    DB_CHECK(ExecSql(m_db, "insert into VENDEDOR (ID, NOME) values (3, 'Davi')"));
    ClientDataSet sellers(&m_db);
    sellers.setCommandText(QStringLiteral("select * from VENDEDOR order by NOME"));
    DB_CHECK(sellers.open());
    DB_CHECK(sellers.last());
    DBComboBox seller;
    // Item texts come from NOME and item data from ID, in the dataset's order.
    DB_CHECK(FillDbComboBox(sellers, QStringLiteral("NOME"), QStringLiteral("ID"), &seller));
    QCOMPARE(seller.count(), 2);
    QCOMPARE(seller.itemText(0), QStringLiteral("Carla"));
    QCOMPARE(seller.itemData(0).toInt(), 7);
    QCOMPARE(seller.itemData(1).toInt(), 3);
    QCOMPARE(sellers.recNo(), 1); // the shared dataset stays where it was
    QComboBox plain;
    // X is not a field of sellers, so FillComboBox throws a DbError and the plain combo gets no
    // items.
    QVERIFY_THROWS_EXCEPTION(
        DbError, FillComboBox(sellers, QStringLiteral("NOME"), QStringLiteral("X"), &plain));
    QCOMPARE(plain.count(), 0);
}

QTEST_MAIN(TestDbControls)
#include "tst_dbcontrols.moc"
