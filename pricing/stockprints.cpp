/*
 * Builds the three print previews of the stock window. Each constructor works inside RunGuarded
 * and reads the current product from the shared products dataset, the company record or the
 * connection. It then builds a ReportLayout and its ReportRows with the functions here and passes
 * both to Prepare, which sets the preview's default dialogs before preparing it. Each field a
 * layout names is a column its rows declare: CAPTION and COD_BARRAS for labels, REF, ITEM and
 * PRECO_VENDA for the price table, and the COR columns for the colour list.
 */
#include "pricing/stockprints.h"

#include "data/clientdataset.h"
#include "data/dmconexao.h"
#include "data/money.h"
#include "reports/reportcontext.h"
#include "stock/stockdata.h"
#include "stock/stocknames.h"
#include "ui/actionguard.h"
#include "ui/windowregistry.h"

SC_REGISTER_WINDOW("TfrmCodPrint", TfrmCodPrint);
SC_REGISTER_WINDOW("TPrintTabela", TPrintTabela);
SC_REGISTER_WINDOW("TfrmPrintCor", TfrmPrintCor);

namespace {

// 10 rows of 3 make the 30 rows LabelSheetRows adds. NamedLabel is 6 * 3 + 1 = 19, counted from
// zero.
constexpr int LabelRows = 10;
constexpr int LabelColumns = 3;
// The middle label of the seventh row names what the barcode is.
constexpr int NamedLabel = 6 * LabelColumns + 1;

// Returns null when the products dataset is closed or has no current record. Callers then print
// empty texts and product 0.
ClientDataSet *CurrentProduct()
{
    ClientDataSet &products = SharedDataSet(StockProductsDataSet);
    if (!products.isActive() || products.recNo() < 0) {
        return nullptr;
    }
    return &products;
}

// The dialogs are set before prepare runs.
void Prepare(ReportPreview &preview, const ReportLayout &layout, const ReportDataSource &rows)
{
    preview.setDialogs(DefaultReportPreviewDialogs(&preview));
    preview.prepare(layout, rows);
}

} // namespace

ReportLayout LabelSheetLayout()
{
    ReportLayout layout;
    layout.name = QStringLiteral("Código de barras");
    layout.margins = QMarginsF(8, 8, 8, 8);
    layout.columns = LabelColumns;
    layout.columnSpacing = 2;
    const qreal width = layout.columnWidth();
    const qreal height = 28;
    layout.detail.height = height;
    // The frame starts 0.5 down and is 1 shorter than the 28-high band, spanning 0.5 to 27.5,
    // which leaves a gap between stacked labels.
    layout.detail.add(ReportItem::box(QRectF(0, 0.5, width, height - 1)));
    layout.detail.add(ReportItem::field(QRectF(1, 1.5, width - 2, 5), QStringLiteral("CAPTION")))
        .setPointSize(8);
    // The barcode spans 8 to 25 down and keeps 4 clear on each side, below the 5-high caption
    // placed at 1.5.
    layout.detail.add(ReportItem::barcodeField(QRectF(4, 8, width - 8, height - 11),
                                               QStringLiteral("COD_BARRAS")));
    return layout;
}

ReportRows LabelSheetRows(const QString &ref, const QString &barcode)
{
    ReportRows rows({QStringLiteral("CAPTION"), QStringLiteral("COD_BARRAS")});
    // All 30 rows carry the same barcode; only row 19 gets the longer caption that names it.
    for (int label = 0; label < LabelRows * LabelColumns; ++label) {
        const QString caption = label == NamedLabel
                                    ? QStringLiteral("Codigo de barras ref.: ") + ref
                                    : QStringLiteral(" Ref.: ") + ref;
        rows.addRow({caption, barcode});
    }
    return rows;
}

ReportRows PriceTableRows(Connection &connection)
{
    ReportRows rows(
        {QStringLiteral("REF"), QStringLiteral("ITEM"), QStringLiteral("PRECO_VENDA")});
    SqlQuery query(connection);
    // Selects only "Vendas" products whose QTD is at least MINIMO. A null in either makes the
    // comparison unknown and drops the row. PRECO_VENDA goes out as stored text.
    query.exec(QStringLiteral("select REF, ITEM, PRECO_VENDA from ESTOQUE "
                              "where SETOR = 'Vendas' and QTD >= MINIMO"));
    while (query.next()) {
        rows.addRow({query.value(0), query.value(1), query.value(2)});
    }
    return rows;
}

