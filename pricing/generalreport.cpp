/*
 * Runs the general stock report on the shared stock products dataset, so its filter and sort order
 * are also what the printout and other users of that dataset see. Search, the filter dialog and
 * the removal of old empty products change that dataset and then recount pieces with ProductPieces
 * over the SQL form of the current filter. Printing builds totals with WriteSaleTotals over the
 * same condition, and its layout shows money lines only for higher user levels. ShownProducts
 * throws when the filter cannot be turned into SQL, instead of counting every product.
 */
#include "pricing/generalreport.h"

#include "data/clientdataset.h"
#include "data/configini.h"
#include "data/datasetops.h"
#include "data/dmconexao.h"
#include "data/loggeduser.h"
#include "data/money.h"
#include "data/sharedops.h"
#include "pricing/pricingsql.h"
#include "pricing/reportdata.h"
#include "reports/datasetreportsource.h"
#include "reports/reportcontext.h"
#include "stock/stocknames.h"
#include "ui/actionguard.h"
#include "ui/dbgrid.h"
#include "ui/dialogs.h"
#include "ui/windowregistry.h"
#include "ui/windowsetup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

SC_REGISTER_WINDOW("TfrmRelGeral", TfrmRelGeral);

namespace {

// Throws DbError, naming the filter text, when the current filter has no SQL form, so no count,
// total or deletion runs over rows other than those shown.
SqlCondition ShownProducts(ClientDataSet &products)
{
    const std::optional<SqlCondition> condition = DataSetCondition(products);
    if (!condition) {
        throw DbError(QStringLiteral("O filtro atual não pode ser calculado: ") +
                      products.filterText());
    }
    return *condition;
}

QString MoneyText(double value)
{
    // "R$ ###,###,##0.00": no blank between the sign and the digits.
    return FormatMoney(value);
}

} // namespace

