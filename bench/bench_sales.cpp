// The sale lists, their print, the sales analysis and the detailed point of
// sale on the generated database (200,000 sales, 1,000,000 lines at scale 1),
// ours beside the naive form: the first screen, total and customer box of a
// list, one month's filter and total, the month's list print computed and
// written to PDF, the best sellers, the annual chart, and a 20-line detailed
// card sale (rolled back after each run; through the private server too when
// SC_TEST_SERVER names one).
//
//   SC_BENCH_DATABASE=/path/to/copy.fdb bench_sales [RUNS]

#include "bench/benchmeasure.h"
#include "bench/benchprogram.h"
#include "bench/datagenerator.h"
#include "data/clientdataset.h"
#include "data/dmconexao.h"
#include "data/money.h"
#include "data/sharedops.h"
#include "reports/reportbuilder.h"
#include "reports/reportpainter.h"
#include "sales/detailedfinish.h"
#include "sales/saledata.h"
#include "sales/salelists.h"
#include "sales/saleprints.h"
#include "sales/salequeries.h"
#include "sales/salesanalysis.h"

#include <QApplication>
#include <QChart>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

// Every list, filter and naive query below selects the sales by this TIPO value.
const QString Sales = QStringLiteral("Venda");

// The month the generated history is busiest in: its last full month.
QDate MonthStart()
{
    // The month used is the one holding the last generated day.
    const QDate last = GeneratedLandmarks::lastDay();
    return QDate(last.year(), last.month(), 1);
}

QDate MonthEnd()
{
    // For a start of 2024-12-01 this gives 2025-01-01 minus one day, 2024-12-31; the same steps
    // hold for months of 28, 29 or 30 days.
    return MonthStart().addMonths(1).addDays(-1);
}

QString MonthFilter()
{
    // Both bounds are inclusive and the dates are written into the filter text rather than bound
    // as parameters.
    return QStringLiteral("DT_FILTRO >='%1' and DT_FILTRO <='%2'")
        .arg(FilterDateText(MonthStart()), FilterDateText(MonthEnd()));
}

// The window type must take the TIPO in its constructor and expose list(); the events processed
// after show let it load, and the fetched count shows how many rows the first screen pulled.
template <typename Window> QString OpenList()
{
    Window window(Sales);
    window.show();
    QApplication::processEvents();
    return QStringLiteral("%1 rows fetched").arg(window.list().fetchedCount());
}

// A list with every sale read before the first screen, as a dataset that
// does not fetch on demand would.
QString NaiveFirstScreen(Connection &connection)
{
    ClientDataSet list(&connection);
    list.setCommandText(QStringLiteral("select * from PONTOVENDA where TIPO = :T order by "
                                       "DT_SAIDA desc, STATUS desc"));
    list.setParam(QStringLiteral("T"), Sales);
    // With fetching on demand turned off, open reads every matching sale, so the fetched count
    // equals the number of sales.
    list.setFetchOnDemand(false);
    list.open();
    return QStringLiteral("%1 rows fetched").arg(list.fetchedCount());
}

// Every TOTAL and customer name read, summed and deduplicated here.
QString NaiveTotalAndCustomers(Connection &connection, const QDate &first, const QDate &last)
{
    SqlQuery query(connection);
    query.exec(QStringLiteral("select TOTAL, CLIENTE, DT_FILTRO from PONTOVENDA where TIPO = ?"),
               {Sales});
    qint64 cents = 0;
    QSet<QString> names;
    const QString from = FilterDateText(first);
    const QString to = FilterDateText(last);
    while (query.next()) {
        const QString day = query.value(2).toString();
        // A default QDate turns the date filter off, which is how the whole-list case passes {}
        // for both bounds; the days are compared as text, as the SQL filter does.
        if (first.isValid() && (day < from || day > to)) {
            continue;
        }
        // The sum is kept in whole cents, so a TOTAL parsed as 10.5 adds 1050, and it is divided
        // by 100 only at the end.
        cents += qRound64(ParseMoney(query.value(0).toString()) * 100);
        // The set drops repeated names, so its size counts distinct customers.
        names.insert(query.value(1).toString());
    }
    return QStringLiteral("total %1, %2 names")
        .arg(FormatMoney(double(cents) / 100))
        .arg(names.size());
}

