/*
 * Builds and shows the sale print-outs. For each print, a reader gathers the data and a rows
 * function turns it into named fields. A layout function then places bands and items that refer to
 * those same field names, and PreviewSalePrint prepares and opens the result. Layouts pass a
 * running top offset through addText, so each band's height is set after its last line. Company
 * details come from the first record of the company dataset. The sale summary also writes its rows
 * to a file in the data folder before its preview opens.
 */
#include "sales/saleprints.h"

#include "data/clientdataset.h"
#include "data/datafolder.h"
#include "data/dmconexao.h"
#include "data/money.h"
#include "reports/companyheader.h"
#include "reports/reportcolumns.h"
#include "reports/reportpreview.h"
#include "settings/settingsnames.h"

#include <QFile>
#include <QImage>

namespace {

// Opens the dataset if needed and reads the column from its first record. An empty dataset or an
// unknown column gives a null QVariant, so callers get an empty string or byte array rather than
// an error.
QVariant companyValue(ClientDataSet &company, const char *column)
{
    if (!company.isActive()) {
        company.open();
    }
    const int field = company.fieldIndex(QLatin1String(column));
    return company.recordCount() > 0 && field >= 0 ? company.valueAt(0, field) : QVariant();
}

// Places one 6-unit-high line of text at the given top and returns the top for the next line, so
// layouts chain the calls: starting at 9, three calls leave top at 27.
qreal addText(ReportBand &band, qreal top, const QString &text, qreal width, bool bold = false)
{
    ReportItem &item = band.add(ReportItem::staticText({0, top, width, 6}, text));
    if (bold) {
        item.setBold();
    }
    return top + 6;
}

} // namespace

void PreviewSalePrint(QWidget *parent, const QString &name, const ReportLayout &layout,
                      const ReportDataSource &rows)
{
    ReportPreview preview(parent);
    preview.setObjectName(name);
    preview.setDialogs(DefaultReportPreviewDialogs(&preview));
    // When prepare fails, the dialog is never opened, so nothing is shown for that print.
    if (preview.prepare(layout, rows)) {
        preview.exec();
    }
}

// Sums and sales are read with the same scope, so the totals describe the listed rows. An
// unreadable scope filter throws DbError from either query. The detailed flag decides whether
// fixed expenses are summed, and they are limited to first..last only when both dates are valid.
SaleListPrint ReadSaleListPrint(Connection &connection, const SaleListScope &scope, bool detailed,
                                const QDate &first, const QDate &last)
{
    SaleListPrint print;
    print.first = first;
    print.last = last;
    print.detailed = detailed;
    print.sums = ComputeSaleListSums(connection, scope, detailed, first, last);
    print.sales = ReadSaleList(connection, scope);
    return print;
}

// These field names must match the data fields in SaleListLayout's columns. Rows keep the order
// ReadSaleList returns, highest ID first.
ReportRows SaleListPrintRows(const SaleListPrint &print)
{
    ReportRows rows({QStringLiteral("ID"), QStringLiteral("DT_SAIDA"), QStringLiteral("CLIENTE"),
                     QStringLiteral("TOTAL"), QStringLiteral("TIPO_PAG"),
                     QStringLiteral("DESCONTO")});
    for (const SaleListRow &sale : print.sales) {
        rows.addRow(
            {sale.id, sale.date, sale.customer, sale.total, sale.paymentKind, sale.discount});
    }
    return rows;
}

