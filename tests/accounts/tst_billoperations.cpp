// Settling bills whole, several at once and in part, fixed expenses, deleting
// a bill with its cheque, late fees and rates: what the database holds after.
#include "accounts/accountsdata.h"
#include "accounts/accountsdemo.h"
#include "accounts/billoperations.h"
#include "data/clientdataset.h"
#include "data/database.h"
#include "data/datasetops.h"
#include "data/money.h"
#include "tests/support/testdatabase.h"

#include <QtTest>

// Registering BillTable lets it be a QTest column type.
Q_DECLARE_METATYPE(BillTable)

namespace {

// Only a "Fixa" expense gets the monthly frequency; every other bill has none. The entry date and
// the other fields are the same for every bill.
int AddBill(Connection &db, BillTable table, const QString &value, const QDate &due,
            const QString &expense = "Única", const QString &document = QString())
{
    Bill bill;
    bill.type = "SAIDA";
    bill.expense = expense;
    bill.name = "Malharia Sul";
    bill.origin = "Malha PV";
    bill.document = document;
    bill.entryDate = QDate(2015, 1, 5);
    bill.value = value;
    bill.instalments = 1;
    bill.instalmentNumber = "1";
    bill.frequency = expense == "Fixa" ? "Mensal" : QString();
    bill.dueDate = due;
    bill.cashType = "Financeiro";
    bill.responsibleId = 7;
    return InsertBill(db, table, bill);
}

// Turns each CAIXA row, in ID order, into one pipe-joined text, so a test can compare whole rows
// at once. The date is written with BrazilianDateText, giving for example "06/03/2015".
QStringList CashRows(Connection &db)
{
    QStringList rows;
    SqlQuery query(db);
    query.exec("select VALOR, TIPO, CAIXA, ID_OP, NOME, DATA from CAIXA order by ID");
    while (query.next()) {
        rows << QStringLiteral("%1|%2|%3|%4|%5|%6")
                    .arg(query.value(0).toString(), query.value(1).toString(),
                         query.value(2).toString(), query.value(3).toString(),
                         query.value(4).toString(), BrazilianDateText(query.value(5).toDate()));
    }
    return rows;
}

// The column and table names are spliced into the SQL text, and only the id is bound as a
// parameter.
QVariant Column(Connection &db, BillTable table, int id, const QString &column)
{
    return SelectValue(
        db, QStringLiteral("select %1 from %2 where ID = ?").arg(column, BillTableName(table)),
        {id});
}

// The default condition "1=1" counts every row of the table.
int Count(Connection &db, const QString &table, const QString &where = "1=1")
{
    return SelectValue(db, QStringLiteral("select count(*) from %1 where %2").arg(table, where))
        .toInt();
}

} // namespace

class TestBillOperations : public QObject
{
    Q_OBJECT

private slots:
    // Each test starts on a freshly opened database, so ids and row counts begin anew.
    void init() { DB_CHECK(TestDatabase::openFresh(m_db)); }
    void settlingOnePostsOneCashRowAndRefusesASecond_data();
    void settlingOnePostsOneCashRowAndRefusesASecond();
    void settlingWithoutCashPostsNothing();
    void severalAreSettledAllOrNone_data();
    void severalAreSettledAllOrNone();
    void severalNameTheBillAlreadySettled();
    void severalReceivablesPostTheAmountDueOfToday();
    void partPaymentsLeaveTheRestOpen_data();
    void partPaymentsLeaveTheRestOpen();
    void partPaymentOfNothingIsRefused();
    void lateFees_data();
    void lateFees();
    void lateFeesWriteOnlyRowsThatChange();
    void lateFeesOfTheDatabaseAreThoseOfTheProgram_data();
    void lateFeesOfTheDatabaseAreThoseOfTheProgram();
    void receivablesListHasEveryColumnOfTheTable();
    void feesHoldUntilTheInterestGrows_data();
    void feesHoldUntilTheInterestGrows();
    void feesAreRedoneWhenAnotherWriterChangesTheBillOrTheRates();
    void amountCentsAreKeptBesideTheText();
    void fixedExpenseMovesOnAndLeavesASettledCopy();
    void fixedExpenseMovedElsewhereIsRefused();
    void deletingABillTakesItsChequeWhenAsked_data();
    void deletingABillTakesItsChequeWhenAsked();
    void ratesAreInsertedThenUpdated();
    void listSummaryFollowsTheFilter();
    void demoDataHasEveryKindOfBill();

private:
    Connection m_db;
};

void TestBillOperations::settlingOnePostsOneCashRowAndRefusesASecond_data()
{
    QTest::addColumn<BillTable>("table");
    QTest::addColumn<QString>("cashRow");
    // A payable posts a negative amount as DEBITO and a receivable a positive one as CREDITO. %1
    // is filled with the bill id.
    QTest::newRow("payable") << BillTable::Payables
                             << "-R$ 150,00|DEBITO|Financeiro|%1|Malharia Sul|06/03/2015";
    QTest::newRow("receivable") << BillTable::Receivables
                                << "R$ 150,00|CREDITO|Financeiro|%1|Malharia Sul|06/03/2015";
}

