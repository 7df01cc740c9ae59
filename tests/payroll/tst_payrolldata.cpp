// The payroll's amounts, standard entries, statements and settlement,
// without widgets.
#include "accounts/billoperations.h"
#include "payroll/payrolldata.h"
#include "production/pieceworkdata.h"
#include "tests/support/testdatabase.h"

#include <QtTest>

namespace {

// Tests, on a fresh database opened by init for each test, how the payroll turns salary texts,
// open payables and employee discounts into an amount to pay. They also test how settling closes
// those rows and writes the salary's cash row. The helpers insert employees, open credits with
// STATUS 0 and open DEBITO discounts, each taking the next free ID and returning it. Amounts are
// compared in cents, while the database holds money as text such as "R$ 1.500,00" or "1234,5".
// Settlement cases cover repeats, an empty selection, bills settled elsewhere, a failing employee
// and credits made from piece work.
const QDate Start(2026, 3, 1);
const QDate End(2026, 3, 31);
const PayrollPeriod March{Start, End};

// Switches on every part of the pay: debits, credits, INSS and family allowance.
PayrollOptions AllOptions()
{
    return {.debits = true, .credits = true, .inss = true, .familyAllowance = true};
}

} // namespace

// Each slot runs on its own fresh database; the private helpers write rows through m_db.
class TestPayrollData : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void amountToPayFollowsTheConfiguration_data();
    void amountToPayFollowsTheConfiguration();
    void salaryTextsAreReadAsMoney_data();
    void salaryTextsAreReadAsMoney();
    void periodCreditsAndDiscountsEnterTheSummary();
    void longNameFindsItsCredits();
    void standardEntries_data();
    void standardEntries();
    void catalogueSidesByAmount();
    void statementsListTheirRows();
    void settlingClosesWhatIsOpenAndPaysIt();
    void settlingNobodyChangesNothing();
    void aSecondSettlementOfThePeriodIsSkipped();
    void aBillSettledElsewhereIsNeitherClosedNorPaidAgain();
    void failureAtOneEmployeeLeavesTheOthersWhole();
    void piecesBilledBecomeCreditsAndAreSettled();

private:
    void addEmployee(int id, const QString &name, const QString &salary, const QString &inss,
                     const QString &allowance);
    int addCredit(int employeeId, const QString &name, const QString &value, const QDate &due,
                  const QString &expense = QStringLiteral("LANÇAMENTO"));
    int addDiscount(int employeeId, const QString &value, const QDate &date);
    int count(const QString &sql, const QVariantList &values = {});

    // The connection that every test and helper uses. init opens a fresh payroll database into it
    // and cleanup closes it, so no rows carry over between tests.
    Connection m_db;
};

void TestPayrollData::init()
{
    DB_CHECK(TestDatabase::openFresh(m_db, "payroll"));
}

void TestPayrollData::cleanup()
{
    m_db.close();
}

// Salary, INSS and allowance are stored as text in whatever money format the test passes, and
// every employee is active with STATUS 1.
void TestPayrollData::addEmployee(int id, const QString &name, const QString &salary,
                                  const QString &inss, const QString &allowance)
{
    DB_CHECK(ExecSql(m_db,
                     "insert into FUNC (ID, NOME, SALARIO, INSS, SALFAM, STATUS) values "
                     "(?, ?, ?, ?, ?, 1)",
                     {id, name, salary, inss, allowance}));
}

// Adds an open payable with the next free ID, which is 1 in an empty table. The name is cut to 70
// characters as the bill keeps it, and the payroll matches credits by this name as well as by
// ID_RESP.
int TestPayrollData::addCredit(int employeeId, const QString &name, const QString &value,
                               const QDate &due, const QString &expense)
{
    const int id = SelectValue(m_db, "select coalesce(max(ID), 0) + 1 from CONTASAPAGAR").toInt();
    ExecSql(m_db,
            "insert into CONTASAPAGAR (ID, ID_RESP, TIPO, DESPESA, NOME, ORIGEM, VALOR, VENC, "
            "CAIXA, STATUS) values (?, ?, 'Costura', ?, ?, 'Produção - Costura', ?, ?, "
            "'Financeiro', 0)",
            {id, employeeId, expense, name.left(70), value, due});
    return id;
}

