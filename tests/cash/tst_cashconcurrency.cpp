// Two workstations, each with its own connection through the local Firebird
// server, opening and closing the same cash days at the same moment.
#include "cash/cashbook.h"
#include "cash/cashcontrol.h"
#include "cash/cashsources.h"
#include "tests/support/testdatabase.h"
#include "tests/support/workstations.h"

#include <QtTest>

class TestCashConcurrency : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void twoFirstOpeningsGiveOneOpeningRow();
    void twoClosingsOfTheSameRowsCloseOnce();
    void aRowPostedWhileTheAmountIsAskedStaysOpen();

private:
    int count(const QString &where, const QVariantList &values = {});

    ConnectionParams m_params;
    Connection m_db;
    QDate m_today = QDate::currentDate();
};

void TestCashConcurrency::init()
{
    if (!TestDatabase::serverAvailable()) {
        SKIP_OR_FAIL_WITHOUT_SERVER();
    }
    m_params = TestDatabase::freshServerDatabase("cash");
    DB_CHECK(m_db.open(m_params));
}

int TestCashConcurrency::count(const QString &where, const QVariantList &values)
{
    return SelectValue(m_db, "select count(*) from CAIXA where " + where, values).toInt();
}

void TestCashConcurrency::twoFirstOpeningsGiveOneOpeningRow()
{
    constexpr int Days = 8;
    int posted[2] = {0, 0};
    const QStringList errors =
        RunOnTwoWorkstations(m_params, [&](Connection &connection, int workstation) {
            for (int day = 0; day < Days; ++day) {
                posted[workstation] += OpenCashDay(connection, QString::number(workstation + 1),
                                                   m_today.addDays(-day));
            }
        });
    QCOMPARE(errors, QStringList());
    QCOMPARE(posted[0] + posted[1], Days);
    for (int day = 0; day < Days; ++day) {
        QCOMPARE(count("DATA = ? and ENTRADA is not null", {m_today.addDays(-day)}), 1);
    }
}

void TestCashConcurrency::twoClosingsOfTheSameRowsCloseOnce()
{
    for (int i = 1; i <= 50; ++i) {
        DB_CHECK(ExecSql(m_db, "insert into CAIXA (ID, DATA, VALOR) values (?, ?, ?)",
                         {i, m_today.addDays(-1 - i % 5), "R$ 1,00"}));
    }
    const OpenCashRows rows = FindOpenCashRows(m_db, m_today);
    QCOMPARE(rows.cents, qint64(5000));
    CashClosingOutcome outcomes[2];
    const QStringList errors =
        RunOnTwoWorkstations(m_params, [&](Connection &connection, int workstation) {
            const qint64 counted = workstation == 0 ? 5000 : 4900;
            outcomes[workstation] = CloseCashRows(connection, rows, counted, m_today).outcome;
            if (outcomes[workstation] == CashClosingOutcome::Closed) {
                PostWithdrawal(connection, counted);
            }
        });
    QCOMPARE(errors, QStringList());
    QCOMPARE(int(outcomes[0] == CashClosingOutcome::Closed) +
                 int(outcomes[1] == CashClosingOutcome::Closed),
             1);
    QCOMPARE(int(outcomes[0] == CashClosingOutcome::AlreadyClosed) +
                 int(outcomes[1] == CashClosingOutcome::AlreadyClosed),
             1);
    const QString value = outcomes[0] == CashClosingOutcome::Closed ? "R$ 50,00" : "R$ 49,00";
    QCOMPARE(count("STATUS = 1 and VALOR_FECHAMENTO = ? and ORIGEM is null", {value}), 50);
    QCOMPARE(count("ORIGEM = 'Saque do caixa' and VALOR = ?", {value}), 1);
    QCOMPARE(count("ORIGEM = 'Saque do caixa'"), 1);
}

void TestCashConcurrency::aRowPostedWhileTheAmountIsAskedStaysOpen()
{
    DB_CHECK(ExecSql(m_db, "insert into CAIXA (ID, DATA, VALOR) values (1, ?, 'R$ 10,00')",
                     {m_today.addDays(-1)}));
    const OpenCashRows rows = FindOpenCashRows(m_db);
    // Another counter sells while the counted amount is being typed here.
    Connection counter;
    DB_CHECK(counter.open(m_params));
    int sale = 0;
    DB_CHECK(sale = PostToCashBook(counter, QuickSalePosting(77, 35.5)));
    CashClosingResult result;
    DB_CHECK(result = CloseCashRows(m_db, rows, 1000, m_today));
    QCOMPARE(result.outcome, CashClosingOutcome::Closed);
    QCOMPARE(result.rows, 1);
    QCOMPARE(SelectValue(m_db, "select STATUS from CAIXA where ID = ?", {sale}).isNull(), true);
    QCOMPARE(count("STATUS = 1"), 1);
}

QTEST_GUILESS_MAIN(TestCashConcurrency)
#include "tst_cashconcurrency.moc"