void TestBillOperations::settlingOnePostsOneCashRowAndRefusesASecond()
{
    QFETCH(BillTable, table);
    QFETCH(QString, cashRow);
    int id = 0;
    DB_CHECK(id = AddBill(m_db, table, "R$ 150,00", QDate(2015, 3, 5)));
    std::optional<int> row;
    // SettleBill returns the id of the cash row it posted, if it posted one.
    DB_CHECK(row = SettleBill(m_db, table, id, {.date = QDate(2015, 3, 6)}));
    QVERIFY(row.has_value());
    QCOMPARE(CashRows(m_db), QStringList{cashRow.arg(id)});
    QCOMPARE(Column(m_db, table, id, "STATUS").toInt(), 1);
    QCOMPARE(Column(m_db, table, id, "DT_PGTO").toDate(), QDate(2015, 3, 6));

    // Settling a second time must throw AlreadySettled and leave both the first cash row and the
    // first payment date in place.
    try {
        SettleBill(m_db, table, id, {.date = QDate(2015, 3, 7)});
        QFAIL("a settled bill was settled again");
    } catch (const BillRefused &refused) {
        QCOMPARE(refused.reason(), BillRefused::Reason::AlreadySettled);
        QCOMPARE(refused.message(), QStringLiteral("Esta conta já foi quitada"));
    }
    QCOMPARE(CashRows(m_db).size(), 1);
    QCOMPARE(Column(m_db, table, id, "DT_PGTO").toDate(), QDate(2015, 3, 6));
}

void TestBillOperations::settlingWithoutCashPostsNothing()
{
    int id = 0;
    DB_CHECK(id = AddBill(m_db, BillTable::Payables, "R$ 10,00", QDate(2015, 3, 5)));
    // With postToCash false no cash row is posted and no id comes back. The empty date is replaced
    // by the today option, 2015-04-01.
    DB_CHECK(
        QVERIFY(!SettleBill(m_db, BillTable::Payables, id,
                            {.date = QDate(), .postToCash = false, .today = QDate(2015, 4, 1)})
                     .has_value()));
    QCOMPARE(Count(m_db, "CAIXA"), 0);
    // A date box that is no date counts as today.
    QCOMPARE(Column(m_db, BillTable::Payables, id, "DT_PGTO").toDate(), QDate(2015, 4, 1));
}

void TestBillOperations::severalAreSettledAllOrNone_data()
{
    QTest::addColumn<BillTable>("table");
    QTest::newRow("payables") << BillTable::Payables;
    QTest::newRow("receivables") << BillTable::Receivables;
}

void TestBillOperations::severalAreSettledAllOrNone()
{
    QFETCH(BillTable, table);
    QList<int> ids;
    // Four bills are added but only the first three are listed, so the fourth shows that settling
    // touches only the lines given.
    for (int i = 0; i < 4; ++i) {
        DB_CHECK(ids << AddBill(m_db, table, "R$ 25,00", QDate(2030, 1, 1 + i)));
    }
    SettleManyOptions options;
    for (int id : ids.mid(0, 3)) {
        options.lines << SettlementLine{id, QDate(2030, 1, 10), "Loja"};
    }
    // A failure at the third bill: nothing of the first two stays.
    options.beforeLine = [](int index) {
        if (index == 2) {
            throw DbError("falha simulada");
        }
    };
    QVERIFY_THROWS_EXCEPTION(DbError, SettleBills(m_db, table, options));
    QCOMPARE(Count(m_db, "CAIXA"), 0);
    QCOMPARE(Count(m_db, BillTableName(table), "STATUS = 1"), 0);

    // With the hook cleared, the same options settle all three lines. SettleBills returns that
    // count.
    options.beforeLine = nullptr;
    DB_CHECK(QCOMPARE(SettleBills(m_db, table, options), 3));
    QCOMPARE(Count(m_db, "CAIXA", "CAIXA = 'Loja'"), 3);
    QCOMPARE(Count(m_db, BillTableName(table), "STATUS = 1 and CAIXA = 'Loja'"), 3);
    QCOMPARE(Column(m_db, table, ids.at(3), "STATUS").toInt(), 0);
}

void TestBillOperations::severalNameTheBillAlreadySettled()
{
    int first = 0;
    int second = 0;
    DB_CHECK(first = AddBill(m_db, BillTable::Payables, "R$ 25,00", QDate(2030, 1, 1)));
    DB_CHECK(second = AddBill(m_db, BillTable::Payables, "R$ 30,00", QDate(2030, 1, 2)));
    DB_CHECK(SettleBill(m_db, BillTable::Payables, second, {.date = QDate(2030, 1, 3)}));
    SettleManyOptions options;
    // The second bill is already settled. The whole batch is then refused with a message naming
    // that bill as "name - origin (nº id)", and the first bill stays open.
    options.lines = {{first, QDate(2030, 1, 5), "Loja"}, {second, QDate(2030, 1, 5), "Loja"}};
    try {
        SettleBills(m_db, BillTable::Payables, options);
        QFAIL("settled twice");
    } catch (const BillRefused &refused) {
        QCOMPARE(refused.message(), QStringLiteral("Esta conta já foi quitada: Malharia Sul - "
                                                   "Malha PV (nº %1)")
                                        .arg(second));
    }
    // The only CAIXA row is the one from the earlier single settlement.
    QCOMPARE(Count(m_db, "CAIXA"), 1);
    QCOMPARE(Column(m_db, BillTable::Payables, first, "STATUS").toInt(), 0);
}

void TestBillOperations::severalReceivablesPostTheAmountDueOfToday()
{
    const QDate today(2015, 3, 20);
    DB_CHECK(SaveLateFeeRates(m_db, "2", "10"));
    int id = 0;
    DB_CHECK(id = AddBill(m_db, BillTable::Receivables, "R$ 300,00", today.addDays(-10)));
    // A stale amount due is not what is posted.
    DB_CHECK(ExecSql(m_db, "update CONTASARECEBER set A_RECEBER = '' where ID = ?", {id}));
    SettleManyOptions options;
    options.lines = {{id, today, "Loja"}};
    options.today = today;
    DB_CHECK(SettleBills(m_db, BillTable::Receivables, options));
    QCOMPARE(CashRows(m_db),
             QStringList{QStringLiteral("332|CREDITO|Loja|%1|Malharia Sul|20/03/2015").arg(id)});
    QCOMPARE(Column(m_db, BillTable::Receivables, id, "A_RECEBER").toString(), "332");
    QCOMPARE(Column(m_db, BillTable::Receivables, id, "MULTA").toString(), "30");
    QCOMPARE(Column(m_db, BillTable::Receivables, id, "JUROS").toString(), "2");
}

