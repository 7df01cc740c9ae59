// Time to open the stock control window on a database of 10,000 products
// with 50,000 colours: creation, the opening refresh of every shared dataset,
// the first product shown and painted. Prints the median of several runs.
//
//   bench_stockwindow [RUNS]

#include "bench/benchmeasure.h"
#include "bench/benchprogram.h"
#include "data/dmconexao.h"
#include "stock/stocknames.h"
#include "stock/stockwindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int Products = 10000;
constexpr int ColoursPerProduct = 5;

// Generated inside the server in one statement: no value comes from outside.
const char *const Generate = R"(
execute block as
declare i integer = 1;
declare c integer;
begin
  while (i <= 10000) do
  begin
    insert into ESTOQUE (ID, REF, FORNECEDOR, CATEGORIA, ITEM, SETOR, UN, QTD, T_KG,
                         MINIMO, CUSTO, M_LUCRO, PRECO_VENDA, COD_BARRAS)
    values (:i, 'R' || :i, 'Fornecedor ' || mod(:i, 97), 'Camiseta', 'Produto ' || :i,
            'Vendas', 'UN', 25, '2,5', 0, '10', '50%', 'R$ 15,00', '20240101' || :i);
    c = 1;
    while (c <= 5) do
    begin
      insert into COR (ID, ID_PROD, COD, COR, TAM, QTD, PESO, STATUS)
      values ((:i - 1) * 5 + :c, :i, :c, 'Cor ' || :c, 'M', 5, '0,5', 0);
      c = c + 1;
    end
    i = i + 1;
  end
end)";

} // namespace

int main(int argc, char *argv[])
{
    QElapsedTimer timer;
    timer.start();
    BenchProgram program{.defaultRuns = 15, .source = BenchProgram::Source::Generated};
    program.generate = [&timer](Connection &connection) {
        RunAction(connection, [&] { ExecSql(connection, QString::fromLatin1(Generate)); });
        std::printf("generated %d products and %d colours in %lld ms\n", Products,
                    Products * ColoursPerProduct, timer.elapsed());
    };
    return RunBenchProgram(argc, argv, program, [&timer](BenchSession &session) {
        const int runs = session.runs;
        QList<double> times;
        for (int run = 0; run < runs; ++run) {
            timer.restart();
            {
                TfrmEstoquePrincipal window;
                window.show();
                QApplication::processEvents();
                times << timer.nsecsElapsed() / 1e6;
                if (run == 0) {
                    // What was opened, so a fast but empty window does not pass.
                    const auto *count = window.findChild<QLabel *>(QStringLiteral("label18"));
                    std::printf("%s, %d colours shown\n", qPrintable(count->text()),
                                SharedDataSet(StockColoursDataSet).recordCount());
                }
            }
            QApplication::processEvents();
        }
        std::printf("stock window opened %d times: median %.1f ms, fastest %.1f ms, "
                    "slowest %.1f ms\n",
                    runs, Median(times), *std::min_element(times.begin(), times.end()),
                    *std::max_element(times.begin(), times.end()));
    });
}
