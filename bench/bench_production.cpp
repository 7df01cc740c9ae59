// The production windows on the generated database (5,000 operations, 21,000
// reference and 60,000 colour lines, 50,000 pool rows, 10,000 products,
// 1,000,000 movement-log lines at scale 1): the drawing window opened and a
// drawing, the production query over a month, the payment list opened, the
// cutting window opened and moved, the raw-material window opened and a
// 10-line write-off; ours beside the naive form where there is one. Writes
// are rolled back after each run.
//
//   SC_BENCH_DATABASE=/path/to/copy.fdb bench_production [RUNS]

#include "bench/benchmeasure.h"
#include "bench/benchprogram.h"
#include "data/clientdataset.h"
#include "data/datasetops.h"
#include "data/dmconexao.h"
#include "data/money.h"
#include "data/sharedops.h"
#include "production/materiaprimawindow.h"
#include "production/operacaofaccaowindow.h"
#include "production/operacaowindow.h"
#include "production/pooldrawdata.h"
#include "production/productiondatasets.h"
#include "production/productionnames.h"
#include "production/productionnumber.h"
#include "production/rawmaterialdata.h"
#include "production/receivingdata.h"
#include "production/receivingwindows.h"

#include <QApplication>

#include <cstdio>

namespace {

// The where text is pasted into the query as it stands. When no row matches, max is null and the
// result is 0.
int Newest(Connection &connection, const QString &where)
{
    return SelectValue(connection, QStringLiteral("select max(ID) from OPERACAO where ") + where)
        .toInt();
}

// The pool as the old program left it after each drawing: every row's
// DISPONIVEL written back one by one, then the total from the sums.
QString NaivePoolRecompute(Connection &connection)
{
    // Values are kept from the first pass so that the reading query is closed before the updates
    // start.
    struct Row
    {
        int id;
        double received;
        double used;
    };
    QList<Row> rows;
    {
        SqlQuery all(connection);
        all.exec(QStringLiteral("select ID, RECEBIDO, UTILIZADO from ALL_COR_OP"));
        while (all.next()) {
            rows << Row{all.value(0).toInt(), ProductionNumber(all.value(1).toString()),
                        ProductionNumber(all.value(2).toString())};
        }
    }
    double total = 0;
    // One update per pool row, so 50,000 rows mean 50,000 statements, plus the single total at the
    // end.
    for (const Row &row : std::as_const(rows)) {
        ExecSql(connection, QStringLiteral("update ALL_COR_OP set DISPONIVEL = ? where ID = ?"),
                {NumberText(row.received - row.used), row.id});
        total += row.received - row.used;
    }
    // There is no where clause, so every ALL_OP_CORTE row gets the same total.
    ExecSql(connection, QStringLiteral("update ALL_OP_CORTE set TOTAL = ?"), {NumberText(total)});
    return QStringLiteral("%1 pool rows written").arg(rows.size());
}

// Every production log line read and its date compared here.
QString NaiveProductionQuery(Connection &connection, const QDate &start, const QDate &end)
{
    // Fetches every production line with all its columns. The date range is checked in the loop
    // rather than in SQL.
    SqlQuery lines(connection);
    lines.exec(QStringLiteral("select * from ACOMPANHAMENTO where TIPO = ?"),
               {QStringLiteral("PRODUÇÃO")});
    // Column positions are looked up once, outside the loop.
    const int filter = lines.columnIndex(QStringLiteral("DT_FILTRO"));
    const int quantity = lines.columnIndex(QStringLiteral("QTD"));
    // The range test compares texts, so it depends on FilterDateText producing the same form that
    // DT_FILTRO stores.
    const QString from = FilterDateText(start);
    const QString to = FilterDateText(end);
    qint64 sum = 0;
    int read = 0;
    while (lines.next()) {
        ++read;
        const QString day = lines.value(filter).toString();
        // Both ends are inclusive.
        if (day >= from && day <= to) {
            sum += lines.value(quantity).toLongLong();
        }
    }
    // read counts every production line fetched, not only those in the month.
    return QStringLiteral("%1 pieces, %2 lines read").arg(sum).arg(read);
}

// The window is built, shown and destroyed within one call, so all three fall inside the timed
// work. The arguments are copied into the call.
template <typename Window, typename... Args> QString OpenWindow(Args... args)
{
    Window window(args...);
    window.show();
    QApplication::processEvents();
    return window.objectName();
}

} // namespace

