// The payment agenda: what it lists, counts and totals, its warning, the
// days ahead it keeps in the settings file, and its place at start-up.
#include "accounts/accountsdata.h"
#include "accounts/agendapag.h"
#include "accounts/billoperations.h"
#include "app/mainwindow.h"
#include "app/startup.h"
#include "data/configini.h"
#include "data/database.h"
#include "data/dmconexao.h"
#include "tests/support/testdatabase.h"
#include "tests/support/windowtestenvironment.h"
#include "ui/dbgrid.h"
#include "ui/scripteddialogs.h"
#include "users/loginwindow.h"
#include "users/userdata.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// Inserts an open bill that varies only by table, origin, value text and due date; the value may
// be given in any form the insert accepts, e.g. "R$ 1.000,00" or "234,5". Callers wrap it in
// DB_CHECK.
void AddBill(Connection &db, BillTable table, const QString &origin, const QString &value,
             const QDate &due)
{
    Bill bill;
    bill.type = "SAIDA";
    bill.expense = "Única";
    bill.name = "Malharia Sul";
    bill.origin = origin;
    bill.value = value;
    bill.dueDate = due;
    InsertBill(db, table, bill);
}

// Collects a field's cell text from every grid row and sorts it, so comparisons ignore the grid's
// row order.
QStringList Column(DBGrid *grid, const QString &field)
{
    QStringList texts;
    for (int row = 0; row < grid->model()->rowCount(); ++row) {
        texts << grid->dataModel()->cellText(row, grid->columnOf(field));
    }
    texts.sort();
    return texts;
}

// Returns the first visible top-level widget of type T, or nullptr; used with QTRY_VERIFY to wait
// for windows that start-up opens.
template <typename T> T *topLevel()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<T *>(widget); found && found->isVisible()) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

class TestAgendaPag : public QObject
{
    Q_OBJECT

private slots:
    // Stopping the environment after each test lets the next start() begin anew.
    void cleanup() { m_env.stop(); }
    void listsCountsAndTotalsUpToToday();
    void withoutOverdueBillsNoWarning();
    void comingDayFollowsTheDaysBox();
    void totalsWithoutThousandsSeparator_data();
    void totalsWithoutThousandsSeparator();
    void loginOpensTheAgendaAndClosingItOpensTheMainWindow();

private:
    WindowTestEnvironment m_env;
};

void TestAgendaPag::listsCountsAndTotalsUpToToday()
{
    m_env.start({.userLevel = 2});
    const QDate today = QDate::currentDate();
    // Payables due yesterday, today and tomorrow: only the first two are counted and listed,
    // totalling 1000 + 234.50 = R$ 1234,50, shown without a thousands separator.
    DB_CHECK(AddBill(m_env.db, BillTable::Payables, "Aluguel", "R$ 1.000,00", today.addDays(-1)));
    DB_CHECK(AddBill(m_env.db, BillTable::Payables, "Luz", "234,5", today));
    DB_CHECK(AddBill(m_env.db, BillTable::Payables, "Água", "R$ 9,00", today.addDays(1)));
    DB_CHECK(AddBill(m_env.db, BillTable::Receivables, "Venda 1", "R$ 50,00", today));
    // Bills already paid are neither listed nor counted nor added up.
    DB_CHECK(AddBill(m_env.db, BillTable::Payables, "Pago", "R$ 70,00", today.addDays(-2)));
    DB_CHECK(AddBill(m_env.db, BillTable::Receivables, "Recebido", "R$ 80,00", today));
    // STATUS 1 marks a bill as settled.
    DB_CHECK(ExecSql(m_env.db, "update CONTASAPAGAR set STATUS = 1 where ORIGEM = 'Pago'"));
    DB_CHECK(ExecSql(m_env.db, "update CONTASARECEBER set STATUS = 1 where ORIGEM = 'Recebido'"));
    TAgendaPag window;
    ShowAndActivate(window);
    QCOMPARE(window.windowTitle(), "Agenda de pagamentos /recebimentos");
    // The overdue Aluguel raises the warning, which the scripted dialogs record instead of
    // showing.
    QCOMPARE(m_env.dialogs->texts(), QStringList{"Existem conta(s) vencida(s) no sistema "});
    QCOMPARE(window.findChild<QLabel *>("LabelPagarCount")->text(), "Nº Contas a Pagar: 2");
    QCOMPARE(window.findChild<QLabel *>("LabelPagarTotal")->text(), "Valor total: R$ 1234,50");
    QCOMPARE(window.findChild<QLabel *>("LabelReceberCount")->text(), "Nº Contas a Receber: 1");
    QCOMPARE(window.findChild<QLabel *>("LabelReceberTotal")->text(), "Valor total: R$ 50,00");
    QCOMPARE(Column(window.findChild<DBGrid *>("DBGridPagar"), "ORIGEM"),
             QStringList({"Aluguel", "Luz"}));
    // No days set: the coming list shows today's bills of both kinds.
    QCOMPARE(window.findChild<QSpinBox *>("SpinDias")->value(), 0);
    // With 0 days the coming grid lists bills due today from both tables; yesterday's Aluguel is
    // not in it.
    QCOMPARE(Column(window.findChild<DBGrid *>("DBGridFuturo"), "ORIGEM"),
             QStringList({"Luz", "Venda 1"}));
    // A screenshot is saved only when SC_SCREENSHOT_DIR is set.
    const QString folder = qEnvironmentVariable("SC_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        window.grab().save(QDir(folder).filePath("agendapag.png"));
    }
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(!window.isVisible());
}

