// The company data window, driven through its controls.
#include "data/datafolder.h"
#include "data/dmconexao.h"
#include "settings/companywindow.h"
#include "settings/settingsdatasets.h"
#include "tests/support/testdatabase.h"
#include "tests/support/windowtestenvironment.h"
#include "ui/dbedit.h"
#include "ui/scripteddialogs.h"
#include "users/userdatasets.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {
// Types text as a keyboard does, accented letters included.
void typeText(QWidget *widget, const QString &text)
{
    // Plain ASCII goes through keyClick, so the key code matches the character. Any other
    // character has no key of its own, so it is sent as an unknown key carrying the character as
    // its text.
    for (const QChar character : text) {
        if (character.unicode() < 128) {
            QTest::keyClick(widget, character.toLatin1());
        } else {
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(character),
                                Qt::NoModifier);
        }
    }
}
} // namespace

class TestCompanyWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void showsEveryColumnWithItsName();
    void updateKeepsTheRowAndReachesThePrintOuts_data();
    void updateKeepsTheRowAndReachesThePrintOuts();

private:
    WindowTestEnvironment m_env;
};

void TestCompanyWindow::init()
{
    m_env.start({.declare = {DeclareUserDatasets, DeclareSettingsDatasets}});
    // Opened before any window exists, so the last check of the update test can read the name this
    // shared dataset holds after the update.
    DB_CHECK(SharedDataSet(QStringLiteral("CDSempresa")).open());
}

void TestCompanyWindow::cleanup()
{
    m_env.stop();
}

void TestCompanyWindow::showsEveryColumnWithItsName()
{
    TfrmConfgEMpresa window;
    QCOMPARE(window.windowTitle(), QStringLiteral("Dados Empresariais"));
    const QStringList columns = {"EMPRESA",       "ENDERECO", "BAIRRO", "CEP",   "ESTADO", "CNPJ",
                                 "INSCRICAO_EST", "FONE",     "FONE2",  "EMAIL", "SITE"};
    // DBEditN and LabelN belong to the Nth column, counting from 1: index 0 gives DBEdit1, Label1
    // and EMPRESA.
    for (int index = 0; index < columns.size(); ++index) {
        auto *edit = window.findChild<DBEdit *>(QStringLiteral("DBEdit%1").arg(index + 1));
        QVERIFY(edit);
        QCOMPARE(edit->dataField(), columns.at(index));
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("Label%1").arg(index + 1))->text(),
                 columns.at(index));
    }
    // There are eleven edits and no more; a twelfth must not exist.
    QVERIFY(!window.findChild<DBEdit *>("DBEdit12"));
    QCOMPARE(window.findChild<QPushButton *>("Button1")->text(), QStringLiteral("ATUALIZAR"));
}

void TestCompanyWindow::updateKeepsTheRowAndReachesThePrintOuts_data()
{
    QTest::addColumn<QString>("nameBefore");
    // An empty name stands for a fresh installation whose company row has no name yet.
    QTest::newRow("new installation, no name yet") << QString();
    QTest::newRow("name already stored") << QStringLiteral("Malhas Antigas");
}

void TestCompanyWindow::updateKeepsTheRowAndReachesThePrintOuts()
{
    QFETCH(QString, nameBefore);
    if (!nameBefore.isEmpty()) {
        // The statement has no where clause, so it sets the name on every row of the table.
        DB_CHECK(ExecSql(m_env.db, QStringLiteral("update EMPRESA_CONFIG set EMPRESA = ?"),
                         {nameBefore}));
    }
    TfrmConfgEMpresa window;
    window.show();
    auto *name = window.findChild<DBEdit *>("DBEdit1");
    auto *phone = window.findChild<DBEdit *>("DBEdit8");
    QCOMPARE(name->text(), nameBefore);
    // Focus followed by selectAll makes the typed name replace the old one rather than add to it.
    name->setFocus();
    name->selectAll();
    typeText(name, QStringLiteral("Confecções Nova Era"));
    phone->setFocus();
    typeText(phone, QStringLiteral("(35) 3622-0000"));
    QTest::mouseClick(window.findChild<QPushButton *>("Button1"), Qt::LeftButton);

    // One message only, and it is the success one.
    QCOMPARE(m_env.dialogs->texts(), QStringList{QStringLiteral("Atualizado com sucesso!")});
    SqlQuery rows(m_env.db);
    DB_CHECK(rows.exec(QStringLiteral("select ID, EMPRESA, FONE from EMPRESA_CONFIG")));
    // A single row that still has ID 1 shows that the update changed the row in place rather than
    // adding another.
    QVERIFY(rows.next());
    QCOMPARE(rows.value(0).toInt(), 1);
    QCOMPARE(rows.value(1).toString(), QStringLiteral("Confecções Nova Era"));
    QCOMPARE(rows.value(2).toString(), QStringLiteral("(35) 3622-0000"));
    QVERIFY(!rows.next());
    // The shared dataset shows the new name without being reopened.
    QCOMPARE(SharedDataSet(QStringLiteral("CDSempresa")).text(QStringLiteral("EMPRESA")),
             QStringLiteral("Confecções Nova Era"));
}

QTEST_MAIN(TestCompanyWindow)
#include "tst_companywindow.moc"