// The list print's sums sale by sale, a query per line for its cost.
QString NaiveListPrint(Connection &connection)
{
    QList<int> sales;
    double total = 0;
    {
        SqlQuery query(connection);
        query.exec(QStringLiteral("select ID, TOTAL from PONTOVENDA where TIPO = ? and "
                                  "DT_FILTRO >= ? and DT_FILTRO <= ?"),
                   {Sales, FilterDateText(MonthStart()), FilterDateText(MonthEnd())});
        while (query.next()) {
            sales << query.value(0).toInt();
            total += ParseMoney(query.value(1).toString());
        }
    }
    double cost = 0;
    // Each sale costs a query for its lines and one more query per line for the cost, which is the
    // quantity times the first CUSTO found for the REF in ID order.
    for (const int sale : std::as_const(sales)) {
        SqlQuery lines(connection);
        lines.exec(QStringLiteral("select REF, QUANT from LISTAVENDA where ID_COMPRA = ?"),
                   {sale});
        while (lines.next()) {
            cost += ParseMoney(lines.value(1).toString()) *
                    ParseMoney(SelectValue(connection,
                                           QStringLiteral("select first 1 CUSTO from ESTOQUE "
                                                          "where REF = ? order by ID"),
                                           {lines.value(0)})
                                   .toString());
        }
    }
    return QStringLiteral("%1 sales, total %2, cost %3")
        .arg(sales.size())
        .arg(FormatMoney(total), FormatMoney(cost));
}

// Each product's lines summed by a query of its own.
QString NaiveBestSellers(Connection &connection)
{
    QStringList refs;
    {
        SqlQuery query(connection);
        query.exec(QStringLiteral("select REF from ESTOQUE where SETOR = 'Vendas'"));
        while (query.next()) {
            refs << query.value(0).toString();
        }
    }
    double pieces = 0;
    // Every product in the 'Vendas' sector gets its own query over the sale lines; only QUANT is
    // summed.
    for (const QString &ref : std::as_const(refs)) {
        SqlQuery lines(connection);
        lines.exec(QStringLiteral("select QUANT, VALOR_TOTAL from LISTAVENDA where REF = ?"),
                   {ref});
        while (lines.next()) {
            pieces += ParseMoney(lines.value(0).toString());
        }
    }
    return QStringLiteral("%1 products, %2 pieces").arg(refs.size()).arg(pieces);
}

// Every finished sale read and summed by month here.
QString NaiveChart(Connection &connection)
{
    const SalePeriod period = AnnualChartPeriod(GeneratedLandmarks::lastDay());
    QList<double> months(12, 0.0);
    SqlQuery query(connection);
    query.exec(QStringLiteral("select TOTAL, DT_FILTRO from PONTOVENDA where STATUS = 1"));
    const QString from = FilterDateText(period.first);
    const QString to = FilterDateText(period.last);
    while (query.next()) {
        const QString day = query.value(1).toString();
        if (day >= from && day <= to) {
            // The month comes from characters 5 and 6 of the day text, so "2024-12-10" gives "12"
            // and index 11.
            months[day.mid(5, 2).toInt() - 1] += ParseMoney(query.value(0).toString());
        }
    }
    // Only December is reported, matching the "December" printed by the month-sums measurement so
    // the two can be compared.
    return QStringLiteral("December %1").arg(FormatMoney(months.at(11)));
}

