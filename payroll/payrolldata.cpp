/*
 * Works out an employee's amount to pay for a period from the FUNC pay figures, the open bills to
 * pay (CONTASAPAGAR) and the open discounts (DESC_FUNCIONARIO), and closes those rows when the
 * payroll is settled. ComputePayroll sums credits and debits by employee, then runs each FUNC row
 * through AmountToPay. The payment list and ReadStatement are built from those lines, so they use
 * the same rule. PostStandardEntry turns a catalogue value into either a bill or a discount.
 * SettlePayroll locks each employee, checks the cash book for a salary row carrying the period's
 * reference, closes what is still open, and posts one cash row for it.
 */
#include "payroll/payrolldata.h"

#include "accounts/accountsdata.h"
#include "accounts/billoperations.h"
#include "cash/cashbook.h"
#include "cash/cashsources.h"
#include "data/clientdataset.h"
#include "data/database.h"
#include "data/datafolder.h"
#include "data/money.h"
#include "data/sharedops.h"
#include "registries/entrycatalogue.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace {

// Must match the `for 70` in creditsSql and the width of CONTASAPAGAR.NOME. If they differ, the
// join no longer finds a long-named employee's bills.
constexpr int BillNameLength = 70;
// A discount's ORIGEM is cut to this many characters before the insert.
constexpr int DiscountOriginLength = 70;

// Employees' figures repeat the same few texts: each is read once.
class CentsCache
{
public:
    // Parses a text with MoneyCents only the first time that exact text is seen; later calls
    // return the stored cents. Ten employees with the salary "1.500,00" therefore cost one parse.
    qint64 operator()(const QString &text)
    {
        const auto found = m_cents.constFind(text);
        if (found != m_cents.constEnd()) {
            return *found;
        }
        const qint64 cents = MoneyCents(text);
        m_cents.insert(text, cents);
        return cents;
    }

private:
    // Keyed by the exact text, so each different spelling of an amount is its own entry.
    QHash<QString, qint64> m_cents;
};

// Open credits of the period, by employee: the bills whose ID_RESP is the
// employee and whose NOME is the employee's name as a bill stores it.
QString creditsSql(bool oneEmployee)
{
    // The placeholders bind in order: period start, period end, then the employee ID when
    // oneEmployee is set. STATUS 0 is an open bill, and SettlePayroll sets it to 1.
    return QStringLiteral("select F.ID, C.VALOR from CONTASAPAGAR C join FUNC F on F.ID = "
                          "C.ID_RESP and C.NOME = substring(F.NOME from 1 for 70) "
                          "where C.STATUS = 0 and C.VENC >= ? and C.VENC <= ?") +
           (oneEmployee ? QStringLiteral(" and C.ID_RESP = ?") : QString());
}

// Uses the same binding order as creditsSql, which lets ComputePayroll pass one values list to
// both.
QString debitsSql(bool oneEmployee)
{
    return QStringLiteral("select ID_FUN, VALOR from DESC_FUNCIONARIO "
                          "where STATUS = 0 and DATA >= ? and DATA <= ?") +
           (oneEmployee ? QStringLiteral(" and ID_FUN = ?") : QString());
}

// Sums by employee of the amounts a select of (employee, VALOR) gives.
QHash<int, qint64> sumsByEmployee(Connection &connection, const QString &sql,
                                  const QVariantList &values, const QSet<int> &wanted,
                                  CentsCache &cents)
{
    QHash<int, qint64> sums;
    SqlQuery query(connection);
    query.exec(sql, values);
    while (query.next()) {
        const int id = query.value(0).toInt();
        // The many-employee selects read the whole period, so rows of unmarked employees are
        // dropped here. An employee with no open rows is never added, and lookups then give 0.
        if (wanted.contains(id)) {
            sums[id] += cents(query.value(1).toString());
        }
    }
    return sums;
}

// Reads columns by position, so the select must list ID, NOME, SALARIO, INSS, SALFAM in that
// order, as EmployeeColumns does.
EmployeePay employeeFrom(const SqlQuery &query)
{
    EmployeePay employee;
    employee.id = query.value(0).toInt();
    employee.name = query.value(1).toString();
    employee.salary = query.value(2).toString();
    employee.inss = query.value(3).toString();
    employee.familyAllowance = query.value(4).toString();
    return employee;
}