void TestBillOperations::partPaymentsLeaveTheRestOpen_data()
{
    QTest::addColumn<BillTable>("table");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("payments");
    QTest::addColumn<QStringList>("remaining");
    QTest::addColumn<int>("closedAt"); // index of the payment that closes it; -1 none
    // Each row lists the payments, the amount left after each one, and the index of the payment
    // that closes the bill.
    QTest::newRow("40 then 60 on 100") << BillTable::Payables << "R$ 100,00"
                                       << QStringList{"40", "60"} << QStringList{"60", "0"} << 1;
    // Three payments of 33,33 on 100 leave 0,01. The fourth payment, of one cent, closes the bill.
    QTest::newRow("three of 33,33 leave a cent")
        << BillTable::Receivables << "R$ 100,00" << QStringList{"33,33", "33,33", "33,33", "0,01"}
        << QStringList{"66,67", "33,34", "0,01", "0"} << 3;
    // Paying 60 on 50 leaves -10, and the bill closes on the first payment.
    QTest::newRow("more than open closes")
        << BillTable::Payables << "50" << QStringList{"R$ 60,00"} << QStringList{"-10"} << 0;
}

void TestBillOperations::partPaymentsLeaveTheRestOpen()
{
    QFETCH(BillTable, table);
    QFETCH(QString, value);
    QFETCH(QStringList, payments);
    QFETCH(QStringList, remaining);
    QFETCH(int, closedAt);
    int id = 0;
    DB_CHECK(id = AddBill(m_db, table, value, QDate(2015, 3, 5)));
    // result.before must echo the VALOR text as it was stored: "R$ 100,00" for the first payment,
    // then the plain remainder, such as "60".
    QString before = value;
    for (int i = 0; i < payments.size(); ++i) {
        PartPaymentResult result;
        DB_CHECK(result = PayPartOfBill(m_db, table,
                                        {id, "parcela", payments.at(i), QDate(2015, 3, 10 + i)}));
        QCOMPARE(result.before, before);
        QCOMPARE(result.remaining, remaining.at(i));
        QCOMPARE(result.closed, i == closedAt);
        QCOMPARE(Column(m_db, table, id, "VALOR").toString(), remaining.at(i));
        QCOMPARE(Column(m_db, table, id, "STATUS").toInt(), i == closedAt ? 1 : 0);
        before = remaining.at(i);
    }
    // The payment date is the date of the last payment, the 10th of March plus one day per earlier
    // payment.
    QCOMPARE(Column(m_db, table, id, "DT_PGTO").toDate(),
             QDate(2015, 3, 10 + int(payments.size()) - 1));
    // The history: one row each, before, paid as typed, after, the date text.
    SqlQuery query(m_db);
    // The history holds one row per payment. VALOR_PAGO keeps the text as it was typed, DATA is a
    // date text, and TIPO is the table name.
    query.exec("select VALOR_ANT, VALOR_PAGO, A_PAGAR, DATA, TIPO from HIST_CONTAS "
               "where ID_CONTA = ? order by ID",
               {id});
    QString previous = value;
    for (int i = 0; i < payments.size(); ++i) {
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), previous);
        QCOMPARE(query.value(1).toString(), payments.at(i));
        QCOMPARE(query.value(2).toString(), remaining.at(i));
        QCOMPARE(query.value(3).toString(), BrazilianDateText(QDate(2015, 3, 10 + i)));
        QCOMPARE(query.value(4).toString(), BillTableName(table));
        previous = remaining.at(i);
    }
    QVERIFY(!query.next());
    // Part payments post nothing to CAIXA.
    QCOMPARE(Count(m_db, "CAIXA"), 0);
    // A closed bill takes no more payments.
    QVERIFY_THROWS_EXCEPTION(BillRefused, PayPartOfBill(m_db, table, {id, "x", "1", {}}));
}

void TestBillOperations::partPaymentOfNothingIsRefused()
{
    int id = 0;
    DB_CHECK(id = AddBill(m_db, BillTable::Payables, "R$ 100,00", QDate(2015, 3, 5)));
    // An empty text, a text that is no number, and zero are each refused before anything is
    // written.
    for (const QString &paid : {QString(), QStringLiteral("abc"), QStringLiteral("0")}) {
        QVERIFY_THROWS_EXCEPTION(BillRefused,
                                 PayPartOfBill(m_db, BillTable::Payables, {id, "x", paid, {}}));
    }
    QCOMPARE(Count(m_db, "HIST_CONTAS"), 0);
    QCOMPARE(Column(m_db, BillTable::Payables, id, "VALOR").toString(), "R$ 100,00");
    // RemainingAfter is the same arithmetic without the database. It gives nullopt when the paid
    // text cannot be read.
    QCOMPARE(RemainingAfter("R$ 100,00", "40"), std::optional<QString>("60"));
    QCOMPARE(RemainingAfter("R$ 100,00", "x"), std::nullopt);
}