// Adds an open discount with the next free ID; its DATA decides which period takes it.
int TestPayrollData::addDiscount(int employeeId, const QString &value, const QDate &date)
{
    const int id =
        SelectValue(m_db, "select coalesce(max(ID), 0) + 1 from DESC_FUNCIONARIO").toInt();
    ExecSql(m_db,
            "insert into DESC_FUNCIONARIO (ID, ID_FUN, TIPO, ORIGEM, VALOR, STATUS, DATA) "
            "values (?, ?, 'DEBITO', 'Vale', ?, 0, ?)",
            {id, employeeId, value, date});
    return id;
}

// Reads the first column of the first row as an int, so it serves counts as well as single values
// such as a STATUS or an ID.
int TestPayrollData::count(const QString &sql, const QVariantList &values)
{
    return SelectValue(m_db, sql, values).toInt();
}

void TestPayrollData::amountToPayFollowsTheConfiguration_data()
{
    QTest::addColumn<bool>("credits");
    QTest::addColumn<bool>("debits");
    QTest::addColumn<bool>("inss");
    QTest::addColumn<bool>("allowance");
    QTest::addColumn<qint64>("total");
    // Salary 1500, credits 300, debits 120, INSS 165, allowance 50.
    QTest::newRow("everything") << true << true << true << true << qint64(156500);
    QTest::newRow("neither credits nor debits")
        << false << false << true << true << qint64(138500);
    QTest::newRow("salary alone") << false << false << false << false << qint64(150000);
    QTest::newRow("credits only") << true << false << false << false << qint64(180000);
    QTest::newRow("debits only") << false << true << false << false << qint64(138000);
}

void TestPayrollData::amountToPayFollowsTheConfiguration()
{
    QFETCH(bool, credits);
    QFETCH(bool, debits);
    QFETCH(bool, inss);
    QFETCH(bool, allowance);
    QFETCH(qint64, total);
    // INSS is given as formatted money text and read as 16500 cents, next to plain number texts
    // for the salary and the allowance.
    const EmployeePay employee{1, "ANA", "1500", "R$ 165,00", "50"};
    const PayrollOptions options{
        .debits = debits, .credits = credits, .inss = inss, .familyAllowance = allowance};
    // Credits and debits come in as cents already summed, 30000 and 12000; the options decide
    // which parts count.
    QCOMPARE(AmountToPay(employee, 30000, 12000, options).total(), total);
}

void TestPayrollData::salaryTextsAreReadAsMoney_data()
{
    QTest::addColumn<QString>("salary");
    QTest::addColumn<qint64>("cents");
    QTest::newRow("formatted") << "R$ 1.500,00" << qint64(150000);
    QTest::newRow("number text") << "1234,5" << qint64(123450);
    // Salary text that cannot be read counts as zero instead of failing the line.
    QTest::newRow("not a number") << "a combinar" << qint64(0);
    QTest::newRow("empty") << "" << qint64(0);
}

void TestPayrollData::salaryTextsAreReadAsMoney()
{
    QFETCH(QString, salary);
    QFETCH(qint64, cents);
    addEmployee(1, "ANA", salary, "R$ 100,00", "R$ 1.000,50");
    const QList<PayrollLine> lines = ComputePayroll(m_db, {1}, March, AllOptions());
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.constFirst().amount.salary, cents);
    // INSS of R$ 100,00 is taken off and the allowance of R$ 1.000,50 is added. For "R$ 1.500,00"
    // that is 150000 - 10000 + 100050 = 240050.
    QCOMPARE(lines.constFirst().amount.total(), cents - 10000 + 100050);
}

