#pragma once
// What the points of sale write: a new open sale, its lines, "Gravar" with
// the discount, the change, finishing (stock out, payment, commission, sale
// row and log lines in one transaction), cancelling and the return to stock.
// Windows ask their questions first and hand the answers in; nothing here
// talks to the user.

#include "data/database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <optional>

// The payment forms of the quick point of sale, in the order it shows them.
inline const QString CashPaymentForm = QStringLiteral("1- DINHEIRO");
inline const QString ChequePaymentForm = QStringLiteral("2- CHEQUE");
inline const QString CardPaymentForm = QStringLiteral("3- CARTÃO");
QStringList QuickPaymentForms();

// "Venda de Produtos nº 12" and "Comição de venda nº 12": how a sale's
// receivables and its commission are found again.
QString SaleOrigin(int saleId);
QString CommissionOrigin(int saleId);

// "NOVO": an open sale of today, paid in cash unless changed. Gives its ID.
int NewSale(Connection &connection, const QDate &today = QDate::currentDate());

// A product as the sale lines take it.
struct SaleProduct
{
    int id = 0;
    QString ref;
    QString item;
    QString price; // PRECO_VENDA as stored
    bool hasColours = false;
};
std::optional<SaleProduct> FindSaleProduct(Connection &connection, const QString &ref);
std::optional<SaleProduct> FindSaleProductByBarcode(Connection &connection, const QString &code);

struct SaleLineInput
{
    int productId = 0;
    QString ref;
    QString item;
    QString quantity;            // QUANT as typed
    QString unitPrice;           // VALOR_UNI: the product's PRECO_VENDA text, or typed
    std::optional<int> colourId; // ID_COR
    QString colour;              // COR: colour name, a blank and the size
};
// Stores a line and brings the sale's totals up to date. Gives the line's ID.
int AddSaleLine(Connection &connection, int saleId, const SaleLineInput &line);

// A stored line, as LISTAVENDA holds it.
struct SaleLine
{
    int id = 0;
    QString ref;
    QString item;
    QString quantity;
    QString unitPrice;
    QString total;
    std::optional<int> colourId; // only a colour row above 0
    QString colour;
    std::optional<int> productId;
};
// The sale's lines in the order they were entered.
QList<SaleLine> ReadSaleLines(Connection &connection, int saleId);
// A line from the current row, whose columns from first on are ID, REF, ITEM,
// QUANT, VALOR_UNI, VALOR_TOTAL, ID_COR, COR and ID_PROD.
SaleLine SaleLineAt(const SqlQuery &query, int first);

// Every line of the sale gets VALOR_TOTAL = QUANT x VALOR_UNI; gives their sum.
double RecomputeSaleLineTotals(Connection &connection, int saleId);

// Deletes the lines of that reference in the sale (every colour of it).
int DeleteSaleLinesOfRef(Connection &connection, int saleId, const QString &ref);

// The sale total after a discount in percent, "0.00" with a decimal comma:
// 200 with "10" gives "180,00". A discount that is no number counts as 0.
QString DiscountedTotalText(double sum, const QString &discount);

// "Gravar". The sale row's own edits (discount, paid amount) are stored
// before; this writes TOTAL, DT_FILTRO, VENDEDOR and ID_VEND. A discount
// outside 0..100 is refused (SaleRefused) and nothing is written.
struct SaveSaleInput
{
    QString discount;            // the discount box
    QString dateText;            // the date box, day/month/year
    QString seller;              // the seller box's text
    std::optional<int> sellerId; // the chosen item's seller, when there is one
};
struct SaveSaleResult
{
    QString total;            // TOTAL as stored
    bool dateReadable = true; // false: DT_FILTRO was left as it was
    bool sellerChosen = true; // false: no seller text and no item chosen
};
SaveSaleResult SaveSale(Connection &connection, int saleId, const SaveSaleInput &input);
// What "Gravar" gives for these line totals (in entry order), without writing.
SaveSaleResult SavedSaleResult(const QStringList &lineTotals, const SaveSaleInput &input);
// DESCONTO, VENDEDOR, DT_FILTRO (null: kept) and ID_VEND (null: kept) as "Gravar" writes them.
QVariantList SavedSaleValues(const SaveSaleInput &input);

// V_PAGO minus TOTAL as number text; nullopt when nothing was paid.
std::optional<QString> ChangeText(const QString &paid, const QString &total);
// Writes TROCO when something was paid; gives what was written.
std::optional<QString> RecordChange(Connection &connection, int saleId);
// Whether the amount paid, as typed, covers the total.
bool PaidCoversTotal(const QString &paid, const QString &total);

// A whole quantity of pieces, as the stock counts them.
std::optional<int> WholeQuantity(const QString &text);

