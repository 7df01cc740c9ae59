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

// A money text column and the column of its stored hundredths, which a
// trigger fills for every plain text and leaves empty for the rest.
struct StoredAmount
{
    const char *text;
    const char *cents;
};

// The sums of money columns of a table over the rows the condition selects:
// the database adds the stored hundredths, and the few texts without them
// are fetched and read by the program, so the result is what reading every
// text gives.
QList<double> sumStoredAmounts(Connection &connection, const QString &table,
                               const QList<StoredAmount> &columns, const SqlCondition &condition)
{
    QStringList sums;
    QStringList counted;
    QStringList fetched;
    QStringList missing;
    for (const StoredAmount &column : columns) {
        sums << QStringLiteral("sum(%1)").arg(QLatin1String(column.cents));
        counted << QStringLiteral(" - count(%1)").arg(QLatin1String(column.cents));
        fetched << QStringLiteral("%1, %2").arg(QLatin1String(column.text),
                                                QLatin1String(column.cents));
        missing << QStringLiteral("%1 is null").arg(QLatin1String(column.cents));
    }
    const qsizetype n = columns.size();
    SqlQuery query(connection);
    query.setSingleRow(true);
    // The table is one of this file's fixed names.
    query.exec(QStringLiteral("select %1, count(*) * %2%3 from %4 where %5")
                   .arg(sums.join(QStringLiteral(", ")))
                   .arg(n)
                   .arg(counted.join(QString()), table, condition.text),
               condition.parameters);
    QList<qint64> cents(n, 0);
    qint64 unread = 0;
    if (query.next()) {
        for (qsizetype i = 0; i < n; ++i) {
            cents[i] = query.value(int(i)).toLongLong();
        }
        unread = query.value(int(n)).toLongLong();
    }
    query.finish();
    QList<double> values(n, 0.0);
    if (unread > 0) {
        SqlQuery texts(connection);
        texts.exec(QStringLiteral("select %1 from %2 where (%3) and (%4)")
                       .arg(fetched.join(QStringLiteral(", ")), table, condition.text,
                            missing.join(QStringLiteral(" or "))),
                   condition.parameters);
        while (texts.next()) {
            for (qsizetype i = 0; i < n; ++i) {
                if (texts.value(int(2 * i + 1)).isNull()) {
                    values[i] += ParseMoney(texts.value(int(2 * i)).toString());
                }
            }
        }
    }
    for (qsizetype i = 0; i < n; ++i) {
        values[i] += double(cents[i]) / 100.0;
    }
    return values;
}

// The listed sales' lines cost: each line's pieces times the CUSTO of the
// first product (lowest ID) with its REF. The stored hundredths of pieces are
// summed by reference first, so each reference's cost is looked up once; the
// lines without them are read by the program.
double salesCost(Connection &connection, const SqlCondition &condition)
{
    const BlockInput input = blockInput(condition);
    SqlQuery query(connection);
    query.setSingleRow(true);
    // S is in hundredths of a piece times the cost, exact in NUMERIC.
    query.exec(
        QStringLiteral("execute block %1returns (S numeric(18,4), N bigint) as "
                       "declare R type of column LISTAVENDA.REF; declare Q bigint; "
                       "declare M bigint; declare C numeric(18,4); ")
                .arg(input.parameters) +
            moneyVariables({QStringLiteral("T")}) +
            QStringLiteral("begin S = 0; N = 0; "
                           "for select L.REF, sum(L.QUANT_CENTS), count(*) - count(L.QUANT_CENTS) "
                           "from (select ID from PONTOVENDA where %1) P "
                           "join LISTAVENDA L on L.ID_COMPRA = P.ID group by L.REF "
                           "into :R, :Q, :M do begin N = N + M; "
                           "if (Q is not null and Q <> 0) then begin "
                           "T = (select first 1 E.CUSTO from ESTOQUE E where E.REF = :R "
                           "order by E.ID + 0); ")
                .arg(input.condition) +
            readMoney(QStringLiteral("T"), QStringLiteral("C")) +
            QStringLiteral("S = S + Q * C; end end suspend; end"),
        condition.parameters);
    double cost = 0;
    qint64 unread = 0;
    if (query.next()) {
        cost = query.value(0).toDouble() / 100.0;
        unread = query.value(1).toLongLong();
    }
    query.finish();
    if (unread > 0) {
        SqlQuery lines(connection);
        lines.exec(QStringLiteral("select L.QUANT, (select first 1 E.CUSTO from ESTOQUE E "
                                  "where E.REF = L.REF order by E.ID + 0) "
                                  "from (select ID from PONTOVENDA where %1) P "
                                  "join LISTAVENDA L on L.ID_COMPRA = P.ID "
                                  "where L.QUANT_CENTS is null")
                       .arg(condition.text),
                   condition.parameters);
        while (lines.next()) {
            cost += ParseMoney(lines.value(0).toString()) * ParseMoney(lines.value(1).toString());
        }
    }
    return cost;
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
    return sumStoredAmounts(connection, QStringLiteral("PONTOVENDA"), {{"TOTAL", "TOTAL_CENTS"}},
                            scopeCondition(connection, scope))
        .value(0);
}

