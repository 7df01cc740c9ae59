/*
 * Builds the two piece-work print-outs and shows them in a preview. The row builders copy values
 * as text: the entries come from the window's dataset, and the open history comes from a query
 * with its dates formatted. The layout builders put a bold heading and the employee's name over
 * underlined side-by-side columns, with a summary whose totals are computed from the same rows. A
 * layout must therefore be built from the rows it will be printed with.
 */
#include "production/pieceworkprints.h"

#include "data/clientdataset.h"
#include "data/money.h"
#include "production/pieceworkdata.h"
#include "production/productionnumber.h"
#include "reports/reportcolumns.h"
#include "reports/reportpreview.h"

#include <cmath>

namespace {

// Each QTD text is parsed with DecimalPoint::AsComma and rounded to the nearest whole number
// before summing. A parsed 2.5 counts as 3, because lround rounds halves away from zero.
int SumPieces(const ReportRows &rows)
{
    int pieces = 0;
    for (int row = 0; row < rows.rowCount(); ++row) {
        pieces += int(std::lround(ProductionNumber(
            rows.value(row, QStringLiteral("QTD")).toString(), DecimalPoint::AsComma)));
    }
    return pieces;
}

// Shared frame of both prints: a 10-high page header with the 14 pt bold heading centred across
// the content width, and an 8-high title with "Nome: " and the employee.
ReportLayout Layout(const QString &heading, const QString &employee,
                    const QList<NextReportColumn> &columns)
{
    ReportLayout layout;
    layout.name = heading;
    const qreal width = layout.contentWidth();
    layout.pageHeader
        .add(
            ReportItem::staticText({0, 0, width, 8}, heading, Qt::AlignHCenter | Qt::AlignVCenter))
        .setBold()
        .setPointSize(14);
    layout.pageHeader.height = 10;
    layout.title.add(ReportItem::staticText({0, 0, width, 6}, QStringLiteral("Nome: ") + employee))
        .setBold();
    layout.title.height = 8;
    AddUnderlinedReportColumns(layout, SideBySide(columns));
    return layout;
}

} // namespace

ReportRows PieceworkEntryRows(ClientDataSet &entries)
{
    const QStringList columns{QStringLiteral("REF"),    QStringLiteral("COR"),
                              QStringLiteral("FUNCAO"), QStringLiteral("CUSTO"),
                              QStringLiteral("QTD"),    QStringLiteral("TOTAL")};
    ReportRows rows(columns);
    // An inactive dataset gives rows with headers only, so the print shows an empty list and
    // totals of 0.
    if (!entries.isActive()) {
        return rows;
    }
    const int count = entries.recordCount();
    for (int row = 0; row < count; ++row) {
        QVariantList values;
        for (const QString &column : columns) {
            // Every value is copied as text, so the layout's totals parse them again.
            values << entries.value(row, column).toString();
        }
        rows.addRow(values);
    }
    return rows;
}

ReportLayout PieceworkEntriesLayout(const QString &employee, const ReportRows &rows)
{
    // The last column takes what is left of a default layout's content width: the other five
    // columns use 25 + 30 + 60 + 25 + 20 = 160.
    const qreal width = ReportLayout().contentWidth();
    ReportLayout layout =
        Layout(QStringLiteral("Lançamento de Produção"), employee,
               {{QStringLiteral("REF.:"), QStringLiteral("REF"), 25},
                {QStringLiteral("COR"), QStringLiteral("COR"), 30},
                {QStringLiteral("FUNÇÃO"), QStringLiteral("FUNCAO"), 60},
                {QStringLiteral("CUSTO"), QStringLiteral("CUSTO"), 25},
                {QStringLiteral("QTD"), QStringLiteral("QTD"), 20},
                {QStringLiteral("TOTAL"), QStringLiteral("TOTAL"), width - 160}});
    // Totals are summed in whole cents to avoid adding up floating-point error. Each TOTAL goes
    // through ParseMoney, is multiplied by 100 and rounded, so 12.35 and 0.10 give 1235 + 10 =
    // 1245 cents, printed as 12.45.
    qint64 cents = 0;
    for (int row = 0; row < rows.rowCount(); ++row) {
        cents +=
            std::llround(ParseMoney(rows.value(row, QStringLiteral("TOTAL")).toString()) * 100);
    }
    // A 10-high summary: a rule across the width at y = 1, the piece count in the left 90 units,
    // and the bold amount in the rest.
    layout.summary.add(ReportItem::line({0, 1}, {width, 1}));
    layout.summary.add(ReportItem::staticText(
        {0, 2, 90, 6}, QStringLiteral("Total de peças: ") + QString::number(SumPieces(rows))));
    layout.summary
        .add(
            ReportItem::staticText({90, 2, width - 90, 6}, QStringLiteral("Total a pagar: ") +
                                                               FormatMoney(double(cents) / 100.0)))
        .setBold();
    layout.summary.height = 10;
    return layout;
}

ReportRows PieceworkHistoryRows(Connection &connection, int employeeId)
{
    // The column order here must match the order of the values added in each row below.
    ReportRows rows({QStringLiteral("REF"), QStringLiteral("TIPO"), QStringLiteral("COR"),
                     QStringLiteral("OP"), QStringLiteral("QTD"), QStringLiteral("DATA")});
    SqlQuery query(connection);
    // Only status 0 rows of the employee, across all references, newest ID first.
    query.exec(QStringLiteral("select REF, TIPO, COR, OP, QTD, DATA from hist_producao_func "
                              "where id_func = ? AND status = 0 ORDER BY ID DESC"),
               {employeeId});
    while (query.next()) {
        rows.addRow({query.value(0).toString(), query.value(1).toString(),
                     query.value(2).toString(), query.value(3).toString(),
                     query.value(4).toString(), BrazilianDateText(query.value(5).toDate())});
    }
    return rows;
}

ReportLayout PieceworkHistoryLayout(const QString &employee, const ReportRows &rows)
{
    // The fixed columns use 25 + 30 + 30 + 60 + 20 = 165, and DATA takes the remaining width.
    const qreal width = ReportLayout().contentWidth();
    ReportLayout layout = Layout(QStringLiteral("Histórico de lançamento da Produção"), employee,
                                 {{QStringLiteral("REF.:"), QStringLiteral("REF"), 25},
                                  {QStringLiteral("TIPO"), QStringLiteral("TIPO"), 30},
                                  {QStringLiteral("COR"), QStringLiteral("COR"), 30},
                                  {QStringLiteral("FUNÇÃO"), QStringLiteral("OP"), 60},
                                  {QStringLiteral("QTD"), QStringLiteral("QTD"), 20},
                                  {QStringLiteral("DATA"), QStringLiteral("DATA"), width - 165}});
    layout.summary.add(ReportItem::line({0, 1}, {width, 1}));
    layout.summary.add(ReportItem::staticText(
        {0, 2, width, 6}, QStringLiteral("Total de peças: ") + QString::number(SumPieces(rows))));
    layout.summary.height = 10;
    return layout;
}

void ShowPieceworkPrint(QWidget *parent, const ReportLayout &layout, const ReportRows &rows)
{
    ReportPreview preview(parent);
    preview.setObjectName(QStringLiteral("frmPrintProducaoFunc"));
    preview.setDialogs(DefaultReportPreviewDialogs(&preview));
    // When prepare fails, no preview dialog is shown.
    if (preview.prepare(layout, rows)) {
        preview.exec();
    }
}
