/*
 * Builds the print-outs of the bills windows: column sets and one list layout whose text columns
 * split the width that money and date columns leave, a receipt layout fed by a one-row ReportRows,
 * and promissory notes whose rows come from the receivables dataset once it is filtered to the
 * current bill's series. Layouts hold computed items that read each row through ReportContext by
 * the field names the row builders give, so a layout and its rows must agree on those names.
 * ShowPromissoryNotes runs the steps in order: filter, build rows from what the dataset then
 * shows, read the company items, preview.
 */
#include "accounts/billprints.h"

#include "accounts/accountsdata.h"
#include "accounts/amountinwords.h"
#include "data/clientdataset.h"
#include "data/configini.h"
#include "data/datasetops.h"
#include "data/dmconexao.h"
#include "data/money.h"
#include "reports/datasetreportsource.h"
#include "reports/reportcontext.h"
#include "reports/reportpreview.h"

#include <QTime>

namespace {

// Height of one text line in layout units; header lines, column headers and detail rows all step
// by it.
constexpr qreal Line = 6;

// Parses and reformats any stored money text, so detail cells show one money format whatever form
// VALOR was stored in.
QString moneyOf(const QVariant &value)
{
    return FormatMoney(ParseMoney(value.toString()));
}

// A valid date prints in Brazilian form; anything else prints as the value's own text.
QString dateText(const QVariant &value)
{
    if (value.canConvert<QDate>() && value.toDate().isValid()) {
        return BrazilianDateText(value.toDate());
    }
    return value.toString();
}

} // namespace

// The third member set to true marks Valor as money: right-aligned, reformatted by moneyOf and
// given the fixed money width.
QList<BillListColumn> OpenBillColumns()
{
    return {{QStringLiteral("Despesa"), QStringLiteral("DESPESA")},
            {QStringLiteral("Nome"), QStringLiteral("NOME")},
            {QStringLiteral("Origem"), QStringLiteral("ORIGEM")},
            {QStringLiteral("Vencimento"), QStringLiteral("VENC")},
            {QStringLiteral("Valor"), QStringLiteral("VALOR"), true}};
}

QList<BillListColumn> PaidBillColumns()
{
    return {{QStringLiteral("DESCRIÇÃO"), QStringLiteral("ORIGEM")},
            {QStringLiteral("VENCIMENTO"), QStringLiteral("VENC")},
            {QStringLiteral("DATA DO PAGAMENTO"), QStringLiteral("DT_PGTO")},
            {QStringLiteral("VALOR"), QStringLiteral("VALOR"), true}};
}

// VALOR and A_RECEBER are money; JUROS and MULTA are not, so they print as stored, in the narrow
// width that dates also get.
QList<BillListColumn> ReceivedBillColumns()
{
    return {{QStringLiteral("DESCRIÇÃO"), QStringLiteral("ORIGEM")},
            {QStringLiteral("VENC"), QStringLiteral("VENC")},
            {QStringLiteral("DATA PGTO"), QStringLiteral("DT_PGTO")},
            {QStringLiteral("VALOR"), QStringLiteral("VALOR"), true},
            {QStringLiteral("JUROS"), QStringLiteral("JUROS")},
            {QStringLiteral("MULTA"), QStringLiteral("MULTA")},
            {QStringLiteral("RECEBIDO"), QStringLiteral("A_RECEBER"), true}};
}

