// Times of the cost, price, forecast and stock report windows and actions on
// the generated database (10,000 products and 1,000,000 log lines at scale
// 1), in a copy of its own so the database stays as generated for the other
// benchmarks. Each run's preparation commits before the timed work, which
// commits too.
//
//   SC_BENCH_DATABASE=/path/to/copy.fdb [SC_BENCH_PRICING_ONLY=text] bench_pricing [RUNS]

#include "bench/benchmeasure.h"
#include "bench/benchprogram.h"
#include "data/clientdataset.h"
#include "data/configini.h"
#include "data/datasetops.h"
#include "data/dmconexao.h"
#include "data/money.h"
#include "pricing/forecastdata.h"
#include "pricing/forecastwindows.h"
#include "pricing/generalreport.h"
#include "pricing/movementhistory.h"
#include "pricing/pricedata.h"
#include "pricing/pricingsql.h"
#include "pricing/reportdata.h"
#include "pricing/stockprints.h"
#include "reports/reportbuilder.h"
#include "stock/stocknames.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Pages this attachment wrote so far: a commit writes each page it changed,
// one synchronous write at a time, so this is what a load-free run costs.
qint64 PageWrites(Connection &connection)
{
    // MON$ figures are counters kept for the whole attachment, so a single reading means little;
    // runOnce reads this value before and after the timed work and keeps only the difference.
    return SelectValue(connection,
                       QStringLiteral("select s.MON$PAGE_WRITES "
                                      "from MON$ATTACHMENTS a join MON$IO_STATS s "
                                      "on s.MON$STAT_ID = a.MON$STAT_ID "
                                      "where a.MON$ATTACHMENT_ID = CURRENT_CONNECTION"))
        .toLongLong();
}

// Runs each action several times and prints the median time and the median count of pages written.
// measure times one form; compare times two forms in alternating order so that both see the same
// database state.
struct Bench
{
    // Setup, the timed work and the page counter all use this one connection, which must outlive
    // the Bench.
    Connection &connection;
    // Both measure and compare repeat a form this many times. compare does this for each of its
    // two forms, so it makes twice as many runs in all.
    int runs;
    QString only; // measures whose name holds this text; every one when empty

    // A form is the pair of callables that runOnce executes. Each one runs in its own transaction,
    // and that transaction is committed.
    struct Form
    {
        std::function<void()> setup; // untimed, committed before the work
        // Timed, and committed inside the timed span. The text it returns is what print shows.
        std::function<QString()> work;
    };
    // Holds one entry per run in times and writes. said keeps only the text of the last run,
    // because each run overwrites it.
    struct Runs
    {
        // Milliseconds, with fractions.
        QList<double> times;
        // Pages written during each run's work and its commit, as the difference of two PageWrites
        // readings.
        QList<double> writes;
        QString said;
    };

    // Uses a case-sensitive substring match. For example, SC_BENCH_PRICING_ONLY=sorted selects
    // both title-click comparisons and the "opened, then sorted" measure.
    bool wanted(const char *name) const
    {
        return only.isEmpty() || QString::fromUtf8(name).contains(only);
    }

    // The order matters: setup is committed first, then the old versions are read away, then the
    // counter and timer start. That leaves only the work and its commit in both figures.
    void runOnce(const Form &form, Runs &into)
    {
        {
            // Setup gets a transaction of its own so that neither its writes nor its commit are
            // counted against the timed work.
            TransactionScope prepared(connection);
            form.setup();
            prepared.commit();
        }
        // The old versions earlier runs left are cleared by whoever reads
        // them next: read them here, so no run pays for another's.
        for (const char *table : {"ESTOQUE", "COR", "CUSTOS"}) {
            // The count itself is discarded. These are the three tables that the product removal
            // deletes from.
            SelectValue(connection, QStringLiteral("select count(*) from %1").arg(table));
        }
        // The counter is read before the timer starts, so this query is never timed. It is still
        // counted between the two readings only if it writes pages.
        const qint64 writtenBefore = PageWrites(connection);
        QElapsedTimer timer;
        timer.start();
        {
            TransactionScope scope(connection);
            into.said = form.work();
            scope.commit();
        }
        // Converts nanoseconds to milliseconds. For example, 12,345,678 ns becomes 12.345678 ms.
        // The span includes opening the transaction and the commit.
        into.times << timer.nsecsElapsed() / 1e6;
        // The difference of the two cumulative readings. The second reading is taken after the
        // commit, so the commit's page writes are included.
        into.writes << double(PageWrites(connection) - writtenBefore);
        // Events queued by the work are handled only after both readings. This keeps them out of
        // this run's time and before the next run's setup.
        QApplication::processEvents();
    }