void TestPayrollData::periodCreditsAndDiscountsEnterTheSummary()
{
    addEmployee(1, "ANA", "1000", "0", "0");
    addEmployee(2, "BRUNO", "2000", "0", "0");
    addEmployee(3, "CAIO", "900", "0", "0");
    DB_CHECK(addCredit(1, "ANA", "R$ 100,00", QDate(2026, 3, 10)));
    DB_CHECK(addCredit(1, "ANA", "50,5", QDate(2026, 3, 31)));
    DB_CHECK(addCredit(1, "ANA", "999", QDate(2026, 4, 1)));   // after the period
    DB_CHECK(addCredit(1, "OUTRA", "777", QDate(2026, 3, 5))); // another name
    DB_CHECK(addCredit(2, "BRUNO", "200", QDate(2026, 3, 1)));
    DB_CHECK(addDiscount(1, "30", QDate(2026, 3, 2)));
    DB_CHECK(addDiscount(1, "40", QDate(2026, 2, 28))); // before the period
    // BRUNO's only credit is marked paid, so it must not reach the summary.
    DB_CHECK(ExecSql(m_db, "update CONTASAPAGAR set STATUS = 1 where ID_RESP = 2"));

    // Only the marked employees, in ID order.
    const QList<PayrollLine> lines = ComputePayroll(m_db, {2, 1}, March, AllOptions());
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0).employee.name, QString("ANA"));
    // R$ 100,00 plus 50,5 gives 10000 + 5050 = 15050. The second credit is due on the period's
    // last day, and that day still counts.
    QCOMPARE(lines.at(0).openCredits, qint64(15050));
    QCOMPARE(lines.at(0).openDebits, qint64(3000));
    QCOMPARE(lines.at(0).amount.total(), qint64(100000 + 15050 - 3000));
    QCOMPARE(lines.at(1).openCredits, qint64(0)); // settled
    QCOMPARE(lines.at(1).amount.total(), qint64(200000));

    // The payment list file holds what the summary shows.
    const QString path = TestDatabase::scratchFolder() + "/FolhaBD.xml";
    QVERIFY(WritePaymentList(path, lines));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(file.readAll());
    // ANA's total, 100000 + 15050 - 3000 = 112050 cents, is written as 1120,5.
    QVERIFY(xml.contains("1120,5"));
    QVERIFY(xml.contains("BRUNO"));
    // CAIO was not marked, so the file has no line for that employee.
    QVERIFY(!xml.contains("CAIO"));
    file.close();
    QFile::remove(path);
}

void TestPayrollData::longNameFindsItsCredits()
{
    // MARIA repeated and cut to 75 characters, five more than the bill's name keeps.
    const QString name = QString("MARIA ").repeated(13).left(75);
    QCOMPARE(name.size(), 75);
    addEmployee(1, name, "0", "0", "0");
    // The bill keeps the first 70 characters of the name.
    DB_CHECK(addCredit(1, name, "80", QDate(2026, 3, 15)));
    QCOMPARE(BillNameOf(name), name.left(70));
    const QList<PayrollLine> lines = ComputePayroll(m_db, {1}, March, AllOptions());
    QCOMPARE(lines.constFirst().openCredits, qint64(8000));
    const PayrollStatement statement =
        ReadStatement(m_db, 1, March, AllOptions(), StatementKind::Credits);
    QCOMPARE(statement.lines.size(), 1);
    PayrollSettlement settlement{.employeeIds = {1},
                                 .period = March,
                                 .paymentDate = QDate(2026, 4, 5),
                                 .cashType = QString("Financeiro"),
                                 .options = AllOptions()};
    QList<SettledEmployee> settled;
    DB_CHECK(settled = SettlePayroll(m_db, settlement));
    // One credit closed and one payable paid show that settlement also matches by the cut name.
    QCOMPARE(settled.constFirst().creditsClosed, 1);
    QCOMPARE(count("select count(*) from CONTASAPAGAR where STATUS = 1"), 1);
}

void TestPayrollData::standardEntries_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("toCash");
    QTest::addColumn<bool>("credit");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("cashValue"); // empty: no cash row
    // A negative or zero value becomes a discount of its size. The -50 row asks for a cash row but
    // gets none, since only credits write one.
    QTest::newRow("-50 is a discount of 50") << "-50" << true << false << "50"
                                             << "";
    // Shows the stored form: the dot is read as the decimal point, the trailing zero is dropped
    // and a comma separates the cents.
    QTest::newRow("-12.50 as the hint shows") << "-12.50" << false << false << "12,5"
                                              << "";
    QTest::newRow("0 is a discount of 0") << "0,00" << false << false << "0"
                                          << "";
    QTest::newRow("80 with cash row") << "80" << true << true << "80"
                                      << "80";
    QTest::newRow("80 without") << "80" << false << true << "80"
                                << "";
    // Formatted money is stored as its plain number, 1234,5, both on the bill and in the cash row.
    QTest::newRow("R$ 1.234,50") << "R$ 1.234,50" << true << true << "1234,5"
                                 << "1234,5";
}