// m_products refers to the shared dataset; this window neither owns it nor opens a copy.
TfrmRelGeral::TfrmRelGeral(QWidget *parent)
    : QDialog(parent), m_conexao(DMconexao::current().conexao),
      m_products(SharedDataSet(StockProductsDataSet)), m_dbGrid1(new DBGrid(this)),
      m_label2(new QLabel(this)), m_edit1(new QLineEdit(this))
{
    setObjectName(QStringLiteral("frmRelGeral"));
    setWindowTitle(QStringLiteral("Relatorio Geral - Estoque"));
    resize(1000, 600);
    setWindowState(Qt::WindowMaximized);
    auto *menu = new QMenuBar(this);
    QAction *filter = menu->addAction(QStringLiteral("Filtro"));
    filter->setObjectName(QStringLiteral("Filtro1"));
    QMenu *remove = menu->addMenu(QStringLiteral("Excluir"));
    QAction *old =
        remove->addAction(QStringLiteral("Produtos com estoque zerado a mais de 6 meses"));
    old->setObjectName(QStringLiteral("Produtoscomestoquezerado1"));

    m_dbGrid1->setObjectName(QStringLiteral("DBGrid1"));
    m_dbGrid1->setDataSet(&m_products);
    m_dbGrid1->setColumns({DBGridColumn::text(QStringLiteral("ID"), QString(), 60),
                           DBGridColumn::text(QStringLiteral("REF"), QString(), 90),
                           DBGridColumn::text(QStringLiteral("ITEM"), QString(), 220),
                           DBGridColumn::text(QStringLiteral("RENDIMENTO")),
                           DBGridColumn::text(QStringLiteral("QTD"), QString(), 60),
                           DBGridColumn::text(QStringLiteral("T_KG"), QStringLiteral("T_KG/MT")),
                           DBGridColumn::text(QStringLiteral("CUSTO")),
                           DBGridColumn::text(QStringLiteral("M_LUCRO")),
                           DBGridColumn::text(QStringLiteral("CUSTO_MEDIO")),
                           DBGridColumn::text(QStringLiteral("PRECO_VENDA"))});
    m_dbGrid1->setReadOnly(true);
    m_dbGrid1->setRowSelect(true);
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_edit1->setObjectName(QStringLiteral("Edit1"));
    auto *button1 = new QPushButton(QStringLiteral("Buscar"), this);
    button1->setObjectName(QStringLiteral("Button1"));
    auto *button2 = new QPushButton(QStringLiteral("IMPRIMIR"), this);
    button2->setObjectName(QStringLiteral("Button2"));
    auto *top = new QHBoxLayout;
    top->addWidget(m_label2);
    top->addStretch();
    top->addWidget(new QLabel(QStringLiteral("Pesquisar:"), this));
    top->addWidget(m_edit1);
    top->addWidget(button1);
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto *bottom = new QHBoxLayout(panel);
    bottom->addWidget(
        new QLabel(QStringLiteral("Duplo clique para ver cadastro da referência"), panel));
    bottom->addStretch();
    bottom->addWidget(button2);
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menu);
    layout->addLayout(top);
    layout->addWidget(m_dbGrid1);
    layout->addWidget(panel);

    connect(button1, &QPushButton::clicked, this, Guarded(this, &TfrmRelGeral::Button1Click));
    connect(m_edit1, &QLineEdit::returnPressed, this, Guarded(this, &TfrmRelGeral::Button1Click));
    connect(button2, &QPushButton::clicked, this, Guarded(this, &TfrmRelGeral::Button2Click));
    connect(filter, &QAction::triggered, this, Guarded(this, &TfrmRelGeral::Filtro1Click));
    connect(old, &QAction::triggered, this, Guarded(this, &TfrmRelGeral::ExcluirClick));
    connect(m_dbGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            Guarded([this](int section) {
                DBGrid1TitleClick(m_dbGrid1->dataModel()->column(section).field);
            }));
    connect(m_dbGrid1, &QAbstractItemView::doubleClicked, this,
            Guarded(this, &TfrmRelGeral::DBGrid1DblClick));

    ApplyWindowColour(this);
    // The dataset is opened only if it is closed, and pending changes made elsewhere are applied
    // first, because the piece count is read from the database.
    RunGuarded([this] {
        if (!m_products.isActive()) {
            m_products.open();
        }
        if (m_products.changeCount() > 0) {
            m_products.applyUpdates(ClientDataSet::NoErrorAllowed).throwIfRefused();
        }
        countPieces();
    });
}

void TfrmRelGeral::countPieces()
{
    m_label2->setText(QStringLiteral("Total de peças: ") +
                      NumberText(ProductPieces(m_conexao, ShownProducts(m_products))));
}

void TfrmRelGeral::Button1Click()
{
    // Filters ITEM by the typed text with ID>0 as the base part, then recounts for the new filter.
    FilterLike(m_products, QStringLiteral("ITEM"), m_edit1->text(), QStringLiteral("ID>0"));
    countPieces();
}

void TfrmRelGeral::Button2Click()
{
    TPrintGeral print(this);
    print.exec();
}

void TfrmRelGeral::Filtro1Click()
{
    // The filter dialog changes the shared dataset directly; once it closes, the count is redone
    // and the grid goes back to the first row.
    ShowModalAndFree<TfrmFiltroRel>(this);
    countPieces();
    m_products.first();
}

void TfrmRelGeral::ExcluirClick()
{
    // Only the products matching the current filter are candidates, and today's date is passed as
    // the reference for the six-month rule. The refresh drops the deleted rows from the grid.
    RemoveOldEmptyProducts(m_conexao, ShownProducts(m_products), QDate::currentDate());
    m_products.refresh();
    countPieces();
}