// ORIGEM of the salary row PayrollSettlementPosting builds.
const QString SalaryOrigin = QStringLiteral("Salario");

const QString EmployeeColumns = QStringLiteral("select ID, NOME, SALARIO, INSS, SALFAM from FUNC");

} // namespace

// A name of 70 characters or fewer comes back unchanged. An 85-character name keeps its first 70.
QString BillNameOf(const QString &employeeName)
{
    return employeeName.left(BillNameLength);
}

EmployeePay ReadEmployeePay(Connection &connection, int employeeId)
{
    SqlQuery query(connection);
    query.exec(EmployeeColumns + QStringLiteral(" where ID = ?"), {employeeId});
    // With no row this returns a default EmployeePay: id 0 and empty texts.
    return query.next() ? employeeFrom(query) : EmployeePay{};
}

// Credits and debits arrive already summed; the options only decide which parts count. Example:
// salary "1.500,00", 20000 credits, 5000 debits, INSS "120,00", allowance left out gives 150000 +
// 20000 - (5000 + 12000) = 153000 cents.
PayrollAmount AmountToPay(const EmployeePay &employee, qint64 creditCents, qint64 debitCents,
                          const PayrollOptions &options)
{
    PayrollAmount amount;
    amount.salary = MoneyCents(employee.salary);
    amount.credits = options.credits ? creditCents : 0;
    amount.debits = options.debits ? debitCents : 0;
    amount.inss = options.inss ? MoneyCents(employee.inss) : 0;
    amount.familyAllowance = options.familyAllowance ? MoneyCents(employee.familyAllowance) : 0;
    return amount;
}

QList<PayrollLine> ComputePayroll(Connection &connection, const QList<int> &employeeIds,
                                  const PayrollPeriod &period, const PayrollOptions &options)
{
    QList<PayrollLine> lines;
    // An empty ID list or a period with an invalid date yields no lines at all, not zero-amount
    // lines.
    if (employeeIds.isEmpty() || !period.isValid()) {
        return lines;
    }
    // Duplicate IDs collapse here, so each employee gives at most one line.
    const QSet<int> wanted(employeeIds.cbegin(), employeeIds.cend());
    // One employee (the statements, the settlement) reads by its index;
    // many read the period once.
    const bool one = wanted.size() == 1;
    // The values are in the order both SQL builders expect, with the employee ID appended last.
    QVariantList values{period.start, period.end};
    if (one) {
        values << *wanted.cbegin();
    }
    CentsCache cents;
    const QHash<int, qint64> credits =
        sumsByEmployee(connection, creditsSql(one), values, wanted, cents);
    const QHash<int, qint64> debits =
        sumsByEmployee(connection, debitsSql(one), values, wanted, cents);

    SqlQuery query(connection);
    if (one) {
        query.exec(EmployeeColumns + QStringLiteral(" where ID = ?"), {*wanted.cbegin()});
    } else {
        // Reads all of FUNC in ID order and keeps only the marked employees, which gives the ID
        // order of the result. A marked ID with no FUNC row yields no line.
        query.exec(EmployeeColumns + QStringLiteral(" order by ID"));
    }
    while (query.next()) {
        if (!wanted.contains(query.value(0).toInt())) {
            continue;
        }
        PayrollLine line;
        line.employee = employeeFrom(query);
        // Employees absent from the sums get 0 from value().
        line.openCredits = credits.value(line.employee.id);
        line.openDebits = debits.value(line.employee.id);
        line.amount = AmountToPay(line.employee, line.openCredits, line.openDebits, options);
        lines << line;
    }
    return lines;
}

QString PaymentListPath()
{
    return DataFolder::filePath(QStringLiteral("FolhaBD.xml"));
}

// The fields have to exist before createDataSet. After that, each row goes through append,
// setValue and post.
void FillPaymentList(ClientDataSet &list, const QList<PayrollLine> &lines)
{
    list.addField(QStringLiteral("ID"), QMetaType::Int);
    list.addField(QStringLiteral("NOME"), QMetaType::QString, 90);
    list.addField(QStringLiteral("TOTAL"), QMetaType::QString, 25);
    list.createDataSet();
    for (const PayrollLine &line : lines) {
        list.append();
        list.setValue(QStringLiteral("ID"), line.employee.id);
        // The name is cut to the 90-character width given to NOME above.
        list.setValue(QStringLiteral("NOME"), line.employee.name.left(90));
        list.setValue(QStringLiteral("TOTAL"), CentsNumberText(line.amount.total()));
        list.post();
    }
    // Leaves the cursor on the first row for whoever reads the dataset next.
    list.first();
}

