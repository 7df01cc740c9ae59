/*
 * Builds the registers' print-outs and shows them in a report preview. A customer or supplier row
 * is first read into a PersonCard, and PersonCardLayout then turns the card into static items, so
 * the card prints against a ReportRows() source. The birthday list and the order list instead
 * print the dataset's filtered rows through DataSetReportSource. Every preview goes through the
 * same set-up and opens only when prepare accepts the layout and rows.
 */
#include "registries/registryprints.h"

#include "data/clientdataset.h"
#include "data/money.h"
#include "registries/registrydata.h"
#include "reports/datasetreportsource.h"
#include "reports/reportcolumns.h"
#include "reports/reportpreview.h"

namespace {

// Date and date-time values print in Brazilian form, with the date part only; any other value,
// including a null one, prints as its own text.
QString dateText(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime) {
        return BrazilianDateText(value.toDate());
    }
    return value.toString();
}

// The preview is named after the print-out's class name. When prepare refuses, nothing is shown.
void Preview(QWidget *parent, const QString &name, const ReportLayout &layout,
             const ReportDataSource &source)
{
    ReportPreview preview(parent);
    preview.setObjectName(name);
    preview.setDialogs(DefaultReportPreviewDialogs(&preview));
    if (preview.prepare(layout, source)) {
        preview.exec();
    }
}

} // namespace

PersonCard ReadCustomerCard(Connection &connection, ClientDataSet &customers)
{
    // Every value is the text of the dataset's current row.
    const auto text = [&](const char *field) { return customers.text(QLatin1String(field)); };
    PersonCard card;
    card.title = QStringLiteral("Cadastro do Cliente");
    card.name = text("NOME");
    // Values print in this order, one line each, under their labels.
    card.values = {
        {QStringLiteral("Endereço:"), text("ENDERECO")},
        {QStringLiteral("Bairro"), text("BAIRRO")},
        {QStringLiteral("Cidade:"), text("CIDADE")},
        {QStringLiteral("Estado:"), text("ESTADO")},
        {QStringLiteral("CEP:"), text("CEP")},
        {QStringLiteral("Telefone:"), text("TELEFONE")},
        {QStringLiteral("Celular:"), text("CELULAR")},
        {QStringLiteral("Celular:"), text("CELULAR2")},
        {QStringLiteral("Identidade:"), text("IDENTIDADE")},
        {QStringLiteral("CPF:"), text("CPF")},
        {QStringLiteral("CNPJ:"), text("CNPJ")},
        {QStringLiteral("Email:"), text("EMAIL")},
        {QStringLiteral("Data Nascimento:"), dateText(customers.value(QStringLiteral("DT_NASC")))},
        {QStringLiteral("Data do Cadastro:"), dateText(customers.value(QStringLiteral("DATA")))},
    };
    // The photo is read from the database by the row's ID rather than from the dataset. An empty
    // result leaves the card without a picture.
    card.photo = CustomerPhoto(connection, customers.value(QStringLiteral("ID")).toInt());
    return card;
}

PersonCard ReadSupplierCard(ClientDataSet &suppliers)
{
    const auto text = [&](const char *field) { return suppliers.text(QLatin1String(field)); };
    PersonCard card;
    card.title = QStringLiteral("Cadastro do Fornecedor");
    card.name = text("NOME");
    card.values = {
        {QStringLiteral("Endereço:"), text("ENDERECO")},
        {QStringLiteral("Bairro"), text("BAIRRO")},
        {QStringLiteral("Cidade:"), text("CIDADE")},
        {QStringLiteral("Estado:"), text("ESTADO")},
        {QStringLiteral("CEP:"), text("CEP")},
        {QStringLiteral("Telefone:"), text("TELEFONE")},
        {QStringLiteral("Celular:"), text("CELULAR")},
        {QStringLiteral("Celular:"), text("CELULAR2")},
        {QStringLiteral("CPF:"), text("CPF")},
        {QStringLiteral("CNPJ:"), text("CNPJ")},
        {QStringLiteral("Email:"), text("EMAIL")},
        {QStringLiteral("Data do Cadastro:"), dateText(suppliers.value(QStringLiteral("DATA")))},
    };
    // Only the supplier card sets a notes label, and that label is what makes PersonCardLayout add
    // the notes block.
    card.notesLabel = QStringLiteral("Obsr.:");
    card.notes = text("OBS");
    return card;
}

