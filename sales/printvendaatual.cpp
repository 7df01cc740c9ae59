#include "sales/printvendaatual.h"

#include "data/clientdataset.h"
#include "reports/companyheader.h"
#include "sales/saledata.h"

namespace {

struct Column
{
    QString title;
    QString field;
    qreal left;
    qreal width;
};

QList<Column> columns(bool withPrices)
{
    if (withPrices) {
        return {{QStringLiteral("Referência"), QStringLiteral("REF"), 0, 25},
                {QStringLiteral("Descrição"), QStringLiteral("ITEM"), 25, 60},
                {QStringLiteral("QTD"), QStringLiteral("QUANT"), 85, 15},
                {QStringLiteral("Cor"), QStringLiteral("COR"), 100, 35},
                {QStringLiteral("Preço Uni."), QStringLiteral("VALOR_UNI"), 135, 27},
                {QStringLiteral("Total."), QStringLiteral("VALOR_TOTAL"), 162, 28}};
    }
    return {{QStringLiteral("Referência"), QStringLiteral("REF"), 0, 30},
            {QStringLiteral("Descrição"), QStringLiteral("ITEM"), 30, 80},
            {QStringLiteral("Quantidade"), QStringLiteral("QUANT"), 110, 25},
            {QStringLiteral("Cor"), QStringLiteral("COR"), 135, 55}};
}

QString companyText(ClientDataSet &company, const char *column)
{
    const int field = company.fieldIndex(QLatin1String(column));
    return company.recordCount() > 0 && field >= 0 ? company.valueAt(0, field).toString()
                                                   : QString();
}

} // namespace

CurrentSaleHeading ReadCurrentSaleHeading(Connection &connection, int saleId)
{
    CurrentSaleHeading heading;
    heading.id = saleId;
    SqlQuery query(connection);
    query.exec(QStringLiteral("select DT_SAIDA, CLIENTE, TOTAL from PONTOVENDA where ID = ?"),
               {saleId});
    if (query.next()) {
        heading.date = query.value(0).toString();
        heading.customer = query.value(1).toString();
        heading.total = query.value(2).toString();
    }
    return heading;
}

ReportRows CurrentSaleRows(Connection &connection, int saleId)
{
    ReportRows rows({QStringLiteral("REF"), QStringLiteral("ITEM"), QStringLiteral("COR"),
                     QStringLiteral("QUANT"), QStringLiteral("VALOR_UNI"),
                     QStringLiteral("VALOR_TOTAL")});
    for (const SaleLine &line : ReadSaleLines(connection, saleId)) {
        rows.addRow({line.ref, line.item, line.colour, line.quantity, line.unitPrice, line.total});
    }
    return rows;
}

ReportLayout CurrentSaleLayout(const CurrentSaleHeading &sale, bool withPrices,
                               ClientDataSet &company)
{
    if (!company.isActive()) {
        company.open();
    }
    ReportLayout layout;
    layout.name = QStringLiteral("Lista de Compras %1").arg(sale.id);
    const qreal width = layout.contentWidth();

    AddCompanyHeader(layout.pageHeader, company);
    const qreal top = layout.pageHeader.height + 2;
    layout.pageHeader
        .add(ReportItem::staticText({0, top, width, 8}, QStringLiteral("Lista de Compras"),
                                    Qt::AlignHCenter | Qt::AlignVCenter))
        .setBold()
        .setPointSize(14);
    layout.pageHeader.add(ReportItem::staticText({0, top + 9, width, 6},
                                                 QStringLiteral("Cod. Compra: %1").arg(sale.id)));
    layout.pageHeader.height = top + 16;

    layout.title.add(ReportItem::staticText({0, 1, 60, 6}, QStringLiteral("Data ") + sale.date));
    layout.title.add(ReportItem::staticText({60, 1, width - 60, 6},
                                            QStringLiteral("Cliente: ") + sale.customer));
    layout.title.height = 8;
    if (withPrices) {
        layout.title
            .add(ReportItem::staticText({0, 8, width, 6},
                                        QStringLiteral("Total da Compra: ") + sale.total))
            .setBold();
        layout.title.height = 15;
    }

    layout.columnHeader.height = 7;
    layout.detail.height = 6;
    for (const Column &column : columns(withPrices)) {
        layout.columnHeader
            .add(ReportItem::staticText({column.left, 0, column.width, 6}, column.title))
            .setBold();
        layout.detail.add(ReportItem::field({column.left, 0, column.width, 6}, column.field));
    }
    layout.columnHeader.add(ReportItem::line({0, 6.5}, {width, 6.5}));

    layout.pageFooter.height = 12;
    layout.pageFooter.add(ReportItem::line({0, 0.5}, {width, 0.5}));
    layout.pageFooter.add(
        ReportItem::staticText({0, 1, width, 5}, companyText(company, "EMPRESA")));
    layout.pageFooter.add(ReportItem::staticText(
        {0, 6, width, 5}, QStringLiteral("CNPJ: ") + companyText(company, "CNPJ") +
                              QStringLiteral(" - Fone: ") + companyText(company, "FONE")));
    return layout;
}
