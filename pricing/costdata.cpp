/*
 * Reads and writes product cost data. It sums a product's attached catalogue values into text,
 * attaches catalogue items to a product in one action, and turns a typed catalogue value into the
 * kept three-decimal Brazilian form.
 */
#include "pricing/costdata.h"

#include "data/money.h"
#include "data/sharedops.h"

QString ProductCostText(Connection &connection, int productId)
{
    QStringList items;
    SqlQuery query(connection);
    // Each attached CUSTOS row adds its catalogue VALOR once, so an item attached twice is counted
    // twice.
    query.exec(QStringLiteral("select CUSTOS_ALL.VALOR from CUSTOS "
                              "inner join CUSTOS_ALL on CUSTOS.ID_CUSTO = CUSTOS_ALL.ID "
                              "where CUSTOS.ID_PROD = ?"),
               {productId});
    while (query.next()) {
        items << query.value(0).toString();
    }
    // Summed as the opening of the main window sums it, so the two never
    // write different texts for the same items.
    return CostSumText(items);
}

void AttachCostItems(Connection &connection, int productId, const QList<CostItem> &items,
                     const QDate &today)
{
    RunAction(connection, [&] {
        for (const CostItem &item : items) {
            ExecSql(connection,
                    QStringLiteral("insert into CUSTOS (ID, ID_CUSTO, ID_PROD, CATEGORIA, NOME, "
                                   "DATA) values (?, ?, ?, ?, ?, ?)"),
                    {NextId(connection, QStringLiteral("CUSTOS")), item.id, productId,
                     item.category, item.name, today});
        }
    });
}

std::optional<QString> CatalogueValueText(const QString &typed)
{
    QString text = typed.trimmed();
    // Dots become commas before parsing with the Brazilian locale, so "15.5" reads as 15,5 and is
    // returned as "15,500".
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    bool ok = false;
    const double value = BrazilLocale().toDouble(text, &ok);
    // A result that is not finite is refused just like text that does not parse.
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return BrazilLocale().toString(value, 'f', 3);
}
