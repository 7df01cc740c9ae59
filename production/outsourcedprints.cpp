/*
 * Builds the production window's three print-outs. Each one has a rows function that queries the
 * database into ReportRows, a layout function that places a title, heading texts and underlined
 * columns, and a Show function that hands both to a modal ReportPreview. Rows name their columns
 * by the same keys that the layout's columns bind to, so a key renamed on one side must be renamed
 * on the other. The work order's total to pay is summed here from the reference lines' TOTAL text,
 * not read from the operation.
 */
#include "production/outsourcedprints.h"

#include "data/clientdataset.h"
#include "data/database.h"
#include "data/money.h"
#include "production/productionnumber.h"
#include "reports/reportcolumns.h"
#include "reports/reportpreview.h"

namespace {

void addTitle(ReportLayout &layout, const QString &title)
{
    // The title spans the full content width in the page header band, with bold 14-point text
    // centred both ways.
    layout.pageHeader
        .add(ReportItem::staticText({0, 0, layout.contentWidth(), 8}, title,
                                    Qt::AlignHCenter | Qt::AlignVCenter))
        .setBold()
        .setPointSize(14);
    // The band is 10 high and the text 8, which leaves a margin of 2 below the title.
    layout.pageHeader.height = 10;
}

void preview(QWidget *parent, const char *name, const ReportLayout &layout, const ReportRows &rows)
{
    // The preview lives on the stack, so it is gone once exec returns.
    ReportPreview shown(parent);
    shown.setObjectName(QLatin1String(name));
    shown.setDialogs(DefaultReportPreviewDialogs(&shown));
    // When prepare refuses the layout or the rows, nothing is shown and the function returns
    // quietly.
    if (shown.prepare(layout, rows)) {
        shown.exec();
    }
}

} // namespace

ProductionOrderHeading ReadProductionOrderHeading(Connection &connection, int operationId)
{
    // Joins the shared work-order heading with this operation's TIPO and a total that is computed
    // here rather than read from OPERACAO.
    ProductionOrderHeading heading;
    heading.order = ReadWorkOrderHeading(connection, operationId);
    // A missing operation gives an invalid value, whose toString is empty, so TIPO prints blank.
    heading.type =
        SelectValue(connection, QStringLiteral("select TIPO from OPERACAO where ID = ?"),
                    {operationId})
            .toString();
    // The sum starts at 0, so an operation without reference lines prints NumberText of 0.
    double total = 0;
    SqlQuery lines(connection);
    lines.exec(QStringLiteral("select TOTAL from REF_OP where ID_OP = ?"), {operationId});
    while (lines.next()) {
        // Each TOTAL is text, read with a point taken as the decimal comma, so a stored 10.50
        // counts as 10,50.
        total += ProductionNumber(lines.value(0).toString(), DecimalPoint::AsComma);
    }
    heading.totalToPay = NumberText(total);
    return heading;
}

ReportRows ProductionOrderRows(Connection &connection, int operationId)
{
    // Reference lines come first in R.ID order and raw material lines follow in their ID order.
    // These keys are the ones the columns of ProductionOrderLayout bind to.
    ReportRows rows({QStringLiteral("TIPO"), QStringLiteral("ITEM"), QStringLiteral("QTD"),
                     QStringLiteral("V_UNI"), QStringLiteral("V_TOTAL")});
    SqlQuery refs(connection);
    // The inner join drops any reference line whose product has no ESTOQUE row.
    refs.exec(QStringLiteral("select E.REF, E.ITEM, R.QUANTPREV, R.V_UNI, R.TOTAL from REF_OP R "
                             "join ESTOQUE E on E.ID = R.ID_PROD where R.ID_OP = ? order by R.ID"),
              {operationId});
    while (refs.next()) {
        // ITEM is REF and ITEM joined by a bare hyphen. QUANTPREV goes through toInt, so a null or
        // non-numeric value prints 0. V_UNI and TOTAL are reread with a point as the comma and
        // formatted by NumberText.
        rows.addRow(
            {QStringLiteral("PRODUTO"),
             refs.value(0).toString() + QStringLiteral("-") + refs.value(1).toString(),
             QString::number(refs.value(2).toInt()),
             NumberText(ProductionNumber(refs.value(3).toString(), DecimalPoint::AsComma)),
             NumberText(ProductionNumber(refs.value(4).toString(), DecimalPoint::AsComma))});
    }
    // Ends the first result before the second query runs on the same connection.
    refs.finish();
    SqlQuery raw(connection);
    raw.exec(QStringLiteral("select DESCRICAO, COR, DB from MATERIAPRIMA where ID_OP = ? "
                            "order by ID"),
             {QString::number(operationId)});
    while (raw.next()) {
        // Raw material rows join DESCRICAO and COR with a spaced hyphen, put their DB piece count
        // under QTD, and leave both money columns empty.
        rows.addRow({QStringLiteral("MATERIA PRIMA"),
                     raw.value(0).toString() + QStringLiteral(" - ") + raw.value(1).toString(),
                     QString::number(raw.value(2).toInt()), QString(), QString()});
    }
    return rows;
}