void TestBillOperations::lateFees_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("daysLate");
    QTest::addColumn<QString>("interestRate");
    QTest::addColumn<QString>("fineRate");
    QTest::addColumn<QString>("fine");
    QTest::addColumn<QString>("interest");
    QTest::addColumn<QString>("amountDue");
    // 300 ten days late at 2 % a month and a 10 % fine gives 30 of fine, 300 × 2 % × 10 / 30 = 2
    // of interest, and 332 in all.
    QTest::newRow("300 ten days late") << "R$ 300,00" << 10 << "2"
                                       << "10"
                                       << "30"
                                       << "2"
                                       << "332";
    // 5 % of 150,50 is 7,525, which rounds half up to 7,53, giving 158,03.
    QTest::newRow("5 % of 150,50 rounds half up") << "R$ 150,50" << 1 << "0"
                                                  << "5"
                                                  << "7,53"
                                                  << "0"
                                                  << "158,03";
    // The interest is 100 × 1,5 % × 7 / 30 = 0,35.
    QTest::newRow("interest of a thirtieth a day") << "R$ 100,00" << 7 << "1,5"
                                                   << "0"
                                                   << "0"
                                                   << "0,35"
                                                   << "100,35";
    // A bill that is not overdue gets empty fine and interest texts, and its amount due is the
    // VALOR text unchanged.
    QTest::newRow("due today is not late") << "R$ 300,00" << 0 << "2"
                                           << "10"
                                           << ""
                                           << ""
                                           << "R$ 300,00";
    QTest::newRow("due in the future") << "R$ 300,00" << -5 << "2"
                                       << "10"
                                       << ""
                                       << ""
                                       << "R$ 300,00";
    // Both the rate "dois" and the rate "1.5" count as zero here, so the fine and the interest are
    // "0" and the amount due is 80.
    QTest::newRow("rates that are no number") << "R$ 80,00" << 3 << "dois"
                                              << "1.5"
                                              << "0"
                                              << "0"
                                              << "80";
}

void TestBillOperations::lateFees()
{
    QFETCH(QString, value);
    QFETCH(int, daysLate);
    QFETCH(QString, interestRate);
    QFETCH(QString, fineRate);
    QFETCH(QString, fine);
    QFETCH(QString, interest);
    QFETCH(QString, amountDue);
    const QDate today(2015, 3, 20);
    DB_CHECK(SaveLateFeeRates(m_db, interestRate, fineRate));
    int id = 0;
    DB_CHECK(id = AddBill(m_db, BillTable::Receivables, value, today.addDays(-daysLate)));
    DB_CHECK(UpdateLateFees(m_db, today));
    QCOMPARE(Column(m_db, BillTable::Receivables, id, "MULTA").toString(), fine);
    QCOMPARE(Column(m_db, BillTable::Receivables, id, "JUROS").toString(), interest);
    QCOMPARE(Column(m_db, BillTable::Receivables, id, "A_RECEBER").toString(), amountDue);
}

void TestBillOperations::lateFeesWriteOnlyRowsThatChange()
{
    const QDate today(2015, 3, 20);
    DB_CHECK(SaveLateFeeRates(m_db, "2", "10"));
    int late = 0;
    int moved = 0;
    DB_CHECK(late = AddBill(m_db, BillTable::Receivables, "R$ 300,00", today.addDays(-10)));
    DB_CHECK(moved = AddBill(m_db, BillTable::Receivables, "R$ 300,00", today.addDays(-10)));
    DB_CHECK(AddBill(m_db, BillTable::Receivables, "R$ 50,00", today.addDays(3)));
    // The first run writes all three bills, the one not yet due included. The second run writes
    // none, because each row is still current.
    DB_CHECK(QCOMPARE(UpdateLateFees(m_db, today), 3));
    DB_CHECK(QCOMPARE(UpdateLateFees(m_db, today), 0));
    // The due date moved to the future: fees go, VALOR is due again.
    DB_CHECK(ExecSql(m_db, "update CONTASARECEBER set VENC = ? where ID = ?",
                     {today.addDays(5), moved}));
    // Only the moved bill is rewritten: its fees are cleared and its amount due goes back to
    // VALOR.
    DB_CHECK(QCOMPARE(UpdateLateFees(m_db, today), 1));
    QVERIFY(Column(m_db, BillTable::Receivables, moved, "MULTA").isNull());
    QCOMPARE(Column(m_db, BillTable::Receivables, moved, "A_RECEBER").toString(), "R$ 300,00");
    // A day later only the interest of the late one changes.
    DB_CHECK(QCOMPARE(UpdateLateFees(m_db, today.addDays(1)), 1));
    // A day later the interest is 300 × 2 % × 11 / 30 = 2,2. The fine does not change, so only
    // this row is written.
    QCOMPARE(Column(m_db, BillTable::Receivables, late, "JUROS").toString(), "2,2");
}

namespace {

// Amount texts as typed, imported or written by earlier versions: those the
// database reads itself and those it leaves to the program.
const QStringList AmountTexts{
    "R$ 300,00", "1618,905", "R$ 2.641,86",  "0,005",          "1234,5",
    "7",         "0",        "999999999999", "999.999.999,99", "12,",
    ",5",        "+5",       "-20,5",        "-0,125",         " 7 ",
    "abc",       "",         "100\t",        "12345678901,23", "1,23456"};

} // namespace

void TestBillOperations::lateFeesOfTheDatabaseAreThoseOfTheProgram_data()
{
    QTest::addColumn<QString>("interestRate");
    QTest::addColumn<QString>("fineRate");
    QTest::newRow("2 % a month, 10 % fine") << "2"
                                            << "10";
    QTest::newRow("1,5 % a month, no fine") << "1,5"
                                            << "0";
    QTest::newRow("no interest") << "0"
                                 << "2,25";
    // Rates too large for the database's 64-bit sums: the program does all.
    QTest::newRow("rates beyond the database") << "950"
                                               << "2";
    QTest::newRow("negative rate") << "-1"
                                   << "3";
}