// The title is 9 tall, and header lines stack from 10 one Line apart; the title band ends 2 past
// the last line, so two header lines give top 22 and a band 24 tall.
ReportLayout BillListLayout(const BillListPrint &print)
{
    ReportLayout layout;
    layout.name = print.title.trimmed();
    const qreal width = layout.contentWidth();
    layout.title.add(ReportItem::staticText({0, 0, width, 9}, print.title, Qt::AlignCenter))
        .setBold()
        .setPointSize(13);
    qreal top = 10;
    for (const QString &line : print.headerLines) {
        layout.title.add(ReportItem::staticText({0, top, width, Line}, line));
        top += Line;
    }
    layout.title.height = top + 2;

    // The first text columns share what the money columns leave.
    const qreal moneyWidth = 28;
    const qreal dateWidth = 26;
    // First pass: money columns take 28, VENC, DT_PGTO, JUROS and MULTA take 26, and each other
    // column counts as flexible.
    int flexible = 0;
    qreal fixed = 0;
    for (const BillListColumn &column : print.columns) {
        const bool isDate =
            column.field == QLatin1String("VENC") || column.field == QLatin1String("DT_PGTO");
        if (column.money) {
            fixed += moneyWidth;
        } else if (isDate || column.field == QLatin1String("JUROS") ||
                   column.field == QLatin1String("MULTA")) {
            fixed += dateWidth;
        } else {
            ++flexible;
        }
    }
    // Flexible columns split the rest equally; for OpenBillColumns, Valor 28 and Vencimento 26
    // leave width minus 54, a third each to Despesa, Nome and Origem. With no flexible column the
    // share is 0.
    const qreal flexibleWidth = flexible > 0 ? (width - fixed) / flexible : 0;
    qreal left = 0;
    layout.columnHeader.height = Line + 1;
    layout.detail.height = Line;
    // This pass must classify each column exactly as the first did, or the widths placed here
    // would not add up to what was measured.
    for (const BillListColumn &column : print.columns) {
        const bool isDate =
            column.field == QLatin1String("VENC") || column.field == QLatin1String("DT_PGTO");
        const bool narrow = isDate || column.field == QLatin1String("JUROS") ||
                            column.field == QLatin1String("MULTA");
        // Each item is drawn 1 narrower than its column, leaving a gap before the next one.
        const qreal columnWidth = column.money ? moneyWidth : narrow ? dateWidth : flexibleWidth;
        const Qt::Alignment align =
            column.money ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter;
        layout.columnHeader
            .add(ReportItem::staticText({left, 0, columnWidth - 1, Line}, column.title, align))
            .setBold();
        // Field and flags are copied into the lambda because the item is evaluated per row long
        // after this loop's column reference is gone.
        const QString field = column.field;
        const bool money = column.money;
        layout.detail.add(ReportItem::computed(
            {left, 0, columnWidth - 1, Line},
            [field, money, isDate](const ReportContext &context) {
                const QVariant value = context.value(field);
                if (money) {
                    return moneyOf(value);
                }
                return isDate ? dateText(value) : value.toString();
            },
            align));
        left += columnWidth;
    }
    // A rule under the headers, half a unit below the header text.
    layout.columnHeader.add(ReportItem::line({0, Line + 0.5}, {width, Line + 0.5}));
    // The summary band is filled only when a summary text is given; otherwise it is left as the
    // layout made it.
    if (!print.summaryLine.isEmpty()) {
        layout.summary.add(ReportItem::line({0, 1}, {width, 1}));
        layout.summary
            .add(ReportItem::staticText({0, 2, width, Line}, print.summaryLine,
                                        Qt::AlignRight | Qt::AlignVCenter))
            .setBold();
        layout.summary.height = Line + 3;
    }
    // The footer depends on the footer flag alone; the stamp takes the date and time once, when
    // the layout is built, and the last 40 units are kept for the page number.
    if (print.footer) {
        const QString stamp = QStringLiteral("Data:") + BrazilianDateText(QDate::currentDate()) +
                              QStringLiteral(" | ") +
                              QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) +
                              QStringLiteral(" Usuario: ") + print.footerUser;
        layout.pageFooter.add(ReportItem::line({0, 0.5}, {width, 0.5}));
        layout.pageFooter.add(ReportItem::staticText({0, 1, width - 40, 5}, stamp));
        layout.pageFooter.add(ReportItem::pageNumber({width - 40, 1, 40, 5}));
        layout.pageFooter.height = 7;
    }
    return layout;
}

// The second column is named pagador for money received and receptor otherwise, and ReceiptLayout
// picks the same name from the same flag, so both must be built from the same ReceiptData.
ReportRows ReceiptRows(const ReceiptData &receipt)
{
    const QString party =
        receipt.received ? QStringLiteral("pagador") : QStringLiteral("receptor");
    ReportRows rows({QStringLiteral("cod"), party, QStringLiteral("valor"),
                     QStringLiteral("assinatura"), QStringLiteral("descricao"),
                     QStringLiteral("data"), QStringLiteral("extenso")});
    const double amount = ParseMoney(receipt.valueText);
    // The name fills both the party column and assinatura, printed under the signature line.
    rows.addRow({QString::number(receipt.billId), receipt.name, FormatMoney(amount), receipt.name,
                 receipt.description, BrazilianDateText(receipt.date),
                 AmountInWords(qAbs(amount))});
    return rows;
}

