// The cash control's operations: money summed by the database, opening a
// day, closing open rows and the sales totals.
#include "cash/cashcontrol.h"
#include "cash/moneysum.h"
#include "data/money.h"
#include "tests/support/testdatabase.h"

#include <QtTest>

class TestCashControl : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void databaseReadsMoneyAsParseMoneyDoes();
    void closingTouchesOnlyTheRowsLookedAt();
    void secondClosingOfTheSameRowsIsTold();
    void oneOpeningRowPerDay();
    void salesCountFinishedSalesOnceEach();

private:
    int cash(const QDate &date, const QString &value, const QVariant &status = {},
             const QString &entrada = {});
    QString column(int id, const QString &name);

    // init opens a fresh database for each test, so IDs and counts start from an empty table.
    Connection m_db;
    QDate m_today = QDate::currentDate();
};

void TestCashControl::init()
{
    DB_CHECK(TestDatabase::openFresh(m_db));
}

int TestCashControl::cash(const QDate &date, const QString &value, const QVariant &status,
                          const QString &entrada)
{
    // The next ID is one past the highest, or 1 on an empty table. It is read on the same single
    // connection just before the insert.
    const int id = SelectValue(m_db, "select coalesce(max(ID), 0) + 1 from CAIXA").toInt();
    ExecSql(m_db,
            "insert into CAIXA (ID, DATA, VALOR, STATUS, ENTRADA, ORIGEM) values (?, ?, ?, ?, ?, "
            "'Teste')",
            {id, date, value, status, entrada.isEmpty() ? QVariant() : QVariant(entrada)});
    return id;
}

QString TestCashControl::column(int id, const QString &name)
{
    const QVariant value =
        SelectValue(m_db, QString("select %1 from CAIXA where ID = ?").arg(name), {id});
    // A null column maps to an empty QString, so tests compare it with QString().
    return value.isNull() ? QString() : value.toString();
}

void TestCashControl::databaseReadsMoneyAsParseMoneyDoes()
{
    // The inputs cover signs in several places, thousands dots, missing digits on either side of
    // the comma, letters, empty text and repeated commas. Whatever ParseMoney makes of each one,
    // the SQL must agree.
    const QStringList texts{"R$ 1.234,50", "-R$ 1.234,50", "1234,5", "-1234,5", "R$ -5,00",
                            "0,1",         ",5",           "12,",    "abc",     "",
                            "R$",          "1.000",        "- 3",    "+7,25",   "1,2,3",
                            "R$ 0,10"};
    for (const QString &text : texts) {
        qint64 cents = 0;
        // The text is cast to varchar(40) in a one-row derived table over RDB$DATABASE. The
        // expression from MoneyCentsSql then reads column T just as it would a stored VALOR.
        DB_CHECK(cents = SelectValue(m_db,
                                     QString("select %1 from (select cast(? as varchar(40)) T "
                                             "from RDB$DATABASE)")
                                         .arg(MoneyCentsSql("T")),
                                     {text})
                             .toLongLong());
        // ParseMoney gives a floating amount, which is scaled and rounded to cents; for example,
        // 1234.5 gives 123450.
        QCOMPARE(cents, qRound64(ParseMoney(text) * 100));
    }
    // A thousand rows of ten cents are a hundred, not 99,99999999999986.
    for (int i = 0; i < 1000; ++i) {
        // The two spellings of ten cents alternate. All rows are dated yesterday, so all are open
        // for a closing today.
        cash(m_today.addDays(-1), i % 2 ? "R$ 0,10" : "0,1");
    }
    const OpenCashRows rows = FindOpenCashRows(m_db, m_today);
    QCOMPARE(rows.count, 1000);
    // Summed as integer cents, 1000 × 10 is exactly 10000.
    QCOMPARE(rows.cents, qint64(10000));
    // Converted back and printed, 10000 cents reads as 100, with no decimals shown.
    QCOMPARE(NumberText(CentsToAmount(rows.cents)), QString("100"));
    QCOMPARE(ReadCents("R$ 1.234,50"), std::optional<qint64>(123450));
    // A bare number counts whole units, so -25 is -2500 cents.
    QCOMPARE(ReadCents("-25"), std::optional<qint64>(-2500));
    // Text with no number gives nullopt rather than 0.
    QCOMPARE(ReadCents("dez"), std::nullopt);
}