ReportLayout PriceTableLayout(ClientDataSet &company)
{
    // Opens a closed company dataset, which is left open afterwards.
    if (!company.isActive()) {
        company.open();
    }
    // Without a current company record, every company text is empty, so the footer reads "CNPJ:  -
    // Fone: " and no logo is drawn.
    const bool hasCompany = company.recNo() >= 0;
    auto companyText = [&](const char *column) {
        return hasCompany ? company.text(QLatin1String(column)) : QString();
    };
    ReportLayout layout;
    layout.name = QStringLiteral("Tabela de Preço");
    const qreal width = layout.contentWidth();
    layout.title.height = 26;
    if (hasCompany) {
        const QByteArray logo = company.value(QStringLiteral("FOTO")).toByteArray();
        if (!logo.isEmpty()) {
            layout.title.add(ReportItem::pictureData(QRectF(0, 0, 40, 24), logo));
        }
    }
    // The title starts at 45, clear of the 40-wide logo, whether or not the logo is drawn.
    layout.title
        .add(ReportItem::staticText(QRectF(45, 4, width - 45, 12),
                                    QStringLiteral("Tabela de Preço")))
        .setBold()
        .setPointSize(16);
    layout.columnHeader.height = 7;
    layout.columnHeader
        .add(ReportItem::staticText(QRectF(0, 0, 40, 6), QStringLiteral("Referência")))
        .setBold();
    layout.columnHeader
        .add(ReportItem::staticText(QRectF(42, 0, 100, 6), QStringLiteral("Produto")))
        .setBold();
    // The columns sit at 0–40, 42–142 and 145 to the right edge; header and detail share the same
    // rectangles.
    layout.columnHeader
        .add(ReportItem::staticText(QRectF(145, 0, width - 145, 6), QStringLiteral("Preço Venda")))
        .setBold();
    layout.columnHeader.add(ReportItem::line(QPointF(0, 6.5), QPointF(width, 6.5)));
    layout.detail.height = 6;
    layout.detail.add(ReportItem::field(QRectF(0, 0, 40, 6), QStringLiteral("REF")));
    layout.detail.add(ReportItem::field(QRectF(42, 0, 100, 6), QStringLiteral("ITEM")));
    layout.detail.add(
        ReportItem::field(QRectF(145, 0, width - 145, 6), QStringLiteral("PRECO_VENDA")));
    ReportBand &foot = layout.pageFooter;
    foot.height = 30;
    const QString signature = QStringLiteral("__________________________");
    foot.add(ReportItem::staticText(QRectF(10, 2, 70, 6), signature, Qt::AlignCenter));
    foot.add(
        ReportItem::staticText(QRectF(10, 8, 70, 5), QStringLiteral("Gerente"), Qt::AlignCenter));
    // The right signature box spans width - 80 to width - 10, mirroring the left one at 10 to 80.
    foot.add(ReportItem::staticText(QRectF(width - 80, 2, 70, 6), signature, Qt::AlignCenter));
    foot.add(ReportItem::staticText(QRectF(width - 80, 8, 70, 5), QStringLiteral("Responsavel"),
                                    Qt::AlignCenter));
    foot.add(ReportItem::staticText(QRectF(0, 16, width, 5), companyText("EMPRESA"),
                                    Qt::AlignCenter))
        .setBold();
    foot.add(ReportItem::staticText(QRectF(0, 22, width, 5),
                                    QStringLiteral("CNPJ: ") + companyText("CNPJ") +
                                        QStringLiteral(" - Fone: ") + companyText("FONE"),
                                    Qt::AlignCenter));
    return layout;
}

ReportRows ColourListRows(Connection &connection, int productId)
{
    const QStringList columns = {QStringLiteral("COR"),        QStringLiteral("QTD"),
                                 QStringLiteral("COD"),        QStringLiteral("PESO"),
                                 QStringLiteral("TEMPO_REST"), QStringLiteral("PREV_COMPRA")};
    ReportRows rows(columns);
    SqlQuery query(connection);
    query.exec(QStringLiteral("select COR, QTD, COD, PESO, TEMPO_REST, PREV_COMPRA from COR "
                              "where ID_PROD = ? order by ID"),
               {productId});
    while (query.next()) {
        // PREV_COMPRA less PESO, both parsed as money text: "50" and "12,5" give "37,5". The row's
        // PREV_COMPRA column carries this difference, not the stored forecast, so the summary
        // totals what to buy.
        const double toBuy =
            ParseMoney(query.value(5).toString()) - ParseMoney(query.value(3).toString());
        rows.addRow({query.value(0), query.value(1), query.value(2), query.value(3),
                     query.value(4), NumberText(toBuy)});
    }
    return rows;
}