ReportLayout ReceiptLayout(const ReceiptData &receipt)
{
    ReportLayout layout;
    layout.name = QStringLiteral("Recibo");
    const qreal width = layout.contentWidth();
    const QString party =
        receipt.received ? QStringLiteral("pagador") : QStringLiteral("receptor");
    ReportBand &band = layout.detail;
    // The frame is 120 tall and the band 122, leaving 2 below it.
    band.add(ReportItem::box({0, 0, width, 120}, 0.4));
    band.add(ReportItem::staticText({5, 4, width - 70, 10}, QStringLiteral("RECIBO")))
        .setBold()
        .setPointSize(18);
    band.add(ReportItem::computed(
                 {width - 65, 4, 60, 10},
                 [](const ReportContext &context) {
                     return QStringLiteral("Nº ") + context.text("cod");
                 },
                 Qt::AlignRight | Qt::AlignVCenter))
        .setBold();
    band.add(ReportItem::computed(
                 {width - 65, 15, 60, 10},
                 [](const ReportContext &context) {
                     return QStringLiteral("Valor: ") + context.text("valor");
                 },
                 Qt::AlignRight | Qt::AlignVCenter))
        .setBold()
        .setPointSize(12);
    // The opening wording follows the direction of the money, matching the party field read below.
    const QString opening = receipt.received ? QStringLiteral("Recebemos de ")
                                             : QStringLiteral("Recebi(emos) da empresa, por "
                                                              "meio de ");
    // The sentence is assembled per row from the row's fields and wrapped inside a 30-tall box.
    band.add(ReportItem::computed({5, 32, width - 10, 30},
                                  [party, opening](const ReportContext &context) {
                                      return opening + context.text(party) +
                                             QStringLiteral(" a importância de ") +
                                             context.text("valor") + QStringLiteral(" (") +
                                             context.text("extenso") +
                                             QStringLiteral("), referente a ") +
                                             context.text("descricao") + QStringLiteral(".");
                                  }))
        .setWordWrap(true, false)
        .setPointSize(11);
    band.add(ReportItem::computed(
        {5, 70, width - 10, 8},
        [](const ReportContext &context) {
            return QStringLiteral("Data: ") + context.text("data");
        },
        Qt::AlignRight | Qt::AlignVCenter));
    // The signature line is 100 wide, centred on the page, with the name centred just below it.
    band.add(ReportItem::line({width / 2 - 50, 100}, {width / 2 + 50, 100}));
    band.add(ReportItem::field({width / 2 - 50, 101, 100, 7}, QStringLiteral("assinatura"), {},
                               Qt::AlignCenter));
    band.height = 122;
    return layout;
}

// A Bill is filled from the current row only to build SeriesFilter; QTD_PARCELA is copied only
// when it converts to a number, else the Bill keeps its own default.
int SelectPromissorySeries(ClientDataSet &receivables)
{
    Bill bill;
    bill.expense = receivables.text(QStringLiteral("DESPESA"));
    bill.name = receivables.text(QStringLiteral("NOME"));
    bill.origin = receivables.text(QStringLiteral("ORIGEM"));
    bill.entryDate = receivables.value(QStringLiteral("DT_ENTRADA")).toDate();
    bill.value = receivables.text(QStringLiteral("VALOR"));
    bool ok = false;
    const int instalments = receivables.value(QStringLiteral("QTD_PARCELA")).toInt(&ok);
    if (ok) {
        bill.instalments = instalments;
    }
    // The filter stays on the dataset, so recordCount is the number of rows in the series and
    // later reads see only that series.
    ApplyFilter(receivables, SeriesFilter(bill));
    return receivables.recordCount();
}

// Reads each row the dataset shows, in its order, through DataSetReportSource; VALOR keeps its
// stored text while EXTENSO is the absolute amount in words.
ReportRows PromissoryRows(ClientDataSet &series)
{
    ReportRows rows({QStringLiteral("VENC"), QStringLiteral("VALOR"), QStringLiteral("NOME"),
                     QStringLiteral("EXTENSO")});
    const DataSetReportSource source(series);
    for (int row = 0; row < source.rowCount(); ++row) {
        const QString value = source.value(row, QStringLiteral("VALOR")).toString();
        rows.addRow({dateText(source.value(row, QStringLiteral("VENC"))), value,
                     source.value(row, QStringLiteral("NOME")),
                     AmountInWords(qAbs(ParseMoney(value)))});
    }
    return rows;
}

