// Time and peak memory of a 5,000-row list laid out and written to a PDF file,
// the size of the longest print-outs (a year of sales, the whole stock).

#include "data/money.h"
#include "reports/reportbuilder.h"
#include "reports/reportcontext.h"
#include "reports/reportdatasource.h"
#include "reports/reportpainter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>

namespace {

// The sale rows are generated in memory at this count; no database is involved.
constexpr int RowCount = 5000;

// Values cycle with the ID; for id 1000 the row holds day 270 after 2024-01-01, "Cliente número
// 300", total 15.5 * 30 + 0.25 * 1000 = 715, payment "2- CHEQUE" and discount 0.
ReportRows SaleRows()
{
    ReportRows rows({"ID", "DT_SAIDA", "CLIENTE", "TOTAL", "TIPO_PAG", "DESCONTO"});
    static const QStringList payments = {"1- DINHEIRO", "2- CHEQUE", "3- CARTÃO"};
    const QDate first(2024, 1, 1);
    for (int id = 1; id <= RowCount; ++id) {
        rows.addRow({id, first.addDays(id % 365),
                     QStringLiteral("Cliente número %1").arg(id % 700),
                     FormatMoney(15.5 * (id % 97) + 0.25 * id), payments.at(id % 3), id % 10});
    }
    return rows;
}

// The header texts start at the same left positions as the detail fields below them, so each
// column heading stands above its values.
ReportLayout SaleList()
{
    ReportLayout layout;
    layout.name = QStringLiteral("LISTA DE COMPRAS");
    layout.pageHeader.height = 10;
    layout.pageHeader.add(ReportItem::staticText({0, 0, 190, 8}, layout.name)).setBold();
    layout.columnHeader.height = 7;
    const QStringList heads = {"ID",        "DATA", "CLIENTE", "VALOR COMPRA", "TIPO DE PAGAMENTO",
                               "DESCONTO %"};
    const QList<qreal> lefts = {0, 15, 40, 95, 130, 170};
    for (int i = 0; i < heads.size(); ++i)
        layout.columnHeader.add(ReportItem::staticText({lefts.at(i), 0, 35, 6}, heads.at(i)));
    layout.detail.height = 5;
    layout.detail.add(ReportItem::field({0, 0, 14, 5}, "ID"));
    layout.detail.add(ReportItem::field({15, 0, 24, 5}, "DT_SAIDA", DisplayFormat::date()));
    layout.detail.add(ReportItem::field({40, 0, 54, 5}, "CLIENTE"));
    layout.detail.add(ReportItem::field({95, 0, 33, 5}, "TOTAL", DisplayFormat::money()));
    layout.detail.add(ReportItem::field({130, 0, 38, 5}, "TIPO_PAG"));
    layout.detail.add(ReportItem::field({170, 0, 20, 5}, "DESCONTO"));
    layout.summary.height = 8;
    // The summary is evaluated by the report context and sums TOTAL over the whole report, not
    // over one page.
    layout.summary.add(ReportItem::computed({0, 1, 190, 6}, [](const ReportContext &report) {
        return "Total: " + FormatMoney(report.sum("TOTAL", AggregateScope::Report));
    }));
    layout.pageFooter.height = 8;
    layout.pageFooter.add(ReportItem::pageNumber({100, 1, 90, 6}));
    return layout;
}

// ru_maxrss is a high-water mark in kilobytes on Linux, so the value at start is the peak reached
// before the rows are built.
long PeakMemoryKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform lets the benchmark run without a display; it is set only when the
    // caller has not chosen one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const long startKb = PeakMemoryKb();

    const ReportRows rows = SaleRows();
    const ReportLayout layout = SaleList();
    QElapsedTimer timer;
    timer.start();
    const ReportDocument document = BuildReport(layout, rows);
    // restart returns the layout time and resets the timer, so the PDF time below covers only the
    // writing.
    const qint64 layoutMs = timer.restart();

    // The temporary folder and the PDF in it are removed when the folder object goes out of scope,
    // after the size has been read.
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("lista.pdf"));
    if (!WriteReportPdf(document, path)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        return 1;
    }
    const qint64 pdfMs = timer.elapsed();

    std::printf("rows: %d, pages: %d, PDF size: %lld KB\n", RowCount, document.pageCount(),
                QFileInfo(path).size() / 1024);
    std::printf("layout: %lld ms, PDF: %lld ms, total: %lld ms\n", layoutMs, pdfMs,
                layoutMs + pdfMs);
    std::printf("peak memory: %ld KB (%ld KB at start)\n", PeakMemoryKb(), startKb);
    return 0;
}