void TfrmRelGeral::DBGrid1TitleClick(const QString &field)
{
    // The field name goes straight into the SQL text, so only plain identifiers that are fields of
    // the dataset are accepted.
    if (!IsSqlIdentifier(field) || !m_products.hasField(field)) {
        return;
    }
    const QVariant id =
        m_products.recNo() >= 0 ? m_products.value(QStringLiteral("ID")) : QVariant();
    // Equal values keep one order, by ID, so the product's new place can be
    // counted instead of read up to.
    const QString order = field.compare(QStringLiteral("ID"), Qt::CaseInsensitive) == 0
                              ? QStringLiteral("ID ASC")
                              : field + QStringLiteral(" ASC, ID ASC");
    // Example: clicking CUSTO gives "order by CUSTO ASC, ID ASC", while clicking ID gives plain
    // "order by ID ASC". The filter is kept apart from the command text, so sorting does not
    // change it.
    m_products.setCommandText(QStringLiteral("select * from ESTOQUE where ID>0 order by ") +
                              order);
    // The dataset reopens with the new order and moves back to the product with the same ID; with
    // no current row, the ID is null.
    m_products.refreshAt(id);
}

void TfrmRelGeral::DBGrid1DblClick()
{
    // Double-clicking with no current row leaves the window open.
    if (m_products.recNo() < 0) {
        return;
    }
    // The product clicked stays current for the stock control window.
    accept();
}

// The dialog is frameless, so the Fechar menu entry is its only way to close.
TfrmFiltroRel::TfrmFiltroRel(QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint), m_comboBox1(new QComboBox(this)),
      m_checkBox1(new QCheckBox(QStringLiteral("Estoque zerado"), this))
{
    setObjectName(QStringLiteral("frmFiltroRel"));
    setWindowTitle(QStringLiteral("Filtro Relatorio"));
    auto *menu = new QMenuBar(this);
    QAction *close = menu->addAction(QStringLiteral("Fechar"));
    close->setObjectName(QStringLiteral("Fechar1"));
    m_comboBox1->setObjectName(QStringLiteral("ComboBox1"));
    m_comboBox1->addItems(
        {QStringLiteral("Produção"), QStringLiteral("Vendas"), QStringLiteral("Escritório")});
    m_checkBox1->setObjectName(QStringLiteral("CheckBox1"));
    auto *button1 = new QPushButton(QStringLiteral("FILTRAR"), this);
    button1->setObjectName(QStringLiteral("Button1"));
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menu);
    layout->addWidget(new QLabel(QStringLiteral("TIPO:"), this));
    layout->addWidget(m_comboBox1);
    layout->addWidget(m_checkBox1);
    layout->addWidget(button1);
    connect(close, &QAction::triggered, this, &QDialog::accept);
    connect(button1, &QPushButton::clicked, this, Guarded(this, &TfrmFiltroRel::Button1Click));
    CentreWindow(this);
    ApplyWindowColour(this);
}

void TfrmFiltroRel::Button1Click()
{
    // The filter applies to the shared dataset as soon as FILTRAR is pressed, and the dialog stays
    // open until Fechar. With the box checked, only products at or below their MINIMO are kept.
    const QString sector = m_comboBox1->currentText();
    QString filter = QStringLiteral("SETOR =") + FilterLiteral(sector);
    if (!sector.isEmpty() && m_checkBox1->isChecked()) {
        filter += QStringLiteral(" AND QTD <= MINIMO");
    }
    ApplyFilter(SharedDataSet(StockProductsDataSet), filter);
}

