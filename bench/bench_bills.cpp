// The bills windows and the late fees on the generated database (100,000
// bills each side at scale 1, most of them paid). Each window is opened as
// the menu opens it; every run's writes are rolled back, so the first late-fee
// update of the day is measured each time. The receivables window writes its
// fees aside: its first opening is measured with yesterday's fees committed
// before each run, and the write aside timed to its commit. Rates are set on the copy when it
// has none, so every overdue receivable's fees change at that update. The
// day's fees are then written for good once (the copy is changed), and the
// second opening measured.
//
//   SC_BENCH_DATABASE=/path/to/copy.fdb bench_bills [RUNS]

#include "accounts/agendapag.h"
#include "accounts/billoperations.h"
#include "accounts/billwindows.h"
#include "bench/benchmeasure.h"
#include "bench/benchprogram.h"
#include "data/backgroundwork.h"
#include "data/clientdataset.h"
#include "data/datasetops.h"
#include "data/dmconexao.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

namespace {

template <typename Window> QString OpenWindow()
{
    Window window;
    window.show();
    QApplication::processEvents();
    return QString();
}

// Shows how many rows the shared dataset fetched to open the window.
template <typename Window> std::function<QString()> Opening(const QString &dataset)
{
    return [dataset] {
        OpenWindow<Window>();
        return QStringLiteral("%1 rows fetched").arg(SharedDataSet(dataset).fetchedCount());
    };
}

// Every open receivable read and written back one statement each.
int NaiveLateFees(Connection &connection, const QDate &today)
{
    const LateFeeRates rates = CurrentLateFeeRates(connection);
    SqlQuery rows(connection);
    rows.exec(QStringLiteral("select ID, VALOR, VENC from CONTASARECEBER where STATUS = 0"));
    struct Row
    {
        int id;
        LateFee fee;
    };
    QList<Row> fees;
    while (rows.next()) {
        fees << Row{rows.value(0).toInt(), ComputeLateFee(rows.value(1).toString(),
                                                          rows.value(2).toDate(), today, rates)};
    }
    rows.finish();
    for (const Row &row : std::as_const(fees)) {
        ExecSql(connection,
                QStringLiteral("update CONTASARECEBER set MULTA = ?, JUROS = ?, A_RECEBER = ? "
                               "where ID = ?"),
                {row.fee.fine, row.fee.interest, row.fee.amountDue, row.id});
    }
    return int(fees.size());
}

// A rolled-back run leaves its row versions behind for the next reader to
// remove. Every receivable is read here in an action of its own, untimed, so
// each run starts from collected rows, as a shop's first opening of the day
// finds them: it is the same for every form measured.
void CollectReceivables(Connection &connection)
{
    RunAction(connection, [&] {
        SelectValue(connection, QStringLiteral("select count(*) from CONTASARECEBER "
                                               "where VENC is null or VENC is not null"));
    });
}

// Database pages this attachment has written so far (a transaction's count
// joins the attachment's when it ends).
qint64 PagesWritten(Connection &connection)
{
    return SelectValue(connection,
                       QStringLiteral("select i.MON$PAGE_WRITES from MON$ATTACHMENTS a "
                                      "join MON$IO_STATS i on i.MON$STAT_ID = a.MON$STAT_ID "
                                      "where a.MON$ATTACHMENT_ID = CURRENT_CONNECTION"))
        .toLongLong();
}

// Open receivables whose stored fees are not known to hold that day.
int StaleFees(Connection &connection, const QDate &today)
{
    return SelectValue(connection,
                       QStringLiteral("select count(*) from CONTASARECEBER where "
                                      "IIF(STATUS = 0, COALESCE(FEES_UNTIL, DATE '1900-01-01'), "
                                      "DATE '9999-12-31') < ?"),
                       {today})
        .toInt();
}

// Processor time of the whole process, the embedded engine's included
// (less disturbed than the clock by others using the machine).
double ProcessCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Forms of one work measured in turn, run after run, so a machine busy for
// a moment slows them alike.
struct Form
{
    const char *name;
    double goalMs;
    std::function<QString()> work;
};

// MeasureRolledBack over collected receivables, each form with the pages its
// last run wrote (its rollback, which only marks it undone, included).
void MeasureCollected(Connection &connection, int runs, const QList<Form> &forms)
{
    QList<QList<double>> times(forms.size());
    QList<QList<double>> processor(forms.size());
    QStringList said(forms.size());
    QList<qint64> pages(forms.size());
    for (int run = 0; run < runs; ++run) {
        for (qsizetype form = 0; form < forms.size(); ++form) {
            CollectReceivables(connection);
            const qint64 before = PagesWritten(connection);
            {
                TransactionScope scope(connection);
                const double cpu = ProcessCpuMs();
                QElapsedTimer timer;
                timer.start();
                said[form] = forms.at(form).work();
                times[form] << timer.nsecsElapsed() / 1e6;
                processor[form] << ProcessCpuMs() - cpu;
            }
            pages[form] = PagesWritten(connection) - before;
        }
    }
    CollectReceivables(connection);
    for (qsizetype form = 0; form < forms.size(); ++form) {
        ReportTimes(forms.at(form).name, times.at(form), forms.at(form).goalMs,
                    QStringLiteral("%1, %2 pages written, %3 ms of processor")
                        .arg(said.at(form))
                        .arg(pages.at(form))
                        .arg(Median(processor.at(form)), 0, 'f', 0));
    }
}

// The floor of the first update: the same rows written by one plain update
// with constant values, nothing computed or compared.
int PlainUpdateOfOpenReceivables(Connection &connection, const QDate &today)
{
    SqlQuery query(connection);
    query.exec(QStringLiteral("update CONTASARECEBER set MULTA = '12,34', JUROS = '56,78', "
                              "A_RECEBER = '1234,56', FEES_UNTIL = ? where STATUS = 0"),
               {today});
    return int(query.numRowsAffected());
}

// "QUITAR TODAS" over the 50 open bills due first, each posted to the cash
// book, as the window's settle-all runs it.
void MeasureSettleFifty(Connection &connection, int runs, const char *via, double goalMs)
{
    for (const BillTable table : {BillTable::Payables, BillTable::Receivables}) {
        const QString name = QStringLiteral("\"QUITAR TODAS\" of 50 %1, %2")
                                 .arg(table == BillTable::Payables ? QStringLiteral("payables")
                                                                   : QStringLiteral("receivables"),
                                      QString::fromLatin1(via));
        SettleManyOptions options;
        SqlQuery open(connection);
        open.exec(QStringLiteral("select first 50 ID, CAIXA from %1 where STATUS = 0 "
                                 "order by %1.VENC")
                      .arg(BillTableName(table)));
        while (open.next()) {
            options.lines << SettlementLine{open.value(0).toInt(), QDate(),
                                            open.value(1).toString()};
        }
        open.finish();
        const QByteArray title = name.toUtf8();
        MeasureRolledBack(connection, runs, title.constData(), goalMs, Nothing, [&] {
            return QStringLiteral("%1 bills settled").arg(SettleBills(connection, table, options));
        });
    }
}

} // namespace

