/*
 * Builds the printable cutting work order for one operation. ReadWorkOrderHeading gathers the
 * OPERACAO row and the operation totals. WorkOrderRows turns the operation's reference lines and
 * raw-material lines into five-column report rows. WorkOrderLayout places the heading, the column
 * headers and the closing section, and ShowWorkOrder feeds layout and rows to a modal preview. The
 * company configuration dataset is opened on demand by the layout functions, and only its first
 * record reaches the footer.
 */
#include "production/printop.h"

#include "data/clientdataset.h"
#include "data/dmconexao.h"
#include "data/money.h"
#include "production/operationdata.h"
#include "reports/reportcolumns.h"
#include "reports/reportpreview.h"

namespace {

// An empty company dataset, or a column the query did not return, both give a null QVariant, which
// prints as an empty string in the footer.
QVariant companyValue(ClientDataSet &company, const char *column)
{
    const int field = company.fieldIndex(QLatin1String(column));
    return company.recordCount() > 0 && field >= 0 ? company.valueAt(0, field) : QVariant();
}

} // namespace

// If no OPERACAO row has this ID, the responsible, date and notes stay empty, but the totals are
// still read, so the heading keeps the ID and whatever ReadOperationTotals returns.
WorkOrderHeading ReadWorkOrderHeading(Connection &connection, int operationId)
{
    WorkOrderHeading order;
    order.id = operationId;
    SqlQuery query(connection);
    query.exec(QStringLiteral("select RESPONSAVEL, DATA_ENVIO, OBS from OPERACAO where ID = ?"),
               {operationId});
    if (query.next()) {
        order.responsible = query.value(0).toString();
        order.sentDate = BrazilianDateText(query.value(1).toDate());
        order.notes = query.value(2).toString();
    }
    // Releases this result set before ReadOperationTotals runs its own queries on the same
    // connection.
    query.finish();
    const OperationTotals totals = ReadOperationTotals(connection, operationId);
    order.rawPieces = totals.rawPieces;
    order.forecast = totals.forecast;
    order.kilograms = totals.kilograms;
    return order;
}

// Product lines come first, in REF_OP ID order, then raw-material lines in MATERIAPRIMA ID order.
// Each row fills only the columns that apply to its type and leaves the others empty.
ReportRows WorkOrderRows(Connection &connection, int operationId)
{
    ReportRows rows({QStringLiteral("TIPO"), QStringLiteral("ITEM"), QStringLiteral("QTD"),
                     QStringLiteral("PESO"), QStringLiteral("PREV")});
    SqlQuery refs(connection);
    refs.exec(QStringLiteral("select E.REF, E.ITEM, R.PORCENTAGEM, R.QUANTPREV from REF_OP R "
                             "join ESTOQUE E on E.ID = R.ID_PROD where R.ID_OP = ? order by R.ID"),
              {operationId});
    while (refs.next()) {
        // A blank PORCENTAGEM stays blank instead of printing a lone " %"; a value of 25 shows as
        // "25 %".
        const QString percentage = refs.value(2).toString();
        rows.addRow({QStringLiteral("PRODUTO"),
                     refs.value(0).toString() + QStringLiteral(" - ") + refs.value(1).toString(),
                     percentage.isEmpty() ? QString() : percentage + QStringLiteral(" %"),
                     QString(), refs.value(3).toString()});
    }
    refs.finish();
    SqlQuery raw(connection);
    raw.exec(QStringLiteral("select DESCRICAO, COR, DB, DB_PESO from MATERIAPRIMA where ID_OP = ? "
                            "order by ID"),
             {QString::number(operationId)});
    while (raw.next()) {
        // The colour is appended only when present, so a raw material prints as "Malha - Azul"
        // with a colour and as plain "Malha" without one.
        const QString colour = raw.value(1).toString();
        rows.addRow({QStringLiteral("MATERIA PRIMA"),
                     raw.value(0).toString() +
                         (colour.isEmpty() ? QString() : QStringLiteral(" - ") + colour),
                     raw.value(2).toString(), raw.value(3).toString(), QString()});
    }
    return rows;
}