void TestBillOperations::lateFeesOfTheDatabaseAreThoseOfTheProgram()
{
    QFETCH(QString, interestRate);
    QFETCH(QString, fineRate);
    const QDate today(2015, 3, 20);
    DB_CHECK(SaveLateFeeRates(m_db, interestRate, fineRate));
    // Every amount text is tried at each lateness: in the future, due today, and up to ten years
    // late. One more bill has no due date at all.
    const QList<int> daysLate{-3, 0, 1, 7, 31, 400, 3650};
    struct Row
    {
        int id;
        QString value;
        QDate due;
    };
    QList<Row> rows;
    for (const QString &value : AmountTexts) {
        for (int days : daysLate) {
            int id = 0;
            DB_CHECK(id = AddBill(m_db, BillTable::Receivables, value, today.addDays(-days)));
            rows << Row{id, value, today.addDays(-days)};
        }
    }
    int nullDue = 0;
    DB_CHECK(nullDue = AddBill(m_db, BillTable::Receivables, "R$ 9,90", QDate()));
    rows << Row{nullDue, "R$ 9,90", QDate()};
    LateFeeRates rates;
    DB_CHECK(rates = CurrentLateFeeRates(m_db));
    // What the receivables list shows before the rows are written, and after.
    ClientDataSet shown(&m_db);
    shown.setCommandText(ReceivablesSelectSql());
    SetLateFeeParams(shown, rates, today);
    const auto listed = [&shown] {
        QHash<int, QStringList> fees;
        shown.refresh();
        for (shown.first(); !shown.eof(); shown.next()) {
            fees.insert(shown.value("ID").toInt(),
                        {shown.text("MULTA"), shown.text("JUROS"), shown.text("A_RECEBER")});
        }
        return fees;
    };
    QHash<int, QStringList> before;
    DB_CHECK(before = listed());
    LateFeesWritten written;
    DB_CHECK(written = WriteLateFees(m_db, today));
    QHash<int, QStringList> after;
    DB_CHECK(after = listed());
    int shownBeforeWritten = 0;
    for (const Row &row : std::as_const(rows)) {
        // The expected values come from ComputeLateFee, the program's own calculation. The amount
        // due is compared on its first 20 characters, both in the list and in the stored row.
        const LateFee expected = ComputeLateFee(row.value, row.due, today, rates);
        const QStringList fees{expected.fine, expected.interest, expected.amountDue.left(20)};
        QCOMPARE(after.value(row.id), fees);
        // Counts the rows the list already showed with the final values before they were written.
        shownBeforeWritten += before.value(row.id) == fees ? 1 : 0;
        SqlQuery stored(m_db);
        DB_CHECK(stored.exec("select MULTA, JUROS, A_RECEBER, FEES_UNTIL from CONTASARECEBER "
                             "where ID = ?",
                             {row.id}));
        QVERIFY(stored.next());
        const QString what = QStringLiteral("'%1' due %2").arg(row.value, row.due.toString());
        QVERIFY2(stored.value(0).toString() == expected.fine, qPrintable(what));
        QVERIFY2(stored.value(1).toString() == expected.interest, qPrintable(what));
        QVERIFY2(stored.value(2).toString() == expected.amountDue.left(20), qPrintable(what));
        // FEES_UNTIL must be the date up to which ComputeLateFee says its values hold.
        QVERIFY2(stored.value(3).toDate() == expected.holdsUntil, qPrintable(what));
    }
    // The list showed every row as it was then written, but those the
    // program computes, which it shows once they are written.
    QCOMPARE(rows.size() - shownBeforeWritten, written.byProgram);
    // Everything is up to date: the same day writes nothing.
    DB_CHECK(QCOMPARE(UpdateLateFees(m_db, today), 0));
}

// The list names its columns to show computed fees: a column added to the
// table later must be added to it too.
void TestBillOperations::receivablesListHasEveryColumnOfTheTable()
{
    QStringList table;
    // Reads the table's own column names, in position order, from the Firebird system tables.
    // finish() releases this query before the dataset is opened.
    SqlQuery columns(m_db);
    DB_CHECK(
        columns.exec("select trim(RDB$FIELD_NAME) from RDB$RELATION_FIELDS "
                     "where RDB$RELATION_NAME = 'CONTASARECEBER' order by RDB$FIELD_POSITION"));
    while (columns.next()) {
        table << columns.value(0).toString();
    }
    columns.finish();
    ClientDataSet shown(&m_db);
    shown.setCommandText(ReceivablesSelectSql());
    DB_CHECK(shown.open());
    QStringList listed;
    for (const FieldInfo &field : shown.fields()) {
        listed << field.name;
        // The length comes back only for the columns this query matches. For those, the list's
        // field size must equal the table's.
        const QVariant length =
            SelectValue(m_db,
                        "select f.RDB$CHARACTER_LENGTH from RDB$RELATION_FIELDS r "
                        "join RDB$FIELDS f on f.RDB$FIELD_NAME = r.RDB$FIELD_SOURCE "
                        "where r.RDB$RELATION_NAME = 'CONTASARECEBER' and f.RDB$FIELD_TYPE = 37 "
                        "and r.RDB$FIELD_NAME = ?",
                        {field.name});
        if (!length.isNull()) { // text columns keep their length
            QVERIFY2(field.size == length.toInt(), qPrintable(field.name));
        }
    }
    // The list must name every table column, in the same order.
    QCOMPARE(listed, table);
}

