#pragma once
// What finishing a detailed sale does beyond a quick one: the sale's kind
// (TIPO_PAG) and receipt form (RECEBIMENTO) are checked before anything is
// written, the down payment and the payment are posted from them. Both run
// inside FinishSale's transaction.

#include "sales/saledata.h"

// The receipt forms of the detailed point of sale, in the order it lists them.
inline const QString CashReceipt = QStringLiteral("Dinheiro");
inline const QString CardReceipt = QStringLiteral("Cartão");
inline const QString ChequeReceipt = QStringLiteral("Cheque");
inline const QString BankSlipReceipt = QStringLiteral("Cobrança Bancária");
inline const QString NoteReceipt = QStringLiteral("Promissória");
QStringList DetailedReceiptForms();

// Its kinds of sale (the third with two blanks, as stored) and account types.
inline const QString SaleInCash = QStringLiteral("A vista");
inline const QString SaleOnCredit = QStringLiteral("A prazo");
inline const QString SaleWithDownPayment = QStringLiteral("A prazo com  entrada");
QStringList DetailedSaleKinds();
inline const QString SaleAccount = QStringLiteral("Venda");
inline const QString QuoteAccount = QStringLiteral("Orçamento");

QString DownPaymentOutOfRangeMessage();

// Why a sale with that seller name, TIPO, TIPO_PAG and RECEBIMENTO cannot be
// finished, in the order the window asks; nullopt when it can.
std::optional<QString> DetailedSaleRefusal(const QString &seller, const QString &account,
                                           const QString &kind, const QString &receipt);

// Refuses (SaleRefused) a sale without seller, a quote, cash on credit, a
// missing receipt form or kind, and a down payment below 0 or above the total.
// savedSeller: the seller "Gravar" writes with the finishing, in place of the
// stored one.
void CheckDetailedSale(Connection &connection, int saleId, double total,
                       const DetailedPayment &payment,
                       const std::optional<QString> &savedSeller = std::nullopt);

// The down payment and the payment of the sale's receipt form, and ENTRADA.
void PostDetailedPayment(Connection &connection, int saleId, int customerId,
                         const DetailedPayment &payment, const QDate &today,
                         FinishSaleResult &result);
