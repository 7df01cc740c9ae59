// The main window shows the day's birthdays as it opens only when the
// start-up option says "True", with the real birthday window.
#include "app/mainwindow.h"
#include "data/clientdataset.h"
#include "data/dmconexao.h"
#include "registries/aniversariantes.h"
#include "registries/registriesnames.h"
#include "tests/support/testdatabase.h"
#include "tests/support/windowtestenvironment.h"
#include "ui/dbgrid.h"

#include <QApplication>
#include <QTimer>
#include <QtTest>

// Each data row runs against a fresh database from init, and cleanup stops the environment, so the
// CONFIG option written by one row never reaches the next.
class TestBirthdayStartup : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void listShownOnlyWhenTheOptionIsTrue_data();
    void listShownOnlyWhenTheOptionIsTrue();

private:
    WindowTestEnvironment m_env;
};

void TestBirthdayStartup::init()
{
    m_env.openDatabase();
    // Customer 1 shares today's month and day, so it is the one name the list should show;
    // customer 2's day falls 40 days ahead, so it should not appear.
    const QDate today = QDate::currentDate();
    DB_CHECK(ExecSql(m_env.db,
                     "insert into CLIENTES (ID, NOME, STATUS, DT_NASC) values (1, 'Hoje', 1, ?)",
                     {QDate(1990, today.month(), today.day())}));
    DB_CHECK(ExecSql(m_env.db,
                     "insert into CLIENTES (ID, NOME, STATUS, DT_NASC) values (2, 'Outro', 1, ?)",
                     {today.addDays(40).addYears(-30)}));
}

void TestBirthdayStartup::cleanup()
{
    m_env.stop();
}

void TestBirthdayStartup::listShownOnlyWhenTheOptionIsTrue_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<bool>("shown");
    QTest::newRow("True") << "True" << true;
    QTest::newRow("False") << "False" << false;
    QTest::newRow("empty") << "" << false;
}

void TestBirthdayStartup::listShownOnlyWhenTheOptionIsTrue()
{
    QFETCH(QString, option);
    QFETCH(bool, shown);
    // The option is written before the main window is built, so the window reads the row's value
    // when it opens.
    DB_CHECK(ExecSql(m_env.db, "update CONFIG set ANIVERSARIANTE_INI = ?", {option}));
    m_env.openModule({.userLevel = 1});
    QStringList listed;
    bool seen = false;
    // The birthday window appears while the main window opens, at no point the test can call into,
    // so a timer looks for it every 10 ms among the top-level widgets. The lambda captures local
    // variables by reference, so the timer must be stopped before this function returns.
    auto *watch = new QTimer(this);
    watch->setInterval(10);
    connect(watch, &QTimer::timeout, this, [&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *list = qobject_cast<TfrmListaAniversariante *>(widget);
            // The seen flag makes only the first visible list count, so its names are not added
            // again if it is still visible on a later tick.
            if (list && list->isVisible() && !seen) {
                seen = true;
                auto *grid = list->findChild<DBGrid *>("DBGrid1");
                for (int row = 0; row < grid->model()->rowCount(); ++row) {
                    listed << grid->dataModel()->cellText(row, grid->columnOf("NOME"));
                }
                list->close();
            }
        }
    });
    watch->start();
    {
        // The scope destroys the main window before the record count below is checked.
        TfrmPrincipal principal;
        principal.show();
        QTRY_VERIFY(principal.hasOpened());
        QCOMPARE(seen, shown);
        // With "True", exactly one name, "Hoje", must be listed; with "False" or an empty option,
        // the window must not appear at all and nothing is listed.
        QCOMPARE(listed, shown ? QStringList({"Hoje"}) : QStringList());
    }
    watch->stop();
    // The customers are whole again for every other window.
    QCOMPARE(SharedDataSet(CustomersDataSet).recordCount(), 2);
}

QTEST_MAIN(TestBirthdayStartup)
#include "tst_birthdaystartup.moc"