int main(int argc, char *argv[])
{
    // Seven runs unless RUNS is given. Writes are rolled back after each run rather than
    // committed.
    return RunBenchProgram(
        argc, argv, {.user = QStringLiteral("benchproducao"), .defaultRuns = 7},
        [](BenchSession &session) {
            Connection &connection = session.connection;
            const int runs = session.runs;
            std::printf(
                "%d operations, %d reference lines, %d colour lines, %d pool rows, %d "
                "products, %d log lines, %d operations to pay\n",
                SelectValue(connection, "select count(*) from OPERACAO").toInt(),
                SelectValue(connection, "select count(*) from REF_OP").toInt(),
                SelectValue(connection, "select count(*) from COR_OP").toInt(),
                SelectValue(connection, "select count(*) from ALL_COR_OP").toInt(),
                SelectValue(connection, "select count(*) from ESTOQUE").toInt(),
                SelectValue(connection, "select count(*) from ACOMPANHAMENTO").toInt(),
                SelectValue(connection, "select count(*) from OPERACAO where STATUS_PG = 0")
                    .toInt());
            // Newest operation that is not a cutting operation; the drawing and the
            // TfrmUsaOPFaccao window use it.
            const int production = Newest(connection, QStringLiteral("TIPO <> 'CORTE'"));
            const int cutting = Newest(connection, QStringLiteral("TIPO = 'CORTE'"));
            // The first pool row whose DISPONIVEL, read as an integer, is above 100. If none
            // exists this is 0.
            const int poolRow =
                SelectValue(connection, "select first 1 ID from ALL_COR_OP where "
                                        "cast(DISPONIVEL as integer) > 100 order by ID")
                    .toInt();

            MeasureRolledBack(connection, runs, "TfrmUsaOPFaccao opened", 100, Nothing,
                              [&] { return OpenWindow<TfrmUsaOPFaccao>(production); });
            // Draws the text "1" into the production operation from the chosen pool row. A refusal
            // is reported by its reason instead of "drawn".
            MeasureRolledBack(connection, runs, "drawing of 1 piece, embedded", 30, Nothing, [&] {
                const DrawRefusal refusal =
                    DrawIntoOperation(connection, production, poolRow, "1");
                return refusal == DrawRefusal::None ? QStringLiteral("drawn")
                                                    : DrawRefused(refusal);
            });
            // Limited to at most three runs. The drawing's refusal is ignored, and the time covers
            // the drawing plus rewriting the whole pool.
            MeasureRolledBack(connection, qMin(runs, 3),
                              "drawing then the whole pool rewritten (naive)", 0, Nothing, [&] {
                                  DrawIntoOperation(connection, production, poolRow, "1");
                                  return NaivePoolRecompute(connection);
                              });

            // The month up to the last day production put pieces into stock.
            const QDate last = QDate::fromString(
                SelectValue(connection, "select max(DT_FILTRO) from ACOMPANHAMENTO where TIPO = "
                                        "'PRODUÇÃO'")
                    .toString(),
                Qt::ISODate);
            // The month ending at last, inclusive: if last is the 15th, first is the 16th of the
            // month before.
            const QDate first = last.addMonths(-1).addDays(1);
            MeasureRolledBack(connection, runs, "\"Consultar Produção \" over a month", 50,
                              Nothing, [&] {
                                  return QStringLiteral("%1 pieces")
                                      .arg(ProductionPieces(connection, first, last));
                              });
            // Limited to at most three runs, because this form reads every production line.
            MeasureRolledBack(connection, qMin(runs, 3), "production lines summed here (naive)", 0,
                              Nothing,
                              [&] { return NaiveProductionQuery(connection, first, last); });

            MeasureRolledBack(connection, runs, "TListaPagar opened", 100, Nothing, [&] {
                TListaPagar window;
                window.show();
                QApplication::processEvents();
                return QStringLiteral("%1 operations listed").arg(window.model().rowCount());
            });

            // Setup marks every operation as unpaid, so the list has to show all of them.
            MeasureRolledBack(
                connection, runs, "TListaPagar opened, every operation to pay", 100,
                [&] { ExecSql(connection, QStringLiteral("update OPERACAO set STATUS_PG = 0")); },
                [&] {
                    TListaPagar window;
                    window.show();
                    QApplication::processEvents();
                    return QStringLiteral("%1 operations listed").arg(window.model().rowCount());
                });
            MeasureRolledBack(connection, runs, "TfrmOperacao opened", 100, Nothing,
                              [&] { return OpenWindow<TfrmOperacao>(); });
            MeasureRolledBack(connection, runs, "TfrmOperacaoFaccao opened", 100, Nothing,
                              [&] { return OpenWindow<TfrmOperacaoFaccao>(); });
            MeasureRolledBack(connection, runs, "lines of another operation read", 30, Nothing,
                              [&] {
                                  // Five below the newest cutting ID, which need not itself be a
                                  // cutting operation. The count is read from the reference-lines
                                  // dataset that the call fills.
                                  OpenOperationLines(cutting - 5);
                                  return QStringLiteral("%1 reference lines")
                                      .arg(ProductionDataSet(OperationRefsDataSet).recordCount());
                              });
            {
                // The joined lines of every operation held in memory and filtered there, as a
                // filter on the join would be.
                ClientDataSet all(&connection);
                // Every joined line is fetched once, before timing, with fetching on demand turned
                // off. Only the in-memory filter is timed.
                all.setCommandText(QStringLiteral(
                    "select * from REF_OP inner join estoque ON REF_OP.id_prod = ESTOQUE.id "
                    "order by REF_OP.ID"));
                all.setFetchOnDemand(false);
                all.open();
                // Switches between two operations, so each run filters to a different one than the
                // run before: first cutting - 5, then cutting.
                int operation = cutting;
                MeasureRolledBack(
                    connection, runs, "lines of another operation filtered here (naive)", 0,
                    Nothing, [&] {
                        operation = operation == cutting ? cutting - 5 : cutting;
                        ApplyFilter(all, QStringLiteral("ID_OP=%1").arg(operation));
                        return QStringLiteral("%1 reference lines").arg(all.recordCount());
                    });
            }
            MeasureRolledBack(connection, runs, "TfrmMateriaPrima opened", 100, Nothing,
                              [&] { return OpenWindow<TfrmMateriaPrima>(cutting); });

            // Ten raw-material lines on colours with stock, written off at once.
            QList<std::pair<int, int>> colours; // product, colour
            {
                // At most ten colours with at least 10 in QTD, taken in ID order. Fewer lines are
                // issued if fewer qualify.
                SqlQuery pick(connection);
                pick.exec(
                    QStringLiteral("select first 10 C.ID_PROD, C.ID from COR C where C.QTD >= "
                                   "10 order by C.ID"));
                while (pick.next()) {
                    colours << std::pair(pick.value(0).toInt(), pick.value(1).toInt());
                }
            }
            int writeOff = 0;
            MeasureRolledBack(
                connection, runs, "10-line write-off, embedded", 30,
                [&] {
                    // A new operation ID on every run. It is stored in writeOff so the timed work
                    // writes off the operation this setup filled.
                    writeOff = NextId(connection, QStringLiteral("OPERACAO"));
                    ExecSql(connection,
                            QStringLiteral("insert into OPERACAO (ID, TIPO, STATUS_PG) values (?, "
                                           "'CORTE', 0)"),
                            {writeOff});
                    // One line per picked colour, each issuing a quantity of 1.
                    for (const auto &[productId, colourId] : std::as_const(colours)) {
                        RawMaterialIssue line;
                        line.operationId = writeOff;
                        line.productId = productId;
                        line.description = QStringLiteral("Malha");
                        line.quantity = 1;
                        line.outQuantity = 1;
                        line.colourId = colourId;
                        line.colour = QStringLiteral("Cor");
                        IssueRawMaterial(connection, line);
                    }
                },
                [&] {
                    // Only the write-off is timed; the count comes from its result.
                    return QStringLiteral("%1 lines written off")
                        .arg(WriteOffRawMaterial(connection, writeOff).writtenOff);
                });
        });
}