    // Prints the median time and the median page count for one form. If goalMs is positive, the
    // goal is shown, and ", SLOWER" is added when the median is above it. For example, a median of
    // 120 ms against a goal of 100 is marked. A goal of 0 prints no goal at all, which is how the
    // naive rows appear.
    static void print(const QString &name, double goalMs, const Runs &runs)
    {
        const double median = Median(runs.times);
        // The median page count is truncated to a whole number by the qint64 cast.
        const QString text =
            QStringLiteral("%1; %2 pages written").arg(runs.said).arg(qint64(Median(runs.writes)));
        if (goalMs > 0) {
            std::printf("%-62s %8.1f ms (goal %4.0f ms%s)  %s\n", qPrintable(name), median, goalMs,
                        median <= goalMs ? "" : ", SLOWER", qPrintable(text));
        } else {
            // The blanks take the width of the goal text, so the result columns line up with the
            // goal rows.
            std::printf("%-62s %8.1f ms                  %s\n", qPrintable(name), median,
                        qPrintable(text));
        }
    }

    // Does nothing when the filter excludes the name. Otherwise each run gets a fresh Form built
    // from the same setup and work.
    void measure(const char *name, double goalMs, const std::function<void()> &setup,
                 const std::function<QString()> &work)
    {
        if (!wanted(name)) {
            return;
        }
        Runs result;
        for (int run = 0; run < runs; ++run) {
            runOnce({setup, work}, result);
        }
        print(QString::fromUtf8(name), goalMs, result);
    }

    // Ours and the naive form take turns, each going first every other run,
    // so neither meets the pages only the other has filled or emptied.
    void compare(const char *name, double goalMs, const Form &ours, const Form &naive)
    {
        // The filter is checked against the base name only, so the " (naive)" row is printed
        // whenever ours is.
        if (!wanted(name)) {
            return;
        }
        Runs oursRuns;
        Runs naiveRuns;
        for (int run = 0; run < runs; ++run) {
            // Even runs put ours first. With RUNS=3 the order is ours/naive, naive/ours,
            // ours/naive.
            if (run % 2 == 0) {
                runOnce(ours, oursRuns);
                runOnce(naive, naiveRuns);
            } else {
                runOnce(naive, naiveRuns);
                runOnce(ours, oursRuns);
            }
        }
        print(QString::fromUtf8(name), goalMs, oursRuns);
        // Goal 0, so the naive row never shows a goal or ", SLOWER".
        print(QString::fromUtf8(name) + QStringLiteral(" (naive)"), 0, naiveRuns);
    }
};

} // namespace