void TestPayrollData::standardEntries()
{
    QFETCH(QString, value);
    QFETCH(bool, toCash);
    QFETCH(bool, credit);
    QFETCH(QString, stored);
    QFETCH(QString, cashValue);
    addEmployee(7, "ANA", "1000", "0", "0");
    const QDate today(2026, 3, 10);
    StandardEntryResult result;
    // The due date 2026-03-20 differs from today, so the checks can tell which date each row
    // takes.
    DB_CHECK(result = PostStandardEntry(m_db, 7, "ANA", "Bonus", value, QDate(2026, 3, 20), toCash,
                                        today));
    QCOMPARE(result.kind == StandardEntryResult::Kind::Credit, credit);
    // A credit becomes an open payable for the employee, due on the given date and entered today;
    // DESC_FUNCIONARIO must stay empty.
    if (credit) {
        SqlQuery bill(m_db);
        DB_CHECK(bill.exec("select ID_RESP, TIPO, DESPESA, NOME, ORIGEM, VALOR, VENC, CAIXA, "
                           "STATUS, DT_ENTRADA from CONTASAPAGAR where ID = ?",
                           {result.id}));
        QVERIFY(bill.next());
        QCOMPARE(bill.value(0).toInt(), 7);
        QCOMPARE(bill.value(1).toString(), QString("Bonus"));
        QCOMPARE(bill.value(2).toString(), QString("LANÇAMENTO"));
        QCOMPARE(bill.value(3).toString(), QString("ANA"));
        QCOMPARE(bill.value(4).toString(), QString("Lançamento Direto Folha de Pagamento"));
        QCOMPARE(bill.value(5).toString(), stored);
        QCOMPARE(bill.value(6).toDate(), QDate(2026, 3, 20));
        QCOMPARE(bill.value(7).toString(), QString("FOLHA DE PAGAMENTO"));
        QCOMPARE(bill.value(8).toInt(), 0);
        QCOMPARE(bill.value(9).toDate(), today);
        QCOMPARE(count("select count(*) from DESC_FUNCIONARIO"), 0);
    } else {
        SqlQuery discount(m_db);
        DB_CHECK(discount.exec("select ID_FUN, TIPO, ORIGEM, VALOR, STATUS, DATA from "
                               "DESC_FUNCIONARIO where ID = ?",
                               {result.id}));
        QVERIFY(discount.next());
        QCOMPARE(discount.value(0).toInt(), 7);
        QCOMPARE(discount.value(1).toString(), QString("DEBITO"));
        QCOMPARE(discount.value(2).toString(), QString("Bonus"));
        QCOMPARE(discount.value(3).toString(), stored);
        QCOMPARE(discount.value(4).toInt(), 0);
        // The discount's DATA is today, not the due date that was passed in.
        QCOMPARE(discount.value(5).toDate(), today);
        QCOMPARE(count("select count(*) from CONTASAPAGAR"), 0);
    }
    // An empty cashValue marks the rows where no cash row may exist.
    if (cashValue.isEmpty()) {
        QCOMPARE(count("select count(*) from CAIXA"), 0);
        QVERIFY(!result.cashRowId);
        return;
    }
    SqlQuery cash(m_db);
    DB_CHECK(cash.exec("select ID_OP, CAIXA, ORIGEM, HISTORICO, VALOR, DATA, TIPO from CAIXA"));
    QVERIFY(cash.next());
    QCOMPARE(cash.value(0).toInt(), result.id); // the new credit
    QCOMPARE(cash.value(1).toString(), QString("Financeiro"));
    QCOMPARE(cash.value(2).toString(), QString("Bonus"));
    QCOMPARE(cash.value(3).toString(), QString("Bonus"));
    // The cash row carries the credit's value with no sign and today's date, and its TIPO is left
    // empty.
    QCOMPARE(cash.value(4).toString(), cashValue);
    QCOMPARE(cash.value(5).toDate(), today);
    QVERIFY(cash.value(6).toString().isEmpty());
    QVERIFY(!cash.next());
}

void TestPayrollData::catalogueSidesByAmount()
{
    // Only 80, R$ 1.500,00 and 9,99 are positive, and -50, -12.50 and -R$ 1.000,00 are negative.
    // "abc" and "0,00" fall on neither side.
    const QList<QPair<int, QString>> rows = {{1, "80"},           {2, "-50"}, {3, "R$ 1.500,00"},
                                             {4, "-12.50"},       {5, "abc"}, {6, "0,00"},
                                             {7, "-R$ 1.000,00"}, {8, "9,99"}};
    for (const auto &[id, value] : rows) {
        DB_CHECK(ExecSql(m_db,
                         "insert into LISTA_LANCAMENTO_FUNC (ID, DESCRICAO, VALOR) values (?, "
                         "'x', ?)",
                         {id, value}));
    }
    QCOMPARE(EntryCatalogueFilter(m_db, true), QString("ID=1 OR ID=3 OR ID=8"));
    QCOMPARE(EntryCatalogueFilter(m_db, false), QString("ID=2 OR ID=4 OR ID=7"));
    DB_CHECK(ExecSql(m_db, "delete from LISTA_LANCAMENTO_FUNC where ID in (1, 3, 8)"));
    // With no positive entry left, the credit side gives ID=0, which matches no row here since the
    // IDs start at 1.
    QCOMPARE(EntryCatalogueFilter(m_db, true), QString("ID=0"));
}