// Everything goes into the title band, in layout units from its top-left corner. The title spans
// the full width, the photo takes 45 units at the right, and each value takes an 8-unit line from
// 26 down. Example: the customer card's 14 values end at 26 + 14×8 = 138, so its band is 142 tall.
// The supplier card's 12 values end at 122; the notes add 52 (174), so its band is 178 tall.
ReportLayout PersonCardLayout(const PersonCard &card)
{
    ReportLayout layout;
    layout.name = card.title;
    const qreal width = layout.contentWidth();
    ReportBand &band = layout.title;
    band.add(ReportItem::staticText({0, 0, width, 10}, card.title, Qt::AlignHCenter))
        .setBold()
        .setPointSize(16);
    // The name stops 50 short of the right edge so it keeps clear of the photo, which starts 45
    // from that edge.
    band.add(ReportItem::staticText({0, 14, width - 50, 8}, card.name)).setBold().setPointSize(13);
    if (!card.photo.isEmpty()) {
        band.add(ReportItem::pictureData({width - 45, 14, 45, 55}, card.photo));
    }
    qreal top = 26;
    // Labels take the first 40 units and values the next width−90, so the values end 50 short of
    // the edge, like the name.
    for (const auto &[label, value] : card.values) {
        band.add(ReportItem::staticText({0, top, 40, 7}, label)).setBold();
        band.add(ReportItem::staticText({40, top, width - 90, 7}, value));
        top += 8;
    }
    // The label sits 2 below the last value. The wrapping 40-tall text box sits 10 below, so
    // adding 52 covers both, down to top+50, plus a small gap.
    if (!card.notesLabel.isEmpty()) {
        band.add(ReportItem::staticText({0, top + 2, 40, 7}, card.notesLabel)).setBold();
        ReportItem &notes = band.add(ReportItem::staticText({0, top + 10, width, 40}, card.notes,
                                                            Qt::AlignLeft | Qt::AlignTop));
        notes.wordWrap = true;
        top += 52;
    }
    // The band's height follows its content: 4 below the last line placed.
    band.height = top + 4;
    return layout;
}

void PreviewPersonCard(QWidget *parent, const QString &printName, const PersonCard &card)
{
    // The card's values are already static texts in the layout, so no row fields are read from the
    // source.
    Preview(parent, printName, PersonCardLayout(card), ReportRows());
}

ReportLayout BirthdayListLayout()
{
    ReportLayout layout;
    layout.name = QStringLiteral("Clientes Aniversariantes do Dia ");
    const qreal width = layout.contentWidth();
    layout.pageHeader
        .add(ReportItem::staticText({0, 0, width, 10},
                                    QStringLiteral("Clientes Aniversariantes do Dia "),
                                    Qt::AlignHCenter))
        .setBold()
        .setPointSize(14);
    layout.pageHeader.height = 12;
    // Each entry is title, field, left, width. Each left is the sum of the widths before it: 0,
    // 15, 80, 130, 160.
    AddUnderlinedReportColumns(layout,
                               {{QStringLiteral("ID"), QStringLiteral("ID"), 0, 15},
                                {QStringLiteral("NOME"), QStringLiteral("NOME"), 15, 65},
                                {QStringLiteral("EMAIL"), QStringLiteral("EMAIL"), 80, 50},
                                {QStringLiteral("TELEFONE"), QStringLiteral("TELEFONE"), 130, 30},
                                {QStringLiteral("CELULAR"), QStringLiteral("CELULAR"), 160, 30}});
    return layout;
}

void PreviewBirthdayList(QWidget *parent, ClientDataSet &customers)
{
    Preview(parent, QStringLiteral("TfrmPrintAniversariante"), BirthdayListLayout(),
            DataSetReportSource(customers));
}

// The total comes from the caller rather than being summed from the rows here. The printed figure
// is whatever the caller computed, such as MoneyTotalCents over the orders' filter.
ReportLayout OrderListLayout(const QString &supplierName, qint64 totalCents)
{
    ReportLayout layout;
    layout.name = QStringLiteral("Lista de Pedidos");
    const qreal width = layout.contentWidth();
    layout.pageHeader
        .add(ReportItem::staticText({0, 0, width, 10}, QStringLiteral("Lista de Pedidos"),
                                    Qt::AlignHCenter))
        .setBold()
        .setPointSize(14);
    // The supplier's name sits just under the 10-unit title, which is why the header is 18 tall.
    layout.pageHeader.add(ReportItem::staticText({0, 10, width, 7}, supplierName));
    layout.pageHeader.height = 18;
    AddUnderlinedReportColumns(layout,
                               {{QStringLiteral("Pedido"), QStringLiteral("ID"), 0, 18},
                                {QStringLiteral("Data"), QStringLiteral("DATA"), 18, 25},
                                {QStringLiteral("Previsão"), QStringLiteral("PREVISAO"), 43, 25},
                                {QStringLiteral("Prazo"), QStringLiteral("PRAZO_PAG"), 68, 20},
                                {QStringLiteral("Nº Doc."), QStringLiteral("N_DOC"), 88, 22},
                                {QStringLiteral("Entrega"), QStringLiteral("DT_ENTREGA"), 110, 25},
                                {QStringLiteral("Total"), QStringLiteral("TOTAL"), 135, 40}});
    // A rule 1 unit from the summary's top, then the total from 2 to 9, right-aligned within a
    // 10-unit band.
    layout.summary.add(ReportItem::line({0, 1}, {width, 1}));
    layout.summary
        .add(ReportItem::staticText({0, 2, width, 7}, TotalLabelText(totalCents),
                                    Qt::AlignRight | Qt::AlignVCenter))
        .setBold();
    layout.summary.height = 10;
    return layout;
}

void PreviewOrderList(QWidget *parent, ClientDataSet &orders, const QString &supplierName,
                      qint64 totalCents)
{
    Preview(parent, QStringLiteral("TfrmPrintPedidos"), OrderListLayout(supplierName, totalCents),
            DataSetReportSource(orders));
}
