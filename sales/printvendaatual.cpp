/*
 * Builds the printed list of goods of one sale. ReadCurrentSaleHeading reads the sale row and adds
 * up its lines' totals. CurrentSaleRows gives each line with both prices passed through
 * FormatMoney. CurrentSaleLayout places the header, title, columns, summary and footer using the
 * heading and the company dataset. The printed total and discount are worked out again from the
 * lines' sum and the percent discount, not taken from the stored TOTAL, so the summary figures add
 * up to the cent.
 */
#include "sales/printvendaatual.h"

#include "data/clientdataset.h"
#include "data/money.h"
#include "reports/reportcolumns.h"
#include "sales/saledata.h"

namespace {

// Each column's left edge plus its width gives the next column's left edge, and the last one ends
// at 190 in both forms (162+28 with prices, 135+55 without). The extra true is set only on the two
// price columns.
QList<ReportColumn> columns(bool withPrices)
{
    if (withPrices) {
        return {{QStringLiteral("Referência"), QStringLiteral("REF"), 0, 25},
                {QStringLiteral("Descrição"), QStringLiteral("ITEM"), 25, 60},
                {QStringLiteral("QTD"), QStringLiteral("QUANT"), 85, 15},
                {QStringLiteral("Cor"), QStringLiteral("COR"), 100, 35},
                {QStringLiteral("Preço Uni."), QStringLiteral("VALOR_UNI"), 135, 27, true},
                {QStringLiteral("Total."), QStringLiteral("VALOR_TOTAL"), 162, 28, true}};
    }
    return {{QStringLiteral("Referência"), QStringLiteral("REF"), 0, 30},
            {QStringLiteral("Descrição"), QStringLiteral("ITEM"), 30, 80},
            {QStringLiteral("Quantidade"), QStringLiteral("QUANT"), 110, 25},
            {QStringLiteral("Cor"), QStringLiteral("COR"), 135, 55}};
}

QVariant companyValue(ClientDataSet &company, const char *column)
{
    // Takes the value from the first company record. It returns a null variant when the dataset is
    // empty or has no such column, so a missing logo, name or tax line prints blank.
    const int field = company.fieldIndex(QLatin1String(column));
    return company.recordCount() > 0 && field >= 0 ? company.valueAt(0, field) : QVariant();
}

} // namespace

CurrentSaleHeading ReadCurrentSaleHeading(Connection &connection, int saleId)
{
    // When no sale row has this id, the text fields stay empty, but linesSum still adds the lines'
    // totals as parsed money.
    CurrentSaleHeading heading;
    heading.id = saleId;
    SqlQuery query(connection);
    query.exec(QStringLiteral("select DT_SAIDA, CLIENTE, TOTAL, DESCONTO from PONTOVENDA "
                              "where ID = ?"),
               {saleId});
    if (query.next()) {
        heading.date = query.value(0).toString();
        heading.customer = query.value(1).toString();
        heading.total = query.value(2).toString();
        heading.discount = query.value(3).toString();
    }
    // The sale-row query is closed before ReadSaleLines runs its own query on the same connection.
    query.finish();
    for (const SaleLine &line : ReadSaleLines(connection, saleId)) {
        heading.linesSum += ParseMoney(line.total);
    }
    return heading;
}

ReportRows CurrentSaleRows(Connection &connection, int saleId)
{
    // The field names match the data fields used in columns(). Reference, item, colour and
    // quantity pass through as stored; prices are parsed and formatted again whatever text was
    // stored.
    ReportRows rows({QStringLiteral("REF"), QStringLiteral("ITEM"), QStringLiteral("COR"),
                     QStringLiteral("QUANT"), QStringLiteral("VALOR_UNI"),
                     QStringLiteral("VALOR_TOTAL")});
    for (const SaleLine &line : ReadSaleLines(connection, saleId)) {
        rows.addRow({line.ref, line.item, line.colour, line.quantity,
                     FormatMoney(ParseMoney(line.unitPrice)),
                     FormatMoney(ParseMoney(line.total))});
    }
    return rows;
}

