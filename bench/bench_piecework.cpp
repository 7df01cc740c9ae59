// The piece-work window on the generated database (200 employees, 100,000
// piece-work entries, 400,000 history rows at scale 1): opening it as the
// menu does and moving to another employee, beside the naive forms (every
// shared dataset read again on opening; the lists read whole, photos
// included, with the open value summed from every column of every entry).
//
//   SC_BENCH_DATABASE=/path/to/copy.fdb bench_piecework [RUNS]

#include "bench/benchmeasure.h"
#include "bench/benchprogram.h"
#include "data/clientdataset.h"
#include "data/datasetops.h"
#include "data/dmconexao.h"
#include "data/money.h"
#include "production/pieceworkdata.h"
#include "production/pieceworknames.h"
#include "production/producaofuncwindow.h"
#include "registries/registriesnames.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>

#include <cstdio>

namespace {

// The lists of one employee as the window first read them: whole rows of
// the joined product, and the open value summed from every entry read whole.
QString NaiveEmployeeChange(Connection &connection, int employee)
{
    // Four separate datasets are opened with full rows for one employee: products joined on
    // ID_REF, the open entries, the history, and the open entries again for the sum.
    ClientDataSet refs(&connection);
    refs.setCommandText(QStringLiteral("select * from REF_FUNC inner join estoque ON "
                                       "estoque.id=ref_func.id_ref where id_func = :idfun2"));
    refs.setParam(QStringLiteral("idfun2"), employee);
    refs.open();
    ClientDataSet entries(&connection);
    entries.setCommandText(
        QStringLiteral("select * from PRODUCAO_FUNC where id_func = :idfun3 AND status='0'"));
    entries.setParam(QStringLiteral("idfun3"), employee);
    entries.open();
    ClientDataSet history(&connection);
    history.setCommandText(QStringLiteral(
        "select * from  HIST_PRODUCAO_FUNC where id_func = :idfunc_h  AND  ref = :ref AND "
        "status='0' ORDER BY ID DESC"));
    history.setParam(QStringLiteral("idfunc_h"), employee);
    // The history is filtered by the REF of the entries' current row, or by an empty string when
    // the employee has no open entries.
    history.setParam(QStringLiteral("ref"), entries.isEmpty() ? QString() : entries.text("REF"));
    history.open();
    ClientDataSet open(&connection);
    open.setCommandText(QStringLiteral("SELECT * FROM PRODUCAO_FUNC where id_func=:f AND "
                                       "status = '0'"));
    open.setParam(QStringLiteral("f"), employee);
    open.open();
    // The open value is summed from the TOTAL column of every open entry that was read.
    const double value = SumMoneyColumn(open, QStringLiteral("TOTAL"));
    return QStringLiteral("%1 refs, %2 entries, %3 history rows, open %4")
        .arg(refs.recordCount())
        .arg(entries.recordCount())
        .arg(history.recordCount())
        .arg(NumberText(value));
}

} // namespace