bool WritePaymentList(const QString &path, const QList<PayrollLine> &lines)
{
    ClientDataSet list;
    FillPaymentList(list, lines);
    // Returns saveToFile's result, so false means the file was not written.
    return list.saveToFile(path);
}

qint64 EntryAmountCents(const QString &value)
{
    // Rounded to 15 digits first so the binary noise of * 100 is dropped.
    return std::llround(QString::number(EntryCatalogueValue(value) * 100.0, 'g', 15).toDouble());
}

// Builds an OR chain of `ID=n` for the catalogue rows whose amount has the wanted sign. A row
// worth exactly 0 belongs to neither side. Example: row 1 at 10,00 and row 2 at -5,00 give "ID=1"
// for credits and "ID=2" for debits.
QString EntryCatalogueFilter(Connection &connection, bool credits)
{
    QStringList ids;
    SqlQuery query(connection);
    query.exec(
        QStringLiteral("select ID, VALOR from LISTA_LANCAMENTO_FUNC where ID > 0 order by ID"));
    while (query.next()) {
        const qint64 cents = EntryAmountCents(query.value(1).toString());
        if (credits ? cents > 0 : cents < 0) {
            ids << QStringLiteral("ID=") + QString::number(query.value(0).toInt());
        }
    }
    // IDs above 0 are the real rows: ID=0 shows none.
    return ids.isEmpty() ? QStringLiteral("ID=0") : ids.join(QStringLiteral(" OR "));
}

StandardEntryResult PostStandardEntry(Connection &connection, int employeeId,
                                      const QString &employeeName, const QString &description,
                                      const QString &value, const QDate &dueDate, bool postToCash,
                                      const QDate &today)
{
    // The amount is parsed once, outside the transaction. The sign of `cents` alone chooses
    // between bill and discount.
    const qint64 cents = EntryAmountCents(value);
    StandardEntryResult result;
    RunAction(connection, [&] {
        // Resets the result on entry, so it holds only what the last run of the lambda set.
        result = {};
        // Only a positive amount becomes a bill. Zero falls through and is recorded as a discount
        // of 0.
        if (cents > 0) {
            Bill bill;
            bill.responsibleId = employeeId;
            bill.type = description;
            bill.expense = QStringLiteral("LANÇAMENTO");
            bill.name = BillNameOf(employeeName);
            bill.origin = QStringLiteral("Lançamento Direto Folha de Pagamento");
            bill.entryDate = today;
            bill.value = CentsNumberText(cents);
            // An invalid due date falls back to today.
            bill.dueDate = dueDate.isValid() ? dueDate : today;
            bill.cashType = QStringLiteral("FOLHA DE PAGAMENTO");
            bill.status = 0;
            result.kind = StandardEntryResult::Kind::Credit;
            result.id = InsertBill(connection, BillTable::Payables, bill);
            if (postToCash) {
                CashPosting posting =
                    PayrollEntryPosting(result.id, description, double(cents) / 100.0);
                posting.date = today;
                result.cashRowId = PostToCashBook(connection, posting);
            }
            // Returns from the lambda only, so a credit never reaches the discount insert below.
            return;
        }
        result.kind = StandardEntryResult::Kind::Discount;
        // The discount's ID is taken with NextId before the insert, because the insert supplies ID
        // itself.
        result.id = NextId(connection, QStringLiteral("DESC_FUNCIONARIO"));
        ExecSql(connection,
                QStringLiteral("insert into DESC_FUNCIONARIO (ID, ID_FUN, TIPO, ORIGEM, VALOR, "
                               "STATUS, DATA) values (?, ?, ?, ?, ?, 0, ?)"),
                {result.id, employeeId, QStringLiteral("DEBITO"),
                 description.left(DiscountOriginLength), CentsNumberText(-cents), today});
    });
    return result;
}