ReportLayout SaleListLayout(const SaleListPrint &print)
{
    ReportLayout layout;
    layout.name = QStringLiteral("Lista de Compras");
    const qreal width = layout.contentWidth();
    // An invalid bound, meaning no date filter, prints as a blank date mask.
    const auto date = [](const QDate &day) {
        return day.isValid() ? BrazilianDateText(day) : QStringLiteral("__/__/____");
    };
    ReportBand &title = layout.title;
    title
        .add(ReportItem::staticText({0, 0, width, 8}, QStringLiteral("LISTA DE COMPRAS"),
                                    Qt::AlignHCenter | Qt::AlignVCenter))
        .setBold()
        .setPointSize(13);
    // The heading occupies 0 to 8, so the summary lines start just below it at 9.
    qreal top = 9;
    top = addText(title, top,
                  QStringLiteral("Período: ") + date(print.first) + QStringLiteral(" à ") +
                      date(print.last),
                  width);
    top = addText(title, top, QStringLiteral("Total: ") + FormatMoney(print.sums.total), width);
    top = addText(title, top,
                  QStringLiteral("Lucro bruto: ") + FormatMoney(print.sums.grossProfit()), width);
    top = addText(title, top,
                  QStringLiteral("Comissões vendedores: ") + FormatMoney(print.sums.commissions),
                  width);
    // Only the detailed print has this line, which moves every later line down by 6.
    if (print.detailed) {
        top = addText(title, top,
                      QStringLiteral("Despesas Fixas: ") + FormatMoney(print.sums.fixedExpenses),
                      width);
    }
    top = addText(title, top,
                  QStringLiteral("Lucro liquido: ") + FormatMoney(print.sums.netProfit()), width,
                  true);
    // The height follows the line count: five lines end at 39, giving 41, and the detailed print's
    // six end at 45, giving 47.
    title.height = top + 2;
    // Each entry is the column title, the data field, the left offset and the width.
    AddReportColumns(layout,
                     {{QStringLiteral("ID"), QStringLiteral("ID"), 0, 15},
                      {QStringLiteral("DATA"), QStringLiteral("DT_SAIDA"), 15, 25},
                      {QStringLiteral("CLIENTE"), QStringLiteral("CLIENTE"), 40, 60},
                      {QStringLiteral("VALOR COMPRA"), QStringLiteral("TOTAL"), 100, 30, true},
                      {QStringLiteral("TIPO DE PAGAMENTO"), QStringLiteral("TIPO_PAG"), 135, 35},
                      {QStringLiteral("DESCONTO %"), QStringLiteral("DESCONTO"), 170, 20}});
    // Draws a rule under the column titles across the full content width.
    layout.columnHeader.add(ReportItem::line({0, 6.5}, {width, 6.5}));
    return layout;
}

void TfrmPrintListaVendRap::Preview(QWidget *parent, Connection &connection,
                                    const SaleListScope &scope, const QDate &first,
                                    const QDate &last)
{
    // Passing false leaves the fixed expenses out of both the sums and the title.
    const SaleListPrint print = ReadSaleListPrint(connection, scope, false, first, last);
    PreviewSalePrint(parent, QStringLiteral("frmPrintListaVendRap"), SaleListLayout(print),
                     SaleListPrintRows(print));
}

void TfrmPrintListaVendDet::Preview(QWidget *parent, Connection &connection,
                                    const SaleListScope &scope, const QDate &first,
                                    const QDate &last)
{
    // Differs from the quick print only in passing true, which adds the period's fixed expenses to
    // the sums and the title.
    const SaleListPrint print = ReadSaleListPrint(connection, scope, true, first, last);
    PreviewSalePrint(parent, QStringLiteral("frmPrintListaVendDet"), SaleListLayout(print),
                     SaleListPrintRows(print));
}

// Quantity and total become number text, while the unit price keeps its stored text. The field
// names match SaleSummaryLayout's columns.
ReportRows SaleSummaryPrintRows(const QList<SaleSummaryRow> &rows)
{
    ReportRows print({QStringLiteral("REF"), QStringLiteral("ITEM"), QStringLiteral("QTD"),
                      QStringLiteral("V_UNI"), QStringLiteral("V_TOTAL")});
    for (const SaleSummaryRow &row : rows) {
        print.addRow(
            {row.ref, row.item, NumberText(row.quantity), row.unitPrice, NumberText(row.total)});
    }
    return print;
}

ReportLayout SaleSummaryLayout(int saleId, const QList<SaleSummaryRow> &rows)
{
    // The title's piece and value totals are summed from the same rows that are printed, so they
    // agree with the columns.
    double pieces = 0;
    double value = 0;
    for (const SaleSummaryRow &row : rows) {
        pieces += row.quantity;
        value += row.total;
    }
    ReportLayout layout;
    layout.name = QStringLiteral("Lista de venda %1").arg(saleId);
    const qreal width = layout.contentWidth();
    // The heading sits in the page header, so it repeats on every page, while the order details
    // below go in the title band.
    layout.pageHeader
        .add(ReportItem::staticText({0, 0, width, 8}, QStringLiteral("Lista de venda"),
                                    Qt::AlignHCenter | Qt::AlignVCenter))
        .setBold()
        .setPointSize(13);
    layout.pageHeader.height = 9;
    // Three lines starting at 1 end at 19, so the title band is 21 high.
    qreal top = 1;
    top = addText(layout.title, top, QStringLiteral("Pedido nº: %1").arg(saleId), width, true);
    top =
        addText(layout.title, top, QStringLiteral("Total de Peças: ") + NumberText(pieces), width);
    top = addText(layout.title, top, QStringLiteral("Total R$: ") + NumberText(value), width);
    layout.title.height = top + 2;
    // Each offset is the previous offset plus its width, so the columns run without gaps from 0 to
    // 190.
    AddReportColumns(layout,
                     {{QStringLiteral("REF.:"), QStringLiteral("REF"), 0, 30},
                      {QStringLiteral("DESCRIÇÃO"), QStringLiteral("ITEM"), 30, 85},
                      {QStringLiteral("QUANT."), QStringLiteral("QTD"), 115, 20, true},
                      {QStringLiteral("PREÇO"), QStringLiteral("V_UNI"), 135, 27, true},
                      {QStringLiteral("TOTAL"), QStringLiteral("V_TOTAL"), 162, 28, true}});
    layout.columnHeader.add(ReportItem::line({0, 6.5}, {width, 6.5}));
    return layout;
}