// A 20-line open detailed sale on card to a registered customer.
int PrepareDetailedSale(Connection &connection)
{
    constexpr int Lines = 20;
    SqlQuery picks(connection);
    // The first 20 products in ID order, each paired with its lowest-ID colour.
    picks.exec(
        QStringLiteral("select first 20 e.ID, e.REF, e.ITEM, e.PRECO_VENDA, c.ID, c.COR, c.TAM "
                       "from ESTOQUE e join COR c on c.ID_PROD = e.ID "
                       "where c.ID = (select min(c2.ID) from COR c2 where c2.ID_PROD = e.ID) "
                       "order by e.ID"));
    const int sale = NextId(connection, QStringLiteral("PONTOVENDA"));
    // The line IDs are taken as firstLine, firstLine + 1, ... up to the number of products picked.
    const int firstLine = NextIds(connection, QStringLiteral("LISTAVENDA"), Lines);
    int line = 0;
    double sum = 0;
    while (picks.next()) {
        const QString price = picks.value(3).toString();
        // Every line sells two pieces, so both the sale sum and the line total are twice the unit
        // price.
        sum += 2 * ParseMoney(price);
        ExecSql(connection,
                QStringLiteral("insert into LISTAVENDA (ID, REF, ID_COMPRA, QUANT, ITEM, ID_COR, "
                               "COR, VALOR_UNI, VALOR_TOTAL, ID_PROD) "
                               "values (?, ?, ?, '2', ?, ?, ?, ?, ?, ?)"),
                {firstLine + line++, picks.value(1).toString().left(20), sale, picks.value(2),
                 picks.value(4),
                 (picks.value(5).toString() + ' ' + picks.value(6).toString()).left(20), price,
                 NumberText(2 * ParseMoney(price)), picks.value(0)});
        // Each picked colour's stock is raised by 1000, covering the two pieces sold when the
        // stock is checked at finishing.
        ExecSql(connection, QStringLiteral("update COR set QTD = QTD + 1000 where ID = ?"),
                {picks.value(4)});
    }
    // The picking cursor is closed before the sale row is inserted.
    picks.finish();
    // The sale is stored open (STATUS 0) for customer 1 and seller 1, with the summed line totals
    // as its TOTAL.
    ExecSql(connection,
            QStringLiteral("insert into PONTOVENDA (ID, TIPO, DT_SAIDA, ID_CLIENTE, CLIENTE, "
                           "DESCONTO, VENDEDOR, ID_VEND, RECEBIMENTO, TIPO_PAG, TOTAL, STATUS, "
                           "ENTRADA) values (?, ?, ?, 1, ?, '0', ?, 1, ?, ?, ?, 0, '0')"),
            {sale, SaleAccount, BrazilianDateText(QDate::currentDate()),
             SelectValue(connection, QStringLiteral("select NOME from CLIENTES where ID = 1")),
             SelectValue(connection, QStringLiteral("select NOME from VENDEDOR where ID = 1")),
             CardReceipt, SaleOnCredit, FormatMoney(sum)});
    return sale;
}

QList<QDate> ThreeDueDates()
{
    // Three card bills fall due 30, 60 and 90 days from today.
    const QDate today = QDate::currentDate();
    return {today.addDays(30), today.addDays(60), today.addDays(90)};
}

// "FINALIZAR COMPRA" of the detailed point of sale once every question is
// answered: the sale saved, its stock checked, then the finishing.
QString FinishDetailedSale(Connection &connection, int sale)
{
    // Seller 1 must exist, since its name and commission are read without a check.
    const std::optional<SaleSeller> seller = FindSaleSeller(connection, 1);
    SaveSale(connection, sale, {"0", BrazilianDateText(QDate::currentDate()), seller->name, 1});
    // A true result from the stock check aborts the run with a DbError.
    if (CheckSaleStock(connection, sale)) {
        throw DbError(QStringLiteral("Estoque insuficiente"));
    }
    FinishSaleOptions options;
    options.commissionRate = seller->commission;
    // The three due dates make three card bills, counted afterwards through receivableIds.
    options.detailed = DetailedPayment{0, ThreeDueDates()};
    const FinishSaleResult result = FinishSale(connection, sale, options);
    return QStringLiteral("total %1, %2 card bills")
        .arg(FormatMoney(result.total))
        .arg(result.receivableIds.size());
}

