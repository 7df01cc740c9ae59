// The customer windows on a large database: the register opened on 2,000
// customers (200 of them with a 500 KB photo), with the memory it takes, and
// one customer's purchases among 200,000 sales and statement among 500,000
// cash rows. Prints medians of several runs and how many rows each list read.
//
//   bench_registries [RUNS]

#include "bench/benchmeasure.h"
#include "bench/benchprogram.h"
#include "data/clientdataset.h"
#include "data/dmconexao.h"
#include "registries/clientewindow.h"
#include "registries/comprasextrato.h"
#include "registries/registriesnames.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// This count must agree with the 2000 in the first loop of Generate; with WithPhoto it also picks
// which customers get a photo, IDs customer * (Customers / WithPhoto), that is 10, 20, ... 2000,
// one customer in ten.
constexpr int Customers = 2000;
constexpr int WithPhoto = 200;
// 500 * 1024 = 512,000 bytes, a multiple of 4, so the photo buffer fills exactly as PhotoBytes / 4
// = 128,000 random 32-bit words.
constexpr int PhotoBytes = 500 * 1024;

// Generated inside the server in one statement: no value comes from outside.
const char *const Generate = R"(
execute block as
declare i integer = 1;
begin
  while (i <= 2000) do
  begin
    insert into CLIENTES (ID, NOME, CIDADE, ESTADO, TELEFONE, STATUS, DT_NASC, DATA)
    values (:i, 'Cliente ' || :i, 'Itajuba', 'MG', '(35) 3622-0000', 1,
            dateadd(:i day to date '1960-01-01'), date '2020-01-01');
    i = i + 1;
  end
  i = 1;
  while (i <= 200000) do
  begin
    insert into PONTOVENDA (ID, TIPO, ID_CLIENTE, CLIENTE, TOTAL, STATUS, DT_FILTRO)
    values (:i, 'Venda', mod(:i, 2000) + 1, 'Cliente', 'R$ 10,50', 1,
            '2024-' || lpad(mod(:i, 12) + 1, 2, '0') || '-10');
    i = i + 1;
  end
  i = 1;
  while (i <= 500000) do
  begin
    insert into CAIXA (ID, ID_OP, ORIGEM, HISTORICO, VALOR, CAIXA, TIPO, DATA, ID_USUARIO)
    values (:i, :i, 'VENDAS', 'Venda', '10,5', 'Loja', 'CREDITO',
            dateadd(mod(:i, 365) day to date '2024-01-01'), mod(:i, 2000) + 1);
    i = i + 1;
  end
end)";

// Resident memory of this process, in megabytes.
double ResidentMb()
{
    // The Linux proc file is read directly; if it cannot be opened the function gives 0 rather
    // than failing.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            // A line such as "VmRSS:   123456 kB" loses its six-character label, is trimmed, and
            // its first space-separated piece "123456" becomes 123456 / 1024 ≈ 120.6 MB.
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
        }
    }
    // A status file without a VmRSS line also yields 0.
    return 0;
}

// The runs must number at least one, since the fastest and slowest are read with min_element and
// max_element, which would dereference the end of an empty list.
void Report(const char *what, int runs, const QList<double> &times)
{
    std::printf("%s opened %d times: median %.1f ms, fastest %.1f ms, slowest %.1f ms\n", what,
                runs, Median(times), *std::min_element(times.begin(), times.end()),
                *std::max_element(times.begin(), times.end()));
}

// Each run is timed in nanoseconds and kept in milliseconds, e.g. 2,500,000 ns becomes 2.5 ms; the
// flag is true only on run 0, so callers print their details once.
QList<double> Time(int runs, const std::function<void(bool first)> &open)
{
    QList<double> times;
    QElapsedTimer timer;
    for (int run = 0; run < runs; ++run) {
        timer.restart();
        open(run == 0);
        times << timer.nsecsElapsed() / 1e6;
        // Events left pending by a run are handled after its time is taken, so they are not
        // charged to the next run.
        QApplication::processEvents();
    }
    return times;
}

} // namespace

int main(int argc, char *argv[])
{
    // Started before the program is set up, so the generation report counts from the start of
    // main.
    QElapsedTimer timer;
    timer.start();
    BenchProgram program{.defaultRuns = 15, .source = BenchProgram::Source::Generated};
    program.generate = [&timer](Connection &connection) {
        RunAction(connection, [&] {
            ExecSql(connection, QString::fromLatin1(Generate));
            // A single buffer serves every photo; it is left uninitialized because fillRange
            // overwrites all of it on each pass.
            QByteArray photo(PhotoBytes, Qt::Uninitialized);
            // The fixed seed gives the same photo bytes on every generation, while each customer
            // still receives different bytes from the running sequence.
            QRandomGenerator random(1);
            for (int customer = 1; customer <= WithPhoto; ++customer) {
                random.fillRange(reinterpret_cast<quint32 *>(photo.data()), PhotoBytes / 4);
                ExecSql(connection, QStringLiteral("update CLIENTES set FOTO = ? where ID = ?"),
                        {photo, customer * (Customers / WithPhoto)});
            }
        });
        std::printf("generated %d customers (%d with a %d KB photo), 200,000 sales and 500,000 "
                    "cash rows in %lld ms\n",
                    Customers, WithPhoto, PhotoBytes / 1024, timer.elapsed());
    };
    return RunBenchProgram(argc, argv, program, [](BenchSession &session) {
        const int runs = session.runs;
        ClientDataSet &customers = SharedDataSet(CustomersDataSet);

        // The baseline is taken before any window exists, so the growth printed on the first run
        // covers the first opening of the window.
        const double before = ResidentMb();
        const QList<double> registerTimes = Time(runs, [&](bool first) {
            // The window is built inside each run and destroyed at its end, so every run opens the
            // register from scratch.
            TfrmCadCliente window;
            window.show();
            QApplication::processEvents();
            if (first) {
                std::printf("customer window: %d customers listed, memory grew %.1f MB\n",
                            customers.recordCount(), ResidentMb() - before);
            }
        });
        Report("customer window", runs, registerTimes);

        // A customer in the middle of the list, with 100 sales and 250 cash rows.
        customers.locate(QStringLiteral("ID"), 1000);
        const auto list = [&](const char *name, auto *window, const char *dataset) {
            window->show();
            QApplication::processEvents();
            ClientDataSet &rows = SharedDataSet(QLatin1String(dataset));
            std::printf("%s: %d rows listed, %d fetched, %s\n", name, rows.recordCount(),
                        rows.fetchedCount(), qPrintable(window->totalText()));
        };
        // The purchases belong to the customer located above: sales carry ID_CLIENTE mod(i, 2000)
        // + 1, so ID 1000 gets i = 999, 2999, ..., 100 of the 200,000 rows.
        Report("purchases", runs, Time(runs, [&](bool first) {
                   TfrmComprasCadCliente window;
                   window.show();
                   QApplication::processEvents();
                   if (first) {
                       list("purchases", &window, "CDSvenda");
                   }
               }));
        // Cash rows carry mod(i, 2000) + 1 in ID_USUARIO, which gives the same ID 250 of the
        // 500,000 rows.
        Report("statement", runs, Time(runs, [&](bool first) {
                   TfrmExtratoCadCliente window;
                   window.show();
                   QApplication::processEvents();
                   if (first) {
                       list("statement", &window, "CDScaixa");
                   }
               }));
    });
}