ReportLayout PromissoryLayout(const CompanyItems &company, int noteCount)
{
    ReportLayout layout;
    layout.name = QStringLiteral("Nota Promissória");
    const qreal width = layout.contentWidth();
    ReportBand &note = layout.detail;
    // Each note frame is 88 tall, and the band adds 4 so consecutive notes do not touch.
    const qreal height = 88;
    note.height = height + 4;
    note.add(ReportItem::box({0, 0, width, height}, 0.5));
    // The corner mark of the note: a framed "NP".
    note.add(ReportItem::box({3, 3, 18, 12}, 0.4));
    note.add(ReportItem::staticText({3, 3, 18, 12}, QStringLiteral("NP"), Qt::AlignCenter))
        .setBold()
        .setPointSize(14);
    note.add(ReportItem::staticText({25, 3, 80, 8}, QStringLiteral("NOTA PROMISSÓRIA")))
        .setBold()
        .setPointSize(13);
    // The number is the row's place in the series, so printing again gives
    // the same numbers.
    note.add(ReportItem::computed(
                 {105, 3, 30, 8},
                 [noteCount](const ReportContext &context) {
                     // For the third row of a five-note series this gives Nº 3 / 5; noteCount is
                     // the count SelectPromissorySeries returned.
                     return QStringLiteral("Nº %1 / %2").arg(context.row() + 1).arg(noteCount);
                 }))
        .setBold();
    note.add(ReportItem::computed(
        {width - 60, 3, 57, 6},
        [](const ReportContext &context) {
            return QStringLiteral("Vencimento: ") + context.text("VENC");
        },
        Qt::AlignRight | Qt::AlignVCenter));
    note.add(ReportItem::computed(
                 {width - 60, 10, 57, 6},
                 [](const ReportContext &context) {
                     return QStringLiteral("VALOR: ") + context.text("VALOR");
                 },
                 Qt::AlignRight | Qt::AlignVCenter))
        .setBold();
    note.add(ReportItem::computed({5, 20, width - 10, 6}, [](const ReportContext &context) {
        return QStringLiteral("Ao(s) ") + context.text("VENC") +
               QStringLiteral(" pagarei por esta única via de");
    }));
    // Company name and CNPJ share one line, held apart by 28 spaces.
    note.add(ReportItem::staticText({5, 27, width - 10, 6},
                                    company.name + QString(28, QLatin1Char(' ')) + company.cnpj));
    note.add(ReportItem::computed({5, 34, width - 10, 12},
                                  [](const ReportContext &context) {
                                      return QStringLiteral("Ou à sua ordem a quantia de ") +
                                             context.text("EXTENSO");
                                  }))
        .setWordWrap(true, false);
    // A fixed row of 105 asterisks is printed under the amount in words.
    note.add(ReportItem::staticText({5, 47, width - 10, 5}, QString(105, QLatin1Char('*'))));
    note.add(ReportItem::staticText({5, 53, width - 10, 6},
                                    QStringLiteral("Pagável em: ") + company.city));
    note.add(ReportItem::computed({5, 60, width - 10, 6}, [](const ReportContext &context) {
        return QStringLiteral("Emitentes(s): ") + context.text("NOME");
    }));
    note.add(ReportItem::staticText({5, 67, 40, 6}, QStringLiteral("Avalistas:")));
    // Two guarantor blocks sit side by side, each half the inner width, with NOME and CPF labels
    // and a line after each.
    const qreal half = (width - 10) / 2;
    for (int i = 0; i < 2; ++i) {
        const qreal x = 5 + i * half;
        note.add(ReportItem::staticText({x, 74, half - 5, 5}, QStringLiteral("NOME:")));
        note.add(ReportItem::staticText({x, 80, half - 5, 5}, QStringLiteral("CPF:")));
        note.add(ReportItem::line({x + 14, 79}, {x + half - 8, 79}));
        note.add(ReportItem::line({x + 14, 85}, {x + half - 8, 85}));
    }
    return layout;
}

// Without a connection module all three texts stay empty; otherwise the first EMPRESA_CONFIG row
// by ID fills them, and no row leaves them empty too.
CompanyItems ReadCompanyItems()
{
    CompanyItems company;
    DMconexao *module = DMconexao::currentOrNull();
    if (!module) {
        return company;
    }
    SqlQuery query(module->conexao);
    query.exec(QStringLiteral("select first 1 EMPRESA, CNPJ, CIDADE from EMPRESA_CONFIG "
                              "order by ID"));
    if (query.next()) {
        company.name = query.value(0).toString();
        company.cnpj = query.value(1).toString();
        company.city = query.value(2).toString();
    }
    query.finish();
    return company;
}

void ShowBillReport(QWidget *parent, const ReportLayout &layout, const ReportDataSource &rows)
{
    ReportPreview preview(parent);
    preview.setObjectName(QStringLiteral("BillReportPreview"));
    preview.setDialogs(DefaultReportPreviewDialogs(&preview));
    // The preview is shown modally only when prepare succeeds; otherwise nothing appears.
    if (preview.prepare(layout, rows)) {
        preview.exec();
    }
}

void ShowPromissoryNotes(QWidget *parent, ClientDataSet &receivables)
{
    // Filtering must come first, so that both the note count and the rows cover just the current
    // receivable's series.
    const int count = SelectPromissorySeries(receivables);
    const ReportRows rows = PromissoryRows(receivables);
    ShowBillReport(parent, PromissoryLayout(ReadCompanyItems(), count), rows);
}