// The same finishing one row at a time: each line's colour read and
// written, its product summed here, a log line each, then the bills.
QString NaiveDetailedSale(Connection &connection, int sale)
{
    double total = 0;
    QList<QVariantList> lines;
    {
        SqlQuery query(connection);
        query.exec(QStringLiteral("select REF, ITEM, QUANT, ID_COR, COR, VALOR_UNI, VALOR_TOTAL, "
                                  "ID_PROD from LISTAVENDA where ID_COMPRA = ?"),
                   {sale});
        while (query.next()) {
            QVariantList line;
            for (int i = 0; i < 8; ++i) {
                line << query.value(i);
            }
            lines << line;
        }
    }
    const QDate today = QDate::currentDate();
    for (const QVariantList &line : std::as_const(lines)) {
        // QUANT is stored as text, so it is read as a string and then converted to an integer.
        const int pieces = line.at(2).toString().toInt();
        const int colourStock =
            SelectValue(connection, QStringLiteral("select QTD from COR where ID = ?"),
                        {line.at(3)})
                .toInt();
        ExecSql(connection, QStringLiteral("update COR set QTD = ? where ID = ?"),
                {colourStock - pieces, line.at(3)});
        // The product's stock is recomputed here as the sum of all of its colours, one query per
        // line.
        int sum = 0;
        SqlQuery colours(connection);
        colours.exec(QStringLiteral("select QTD from COR where ID_PROD = ?"), {line.at(7)});
        while (colours.next()) {
            sum += colours.value(0).toInt();
        }
        colours.finish();
        ExecSql(connection, QStringLiteral("update ESTOQUE set QTD = ? where ID = ?"),
                {sum, line.at(7)});
        // Every line takes a fresh ID and writes its own log row.
        ExecSql(connection,
                QStringLiteral("insert into ACOMPANHAMENTO (ID, REF, ITEM, TIPO, DATA, QTD, "
                               "ID_COR, COR, V_UNI, V_TOTAL, STATUS, DT_FILTRO) values "
                               "(?, ?, ?, 'VENDA', ?, ?, ?, ?, ?, ?, 0, ?)"),
                {NextId(connection, QStringLiteral("ACOMPANHAMENTO")), line.at(0), line.at(1),
                 BrazilianDateText(today), pieces, line.at(3), line.at(4), line.at(5), line.at(6),
                 FilterDateText(today)});
        total += ParseMoney(line.at(6).toString());
    }
    // The last bill takes the remainder so the three add up to the total: 10 splits into 3.33...,
    // 3.33... and 10 - 6.66... = 3.33....
    const QList<double> amounts = {total / 3, total / 3, total - 2 * (total / 3)};
    for (int i = 0; i < 3; ++i) {
        ExecSql(connection,
                QStringLiteral("insert into CONTASARECEBER (ID, ID_RESP, TIPO, DESPESA, NOME, "
                               "ORIGEM, DT_ENTRADA, VALOR, QTD_PARCELA, PARCELA_N, VENC, CAIXA, "
                               "STATUS) values (?, 1, 'CARTÃO', 'VENDA', ?, ?, ?, ?, 3, ?, ?, "
                               "'Loja', 0)"),
                {NextId(connection, QStringLiteral("CONTASARECEBER")), SaleOrigin(sale),
                 SaleOrigin(sale), today, FormatMoney(amounts.at(i)), QString::number(i + 1),
                 ThreeDueDates().at(i)});
    }
    // STATUS 1 marks the sale finished, the value the chart queries select.
    ExecSql(connection,
            QStringLiteral("update PONTOVENDA set STATUS = 1, ENTRADA = '0' where ID = ?"),
            {sale});
    return QStringLiteral("total %1").arg(FormatMoney(total));
}