ReportLayout WorkOrderLayout(const WorkOrderHeading &order, ClientDataSet &company)
{
    // The footer reads the company record, so the dataset is opened here when the caller has not
    // opened it.
    if (!company.isActive()) {
        company.open();
    }
    ReportLayout layout;
    layout.name = QStringLiteral("Ordem de Serviço %1").arg(order.id);
    const qreal width = layout.contentWidth();
    layout.pageHeader
        .add(ReportItem::staticText({0, 0, width, 8}, QStringLiteral("Ordem de Serviço  - CORTE"),
                                    Qt::AlignHCenter | Qt::AlignVCenter))
        .setBold()
        .setPointSize(14);
    layout.pageHeader.height = 10;

    const auto text = [&](qreal left, qreal top, qreal w, const QString &value) {
        layout.title.add(ReportItem::staticText({left, top, w, 6}, value));
    };
    // Title lines sit on a two-column grid. The left column is 60 wide and the right one takes the
    // rest of the content width. Rows start at 0, 7 and 14, each 6 high, which the title height of
    // 22 covers.
    text(0, 0, 60, QStringLiteral("OS nº. ") + QString::number(order.id));
    text(60, 0, width - 60, QStringLiteral("Empresa Responsavel: ") + order.responsible);
    text(0, 7, 60, QStringLiteral("Data Envio: ") + order.sentDate);
    text(60, 7, width - 60,
         QStringLiteral("Total  materia prima: ") + QString::number(order.rawPieces));
    text(0, 14, 60, QStringLiteral("Total Kg: ") + NumberText(order.kilograms));
    text(60, 14, width - 60,
         QStringLiteral("Previsão  retorno em peças: ") + QString::number(order.forecast));
    layout.title.height = 22;

    // Columns are placed end to end: 0+32=32, 32+80=112, 112+22=134, 134+22=156, and the last
    // column runs from 156 to the content width. The field names must match the ones WorkOrderRows
    // declares.
    AddUnderlinedReportColumns(
        layout, {{QStringLiteral("Tipo"), QStringLiteral("TIPO"), 0, 32},
                 {QStringLiteral("Descrição"), QStringLiteral("ITEM"), 32, 80},
                 {QStringLiteral("Quant."), QStringLiteral("QTD"), 112, 22},
                 {QStringLiteral("PESO kg"), QStringLiteral("PESO"), 134, 22},
                 {QStringLiteral("Prev. Retorno"), QStringLiteral("PREV"), 156, width - 156}});

    AddWorkOrderEnd(layout, order.notes, company);
    return layout;
}

void AddWorkOrderEnd(ReportLayout &layout, const QString &notes, ClientDataSet &company)
{
    // The dataset is opened again here because this function can also be called directly, without
    // going through WorkOrderLayout.
    if (!company.isActive()) {
        company.open();
    }
    const qreal width = layout.contentWidth();
    layout.summary.add(ReportItem::staticText({0, 2, 30, 6}, QStringLiteral("Obsr.:"))).setBold();
    layout.summary.add(ReportItem::staticText({0, 8, width, 12}, notes));
    // The two signature lines sit at height 34: one from 10 to 80, the other mirrored from
    // width-80 to width-10. Each has a 70-wide centred label below it, ending at 41, inside the
    // summary height of 42.
    layout.summary.add(ReportItem::line({10, 34}, {80, 34}));
    layout.summary.add(ReportItem::staticText({10, 35, 70, 6}, QStringLiteral("Gerente"),
                                              Qt::AlignHCenter | Qt::AlignVCenter));
    layout.summary.add(ReportItem::line({width - 80, 34}, {width - 10, 34}));
    layout.summary.add(ReportItem::staticText({width - 80, 35, 70, 6},
                                              QStringLiteral("Responsavel"),
                                              Qt::AlignHCenter | Qt::AlignVCenter));
    layout.summary.height = 42;

    // The footer has two 6-high lines, company name and then CNPJ with phone, within a height of
    // 13.
    layout.pageFooter.add(ReportItem::staticText(
        {0, 0, width, 6}, companyValue(company, "EMPRESA").toString(), Qt::AlignHCenter));
    layout.pageFooter.add(ReportItem::staticText(
        {0, 6, width, 6},
        QStringLiteral("CNPJ: ") + companyValue(company, "CNPJ").toString() +
            QStringLiteral(" - Fone: ") + companyValue(company, "FONE").toString(),
        Qt::AlignHCenter));
    layout.pageFooter.height = 13;
}

// The company dataset lives only for this call. The preview opens modally only when prepare
// accepts the layout and the rows; otherwise nothing is shown.
void ShowWorkOrder(QWidget *parent, Connection &connection, int operationId)
{
    ClientDataSet company(&connection);
    company.setCommandText(QStringLiteral("select * from empresa_config"));
    const ReportLayout layout =
        WorkOrderLayout(ReadWorkOrderHeading(connection, operationId), company);
    ReportPreview preview(parent);
    preview.setObjectName(QStringLiteral("frmPrintOP"));
    preview.setDialogs(DefaultReportPreviewDialogs(&preview));
    if (preview.prepare(layout, WorkOrderRows(connection, operationId))) {
        preview.exec();
    }
}
