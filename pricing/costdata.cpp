#include "pricing/costdata.h"

#include "data/money.h"
#include "data/sharedops.h"

QString ProductCostText(Connection &connection, int productId)
{
    double total = 0;
    SqlQuery items(connection);
    items.exec(QStringLiteral("select CUSTOS_ALL.VALOR from CUSTOS "
                              "inner join CUSTOS_ALL on CUSTOS.ID_CUSTO = CUSTOS_ALL.ID "
                              "where CUSTOS.ID_PROD = ?"),
               {productId});
    while (items.next()) {
        total += ParseMoney(items.value(0).toString());
    }
    return NumberText(total);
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
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    bool ok = false;
    const double value = BrazilLocale().toDouble(text, &ok);
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return BrazilLocale().toString(value, 'f', 3);
}
