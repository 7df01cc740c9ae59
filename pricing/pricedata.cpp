#include "pricing/pricedata.h"

#include "data/sharedops.h"
#include "pricing/pricingsql.h"

namespace {

// "00.00 %": two decimals and at least two whole digits.
QString SqlMarginText(const QString &expression)
{
    const QString value = QStringLiteral("cast(%1 as numeric(18,2))").arg(expression);
    // Varchar branches: a CASE of plain literals would pad '' to a blank.
    return QStringLiteral("(case when %1 < 0 then cast('-' as varchar(1)) else '' end || "
                          "case when abs(%1) < 10 then cast('0' as varchar(1)) else '' end || "
                          "replace(cast(abs(%1) as varchar(40)), '.', ',') || ' %')")
        .arg(value);
}

} // namespace

int SavePrices(Connection &connection, const AlternativePrices &prices)
{
    int id = 0;
    RunAction(connection, [&] {
        {
            SqlQuery lock(connection);
            lock.exec(QStringLiteral("select ID from ESTOQUE where ID = ? with lock"),
                      {prices.productId});
            while (lock.next()) {
            }
        }
        const QVariant existing = SelectValue(
            connection,
            QStringLiteral("select first 1 ID from PRECOS_PROD where ID_PROD = ? order by ID"),
            {prices.productId});
        if (existing.isValid() && !existing.isNull()) {
            id = existing.toInt();
            ExecSql(connection,
                    QStringLiteral("update PRECOS_PROD set PRECO1 = ?, PRECO2 = ?, PRECO3 = ? "
                                   "where ID = ?"),
                    {prices.price1, prices.price2, prices.price3, id});
            return;
        }
        id = prices.id;
        const QVariant taken = SelectValue(
            connection, QStringLiteral("select ID from PRECOS_PROD where ID = ?"), {id});
        if (id <= 0 || (taken.isValid() && !taken.isNull())) {
            id = NextId(connection, QStringLiteral("PRECOS_PROD"));
        }
        ExecSql(connection,
                QStringLiteral("insert into PRECOS_PROD (ID, ID_PROD, PRECO1, PRECO2, PRECO3) "
                               "values (?, ?, ?, ?, ?)"),
                {id, prices.productId, prices.price1, prices.price2, prices.price3});
    });
    return id;
}

SectorUpdate UpdateSectorPrices(Connection &connection, const QString &sector,
                                const QString &percentText)
{
    const std::optional<double> percent = ReadNumber(percentText);
    if (!percent) {
        return {SectorUpdate::BadPercentage, QString(), 0};
    }
    const QString price = QStringLiteral("PRECO_VENDA");
    const QString cost = QStringLiteral("CUSTO");
    const QString oldPrice = SqlMoneyValue(price);
    const QString percentMark = QStringLiteral("cast(? as double precision)");
    const QString newPrice = QStringLiteral("(%1 + %1 * %2 / 100)").arg(oldPrice, percentMark);
    const QString update =
        QStringLiteral("update ESTOQUE set PRECO_VENDA = %1, M_LUCRO = %2 "
                       "where ID > 0 and SETOR = ?")
            .arg(SqlTwoDecimals(newPrice),
                 SqlMarginText(QStringLiteral("%1 * (%2 - %3) / 100")
                                   .arg(newPrice, oldPrice, SqlMoneyValue(cost))));
    const QString unreadable =
        QStringLiteral("select first 1 REF from ESTOQUE where ID > 0 and SETOR = ? and "
                       "not (%1 and %2) order by ID")
            .arg(SqlMoneyReadable(price), SqlMoneyReadable(cost));
    SectorUpdate result;
    RunAction(connection, [&] {
        result = {};
        SqlQuery bad(connection);
        bad.exec(unreadable, {sector});
        if (bad.next()) {
            result = {SectorUpdate::Unreadable, bad.value(0).toString(), 0};
            return;
        }
        bad.finish();
        SqlQuery query(connection);
        // The new price appears several times; each takes the percentage.
        QVariantList values(update.count(percentMark), *percent);
        values << sector;
        query.exec(update, values);
        result.updated = query.numRowsAffected();
    });
    return result;
}
