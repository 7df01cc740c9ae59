/*
 * Puts product lines into the sale for the product search, the barcode reader and the colour
 * window. StoreProductLine fills a row with a new LISTAVENDA id, the sale, the product's fields,
 * the quantity and the total, then posts it, which sets off the line dataset's post handler.
 * ProductAwaitingColour looks for a current line whose product keeps colours and has no colour
 * yet. AskSaleQuantity keeps showing an input box until SaleQuantity accepts the text.
 */
#include "sales/salelineentry.h"

#include "data/clientdataset.h"
#include "data/sharedops.h"
#include "sales/saledata.h"
#include "ui/dialogs.h"

void StoreProductLine(Connection &connection, ClientDataSet &items, int saleId,
                      const SaleProduct &product, const QString &quantity, const QString &total)
{
    // Reuses a row the caller has already begun inserting; in any other state a new row is
    // appended.
    if (items.state() != ClientDataSet::State::Insert) {
        items.append();
    }
    items.setValue(QStringLiteral("ID"), NextId(connection, QStringLiteral("LISTAVENDA")));
    items.setValue(QStringLiteral("ID_COMPRA"), saleId);
    items.setValue(QStringLiteral("ID_PROD"), product.id);
    items.setValue(QStringLiteral("REF"), product.ref);
    items.setValue(QStringLiteral("ITEM"), product.item);
    items.setValue(QStringLiteral("VALOR_UNI"), product.price);
    items.setValue(QStringLiteral("QUANT"), quantity);
    items.setValue(QStringLiteral("VALOR_TOTAL"), total);
    items.post();
}

std::optional<SaleProduct> ProductAwaitingColour(Connection &connection, ClientDataSet &items)
{
    if (!items.isActive() || items.recNo() < 0) {
        return std::nullopt;
    }
    if (items.value(QStringLiteral("ID_COR")).toInt() > 0) {
        return std::nullopt;
    }
    const QString ref = items.text(QStringLiteral("REF"));
    if (ref.isEmpty()) {
        return std::nullopt;
    }
    std::optional<SaleProduct> product = FindSaleProduct(connection, ref);
    if (!product || !product->hasColours) {
        return std::nullopt;
    }
    return product;
}

std::optional<QString> AskSaleQuantity(const QString &caption, const QString &prompt,
                                       const QString &defaultText)
{
    QString proposed = defaultText;
    for (;;) {
        std::optional<QString> answer = Dialogs().inputBox(caption, prompt, proposed);
        if (!answer) {
            return std::nullopt;
        }
        if (SaleQuantity(*answer)) {
            return answer->trimmed();
        }
        Dialogs().information(InvalidQuantityMessage());
        // The refused text becomes the next default, so the user corrects it instead of retyping
        // it.
        proposed = *answer;
    }
}
