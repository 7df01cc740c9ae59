/*
 * Builds and previews the cash report. Heading gathers the period texts, the user's name and the
 * total of the rows the cash dataset shows, and the database sums that total in cents. Layout
 * turns the heading into a title band, a column header, one detail line per row and a page footer.
 * Preview runs Heading and then Layout, and hands the layout and the dataset to a report preview.
 */
#include "cash/printcaixa.h"

#include "cash/moneysum.h"
#include "data/clientdataset.h"
#include "data/loggeduser.h"
#include "data/money.h"
#include "reports/datasetreportsource.h"
#include "reports/reportcontext.h"
#include "reports/reportpreview.h"

namespace {

// One report column: its header caption, the dataset field its detail cell shows, and its
// horizontal place as a left edge and a width in the layout's units.
struct Column
{
    QString title;
    QString field;
    qreal left;
    qreal width;
};

const QList<Column> &columns()
{
    // Each left is the previous left plus its width (15 = 0 + 15, 90 = 15 + 75), so the last
    // column ends at 157 + 33 = 190.
    static const QList<Column> list{
        {QStringLiteral("Id"), QStringLiteral("ID"), 0, 15},
        {QStringLiteral("Historico"), QStringLiteral("HISTORICO"), 15, 75},
        {QStringLiteral("Origem"), QStringLiteral("ORIGEM"), 90, 45},
        {QStringLiteral("Data"), QStringLiteral("DATA"), 135, 22},
        {QStringLiteral("Valor"), QStringLiteral("VALOR"), 157, 33},
    };
    return list;
}

} // namespace

ReportLayout TPrintCaixa::Layout(const CashReportHeading &heading)
{
    ReportLayout layout;
    layout.name = QStringLiteral("Relação de Caixa");
    const qreal width = layout.contentWidth();
    layout.title
        .add(ReportItem::staticText({0, 0, width, 9}, QStringLiteral("Relação de Caixa"),
                                    Qt::AlignHCenter | Qt::AlignVCenter))
        .setBold()
        .setPointSize(14);
    layout.title.add(ReportItem::staticText({0, 10, width / 2, 6},
                                            QStringLiteral("Data Inicial: ") + heading.start));
    layout.title.add(ReportItem::staticText({width / 2, 10, width / 2, 6},
                                            QStringLiteral("Data Final: ") + heading.end));
    layout.title
        .add(ReportItem::staticText({0, 16, width, 6},
                                    QStringLiteral("Total em caixa: ") + heading.total))
        .setBold();
    // Sales texts stack below the total in 5-unit lines starting at 22. With two texts top ends at
    // 32 and the band is 34 high; with none the band is 24 high.
    qreal top = 22;
    for (const QString &text : heading.salesTexts) {
        layout.title.add(ReportItem::staticText({0, top, width, 5}, text));
        top += 5;
    }
    layout.title.height = top + 2;

    layout.columnHeader.height = 7;
    layout.detail.height = 5.5;
    for (const Column &column : columns()) {
        // Only the money column is right-aligned, so amounts line up on their last digit.
        const Qt::Alignment align = column.field == QLatin1String("VALOR")
                                        ? Qt::AlignRight | Qt::AlignVCenter
                                        : Qt::AlignLeft | Qt::AlignVCenter;
        layout.columnHeader
            .add(ReportItem::staticText({column.left, 0, column.width, 6}, column.title, align))
            .setBold();
        DisplayFormat format;
        // The date is drawn by a computed item that formats the row's DATA value as a Brazilian
        // date, instead of by a plain field with the default format.
        if (column.field == QLatin1String("DATA")) {
            layout.detail.add(ReportItem::computed(
                {column.left, 0, column.width, 5.5},
                [](const ReportContext &context) {
                    return BrazilianDateText(context.value(QStringLiteral("DATA")).toDate());
                },
                align));
            continue;
        }
        layout.detail.add(
            ReportItem::field({column.left, 0, column.width, 5.5}, column.field, format, align));
    }
    layout.columnHeader.add(ReportItem::line({0, 6.5}, {width, 6.5}));

    layout.pageFooter.height = 8;
    layout.pageFooter.add(ReportItem::line({0, 0.5}, {width, 0.5}));
    layout.pageFooter.add(
        ReportItem::staticText({0, 1, width / 2, 5}, QStringLiteral("Usuario: ") + heading.user));
    layout.pageFooter.add(ReportItem::pageNumber({width / 2, 1, width / 2, 5}));
    return layout;
}

CashReportHeading TPrintCaixa::Heading(ClientDataSet &caixa, const QString &start,
                                       const QString &end, const QStringList &salesTexts)
{
    CashReportHeading heading;
    heading.start = start;
    heading.end = end;
    // The database totals the rows the dataset's filter shows, not the fetched rows, and the cents
    // are turned into an amount before formatting.
    heading.total =
        FormatMoney(CentsToAmount(SumDataSetMoneyCents(caixa, QStringLiteral("VALOR"))));
    heading.salesTexts = salesTexts;
    heading.user = LoggedUserName();
    return heading;
}

void TPrintCaixa::Preview(QWidget *parent, ClientDataSet &caixa, const QString &start,
                          const QString &end, const QStringList &salesTexts)
{
    const ReportLayout layout = Layout(Heading(caixa, start, end, salesTexts));
    ReportPreview preview(parent);
    preview.setDialogs(DefaultReportPreviewDialogs(&preview));
    // When preparing fails, the preview dialog is not shown.
    if (preview.prepare(layout, DataSetReportSource(caixa))) {
        preview.exec();
    }
}
