/*
 * Stateless helpers for the product screens. They convert between price and margin over money
 * text, build a barcode number from a timestamp, and look up and complete values in ESTOQUE. They
 * also delete a product with its costs and colours, sum a colour dataset's COD column, and count
 * the rows a product list would show. Each function works only on the connection or dataset it is
 * given.
 */
#include "stock/productops.h"

#include "data/clientdataset.h"
#include "data/clientdatasetsql.h"
#include "data/filter.h"
#include "data/money.h"

#include <cmath>

namespace {

// Digits with a decimal comma, rounded half away from zero, no thousands.
QString PlainDecimals(double value, int decimals)
{
    // For example, 12.5 with 0 decimals rounds to 13 and gives "13". A value of -0.004 with 2
    // decimals prints as "-0.00", which becomes "0,00" once the sign is stripped.
    const double scale = std::pow(10.0, decimals);
    const double rounded = std::round(value * scale) / scale;
    QString text = QString::number(rounded, 'f', decimals);
    if (text.startsWith(QLatin1Char('-')) && text.mid(1).toDouble() == 0) {
        text.remove(0, 1);
    }
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

double ReadWithout(QString text, const QString &sign)
{
    // The text is taken by value, so removing the sign does not change the caller's string.
    return ParseMoney(text.remove(sign));
}

} // namespace

PriceAndMargin MarginToPrice(const QString &costText, const QString &marginText)
{
    const double cost = ReadWithout(costText, QStringLiteral("R$"));
    const double margin = ReadWithout(marginText, QStringLiteral("%"));
    // price = cost × (1 + margin / 100). For example, a cost of R$ 50,00 and a margin of 40% give
    // 70. The margin is echoed as a whole percent, and the third field, which PriceToMargin sets
    // for a negative margin, is false here.
    const double price = cost * (margin / 100 + 1);
    return {FormatMoney(price), PlainDecimals(margin, 0) + QLatin1Char('%'), false};
}

std::optional<PriceAndMargin> PriceToMargin(const QString &priceText, const QString &costText)
{
    const double price = ParseMoney(priceText);
    const double cost = ParseMoney(costText);
    // Returns nothing when cost is zero or negative, or when price is zero, which also avoids
    // dividing by a zero price.
    if (cost <= 0 || price == 0) {
        return std::nullopt;
    }
    // The margin is taken over the price. For example, price 100 and cost 70 give 30,00%, while
    // price 60 and cost 70 give -16,67% with the negative flag set.
    const double margin = (price - cost) * 100 / price;
    return PriceAndMargin{QStringLiteral("R$ ") + PlainDecimals(price, 2),
                          PlainDecimals(margin, 2) + QLatin1Char('%'), margin < 0};
}

QString NewBarcodeNumber(const QDateTime &now)
{
    // The result is 14 digits, date then time, so it changes only once per second.
    return now.toString(QStringLiteral("yyyyMMdd")) + now.toString(QStringLiteral("hhmmss"));
}

std::optional<int> ProductWithRef(Connection &connection, const QString &ref)
{
    const QVariant id = SelectValue(
        connection, QStringLiteral("select first 1 ID from ESTOQUE where REF = ? order by ID"),
        {ref});
    // With no matching row or a NULL ID, the result is nothing. With several products sharing a
    // REF, the lowest ID wins.
    if (!id.isValid() || id.isNull()) {
        return std::nullopt;
    }
    return id.toInt();
}

QString CompleteProductText(Connection &connection, const QString &column, const QString &prefix)
{
    static const QStringList completed = {QStringLiteral("FORNECEDOR"),
                                          QStringLiteral("FABRICANTE")};
    const QString name = column.toUpper();
    // Only these two column names ever reach the SQL text, which inserts the name with arg rather
    // than as a parameter. Other columns, or an empty prefix, give an empty string.
    if (!completed.contains(name) || prefix.isEmpty()) {
        return QString();
    }
    // STARTING WITH keeps a typed % or _ from acting as a wildcard.
    return SelectValue(connection,
                       QStringLiteral("select first 1 %1 from ESTOQUE "
                                      "where upper(%1) starting with upper(?) order by %1")
                           .arg(name),
                       {prefix})
        .toString();
}

void DeleteProduct(Connection &connection, int productId)
{
    // Costs and colours are deleted before the product row itself, all inside one RunAction.
    RunAction(connection, [&] {
        ExecSql(connection, QStringLiteral("delete from CUSTOS where ID_PROD = ?"), {productId});
        ExecSql(connection, QStringLiteral("delete from COR where ID_PROD = ?"), {productId});
        ExecSql(connection, QStringLiteral("delete from ESTOQUE where ID = ?"), {productId});
    });
}

// Parses each row's COD text as money and adds it up. A closed dataset or a missing column gives
// 0.
double ConesTotal(ClientDataSet &colours)
{
    const int column = colours.fieldIndex(QStringLiteral("COD"));
    if (!colours.isActive() || column < 0) {
        return 0;
    }
    double total = 0;
    const int rows = colours.recordCount();
    for (int row = 0; row < rows; ++row) {
        total += ParseMoney(colours.valueAt(row, column).toString());
    }
    return total;
}

// When every row is fetched, or there is no connection, the local count is returned. Otherwise the
// dataset's filter text is turned into SQL using the field types of its own columns. A filter that
// cannot be parsed or translated falls back to the count of fetched rows.
int CountShownProducts(ClientDataSet &products)
{
    if (!products.isActive()) {
        return 0;
    }
    Connection *connection = products.connection();
    if (!products.canFetchMore() || !connection) {
        return products.recordCount();
    }
    // Not all fetched: nothing is pending either (a new row fetches them
    // all), so the database counts what the filter would show.
    QString condition;
    QVariantList values;
    if (products.isFiltered()) {
        const std::optional<FilterExpression> filter =
            FilterExpression::parse(products.filterText());
        std::optional<SqlCondition> sql;
        if (filter) {
            sql = filter->toSql([&](const QString &name) -> std::optional<QMetaType::Type> {
                const int index = products.fieldIndex(name);
                if (index < 0) {
                    return std::nullopt;
                }
                return products.fields().at(index).type;
            });
        }
        if (!sql) {
            return products.recordCount();
        }
        condition = sql->text;
        values = sql->parameters;
    }
    // The ID>0 condition is always kept, and any filter condition is added to it.
    QString count = QStringLiteral("select count(*) from ESTOQUE where ID>0");
    if (!condition.isEmpty()) {
        count = AddConditionToSelect(count, condition);
    }
    return SelectValue(*connection, count, values).toInt();
}