void PreviewSaleSummary(QWidget *parent, int saleId)
{
    // A zero or negative id shows nothing and writes no file.
    if (saleId <= 0) {
        return;
    }
    // Uses the application's current connection rather than a passed one, so both point-of-sale
    // wrappers call this the same way.
    Connection &connection = DMconexao::current().conexao;
    const QList<SaleSummaryRow> rows = SaleSummary(connection, saleId);
    // The local table the summary keeps, emptied for every print.
    ClientDataSet kept;
    kept.setObjectName(QStringLiteral("CDSprint"));
    kept.addField(QStringLiteral("ID"), QMetaType::Int);
    kept.addField(QStringLiteral("REF"), QMetaType::QString, 25);
    kept.addField(QStringLiteral("ITEM"), QMetaType::QString, 200);
    kept.addField(QStringLiteral("QTD"), QMetaType::QString, 25);
    kept.addField(QStringLiteral("V_UNI"), QMetaType::QString, 25);
    kept.addField(QStringLiteral("V_TOTAL"), QMetaType::QString, 25);
    kept.createDataSet();
    // Row numbers start at 1 and follow the summary's order.
    int number = 0;
    for (const SaleSummaryRow &row : rows) {
        kept.append();
        kept.setValue(QStringLiteral("ID"), ++number);
        kept.setValue(QStringLiteral("REF"), row.ref);
        kept.setValue(QStringLiteral("ITEM"), row.item);
        kept.setValue(QStringLiteral("QTD"), NumberText(row.quantity));
        kept.setValue(QStringLiteral("V_UNI"), row.unitPrice);
        kept.setValue(QStringLiteral("V_TOTAL"), NumberText(row.total));
        kept.post();
    }
    // The file is written before the preview, but the preview itself prints from the rows list,
    // not from this table.
    kept.saveToFile(DataFolder::filePath(QStringLiteral("PrintResumo.xml")));
    PreviewSalePrint(parent, QStringLiteral("frmPrintResumoVend"), SaleSummaryLayout(saleId, rows),
                     SaleSummaryPrintRows(rows));
}

QByteArray TwoCopiesPicture(ClientDataSet &company)
{
    // A file that opens but does not decode as an image falls back the same way as a missing file.
    // The fallback can itself be empty, and TwoCopiesLayout then draws no picture.
    QFile file(ResolveProgramPath(QStringLiteral("logovenda.jpg")));
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        if (!QImage::fromData(bytes).isNull()) {
            return bytes;
        }
    }
    return companyValue(company, "FOTO").toByteArray();
}