int main(int argc, char *argv[])
{
    // Seven runs by default for this program.
    return RunBenchProgram(
        argc, argv, {.user = QStringLiteral("benchpiecework"), .defaultRuns = 7},
        [](BenchSession &session) {
            Connection &connection = session.connection;
            const int runs = session.runs;
            DMconexao &module = session.module;
            std::printf(
                "%d active employees, %d piece-work entries (%d open), %d history rows\n",
                SelectValue(connection, "select count(*) from FUNC where STATUS > 0").toInt(),
                SelectValue(connection, "select count(*) from PRODUCAO_FUNC").toInt(),
                SelectValue(connection, "select count(*) from PRODUCAO_FUNC where STATUS = 0")
                    .toInt(),
                SelectValue(connection, "select count(*) from HIST_PRODUCAO_FUNC").toInt());

            QElapsedTimer timer;
            QList<double> times;
            QString said;
            for (int run = 0; run < runs; ++run) {
                timer.restart();
                {
                    TfrmProducaoFunc window;
                    window.show();
                    QApplication::processEvents();
                    // The time is taken before the summary text is built, so reading the counts
                    // and the label is not timed.
                    times << timer.nsecsElapsed() / 1e6;
                    said = QStringLiteral("%1 entries shown, open %2")
                               .arg(SharedDataSet(PieceworkEntriesDataSet).recordCount())
                               .arg(window.findChild<QLabel *>("lblProducao")->text());
                }
                // Runs events queued while the window closes, before the next run's timer
                // restarts.
                QApplication::processEvents();
            }
            ReportTimes("TfrmProducaoFunc opening", times, 100, said);

            times.clear();
            for (int run = 0; run < runs; ++run) {
                timer.restart();
                // Every shared dataset is read again inside the timed part, before the window
                // opens.
                RefreshAllDatasets(module.all());
                {
                    TfrmProducaoFunc window;
                    window.show();
                    QApplication::processEvents();
                }
                times << timer.nsecsElapsed() / 1e6;
                QApplication::processEvents();
            }
            ReportTimes("TfrmProducaoFunc opening, every shared dataset read again (naive)", times,
                        0, QStringLiteral("%1 shared datasets").arg(module.all().size()));

            {
                TfrmProducaoFunc window;
                window.show();
                QApplication::processEvents();
                // The window stays open so that moving this shared dataset makes it load the new
                // employee's lists.
                ClientDataSet &employees = SharedDataSet(ActiveEmployeesDataSet);
                const int count = employees.recordCount();
                times.clear();
                for (int run = 0; run < runs; ++run) {
                    timer.restart();
                    // Positions step by 37 from 1, wrapped by the count: with 200 rows the runs
                    // visit 1, 38, 75, 112, 149, 186 and 23.
                    employees.moveTo((run * 37 + 1) % count);
                    QApplication::processEvents();
                    times << timer.nsecsElapsed() / 1e6;
                    said = QStringLiteral("%1 entries, %2 history rows shown")
                               .arg(SharedDataSet(PieceworkEntriesDataSet).recordCount())
                               .arg(SharedDataSet(PieceworkHistoryDataSet).recordCount());
                }
                ReportTimes("TfrmProducaoFunc changing employee", times, 100, said);

                times.clear();
                for (int run = 0; run < runs; ++run) {
                    // The same positions as the timed loop above; the move happens before the
                    // timer restarts, so only NaiveEmployeeChange is counted.
                    employees.moveTo((run * 37 + 1) % count);
                    const int employee = employees.value(QStringLiteral("ID")).toInt();
                    timer.restart();
                    said = NaiveEmployeeChange(connection, employee);
                    times << timer.nsecsElapsed() / 1e6;
                }
                ReportTimes("changing employee, whole rows and the value from every entry (naive)",
                            times, 0, said);
            }
            // The writes, each rolled back so every run starts from the same rows.
            const int employee =
                SelectValue(connection,
                            "select first 1 ID_FUNC from PRODUCAO_FUNC where STATUS = 0 "
                            "order by ID")
                    .toInt();
            MeasureRolledBack(
                connection, runs, "launching pieces into an open entry", 100, [] {},
                [&] {
                    PieceLaunch launch;
                    SqlQuery open(connection);
                    open.exec(
                        QStringLiteral("select first 1 REF, COR, FUNCAO, CUSTO from PRODUCAO_FUNC "
                                       "where ID_FUNC = ? and STATUS = 0 order by ID"),
                        {employee});
                    // Takes the first open entry by ID, and its REF, COR, FUNCAO and CUSTO become
                    // the launch's fields.
                    open.next();
                    launch.employeeId = employee;
                    launch.ref = open.value(0).toString();
                    launch.colour = open.value(1).toString();
                    launch.function = open.value(2).toString();
                    launch.rate = open.value(3).toString();
                    launch.pieces = 12;
                    // The select is released before LaunchPieces writes on the same connection.
                    open.finish();
                    const LaunchedPieces launched = LaunchPieces(connection, launch);
                    return QStringLiteral("entry %1%2")
                        .arg(launched.entryId)
                        .arg(launched.newEntry ? QStringLiteral(" (new)") : QString());
                });
            MeasureRolledBack(
                connection, 3, "sending every open entry to payables", 0, [] {},
                [&] {
                    const PayablesResult result =
                        SendToPayables(connection, QDate::currentDate().addDays(15));
                    return QStringLiteral("%1 bills, %2")
                        .arg(result.bills)
                        .arg(FormatMoney(result.amount));
                });
        });
}
