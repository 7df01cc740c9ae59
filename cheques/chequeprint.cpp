/*
 * Builds the landscape report for the received or issued cheques and previews it over the shared
 * cheque data set of that kind, as it stands, so that set's filter carries into the print. The
 * layout has a centred title, a bold header row with a rule under it, one detail line per cheque
 * and a page number in the footer.
 */
#include "cheques/chequeprint.h"

#include "data/dmconexao.h"
#include "data/money.h"
#include "reports/datasetreportsource.h"
#include "reports/reportcontext.h"
#include "reports/reportpreview.h"

ReportLayout ChequeListLayout(ChequeKind kind)
{
    ReportLayout layout;
    layout.name = kind == ChequeKind::Received ? QStringLiteral("Relação de cheques recebidos")
                                               : QStringLiteral("Relação de cheques enviados");
    layout.orientation = QPageLayout::Landscape;
    // Five columns have fixed widths that add up to 220 (40+30+60+60+30); the last column, Data
    // Compensação, takes whatever content width is left.
    const qreal width = layout.contentWidth();
    layout.title
        .add(ReportItem::staticText({0, 0, width, 9}, layout.name,
                                    Qt::AlignHCenter | Qt::AlignVCenter))
        .setBold()
        .setPointSize(14);
    layout.title.height = 12;

    struct Column
    {
        QString title;
        QString field;
        qreal width;
    };
    const QList<Column> columns{
        {QStringLiteral("Banco"), QStringLiteral("BANCO"), 40},
        {QStringLiteral("Nº Cheque"), QStringLiteral("NUMERO"), 30},
        {QStringLiteral("Nome"), QStringLiteral("NOME"), 60},
        {QStringLiteral("Responsavel"), QStringLiteral("RESP"), 60},
        {QStringLiteral("Vencimento"), QStringLiteral("VENC"), 30},
        {QStringLiteral("Data Compensação"), QStringLiteral("COMPESADO"), width - 220}};
    layout.columnHeader.height = 7;
    layout.detail.height = 5.5;
    qreal left = 0;
    for (const Column &column : columns) {
        layout.columnHeader.add(ReportItem::staticText({left, 0, column.width, 6}, column.title))
            .setBold();
        // Only VENC is formatted, as a Brazilian date text; every other column prints its field
        // value as read.
        if (column.field == QLatin1String("VENC")) {
            layout.detail.add(ReportItem::computed(
                {left, 0, column.width, 5.5}, [](const ReportContext &context) {
                    return BrazilianDateText(context.value(QStringLiteral("VENC")).toDate());
                }));
        } else {
            layout.detail.add(ReportItem::field({left, 0, column.width, 5.5}, column.field));
        }
        // Each column starts where the previous one ended: Banco at 0, Nº Cheque at 40, Nome at
        // 70, Responsavel at 130, Vencimento at 190 and the last column at 220.
        left += column.width;
    }
    layout.columnHeader.add(ReportItem::line({0, 6.5}, {width, 6.5}));
    layout.pageFooter.height = 7;
    layout.pageFooter.add(ReportItem::pageNumber({0, 1, width, 5}));
    return layout;
}

void PreviewChequeList(QWidget *parent, ChequeKind kind)
{
    ClientDataSet &cheques = SharedDataSet(ChequeDataSetName(kind));
    // An open data set is printed as it is, with its current filter; a closed one is opened first.
    // The preview opens only when prepare succeeds.
    if (!cheques.isActive()) {
        cheques.open();
    }
    ReportPreview preview(parent);
    preview.setDialogs(DefaultReportPreviewDialogs(&preview));
    if (preview.prepare(ChequeListLayout(kind), DataSetReportSource(cheques))) {
        preview.exec();
    }
}