void TestBillOperations::feesHoldUntilTheInterestGrows_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<double>("interestRate");
    // Each row pairs a VALOR text with a monthly interest rate.
    QTest::newRow("a real at 2 % grows a cent every 15 days") << "R$ 1,00" << 2.0;
    QTest::newRow("300 at 2 % grows every day") << "R$ 300,00" << 2.0;
    QTest::newRow("0,37 at 1,5 %") << "0,37" << 1.5;
    QTest::newRow("no interest holds for good") << "R$ 50,00" << 0.0;
    QTest::newRow("nothing to pay holds for good") << "0" << 2.0;
}

// The day the stored fees are said to hold is exactly the last day before
// any of them would change: a later opening that skips the row misses nothing.
void TestBillOperations::feesHoldUntilTheInterestGrows()
{
    QFETCH(QString, value);
    QFETCH(double, interestRate);
    LateFeeRates rates;
    rates.interest = interestRate;
    rates.fine = 10;
    const QDate due(2015, 1, 10);
    // Starts one day after the due date, 17 days after, and 200 days after.
    for (const QDate start : {due.addDays(1), due.addDays(17), due.addDays(200)}) {
        const LateFee fee = ComputeLateFee(value, due, start, rates);
        QVERIFY(fee.holdsUntil >= start);
        // Walks every day from the start up to holdsUntil, capped at 400 days. The amount due and
        // the interest must not change on any of those days.
        const QDate last = qMin(fee.holdsUntil, start.addDays(400));
        for (QDate day = start.addDays(1); day <= last; day = day.addDays(1)) {
            const LateFee later = ComputeLateFee(value, due, day, rates);
            QVERIFY2(later.amountDue == fee.amountDue && later.interest == fee.interest,
                     qPrintable(day.toString()));
        }
        // When holdsUntil falls inside the window, the interest must change on the very next day.
        // Otherwise holdsUntil must be 9999-12-31, meaning the values hold for good.
        if (fee.holdsUntil < start.addDays(400)) {
            QVERIFY(ComputeLateFee(value, due, fee.holdsUntil.addDays(1), rates).interest !=
                    fee.interest);
        } else {
            QCOMPARE(fee.holdsUntil, QDate(9999, 12, 31));
        }
    }
    // Not yet due: the values hold through the due date.
    QCOMPARE(ComputeLateFee(value, due, due.addDays(-5), rates).holdsUntil, due);
}

void TestBillOperations::feesAreRedoneWhenAnotherWriterChangesTheBillOrTheRates()
{
    const QDate today(2015, 3, 20);
    DB_CHECK(SaveLateFeeRates(m_db, "2", "10"));
    int late = 0;
    int other = 0;
    DB_CHECK(late = AddBill(m_db, BillTable::Receivables, "R$ 300,00", today.addDays(-10)));
    DB_CHECK(other = AddBill(m_db, BillTable::Receivables, "R$ 100,00", today.addDays(-10)));
    // Both bills are written the first time. The late bill is then marked current through at least
    // today.
    DB_CHECK(QCOMPARE(UpdateLateFees(m_db, today), 2));
    QVERIFY(Column(m_db, BillTable::Receivables, late, "FEES_UNTIL").toDate() >= today);
    // Another program changes the amount or spoils the fees: done again.
    DB_CHECK(ExecSql(m_db, "update CONTASARECEBER set VALOR = '200' where ID = ?", {late}));
    DB_CHECK(ExecSql(m_db, "update CONTASARECEBER set JUROS = 'x' where ID = ?", {other}));
    DB_CHECK(QCOMPARE(UpdateLateFees(m_db, today), 2));
    // The trace is 200 + 20 fine + 200 × 2 % × 10 / 30 = 1,33 of interest, giving 221,33. For the
    // other bill, 100 × 2 % × 10 / 30 rounds to 0,67.
    QCOMPARE(Column(m_db, BillTable::Receivables, late, "A_RECEBER").toString(), "221,33");
    QCOMPARE(Column(m_db, BillTable::Receivables, other, "JUROS").toString(), "0,67");
    // New rates redo every open bill, with the new rates.
    DB_CHECK(SaveLateFeeRates(m_db, "3", "10"));
    DB_CHECK(QCOMPARE(UpdateLateFees(m_db, today), 2));
    // At 3 %, the interest is 100 × 3 % × 10 / 30 = 1.
    QCOMPARE(Column(m_db, BillTable::Receivables, other, "JUROS").toString(), "1");
    // The same rates saved again change nothing.
    DB_CHECK(SaveLateFeeRates(m_db, "3", "10"));
    DB_CHECK(QCOMPARE(UpdateLateFees(m_db, today), 0));
    // Reopened (a returned cheque): its fees are brought up to date.
    DB_CHECK(
        ExecSql(m_db, "update CONTASARECEBER set STATUS = 1, MULTA = null where ID = ?", {other}));
    DB_CHECK(ExecSql(m_db, "update CONTASARECEBER set STATUS = 0 where ID = ?", {other}));
    DB_CHECK(QCOMPARE(UpdateLateFees(m_db, today), 1));
    QCOMPARE(Column(m_db, BillTable::Receivables, other, "MULTA").toString(), "10");
}