ReportLayout TwoCopiesLayout(const CurrentSaleHeading &sale, const QByteArray &picture)
{
    ReportLayout layout;
    layout.name = QStringLiteral("Lista de Compras %1").arg(sale.id);
    layout.orientation = QPageLayout::Landscape;
    // Each copy gets half the content width minus a 6-unit gap. For example, with a content width
    // of 280, half is 140, each copy is 134 wide and the second copy starts at 140.
    const qreal half = layout.contentWidth() / 2;
    const qreal width = half - 6;
    // The last column takes whatever the copy width leaves after 113, for example 21 of a 134
    // width, so the columns end at the copy's right edge.
    const QList<ReportColumn> columns = {
        {QStringLiteral("Referência"), QStringLiteral("REF"), 0, 22},
        {QStringLiteral("Descrição"), QStringLiteral("ITEM"), 22, 55},
        {QStringLiteral("QTD"), QStringLiteral("QUANT"), 77, 12, true},
        {QStringLiteral("Preço Uni."), QStringLiteral("VALOR_UNI"), 89, 24, true},
        {QStringLiteral("Total R$"), QStringLiteral("VALOR_TOTAL"), 113, width - 113, true}};
    // Both copies go into the same bands, shifted by left. Copy 0 labels the id as the purchase
    // code and copy 1 as the note number.
    for (int copy = 0; copy < 2; ++copy) {
        const qreal left = copy * half;
        ReportBand &header = layout.pageHeader;
        // Without picture bytes, the texts keep their 32-unit indent and the logo area stays
        // blank.
        if (!picture.isEmpty()) {
            header.add(ReportItem::pictureData({left, 0, 30, 18}, picture));
        }
        header
            .add(ReportItem::staticText({left + 32, 0, width - 32, 8},
                                        QStringLiteral("Lista de Compras")))
            .setBold()
            .setPointSize(13);
        header.add(ReportItem::staticText({left + 32, 8, width - 32, 5},
                                          copy == 0
                                              ? QStringLiteral("Cod. Compra: %1").arg(sale.id)
                                              : QStringLiteral("Nota nº %1").arg(sale.id)));
        header.add(ReportItem::staticText({left + 32, 13, width - 32, 5},
                                          QStringLiteral("Emissão: ") + sale.date));
        header.add(ReportItem::staticText({left, 19, width, 5},
                                          QStringLiteral("Cliente: ") + sale.customer));
        // Set to the same value in each pass. The height covers the picture (0 to 18) and the
        // customer line at 19.
        header.height = 25;
        // Passing left places this copy's column titles and fields in its own half, using the
        // field names of the rows given to the preview.
        AddReportColumns(layout, columns, left);
        layout.pageFooter
            .add(ReportItem::staticText({left, 1, width, 6},
                                        QStringLiteral("Total da Compra: ") + sale.total))
            .setBold();
        layout.pageFooter.height = 8;
    }
    return layout;
}

void TfrmPrintVenda2viasVendDet::Preview(QWidget *parent, Connection &connection, int saleId)
{
    // The heading supplies the id, date, customer and total text for both copies. The company
    // dataset is read only when the program folder's image cannot be used.
    const CurrentSaleHeading sale = ReadCurrentSaleHeading(connection, saleId);
    PreviewSalePrint(parent, QStringLiteral("frmPrintVenda2viasVendDet"),
                     TwoCopiesLayout(sale, TwoCopiesPicture(SharedDataSet(CompanyDataSet))),
                     CurrentSaleRows(connection, saleId));
}

// A left join, so a sale whose customer is missing or not active still returns its row, with null
// customer columns.
ReceiptCustomer ReadReceiptCustomer(Connection &connection, int saleId)
{
    ReceiptCustomer customer;
    SqlQuery query(connection);
    query.exec(QStringLiteral("select P.CLIENTE, C.NOME, C.ENDERECO, C.BAIRRO, C.CPF, C.CNPJ, "
                              "C.TELEFONE, C.CELULAR, C.ID from PONTOVENDA P left join CLIENTES C "
                              "on C.ID = P.ID_CLIENTE and C.STATUS = 1 where P.ID = ?"),
               {saleId});
    // If no sale has that id, the default is returned: unregistered, with every field empty.
    if (!query.next()) {
        return customer;
    }
    // A null C.ID means no active customer row was joined. The name then comes from the sale's own
    // CLIENTE text instead of the customer record.
    customer.registered = !query.value(8).isNull();
    customer.name = query.value(customer.registered ? 1 : 0).toString();
    if (customer.registered) {
        customer.address = query.value(2).toString();
        customer.district = query.value(3).toString();
        customer.cpf = query.value(4).toString();
        customer.cnpj = query.value(5).toString();
        customer.phone = query.value(6).toString();
        customer.mobile = query.value(7).toString();
    }
    return customer;
}