void MeasureDetailedSale(Connection &connection, int runs, const char *where, double goalMs)
{
    // The sale is captured by reference, so each measured body finishes the sale its own prepare
    // step just created.
    int sale = 0;
    const auto prepare = [&] { sale = PrepareDetailedSale(connection); };
    // The labels are kept in byte arrays that outlive the calls receiving their constData
    // pointers; the naive variant passes 0 as its goal.
    const QByteArray ours = QStringLiteral("20-line detailed card sale, %1").arg(where).toUtf8();
    MeasureRolledBack(connection, runs, ours.constData(), goalMs, prepare,
                      [&] { return FinishDetailedSale(connection, sale); });
    const QByteArray naive =
        QStringLiteral("20-line detailed card sale row by row (naive), %1").arg(where).toUtf8();
    MeasureRolledBack(connection, runs, naive.constData(), 0, prepare,
                      [&] { return NaiveDetailedSale(connection, sale); });
}

} // namespace

int main(int argc, char *argv[])
{
    // Code that reads SalesClock takes the last generated day as today, so date-dependent screens
    // fall inside the generated history.
    SalesClock() = [] { return GeneratedLandmarks::lastDay(); };
    // The server measurement reuses MeasureDetailedSale on the server connection with a goal of 50
    // ms, against 20 ms for the embedded run below.
    return RunBenchProgram(
        argc, argv,
        {.user = QStringLiteral("benchvendas"),
         .defaultRuns = 7,
         .throughServer = [](Connection &through,
                             int runs) { MeasureDetailedSale(through, runs, "server", 50); },
         .withoutServer = "the sale through a server"},
        [](BenchSession &session) {
            Connection &connection = session.connection;
            const int runs = session.runs;
            QTemporaryDir &folder = session.folder;
            // The counts are printed first so every timing can be read against the size of the
            // database and of the month.
            std::printf(
                "%d sales, %d lines, %d sales in %s\n",
                SelectValue(connection, "select count(*) from PONTOVENDA").toInt(),
                SelectValue(connection, "select count(*) from LISTAVENDA").toInt(),
                SelectValue(connection,
                            QStringLiteral("select count(*) from PONTOVENDA where TIPO = ? "
                                           "and DT_FILTRO between ? and ?"),
                            {Sales, FilterDateText(MonthStart()), FilterDateText(MonthEnd())})
                    .toInt(),
                qPrintable(MonthStart().toString(QStringLiteral("MM/yyyy"))));

            // The lists.
            TfrmListaVendRap quick(Sales);
            // Both windows are built once and reused, so each run measures only a refresh of the
            // first screen.
            TfrmListaVendDet detailed(Sales);
            MeasureRolledBack(
                connection, runs, "TfrmListaVendRap first screen", 100, Nothing, [&] {
                    quick.list().refresh();
                    return QStringLiteral("%1 rows fetched").arg(quick.list().fetchedCount());
                });
            MeasureRolledBack(
                connection, runs, "TfrmListaVendDet first screen", 100, Nothing, [&] {
                    detailed.list().refresh();
                    return QStringLiteral("%1 rows fetched").arg(detailed.list().fetchedCount());
                });
            // Naive variants are capped at three runs with qMin, and the best-sellers one further
            // down at a single run.
            MeasureRolledBack(connection, qMin(runs, 3),
                              "list first screen, every sale read (naive)", 0, Nothing,
                              [&] { return NaiveFirstScreen(connection); });
            // Total and customer box are timed together and then each on its own.
            MeasureRolledBack(connection, runs, "list total and customer box", 400, Nothing, [&] {
                const double total = SaleListTotal(connection, {Sales, QString()});
                const QStringList names = SaleCustomers(connection);
                return QStringLiteral("total %1, %2 names")
                    .arg(FormatMoney(total))
                    .arg(names.size());
            });
            MeasureRolledBack(connection, runs, "  of which the total", 0, Nothing, [&] {
                return FormatMoney(SaleListTotal(connection, {Sales, QString()}));
            });
            MeasureRolledBack(connection, runs, "  of which the customer box", 0, Nothing, [&] {
                return QStringLiteral("%1 names").arg(SaleCustomers(connection).size());
            });
            MeasureRolledBack(connection, qMin(runs, 3), "list total and customer box (naive)", 0,
                              Nothing, [&] { return NaiveTotalAndCustomers(connection, {}, {}); });
            MeasureRolledBack(connection, runs, "TfrmListaVendRap opened (screen, total, names)",
                              500, Nothing, [] { return OpenList<TfrmListaVendRap>(); });
            // The filter is applied to the same quick window refreshed above.
            MeasureRolledBack(
                connection, runs, "one month's date filter and total", 50, Nothing, [&] {
                    quick.filterByDates(MonthStart(), MonthEnd());
                    return QStringLiteral("%1 rows fetched").arg(quick.list().fetchedCount());
                });
            MeasureRolledBack(
                connection, qMin(runs, 3), "one month's filter and total (naive)", 0, Nothing,
                [&] { return NaiveTotalAndCustomers(connection, MonthStart(), MonthEnd()); });

            // The month's list print.
            const SaleListScope month{Sales, MonthFilter()};
            // The print is kept after the last computed run, and the PDF measurement below lays
            // out that result, so it has to come after this one.
            SaleListPrint print;
            MeasureRolledBack(
                connection, runs, "one month's list print computed", 100, Nothing, [&] {
                    print = ReadSaleListPrint(connection, month, true, MonthStart(), MonthEnd());
                    return QStringLiteral("%1 sales, total %2, cost %3")
                        .arg(print.sales.size())
                        .arg(FormatMoney(print.sums.total), FormatMoney(print.sums.cost));
                });
            MeasureRolledBack(connection, runs, "  of which the sums", 0, Nothing, [&] {
                return FormatMoney(
                    ComputeSaleListSums(connection, month, true, MonthStart(), MonthEnd()).cost);
            });
            MeasureRolledBack(connection, runs, "  of which the sales listed", 0, Nothing, [&] {
                return QStringLiteral("%1 sales").arg(ReadSaleList(connection, month).size());
            });
            MeasureRolledBack(connection, qMin(runs, 2), "one month's list print computed (naive)",
                              0, Nothing, [&] { return NaiveListPrint(connection); });
            const QString pdf = folder.filePath(QStringLiteral("lista.pdf"));
            // The PDF file is overwritten on each run and its size is read after writing.
            MeasureRolledBack(connection, qMin(runs, 3), "one month's list print to PDF", 1000,
                              Nothing, [&] {
                                  const ReportDocument document =
                                      BuildReport(SaleListLayout(print), SaleListPrintRows(print));
                                  WriteReportPdf(document, pdf);
                                  return QStringLiteral("%1 pages, %2 kB")
                                      .arg(document.pages.size())
                                      .arg(QFileInfo(pdf).size() / 1024);
                              });

            // The analysis.
            MeasureRolledBack(
                connection, qMin(runs, 3), "TfrmMaisVendidos (best sellers, progress)", 2000,
                Nothing, [] {
                    TfrmMaisVendidos window;
                    window.show();
                    // The events processed after show let the window fill before its rows are
                    // counted.
                    QApplication::processEvents();
                    return QStringLiteral("%1 products").arg(window.rows().recordCount());
                });
            MeasureRolledBack(connection, 1, "best sellers, a query per product (naive)", 0,
                              Nothing, [&] { return NaiveBestSellers(connection); });
            MeasureRolledBack(connection, runs, "TfrmVendaAnual (the chart)", 100, Nothing, [] {
                TfrmVendaAnual window;
                window.show();
                QApplication::processEvents();
                return QStringLiteral("%1 series").arg(window.chart()->series().size());
            });
            MeasureRolledBack(connection, runs, "  of which the month sums", 0, Nothing, [&] {
                const QList<double> sums =
                    MonthSums(connection, AnnualChartPeriod(GeneratedLandmarks::lastDay()));
                return QStringLiteral("December %1").arg(FormatMoney(sums.at(11)));
            });
            MeasureRolledBack(connection, qMin(runs, 3), "the chart's month sums (naive)", 0,
                              Nothing, [&] { return NaiveChart(connection); });

            // The embedded detailed sale runs last, after all the list and analysis measurements.
            MeasureDetailedSale(connection, runs, "embedded", 20);
        });
}