void TestAgendaPag::withoutOverdueBillsNoWarning()
{
    m_env.start({.userLevel = 2});
    DB_CHECK(
        AddBill(m_env.db, BillTable::Receivables, "Venda 1", "R$ 50,00", QDate::currentDate()));
    // A receivable due today is not overdue, so no dialog text is recorded.
    TAgendaPag window;
    QCOMPARE(m_env.dialogs->texts(), QStringList());
}

void TestAgendaPag::comingDayFollowsTheDaysBox()
{
    m_env.start({.userLevel = 2});
    const QDate today = QDate::currentDate();
    DB_CHECK(AddBill(m_env.db, BillTable::Payables, "Em dois dias", "R$ 1,00", today.addDays(2)));
    DB_CHECK(AddBill(m_env.db, BillTable::Payables, "Em sete", "R$ 2,00", today.addDays(7)));
    DB_CHECK(
        AddBill(m_env.db, BillTable::Receivables, "Recebe em sete", "R$ 3,00", today.addDays(7)));
    // The days are written to the settings before the window opens, so the spin box starts at 7.
    QVERIFY(WriteAgendaDays(7));
    TAgendaPag window;
    ShowAndActivate(window);
    auto *days = window.findChild<QSpinBox *>("SpinDias");
    QCOMPARE(days->value(), 7);
    auto *coming = window.findChild<DBGrid *>("DBGridFuturo");
    // With 7 days the coming grid shows only bills due on today + 7, from both tables, not the one
    // due in two days.
    QCOMPARE(Column(coming, "ORIGEM"), QStringList({"Em sete", "Recebe em sete"}));
    // Digits only, then "Atualizar" keeps the number for the next opening.
    days->selectAll();
    // The spin box drops the "x" and keeps 2.
    QTest::keyClicks(days, "x2");
    QCOMPARE(days->value(), 2);
    QTest::mouseClick(window.findChild<QPushButton *>("BtnAtualizar"), Qt::LeftButton);
    QCOMPARE(m_env.dialogs->last().text, "Atualizado com sucesso");
    // After "Atualizar" the grid moves to today + 2 and the settings read back 2.
    QCOMPARE(Column(coming, "ORIGEM"), QStringList({"Em dois dias"}));
    QCOMPARE(ConfigAgendaDays(), 2);
}

void TestAgendaPag::totalsWithoutThousandsSeparator_data()
{
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<QString>("text");
    // Cents always come out with two decimals and a comma: 123450 gives "R$ 1234,50", 1 gives "R$
    // 0,01".
    QTest::newRow("none") << qint64(0) << "R$ 0,00";
    QTest::newRow("thousands") << qint64(123450) << "R$ 1234,50";
    QTest::newRow("one cent") << qint64(1) << "R$ 0,01";
}

void TestAgendaPag::totalsWithoutThousandsSeparator()
{
    QFETCH(qint64, cents);
    QFETCH(QString, text);
    QCOMPARE(AgendaTotalText(cents), text);
}

void TestAgendaPag::loginOpensTheAgendaAndClosingItOpensTheMainWindow()
{
    // A fresh copy named DADOS.FDB in a temporary folder is what start-up opens through the --bd
    // argument.
    QTemporaryDir folder;
    const QString database = folder.filePath(QStringLiteral("DADOS.FDB"));
    QVERIFY(QFile::copy(TestDatabase::freshCopy(QStringLiteral("agenda")), database));
    {
        Connection connection;
        DB_CHECK(connection.open(TestDatabase::embeddedParams(database)));
        DB_CHECK(AddUser(connection, QStringLiteral("dona"), QStringLiteral("1357"), 2));
        // CONTAS_INI set to 'True' in CONFIG is the setting under which login is expected to show
        // the agenda before the main window.
        DB_CHECK(ExecSql(connection, QStringLiteral("update CONFIG set CONTAS_INI = 'True'")));
    }
    ScriptedDialogService dialogs;
    bool agendaFirst = false;
    bool mainAfter = false;
    // A zero timer fires once RunStartup's event loop runs and drives the windows from inside it;
    // QTRY_VERIFY keeps processing events while it waits.
    QTimer::singleShot(0, [&] {
        TfrmSenha *login = nullptr;
        QTRY_VERIFY((login = topLevel<TfrmSenha>()) != nullptr);
        QTest::keyClicks(login->findChild<QLineEdit *>("Edit1"), "dona");
        QTest::keyClicks(login->findChild<QLineEdit *>("Edit2"), "1357");
        QTest::mouseClick(login->findChild<QPushButton *>("Button1"), Qt::LeftButton);
        TAgendaPag *agenda = nullptr;
        QTRY_VERIFY((agenda = topLevel<TAgendaPag>()) != nullptr);
        // True only if the main window was not yet visible when the agenda appeared.
        agendaFirst = topLevel<TfrmPrincipal>() == nullptr;
        QTest::keyClick(agenda, Qt::Key_Escape);
        TfrmPrincipal *principal = nullptr;
        QTRY_VERIFY((principal = topLevel<TfrmPrincipal>()) != nullptr);
        QTRY_VERIFY(principal->hasOpened());
        mainAfter = true;
        // Queues a No for the backup question expected when the main window closes.
        dialogs.answerNo(); // no backup
        principal->close();
    });
    // After 60 seconds the watchdog exits the loop with 99, so a hang fails the exit-code check
    // instead of blocking the run.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(60000);
    // RunStartup returns the application's exit code, 0 once the main window has closed normally.
    const int code =
        RunStartup({QStringLiteral("sistema-comercial"), QStringLiteral("--bd"), folder.path()});
    QCOMPARE(code, 0);
    QVERIFY(agendaFirst);
    QVERIFY(mainAfter);
}

QTEST_MAIN(TestAgendaPag)
#include "tst_agendapag.moc"
