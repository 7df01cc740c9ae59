/*
 * Builds the CashPosting each source of money hands to the cash book. movement fills the fields
 * every row shares and stamps today's date, and settlement adds a bill's party, ID, cash type and
 * date. Each public builder then chooses direction, type label, origin, history and how the amount
 * is written: formatted money, plain number text or the stored text untouched. DeleteSaleCashRows
 * finds a sale's rows again by the origin and history the sale builders wrote.
 */
#include "cash/cashsources.h"

#include "data/database.h"
#include "data/datasetops.h"
#include "data/money.h"

namespace {

const QString Credit = QStringLiteral("CREDITO");
const QString Debit = QStringLiteral("DEBITO");
// This is also the ORIGEM the delete query matches, so the sale builders and DeleteSaleCashRows
// must keep using this same constant.
const QString Sales = QStringLiteral("VENDAS");

CashPosting movement(CashDirection direction, const QString &type, const QString &origin,
                     const QString &history, const CashAmount &amount)
{
    CashPosting posting;
    posting.direction = direction;
    posting.type = type;
    posting.origin = origin;
    posting.history = history;
    posting.amount = amount;
    // Every builder dates its row today unless it sets the date itself, as settlement does.
    posting.date = QDate::currentDate();
    return posting;
}

// ORIGEM is the party's name and HISTORICO the bill's description.
CashPosting settlement(CashDirection direction, const QString &type, const BillSettlement &bill)
{
    CashPosting posting =
        movement(direction, type, bill.name, bill.origin, CashAmount::storedText(bill.amountText));
    posting.cashType = bill.cashType;
    // A bill without a valid date is posted on today.
    posting.date = bill.date.isValid() ? bill.date : QDate::currentDate();
    posting.operationId = bill.billId;
    posting.personId = bill.responsibleId;
    posting.name = bill.name;
    return posting;
}

} // namespace

QString SaleHistory(int saleId)
{
    // For sale 12 this gives "Venda de Produtos nº 12". The delete query compares it exactly, so
    // sale 120's rows never match sale 12, and rows written under another wording would no longer
    // be found.
    return QStringLiteral("Venda de Produtos nº %1").arg(saleId);
}

CashPosting CreditEntryPosting(const QString &cashType, const QString &history,
                               const QString &typedAmount)
{
    CashPosting posting = movement(CashDirection::In, Credit, QStringLiteral("Credito Direto"),
                                   history, CashAmount::formatted(ParseMoney(typedAmount)));
    posting.cashType = cashType;
    return posting;
}

CashPosting DebitEntryPosting(const QString &cashType, const QString &history,
                              const QString &typedAmount)
{
    CashPosting posting = movement(CashDirection::Out, Debit, QStringLiteral("Debito Direto"),
                                   history, CashAmount::formatted(ParseMoney(typedAmount)));
    posting.cashType = cashType;
    return posting;
}

CashPosting OpeningOfDayPosting(const QString &typedAmount)
{
    const QString text = QStringLiteral("Saldo inicial do caixa");
    CashPosting posting = movement(CashDirection::In, Credit, text, text,
                                   CashAmount::formatted(ParseMoney(typedAmount)));
    // The typed text is kept unparsed beside the formatted amount.
    posting.openingText = typedAmount;
    return posting;
}

CashPosting WithdrawalPosting(double amount)
{
    const QString text = QStringLiteral("Saque do caixa");
    CashPosting posting =
        movement(CashDirection::In, Debit, text, text, CashAmount::formatted(amount));
    posting.cashType = OfficeCash;
    posting.bornClosed = true;
    return posting;
}

CashPosting QuickSalePosting(int saleId, double total)
{
    CashPosting posting = movement(CashDirection::In, Credit, Sales, SaleHistory(saleId),
                                   CashAmount::numberText(total));
    posting.cashType = ShopCash;
    posting.operationId = saleId;
    return posting;
}

CashPosting DetailedSalePosting(int saleId, int customerId, const CashAmount &received)
{
    CashPosting posting =
        movement(CashDirection::In, Credit, Sales, SaleHistory(saleId), received);
    posting.cashType = ShopCash;
    posting.operationId = saleId;
    posting.personId = customerId;
    return posting;
}

CashPosting PaidBillPosting(const BillSettlement &bill)
{
    return settlement(CashDirection::Out, Debit, bill);
}

CashPosting PaidFixedExpensePosting(const BillSettlement &bill)
{
    CashPosting posting = settlement(CashDirection::Out, QStringLiteral("SAIDA"), bill);
    // A fixed expense keeps the bill's ID, cash type and date but posts with no person and no
    // name.
    posting.personId.reset();
    posting.name.clear();
    return posting;
}

CashPosting ReceivedBillPosting(const BillSettlement &bill)
{
    return settlement(CashDirection::In, Credit, bill);
}

CashPosting StockEntryPosting(const QString &cashType, const QString &entryType, double total)
{
    const QString origin = QStringLiteral("ENTRADA NO ESTOQUE");
    CashPosting posting =
        movement(CashDirection::Out, Debit, origin, origin + QStringLiteral(" - ") + entryType,
                 CashAmount::numberText(total));
    posting.cashType = cashType;
    return posting;
}

CashPosting StockExitPosting(const QString &cashType, const QString &exitType, double total)
{
    const QString origin = QStringLiteral("SAIDA DO ESTOQUE");
    CashPosting posting =
        movement(CashDirection::In, Credit, origin, origin + QStringLiteral(" - ") + exitType,
                 CashAmount::numberText(total));
    posting.cashType = cashType;
    return posting;
}

CashPosting EmployeeAdvancePosting(const QString &cashType, int discountId,
                                   const QString &discountOrigin, const QString &discountValue)
{
    CashPosting posting =
        movement(CashDirection::Out, Debit, QStringLiteral("Adiantamento Funcionario"),
                 discountOrigin, CashAmount::formatted(ParseMoney(discountValue)));
    posting.cashType = cashType;
    posting.operationId = discountId;
    return posting;
}

CashPosting PayrollSettlementPosting(const QString &cashType, int employeeId,
                                     const QString &employeeName, double amountPaid)
{
    CashPosting posting = movement(CashDirection::Out, Debit, QStringLiteral("Salario"),
                                   employeeName, CashAmount::numberText(amountPaid));
    posting.cashType = cashType;
    posting.operationId = employeeId;
    return posting;
}

CashPosting PayrollEntryPosting(int operationId, const QString &description, double amount)
{
    // Posted with an empty type label; the description serves as both origin and history.
    CashPosting posting = movement(CashDirection::In, QString(), description, description,
                                   CashAmount::numberText(amount));
    posting.cashType = OfficeCash;
    posting.operationId = operationId;
    return posting;
}

int DeleteSaleCashRows(Connection &connection, int saleId)
{
    int deleted = 0;
    // The delete runs inside RunAction, and the count is read from the same query.
    RunAction(connection, [&] {
        SqlQuery query(connection);
        query.exec(QStringLiteral("delete from CAIXA where ORIGEM = ? and HISTORICO = ?"),
                   {Sales, SaleHistory(saleId)});
        deleted = query.numRowsAffected();
    });
    // The shared cash book is refreshed only once the action commits, so windows showing it drop
    // the deleted rows.
    RefreshSharedAfterCommit(connection, QStringLiteral("CDScaixa"));
    return deleted;
}
