/*
 * Fills demo data for the detailed point of sale: a credit sale finished with a down payment and
 * three instalments, an exchange on that sale, and a quote left open. openSale builds each sale
 * through the same steps the window uses before "FINALIZAR": a new sale, one line per known REF,
 * then the account, customer and payment fields, then the save.
 */
#include "sales/salesdemo.h"

#include "data/money.h"
#include "data/sharedops.h"
#include "sales/detailedfinish.h"
#include "sales/exchangedata.h"
#include "sales/saledata.h"

namespace {

struct DemoSaleLine
{
    const char *ref;
    // The text is matched against COR and TAM joined by one space, as colourOf builds it.
    const char *colour; // "Azul M"
    int quantity;
};

// Both parts are trimmed, and a null TAM counts as empty. COR "Azul " with TAM "M" matches "Azul
// M", but a colour with no size gives "Azul " with a trailing space, so "Azul" alone does not
// match. The lowest ID wins, and callers treat an invalid or null result as no match.
QVariant colourOf(Connection &connection, int productId, const QString &name)
{
    return SelectValue(connection,
                       QStringLiteral("select first 1 ID from COR where ID_PROD = ? and "
                                      "trim(COR) || ' ' || trim(coalesce(TAM, '')) = ? "
                                      "order by ID"),
                       {productId, name});
}

// An open detailed sale as the window leaves it before "FINALIZAR".
int openSale(Connection &connection, const QDate &day, int customerId, const QString &account,
             const QString &receipt, const QString &kind, const QList<DemoSaleLine> &lines)
{
    const int sale = NewSale(connection, day);
    for (const DemoSaleLine &line : lines) {
        const std::optional<SaleProduct> product =
            FindSaleProduct(connection, QString::fromUtf8(line.ref));
        // A REF without a product is skipped silently, so a sale can end up with fewer lines, or
        // none.
        if (!product) {
            continue;
        }
        const QString colour = QString::fromUtf8(line.colour);
        const QVariant colourId = colourOf(connection, product->id, colour);
        // The quantity is passed as text and the product's own price is used. The colour text is
        // stored even when no COR row matched, in which case the colour id is left empty.
        AddSaleLine(connection, sale,
                    {product->id, product->ref, product->item, QString::number(line.quantity),
                     product->price,
                     colourId.isValid() && !colourId.isNull() ? std::optional(colourId.toInt())
                                                              : std::nullopt,
                     colour});
    }
    const QVariant customer = SelectValue(
        connection, QStringLiteral("select NOME from CLIENTES where ID = ?"), {customerId});
    ExecSql(connection,
            QStringLiteral("update PONTOVENDA set TIPO = ?, ID_CLIENTE = ?, CLIENTE = ?, "
                           "RECEBIMENTO = ?, TIPO_PAG = ?, FORMA_PGTO = null where ID = ?"),
            {account, customerId, customer, receipt, kind, sale});
    // The save uses seller 1's name, or a fixed fallback name when there is no seller 1.
    const std::optional<SaleSeller> seller = FindSaleSeller(connection, 1);
    SaveSale(connection, sale,
             {QStringLiteral("0"), BrazilianDateText(day),
              seller ? seller->name : QStringLiteral("Ana Paula"), 1});
    return sale;
}

} // namespace

void FillDetailedSaleDemoData(Connection &connection)
{
    // Uses the real current date, not SalesClock, so every demo date is relative to the day the
    // demo runs.
    const QDate today = QDate::currentDate();
    // On promissory notes with R$ 50,00 down, in three monthly instalments.
    const int credit =
        openSale(connection, today.addDays(-10), 1, SaleAccount, NoteReceipt, SaleWithDownPayment,
                 {{"1002", "Azul M", 1}, {"1001", "Preto P", 2}});
    FinishSaleOptions options;
    const std::optional<SaleSeller> seller = FindSaleSeller(connection, 1);
    // The commission comes from seller 1, or is "5" when that seller is missing.
    options.commissionRate = seller ? seller->commission : QStringLiteral("5");
    options.today = today.addDays(-10);
    options.detailed =
        DetailedPayment{50, {today.addDays(20), today.addDays(50), today.addDays(80)}};
    FinishSale(connection, credit, options);

    // The customer came back for another model in place of the jeans.
    const std::optional<SaleProduct> jeans = FindSaleProduct(connection, QStringLiteral("1002"));
    const std::optional<SaleProduct> dress = FindSaleProduct(connection, QStringLiteral("1003"));
    // The exchange is recorded only when both REFs exist. It is dated 2 days ago, after the sale
    // was finished.
    if (jeans && dress) {
        ExchangeInput exchange;
        exchange.saleId = credit;
        exchange.lineProductId = jeans->id;
        exchange.takenProductId = dress->id;
        exchange.quantity = QStringLiteral("1");
        exchange.user = QStringLiteral("gerente");
        exchange.today = today.addDays(-2);
        const int row = RecordExchange(connection, exchange);
        const QVariant colour = colourOf(connection, dress->id, QStringLiteral("Azul M"));
        // The colour is set only when the dress has an "Azul M" row.
        if (colour.isValid() && !colour.isNull()) {
            SetExchangeColour(connection, row, colour.toInt());
        }
        FinishExchange(connection, credit);
    }

    // A quote for a registered customer, still open.
    openSale(connection, today, 2, QuoteAccount, CardReceipt, SaleOnCredit,
             {{"1003", "Branco G", 1}, {"1001", "Azul M", 3}});
}
