#include "sales/salequeries.h"

#include "data/filter.h"
#include "data/money.h"
#include "data/sharedops.h"
#include "sales/saledata.h"

#include <QHash>
#include <QSet>

#include <algorithm>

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

// What ParseMoney reads, in PSQL: the text in variable TEXT_VAR stripped of
// "R$", blanks and thousands dots, with a decimal point, into X, then its
// value (0 when it is no amount) into VALUE_VAR. Sums over many rows run in
// an execute block so each text is stripped once; the variables are of
// character set NONE (declared by moneyVariables), as byte strings cost a
// fraction of what UTF8 ones do, and a text the engine cannot read as a
// number (or one with an exponent, which ParseMoney refuses) counts 0.
QString readMoney(const QString &textVariable, const QString &valueVariable)
{
    return QStringLiteral("%2 = 0; X = replace(replace(replace(replace(trim(coalesce(%1, "
                          "_none '')), _none 'R$', _none ''), _none ' ', _none ''), _none '.', "
                          "_none ''), _none ',', _none '.'); "
                          "if (position(_none 'E' in upper(X)) = 0) then begin "
                          "%2 = cast(X as numeric(18,4)); when any do %2 = 0; end ")
        .arg(textVariable, valueVariable);
}

// X and the text variables readMoney reads.
QString moneyVariables(const QStringList &texts)
{
    QString declarations = QStringLiteral("declare X varchar(100) character set none; ");
    for (const QString &text : texts) {
        declarations += QStringLiteral("declare %1 varchar(100) character set none; ").arg(text);
    }
    return declarations;
}

// The block's input parameters for a condition's values: its ? become :P0,
// :P1, ... (a condition holds no other question mark), each a text that the
// engine converts to the column it is compared with.
struct BlockInput
{
    QString parameters; // "(P0 varchar(250) = ?, ...) " or empty
    QString condition;
};

BlockInput blockInput(const SqlCondition &condition)
{
    BlockInput input;
    QStringList parameters;
    for (const QChar character : condition.text) {
        if (character == QLatin1Char('?')) {
            input.condition += QStringLiteral(":P%1").arg(parameters.size());
            parameters << QStringLiteral("P%1 varchar(250) = ?").arg(parameters.size());
        } else {
            input.condition += character;
        }
    }
    if (!parameters.isEmpty()) {
        input.parameters =
            QLatin1Char('(') + parameters.join(QStringLiteral(", ")) + QStringLiteral(") ");
    }
    return input;
}

// The sums of money text columns over the rows of a select whose WHERE is
// the condition (the select's text holds %1 where the condition goes). With
// multiply, one sum of the columns' product per row instead.
QList<double> sumMoney(Connection &connection, const QString &select, int columns,
                       const SqlCondition &condition, bool multiply = false)
{
    const BlockInput input = blockInput(condition);
    const int sums = multiply ? 1 : columns;
    QStringList outputs;
    QStringList texts;
    QStringList declarations;
    QStringList into;
    QString body;
    for (int i = 0; i < sums; ++i) {
        outputs << QStringLiteral("S%1 numeric(18,4)").arg(i);
        body += QStringLiteral("S%1 = 0; ").arg(i);
    }
    QString loop;
    for (int i = 0; i < columns; ++i) {
        texts << QStringLiteral("T%1").arg(i);
        declarations << QStringLiteral("declare V%1 numeric(18,4);").arg(i);
        into << QStringLiteral(":T%1").arg(i);
        loop += readMoney(QStringLiteral("T%1").arg(i), QStringLiteral("V%1").arg(i));
        if (!multiply) {
            loop += QStringLiteral("S%1 = S%1 + V%1; ").arg(i);
        }
    }
    if (multiply) {
        QStringList factors;
        for (int i = 0; i < columns; ++i) {
            factors << QStringLiteral("V%1").arg(i);
        }
        loop += QStringLiteral("S0 = S0 + ") + factors.join(QStringLiteral(" * ")) +
                QStringLiteral("; ");
    }
    const QString sql =
        QStringLiteral("execute block %1returns (%2) as %3 begin %4for %5 into %6 do begin %7"
                       "end suspend; end")
            .arg(input.parameters, outputs.join(QStringLiteral(", ")),
                 moneyVariables(texts) + declarations.join(QLatin1Char(' ')), body,
                 select.arg(input.condition), into.join(QStringLiteral(", ")), loop);
    SqlQuery query(connection);
    query.setSingleRow(true);
    query.exec(sql, condition.parameters);
    QList<double> values;
    const bool found = query.next();
    for (int i = 0; i < sums; ++i) {
        values << (found ? query.value(i).toDouble() : 0.0);
    }
    return values;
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
    return sumMoney(connection, QStringLiteral("select TOTAL from PONTOVENDA where %1"), 1,
                    scopeCondition(connection, scope))
        .value(0);
}

