#include "sales/salequeries.h"

#include "data/filter.h"
#include "data/money.h"
#include "data/sharedops.h"
#include "sales/saledata.h"

#include <QSet>

namespace {

// The sale's columns and their types, for the filter's SQL condition.
ColumnTypeLookup saleColumnTypes(Connection &connection)
{
    SqlQuery describe(connection);
    describe.prepare(QStringLiteral("select * from PONTOVENDA"));
    QHash<QString, QMetaType::Type> types;
    for (const FbColumn &column : describe.describe()) {
        types.insert(column.name.toUpper(), column.type);
    }
    return [types](const QString &name) -> std::optional<QMetaType::Type> {
        const auto found = types.constFind(name);
        return found == types.constEnd() ? std::nullopt : std::optional(*found);
    };
}

// "TIPO = ? and (filter)" with its values; a filter that cannot be read is
// refused rather than taken as no filter.
SqlCondition scopeCondition(Connection &connection, const SaleListScope &scope)
{
    SqlCondition condition;
    condition.text = QStringLiteral("TIPO = ?");
    condition.parameters << scope.type;
    QString error;
    const std::optional<FilterExpression> filter = FilterExpression::parse(scope.filter, &error);
    if (!filter) {
        throw DbError(QStringLiteral("Filtro inválido: ") + error);
    }
    if (filter->isEmpty()) {
        return condition;
    }
    const std::optional<SqlCondition> sql = filter->toSql(saleColumnTypes(connection));
    if (!sql) {
        throw DbError(QStringLiteral("Filtro inválido: ") + scope.filter);
    }
    condition.text += QStringLiteral(" and (") + sql->text + QLatin1Char(')');
    condition.parameters << sql->parameters;
    return condition;
}

double sumOf(Connection &connection, const QString &sql, const QVariantList &values)
{
    const QVariant value = SelectValue(connection, sql, values);
    return value.isNull() ? 0.0 : value.toDouble();
}

QStringList distinctNames(Connection &connection, const QString &column)
{
    QStringList names;
    SqlQuery query(connection);
    // The column is one of two fixed names.
    query.exec(QStringLiteral("select distinct %1 from PONTOVENDA where %1 is not null and "
                              "%1 <> '' order by 1")
                   .arg(column));
    while (query.next()) {
        names << query.value(0).toString();
    }
    return names;
}

} // namespace

QString MoneySql(const QString &column)
{
    const QStringList parts = column.split(QLatin1Char('.'));
    for (const QString &part : parts) {
        if (!IsSqlIdentifier(part)) {
            throw DbError(QStringLiteral("Coluna inválida: ") + column);
        }
    }
    // What ParseMoney does: no "R$", blanks or thousands dots; a decimal comma.
    const QString text = QStringLiteral("replace(replace(replace(replace(trim(coalesce(%1, '')), "
                                        "'R$', ''), ' ', ''), '.', ''), ',', '.')")
                             .arg(column);
    return QStringLiteral("(case when %1 similar to '[-+]?([0-9]+([.][0-9]*)?|[.][0-9]+)' then "
                          "cast(%1 as numeric(18,4)) else 0 end)")
        .arg(text);
}

double SaleListTotal(Connection &connection, const SaleListScope &scope)
{
    const SqlCondition condition = scopeCondition(connection, scope);
    return sumOf(connection,
                 QStringLiteral("select sum(%1) from PONTOVENDA where %2")
                     .arg(MoneySql(QStringLiteral("TOTAL")), condition.text),
                 condition.parameters);
}

SaleListSums ComputeSaleListSums(Connection &connection, const SaleListScope &scope,
                                 bool withFixedExpenses, const QDate &from, const QDate &to)
{
    SaleListSums sums;
    const SqlCondition condition = scopeCondition(connection, scope);
    SqlQuery query(connection);
    query.exec(QStringLiteral("select sum(%1), sum(%2) from PONTOVENDA where %3")
                   .arg(MoneySql(QStringLiteral("TOTAL")), MoneySql(QStringLiteral("COMISSAO1")),
                        condition.text),
               condition.parameters);
    if (query.next()) {
        sums.total = query.value(0).toDouble();
        sums.commissions = query.value(1).toDouble();
    }
    query.finish();
    sums.cost = sumOf(
        connection,
        QStringLiteral("select sum(%1 * (select first 1 %2 from ESTOQUE E where E.REF = L.REF "
                       "order by E.ID)) from (select ID from PONTOVENDA where %3) P "
                       "join LISTAVENDA L on L.ID_COMPRA = P.ID")
            .arg(MoneySql(QStringLiteral("L.QUANT")), MoneySql(QStringLiteral("E.CUSTO")),
                 condition.text),
        condition.parameters);
    if (withFixedExpenses) {
        QString sql = QStringLiteral("select sum(%1) from CONTASAPAGAR where DESPESA = ?")
                          .arg(MoneySql(QStringLiteral("VALOR")));
        QVariantList values{QStringLiteral("Fixa")};
        if (from.isValid() && to.isValid()) {
            sql += QStringLiteral(" and VENC >= ? and VENC <= ?");
            values << from << to;
        }
        sums.fixedExpenses = sumOf(connection, sql, values);
    }
    return sums;
}