// The forms these actions had before: each row locked and then written, the
// totals in a second pass, the products to remove listed under lock and
// removed by lists of IDs, every money text stripped once per use.
namespace naive {

// Builds an SQL expression giving a signed number with two decimals, a comma as separator, a
// leading zero below 10 and " %". For example, -5.5 gives "-05,50 %": abs gives "5.50", the dot
// becomes a comma, and '-' and '0' are put in front.
QString MarginText(const QString &expression)
{
    // arg replaces every %1 in the template below, so this cast appears four times in the
    // resulting SQL.
    const QString value = QStringLiteral("cast(%1 as numeric(18,2))").arg(expression);
    return QStringLiteral("(case when %1 < 0 then cast('-' as varchar(1)) else '' end || "
                          "case when abs(%1) < 10 then cast('0' as varchar(1)) else '' end || "
                          "replace(cast(abs(%1) as varchar(40)), '.', ',') || ' %')")
        .arg(value);
}

// Runs one execute block over the sector's rows, locking each row before writing its new price and
// margin. The new price is the old one plus percent of it; for example, 50 with 10 gives 55. The
// block stops at the first row whose texts are unreadable, and rows already written stay written.
int UpdateSectorPrices(Connection &connection, const QString &sector, double percent)
{
    const QString block =
        QStringLiteral(
            "execute block (v_percent double precision = ?, v_sector varchar(20) = ?) "
            "returns (bad_ref varchar(25), written integer) as "
            "declare v_id integer; declare v_ref varchar(25); declare v_price varchar(40); "
            "declare v_cost varchar(40); declare v_old double precision; "
            "declare v_paid double precision; declare v_new double precision; "
            "begin "
            "written = 0; "
            "for select ID, coalesce(REF, ''), %1, %2 from ESTOQUE "
            "where ID > 0 and SETOR = :v_sector with lock "
            "into :v_id, :v_ref, :v_price, :v_cost do "
            "begin "
            "if (not (%3 and %4)) then begin bad_ref = v_ref; leave; end "
            "v_old = %5; v_paid = %6; "
            "v_new = v_old + v_old * v_percent / 100; "
            "update ESTOQUE set PRECO_VENDA = %7, M_LUCRO = %8 where ID = :v_id; "
            "written = written + 1; "
            "end "
            "suspend; "
            "end")
            .arg(SqlMoneyDigits(QStringLiteral("PRECO_VENDA")),
                 SqlMoneyDigits(QStringLiteral("CUSTO")),
                 SqlDigitsReadable(QStringLiteral("v_price")),
                 SqlDigitsReadable(QStringLiteral("v_cost")),
                 SqlMoneyFromDigits(QStringLiteral("v_price")),
                 SqlMoneyFromDigits(QStringLiteral("v_cost")),
                 SqlTwoDecimals(QStringLiteral(":v_new")),
                 MarginText(QStringLiteral(":v_new * (:v_old - :v_paid) / 100")));
    SqlQuery query(connection);
    // Binds the values in the order of the block's input parameters: percent, then sector.
    query.exec(block, {percent, sector});
    // Column 1 is the written count. The block always suspends once, so an empty sector returns 0.
    // The refused REF in column 0 is dropped.
    return query.next() ? query.value(1).toInt() : 0;
}

// Takes two passes. The block rewrites each T_VENDA whose text differs from its recomputed total,
// and a second query then sums cost, sale and pieces again.
StockTotals SaleTotals(Connection &connection)
{
    const QString block =
        QStringLiteral("execute block returns (written integer) as "
                       "declare v_id integer; declare v_old varchar(40); "
                       "declare v_total double precision; declare v_new varchar(40); "
                       "begin "
                       "written = 0; "
                       "for select ID, coalesce(QTD, 0) * %1, T_VENDA from ESTOQUE "
                       "where ID > 0 into :v_id, :v_total, :v_old do "
                       "begin "
                       "v_new = %2; "
                       "if (v_new is distinct from v_old) then begin "
                       "update ESTOQUE set T_VENDA = :v_new where ID = :v_id; "
                       "written = written + 1; "
                       "end "
                       "end "
                       "suspend; "
                       "end")
            .arg(SqlMoneyValue(QStringLiteral("PRECO_VENDA")),
                 SqlNumberText(QStringLiteral("v_total")));
    {
        SqlQuery query(connection);
        query.exec(block);
        // Fetches the single row the block suspends after its loop. Its written count is not used.
        query.next();
    }
    SqlQuery query(connection);
    // ID + 0 keeps any index on ID out of this condition. Rows with a null QTD count as zero
    // pieces.
    query.exec(QStringLiteral("select coalesce(sum(coalesce(QTD, 0) * %1), 0), "
                              "coalesce(sum(coalesce(QTD, 0) * %2), 0), coalesce(sum(QTD), 0) "
                              "from ESTOQUE where ID + 0 > 0")
                   .arg(SqlMoneyValue(QStringLiteral("CUSTO")),
                        SqlMoneyValue(QStringLiteral("PRECO_VENDA"))));
    // Left default-constructed if no row comes back. Otherwise the three sums go into the members
    // in the order cost, sale, pieces.
    StockTotals totals;
    if (query.next()) {
        totals = {query.value(0).toDouble(), query.value(1).toDouble(), query.value(2).toDouble()};
    }
    return totals;
}

// Removes only even IDs in the range from just above fromId up to toId whose QTD is below 1 and
// whose ATUALIZADO is at least 183 days old. They are first listed under lock, then deleted by ID
// from three tables.
int RemoveOldEmptyProducts(Connection &connection, int fromId, int toId, const QDate &today)
{
    QList<int> ids;
    {
        SqlQuery query(connection);
        // The cutoff is 183 days before today, inclusive.
        query.exec(QStringLiteral("select ID from ESTOQUE where ID + 0 > 0 "
                                  "and (ID > ? and ID <= ? and mod(ID, 2) = 0) "
                                  "and coalesce(QTD, 0) < 1 and ATUALIZADO <= ? with lock"),
                   {fromId, toId, today.addDays(-183)});
        while (query.next()) {
            ids << query.value(0).toInt();
        }
    }
    // Rows holding the product's ID in CUSTOS and COR are deleted before the ESTOQUE row itself.
    const QList<std::pair<QString, QString>> tables = {
        {QStringLiteral("CUSTOS"), QStringLiteral("ID_PROD")},
        {QStringLiteral("COR"), QStringLiteral("ID_PROD")},
        {QStringLiteral("ESTOQUE"), QStringLiteral("ID")}};
    for (const auto &[table, column] : tables) {
        // Chunks of 500 IDs: 1,000 IDs make two deletes per table, six in all, and 1,001 make
        // three per table.
        for (int first = 0; first < ids.size(); first += 500) {
            const QList<int> part = ids.mid(first, 500);
            QVariantList values;
            for (int id : part) {
                values << id;
            }
            // One placeholder per ID in the chunk, so a shorter last chunk gets a shorter list.
            ExecSql(connection,
                    QStringLiteral("delete from ") + table + QStringLiteral(" where ") + column +
                        QStringLiteral(" in (") +
                        QStringList(part.size(), QStringLiteral("?")).join(QLatin1Char(',')) +
                        QLatin1Char(')'),
                    values);
        }
    }
    // Returns the number of IDs listed, not the number of rows the deletes reported.
    return int(ids.size());
}

// Recomputes only products with a non-empty weekly production and a positive value of it. The need
// is p·g·cycle/7 and the weeks are s/(p·g). For example, p 100, g 0,3, cycle 14 and s 30 give need
// 60,00 and weeks 1,00. A row is written only if either text changed.
int RefreshProductForecasts(Connection &connection, double cycleDays)
{
    const QString block =
        QStringLiteral(
            "execute block (v_cycle double precision = ?) returns (written integer) as "
            "declare v_id integer; declare v_p double precision; declare v_g double precision; "
            "declare v_s double precision; declare v_old_need varchar(40); "
            "declare v_old_weeks varchar(40); declare v_need varchar(40); "
            "declare v_weeks varchar(40); "
            "begin "
            "written = 0; "
            "for select ID, %1, %2, %3, PREV_COMPRA, TEMPO_REST from ESTOQUE "
            "where ID > 0 and coalesce(PRODUCAO_SEMANAL, '') <> '' "
            "into :v_id, :v_p, :v_g, :v_s, :v_old_need, :v_old_weeks do "
            "begin "
            "if (v_p > 0) then begin "
            "v_need = v_old_need; "
            "if (v_g > 0) then v_need = %4; "
            "if (v_p * v_g = 0) then v_weeks = ''; else v_weeks = %5; "
            "if (v_need is distinct from v_old_need or v_weeks is distinct from v_old_weeks) "
            "then begin "
            "update ESTOQUE set PREV_COMPRA = :v_need, TEMPO_REST = :v_weeks where ID = :v_id; "
            "written = written + 1; "
            "end "
            "end "
            "end "
            "suspend; "
            "end")
            .arg(SqlMoneyValue(QStringLiteral("PRODUCAO_SEMANAL")),
                 SqlMoneyValue(QStringLiteral("GASTO_PECA")),
                 SqlMoneyValue(QStringLiteral("T_KG")),
                 SqlTwoDecimals(QStringLiteral("v_p * v_g * (v_cycle / 7)")),
                 SqlTwoDecimals(QStringLiteral("v_s / (v_p * v_g)")));
    SqlQuery query(connection);
    query.exec(block, {cycleDays});
    // Column 0 is the count of rows written. The single suspend makes 0 the answer when nothing
    // changed.
    return query.next() ? query.value(0).toInt() : 0;
}

// A title click as it was: the shared dataset sorted without a tie-breaker
// and the product found again by reading every row down to it.
QString SortByTitle(ClientDataSet &products, const QString &field)
{
    // Saved before the reload so the same product can be found again afterwards.
    const QVariant ref = products.value(QStringLiteral("REF"));
    // The field name is pasted into the SQL text, so it must be a column name. Here it is only
    // ever one of the two fixed names from main.
    products.setCommandText(QStringLiteral("select * from ESTOQUE where ID>0 order by ") + field +
                            QStringLiteral(" ASC"));
    products.refresh();
    products.locate(QStringLiteral("REF"), ref);
    // Lets queued events run inside the timed work, as the click in ours does.
    QApplication::processEvents();
    // Uses the same text form as ours, so the two rows printed can be compared directly.
    return QStringLiteral("%1 at row %2")
        .arg(products.text(QStringLiteral("REF")))
        .arg(products.recNo());
}

} // namespace naive

