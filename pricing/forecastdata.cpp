#include "pricing/forecastdata.h"

#include "data/money.h"
#include "pricing/pricingsql.h"

namespace {

struct ForecastUpdate
{
    QString sql;
    int cycleParams = 0; // how many times the cycle is bound, first
};

// With no consumption per piece the stock never runs out: the duration is
// left empty rather than divided by zero, and the purchase keeps its figure.
ForecastUpdate ForecastStatement(const QString &table, const QString &stockColumn)
{
    const QString weekly = SqlMoneyValue(QStringLiteral("PRODUCAO_SEMANAL"));
    const QString perPiece = SqlMoneyValue(QStringLiteral("GASTO_PECA"));
    const QString stock = SqlMoneyValue(stockColumn);
    const QString purchase =
        QStringLiteral("(case when %1 > 0 then %2 else PREV_COMPRA end)")
            .arg(perPiece,
                 SqlTwoDecimals(QStringLiteral("%1 * %2 * (cast(? as double precision) / 7)")
                                    .arg(weekly, perPiece)));
    const QString duration =
        QStringLiteral("(case when %1 * %2 = 0 then '' else %3 end)")
            .arg(weekly, perPiece,
                 SqlTwoDecimals(QStringLiteral("%1 / (%2 * %3)").arg(stock, weekly, perPiece)));
    return {
        QStringLiteral("update %1 set PREV_COMPRA = %2, TEMPO_REST = %3 where ID > 0 and %4 > 0 "
                       "and (PREV_COMPRA is distinct from %2 or TEMPO_REST is distinct from %3)")
            .arg(table, purchase, duration, weekly),
        2};
}

int Run(Connection &connection, const QString &sql, QVariantList values)
{
    int written = 0;
    RunAction(connection, [&] {
        SqlQuery query(connection);
        query.exec(sql, values);
        written = query.numRowsAffected();
    });
    return written;
}

} // namespace

int RefreshProductForecasts(Connection &connection, const SqlCondition &condition,
                            double cycleDays)
{
    ForecastUpdate update = ForecastStatement(QStringLiteral("ESTOQUE"), QStringLiteral("T_KG"));
    QVariantList values(update.cycleParams, cycleDays);
    if (!condition.text.isEmpty()) {
        update.sql += QStringLiteral(" and (%1)").arg(condition.text);
        values += condition.parameters;
    }
    return Run(connection, update.sql, values);
}

int RefreshColourForecasts(Connection &connection, int productId, double cycleDays)
{
    ForecastUpdate update = ForecastStatement(QStringLiteral("COR"), QStringLiteral("PESO"));
    QVariantList values(update.cycleParams, cycleDays);
    update.sql += QStringLiteral(" and ID_PROD = ?");
    values << productId;
    return Run(connection, update.sql, values);
}

double CycleDays(const QString &cycleText)
{
    return ParseMoney(cycleText);
}
