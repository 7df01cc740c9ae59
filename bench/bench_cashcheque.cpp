// Times of the cash control and the cheques on the generated database
// (500,000 cash rows, about 8,000 still open from the last 30 days, 200,000
// sales, 100,000 bills each side at scale 1). Every run's writes are rolled
// back, so each run does the same work.
//
//   SC_BENCH_DATABASE=/path/to/copy.fdb bench_cashcheque [RUNS]

#include "bench/benchmeasure.h"
#include "bench/benchprogram.h"
#include "cash/caixawindow.h"
#include "cash/cashcontrol.h"
#include "cash/moneysum.h"
#include "cheques/chequedata.h"
#include "data/datasetops.h"
#include "data/dmconexao.h"
#include "data/money.h"
#include "ui/scripteddialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Notes when the window asks its first question, and answers no to it.
class FirstQuestion : public ScriptedDialogService
{
public:
    // Started by the run loop just before the window is built, so the reading below covers
    // construction, showing and everything up to the first question.
    QElapsedTimer timer;
    // A negative value means no question has come yet; if the window never asks, -1 is what goes
    // into the list of times.
    double askedAfterMs = -1;
    bool question(const QString &caption, const QString &text) override
    {
        // Only the first question sets the time, and later questions leave it as it is.
        if (askedAfterMs < 0) {
            askedAfterMs = timer.nsecsElapsed() / 1e6;
        }
        // The answer itself comes from the scripted base service, so timing a question does not
        // change how it is answered.
        return ScriptedDialogService::question(caption, text);
    }
};

} // namespace

int main(int argc, char *argv[])
{
    // Scripted dialogs are turned off in the session options, because each window shown below is
    // given its own dialog service in the same scope.
    return RunBenchProgram(
        argc, argv, {.user = QStringLiteral("benchcaixa"), .scriptedDialogs = false},
        [](BenchSession &session) {
            Connection &connection = session.connection;
            const int runs = session.runs;
            const QDate today = QDate::currentDate();
            // Read once before any timing; its count is used in the report texts, and its cents
            // become the closing value of the naive form below.
            const OpenCashRows open = FindOpenCashRows(connection, today);
            std::printf("%d cash rows, %d open before today\n",
                        SelectValue(connection, "select count(*) from CAIXA").toInt(), open.count);

            // Both grid measurements filter this one shared dataset, and each reports how many
            // rows it fetched after its filter.
            ClientDataSet &caixa = SharedDataSet(QStringLiteral("CDScaixa"));
            MeasureRolledBack(connection, runs, "open rows looked at", 0, Nothing, [&] {
                return QString::number(FindOpenCashRows(connection, today).count);
            });
            MeasureRolledBack(connection, runs, "open rows filtered in the grid", 0, Nothing, [&] {
                ApplyFilter(
                    caixa,
                    QStringLiteral("DATA<'%1' AND STATUS<>1").arg(BrazilianDateText(today)));
                return QStringLiteral("%1 fetched").arg(caixa.fetchedCount());
            });
            MeasureRolledBack(
                connection, runs, "today's rows filtered in the grid", 0, Nothing, [&] {
                    ApplyFilter(caixa, QStringLiteral("DATA='%1'").arg(BrazilianDateText(today)));
                    return QStringLiteral("%1 fetched").arg(caixa.fetchedCount());
                });
            // The opening steps up to the question about the earlier open days.
            QList<double> asked;
            // Each run has its own TransactionScope, so anything the window writes while opening
            // goes with the scope at the end of the iteration.
            for (int run = 0; run < runs; ++run) {
                TransactionScope scope(connection);
                FirstQuestion dialogs;
                dialogs.timer.start();
                // The window is built after the timer starts, so its construction is counted as
                // well as show().
                TfrmCaixa window;
                window.show();
                // Read after show() returns, so it holds the time of the first question, or -1 if
                // none was asked.
                asked << dialogs.askedAfterMs;
            }
            ReportTimes("cash control to its first question", asked, 100,
                        QStringLiteral("%1 open rows offered").arg(open.count));

            // The rows were looked at before the counted amount was asked.
            OpenCashRows looked;
            // Each run reads the open rows in its preparation step, and the amount counted at
            // closing is passed as their own sum, looked.cents.
            MeasureRolledBack(
                connection, runs, "closing the earlier open days (one update)", 300,
                [&] { looked = FindOpenCashRows(connection, today); },
                [&] {
                    const CashClosingResult closed =
                        CloseCashRows(connection, looked, looked.cents, today);
                    return QStringLiteral("%1 rows closed").arg(closed.rows);
                });
            MeasureRolledBack(
                connection, runs, "closing them row by row (naive)", 0, Nothing, [&] {
                    // Selects every row dated before today whose STATUS is null or not 1, then
                    // closes those rows one update at a time.
                    SqlQuery rows(connection);
                    rows.exec(QStringLiteral("select ID from CAIXA where DATA < ? and "
                                             "(STATUS is null or STATUS <> 1)"),
                              {today});
                    QList<int> ids;
                    while (rows.next()) {
                        ids << rows.value(0).toInt();
                    }
                    // The select is released before the updates run on the same connection.
                    rows.finish();
                    // open.cents was read before the runs and is turned into reais, so 123456
                    // cents becomes 1234.56; every row gets this same closing value.
                    const QString value = FormatMoney(double(open.cents) / 100.0);
                    for (int id : std::as_const(ids)) {
                        ExecSql(
                            connection,
                            QStringLiteral("update CAIXA set STATUS = 1, VALOR_FECHAMENTO = ?, "
                                           "DATA_FECHAMENTO = ? where ID = ?"),
                            {value, today, id});
                    }
                    // Reports the number of rows updated, one statement for each.
                    return QStringLiteral("%1 rows closed").arg(ids.size());
                });

            {
                ScriptedDialogService dialogs;
                // The window is opened once outside the runs, so only btnTotalClick is timed.
                TfrmCaixa window;
                window.show();
                MeasureRolledBack(
                    connection, runs, "cash control totals (btnTotal)", 50, Nothing, [&] {
                        window.btnTotalClick();
                        // The grand total is read back from the lbTotalG label as the run's report
                        // text.
                        return window.findChild<QLabel *>(QStringLiteral("lbTotalG"))->text();
                    });
            }

            // Set by each run's preparation and read by the measured step, which ties the
            // situation change to the cheque just registered.
            int cheque = 0;
            MeasureRolledBack(
                connection, runs, "cheque \"Compensado\" with its bill", 20,
                [&] {
                    ChequeRegistration registration;
                    registration.number = QStringLiteral("BENCH-1");
                    registration.responsible = QStringLiteral("Cliente");
                    registration.amount = QStringLiteral("150");
                    registration.dueDate = today;
                    // createBill makes the registration also create a bill, which the situation
                    // change can then settle; the run is rolled back afterwards, so each run
                    // registers BENCH-1 again.
                    registration.createBill = true;
                    cheque = RegisterCheque(connection, registration).chequeId;
                },
                [&] {
                    // A false result reports "no bill" instead of failing the run.
                    const bool found = SetChequeSituation(connection, ChequeKind::Received, cheque,
                                                          ChequeSituation::Cleared, today);
                    return found ? QStringLiteral("bill settled") : QStringLiteral("no bill");
                });
        });
}
