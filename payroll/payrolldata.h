#pragma once
// The payroll's work without widgets: the amount to pay of an employee for a
// period (one rule for the summary, the statements and the settlement), the
// standard entries that become credits or discounts, and the settlement.
// Windows ask their questions first and hand the answers in.

#include "data/configini.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class ClientDataSet;
class Connection;

struct PayrollPeriod
{
    QDate start;
    QDate end;
    bool isValid() const { return start.isValid() && end.isValid(); }
};

// The name a bill stores for an employee: CONTASAPAGAR.NOME holds 70
// characters where FUNC.NOME holds 80, so a longer name is cut the same way
// the bill's was.
QString BillNameOf(const QString &employeeName);

// The pay figures of FUNC, as stored (money text).
struct EmployeePay
{
    int id = 0;
    QString name;
    QString salary;          // SALARIO
    QString inss;            // INSS
    QString familyAllowance; // SALFAM
};
// The employee's row; id 0 when there is none.
EmployeePay ReadEmployeePay(Connection &connection, int employeeId);

// Each part in cents, as the payment configuration includes it (0 when left out).
struct PayrollAmount
{
    qint64 salary = 0;
    qint64 credits = 0;
    qint64 debits = 0;
    qint64 inss = 0;
    qint64 familyAllowance = 0;
    qint64 total() const { return salary + credits + familyAllowance - (debits + inss); }
};

// Salary + credits + family allowance - (debits + INSS); credits, debits,
// INSS and allowance count only when the configuration includes them. Every
// figure is read as money, so "R$ 1.500,00" is 1500 and a text that is no
// number 0.
PayrollAmount AmountToPay(const EmployeePay &employee, qint64 creditCents, qint64 debitCents,
                          const PayrollOptions &options);

struct PayrollLine
{
    EmployeePay employee;
    qint64 openCredits = 0; // open credits due in the period, whatever the configuration
    qint64 openDebits = 0;  // open discounts dated in the period
    PayrollAmount amount;
};

// The lines of the given employees (in ID order) for the period: their open
// credits (bills to pay of the employee, matched by ID_RESP and the name as
// the bill stores it, due in the period) and open discounts (dated in the
// period), each read in one statement for all of them.
QList<PayrollLine> ComputePayroll(Connection &connection, const QList<int> &employeeIds,
                                  const PayrollPeriod &period, const PayrollOptions &options);

// The payment list of the summary: ID, NOME, TOTAL (number text) of each line.
QString PaymentListPath(); // FolhaBD.xml in the data folder
bool WritePaymentList(const QString &path, const QList<PayrollLine> &lines);
// The same rows in an in-memory dataset, which gets the three fields.
void FillPaymentList(ClientDataSet &list, const QList<PayrollLine> &lines);

// A standard entry's amount in cents, read as the piece-work reads it
// (EntryCatalogueValue): money text, except that "-12.50", typed as the
// entry hint shows, is -12,50 and not -1250.
qint64 EntryAmountCents(const QString &value);

// The filter that shows the catalogue entries of one side: those whose
// VALOR, read as an entry amount, is above 0 (credits) or below 0 (debits).
QString EntryCatalogueFilter(Connection &connection, bool credits);

struct StandardEntryResult
{
    enum class Kind { Credit, Discount };
    Kind kind = Kind::Credit;
    int id = 0;                   // the new bill or discount
    std::optional<int> cashRowId; // the credit's cash row, when asked for
};

// Posts a standard entry for an employee in one transaction. Above 0: a
// credit, a bill to pay due on dueDate, and on postToCash its cash row on
// "Financeiro" whose ID_OP is the new bill. 0 or below: a discount of the
// amount without its sign (postToCash is ignored).
StandardEntryResult PostStandardEntry(Connection &connection, int employeeId,
                                      const QString &employeeName, const QString &description,
                                      const QString &value, const QDate &dueDate, bool postToCash,
                                      const QDate &today = QDate::currentDate());

struct PayrollSettlement
{
    QList<int> employeeIds; // the marked employees
    PayrollPeriod period;
    QDate paymentDate;
    std::optional<QString> cashType; // set when "Lançar no Caixa" is checked
    PayrollOptions options;
    QDate today = QDate::currentDate();
    // Called inside each employee's transaction before it writes (tests
    // inject failures here).
    std::function<void(int employeeId)> beforeEmployee;
};

struct SettledEmployee
{
    int employeeId = 0;
    QString employeeName;
    // The employee's salary row for this period was posted before (by this
    // or another workstation): nothing was closed or paid now.
    bool alreadySettled = false;
    int creditsClosed = 0;
    int discountsClosed = 0;
    qint64 paidCents = 0; // the amount to pay of what this settlement closed
    std::optional<int> cashRowId;
};

// What the salary row of a settlement stores in N_DOC: the period it pays,
// so a second settlement of the same employee and period finds it.
QString PayrollSettlementReference(const PayrollPeriod &period);

// Settles each marked employee in a transaction of its own: the open credits
// and discounts of the period that are still open under their row locks get
// STATUS 1 with DT_PGTO / DT_QUITACAO, and the cash row (when a cash type is
// given and the amount is above 0) pays the amount to pay of what this
// settlement closed. A row another workstation settled first is left alone
// and not paid again. The employee's row is locked first, and an employee
// whose salary row for the period is already in the cash book is skipped
// (alreadySettled), so two workstations settling at once pay once.
QList<SettledEmployee> SettlePayroll(Connection &connection, const PayrollSettlement &settlement);

// The statements of one employee.
enum class StatementKind { Full, Credits, Debits };
// Both credits and debits: the full statement; one of them: its own; neither: none.
std::optional<StatementKind> StatementFor(const PayrollOptions &options);

struct StatementLine
{
    int id = 0;
    QString type;   // TIPO
    QString origin; // ORIGEM
    QString value;  // VALOR as stored
};

struct PayrollStatement
{
    StatementKind kind = StatementKind::Full;
    EmployeePay employee;
    PayrollPeriod period;
    PayrollAmount amount;
    QList<StatementLine> lines;
};

// The employee's open credits due in the period (Full, Debits and Credits)
// and open discounts dated in it (Full, Debits), with the amount to pay.
PayrollStatement ReadStatement(Connection &connection, int employeeId, const PayrollPeriod &period,
                               const PayrollOptions &options, StatementKind kind);
