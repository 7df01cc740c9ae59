#pragma once
// What the bills windows write: settling one bill, several, part of one,
// fixed expenses, deleting a bill with its cheque, late fees and rates.
// Each is one transaction; a refusal (BillRefused) leaves nothing written.
// Windows ask their questions first and hand the answers in.

#include "accounts/accountsdata.h"
#include "data/database.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class ClientDataSet;

// Amounts to the cent. A money text that is not a number is 0 cents.
qint64 MoneyCents(const QString &text);
// 1234,5 style text of an amount in cents (no currency sign, no thousands).
QString CentsNumberText(qint64 cents);
// R$ 1.234,50 style text of an amount in cents.
QString CentsMoneyText(qint64 cents);

class BillRefused : public DbError
{
public:
    enum class Reason { AlreadySettled, NotFound, Moved, InvalidAmount };
    BillRefused(Reason reason, const QString &message);
    Reason reason() const { return m_reason; }

private:
    Reason m_reason;
};

// "Esta conta já foi quitada", naming the bill when one of several is meant.
QString AlreadySettledMessage(const QString &billName = QString());

// The cash-book posting of a settlement, or none.
struct SettleOneOptions
{
    QDate date;             // DT_PGTO; today when invalid
    bool postToCash = true; // "Lançar no Caixa"
    QDate today = QDate::currentDate();
};
// Settles an open bill: STATUS 0 becomes 1 with DT_PGTO, and with
// postToCash one cash row for its VALOR. A bill another workstation settled
// first is refused (AlreadySettled) and nothing is posted. Gives the cash
// row's ID, when one was posted.
std::optional<int> SettleBill(Connection &connection, BillTable table, int billId,
                              const SettleOneOptions &options);

// One line of "QUITAR TODAS": the DT_PGTO and CAIXA cells of a listed bill.
struct SettlementLine
{
    int billId = 0;
    QDate date; // today when invalid
    QString cashType;
};
struct SettleManyOptions
{
    QList<SettlementLine> lines;
    bool postToCash = true;
    QDate today = QDate::currentDate();
    // Runs before each line, inside the transaction; tests make it throw.
    std::function<void(int index)> beforeLine;
};
// Every line or none: a bill already settled refuses the whole settlement,
// naming it. Receivables post their amount due (VALOR with the late fees
// of today, computed from the row as it is then) and keep it in MULTA,
// JUROS and A_RECEBER. Gives the number of bills settled.
int SettleBills(Connection &connection, BillTable table, const SettleManyOptions &options);

// "Restante" once "Valor pago:" is left: open amount minus paid, as
// number text; nullopt when the paid text is no amount.
std::optional<QString> RemainingAfter(const QString &openValue, const QString &paidText);

struct PartPayment
{
    int billId = 0;
    QString description;
    QString paidText; // as typed
    QDate date;       // today when invalid
};
struct PartPaymentResult
{
    QString before;    // VALOR before this payment
    QString remaining; // what is left, number text
    bool closed = false;
};
// Records a payment of part of a bill in HIST_CONTAS and leaves the rest
// open in VALOR, read under a row lock so two payments at once both count.
// A remainder of 0 or below settles the bill (STATUS 1, DT_PGTO the date).
// No cash row. A paid amount that is no amount above 0 is refused, and so
// is a bill already settled.
PartPaymentResult PayPartOfBill(Connection &connection, BillTable table,
                                const PartPayment &payment);

// One fixed expense of "QUITAR DESPESAS", with the due date the user saw.
struct FixedExpenseLine
{
    int billId = 0;
    QDate dueSeen;
    QDate paidDate; // today when invalid
    QString cashType;
};
struct FixedExpenseOptions
{
    QList<FixedExpenseLine> lines;
    bool postToCash = true;
    QDate today = QDate::currentDate();
};
// Each expense moves its VENC on by its frequency and gets a settled copy
// (ID_RESP = the expense, VENC today, DT_PGTO the paid date), with a cash
// row for the copy when asked. An expense whose due date is no longer the
// one seen was settled elsewhere: refused (Moved), nothing written. Gives
// the IDs of the copies.
QList<int> SettleFixedExpenses(Connection &connection, const FixedExpenseOptions &options);

// Deletes a bill (with wholeSeries every open row of its series, as
// DeleteOpenSeries finds them), and with deleteCheque the cheque of its
// N_DOC (issued for payables, received for receivables) with that
// cheque's history, all in one transaction. Gives the bills deleted.
int DeleteBill(Connection &connection, BillTable table, int billId, bool deleteCheque,
               bool wholeSeries = false);

// Late fees of a receivable of that value due on that date, as of today.
struct LateFee
{
    QString fine;      // MULTA, number text; empty when not overdue
    QString interest;  // JUROS, number text; empty when not overdue
    QString amountDue; // A_RECEBER: VALOR plus both, or the VALOR text
    qint64 amountDueCents = 0;
    // The last day these values stay the same (FEES_UNTIL): the due date
    // while not overdue, else the day before the interest next grows.
    QDate holdsUntil;
};
LateFee ComputeLateFee(const QString &value, const QDate &due, const QDate &today,
                       const LateFeeRates &rates);
// Brings MULTA, JUROS and A_RECEBER of every open receivable up to today,
// writing only the rows whose values change, and marks how long they stay
// right (FEES_UNTIL), so a second opening the same day reads no row. The
// database computes the amounts it reads exactly as MoneyCents does
// (VALOR_CENTS filled); the program computes the rest. Gives how many rows
// got new values, and how many of those the program computed, which
// ReceivablesSelectSql does not show before they are written. Touches no
// shared dataset, so it may run on a connection of its own.
struct LateFeesWritten
{
    int rows = 0;
    int byProgram = 0;
};
LateFeesWritten WriteLateFees(Connection &connection, const QDate &today = QDate::currentDate());
// The same, then refreshes CDSreceber when rows changed. Gives rows.
int UpdateLateFees(Connection &connection, const QDate &today = QDate::currentDate());

// The select of CDSreceber: every column of CONTASARECEBER, with MULTA,
// JUROS and A_RECEBER of the rows WriteLateFees would write shown as it
// would write them, for the day and rates SetLateFeeParams gives. So the
// receivables show today's fees at once, while the rows are written aside.
QString ReceivablesSelectSql();
void SetLateFeeParams(ClientDataSet &receivables, const LateFeeRates &rates, const QDate &today);

// The rates window: inserts the row with ID 1 into an empty table,
// otherwise updates every row. The texts are stored as typed.
void SaveLateFeeRates(Connection &connection, const QString &interest, const QString &fine);

// Count and sum of VALOR of the rows a bills dataset's filter shows, read
// by the database, never by fetching the rows into the dataset.
struct BillListSummary
{
    int count = 0;
    qint64 totalCents = 0;
};
// Without withTotal only the rows are counted.
BillListSummary SummariseBills(ClientDataSet &dataset, const QString &column = "VALOR",
                               bool withTotal = true);