ReportLayout DetailedReceiptLayout(const CurrentSaleHeading &sale, const QString &seller,
                                   const ReceiptCustomer &customer, ClientDataSet &company)
{
    ReportLayout layout;
    layout.name = QStringLiteral("Venda Detalhada %1").arg(sale.id);
    const qreal width = layout.contentWidth();
    const QString firm = companyValue(company, "EMPRESA").toString();
    // AddCompanyHeader sets the header's height first. The CNPJ and address lines are added below
    // it, and the final height adds 1 unit of spacing.
    AddCompanyHeader(layout.pageHeader, company);
    qreal top = layout.pageHeader.height;
    top = addText(layout.pageHeader, top,
                  QStringLiteral("CNPJ: ") + companyValue(company, "CNPJ").toString() +
                      QStringLiteral(" - Insc. Estadual: ") +
                      companyValue(company, "INSCRICAO_EST").toString(),
                  width);
    top = addText(layout.pageHeader, top,
                  companyValue(company, "ENDERECO").toString() + QStringLiteral(" - ") +
                      companyValue(company, "BAIRRO").toString(),
                  width);
    layout.pageHeader.height = top + 1;

    ReportBand &title = layout.title;
    title
        .add(ReportItem::staticText({0, 0, width, 8}, QStringLiteral("VENDA DETALHADA"),
                                    Qt::AlignHCenter | Qt::AlignVCenter))
        .setBold()
        .setPointSize(13);
    top = 9;
    // Two centred 5-high lines starting at 9 end at 19, and the 2 units of spacing after them put
    // the first detail line at 21.
    for (const QString &text :
         {QStringLiteral("NÃO É DOCUMENTO FISCAL - NÃO É VÁLIDO COMO RECIBO E COMO"),
          QStringLiteral("GARANTIA DE MERCADORIA - NÃO COMPROVA PAGAMENTO")}) {
        title.add(ReportItem::staticText({0, top, width, 5}, text, Qt::AlignHCenter));
        top += 5;
    }
    top += 2;
    top = addText(title, top, QStringLiteral("Identificação do Estabelecimento Emitente"), width,
                  true);
    top = addText(title, top,
                  QStringLiteral("Denominação: ") + firm + QStringLiteral("    FONE: ") +
                      companyValue(company, "FONE").toString(),
                  width);
    top = addText(title, top, QStringLiteral("Nº do PEDIDO: %1").arg(sale.id), width);
    top = addText(title, top, QStringLiteral("Vendedor: ") + seller, width);
    top = addText(title, top, QStringLiteral("DATA: ") + sale.date, width);
    top = addText(title, top, QStringLiteral("Identificação do Solicitante"), width, true);
    // An empty value prints only the label without its trailing space, for example "CPF:".
    const auto joined = [](const QString &label, const QString &value) {
        return value.isEmpty() ? label.trimmed() : label + value;
    };
    top = addText(title, top, QStringLiteral("Nome: ") + customer.name, width);
    // An unregistered customer gets the bare label instead of " - " between two empty parts.
    top = addText(title, top,
                  customer.registered ? QStringLiteral("Endereço: ") + customer.address +
                                            QStringLiteral(" - ") + customer.district
                                      : QStringLiteral("Endereço:"),
                  width);
    top = addText(title, top, joined(QStringLiteral("CPF: "), customer.cpf), width);
    top = addText(title, top, joined(QStringLiteral("CNPJ: "), customer.cnpj), width);
    top = addText(title, top, joined(QStringLiteral("Telefone: "), customer.phone), width);
    top = addText(title, top, joined(QStringLiteral("Celular: "), customer.mobile), width);
    // The twelve detail lines starting at 21 end at 93, so the title is 95 high.
    title.height = top + 2;
    // The columns run without gaps from 0 to 190 and include a colour column that the two-copy
    // print lacks.
    AddReportColumns(layout,
                     {{QStringLiteral("Referência"), QStringLiteral("REF"), 0, 25},
                      {QStringLiteral("Descrição"), QStringLiteral("ITEM"), 25, 60},
                      {QStringLiteral("Cor"), QStringLiteral("COR"), 85, 35},
                      {QStringLiteral("QTD"), QStringLiteral("QUANT"), 120, 15, true},
                      {QStringLiteral("Preço Uni."), QStringLiteral("VALOR_UNI"), 135, 27, true},
                      {QStringLiteral("Total."), QStringLiteral("VALOR_TOTAL"), 162, 28, true}});
    layout.columnHeader.add(ReportItem::line({0, 6.5}, {width, 6.5}));
    layout.pageFooter
        .add(ReportItem::staticText({0, 1, width, 6},
                                    QStringLiteral("Total da Compra: ") + sale.total))
        .setBold();
    layout.pageFooter.height = 8;
    return layout;
}

void TfrmPrintVendaDetailVendDet::Preview(QWidget *parent, Connection &connection, int saleId)
{
    const CurrentSaleHeading sale = ReadCurrentSaleHeading(connection, saleId);
    // The seller name is read straight from the sale's VENDEDOR column.
    const QString seller =
        SelectValue(connection, QStringLiteral("select VENDEDOR from PONTOVENDA where ID = ?"),
                    {saleId})
            .toString();
    PreviewSalePrint(parent, QStringLiteral("frmPrintVendaDetailVendDet"),
                     DetailedReceiptLayout(sale, seller, ReadReceiptCustomer(connection, saleId),
                                           SharedDataSet(CompanyDataSet)),
                     CurrentSaleRows(connection, saleId));
}