void TestBillOperations::amountCentsAreKeptBesideTheText()
{
    qint64 expected = 0;
    for (const QString &value : AmountTexts) {
        int id = 0;
        DB_CHECK(id = AddBill(m_db, BillTable::Payables, value, QDate(2015, 3, 5)));
        // The expected total is the sum of MoneyCents over every text, as the program reads each
        // one.
        expected += MoneyCents(value);
        const QVariant cents = Column(m_db, BillTable::Payables, id, "VALOR_CENTS");
        // Kept for the plain texts, empty (read by the program) for the rest.
        if (!cents.isNull()) {
            QVERIFY2(cents.toLongLong() == MoneyCents(value), qPrintable(value));
        }
    }
    // Eight of the texts leave VALOR_CENTS empty.
    QCOMPARE(Count(m_db, "CONTASAPAGAR", "VALOR_CENTS is null"), 8);
    // Changed by any writer, kept in step.
    DB_CHECK(ExecSql(m_db, "update CONTASAPAGAR set VALOR = 'R$ 1.000,10' where VALOR = '7'"));
    expected += 100010 - 700;
    ClientDataSet bills(&m_db);
    // Filtering on STATUS=0 keeps every bill added above, since none of them was settled.
    bills.setCommandText("select * from CONTASAPAGAR  where  ID>0 order by VENC ASC");
    DB_CHECK(ApplyFilter(bills, "STATUS=0"));
    BillListSummary summary;
    DB_CHECK(summary = SummariseBills(bills));
    QCOMPARE(summary.count, int(AmountTexts.size()));
    QCOMPARE(summary.totalCents, expected);
}

void TestBillOperations::fixedExpenseMovesOnAndLeavesASettledCopy()
{
    int id = 0;
    DB_CHECK(id = AddBill(m_db, BillTable::Payables, "R$ 80,00", QDate(2015, 3, 5), "Fixa"));
    QList<int> copies;
    // SettleFixedExpenses returns the ids of the settled copies it inserts.
    DB_CHECK(copies = SettleFixedExpenses(
                 m_db, {.lines = {{id, QDate(2015, 3, 5), QDate(2015, 3, 6), "Loja"}},
                        .postToCash = true,
                        .today = QDate(2015, 3, 6)}));
    QCOMPARE(copies.size(), 1);
    // The original moves to its next due date 30 days later, stays open, and has no payment date.
    QCOMPARE(Column(m_db, BillTable::Payables, id, "VENC").toDate(), QDate(2015, 4, 4));
    QCOMPARE(Column(m_db, BillTable::Payables, id, "STATUS").toInt(), 0);
    QVERIFY(Column(m_db, BillTable::Payables, id, "DT_PGTO").isNull());
    const int copy = copies.first();
    QCOMPARE(Column(m_db, BillTable::Payables, copy, "STATUS").toInt(), 1);
    // The copy is settled on the payment date and points back to the original through ID_RESP.
    QCOMPARE(Column(m_db, BillTable::Payables, copy, "ID_RESP").toInt(), id);
    QCOMPARE(Column(m_db, BillTable::Payables, copy, "DT_PGTO").toDate(), QDate(2015, 3, 6));
    QCOMPARE(Column(m_db, BillTable::Payables, copy, "DESPESA").toString(), "Fixa");
    QCOMPARE(Column(m_db, BillTable::Payables, copy, "VALOR").toString(), "R$ 80,00");
    // The copy's cash row is a negative SAIDA with an empty name, and it is tied to the copy's id.
    QCOMPARE(CashRows(m_db),
             QStringList{QStringLiteral("-R$ 80,00|SAIDA|Loja|%1||06/03/2015").arg(copy)});
}

void TestBillOperations::fixedExpenseMovedElsewhereIsRefused()
{
    int id = 0;
    DB_CHECK(id = AddBill(m_db, BillTable::Payables, "R$ 80,00", QDate(2015, 3, 5), "Fixa"));
    const FixedExpenseOptions options{
        .lines = {{id, QDate(2015, 3, 5), QDate(2015, 3, 6), "Loja"}},
        .postToCash = true,
        .today = QDate(2015, 3, 6)};
    DB_CHECK(SettleFixedExpenses(m_db, options));
    try {
        // The same line names the old due date, 2015-03-05. The bill now falls due on 04-04, so
        // the second call is refused as Moved and changes nothing.
        SettleFixedExpenses(m_db, options);
        QFAIL("moved twice from the same due date");
    } catch (const BillRefused &refused) {
        QCOMPARE(refused.reason(), BillRefused::Reason::Moved);
    }
    QCOMPARE(Column(m_db, BillTable::Payables, id, "VENC").toDate(), QDate(2015, 4, 4));
    QCOMPARE(Count(m_db, "CAIXA"), 1);
    // The table holds the original and its one copy.
    QCOMPARE(Count(m_db, "CONTASAPAGAR"), 2);
}

void TestBillOperations::deletingABillTakesItsChequeWhenAsked_data()
{
    QTest::addColumn<BillTable>("table");
    QTest::addColumn<bool>("withCheque");
    QTest::newRow("payable and its issued cheque") << BillTable::Payables << true;
    QTest::newRow("payable, cheque kept") << BillTable::Payables << false;
    QTest::newRow("receivable and its received cheque") << BillTable::Receivables << true;
}