QList<SaleListRow> ReadSaleList(Connection &connection, const SaleListScope &scope)
{
    const SqlCondition condition = scopeCondition(connection, scope);
    QList<SaleListRow> rows;
    SqlQuery query(connection);
    query.exec(QStringLiteral("select ID, DT_SAIDA, CLIENTE, TOTAL, TIPO_PAG, DESCONTO from "
                              "PONTOVENDA where %1 order by ID desc")
                   .arg(condition.text),
               condition.parameters);
    while (query.next()) {
        rows << SaleListRow{query.value(0).toInt(),    query.value(1).toString(),
                            query.value(2).toString(), query.value(3).toString(),
                            query.value(4).toString(), query.value(5).toString()};
    }
    return rows;
}

QStringList SaleCustomers(Connection &connection)
{
    return distinctNames(connection, QStringLiteral("CLIENTE"));
}

QStringList SaleSellers(Connection &connection)
{
    return distinctNames(connection, QStringLiteral("VENDEDOR"));
}

QList<SaleSummaryRow> SaleSummary(Connection &connection, int saleId)
{
    QList<SaleSummaryRow> rows;
    SqlQuery query(connection);
    query.exec(QStringLiteral("select G.REF, L.ITEM, L.VALOR_UNI, G.Q from (select REF, "
                              "min(ID) FIRST_LINE, sum(%1) Q from LISTAVENDA where ID_COMPRA = ? "
                              "group by REF) G join LISTAVENDA L on L.ID = G.FIRST_LINE "
                              "order by G.FIRST_LINE")
                   .arg(MoneySql(QStringLiteral("QUANT"))),
               {saleId});
    while (query.next()) {
        SaleSummaryRow row;
        row.ref = query.value(0).toString();
        row.item = query.value(1).toString();
        row.unitPrice = query.value(2).toString();
        row.quantity = query.value(3).toDouble();
        row.total = double(qRound64(row.quantity * ParseMoney(row.unitPrice) * 100)) / 100;
        rows << row;
    }
    return rows;
}

QList<BestSeller> BestSellers(Connection &connection)
{
    QList<BestSeller> rows;
    SqlQuery query(connection);
    query.exec(
        QStringLiteral("select E.REF, E.ITEM, coalesce(S.Q, 0), coalesce(S.V, 0) from "
                       "ESTOQUE E left join (select REF, sum(%1) Q, sum(%2) V from "
                       "LISTAVENDA group by REF) S on S.REF = E.REF where E.SETOR = ? "
                       "order by 3 desc, E.ID")
            .arg(MoneySql(QStringLiteral("QUANT")), MoneySql(QStringLiteral("VALOR_TOTAL"))),
        {QStringLiteral("Vendas")});
    while (query.next()) {
        rows << BestSeller{query.value(0).toString(), query.value(1).toString(),
                           query.value(2).toDouble(), query.value(3).toDouble()};
    }
    return rows;
}

SalePeriod AnnualChartPeriod(const QDate &today)
{
    return {today.addDays(-365), today.addDays(-30)};
}

QList<double> MonthSums(Connection &connection, const SalePeriod &period)
{
    QList<double> months(12, 0.0);
    SqlQuery query(connection);
    query.exec(QStringLiteral("select substring(DT_FILTRO from 6 for 2), sum(%1) from PONTOVENDA "
                              "where STATUS > 0 and DT_FILTRO >= ? and DT_FILTRO <= ? "
                              "group by 1")
                   .arg(MoneySql(QStringLiteral("TOTAL"))),
               {FilterDateText(period.first), FilterDateText(period.last)});
    while (query.next()) {
        bool ok = false;
        const int month = query.value(0).toString().toInt(&ok);
        if (ok && month >= 1 && month <= 12) {
            months[month - 1] += query.value(1).toDouble();
        }
    }
    return months;
}

int RepriceSale(Connection &connection, int saleId, PriceLevel level)
{
    int changed = 0;
    RunAction(connection, [&] {
        changed = 0;
        const QVariant status = SelectValue(
            connection, QStringLiteral("select STATUS from PONTOVENDA where ID = ? with lock"),
            {saleId});
        if (status.toInt() >= 1) {
            throw SaleRefused(QStringLiteral("Esta venda já está finalizada"));
        }
        const QString price = level == PriceLevel::Price1   ? QStringLiteral("R.PRECO1")
                              : level == PriceLevel::Price2 ? QStringLiteral("R.PRECO2")
                              : level == PriceLevel::Price3 ? QStringLiteral("R.PRECO3")
                                                            : QStringLiteral("E.PRECO_VENDA");
        // Lines of products without a price-level row keep their price.
        SqlQuery lines(connection);
        lines.exec(QStringLiteral("select L.ID, %1 from LISTAVENDA L join ESTOQUE E on E.ID = "
                                  "L.ID_PROD join PRECOS_PROD R on R.ID = (select min(R2.ID) from "
                                  "PRECOS_PROD R2 where R2.ID_PROD = L.ID_PROD) "
                                  "where L.ID_COMPRA = ?")
                       .arg(price),
                   {saleId});
        QList<QPair<int, QVariant>> prices;
        while (lines.next()) {
            prices << qMakePair(lines.value(0).toInt(), lines.value(1));
        }
        lines.finish();
        for (const auto &[line, value] : prices) {
            ExecSql(connection, QStringLiteral("update LISTAVENDA set VALOR_UNI = ? where ID = ?"),
                    {value, line});
        }
        changed = int(prices.size());
        const double sum = RecomputeSaleLineTotals(connection, saleId);
        ExecSql(connection, QStringLiteral("update PONTOVENDA set TOTAL = ? where ID = ?"),
                {FormatMoney(sum), saleId});
    });
    return changed;
}

std::function<QDate()> &SalesClock()
{
    static std::function<QDate()> clock = [] { return QDate::currentDate(); };
    return clock;
}
