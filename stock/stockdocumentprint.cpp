/*
 * Builds the report layouts for the stock entry and exit lists and for the purchase order, and
 * reads the firm's data the order print-out shows. The entry and exit layouts both come from
 * listLayout and differ only in their title. Every layout takes its column headers from
 * listColumns through AddUnderlinedReportColumns. The order always uses the columns without prices
 * and adds two signature blocks and a footer with the firm's name, CNPJ and phone. The order
 * layout takes the firm's data as an argument, so ReadCompanyLines runs before it.
 */
#include "stock/stockdocumentprint.h"

#include "data/database.h"
#include "reports/reportcolumns.h"

namespace {

// Each column is a title, the field it shows, a left offset and a width. The offsets chain edge to
// edge: with prices 0+24=24, 24+56=80 and so on up to 168+22=190. Without prices they end at
// 170+20=190, so both sets span the same width.
QList<ReportColumn> listColumns(bool withPrices)
{
    if (withPrices) {
        return {{QStringLiteral("Referência"), QStringLiteral("REF"), 0, 24},
                {QStringLiteral("Descrição"), QStringLiteral("ITEM"), 24, 56},
                {QStringLiteral("QTD"), QStringLiteral("QTD"), 80, 14},
                {QStringLiteral("Cor"), QStringLiteral("COR"), 94, 36},
                {QStringLiteral("KG/MT"), QStringLiteral("KG"), 130, 16},
                {QStringLiteral("Preço Uni."), QStringLiteral("V_UNI"), 146, 22},
                {QStringLiteral("Total."), QStringLiteral("V_TOTAL"), 168, 22}};
    }
    // Without the two price columns, the freed space widens Descrição from 56 to 70 and Cor from
    // 36 to 48.
    return {{QStringLiteral("Referência"), QStringLiteral("REF"), 0, 28},
            {QStringLiteral("Descrição"), QStringLiteral("ITEM"), 28, 70},
            {QStringLiteral("Quantidade"), QStringLiteral("QTD"), 98, 24},
            {QStringLiteral("Cor"), QStringLiteral("COR"), 122, 48},
            {QStringLiteral("KG/MT"), QStringLiteral("KG"), 170, 20}};
}

ReportLayout listLayout(const QString &title, bool withPrices, const QString &dateLine)
{
    ReportLayout layout;
    // The priced list is named with " Detalhada" appended. That one name is both the layout's name
    // and its printed heading.
    const QString name = withPrices ? title + QStringLiteral(" Detalhada") : title;
    layout.name = name;
    const qreal width = layout.contentWidth();
    layout.title.add(ReportItem::staticText({0, 1, width, 8}, name, Qt::AlignHCenter))
        .setBold()
        .setPointSize(14);
    layout.title.add(ReportItem::staticText({0, 10, width, 6}, dateLine));
    layout.title.height = 17;
    AddUnderlinedReportColumns(layout, listColumns(withPrices));
    return layout;
}

} // namespace

// A non-empty start means a period filter is in force, and end is used as given. Otherwise the
// single date from the window is shown.
QString StockDocumentDateLine(const QString &date, const QString &start, const QString &end)
{
    if (!start.isEmpty()) {
        return QStringLiteral("Data inicial: ") + start + QStringLiteral(" Data Final: ") + end;
    }
    return QStringLiteral("Data ") + date;
}

ReportLayout TPrintEntrada::layout(bool withPrices, const QString &dateLine)
{
    return listLayout(QStringLiteral("Entrada no Estoque"), withPrices, dateLine);
}

ReportLayout TPrintSaida::layout(bool withPrices, const QString &dateLine)
{
    return listLayout(QStringLiteral("Saida do Estoque"), withPrices, dateLine);
}

CompanyLines ReadCompanyLines(Connection &connection)
{
    CompanyLines company;
    SqlQuery query(connection);
    // Only the lowest-ID config row is read. With no row, every field stays empty: the order then
    // gets no logo and a footer with an empty name.
    query.exec(QStringLiteral("select first 1 EMPRESA, CNPJ, FONE, FOTO from EMPRESA_CONFIG "
                              "order by ID"));
    if (query.next()) {
        company.name = query.value(0).toString();
        company.cnpj = query.value(1).toString();
        company.phone = query.value(2).toString();
        company.logo = query.value(3).toByteArray();
    }
    return company;
}

ReportLayout TfrmPRintPEdido::layout(int orderId, const CompanyLines &company)
{
    ReportLayout layout;
    layout.name = QStringLiteral("Pedido de Compras %1").arg(orderId);
    const qreal width = layout.contentWidth();
    // The logo is drawn only when bytes were stored, at the left of the title band. The band's
    // height of 20 covers its 18.
    if (!company.logo.isEmpty()) {
        layout.title.add(ReportItem::pictureData({0, 0, 30, 18}, company.logo));
    }
    layout.title
        .add(ReportItem::staticText({0, 2, width, 8}, QStringLiteral("Pedido de Compras"),
                                    Qt::AlignHCenter))
        .setBold()
        .setPointSize(14);
    layout.title.add(ReportItem::staticText(
        {0, 12, width, 6}, QStringLiteral("Nº.:  ") + QString::number(orderId), Qt::AlignHCenter));
    layout.title.height = 20;
    AddUnderlinedReportColumns(layout, listColumns(false));

    const QString signature = QStringLiteral("__________________________");
    // Two signature blocks, each a 70-wide underline with its label 6 below it. One starts 10 from
    // the left; the other starts at width-80 and so ends 10 before the right edge.
    layout.summary.add(ReportItem::staticText({10, 14, 70, 6}, signature, Qt::AlignHCenter));
    layout.summary.add(
        ReportItem::staticText({10, 20, 70, 6}, QStringLiteral("Gerente"), Qt::AlignHCenter));
    layout.summary.add(
        ReportItem::staticText({width - 80, 14, 70, 6}, signature, Qt::AlignHCenter));
    layout.summary.add(ReportItem::staticText({width - 80, 20, 70, 6},
                                              QStringLiteral("Responsavel"), Qt::AlignHCenter));
    layout.summary.height = 28;

    layout.pageFooter.height = 12;
    // A rule at 0.5 separates the footer from the body. The firm's name and the CNPJ/phone line
    // sit below it, inside the 12-high band.
    layout.pageFooter.add(ReportItem::line({0, 0.5}, {width, 0.5}));
    layout.pageFooter.add(ReportItem::staticText({0, 1, width, 5}, company.name));
    layout.pageFooter.add(
        ReportItem::staticText({0, 6, width, 5}, QStringLiteral("CNPJ: ") + company.cnpj +
                                                     QStringLiteral(" - Fone: ") + company.phone));
    return layout;
}