void TestBillOperations::deletingABillTakesItsChequeWhenAsked()
{
    QFETCH(BillTable, table);
    QFETCH(bool, withCheque);
    // A payable pairs with issued cheques and a receivable with received ones. The history type
    // follows the same split.
    const QString cheques =
        table == BillTable::Payables ? QStringLiteral("CHEQUE_ENVIADO") : "CHEQUE_RECEBIDO";
    const QString historyType = table == BillTable::Payables ? "ENVIADO" : "RECEBIDO";
    // Cheques 850 and 851 are inserted. Only cheque 850, with ID 1, gets a history row.
    DB_CHECK(ExecSql(m_db, QStringLiteral("insert into %1 (ID, NUMERO, VALOR) values (1, '850', "
                                          "'R$ 90,00')")
                               .arg(cheques)));
    DB_CHECK(ExecSql(m_db, QStringLiteral("insert into %1 (ID, NUMERO, VALOR) values (2, '851', "
                                          "'R$ 10,00')")
                               .arg(cheques)));
    DB_CHECK(ExecSql(m_db, "insert into CHEQUE_HISTORICO (ID, ID_CH, TIPO) values (1, 1, ?)",
                     {historyType}));
    int id = 0;
    int other = 0;
    DB_CHECK(id = AddBill(m_db, table, "R$ 90,00", QDate(2015, 3, 5), "CHEQUE", "850"));
    DB_CHECK(other = AddBill(m_db, table, "R$ 10,00", QDate(2015, 3, 5), "CHEQUE", "851"));
    // The bill with document 850 is deleted. Its cheque and that cheque's history go only when
    // withCheque is set, while cheque 851 and its bill always stay.
    DB_CHECK(DeleteBill(m_db, table, id, withCheque));
    QCOMPARE(Count(m_db, BillTableName(table)), 1);
    QCOMPARE(Count(m_db, cheques, "NUMERO = '850'"), withCheque ? 0 : 1);
    QCOMPARE(Count(m_db, "CHEQUE_HISTORICO"), withCheque ? 0 : 1);
    QCOMPARE(Count(m_db, cheques, "NUMERO = '851'"), 1);
    QCOMPARE(Column(m_db, table, other, "N_DOC").toString(), "851");
}

void TestBillOperations::ratesAreInsertedThenUpdated()
{
    // The first save inserts the only rates row, with ID 1, and keeps the rates as the texts
    // given.
    DB_CHECK(SaveLateFeeRates(m_db, "1,5", "2"));
    QCOMPARE(Count(m_db, "TAXASVENCIMENTO"), 1);
    LateFeeRates rates;
    DB_CHECK(rates = CurrentLateFeeRates(m_db));
    QCOMPARE(rates.id, 1);
    QCOMPARE(rates.interestText, "1,5");
    QCOMPARE(rates.fineText, "2");
    // Once a second row, ID 5, exists, saving again updates both rows rather than inserting a new
    // one.
    DB_CHECK(ExecSql(m_db, "insert into TAXASVENCIMENTO (ID, JUROS, MULTA) values (5, '9', '9')"));
    DB_CHECK(SaveLateFeeRates(m_db, "3", "4"));
    QCOMPARE(Count(m_db, "TAXASVENCIMENTO", "JUROS = '3' and MULTA = '4'"), 2);
}

void TestBillOperations::listSummaryFollowsTheFilter()
{
    // Of these bills, only the first two are open and not fixed: 1000,10 + 234,40 = 123450 cents.
    DB_CHECK(AddBill(m_db, BillTable::Payables, "R$ 1.000,10", QDate(2015, 3, 5)));
    DB_CHECK(AddBill(m_db, BillTable::Payables, "234,4", QDate(2015, 3, 6)));
    DB_CHECK(AddBill(m_db, BillTable::Payables, "R$ 5,00", QDate(2015, 3, 7), "Fixa"));
    int settled = 0;
    DB_CHECK(settled = AddBill(m_db, BillTable::Payables, "R$ 7,00", QDate(2015, 3, 8)));
    // This bill is closed without a cash row, so the STATUS=0 filters exclude it.
    DB_CHECK(SettleBill(m_db, BillTable::Payables, settled, {.postToCash = false}));
    ClientDataSet bills(&m_db);
    bills.setCommandText("select * from CONTASAPAGAR  where  ID>0 order by VENC ASC");
    DB_CHECK(ApplyFilter(bills, "STATUS=0 AND DESPESA<>'Fixa'"));
    BillListSummary summary;
    DB_CHECK(summary = SummariseBills(bills));
    QCOMPARE(summary.count, 2);
    QCOMPARE(summary.totalCents, 123450);
    // The bills open and due from 06/03 on are 234,40 and 5,00, giving 23940 cents.
    DB_CHECK(ApplyFilter(bills, "STATUS=0 AND VENC>='06/03/2015'"));
    DB_CHECK(summary = SummariseBills(bills));
    QCOMPARE(summary.count, 2);
    QCOMPARE(summary.totalCents, 23940);
    // The sum is the database's: the dataset gains no empty row.
    QCOMPARE(bills.state(), ClientDataSet::State::Browse);
    QCOMPARE(bills.changeCount(), 0);
}

void TestBillOperations::demoDataHasEveryKindOfBill()
{
    const QDate today(2015, 3, 20);
    // The demo data is built as of 2015-03-20, the today used by the fee expectations.
    DB_CHECK(FillAccountsDemoData(m_db, today));
    for (const QString table : {"CONTASAPAGAR", "CONTASARECEBER"}) {
        QVERIFY2(Count(m_db, table, "STATUS = 0 and VENC < '2015-03-20'") > 0, qPrintable(table));
        QVERIFY2(Count(m_db, table, "STATUS = 1") > 0, qPrintable(table));
        // Each table holds exactly three bills of three instalments.
        QVERIFY2(Count(m_db, table, "QTD_PARCELA = 3") == 3, qPrintable(table));
        QCOMPARE(Count(m_db, "HIST_CONTAS", QString("TIPO = '%1'").arg(table)), 1);
    }
    QCOMPARE(Count(m_db, "CONTASAPAGAR", "DESPESA = 'Fixa' and STATUS = 0"), 1);
    QCOMPARE(Count(m_db, "TAXASVENCIMENTO"), 1);
    // The overdue receivable carries its fees: 300 ten days late.
    QCOMPARE(Count(m_db, "CONTASARECEBER", "A_RECEBER = '332'"), 1);
    // The demo data posts exactly two cash rows.
    QCOMPARE(Count(m_db, "CAIXA"), 2);
}

QTEST_GUILESS_MAIN(TestBillOperations)
#include "tst_billoperations.moc"