void TestPayrollData::statementsListTheirRows()
{
    // Salary R$ 1.000,00, INSS 100 and allowance 25. The April credit and the April discount fall
    // outside March.
    addEmployee(1, "ANA", "R$ 1.000,00", "100", "25");
    const int inPeriod = addCredit(1, "ANA", "300", QDate(2026, 3, 12));
    addCredit(1, "ANA", "55", QDate(2026, 4, 2));
    const int discount = addDiscount(1, "40", QDate(2026, 3, 3));
    addDiscount(1, "41", QDate(2026, 4, 3));

    const PayrollStatement credits =
        ReadStatement(m_db, 1, March, AllOptions(), StatementKind::Credits);
    QCOMPARE(credits.lines.size(), 1);
    QCOMPARE(credits.lines.constFirst().id, inPeriod);
    // Statement lines keep the stored text value, not cents.
    QCOMPARE(credits.lines.constFirst().value, QString("300"));

    const PayrollStatement full = ReadStatement(m_db, 1, March, AllOptions(), StatementKind::Full);
    QCOMPARE(full.lines.size(), 2);
    // The full statement lists credits first, so the March discount is the second line.
    QCOMPARE(full.lines.at(1).id, discount);
    // One amount for the summary, the statements and the settlement.
    QCOMPARE(full.amount.total(), qint64(100000 + 30000 + 2500 - 4000 - 10000));
    QCOMPARE(ComputePayroll(m_db, {1}, March, AllOptions()).constFirst().amount.total(),
             full.amount.total());

    // Picks the statement for the options. Both sides give Full and one side gives that side's
    // statement. Neither side gives none, whatever INSS and allowance say.
    QCOMPARE(StatementFor(AllOptions()), std::optional(StatementKind::Full));
    QCOMPARE(StatementFor({.debits = false, .credits = true}),
             std::optional(StatementKind::Credits));
    QCOMPARE(StatementFor({.debits = true, .credits = false}),
             std::optional(StatementKind::Debits));
    QVERIFY(!StatementFor({.inss = true, .familyAllowance = true}));
}

void TestPayrollData::settlingClosesWhatIsOpenAndPaysIt()
{
    addEmployee(1, "ANA", "R$ 1.000,00", "100", "0");
    addEmployee(2, "BRUNO", "500", "0", "0");
    const int credit = addCredit(1, "ANA", "300", QDate(2026, 3, 12));
    const int later = addCredit(1, "ANA", "55", QDate(2026, 4, 2));
    const int discount = addDiscount(1, "40", QDate(2026, 3, 3));
    addCredit(2, "BRUNO", "70", QDate(2026, 3, 12)); // not marked
    const QDate paid(2026, 4, 5);
    PayrollSettlement settlement{.employeeIds = {1},
                                 .period = March,
                                 .paymentDate = paid,
                                 .cashType = QString("Caixa Escritório"),
                                 .options = AllOptions(),
                                 .today = QDate(2026, 4, 6)};
    QList<SettledEmployee> settled;
    DB_CHECK(settled = SettlePayroll(m_db, settlement));
    QCOMPARE(settled.size(), 1);
    // The 300 credit goes in; the 40 discount and the 100 INSS come off, and the allowance is 0.
    // That is 100000 + 30000 - 4000 - 10000 = 116000, written below as -1160.
    QCOMPARE(settled.constFirst().paidCents, qint64(100000 + 30000 - 4000 - 10000));

    QCOMPARE(count("select STATUS from CONTASAPAGAR where ID = ?", {credit}), 1);
    // Closed credits take the payment date, not the settlement's today.
    QCOMPARE(SelectValue(m_db, "select DT_PGTO from CONTASAPAGAR where ID = ?", {credit}).toDate(),
             paid);
    // Due 2026-04-02, outside March, so it stays open.
    QCOMPARE(count("select STATUS from CONTASAPAGAR where ID = ?", {later}), 0);
    QCOMPARE(count("select count(*) from CONTASAPAGAR where ID_RESP = 2 and STATUS = 0"), 1);
    QCOMPARE(SelectValue(m_db, "select DT_QUITACAO from DESC_FUNCIONARIO where ID = ?", {discount})
                 .toDate(),
             paid);
    QCOMPARE(count("select count(*) from CAIXA"), 1);
    SqlQuery cash(m_db);
    DB_CHECK(cash.exec("select ID_OP, CAIXA, TIPO, ORIGEM, HISTORICO, VALOR from CAIXA"));
    QVERIFY(cash.next());
    // The salary row's ID_OP is the employee's id, not a bill's.
    QCOMPARE(cash.value(0).toInt(), 1);
    QCOMPARE(cash.value(1).toString(), QString("Caixa Escritório"));
    QCOMPARE(cash.value(2).toString(), QString("DEBITO"));
    QCOMPARE(cash.value(3).toString(), QString("Salario"));
    QCOMPARE(cash.value(4).toString(), QString("ANA"));
    QCOMPARE(cash.value(5).toString(), QString("-1160"));

    // Settled again: nothing closed before is closed or counted again.
    settlement.cashType.reset();
    DB_CHECK(settled = SettlePayroll(m_db, settlement));
    QCOMPARE(settled.constFirst().creditsClosed, 0);
    QCOMPARE(settled.constFirst().discountsClosed, 0);
    QCOMPARE(count("select count(*) from CAIXA"), 1);
}