int main(int argc, char *argv[])
{
    // Source::Copy has every run write into the benchmark's own copy of the database. Work and
    // setup commit there.
    return RunBenchProgram(
        argc, argv, {.user = QStringLiteral("benchpricing"), .source = BenchProgram::Source::Copy},
        [](BenchSession &session) {
            Connection &connection = session.connection;
            const int runs = session.runs;
            // Shared with the windows. The title-click forms read this dataset's current REF and
            // row after sorting.
            ClientDataSet &products = SharedDataSet(StockProductsDataSet);
            ClientDataSet &log = SharedDataSet(StockFollowUpDataSet);
            // Unset or empty means every measure runs.
            Bench bench{connection, runs, qEnvironmentVariable("SC_BENCH_PRICING_ONLY")};
            const int lines =
                SelectValue(connection, "select count(*) from ACOMPANHAMENTO").toInt();
            std::printf("%d products, %d log lines\n",
                        SelectValue(connection, "select count(*) from ESTOQUE").toInt(), lines);

            // The window is built, shown and destroyed inside the timed work. The result is
            // Label2's text.
            bench.measure("general report opens with its piece total", 100, Nothing, [&] {
                TfrmRelGeral window;
                window.show();
                QApplication::processEvents();
                return window.findChild<QLabel *>(QStringLiteral("Label2"))->text();
            });
            {
                // One window stays open for both comparisons, so only the sorting is timed and not
                // the opening.
                TfrmRelGeral window;
                window.show();
                QApplication::processEvents();
                // Ours and the earlier form take turns on the same open window.
                for (const auto &[name, field] :
                     {std::pair{"general report sorted by sale price (a title click)",
                                QStringLiteral("PRECO_VENDA")},
                      std::pair{"general report sorted by item (a title click)",
                                QStringLiteral("ITEM")}}) {
                    // Captured by value in both lambdas below.
                    const QString sortField = field;
                    bench.compare(name, 100,
                                  {Nothing,
                                   [&window, &products, sortField] {
                                       // Both forms sort the same shared products dataset, so each
                                       // run starts from the order the previous run left.
                                       window.DBGrid1TitleClick(sortField);
                                       QApplication::processEvents();
                                       return QStringLiteral("%1 at row %2")
                                           .arg(products.text(QStringLiteral("REF")))
                                           .arg(products.recNo());
                                   }},
                                  {Nothing, [&products, sortField] {
                                       return naive::SortByTitle(products, sortField);
                                   }});
                }
            }
            // The window is built but never shown. The time covers its construction plus one sort,
            // hence the larger goal.
            bench.measure("general report opened, then sorted by sale price", 200, Nothing, [&] {
                TfrmRelGeral window;
                window.DBGrid1TitleClick(QStringLiteral("PRECO_VENDA"));
                return products.text(QStringLiteral("REF"));
            });
            // Puts the shared dataset back into ID order after the title clicks, so the measures
            // that follow do not start from a sorted view.
            products.setCommandText(
                QStringLiteral("select * from ESTOQUE where ID>0 order by id ASC"));
            products.refresh();
            bench.measure("history of one product opens", 100, Nothing, [&] {
                TfrmMovProduto window;
                window.show();
                QApplication::processEvents();
                // Reports how many log rows the shared dataset has fetched so far.
                return QStringLiteral("%1 lines fetched").arg(log.fetchedCount());
            });
            bench.measure("movement filter dialog opens with its types", 100, Nothing, [&] {
                TfrmFiltroMov dialog(nullptr);
                dialog.show();
                QApplication::processEvents();
                return QStringLiteral("%1 types")
                    .arg(dialog.findChild<QComboBox *>(QStringLiteral("ComboBox1"))->count());
            });
            // The newest ENTRADA date, as the text stored in DT_FILTRO.
            const QString last =
                SelectValue(connection,
                            "select max(DT_FILTRO) from ACOMPANHAMENTO where TIPO = 'ENTRADA'")
                    .toString();
            // Keeps the year and month of a YYYY-MM-DD text and sets the day to 01. If there are
            // no ENTRADA lines, last is empty and this becomes just "01".
            const QString monthStart = last.left(8) + QStringLiteral("01");
            bench.measure("a month of ENTRADA filtered, with its totals", 100, Nothing, [&] {
                // Dates are compared as texts, which orders them correctly only while they keep
                // the year-month-day form.
                ApplyFilter(log, QStringLiteral("TIPO ='ENTRADA' AND  DT_FILTRO >='") +
                                     monthStart + QStringLiteral("' and DT_FILTRO <='") + last +
                                     QStringLiteral("'"));
                // Totals come from the condition the filter just set on the log.
                const MovementTotals totals =
                    ComputeMovementTotals(connection, *DataSetCondition(log));
                return QStringLiteral("%1 pieces, R$ %2").arg(totals.quantity).arg(totals.value);
            });
            // The windows refresh with the cycle of the settings file.
            WriteCycle(QStringLiteral("14"));
            // Setup brings every forecast up to date with cycle 14 and commits. The window's
            // refresh is then timed from that same state on every run.
            bench.measure(
                "forecast window opens, refresh of every product", 100,
                [&] { RefreshProductForecasts(connection, {}, 14); },
                [&] {
                    TfrmPrev window(QStringLiteral("Tecido"));
                    window.show();
                    QApplication::processEvents();
                    return QString();
                });
            // After the refresh, setup writes weekly production '100' and piece use '0,3' on every
            // ID up to 2,000, in the comma form the money texts use.
            bench.measure(
                "forecast window opens, 2,000 forecasts rewritten", 200,
                [&] {
                    RefreshProductForecasts(connection, {}, 14);
                    ExecSql(connection,
                            "update ESTOQUE set PRODUCAO_SEMANAL = '100', GASTO_PECA = "
                            "'0,3' where ID <= 2000");
                },
                [&] {
                    TfrmPrev window(QStringLiteral("Tecido"));
                    window.show();
                    QApplication::processEvents();
                    return QString();
                });
            // Shared setup for both forms. Each run's work therefore starts with every forecast
            // already current, and the text shows how many rows each form still wrote.
            const auto refreshed = [&] { RefreshProductForecasts(connection, {}, 14); };
            bench.compare("forecast refresh of every product, nothing changed", 100,
                          {refreshed,
                           [&] {
                               return QStringLiteral("%1 written")
                                   .arg(RefreshProductForecasts(connection, {}, 14));
                           }},
                          {refreshed, [&] {
                               return QStringLiteral("%1 written")
                                   .arg(naive::RefreshProductForecasts(connection, 14));
                           }});
            // There is no setup, so every run raises the same prices again: 100 becomes 110 and
            // then 121. Ours takes the percent as text and reports the REF it refused at; the
            // naive form takes a number and reports only the count.
            bench.compare(
                "10 % on every \"Vendas\" price", 300,
                {Nothing,
                 [&] {
                     const SectorUpdate result = UpdateSectorPrices(
                         connection, QStringLiteral("Vendas"), QStringLiteral("10"));
                     return QStringLiteral("%1 prices, refused at \"%2\"")
                         .arg(result.updated)
                         .arg(result.ref);
                 }},
                {Nothing, [&] {
                     return QStringLiteral("%1 prices")
                         .arg(naive::UpdateSectorPrices(connection, QStringLiteral("Vendas"), 10));
                 }});
            // Every T_VENDA is written by the first run and rewritten by none after
            // it, as a user printing the report twice sees.
            bench.compare(
                "report totals and T_VENDA of every product", 400,
                {Nothing,
                 [&] {
                     StockTotals totals;
                     // The totals come back through the pointer; the return value is the count of
                     // T_VENDA rows written.
                     const int written = WriteSaleTotals(connection, {}, &totals);
                     return QStringLiteral("%1 pieces, %2 written")
                         .arg(totals.pieces)
                         .arg(written);
                 }},
                {Nothing, [&] {
                     // Reports only the pieces; the naive form's written count is not shown.
                     return QStringLiteral("%1 pieces").arg(naive::SaleTotals(connection).pieces);
                 }});
            // The k-th run of each form empties the odd (ours) or even (naive)
            // IDs of the k-th range of 2,000: the run before removed its own.
            int oursRange = 0;
            // Post-incremented by the naive work in the same way as oursRange.
            int naiveRange = 0;
            // Marks one parity of range as emptied 400 days ago, which is well past the 183-day
            // cutoff. For example, range 1 with parity 1 covers the odd IDs from 2,001 to 3,999,
            // which is 1,000 products.
            const auto emptyRange = [&](int range, int parity) {
                ExecSql(connection,
                        "update ESTOQUE set QTD = 0, ATUALIZADO = ? "
                        "where ID > ? and ID <= ? and mod(ID, 2) = ?",
                        {QDate::currentDate().addDays(-400), range * 2000, range * 2000 + 2000,
                         parity});
            };
            const auto removedText = [](int removed) {
                return QStringLiteral("%1 removed").arg(removed);
            };
            // Setup reads each counter before its own work increments it, so every run gets a new
            // range. The earlier runs have already removed their own ranges.
            bench.compare(
                "removing 1,000 old empty products", 500,
                {[&] { emptyRange(oursRange, 1); },
                 [&] {
                     // Reads the range first: run 0 uses 0 to 2,000 and leaves the counter at 1
                     // for the next setup.
                     const int from = oursRange++ * 2000;
                     // Ours receives the range as condition text plus its bound values, with
                     // parity 1 selecting odd IDs.
                     return removedText(RemoveOldEmptyProducts(
                         connection,
                         {"ID > ? and ID <= ? and mod(ID, 2) = ?", {from, from + 2000, 1}},
                         QDate::currentDate()));
                 }},
                {[&] { emptyRange(naiveRange, 0); },
                 [&] {
                     // The naive removal always takes even IDs, which is why its setup uses parity
                     // 0.
                     const int from = naiveRange++ * 2000;
                     return removedText(naive::RemoveOldEmptyProducts(
                         connection, from, from + 2000, QDate::currentDate()));
                 }});
            // The layout is built from the CDSempresa dataset and the price rows. The time covers
            // both reading the rows and laying them out.
            bench.measure("price table laid out", 1000, Nothing, [&] {
                const ReportDocument document =
                    BuildReport(PriceTableLayout(SharedDataSet(QStringLiteral("CDSempresa"))),
                                PriceTableRows(connection));
                return QStringLiteral("%1 pages").arg(document.pageCount());
            });
        });
}