void TestCashControl::closingTouchesOnlyTheRowsLookedAt()
{
    const QDate yesterday = m_today.addDays(-1);
    const int a = cash(yesterday, "R$ 10,00");
    // STATUS 0 still counts as open, just like a null STATUS.
    const int b = cash(yesterday, "0,1", 0);
    // STATUS 1 is closed, so this row is left out of the look.
    const int closed = cash(yesterday, "R$ 99,00", 1);
    DB_CHECK(
        ExecSql(m_db, "update CAIXA set VALOR_FECHAMENTO = 'R$ 99,00' where ID = ?", {closed}));
    // Today's row is left out because the look counts only rows before the given day.
    const int today = cash(m_today, "R$ 5,00");
    const OpenCashRows rows = FindOpenCashRows(m_db, m_today);
    QCOMPARE(rows.count, 2);
    // The total is a's 1000 plus b's 10, which makes 1010 cents.
    QCOMPARE(rows.cents, qint64(1010));
    // Posted while the counted amount is asked: it stays open.
    const int meanwhile = cash(yesterday, "R$ 7,00");
    CashClosingResult result;
    DB_CHECK(result = CloseCashRows(m_db, rows, 1010, m_today));
    QCOMPARE(result.outcome, CashClosingOutcome::Closed);
    QCOMPARE(result.rows, 2);
    for (int id : {a, b}) {
        QCOMPARE(column(id, "STATUS"), QString("1"));
        // Every closed row gets the counted amount formatted: 1010 cents is written as R$ 10,10.
        QCOMPARE(column(id, "VALOR_FECHAMENTO"), QString("R$ 10,10"));
        QCOMPARE(
            SelectValue(m_db, "select DATA_FECHAMENTO from CAIXA where ID = ?", {id}).toDate(),
            m_today);
    }
    // Stored amounts are never rewritten.
    QCOMPARE(column(b, "VALOR"), QString("0,1"));
    // The earlier closing amount on an already closed row is left as it was.
    QCOMPARE(column(closed, "VALOR_FECHAMENTO"), QString("R$ 99,00"));
    QCOMPARE(column(meanwhile, "STATUS"), QString());
    // Today's row, outside the look, also stays open.
    QCOMPARE(column(today, "STATUS"), QString());
}

void TestCashControl::secondClosingOfTheSameRowsIsTold()
{
    cash(m_today.addDays(-2), "R$ 10,00");
    const OpenCashRows first = FindOpenCashRows(m_db, m_today);
    // Two snapshots of the same single row, as two open windows would hold them.
    const OpenCashRows second = FindOpenCashRows(m_db, m_today);
    DB_CHECK(CloseCashRows(m_db, first, 1000, m_today));
    CashClosingResult result;
    // The second closing finds its rows already closed and writes nothing, so the first amount
    // stays.
    DB_CHECK(result = CloseCashRows(m_db, second, 500, m_today));
    QCOMPARE(result.outcome, CashClosingOutcome::AlreadyClosed);
    QCOMPARE(SelectValue(m_db, "select VALOR_FECHAMENTO from CAIXA").toString(),
             QString("R$ 10,00"));
    // Another amount among them now: nothing is closed.
    const int a = cash(m_today.addDays(-2), "R$ 1,00");
    const OpenCashRows look = FindOpenCashRows(m_db, m_today);
    // The amount changes after the look, from 100 to 200 cents. The snapshot no longer matches, so
    // the closing answers Changed and leaves the row open.
    DB_CHECK(ExecSql(m_db, "update CAIXA set VALOR = 'R$ 2,00' where ID = ?", {a}));
    DB_CHECK(result = CloseCashRows(m_db, look, 100, m_today));
    QCOMPARE(result.outcome, CashClosingOutcome::Changed);
    QCOMPARE(column(a, "STATUS"), QString());
}

