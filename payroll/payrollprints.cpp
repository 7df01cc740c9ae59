/*
 * Builds the report layouts and row sources for the payroll's payment list and its per-employee
 * statement, and shows them in a modal ReportPreview. Each Preview function pairs a layout with
 * its rows through the shared preview helper. The field names the layout's columns use (NOME,
 * TOTAL, TIPO, ORIGEM, VALOR, ID) must match the column names of the rows.
 */
#include "payroll/payrollprints.h"

#include "accounts/billoperations.h"
#include "data/money.h"
#include "reports/reportcolumns.h"
#include "reports/reportpreview.h"

namespace {

// The window is shown only when prepare accepts the layout and rows; otherwise it is destroyed
// unshown when the function returns.
void preview(QWidget *parent, const QString &name, const ReportLayout &layout,
             const ReportDataSource &rows)
{
    ReportPreview window(parent);
    window.setObjectName(name);
    window.setDialogs(DefaultReportPreviewDialogs(&window));
    if (window.prepare(layout, rows)) {
        window.exec();
    }
}

} // namespace

ReportLayout PaymentListLayout()
{
    ReportLayout layout;
    layout.name = QStringLiteral("Lista de Pagamento ");
    const qreal width = layout.contentWidth();
    layout.pageHeader
        .add(ReportItem::staticText({0, 0, width, 10}, QStringLiteral("Lista de Pagamento "),
                                    Qt::AlignHCenter))
        .setBold()
        .setPointSize(14);
    layout.pageHeader.height = 12;
    // Funcionario spans x 0 to 130 and A Pagar starts 5 units further on at 135, 45 wide.
    AddUnderlinedReportColumns(layout,
                               {{QStringLiteral("Funcionario:"), QStringLiteral("NOME"), 0, 130},
                                {QStringLiteral("A Pagar"), QStringLiteral("TOTAL"), 135, 45}});
    return layout;
}

ReportRows PaymentListRows(const QList<PayrollLine> &lines)
{
    // ID is carried in the rows although this layout shows only NOME and TOTAL.
    ReportRows rows({QStringLiteral("ID"), QStringLiteral("NOME"), QStringLiteral("TOTAL")});
    for (const PayrollLine &line : lines) {
        rows.addRow({line.employee.id, line.employee.name, CentsNumberText(line.amount.total())});
    }
    return rows;
}

ReportLayout StatementLayout(const PayrollStatement &statement)
{
    // Only a Full statement gets the COD. column and the "Folha" title; the Credits kind also
    // leaves the debit figure out.
    const bool full = statement.kind == StatementKind::Full;
    const QString title =
        full ? QStringLiteral("Folha de Pagamento") : QStringLiteral("Follha de Pagamento");
    ReportLayout layout;
    layout.name = title;
    const qreal width = layout.contentWidth();
    ReportBand &band = layout.title;
    band.add(ReportItem::staticText({0, 0, width, 10}, title, Qt::AlignHCenter))
        .setBold()
        .setPointSize(16);
    const PayrollAmount &amount = statement.amount;
    // A Credits statement shows the bare "Debito:" label; every other kind shows the debits after
    // "Debito: -".
    const QString debit = statement.kind == StatementKind::Credits
                              ? QStringLiteral("Debito:")
                              : QStringLiteral("Debito: -") + CentsNumberText(amount.debits);
    const QStringList labels = {
        QStringLiteral("Nome: ") + statement.employee.name,
        QStringLiteral("Periodo: ") + BrazilianDateText(statement.period.start) +
            QStringLiteral(" ate ") + BrazilianDateText(statement.period.end),
        QStringLiteral("Salario: ") + statement.employee.salary,
        QStringLiteral("Credito: ") + CentsNumberText(amount.credits),
        debit,
        QStringLiteral("INSS: -") + CentsNumberText(amount.inss),
        QStringLiteral("Sal. Familia: ") + CentsNumberText(amount.familyAllowance),
    };
    // Labels start at 14, just under the 10-high title, and are spaced 7 apart: the seven labels
    // end at 14 + 7 × 7 = 63, so the band is 66 high.
    qreal top = 14;
    for (const QString &label : labels) {
        band.add(ReportItem::staticText({0, top, width, 7}, label));
        top += 7;
    }
    band.height = top + 3;
    QList<ReportColumn> columns;
    if (full) {
        columns << ReportColumn{QStringLiteral("COD."), QStringLiteral("ID"), 0, 20};
    }
    // A full statement shifts the other columns 22 right to make room for the 20-wide COD. column:
    // VALOR then starts at 156 instead of 134.
    const qreal left = full ? 22 : 0;
    columns << ReportColumn{QStringLiteral("TIPO"), QStringLiteral("TIPO"), left, 50}
            << ReportColumn{QStringLiteral("ORIGEM"), QStringLiteral("ORIGEM"), left + 52, 80}
            << ReportColumn{QStringLiteral("VALOR"), QStringLiteral("VALOR"), left + 134, 40};
    AddUnderlinedReportColumns(layout, columns);
    // The summary has a rule across the page at y 1 and the bold total at y 3, 8 high, inside a
    // 12-high band.
    layout.summary.add(ReportItem::line({0, 1}, {width, 1}));
    layout.summary
        .add(ReportItem::staticText({0, 3, width, 8}, QStringLiteral("Total a Pagar: ") +
                                                          CentsNumberText(amount.total())))
        .setBold();
    layout.summary.height = 12;
    return layout;
}

ReportRows StatementRows(const PayrollStatement &statement)
{
    ReportRows rows({QStringLiteral("ID"), QStringLiteral("TIPO"), QStringLiteral("ORIGEM"),
                     QStringLiteral("VALOR")});
    // Each statement line becomes one row, and ID is kept even when the layout has no COD. column.
    for (const StatementLine &line : statement.lines) {
        rows.addRow({line.id, line.type, line.origin, line.value});
    }
    return rows;
}

void PreviewPaymentList(QWidget *parent, const QList<PayrollLine> &lines)
{
    preview(parent, QStringLiteral("TfrmPrintFolha"), PaymentListLayout(), PaymentListRows(lines));
}

void PreviewStatement(QWidget *parent, const PayrollStatement &statement)
{
    preview(parent, QStringLiteral("TfrmPrintExtratoFolha"), StatementLayout(statement),
            StatementRows(statement));
}
