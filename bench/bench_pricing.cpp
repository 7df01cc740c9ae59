// Times of the cost, price, forecast and stock report windows and actions on
// the generated database (10,000 products and 1,000,000 log lines at scale
// 1), in a copy of its own so the database stays as generated for the other
// benchmarks. Each run's preparation commits before the timed work, which
// commits too.
//
//   SC_BENCH_DATABASE=/path/to/copy.fdb bench_pricing [RUNS]

#include "app/shareddatasets.h"
#include "bench/benchmeasure.h"
#include "data/clientdataset.h"
#include "data/datafolder.h"
#include "data/datasetops.h"
#include "data/dmconexao.h"
#include "data/loggeduser.h"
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
#include "ui/scripteddialogs.h"
#include "users/userdata.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

struct Bench
{
    Connection &connection;
    int runs;

    // setup runs untimed inside the same rolled-back action as the work.
    void measure(const char *name, double goalMs, const std::function<void()> &setup,
                 const std::function<QString()> &work)
    {
        QList<double> times;
        QString said;
        for (int run = 0; run < runs; ++run) {
            {
                TransactionScope prepared(connection);
                setup();
                prepared.commit();
            }
            QElapsedTimer timer;
            timer.start();
            {
                TransactionScope scope(connection);
                said = work();
                scope.commit();
            }
            times << timer.nsecsElapsed() / 1e6;
            QApplication::processEvents();
        }
        const double median = Median(times);
        std::printf("%-58s %8.1f ms (goal %4.0f ms%s)  %s\n", name, median, goalMs,
                    median <= goalMs ? "" : ", SLOWER", qPrintable(said));
    }
};

void Nothing() {}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    const QString database = qEnvironmentVariable("SC_BENCH_DATABASE");
    if (database.isEmpty()) {
        std::printf("SC_BENCH_DATABASE names no database: nothing measured\n");
        return 0;
    }
    const int runs = argc > 1 ? qMax(1, atoi(argv[1])) : 5;
    QTemporaryDir folder;
    DataFolder::setPathForTests(folder.path());
    Connection connection;
    try {
        ConnectionParams params;
        params.database = folder.filePath(QStringLiteral("pricing.fdb"));
        if (!QFile::copy(database, params.database)) {
            std::fprintf(stderr, "cannot copy %s\n", qPrintable(database));
            return 1;
        }
        connection.open(params);
        const int user =
            AddUser(connection, QStringLiteral("benchpricing"), QStringLiteral("1234"), 2);
        DMconexao module(connection);
        DeclareAllSharedDatasets(module);
        module.openAtCreation();
        SetLoggedUser(user);
        ScriptedDialogService dialogs;
        ClientDataSet &products = SharedDataSet(StockProductsDataSet);
        ClientDataSet &log = SharedDataSet(StockFollowUpDataSet);
        Bench bench{connection, runs};
        const int lines = SelectValue(connection, "select count(*) from ACOMPANHAMENTO").toInt();
        std::printf("%d products, %d log lines\n",
                    SelectValue(connection, "select count(*) from ESTOQUE").toInt(), lines);

        bench.measure("general report opens with its piece total", 100, Nothing, [&] {
            TfrmRelGeral window;
            window.show();
            QApplication::processEvents();
            return window.findChild<QLabel *>(QStringLiteral("Label2"))->text();
        });
        bench.measure("general report sorted by sale price", 100, Nothing, [&] {
            TfrmRelGeral window;
            window.DBGrid1TitleClick(QStringLiteral("PRECO_VENDA"));
            return products.text(QStringLiteral("REF"));
        });
        products.setCommandText(
            QStringLiteral("select * from ESTOQUE where ID>0 order by id ASC"));
        products.refresh();
        bench.measure("history of one product opens", 100, Nothing, [&] {
            TfrmMovProduto window;
            window.show();
            QApplication::processEvents();
            return QStringLiteral("%1 lines fetched").arg(log.fetchedCount());
        });
        bench.measure("movement filter dialog opens with its types", 100, Nothing, [&] {
            TfrmFiltroMov dialog(nullptr);
            dialog.show();
            QApplication::processEvents();
            return QStringLiteral("%1 types")
                .arg(dialog.findChild<QComboBox *>(QStringLiteral("ComboBox1"))->count());
        });
        const QString last =
            SelectValue(connection,
                        "select max(DT_FILTRO) from ACOMPANHAMENTO where TIPO = 'ENTRADA'")
                .toString();
        const QString monthStart = last.left(8) + QStringLiteral("01");
        bench.measure("a month of ENTRADA filtered, with its totals", 100, Nothing, [&] {
            ApplyFilter(log, QStringLiteral("TIPO ='ENTRADA' AND  DT_FILTRO >='") + monthStart +
                                 QStringLiteral("' and DT_FILTRO <='") + last +
                                 QStringLiteral("'"));
            const MovementTotals totals =
                ComputeMovementTotals(connection, *DataSetCondition(log));
            return QStringLiteral("%1 pieces, R$ %2").arg(totals.quantity).arg(totals.value);
        });
        bench.measure(
            "forecast window opens, refresh of every product", 100,
            [&] { RefreshProductForecasts(connection, {}, 14); },
            [&] {
                TfrmPrev window(QStringLiteral("Tecido"));
                window.show();
                QApplication::processEvents();
                return QString();
            });
        bench.measure(
            "forecast window opens, 2,000 forecasts rewritten", 200,
            [&] {
                RefreshProductForecasts(connection, {}, 14);
                ExecSql(connection, "update ESTOQUE set PRODUCAO_SEMANAL = '100', GASTO_PECA = "
                                    "'0,3' where ID <= 2000");
            },
            [&] {
                TfrmPrev window(QStringLiteral("Tecido"));
                window.show();
                QApplication::processEvents();
                return QString();
            });
        bench.measure("10 % on every \"Vendas\" price", 300, Nothing, [&] {
            const SectorUpdate result =
                UpdateSectorPrices(connection, QStringLiteral("Vendas"), QStringLiteral("10"));
            return QStringLiteral("%1 prices, refused at \"%2\"")
                .arg(result.updated)
                .arg(result.ref);
        });
        bench.measure("report totals and T_VENDA of every product", 400, Nothing, [&] {
            WriteSaleTotals(connection, {});
            const StockTotals totals = ReportTotals(connection, {});
            return QStringLiteral("%1 pieces").arg(totals.pieces);
        });
        int removedFrom = 0;
        bench.measure(
            "removing 1,000 old empty products", 500,
            [&] {
                // A fresh range each run: the run before removed its own.
                removedFrom += 2000;
                ExecSql(connection,
                        "update ESTOQUE set QTD = 0, ATUALIZADO = ? "
                        "where ID > ? and ID <= ? and mod(ID, 2) = 1",
                        {QDate::currentDate().addDays(-400), removedFrom - 2000, removedFrom});
            },
            [&] {
                const int removed = RemoveOldEmptyProducts(
                    connection, {"ID > ? and ID <= ?", {removedFrom - 2000, removedFrom}},
                    QDate::currentDate());
                return QStringLiteral("%1 removed").arg(removed);
            });
        bench.measure("price table laid out", 1000, Nothing, [&] {
            const ReportDocument document =
                BuildReport(PriceTableLayout(SharedDataSet(QStringLiteral("CDSempresa"))),
                            PriceTableRows(connection));
            return QStringLiteral("%1 pages").arg(document.pageCount());
        });
    } catch (const DbError &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
    return 0;
}