void TestPayrollData::settlingNobodyChangesNothing()
{
    addEmployee(1, "ANA", "1000", "0", "0");
    addCredit(1, "ANA", "300", QDate(2026, 3, 12));
    addDiscount(1, "40", QDate(2026, 3, 3));
    QList<SettledEmployee> settled;
    // An empty employee list gives an empty result and leaves every open row open.
    DB_CHECK(settled = SettlePayroll(m_db, {.employeeIds = {},
                                            .period = March,
                                            .paymentDate = QDate(2026, 4, 5),
                                            .cashType = QString("Financeiro"),
                                            .options = AllOptions()}));
    QVERIFY(settled.isEmpty());
    QCOMPARE(count("select count(*) from CONTASAPAGAR where STATUS = 0"), 1);
    QCOMPARE(count("select count(*) from DESC_FUNCIONARIO where STATUS = 0"), 1);
    QCOMPARE(count("select count(*) from CAIXA"), 0);
}

void TestPayrollData::aSecondSettlementOfThePeriodIsSkipped()
{
    addEmployee(1, "ANA", "1000", "0", "0");
    addEmployee(2, "BRUNO", "500", "0", "0");
    addEmployee(3, "CARLA", "700", "0", "0");
    addCredit(1, "ANA", "300", QDate(2026, 3, 12));
    PayrollSettlement settlement{.employeeIds = {1},
                                 .period = March,
                                 .paymentDate = QDate(2026, 4, 5),
                                 .cashType = QString("Financeiro"),
                                 .options = AllOptions(),
                                 .today = QDate(2026, 4, 6)};
    QList<SettledEmployee> settled;
    DB_CHECK(settled = SettlePayroll(m_db, settlement));
    QVERIFY(!settled.constFirst().alreadySettled);
    // Salary rows carry the period in N_DOC as dd/MM/yyyy. A Salario row without it, like CARLA's
    // below, does not mark her March as paid.
    QCOMPARE(SelectValue(m_db, "select N_DOC from CAIXA where ID_OP = 1").toString(),
             QString("Folha 01/03/2026 a 31/03/2026"));

    // A credit typed after the payment, and a row of an older settlement
    // that stored no period: neither makes the period paid or unpaid.
    const int late = addCredit(1, "ANA", "80", QDate(2026, 3, 30));
    DB_CHECK(ExecSql(m_db,
                     "insert into CAIXA (ID, ID_OP, CAIXA, TIPO, ORIGEM, HISTORICO, VALOR, DATA) "
                     "values (99, 3, 'Financeiro', 'DEBITO', 'Salario', 'CARLA', '-700', "
                     "'2026-03-05')"));

    // Paid again on purpose, with others: ANA is skipped, the others settle.
    settlement.employeeIds = {3, 1, 2};
    // Results come back in ID order 1, 2, 3, although the employees were asked for as 3, 1, 2.
    DB_CHECK(settled = SettlePayroll(m_db, settlement));
    QCOMPARE(settled.size(), 3);
    QCOMPARE(settled.at(0).employeeId, 1);
    QVERIFY(settled.at(0).alreadySettled);
    QCOMPARE(settled.at(0).employeeName, QString("ANA"));
    QCOMPARE(settled.at(0).creditsClosed, 0);
    // A skipped employee gets no cash row, so cashRowId stays empty.
    QVERIFY(!settled.at(0).cashRowId);
    QVERIFY(!settled.at(1).alreadySettled);
    QVERIFY(!settled.at(2).alreadySettled);
    QCOMPARE(count("select STATUS from CONTASAPAGAR where ID = ?", {late}), 0);
    QCOMPARE(count("select count(*) from CAIXA where ORIGEM = 'Salario' and ID_OP = 1"), 1);
    QCOMPARE(count("select count(*) from CAIXA where ORIGEM = 'Salario' and ID_OP = 2"), 1);
    // CARLA has the older row without N_DOC plus the new one, so two rows.
    QCOMPARE(count("select count(*) from CAIXA where ORIGEM = 'Salario' and ID_OP = 3"), 2);

    // Even without the cash book, a paid period is not settled again.
    settlement.employeeIds = {1};
    settlement.cashType.reset();
    DB_CHECK(settled = SettlePayroll(m_db, settlement));
    QVERIFY(settled.constFirst().alreadySettled);
    QCOMPARE(count("select STATUS from CONTASAPAGAR where ID = ?", {late}), 0);

    // The next period is a payment of its own.
    settlement.period = {QDate(2026, 4, 1), QDate(2026, 4, 30)};
    settlement.cashType = QString("Financeiro");
    // April needs a settlement of its own and is not blocked by the paid March.
    DB_CHECK(settled = SettlePayroll(m_db, settlement));
    QVERIFY(!settled.constFirst().alreadySettled);
    QCOMPARE(count("select count(*) from CAIXA where ORIGEM = 'Salario' and ID_OP = 1"), 2);
    // Both of ANA's salary rows are dated 2026-04-06, the settlement's today, so N_DOC is what
    // filters out the March row.
    QCOMPARE(SelectValue(m_db, "select N_DOC from CAIXA where ID_OP = 1 and DATA = '2026-04-06' "
                               "and N_DOC <> 'Folha 01/03/2026 a 31/03/2026'")
                 .toString(),
             QString("Folha 01/04/2026 a 30/04/2026"));
}