QString PayrollSettlementReference(const PayrollPeriod &period)
{
    // Both dates use day/month/year, so two settlements of the same bounds produce identical text.
    // That is what the duplicate check in SettlePayroll compares.
    const QString format = QStringLiteral("dd/MM/yyyy");
    return QStringLiteral("Folha %1 a %2")
        .arg(period.start.toString(format), period.end.toString(format));
}

QList<SettledEmployee> SettlePayroll(Connection &connection, const PayrollSettlement &settlement)
{
    QList<SettledEmployee> settled;
    // An invalid period settles nobody and returns an empty list.
    if (!settlement.period.isValid()) {
        return settled;
    }
    QList<int> ids = settlement.employeeIds;
    std::sort(ids.begin(), ids.end());
    // Sorting and then removing adjacent duplicates makes each employee settle once, in ascending
    // ID order.
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    for (const int employeeId : ids) {
        SettledEmployee done;
        // Each employee runs in its own RunAction call, so one employee's writes are committed
        // separately from the next employee's.
        RunAction(connection, [&] {
            // Resets the record on each run of the lambda; the ID is set again just below.
            done = {};
            done.employeeId = employeeId;
            if (settlement.beforeEmployee) {
                settlement.beforeEmployee(employeeId);
            }
            // The employee's row lock makes a second workstation settling the
            // same employee wait here, and then see the salary row posted.
            EmployeePay employee;
            {
                SqlQuery query(connection);
                query.exec(EmployeeColumns + QStringLiteral(" where ID = ? with lock"),
                           {employeeId});
                if (!query.next()) {
                    // With no FUNC row, the record keeps only its employeeId: no counts and no
                    // payment.
                    return;
                }
                employee = employeeFrom(query);
            }
            done.employeeName = employee.name;
            const QString reference = PayrollSettlementReference(settlement.period);
            // Looks for a cash row with this employee's ID_OP, the salary ORIGEM and this period's
            // reference. Without a cash type no such row is ever written, and then only the STATUS
            // checks below keep rows from being closed twice.
            if (SelectValue(connection,
                            QStringLiteral("select count(*) from CAIXA where ID_OP = ? and "
                                           "ORIGEM = ? and N_DOC = ?"),
                            {employeeId, SalaryOrigin, reference})
                    .toInt() > 0) {
                done.alreadySettled = true;
                return;
            }
            // A fresh cache for each employee's transaction.
            CentsCache cents;
            // Only what is still open under the lock is closed and paid.
            qint64 credits = 0;
            QList<int> creditIds;
            {
                SqlQuery query(connection);
                // The lock may wait for a workstation settling the bill; the
                // row it then gives is that one's, and the where clause is not
                // tried again: its STATUS says whether it is still open.
                query.exec(QStringLiteral("select ID, VALOR, STATUS from CONTASAPAGAR where "
                                          "ID_RESP = ? and NOME = ? and STATUS = 0 and VENC >= ? "
                                          "and VENC <= ? with lock"),
                           {employeeId, BillNameOf(employee.name), settlement.period.start,
                            settlement.period.end});
                while (query.next()) {
                    // The locked row's STATUS is checked again here, as the comment above
                    // explains, so a bill that was closed meanwhile is neither counted nor closed.
                    if (query.value(2).toInt() != 0) {
                        continue;
                    }
                    creditIds << query.value(0).toInt();
                    credits += cents(query.value(1).toString());
                }
            }
            qint64 debits = 0;
            QList<int> discountIds;
            {
                SqlQuery query(connection);
                query.exec(QStringLiteral("select ID, VALOR, STATUS from DESC_FUNCIONARIO where "
                                          "ID_FUN = ? and STATUS = 0 and DATA >= ? and DATA <= ? "
                                          "with lock"),
                           {employeeId, settlement.period.start, settlement.period.end});
                while (query.next()) {
                    // Same recheck for discounts closed by another workstation while this one
                    // waited on the lock.
                    if (query.value(2).toInt() != 0) {
                        continue;
                    }
                    discountIds << query.value(0).toInt();
                    debits += cents(query.value(1).toString());
                }
            }
            // Rows are closed only after both selects, so the sums and ID lists cover exactly the
            // rows being closed.
            for (const int id : std::as_const(creditIds)) {
                ExecSql(connection,
                        QStringLiteral("update CONTASAPAGAR set STATUS = 1, DT_PGTO = ? "
                                       "where ID = ?"),
                        {settlement.paymentDate, id});
            }
            for (const int id : std::as_const(discountIds)) {
                ExecSql(connection,
                        QStringLiteral("update DESC_FUNCIONARIO set STATUS = 1, DT_QUITACAO = ? "
                                       "where ID = ?"),
                        {settlement.paymentDate, id});
            }
            done.creditsClosed = int(creditIds.size());
            done.discountsClosed = int(discountIds.size());
            // The amount paid is computed from the rows closed here, not from any earlier
            // ComputePayroll figures.
            done.paidCents = AmountToPay(employee, credits, debits, settlement.options).total();
            // Only a cash type together with a positive amount posts a row. A total of zero or
            // below still closes the rows but leaves cashRowId empty.
            if (settlement.cashType && done.paidCents > 0) {
                CashPosting posting =
                    PayrollSettlementPosting(*settlement.cashType, employeeId, employee.name,
                                             double(done.paidCents) / 100.0);
                posting.date = settlement.today;
                done.cashRowId = PostToCashBook(connection, posting);
                // Stamping N_DOC with the reference after the posting is what lets the check above
                // find this salary row next time.
                ExecSql(connection, QStringLiteral("update CAIXA set N_DOC = ? where ID = ?"),
                        {reference, *done.cashRowId});
            }
        });
        // The record is appended even for skipped or missing employees, so the caller sees one
        // entry per distinct ID.
        settled << done;
    }
    return settled;
}