ReportLayout ColourListLayout(const ColourListHeading &heading)
{
    // Any category other than StockCategory::Fabric or Elastic matches neither, and gets only the
    // colour and quantity columns.
    const bool fabric = heading.category == StockCategory::Fabric;
    const bool elastic = heading.category == StockCategory::Elastic;
    const bool rawMaterial = fabric || elastic;
    ReportLayout layout;
    layout.name = QStringLiteral("Cores");
    const qreal width = layout.contentWidth();
    layout.title.height = 22;
    layout.title.add(ReportItem::staticText(QRectF(0, 0, width, 7), heading.company)).setBold();
    layout.title.add(
        ReportItem::staticText(QRectF(0, 7, width, 6), BrazilianDateText(QDate::currentDate())));
    layout.title
        .add(ReportItem::staticText(QRectF(0, 13, width, 7),
                                    heading.category + QStringLiteral(": ") + heading.item))
        .setBold();

    struct Column
    {
        QString field;
        QString title;
    };
    QList<Column> columns = {
        {QStringLiteral("COR"), QStringLiteral("Cor")},
        {QStringLiteral("QTD"), elastic ? QStringLiteral("Caixa.") : QStringLiteral("Quant.")}};
    // Column counts: 2 for other categories, 5 for fabric (Cor, Quant., Peso, Duração, Comprar
    // KG), and 6 for elastic, which adds Cone and uses the metre titles.
    if (elastic) {
        columns.append({QStringLiteral("COD"), QStringLiteral("Cone")});
    }
    if (rawMaterial) {
        columns.append(
            {QStringLiteral("PESO"), fabric ? QStringLiteral("Peso") : QStringLiteral("Metros")});
        columns.append({QStringLiteral("TEMPO_REST"), QStringLiteral("Duração")});
        columns.append({QStringLiteral("PREV_COMPRA"),
                        fabric ? QStringLiteral("Comprar KG") : QStringLiteral("Comprar MT")});
    }
    // Six columns on a width of 180 give 30 each. Each cell is 2 narrower, leaving a gap before
    // the next.
    const qreal columnWidth = width / qMax<qsizetype>(columns.size(), 2);
    layout.columnHeader.height = 7;
    layout.detail.height = 6;
    for (int index = 0; index < columns.size(); ++index) {
        const QRectF rect(index * columnWidth, 0, columnWidth - 2, 6);
        layout.columnHeader.add(ReportItem::staticText(rect, columns.at(index).title)).setBold();
        layout.detail.add(ReportItem::field(rect, columns.at(index).field));
    }
    layout.columnHeader.add(ReportItem::line(QPointF(0, 6.5), QPointF(width, 6.5)));
    // Only fabric and elastic get the total. It is summed over the whole report from PREV_COMPRA,
    // which holds the to-buy difference.
    if (rawMaterial) {
        layout.summary.height = 10;
        layout.summary
            .add(ReportItem::computed(QRectF(0, 2, width, 6),
                                      [](const ReportContext &context) {
                                          return QStringLiteral("Total Comprar ") +
                                                 NumberText(
                                                     context.sum(QStringLiteral("PREV_COMPRA"),
                                                                 AggregateScope::Report));
                                      }))
            .setBold();
    }
    return layout;
}

TfrmCodPrint::TfrmCodPrint(QWidget *parent) : ReportPreview(parent)
{
    setObjectName(QStringLiteral("frmCodPrint"));
    RunGuarded([this] {
        // With no current product, 30 labels with an empty reference and barcode are prepared.
        ClientDataSet *product = CurrentProduct();
        Prepare(*this, LabelSheetLayout(),
                LabelSheetRows(product ? product->text(QStringLiteral("REF")) : QString(),
                               product ? product->text(QStringLiteral("COD_BARRAS")) : QString()));
    });
}

TPrintTabela::TPrintTabela(QWidget *parent) : ReportPreview(parent)
{
    setObjectName(QStringLiteral("PrintTabela"));
    RunGuarded([this] {
        // The company comes from the shared "CDSempresa" dataset, and the rows come from the
        // current connection.
        Prepare(*this, PriceTableLayout(SharedDataSet(QStringLiteral("CDSempresa"))),
                PriceTableRows(DMconexao::current().conexao));
    });
}

TfrmPrintCor::TfrmPrintCor(QWidget *parent) : ReportPreview(parent)
{
    setObjectName(QStringLiteral("frmPrintCor"));
    RunGuarded([this] {
        Connection &connection = DMconexao::current().conexao;
        ClientDataSet *product = CurrentProduct();
        ColourListHeading heading;
        // The heading's company name is taken from the first EMPRESA_CONFIG row by ID, not from
        // the CDSempresa record the price table uses.
        heading.company =
            SelectValue(connection, QStringLiteral("select first 1 EMPRESA from EMPRESA_CONFIG "
                                                   "order by ID"))
                .toString();
        // Without a product, productId stays 0 and the category stays empty, so the layout has
        // only the colour and quantity columns.
        int productId = 0;
        if (product) {
            productId = product->value(QStringLiteral("ID")).toInt();
            heading.category = product->text(QStringLiteral("CATEGORIA"));
            heading.item = product->text(QStringLiteral("ITEM"));
        }
        Prepare(*this, ColourListLayout(heading), ColourListRows(connection, productId));
    });
}