void TestCashControl::oneOpeningRowPerDay()
{
    // A sale posted before the opening does not open the day.
    cash(m_today, "150");
    // A row without ENTRADA does not count as the day's opening.
    QVERIFY(!CashDayOpened(m_db, m_today));
    bool posted = false;
    DB_CHECK(posted = OpenCashDay(m_db, "0,00", m_today));
    QVERIFY(posted);
    // A second opening of the same day posts nothing and returns false, whatever amount is typed.
    DB_CHECK(posted = OpenCashDay(m_db, "50", m_today));
    QVERIFY(!posted);
    QVERIFY(CashDayOpened(m_db, m_today));
    SqlQuery query(m_db);
    query.exec(
        "select VALOR, ENTRADA, ORIGEM, HISTORICO, TIPO from CAIXA where ENTRADA is not null");
    QVERIFY(query.next());
    // VALOR is stored formatted, while ENTRADA keeps the typed text.
    QCOMPARE(query.value(0).toString(), QString("R$ 0,00"));
    QCOMPARE(query.value(1).toString(), QString("0,00"));
    QCOMPARE(query.value(2).toString(), QString("Saldo inicial do caixa"));
    QCOMPARE(query.value(3).toString(), QString("Saldo inicial do caixa"));
    QCOMPARE(query.value(4).toString(), QString("CREDITO"));
    // Only one opening row exists.
    QVERIFY(!query.next());
}

void TestCashControl::salesCountFinishedSalesOnceEach()
{
    // DT_FILTRO holds the text from FilterDateText, and sales are matched on that text.
    const QString day = FilterDateText(m_today);
    struct Sale
    {
        QString type;
        int status;
        QString receipt;
        QString form;
        QString total;
        QString date;
    };
    const QList<Sale> sales{
        {"Venda", 1, "Cheque", "2- CHEQUE", "R$ 100,00", day}, // both columns: once
        {"Venda", 1, QString(), "2- CHEQUE", "50,5", day},
        {"Venda", 0, QString(), "2- CHEQUE", "1000", day},  // still open
        {"Orçamento", 1, "Cheque", QString(), "2000", day}, // a quote
        {"Venda", 1, "Cartão", QString(), "R$ 30,00", day},
        {"Venda", 1, QString(), "3- CARTÃO", "20", day},
        {"Venda", 1, "Promissória", QString(), "R$ 0,10", day},
        {"Venda", 1, "Promissória", QString(), "0,2", day},
        {"Venda", 1, "Cheque", QString(), "700", FilterDateText(m_today.addDays(-1))},
    };
    int id = 1;
    for (const Sale &sale : sales) {
        DB_CHECK(ExecSql(
            m_db,
            "insert into PONTOVENDA (ID, TIPO, STATUS, RECEBIMENTO, FORMA_PGTO, TOTAL, "
            "DT_FILTRO) values (?, ?, ?, ?, ?, ?, ?)",
            {id++, sale.type, sale.status, sale.receipt, sale.form, sale.total, sale.date}));
    }
    SalesByPaymentForm totals;
    DB_CHECK(totals = SalesTotals(m_db, m_today, m_today));
    // For cheque, R$ 100,00 matches on both receipt and form but counts once. Adding 50,5 by form
    // gives 15050 cents. The open sale, the quote and yesterday's sale are left out.
    QCOMPARE(totals.cheque, qint64(15050));
    // Card is 30 by receipt plus 20 by form, which makes 5000 cents.
    QCOMPARE(totals.card, qint64(5000));
    // The two promissory sales of 10 and 20 cents add to 30.
    QCOMPARE(totals.promissory, qint64(30));
    DB_CHECK(totals = SalesTotals(m_db, m_today.addDays(-1), m_today));
    // Starting the range yesterday adds 700 to cheque: 15050 + 70000 = 85050.
    QCOMPARE(totals.cheque, qint64(85050));
}

QTEST_MAIN(TestCashControl)
#include "tst_cashcontrol.moc"