// Only the credits and debits options matter here; INSS and allowance do not change the statement
// kind.
std::optional<StatementKind> StatementFor(const PayrollOptions &options)
{
    if (options.credits && options.debits) {
        return StatementKind::Full;
    }
    if (options.credits) {
        return StatementKind::Credits;
    }
    if (options.debits) {
        return StatementKind::Debits;
    }
    return std::nullopt;
}

PayrollStatement ReadStatement(Connection &connection, int employeeId, const PayrollPeriod &period,
                               const PayrollOptions &options, StatementKind kind)
{
    PayrollStatement statement;
    statement.kind = kind;
    statement.period = period;
    // Passing a single ID takes ComputePayroll's indexed one-employee path.
    const QList<PayrollLine> lines = ComputePayroll(connection, {employeeId}, period, options);
    // Empty when the period is invalid or FUNC has no row for the employee. The employee is then
    // read directly (id 0 when missing), and the amount and lines stay at their defaults.
    if (lines.isEmpty()) {
        statement.employee = ReadEmployeePay(connection, employeeId);
        return statement;
    }
    statement.employee = lines.constFirst().employee;
    statement.amount = lines.constFirst().amount;

    SqlQuery credits(connection);
    // Uses the same filters as creditsSql (ID_RESP, the bill name, STATUS 0, VENC bounds), so the
    // listed bills are the ones summed into openCredits. They are ordered by due date, then ID.
    credits.exec(QStringLiteral("select ID, TIPO, ORIGEM, VALOR from CONTASAPAGAR where "
                                "ID_RESP = ? and NOME = ? and STATUS = 0 and VENC >= ? and "
                                "VENC <= ? order by VENC, ID"),
                 {employeeId, BillNameOf(statement.employee.name), period.start, period.end});
    while (credits.next()) {
        statement.lines << StatementLine{credits.value(0).toInt(), credits.value(1).toString(),
                                         credits.value(2).toString(), credits.value(3).toString()};
    }
    // Bills are listed for every kind. Credits stops here, while Full and Debits append the
    // discounts after the bills.
    if (kind == StatementKind::Credits) {
        return statement;
    }
    SqlQuery debits(connection);
    debits.exec(QStringLiteral("select ID, TIPO, ORIGEM, VALOR from DESC_FUNCIONARIO where "
                               "ID_FUN = ? and STATUS = 0 and DATA >= ? and DATA <= ? "
                               "order by DATA, ID"),
                {employeeId, period.start, period.end});
    while (debits.next()) {
        statement.lines << StatementLine{debits.value(0).toInt(), debits.value(1).toString(),
                                         debits.value(2).toString(), debits.value(3).toString()};
    }
    return statement;
}