ReportLayout ProductionOrderLayout(const ProductionOrderHeading &heading, ClientDataSet &company)
{
    // The heading texts go in the title band in two columns on rows 0, 7 and 14. Each text is 6
    // high, the left one 60 wide, the right one from 60 to the content width.
    const WorkOrderHeading &order = heading.order;
    ReportLayout layout;
    layout.name = QStringLiteral("Ordem de Serviço %1").arg(order.id);
    const qreal width = layout.contentWidth();
    addTitle(layout, QStringLiteral("Ordem de Serviço - ") + heading.type);
    // Adds to the title band, not to the page header that addTitle fills.
    const auto text = [&](qreal left, qreal top, qreal w, const QString &value) {
        layout.title.add(ReportItem::staticText({left, top, w, 6}, value));
    };
    text(0, 0, 60, QStringLiteral("OS nº. ") + QString::number(order.id));
    text(60, 0, width - 60, QStringLiteral("Empresa Responsavel: ") + order.responsible);
    text(0, 7, 60, QStringLiteral("Data Envio: ") + order.sentDate);
    text(60, 7, width - 60,
         QStringLiteral("Total  materia prima: ") + QString::number(order.rawPieces));
    text(0, 14, 60, QStringLiteral("Previsão  retorno: ") + QString::number(order.forecast));
    text(60, 14, width - 60, QStringLiteral("Total a pagar: ") + heading.totalToPay);
    // 22 leaves a margin of 2 under the third row of texts, which ends at 14 plus 6.
    layout.title.height = 22;
    // Widths 32, 80, 22 and 28 add up to 162, and the last column takes what is left of the
    // content width. A content width of 190, for example, would give TOTAL PAGAR 28.
    AddUnderlinedReportColumns(
        layout,
        SideBySide({{QStringLiteral("TIPO"), QStringLiteral("TIPO"), 32},
                    {QStringLiteral("DESCRIÇÃO"), QStringLiteral("ITEM"), 80},
                    {QStringLiteral("QUANT."), QStringLiteral("QTD"), 22},
                    {QStringLiteral("PREÇO UN."), QStringLiteral("V_UNI"), 28},
                    {QStringLiteral("TOTAL PAGAR"), QStringLiteral("V_TOTAL"), width - 162}}));
    AddWorkOrderEnd(layout, order.notes, company);
    return layout;
}

void ShowProductionOrder(QWidget *parent, Connection &connection, int operationId)
{
    // The company dataset only gets its command text here and is passed on to the layout.
    ClientDataSet company(&connection);
    company.setCommandText(QStringLiteral("select * from empresa_config"));
    const ReportLayout layout =
        ProductionOrderLayout(ReadProductionOrderHeading(connection, operationId), company);
    preview(parent, "frmPrintOPFaccao", layout, ProductionOrderRows(connection, operationId));
}

ReportRows PiecesPerColourRows(Connection &connection, int refLineId)
{
    // Keys match the PiecesPerColourLayout columns, where DISPONIVEL is the one shown as A
    // RECEBER.
    ReportRows rows({QStringLiteral("COR"), QStringLiteral("QTD_PREV"), QStringLiteral("RECEBIDO"),
                     QStringLiteral("DISPONIVEL")});
    SqlQuery lines(connection);
    lines.exec(QStringLiteral("select COR, QTD_PREV, RECEBIDO, DISPONIVEL from COR_OP where "
                              "ID_REF_OP = ? order by ID"),
               {refLineId});
    while (lines.next()) {
        // Values are passed as the query gives them, with no number conversion or formatting.
        rows.addRow({lines.value(0), lines.value(1), lines.value(2), lines.value(3)});
    }
    return rows;
}

