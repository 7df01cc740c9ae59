#pragma once
// Every source of money movements and the cash row it posts. A window fills
// in what its source knows and hands the result to PostToCashBook, so the
// labels, texts and signs of the cash book are decided here and nowhere else.

#include "cash/cashbook.h"

class Connection;

// The fixed cash type names some sources post to.
inline const QString ShopCash = QStringLiteral("Loja");
inline const QString OfficeCash = QStringLiteral("Financeiro");

// "Venda de Produtos nº 12": the history of a sale's cash rows, by which a
// return to stock finds them again.
QString SaleHistory(int saleId);

// A bill being settled, as its row holds it.
struct BillSettlement
{
    int billId = 0;        // ID
    int responsibleId = 0; // ID_RESP
    QString name;          // NOME
    QString origin;        // ORIGEM
    QString cashType;      // CAIXA
    QString amountText;    // VALOR as stored (A_RECEBER when several receivables are settled)
    QDate date;            // payment or receipt date
};

// Hand-made entries of the cash control: the typed amount, read as money.
CashPosting CreditEntryPosting(const QString &cashType, const QString &history,
                               const QString &typedAmount);
CashPosting DebitEntryPosting(const QString &cashType, const QString &history,
                              const QString &typedAmount);

// The first row of a day; ENTRADA keeps the amount exactly as typed.
CashPosting OpeningOfDayPosting(const QString &typedAmount);
// The money taken to the office after a closing: written already closed, on
// "Financeiro", with the amount positive as the cash control has always read it.
CashPosting WithdrawalPosting(double amount);

// A quick sale paid in cash: the total as plain number text.
CashPosting QuickSalePosting(int saleId, double total);
// A detailed sale's down payment (formatted) or cash payment (plain number).
CashPosting DetailedSalePosting(int saleId, int customerId, const CashAmount &received);

// Settlements of bills: the amount is the bill's own text, negative when paid.
CashPosting PaidBillPosting(const BillSettlement &bill);
CashPosting PaidFixedExpensePosting(const BillSettlement &bill);
CashPosting ReceivedBillPosting(const BillSettlement &bill);

// A stock entry paid for, a stock exit sold: the document's total.
CashPosting StockEntryPosting(const QString &cashType, const QString &entryType, double total);
CashPosting StockExitPosting(const QString &cashType, const QString &exitType, double total);

// An employee's discount or advance, its VALOR read as money.
CashPosting EmployeeAdvancePosting(const QString &cashType, int discountId,
                                   const QString &discountOrigin, const QString &discountValue);

// A salary paid by the payroll settlement, and a positive standard entry of
// the payroll list.
CashPosting PayrollSettlementPosting(const QString &cashType, int employeeId,
                                     const QString &employeeName, double amountPaid);
CashPosting PayrollEntryPosting(int operationId, const QString &description, double amount);

// Deletes the cash rows a sale posted (its return to stock); gives how many.
int DeleteSaleCashRows(Connection &connection, int saleId);
