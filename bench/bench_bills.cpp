// The bills windows and the late fees on the generated database (100,000
// bills each side at scale 1, most of them paid). Each window is opened as
// the menu opens it; every run's writes are rolled back, so the first late-fee
// update of the day is measured each time. The day's fees are then written
// for good once (the copy is changed), and the second opening measured.
//
//   SC_BENCH_DATABASE=/path/to/copy.fdb bench_bills [RUNS]

#include "accounts/agendapag.h"
#include "accounts/billoperations.h"
#include "accounts/billwindows.h"
#include "bench/benchmeasure.h"
#include "bench/benchprogram.h"
#include "data/clientdataset.h"
#include "data/datasetops.h"
#include "data/dmconexao.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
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

} // namespace

int main(int argc, char *argv[])
{
    return RunBenchProgram(
        argc, argv, {.user = QStringLiteral("benchcontas")}, [](BenchSession &session) {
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

            const QString payables = QStringLiteral("CDScontas");
            const QString receivables = QStringLiteral("CDSreceber");
            MeasureRolledBack(
                connection, runs, "late fees, first update of the day", 500, Nothing,
                [&] { return QStringLiteral("%1 rows written").arg(UpdateLateFees(connection)); });
            MeasureRolledBack(connection, runs, "late fees row by row (naive)", 0, Nothing, [&] {
                return QStringLiteral("%1 rows written").arg(NaiveLateFees(connection, today));
            });
            MeasureRolledBack(connection, runs, "TfrmContasPagar", 100, Nothing,
                              Opening<TfrmContasPagar>(payables));
            MeasureRolledBack(connection, runs, "TfrmContasRecebe, first opening of the day", 500,
                              Nothing, Opening<TfrmContasRecebe>(receivables));
            // The day's fees written for good, as the first opening leaves them;
            // the first reading after it also clears the rows' old versions.
            {
                QElapsedTimer timer;
                timer.start();
                const int written = UpdateLateFees(connection);
                const double update = timer.nsecsElapsed() / 1e6;
                timer.restart();
                SelectValue(connection, "select count(*) from CONTASARECEBER where STATUS = 0");
                std::printf("late fees committed once: %.1f ms (%d rows), first reading after: "
                            "%.1f ms\n",
                            update, written, timer.nsecsElapsed() / 1e6);
            }
            MeasureRolledBack(
                connection, runs, "late fees, second update the same day", 100, Nothing,
                [&] { return QStringLiteral("%1 rows written").arg(UpdateLateFees(connection)); });
            MeasureRolledBack(connection, runs, "TfrmContasRecebe, second opening", 100, Nothing,
                              Opening<TfrmContasRecebe>(receivables));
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
