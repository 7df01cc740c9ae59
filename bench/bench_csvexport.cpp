// A grid over 1,000,000 movement-log lines exported to a spreadsheet file:
// time and peak memory, which stays flat since the rows stream from the
// database instead of loading into the grid.
//
//   bench_csvexport [LINES]

#include "bench/benchmeasure.h"
#include "data/clientdataset.h"
#include "data/datafolder.h"
#include "data/schema.h"
#include "ui/csvexport.h"
#include "ui/dbgrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Generated inside the server in one statement: no value comes from outside.
const char *const Generate = R"(
execute block (LINES integer = ?) as
declare i integer = 1;
begin
  while (i <= LINES) do
  begin
    insert into MOV_OPERACOES (ID, ID_OP, DESCRICAO, QTD_DISP, DATA, U_MOV)
    values (:i, mod(:i, 500) + 1, 'Corte; lote "' || :i || '"', mod(:i, 37),
            '05/03/2026', 'usuario');
    i = i + 1;
  end
end)";

} // namespace

int main(int argc, char *argv[])
{
    // Offscreen is used only when the caller has not chosen a platform, so the grid can be built
    // without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    // At least one line is generated; a non-numeric argument makes atoi return 0, and qMax turns
    // that into 1.
    const int lines = argc > 1 ? qMax(1, atoi(argv[1])) : 1000000;
    QTemporaryDir folder;
    // The temporary folder serves as both the data folder and the database location, and it is
    // removed when folder goes out of scope.
    DataFolder::setPathForTests(folder.path());
    ConnectionParams params;
    params.database = folder.filePath(QStringLiteral("DADOS.FDB"));

    QElapsedTimer timer;
    timer.start();
    Connection connection;
    try {
        CreateDatabaseWithSchema(params);
        connection.open(params);
        RunAction(connection,
                  [&] { ExecSql(connection, QString::fromLatin1(Generate), {lines}); });
        // This time covers creating the schema, opening the connection and generating the lines.
        std::printf("generated %d movement-log lines in %lld ms\n", lines, timer.elapsed());

        ClientDataSet log(&connection);
        log.setCommandText(QStringLiteral("select * from MOV_OPERACOES order by ID desc"));
        // Newest lines come first, fetched on demand, so the grid's dataset holds only the rows it
        // has pulled; the fetched count is printed after the export.
        log.setFetchOnDemand(true);
        log.open();
        DBGrid grid;
        grid.setDataSet(&log);
        grid.setColumns({DBGridColumn::text("ID", "Código"), DBGridColumn::text("ID_OP", "OP"),
                         DBGridColumn::text("DESCRICAO", "Descrição"),
                         DBGridColumn::text("QTD_DISP", "Disponível"),
                         DBGridColumn::text("DATA", "Data"),
                         DBGridColumn::text("U_MOV", "Usuário")});
        // The peak before the export is kept so it can be compared with the peak afterwards.
        const qint64 startKb = ReadMemoryStatus().peakKb;
        const QString path = folder.filePath(QStringLiteral("movimento.csv"));
        timer.restart();
        // The progress callback returns true for every count it is given.
        const CsvExportResult result = ExportGridToCsv(grid, path, [](qint64) { return true; });
        const qint64 elapsed = timer.elapsed();
        // Any status other than Written prints the error and exits with 1.
        if (result.status != CsvExportResult::Status::Written) {
            std::fprintf(stderr, "%s\n", qPrintable(result.error));
            return 1;
        }
        std::printf("exported %lld lines (%lld bytes) in %lld ms; %d rows in the grid\n",
                    result.rows, QFileInfo(path).size(), elapsed, log.fetchedCount());
        std::printf("peak memory: %lld KB (%lld KB before the export)\n",
                    ReadMemoryStatus().peakKb, startKb);
    } catch (const DbError &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
    return 0;
}