ReportLayout PiecesPerColourLayout(Connection &connection, int refLineId)
{
    SqlQuery reference(connection);
    reference.exec(QStringLiteral("select E.REF, E.ITEM from REF_OP R join ESTOQUE E on E.ID = "
                                  "R.ID_PROD where R.ID = ?"),
                   {refLineId});
    // With no REF_OP row, or no ESTOQUE product for it, found is false and REF. and DESCRIÇÃO
    // print with empty values.
    const bool found = reference.next();
    const QString ref = found ? reference.value(0).toString() : QString();
    const QString item = found ? reference.value(1).toString() : QString();
    ReportLayout layout;
    layout.name = QStringLiteral("Quantidade de peças por cor");
    const qreal width = layout.contentWidth();
    addTitle(layout, QStringLiteral("Quantidade de peças por cor"));
    layout.title.add(ReportItem::staticText({0, 0, 60, 6}, QStringLiteral("REF.: ") + ref));
    layout.title.add(
        ReportItem::staticText({60, 0, width - 60, 6}, QStringLiteral("DESCRIÇÃO: ") + item));
    // One 6-high row of texts fits in a title band of 9.
    layout.title.height = 9;
    // 80 plus 36 plus 36 is 152, so the last column fills the remaining content width.
    AddUnderlinedReportColumns(
        layout,
        SideBySide({{QStringLiteral("COR"), QStringLiteral("COR"), 80},
                    {QStringLiteral("EM PRODUÇÃO"), QStringLiteral("QTD_PREV"), 36},
                    {QStringLiteral("RECEBIDO"), QStringLiteral("RECEBIDO"), 36},
                    {QStringLiteral("A RECEBER"), QStringLiteral("DISPONIVEL"), width - 152}}));
    return layout;
}

void ShowPiecesPerColour(QWidget *parent, Connection &connection, int refLineId)
{
    preview(parent, "frmPrintPorcentagemFaccao", PiecesPerColourLayout(connection, refLineId),
            PiecesPerColourRows(connection, refLineId));
}

ReportRows PiecesToReceiveRows(Connection &connection, int operationId)
{
    // Keys match the PiecesToReceiveLayout columns, including the APROVENTAMENTO spelling of the
    // REF_OP column.
    ReportRows rows({QStringLiteral("REF"), QStringLiteral("QUANTPREV"),
                     QStringLiteral("RECEBIDA"), QStringLiteral("A_RECEBER"),
                     QStringLiteral("APROVENTAMENTO")});
    SqlQuery lines(connection);
    lines.exec(QStringLiteral("select E.REF, R.QUANTPREV, R.RECEBIDA, R.A_RECEBER, "
                              "R.APROVENTAMENTO from REF_OP R join ESTOQUE E on E.ID = R.ID_PROD "
                              "where R.ID_OP = ? order by R.ID"),
               {operationId});
    // Each reference line of the operation gives one row, in R.ID order, with its stored values
    // unconverted.
    while (lines.next()) {
        rows.addRow(
            {lines.value(0), lines.value(1), lines.value(2), lines.value(3), lines.value(4)});
    }
    return rows;
}

ReportLayout PiecesToReceiveLayout(Connection &connection, int operationId)
{
    // A missing operation gives empty text, so only the code shows in the title.
    const QString description =
        SelectValue(connection, QStringLiteral("select DESCRICAO from OPERACAO where ID = ?"),
                    {operationId})
            .toString();
    ReportLayout layout;
    layout.name = QStringLiteral("Quantidade de peças a receber");
    const qreal width = layout.contentWidth();
    addTitle(layout, QStringLiteral("Quantidade de peças a receber"));
    layout.title.add(ReportItem::staticText({0, 0, 60, 6}, QStringLiteral("COD.: ") +
                                                               QString::number(operationId)));
    layout.title.add(ReportItem::staticText({60, 0, width - 60, 6},
                                            QStringLiteral("DESCRIÇÃO: ") + description));
    layout.title.height = 9;
    // The four fixed widths add up to 155, and APROVEIT. % takes the rest of the content width.
    AddUnderlinedReportColumns(
        layout, SideBySide({{QStringLiteral("REF.:"), QStringLiteral("REF"), 50},
                            {QStringLiteral("EM PRODUÇÃO"), QStringLiteral("QUANTPREV"), 35},
                            {QStringLiteral("RECEBIDO"), QStringLiteral("RECEBIDA"), 35},
                            {QStringLiteral("A RECEBER"), QStringLiteral("A_RECEBER"), 35},
                            {QStringLiteral("APROVEIT. %"), QStringLiteral("APROVENTAMENTO"),
                             width - 155}}));
    return layout;
}

void ShowPiecesToReceive(QWidget *parent, Connection &connection, int operationId)
{
    preview(parent, "frmPrintPorcTodos", PiecesToReceiveLayout(connection, operationId),
            PiecesToReceiveRows(connection, operationId));
}