// What a sale accepts: a quantity is a whole number of pieces above 0, a
// discount a percentage from 0 to 100 (an empty box is no discount). A
// negative quantity or a discount above 100 would give a negative total,
// money paid out and goods put back by a sale.
std::optional<int> SaleQuantity(const QString &text);
std::optional<double> SaleDiscount(const QString &text);
// The messages of those refusals, where the value is typed and on finishing.
QString InvalidQuantityMessage();
QString InvalidLineQuantityMessage(const QString &ref);
QString InvalidDiscountMessage();

// The first line of the sale whose stock does not allow it to be sold, read
// without locking: the window's check before it asks for the payment.
struct StockShortage
{
    enum class Kind {
        NotEnough,        // more than the colour or product holds
        ColourUnreadable, // a coloured line whose check cannot be made
        ColourMissing,    // a plain line of a product that keeps its stock in colours
        QuantityInvalid,  // no quantity, or not a whole number above 0
    };
    Kind kind = Kind::NotEnough;
    int lineId = 0;
    QString ref;
    bool coloured = false;
};
std::optional<StockShortage> CheckSaleStock(Connection &connection, int saleId);

// What finishing with "Gravar" as its first step will find, read in one go
// and without locks, so that the window can ask every question before the
// one transaction that writes.
// A seller as the commission reads it; nullopt when the sale names none.
struct SaleSeller
{
    int id = 0;
    QString name;
    QString commission; // COMISSAO as typed
};

struct SaleFinishPreview
{
    SaveSaleResult saved;
    std::optional<StockShortage> shortage;
    // The seller whose commission is asked for, read with the lines when a
    // key is given (as FindSaleSeller reads it).
    std::optional<SaleSeller> seller;
};
SaleFinishPreview PreviewFinishSale(Connection &connection, int saleId, const SaveSaleInput &input,
                                    const QVariant &sellerKey = QVariant());

// Refusals of finishing and returning; nothing was written.
class SaleRefused : public DbError
{
public:
    explicit SaleRefused(const QString &message, const QString &ref = QString(),
                         bool stockShort = false);
    QString ref() const { return m_ref; }
    // The stock of a line ran short while the sale was being finished.
    bool stockShort() const { return m_stockShort; }

private:
    QString m_ref;
    bool m_stockShort = false;
};

std::optional<SaleSeller> FindSaleSeller(Connection &connection, const QVariant &sellerId);

// The commission on a total for a rate as typed: 0 for an unreadable rate.
double SaleCommission(double total, const QString &rate);

// What the detailed point of sale adds to finishing: the payment form is
// the sale's RECEBIMENTO, its kind TIPO_PAG (see detailedfinish.h).
struct DetailedPayment
{
    double downPayment = 0; // ENTRADA, asked for "A prazo com  entrada"
    QList<QDate> dueDates;  // "Cartão", "Promissória": one per instalment;
                            // "Cobrança Bancária": the one due date
};

struct FinishSaleOptions
{
    QString paymentForm;       // FORMA_PGTO; any other text posts no payment
    QList<QDate> cardDueDates; // one per card instalment, in order
    QString commissionRate;    // the confirmed commission percentage
    QDate today = QDate::currentDate();
    // Runs at the commission step, inside the transaction; tests make it throw.
    std::function<void()> atCommission;
    // Runs first, inside the transaction: the window stores there the edits
    // of the sale row still pending in its boxes.
    std::function<void()> first;
    // Set by the detailed point of sale; paymentForm is then not read.
    std::optional<DetailedPayment> detailed;
    // "Gravar" as the first step, in the same transaction: the total, the
    // discount, the date and the seller written with the finishing.
    std::optional<SaveSaleInput> save;
};

struct FinishSaleResult
{
    double total = 0;
    double commission = 0;
    std::optional<int> cashRowId;
    QList<int> receivableIds;
    std::optional<int> commissionBillId;
    std::optional<int> downPaymentRowId; // detailed sale "A prazo com  entrada"
};

// Finishes an open sale in one transaction: every line leaves stock under a
// row lock (a line short of stock refuses the whole sale), then the payment,
// the commission, STATUS 1 and one "VENDA" log line per line, dated with the
// sale's date (DT_SAIDA; today when it cannot be read). A line without a
// whole quantity above 0 or a discount outside 0..100 refuses the sale. Any
// failure leaves the database as it was and the sale open.
FinishSaleResult FinishSale(Connection &connection, int saleId, const FinishSaleOptions &options);

// "CANCELAR COMPRA": the sale and its lines, nothing else.
void CancelSale(Connection &connection, int saleId);

struct ReturnSaleOptions
{
    bool deleteCashRows = false;
    bool deleteReceivables = false;
    bool deleteCommission = false;
    QDate today = QDate::currentDate();
};
// "Devolver venda ao estoque", in one transaction: every line goes back to
// its colour or product with a "DEVOLUÇÃO" log line, then the lines, the
// chosen cash rows, receivables and commission, and the sale are deleted.
// A sale not finished is refused, and so is one with a line without colour
// whose product has since been given colours: that line has no stock to go
// back to.
void ReturnSaleToStock(Connection &connection, int saleId, const ReturnSaleOptions &options);