ReportLayout CurrentSaleLayout(const CurrentSaleHeading &sale, bool withPrices,
                               ClientDataSet &company)
{
    // The company dataset is shared. It is opened here only when it is closed and is left open
    // afterwards.
    if (!company.isActive()) {
        company.open();
    }
    ReportLayout layout;
    layout.name = QStringLiteral("Lista de Compras %1").arg(sale.id);
    const qreal width = layout.contentWidth();

    // The firm is named once, at the foot; the top carries its logo.
    const QByteArray logo = companyValue(company, "FOTO").toByteArray();
    if (!logo.isEmpty()) {
        layout.pageHeader.add(ReportItem::pictureData({0, 0, 30, 18}, logo));
    }
    layout.pageHeader
        .add(ReportItem::staticText({0, 2, width, 8}, QStringLiteral("Lista de Compras"),
                                    Qt::AlignHCenter | Qt::AlignVCenter))
        .setBold()
        .setPointSize(14);
    layout.pageHeader.add(ReportItem::staticText({0, 11, width, 6},
                                                 QStringLiteral("Cod. Compra: %1").arg(sale.id),
                                                 Qt::AlignHCenter | Qt::AlignVCenter));
    // Without a logo the header ends just below the sale-code line (11+6); with one it is one unit
    // taller.
    layout.pageHeader.height = logo.isEmpty() ? 19 : 20;

    // The total the lines give: their sum less the discount, to the cent.
    const qint64 sumCents = qRound64(sale.linesSum * 100);
    const qint64 totalCents =
        qRound64(ParseMoney(DiscountedTotalText(sale.linesSum, sale.discount)) * 100);
    const double total = double(totalCents) / 100;
    const double discount = double(sumCents - totalCents) / 100;

    layout.title.add(ReportItem::staticText({0, 1, 60, 6}, QStringLiteral("Data ") + sale.date));
    layout.title.add(ReportItem::staticText({60, 1, width - 60, 6},
                                            QStringLiteral("Cliente: ") + sale.customer));
    layout.title.height = 8;
    // The title grows from 8 to 15 to fit the bold total on its second row at top 8.
    if (withPrices) {
        layout.title
            .add(ReportItem::staticText({0, 8, width, 6},
                                        QStringLiteral("Total da Compra: ") + FormatMoney(total)))
            .setBold();
        layout.title.height = 15;
    }

    AddUnderlinedReportColumns(layout, columns(withPrices));

    if (withPrices) {
        // Labels are right-aligned in 100..160 and amounts in 160 up to the content width. A rule
        // at top 1 runs from the labels' left edge, and the three rows sit at tops 2, 8 and 14.
        const qreal labelLeft = 100;
        const qreal labelWidth = 60;
        const qreal amountLeft = labelLeft + labelWidth;
        const qreal amountWidth = width - amountLeft;
        const auto summaryLine = [&](qreal top, const QString &label, const QString &amount) {
            const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
            layout.summary.add(
                ReportItem::staticText({labelLeft, top, labelWidth, 6}, label, right));
            return &layout.summary.add(
                ReportItem::staticText({amountLeft, top, amountWidth, 6}, amount, right));
        };
        layout.summary.add(ReportItem::line({labelLeft, 1}, {width, 1}));
        summaryLine(2, QStringLiteral("Soma dos itens:"), FormatMoney(sale.linesSum));
        // The percent shown is the discount as SaleDiscount reads it, printed as 0 when it cannot
        // be read.
        const QString percent = NumberText(SaleDiscount(sale.discount).value_or(0));
        summaryLine(8, QStringLiteral("Desconto (%1%):").arg(percent), FormatMoney(-discount));
        summaryLine(14, QStringLiteral("Total da Compra:"), FormatMoney(total))->setBold();
        layout.summary.height = 21;
    }

    // Every page's foot carries a rule, the firm's name, and its tax number with its phone.
    layout.pageFooter.height = 12;
    layout.pageFooter.add(ReportItem::line({0, 0.5}, {width, 0.5}));
    layout.pageFooter.add(
        ReportItem::staticText({0, 1, width, 5}, companyValue(company, "EMPRESA").toString()));
    layout.pageFooter.add(ReportItem::staticText(
        {0, 6, width, 5}, QStringLiteral("CNPJ: ") + companyValue(company, "CNPJ").toString() +
                              QStringLiteral(" - Fone: ") +
                              companyValue(company, "FONE").toString()));
    return layout;
}