// Title rows are 5 units apart from y 10. Example: at level 2 or above, Custo, Venda and Lucro sit
// at 10, 15 and 20, the piece total at 25, and the title height is 32; below level 2, only the
// piece total is shown, at 10, with a height of 17. Lucro is sale minus cost.
ReportLayout GeneralReportLayout(const StockTotals &totals, int level)
{
    ReportLayout layout;
    layout.name = QStringLiteral("Estoque - Relatorio Geral");
    const qreal width = layout.contentWidth();
    ReportBand &title = layout.title;
    title
        .add(ReportItem::staticText(QRectF(0, 0, width, 8),
                                    QStringLiteral("Estoque - Relatorio Geral")))
        .setBold()
        .setPointSize(14);
    qreal y = 10;
    if (level >= 2) {
        const QList<QPair<QString, double>> lines = {
            {QStringLiteral("Custo: "), totals.cost},
            {QStringLiteral("Venda: "), totals.sale},
            {QStringLiteral("Lucro: "), totals.sale - totals.cost}};
        for (const auto &[caption, value] : lines) {
            title.add(ReportItem::staticText(QRectF(0, y, width, 5), caption + MoneyText(value)));
            y += 5;
        }
    }
    title.add(ReportItem::staticText(QRectF(0, y, width, 5), QStringLiteral("Total de peças: ") +
                                                                 NumberText(totals.pieces)));
    title.height = y + 7;

    struct Column
    {
        QString title;
        qreal left;
        qreal width;
        ReportItem item;
    };
    // Computes each printed total from the text of two fields, parsed with ParseMoney; for
    // example, QTD 3 and CUSTO 12.5 print NumberText(37.5).
    auto product = [](const QString &first, const QString &second) {
        return [first, second](const ReportContext &context) {
            return NumberText(ParseMoney(context.text(first)) * ParseMoney(context.text(second)));
        };
    };
    // The widths add up to 180; columns start at 0, 22, 72, 87, 109, 131 and 156, and each cell is
    // 1 narrower than its column to leave a gap.
    const QList<QPair<QString, qreal>> heads = {
        {QStringLiteral("Referência"), 22},  {QStringLiteral("Produto"), 50},
        {QStringLiteral("Quant."), 15},      {QStringLiteral("Custo"), 22},
        {QStringLiteral("Total Custo"), 22}, {QStringLiteral("Preço Venda"), 25},
        {QStringLiteral("Total Venda"), 24}};
    layout.columnHeader.height = 7;
    layout.detail.height = 5;
    qreal left = 0;
    for (int index = 0; index < heads.size(); ++index) {
        const QRectF rect(left, 0, heads.at(index).second - 1, 5);
        layout.columnHeader.add(ReportItem::staticText(rect, heads.at(index).first)).setBold();
        // The column index chooses the detail item; index 6, Total Venda, is handled by the
        // default branch.
        switch (index) {
        case 0:
            layout.detail.add(ReportItem::field(rect, QStringLiteral("REF")));
            break;
        case 1:
            layout.detail.add(ReportItem::field(rect, QStringLiteral("ITEM")));
            break;
        case 2:
            layout.detail.add(ReportItem::field(rect, QStringLiteral("QTD")));
            break;
        case 3:
            layout.detail.add(ReportItem::field(rect, QStringLiteral("CUSTO")));
            break;
        case 4:
            layout.detail.add(ReportItem::computed(
                rect, product(QStringLiteral("QTD"), QStringLiteral("CUSTO"))));
            break;
        case 5:
            layout.detail.add(ReportItem::field(rect, QStringLiteral("PRECO_VENDA")));
            break;
        default:
            layout.detail.add(ReportItem::computed(
                rect, product(QStringLiteral("QTD"), QStringLiteral("PRECO_VENDA"))));
            break;
        }
        left += heads.at(index).second;
    }
    // The rule at y 6 falls under the 5-high titles, inside the header's height of 7.
    layout.columnHeader.add(ReportItem::line(QPointF(0, 6), QPointF(width, 6)));
    layout.pageFooter.height = 6;
    layout.pageFooter.add(ReportItem::pageNumber(QRectF(0, 0, width, 5)));
    return layout;
}

TPrintGeral::TPrintGeral(QWidget *parent) : ReportPreview(parent)
{
    setObjectName(QStringLiteral("PrintGeral"));
    // The report reads the shared dataset with its current filter and order. The totals are
    // computed first because the title band needs them.
    RunGuarded([this] {
        Connection &connection = DMconexao::current().conexao;
        ClientDataSet &products = SharedDataSet(StockProductsDataSet);
        const SqlCondition shown = ShownProducts(products);
        StockTotals totals;
        WriteSaleTotals(connection, shown, &totals);
        // The level of the user logged in, not what the settings file says.
        const ReportLayout layout = GeneralReportLayout(totals, LoggedUserLevel());
        setDialogs(DefaultReportPreviewDialogs(this));
        prepare(layout, DataSetReportSource(products));
    });
}