void TestPayrollData::aBillSettledElsewhereIsNeitherClosedNorPaidAgain()
{
    addEmployee(1, "ANA", "1000", "0", "0");
    const int first = addCredit(1, "ANA", "300", QDate(2026, 3, 12));
    addCredit(1, "ANA", "200", QDate(2026, 3, 13));
    const QList<PayrollLine> summary = ComputePayroll(m_db, {1}, March, AllOptions());
    // Salary 1000 plus credits of 300 and 200 gives 150000.
    QCOMPARE(summary.constFirst().amount.total(), qint64(150000));
    // The bills window settles one after the summary, with its own cash row.
    DB_CHECK(SettleBill(m_db, BillTable::Payables, first, {.date = QDate(2026, 3, 20)}));
    QList<SettledEmployee> settled;
    DB_CHECK(settled = SettlePayroll(m_db, {.employeeIds = {1},
                                            .period = March,
                                            .paymentDate = QDate(2026, 4, 5),
                                            .cashType = QString("Financeiro"),
                                            .options = AllOptions()}));
    // Only the 200 credit is left for the payroll: 100000 + 20000 = 120000, paid as -1200. The
    // bill closed in the bills window keeps its own date, 2026-03-20.
    QCOMPARE(settled.constFirst().creditsClosed, 1);
    QCOMPARE(settled.constFirst().paidCents, qint64(120000));
    QCOMPARE(SelectValue(m_db, "select DT_PGTO from CONTASAPAGAR where ID = ?", {first}).toDate(),
             QDate(2026, 3, 20));
    QCOMPARE(SelectValue(m_db, "select VALOR from CAIXA where ORIGEM = 'Salario'").toString(),
             QString("-1200"));
}

