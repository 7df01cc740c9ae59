/*
 * Shows the follow-up log rows of the product selected in the stock control window, narrows them
 * by movement type and dates, and prints them. All three windows work on the one shared
 * StockFollowUpDataSet, so a filter set in one is what the next one sees. TfrmMovProduto filters
 * the log to the current product's REF when it opens and hands its hidden totals label to
 * TfrmFiltroMov. The filter dialog replaces the dataset's filter and, for some types, writes
 * totals into that label. TfrmPrintMov turns the filter left on the dataset into a SQL condition
 * to count pieces, then lays the rows out with MovementLayout.
 */
#include "pricing/movementhistory.h"

#include "data/clientdataset.h"
#include "data/datasetops.h"
#include "data/dmconexao.h"
#include "data/money.h"
#include "pricing/pricingsql.h"
#include "pricing/reportdata.h"
#include "reports/datasetreportsource.h"
#include "stock/stocknames.h"
#include "ui/actionguard.h"
#include "ui/dbgrid.h"
#include "ui/windowregistry.h"
#include "ui/windowsetup.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

SC_REGISTER_WINDOW("TfrmMovProduto", TfrmMovProduto);

namespace {

// Gives empty text when the shared products dataset is closed or has no current record (recNo
// below zero), so callers never read a missing row.
QString CurrentProductText(const QString &column)
{
    ClientDataSet &products = SharedDataSet(StockProductsDataSet);
    if (!products.isActive() || products.recNo() < 0) {
        return QString();
    }
    return products.text(column);
}

} // namespace

// m_lines is a reference to the shared log dataset, not a copy, so every filter applied here stays
// on it after the window closes.
TfrmMovProduto::TfrmMovProduto(QWidget *parent)
    : QDialog(parent), m_lines(SharedDataSet(StockFollowUpDataSet)),
      m_label1(new QLabel(QStringLiteral("Total de Peças: "), this))
{
    setObjectName(QStringLiteral("frmMovProduto"));
    setWindowTitle(QStringLiteral("Movimentação deste produto"));
    resize(900, 520);
    auto *menu = new QMenuBar(this);
    QAction *print = menu->addAction(QStringLiteral("Imprimir"));
    print->setObjectName(QStringLiteral("Imprimir1"));
    QAction *filter = menu->addAction(QStringLiteral("Filtrar"));
    filter->setObjectName(QStringLiteral("Filtrar1"));
    auto *grid = new DBGrid(this);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setDataSet(&m_lines);
    // Read-only columns in the log's own field names; only KG gets a different caption, KG/MT.
    grid->setColumns({DBGridColumn::text(QStringLiteral("REF"), QString(), 80),
                      DBGridColumn::text(QStringLiteral("ITEM"), QString(), 200),
                      DBGridColumn::text(QStringLiteral("TIPO"), QString(), 90),
                      DBGridColumn::text(QStringLiteral("DATA"), QString(), 80),
                      DBGridColumn::text(QStringLiteral("QTD"), QString(), 50),
                      DBGridColumn::text(QStringLiteral("KG"), QStringLiteral("KG/MT"), 60),
                      DBGridColumn::text(QStringLiteral("COR"), QString(), 120),
                      DBGridColumn::text(QStringLiteral("V_UNI"), QString(), 80),
                      DBGridColumn::text(QStringLiteral("V_TOTAL"), QString(), 80)});
    grid->setReadOnly(true);
    m_label1->setObjectName(QStringLiteral("Label1"));
    // Stays hidden until TfrmFiltroMov fills it for a type that has totals.
    m_label1->setVisible(false);
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menu);
    layout->addWidget(grid);
    layout->addWidget(m_label1);
    connect(print, &QAction::triggered, this, Guarded(this, &TfrmMovProduto::Imprimir1Click));
    connect(filter, &QAction::triggered, this, Guarded(this, &TfrmMovProduto::Filtrar1Click));

    CentreWindow(this);
    ApplyWindowAppearance(this, QString());
    // Runs after the window is set up; with no current product the REF text is empty and the
    // filter still applies.
    ApplyFilter(m_lines,
                QStringLiteral("ref=") + FilterLiteral(CurrentProductText(QStringLiteral("REF"))));
}