int main(int argc, char *argv[])
{
    return RunBenchProgram(
        argc, argv,
        {.user = QStringLiteral("benchcontas"),
         .throughServer = [](Connection &through,
                             int runs) { MeasureSettleFifty(through, runs, "server", 80); },
         .withoutServer = "\"QUITAR TODAS\" through a server"},
        [](BenchSession &session) {
            Connection &connection = session.connection;
            const int runs = session.runs;
            const QDate today = QDate::currentDate();
            std::printf(
                "%d bills to pay (%d open), %d to receive (%d open, %d overdue)\n",
                SelectValue(connection, "select count(*) from CONTASAPAGAR").toInt(),
                SelectValue(connection, "select count(*) from CONTASAPAGAR where STATUS = 0")
                    .toInt(),
                SelectValue(connection, "select count(*) from CONTASARECEBER").toInt(),
                SelectValue(connection, "select count(*) from CONTASARECEBER where STATUS = 0")
                    .toInt(),
                SelectValue(connection,
                            QStringLiteral("select count(*) from CONTASARECEBER where "
                                           "STATUS = 0 and VENC < ?"),
                            {today})
                    .toInt());

            if (SelectValue(connection, "select count(*) from TAXASVENCIMENTO").toInt() == 0) {
                SaveLateFeeRates(connection, QStringLiteral("2"), QStringLiteral("10"));
            }
            const LateFeeRates rates = CurrentLateFeeRates(connection);
            std::printf("late-fee rates: interest %s %% a month, fine %s %%\n",
                        qPrintable(rates.interestText), qPrintable(rates.fineText));

            const QString payables = QStringLiteral("CDScontas");
            const QString receivables = QStringLiteral("CDSreceber");
            MeasureCollected(
                connection, runs,
                {{"late fees, first update of the day (written aside)", 0,
                  [&] {
                      return QStringLiteral("%1 rows written").arg(UpdateLateFees(connection));
                  }},
                 {"late fees, the same rows by a plain update (floor)", 0,
                  [&] {
                      return QStringLiteral("%1 rows written")
                          .arg(PlainUpdateOfOpenReceivables(connection, today));
                  }},
                 {"late fees row by row (naive)", 0, [&] {
                      return QStringLiteral("%1 rows written")
                          .arg(NaiveLateFees(connection, today));
                  }}});
            MeasureRolledBack(connection, runs, "TfrmContasPagar", 100, Nothing,
                              Opening<TfrmContasPagar>(payables));
            // The day's fees written for good, as the first opening leaves them,
            // and their old versions collected.
            {
                const qint64 pages = PagesWritten(connection);
                QElapsedTimer timer;
                timer.start();
                const int written = UpdateLateFees(connection);
                const double update = timer.nsecsElapsed() / 1e6;
                const qint64 updatePages = PagesWritten(connection) - pages;
                timer.restart();
                CollectReceivables(connection);
                std::printf("late fees committed once: %.1f ms (%d rows, %lld pages written), "
                            "their old versions collected after: %.1f ms\n",
                            update, written, updatePages, timer.nsecsElapsed() / 1e6);
            }
            // The first opening as a shop meets it: before each run,
            // yesterday's fees are committed and their old versions collected,
            // so the opening changes every overdue row's fees. The window shows
            // them at once; the rows are written aside, timed to their commit.
            {
                QList<double> opened;
                QList<double> written;
                int due = 0;
                int left = 0;
                for (int run = 0; run < runs; ++run) {
                    RunAction(connection, [&] {
                        ExecSql(connection, QStringLiteral("update CONTASARECEBER set FEES_UNTIL "
                                                           "= null where STATUS = 0"));
                        UpdateLateFees(connection, today.addDays(-1));
                    });
                    CollectReceivables(connection);
                    due = StaleFees(connection, today);
                    QElapsedTimer timer;
                    timer.start();
                    OpenWindow<TfrmContasRecebe>();
                    opened << timer.nsecsElapsed() / 1e6;
                    BackgroundWork::waitForAll();
                    written << timer.nsecsElapsed() / 1e6;
                    left = StaleFees(connection, today);
                }
                CollectReceivables(connection);
                ReportTimes("TfrmContasRecebe, first opening of the day", opened, 500,
                            QStringLiteral("%1 rows' fees due, shown computed").arg(due));
                ReportTimes(
                    "TfrmContasRecebe, first opening, its fees committed aside", written, 0,
                    QStringLiteral("from the opening on; %1 rows left to write").arg(left));
            }
            MeasureRolledBack(
                connection, runs, "late fees, second update the same day", 100, Nothing,
                [&] { return QStringLiteral("%1 rows written").arg(UpdateLateFees(connection)); });
            // Each run's write aside (nothing to write) ends before the next.
            int due = 0;
            MeasureRolledBack(
                connection, runs, "TfrmContasRecebe, second opening", 100,
                [&] {
                    BackgroundWork::waitForAll();
                    due = StaleFees(connection, today);
                },
                [&] {
                    return Opening<TfrmContasRecebe>(receivables)() +
                           QStringLiteral(", %1 rows' fees due").arg(due);
                });
            BackgroundWork::waitForAll();
            MeasureRolledBack(connection, runs, "open receivables' total (stored cents)", 0,
                              Nothing, [&] {
                                  ClientDataSet &bills = SharedDataSet(receivables);
                                  ApplyFilter(bills, QStringLiteral("STATUS=0"));
                                  return CentsMoneyText(SummariseBills(bills).totalCents);
                              });
            MeasureRolledBack(connection, runs, "open receivables' total, every text (naive)", 0,
                              Nothing, [&] {
                                  SqlQuery query(connection);
                                  query.exec(QStringLiteral("select VALOR from CONTASARECEBER "
                                                            "where ID > 0 and STATUS = 0"));
                                  qint64 cents = 0;
                                  while (query.next()) {
                                      cents += MoneyCents(query.value(0).toString());
                                  }
                                  return CentsMoneyText(cents);
                              });
            MeasureSettleFifty(connection, runs, "embedded", 30);
            MeasureRolledBack(connection, runs, "TfrmQuitasAll", 100, Nothing,
                              Opening<TfrmQuitasAll>(payables));
            MeasureRolledBack(connection, runs, "TfrmQuitasAllR", 100, Nothing,
                              Opening<TfrmQuitasAllR>(receivables));
            MeasureRolledBack(connection, runs, "TfrmTodas", 100, Nothing,
                              Opening<TfrmTodas>(payables));
            MeasureRolledBack(connection, runs, "TfrmTodasR", 100, Nothing,
                              Opening<TfrmTodasR>(receivables));
            MeasureRolledBack(connection, runs, "TfrmDespesaFixa", 100, Nothing,
                              Opening<TfrmDespesaFixa>(payables));
            MeasureRolledBack(connection, runs, "TfrmContasPagas", 100, Nothing,
                              Opening<TfrmContasPagas>(payables));
            MeasureRolledBack(connection, runs, "TfrmContasRecebidas", 100, Nothing,
                              Opening<TfrmContasRecebidas>(receivables));
            MeasureRolledBack(connection, runs, "TAgendaPag", 100, Nothing, [] {
                TAgendaPag agenda;
                agenda.show();
                QApplication::processEvents();
                return QStringLiteral("%1 + %2 rows fetched")
                    .arg(agenda.payables().fetchedCount())
                    .arg(agenda.receivables().fetchedCount());
            });
        });
}
