/*
 * Checks and posts the payment part of finishing a detailed sale. readSale loads seller, account
 * type, kind and receipt form from PONTOVENDA. CheckDetailedSale throws SaleRefused for the first
 * rule the sale breaks. PostDetailedPayment then posts the down payment and the remaining amount,
 * as a cash-book entry or as receivable bills, and stores ENTRADA.
 */
#include "sales/detailedfinish.h"

#include "accounts/accountsdata.h"
#include "cash/cashsources.h"
#include "data/money.h"

namespace {

struct DetailedSaleRow
{
    QString seller;
    QString account; // TIPO
    QString kind;    // TIPO_PAG
    QString receipt; // RECEBIMENTO
    QString customer;
};

DetailedSaleRow readSale(Connection &connection, int saleId)
{
    SqlQuery query(connection);
    query.exec(QStringLiteral("select VENDEDOR, TIPO, TIPO_PAG, RECEBIMENTO, CLIENTE "
                              "from PONTOVENDA where ID = ?"),
               {saleId});
    // With no row for that ID every field stays empty, so the check refuses it for want of a
    // seller unless a saved seller is given.
    DetailedSaleRow row;
    if (query.next()) {
        row.seller = query.value(0).toString().trimmed();
        row.account = query.value(1).toString().trimmed();
        // The kind is kept untrimmed and must equal a stored kind exactly, blanks included.
        row.kind = query.value(2).toString();
        row.receipt = query.value(3).toString().trimmed();
        row.customer = query.value(4).toString();
    }
    return row;
}

double downPayment(const DetailedSaleRow &sale, const DetailedPayment &payment)
{
    // Any kind other than the one with a down payment counts 0, whatever the payment holds.
    return sale.kind == SaleWithDownPayment ? payment.downPayment : 0.0;
}

} // namespace

QStringList DetailedReceiptForms()
{
    return {CashReceipt, CardReceipt, ChequeReceipt, BankSlipReceipt, NoteReceipt};
}

QStringList DetailedSaleKinds()
{
    return {SaleInCash, SaleOnCredit, SaleWithDownPayment};
}

QString DownPaymentOutOfRangeMessage()
{
    return QStringLiteral("O valor da entrada deve estar entre 0 e o total da venda");
}

std::optional<QString> DetailedSaleRefusal(const QString &seller, const QString &account,
                                           const QString &kind, const QString &receipt)
{
    if (seller.trimmed().isEmpty()) {
        return QStringLiteral("Selecione um vendedor");
    }
    if (account.trimmed() == QuoteAccount) {
        return QStringLiteral("Para finalizar mude o tipo de conta");
    }
    // A cash receipt goes only with SaleInCash: Dinheiro with A prazo stops here, before the
    // receipt form or the kind is checked.
    if (receipt.trimmed() == CashReceipt && kind != SaleInCash) {
        return QStringLiteral("Venda no dinheiro não permiti pagamento a prazo");
    }
    if (!DetailedReceiptForms().contains(receipt.trimmed())) {
        return QStringLiteral("Informe a forma de pagamento");
    }
    if (!DetailedSaleKinds().contains(kind)) {
        return QStringLiteral("Informe o tipo de pagamento");
    }
    return std::nullopt;
}

void CheckDetailedSale(Connection &connection, int saleId, double total,
                       const DetailedPayment &payment, const std::optional<QString> &savedSeller)
{
    DetailedSaleRow sale = readSale(connection, saleId);
    if (savedSeller) {
        // The saved seller is cut to 50 characters and trimmed, as readSale trims the stored one.
        sale.seller = savedSeller->left(50).trimmed();
    }
    if (const std::optional<QString> refusal =
            DetailedSaleRefusal(sale.seller, sale.account, sale.kind, sale.receipt)) {
        throw SaleRefused(*refusal);
    }
    // A down payment beyond the total would leave negative instalments.
    const double entry = downPayment(sale, payment);
    // Compared in whole cents: with a total of 100.00, an entry of 100.004 rounds to 10000 and
    // passes, while 100.006 rounds to 10001 and is refused.
    if (entry < 0 || qRound64(entry * 100) > qRound64(total * 100)) {
        throw SaleRefused(DownPaymentOutOfRangeMessage());
    }
}

void PostDetailedPayment(Connection &connection, int saleId, int customerId,
                         const DetailedPayment &payment, const QDate &today,
                         FinishSaleResult &result)
{
    const DetailedSaleRow sale = readSale(connection, saleId);
    const double entry = downPayment(sale, payment);
    // A zero entry posts no cash-book row and leaves downPaymentRowId as it was.
    if (entry > 0) {
        result.downPaymentRowId = PostToCashBook(
            connection, DetailedSalePosting(saleId, customerId, CashAmount::formatted(entry)));
    }
    // result.total must already be set by the caller; a total of 500 with 100 down leaves 400 to
    // post.
    const double amount = result.total - entry;
    // A cheque receipt matches no branch, so only the down payment and ENTRADA are written for it.
    if (sale.receipt == CashReceipt) {
        result.cashRowId = PostToCashBook(
            connection, DetailedSalePosting(saleId, customerId, CashAmount::numberText(amount)));
    } else if (sale.receipt == CardReceipt || sale.receipt == NoteReceipt ||
               sale.receipt == BankSlipReceipt) {
        Bill model;
        model.responsibleId = customerId;
        model.type = sale.receipt == CardReceipt   ? QStringLiteral("CARTÃO")
                     : sale.receipt == NoteReceipt ? QStringLiteral("PROMISSORIA")
                                                   : QStringLiteral("BOLETO");
        model.expense = QStringLiteral("VENDA");
        model.name = sale.customer;
        model.origin = SaleOrigin(saleId);
        model.entryDate = today;
        model.cashType = ShopCash;
        model.status = 0;
        QList<QDate> dueDates = payment.dueDates;
        // A bank slip always becomes one bill, due at the first chosen date or today when none was
        // chosen; with no dates, any other form also gets one bill due today.
        if (dueDates.isEmpty() || sale.receipt == BankSlipReceipt) {
            dueDates = {dueDates.value(0, today)};
        }
        // Whole cents that add up to the amount; the due dates as chosen.
        QList<Bill> bills =
            InstalmentSeries(model, amount, int(dueDates.size()), dueDates.first());
        for (int i = 0; i < bills.size(); ++i) {
            // An invalid chosen date falls back to today.
            bills[i].dueDate = dueDates.at(i).isValid() ? dueDates.at(i) : today;
        }
        result.receivableIds = InsertBills(connection, BillTable::Receivables, bills);
    }
    // ENTRADA is written even when it is 0.
    ExecSql(connection, QStringLiteral("update PONTOVENDA set ENTRADA = ? where ID = ?"),
            {NumberText(entry), saleId});
}