void TfrmMovProduto::Imprimir1Click()
{
    // TfrmPrintMov prepares its report in its constructor, so exec only shows what the dataset
    // held at that moment.
    TfrmPrintMov print(this);
    print.exec();
}

void TfrmMovProduto::Filtrar1Click()
{
    // The label goes to the filter dialog as its totals target; that dialog writes the text there
    // and makes it visible.
    ShowModalAndFree<TfrmFiltroMov>(m_label1, this);
}

// Both dates start at today, so filtering straight away keeps only today's rows of the chosen
// type.
TfrmFiltroMov::TfrmFiltroMov(QLabel *totals, QWidget *parent)
    : QDialog(parent), m_conexao(DMconexao::current().conexao), m_totals(totals),
      m_comboBox1(new QComboBox(this)),
      m_dateTimePicker1(new QDateEdit(QDate::currentDate(), this)),
      m_dateTimePicker2(new QDateEdit(QDate::currentDate(), this))
{
    setObjectName(QStringLiteral("frmFiltroMov"));
    setWindowTitle(QStringLiteral("frmFiltroMov"));
    auto *menu = new QMenuBar(this);
    QAction *close = menu->addAction(QStringLiteral("Fechar"));
    close->setObjectName(QStringLiteral("Fechar1"));
    m_comboBox1->setObjectName(QStringLiteral("ComboBox1"));
    m_dateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    m_dateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    for (QDateEdit *date : {m_dateTimePicker1, m_dateTimePicker2}) {
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    auto *button1 = new QPushButton(QStringLiteral("Filtrar"), this);
    button1->setObjectName(QStringLiteral("Button1"));
    auto *layout = new QGridLayout(this);
    layout->setMenuBar(menu);
    layout->addWidget(new QLabel(QStringLiteral("Filtrar por :"), this), 0, 0, 1, 2);
    layout->addWidget(m_comboBox1, 1, 0, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Data inicial"), this), 2, 0);
    layout->addWidget(new QLabel(QStringLiteral("Data Final"), this), 2, 1);
    layout->addWidget(m_dateTimePicker1, 3, 0);
    layout->addWidget(m_dateTimePicker2, 3, 1);
    layout->addWidget(button1, 4, 0, 1, 2);
    connect(close, &QAction::triggered, this, &QDialog::accept);
    connect(button1, &QPushButton::clicked, this, Guarded(this, &TfrmFiltroMov::Button1Click));
    CentreWindow(this);
    ApplyWindowColour(this);
    // The type list comes from the database through MovementTypes and is filled last, once every
    // widget exists.
    RunGuarded([this] { m_comboBox1->addItems(MovementTypes(m_conexao)); });
}

// The filter is rebuilt from scratch on each click from the combo's text and both dates.
void TfrmFiltroMov::Button1Click()
{
    const QString type = m_comboBox1->currentText();
    ClientDataSet &lines = SharedDataSet(StockFollowUpDataSet);
    // DT_FILTRO is compared as text in the FilterDateText form, with both bounds inclusive. If
    // both pickers show the same day, only rows of that day pass.
    ApplyFilter(lines, QStringLiteral("TIPO =") + FilterLiteral(type) +
                           QStringLiteral(" AND  DT_FILTRO >=") +
                           FilterLiteral(FilterDateText(m_dateTimePicker1->date())) +
                           QStringLiteral(" and DT_FILTRO <=") +
                           FilterLiteral(FilterDateText(m_dateTimePicker2->date())));
    // Only these three types get totals; any other type, or a dialog opened without a label, keeps
    // the filter and leaves the label as it was.
    static const QStringList totalled = {QStringLiteral("VENDA"), QStringLiteral("SAIDA"),
                                         QStringLiteral("ENTRADA")};
    if (!totalled.contains(type) || !m_totals) {
        return;
    }
    // The totals query uses the same condition as the grid, taken from the dataset's current
    // filter; without a condition the label is not touched.
    const std::optional<SqlCondition> condition = DataSetCondition(lines);
    if (!condition) {
        return;
    }
    const MovementTotals totals = ComputeMovementTotals(m_conexao, *condition);
    QString text = QStringLiteral("Quantidade total: ") + NumberText(totals.quantity) +
                   QStringLiteral(" / Valor total: ") + NumberText(totals.value);
    // Profit is added only for sales; ENTRADA and SAIDA show quantity and value only.
    if (type == QLatin1String("VENDA")) {
        text += QStringLiteral(" / Lucro total:  ") + NumberText(totals.profit);
    }
    m_totals->setText(text);
    m_totals->setVisible(true);
}

// Escape closes the dialog without filtering; every other key keeps QDialog's handling.
void TfrmFiltroMov::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The page header carries the title. The column header carries the product line, the piece total,
// the captions and a rule. The detail band has one field per caption, at the same x positions.
ReportLayout MovementLayout(const QString &ref, const QString &item, double pieces)
{
    ReportLayout layout;
    layout.name = QStringLiteral("Movimentação de Produto em Estoque");
    const qreal width = layout.contentWidth();
    layout.pageHeader.height = 10;
    layout.pageHeader
        .add(ReportItem::staticText(QRectF(0, 0, width, 8),
                                    QStringLiteral("Movimentação de Produto em "
                                                   "Estoque")))
        .setBold()
        .setPointSize(14);
    ReportBand &head = layout.columnHeader;
    head.height = 19;
    head.add(ReportItem::staticText(QRectF(0, 0, width, 5),
                                    QStringLiteral("Ref.: ") + ref + QStringLiteral(" - ") + item))
        .setBold();
    head.add(ReportItem::staticText(QRectF(0, 6, width, 5),
                                    QStringLiteral("Total de Peças: ") + NumberText(pieces)));
    const QList<QPair<QString, QString>> columns = {
        {QStringLiteral("Cor/Tam."), QStringLiteral("COR")},
        {QStringLiteral("Tipo de Movimentação"), QStringLiteral("TIPO")},
        {QStringLiteral("Data"), QStringLiteral("DATA")},
        {QStringLiteral("Qtd"), QStringLiteral("QTD")},
        {QStringLiteral("KG/MT"), QStringLiteral("KG")},
        {QStringLiteral("Preço "), QStringLiteral("V_UNI")},
        {QStringLiteral("Total"), QStringLiteral("V_TOTAL")}};
    // The widths add up to 190 units. Each column starts where the ones before it end: Data begins
    // at 45 + 38 = 83.
    const QList<qreal> widths = {45, 38, 22, 15, 20, 25, 25};
    layout.detail.height = 5;
    qreal left = 0;
    for (int index = 0; index < columns.size(); ++index) {
        // Each cell is one unit narrower than its column, which leaves a gap; for Data the cell
        // spans 83 to 104. The caption is the same rectangle moved down 12, so it sits right above
        // its field.
        const QRectF rect(left, 0, widths.at(index) - 1, 5);
        head.add(ReportItem::staticText(rect.translated(0, 12), columns.at(index).first))
            .setBold();
        layout.detail.add(ReportItem::field(rect, columns.at(index).second));
        left += widths.at(index);
    }
    // The rule at 18 lies below the captions, which span 12 to 17, and inside the header's height
    // of 19.
    head.add(ReportItem::line(QPointF(0, 18), QPointF(width, 18)));
    layout.pageFooter.height = 6;
    layout.pageFooter.add(ReportItem::pageNumber(QRectF(0, 0, width, 5)));
    return layout;
}

// Pieces are counted under the log's current filter condition and fall back to 0 when the filter
// gives no condition. The layout and source are prepared once, here, from the current product's
// REF and ITEM.
TfrmPrintMov::TfrmPrintMov(QWidget *parent) : ReportPreview(parent)
{
    setObjectName(QStringLiteral("frmPrintMov"));
    RunGuarded([this] {
        ClientDataSet &lines = SharedDataSet(StockFollowUpDataSet);
        const std::optional<SqlCondition> condition = DataSetCondition(lines);
        const double pieces =
            condition ? MovementPieces(DMconexao::current().conexao, *condition) : 0;
        setDialogs(DefaultReportPreviewDialogs(this));
        prepare(MovementLayout(CurrentProductText(QStringLiteral("REF")),
                               CurrentProductText(QStringLiteral("ITEM")), pieces),
                DataSetReportSource(lines));
    });
}