SaleListSums ComputeSaleListSums(Connection &connection, const SaleListScope &scope,
                                 bool withFixedExpenses, const QDate &from, const QDate &to)
{
    SaleListSums sums;
    const SqlCondition condition = scopeCondition(connection, scope);
    const QList<double> totals =
        sumMoney(connection, QStringLiteral("select TOTAL, COMISSAO1 from PONTOVENDA where %1"), 2,
                 condition);
    sums.total = totals.value(0);
    sums.commissions = totals.value(1);
    // The first product of a reference is found through its REF index and
    // sorted there: walking the ID order instead reads every product per line.
    sums.cost = sumMoney(connection,
                         QStringLiteral("select L.QUANT, (select first 1 E.CUSTO from ESTOQUE E "
                                        "where E.REF = L.REF order by E.ID + 0) "
                                        "from (select ID from PONTOVENDA where %1) P "
                                        "join LISTAVENDA L on L.ID_COMPRA = P.ID"),
                         2, condition, true)
                    .value(0);
    if (withFixedExpenses) {
        SqlCondition fixed{QStringLiteral("DESPESA = ?"), {QStringLiteral("Fixa")}};
        if (from.isValid() && to.isValid()) {
            // As day texts, which the engine reads back as dates for VENC.
            fixed.text += QStringLiteral(" and VENC >= ? and VENC <= ?");
            fixed.parameters << FilterDateText(from) << FilterDateText(to);
        }
        sums.fixedExpenses =
            sumMoney(connection, QStringLiteral("select VALOR from CONTASAPAGAR where %1"), 1,
                     fixed)
                .value(0);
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
    // Lines grouped by their texts first (a sort, far fewer rows to read as
    // money than lines), then summed by reference as the groups come, sorted.
    QHash<QString, std::pair<double, double>> sold;
    {
        SqlQuery query(connection);
        query.exec(
            QStringLiteral("execute block returns (REF type of column LISTAVENDA.REF, "
                           "Q numeric(18,4), V numeric(18,4)) as "
                           "declare R type of column LISTAVENDA.REF; declare N integer; "
                           "declare VQ numeric(18,4); declare VV numeric(18,4); ") +
            moneyVariables({QStringLiteral("TQ"), QStringLiteral("TV")}) +
            QStringLiteral("begin REF = null; Q = 0; V = 0; "
                           "for select REF, cast(QUANT as varchar(20) character set none), "
                           "cast(VALOR_TOTAL as varchar(20) character set none), count(*) "
                           "from LISTAVENDA group by 1, 2, 3 order by 1 "
                           "into :R, :TQ, :TV, :N do begin "
                           "if (REF is distinct from R) then begin "
                           "if (REF is not null) then suspend; REF = R; Q = 0; V = 0; end ") +
            readMoney(QStringLiteral("TQ"), QStringLiteral("VQ")) +
            readMoney(QStringLiteral("TV"), QStringLiteral("VV")) +
            QStringLiteral("Q = Q + N * VQ; V = V + N * VV; end "
                           "if (REF is not null) then suspend; end"));
        while (query.next()) {
            sold.insert(query.value(0).toString(),
                        {query.value(1).toDouble(), query.value(2).toDouble()});
        }
    }
    QList<BestSeller> rows;
    SqlQuery products(connection);
    products.exec(QStringLiteral("select REF, ITEM from ESTOQUE where SETOR = ? order by ID"),
                  {QStringLiteral("Vendas")});
    while (products.next()) {
        const QString ref = products.value(0).toString();
        const std::pair<double, double> sums = sold.value(ref, {0.0, 0.0});
        rows << BestSeller{ref, products.value(1).toString(), sums.first, sums.second};
    }
    // Most pieces first; products sold alike stay in their order.
    std::stable_sort(rows.begin(), rows.end(), [](const BestSeller &a, const BestSeller &b) {
        return a.quantity > b.quantity;
    });
    return rows;
}

SalePeriod AnnualChartPeriod(const QDate &today)
{
    return {today.addDays(-365), today.addDays(-30)};
}

QList<double> MonthSums(Connection &connection, const SalePeriod &period)
{
    // Twelve sums kept as the sales come, in date-index order: no sort.
    QStringList outputs;
    QString keep;
    QString start;
    for (int month = 1; month <= 12; ++month) {
        outputs << QStringLiteral("S%1 numeric(18,4)").arg(month);
        start += QStringLiteral("S%1 = 0; ").arg(month);
        keep += QStringLiteral("%1if (K = '%2') then S%3 = S%3 + V; ")
                    .arg(month == 1 ? QString() : QStringLiteral("else "))
                    .arg(month, 2, 10, QLatin1Char('0'))
                    .arg(month);
    }
    SqlQuery query(connection);
    query.setSingleRow(true);
    query.exec(QStringLiteral("execute block (F varchar(20) = ?, L varchar(20) = ?) returns (") +
                   outputs.join(QStringLiteral(", ")) +
                   QStringLiteral(") as declare K varchar(2); declare V numeric(18,4); ") +
                   moneyVariables({QStringLiteral("T")}) + QStringLiteral("begin ") + start +
                   QStringLiteral("for select substring(DT_FILTRO from 6 for 2), TOTAL from "
                                  "PONTOVENDA where STATUS > 0 and DT_FILTRO >= :F and "
                                  "DT_FILTRO <= :L into :K, :T do begin ") +
                   readMoney(QStringLiteral("T"), QStringLiteral("V")) + keep +
                   QStringLiteral("end suspend; end"),
               {FilterDateText(period.first), FilterDateText(period.last)});
    QList<double> months(12, 0.0);
    if (query.next()) {
        for (int month = 0; month < 12; ++month) {
            months[month] = query.value(month).toDouble();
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