SaleListSums ComputeSaleListSums(Connection &connection, const SaleListScope &scope,
                                 bool withFixedExpenses, const QDate &from, const QDate &to)
{
    SaleListSums sums;
    const SqlCondition condition = scopeCondition(connection, scope);
    const QList<double> totals =
        sumStoredAmounts(connection, QStringLiteral("PONTOVENDA"),
                         {{"TOTAL", "TOTAL_CENTS"}, {"COMISSAO1", "COMISSAO1_CENTS"}}, condition);
    sums.total = totals.value(0);
    sums.commissions = totals.value(1);
    sums.cost = salesCost(connection, condition);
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
    // The stored hundredths summed by reference; the lines without them are
    // read by the program and added.
    QHash<QString, std::pair<double, double>> sold;
    qint64 unread = 0;
    {
        SqlQuery query(connection);
        // Grouped by the reference's bytes: sorting them beats walking the
        // REF index over every line, which the engine picks for the text.
        query.exec(QStringLiteral(
            "select cast(R as varchar(20) character set utf8), Q, V, N from (select "
            "cast(REF as varchar(80) character set none) R, sum(QUANT_CENTS) Q, "
            "sum(VALOR_TOTAL_CENTS) V, "
            "count(*) * 2 - count(QUANT_CENTS) - count(VALOR_TOTAL_CENTS) N "
            "from LISTAVENDA group by 1)"));
        while (query.next()) {
            if (query.value(0).isNull()) {
                continue; // no reference, no product to show it against
            }
            sold.insert(query.value(0).toString(), {query.value(1).toLongLong() / 100.0,
                                                    query.value(2).toLongLong() / 100.0});
            unread += query.value(3).toLongLong();
        }
    }
    if (unread > 0) {
        SqlQuery lines(connection);
        lines.exec(QStringLiteral("select REF, QUANT, QUANT_CENTS, VALOR_TOTAL, VALOR_TOTAL_CENTS "
                                  "from LISTAVENDA where REF is not null and "
                                  "(QUANT_CENTS is null or VALOR_TOTAL_CENTS is null)"));
        while (lines.next()) {
            std::pair<double, double> &sums = sold[lines.value(0).toString()];
            if (lines.value(2).isNull()) {
                sums.first += ParseMoney(lines.value(1).toString());
            }
            if (lines.value(4).isNull()) {
                sums.second += ParseMoney(lines.value(3).toString());
            }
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
    // Twelve sums of the stored hundredths kept as the sales come, in
    // date-index order: no sort. The totals without them are counted in N and
    // read by the program.
    QStringList outputs;
    QString keep;
    QString start;
    for (int month = 1; month <= 12; ++month) {
        outputs << QStringLiteral("S%1 bigint").arg(month);
        start += QStringLiteral("S%1 = 0; ").arg(month);
        keep += QStringLiteral("%1if (K = '%2') then S%3 = S%3 + C; ")
                    .arg(month == 1 ? QString() : QStringLiteral("else "))
                    .arg(month, 2, 10, QLatin1Char('0'))
                    .arg(month);
    }
    const QString sales = QStringLiteral("from PONTOVENDA where STATUS > 0 and DT_FILTRO >= ? and "
                                         "DT_FILTRO <= ?");
    const QVariantList periodDays = {FilterDateText(period.first), FilterDateText(period.last)};
    SqlQuery query(connection);
    query.setSingleRow(true);
    query.exec(
        QStringLiteral("execute block (F varchar(20) = ?, L varchar(20) = ?) returns (") +
            outputs.join(QStringLiteral(", ")) +
            QStringLiteral(", N bigint) as declare K varchar(2); declare C bigint; begin ") +
            start +
            QStringLiteral("N = 0; for select substring(DT_FILTRO from 6 for 2), "
                           "TOTAL_CENTS from PONTOVENDA where STATUS > 0 and "
                           "DT_FILTRO >= :F and DT_FILTRO <= :L into :K, :C do begin "
                           "if (C is null) then N = N + 1; else begin ") +
            keep + QStringLiteral("end end suspend; end"),
        periodDays);
    QList<double> months(12, 0.0);
    qint64 unread = 0;
    if (query.next()) {
        for (int month = 0; month < 12; ++month) {
            months[month] = double(query.value(month).toLongLong()) / 100.0;
        }
        unread = query.value(12).toLongLong();
    }
    query.finish();
    if (unread > 0) {
        SqlQuery texts(connection);
        texts.exec(QStringLiteral("select substring(DT_FILTRO from 6 for 2), TOTAL ") + sales +
                       QStringLiteral(" and TOTAL_CENTS is null"),
                   periodDays);
        while (texts.next()) {
            const int month = texts.value(0).toInt();
            if (month >= 1 && month <= 12) {
                months[month - 1] += ParseMoney(texts.value(1).toString());
            }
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