void TestPayrollData::failureAtOneEmployeeLeavesTheOthersWhole()
{
    for (int id = 1; id <= 3; ++id) {
        addEmployee(id, QString("EMP%1").arg(id), "100", "0", "0");
        addCredit(id, QString("EMP%1").arg(id), "10", QDate(2026, 3, 5));
        addDiscount(id, "1", QDate(2026, 3, 5));
    }
    PayrollSettlement settlement{.employeeIds = {1, 2, 3},
                                 .period = March,
                                 .paymentDate = QDate(2026, 4, 5),
                                 .cashType = QString("Financeiro"),
                                 .options = AllOptions()};
    // Called before each employee; throwing at id 2 stops the run partway through.
    settlement.beforeEmployee = [](int id) {
        if (id == 2) {
            throw DbError("falha injetada");
        }
    };
    // The error reaches the caller instead of being handled employee by employee.
    QVERIFY_THROWS_EXCEPTION(DbError, SettlePayroll(m_db, settlement));
    // The first is settled and paid; the second and third are untouched.
    QCOMPARE(count("select count(*) from CONTASAPAGAR where STATUS = 1"), 1);
    // Reads the closed credit's ID_RESP, which must be employee 1.
    QCOMPARE(count("select ID_RESP from CONTASAPAGAR where STATUS = 1"), 1);
    QCOMPARE(count("select count(*) from DESC_FUNCIONARIO where STATUS = 1 and ID_FUN = 1"), 1);
    QCOMPARE(count("select count(*) from DESC_FUNCIONARIO where STATUS = 0"), 2);
    QCOMPARE(count("select count(*) from CAIXA"), 1);
    // The only cash row belongs to employee 1.
    QCOMPARE(count("select ID_OP from CAIXA"), 1);
}

void TestPayrollData::piecesBilledBecomeCreditsAndAreSettled()
{
    // Pieces launched and sent to payables by the piece-work operations; a
    // name longer than the bill's column.
    const QString name = QString("JOANA COSTUREIRA DA SILVA ").repeated(4).left(78);
    addEmployee(4, name, "R$ 1.200,00", "R$ 96,00", "R$ 40,00");
    const QDate today(2026, 3, 2);
    // 10 and 5 Costura pieces at 0,25 give 3,75, and 100 Arremate pieces at 0,5 give 50,00.
    for (const auto &[function, rate, pieces] :
         {std::tuple{"Costura", "0,25", 10}, std::tuple{"Costura", "0,25", 5},
          std::tuple{"Arremate", "0,5", 100}}) {
        DB_CHECK(LaunchPieces(m_db, {.employeeId = 4,
                                     .ref = "100",
                                     .colour = "Preto",
                                     .function = function,
                                     .rate = rate,
                                     .pieces = pieces,
                                     .today = today}));
    }
    PayablesResult sent;
    // Sends the launched pieces to payables; two bills come out of the three launches.
    DB_CHECK(sent = SendToPayables(m_db, QDate(2026, 3, 16), today));
    QCOMPARE(sent.bills, 2);
    // An advance of R$ 100,00 dated inside March, closed by the settlement below.
    const int advance = addDiscount(4, "R$ 100,00", QDate(2026, 3, 10));

    const QList<PayrollLine> summary = ComputePayroll(m_db, {4}, March, AllOptions());
    // Salary 120000, plus piece credits 375 and 5000 and allowance 4000, minus the advance 10000
    // and INSS 9600, gives 109775 cents.
    const qint64 expected = 120000 + 375 + 5000 + 4000 - 10000 - 9600;
    QCOMPARE(summary.constFirst().openCredits, qint64(5375));
    QCOMPARE(summary.constFirst().amount.total(), expected);

    DB_CHECK(SettlePayroll(m_db, {.employeeIds = {4},
                                  .period = March,
                                  .paymentDate = QDate(2026, 4, 1),
                                  .cashType = QString("Financeiro"),
                                  .options = AllOptions()}));
    QCOMPARE(count("select count(*) from CONTASAPAGAR where ID_RESP = 4 and STATUS = 1 and "
                   "DT_PGTO = '2026-04-01'"),
             2);
    // No payable is left open anywhere.
    QCOMPARE(count("select count(*) from CONTASAPAGAR where STATUS = 0"), 0);
    QCOMPARE(SelectValue(m_db, "select DT_QUITACAO from DESC_FUNCIONARIO where ID = ?", {advance})
                 .toDate(),
             QDate(2026, 4, 1));
    QCOMPARE(count("select count(*) from CAIXA"), 1);
    // The cash value is the total's number text with a minus sign, as in -1160 earlier.
    QCOMPARE(SelectValue(m_db, "select VALOR from CAIXA").toString(),
             QString("-") + CentsNumberText(expected));
}

// Runs without a GUI application, since no test here uses widgets.
QTEST_GUILESS_MAIN(TestPayrollData)
#include "tst_payrolldata.moc"
