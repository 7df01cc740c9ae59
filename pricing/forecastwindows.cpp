/*
 * Builds the two forecast dialogs on a shared base. ForecastWindow owns the product dataset, the
 * search box and the cycle label, and buildFrame lays these out around whatever grids a subclass
 * has built, wiring the menu and buttons through Guarded. TfrmPrev edits the forecast inputs on
 * the product rows; TfrmPrevCor lists products on the left and the current product's COR rows on
 * the right. In both, ATUALIZAR posts any row being edited, applies the changes and runs the
 * database refresh inside one RunAction, then reopens the dataset on the same row. The cycle is
 * read from the settings file through ConfigCycle every time it is needed.
 */
#include "pricing/forecastwindows.h"

#include "data/clientdataset.h"
#include "data/configini.h"
#include "data/datasetops.h"
#include "data/dmconexao.h"
#include "pricing/forecastdata.h"
#include "pricing/pricingsql.h"
#include "ui/actionguard.h"
#include "ui/dbgrid.h"
#include "ui/dialogs.h"
#include "ui/windowregistry.h"
#include "ui/windowsetup.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Categories are compared exactly with these strings; any other text falls through to the last
// branch of each choice (KG in TfrmPrev, the non-metre titles in TfrmPrevCor).
const QString Elastic = QStringLiteral("Elástico");
const QString Thread = QStringLiteral("Linha");
const QString Fabric = QStringLiteral("Tecido");

// Registers both windows once for each of the three categories, six entries in all, under keys
// such as "TfrmPrev/Linha". Each factory captures the category by value, so it stays valid after
// the loop ends.
bool Registered()
{
    for (const QString &category : {Elastic, Thread, Fabric}) {
        WindowRegistry::add(QStringLiteral("TfrmPrev/") + category, QStringLiteral("TfrmPrev"),
                            [category]() -> QWidget * { return new TfrmPrev(category); });
        WindowRegistry::add(QStringLiteral("TfrmPrevCor/") + category,
                            QStringLiteral("TfrmPrevCor"),
                            [category]() -> QWidget * { return new TfrmPrevCor(category); });
    }
    return true;
}
// The bool exists only to run Registered during static initialisation.
const bool ForecastsRegistered = Registered();

// Called before applyUpdates and before the bulk edit, so a row still being typed in is committed
// to the dataset first; in any other state nothing happens.
void PostIfEditing(ClientDataSet &dataset)
{
    if (dataset.state() == ClientDataSet::State::Edit ||
        dataset.state() == ClientDataSet::State::Insert) {
        dataset.post();
    }
}

// Each column at least as wide as its title, so the long titles of these
// grids are read whole.
void SetColumnsFittingTitles(DBGrid *grid, QList<DBGridColumn> columns)
{
    // The margin is twice the style's header margin plus 6 pixels; with a header margin of 3, for
    // example, 12 pixels are added to the title's text width. A column keeps its given width when
    // that width is already larger.
    const QFontMetrics metrics(grid->horizontalHeader()->font());
    const int margin = 2 * grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, grid) + 6;
    for (DBGridColumn &column : columns) {
        // Columns without a title show their field name, so that name is what gets measured.
        const QString title = column.title.isEmpty() ? column.field : column.title;
        column.width = qMax(column.width, metrics.horizontalAdvance(title) + margin);
    }
    grid->setColumns(columns);
}

// Reopens the dataset on the row it stood on.
void Reload(ClientDataSet &dataset)
{
    // A recNo below 0 means there was no current row, and then the position is not restored.
    const int row = dataset.recNo();
    dataset.refresh();
    if (row >= 0) {
        dataset.moveTo(row);
    }
}

} // namespace

// The product dataset belongs to this window and is fetched on demand. It stays closed and
// unfiltered until a subclass calls showCategory.
ForecastWindow::ForecastWindow(const QString &caption, QWidget *parent)
    : QDialog(parent), m_conexao(DMconexao::current().conexao),
      m_products(new ClientDataSet(&m_conexao, this)), m_dbGrid1(new DBGrid(this)),
      m_label1(new QLabel(this)), m_edit1(new QLineEdit(this)),
      m_byRef(new QRadioButton(QStringLiteral("Referência"), this))
{
    setWindowTitle(caption);
    resize(960, 560);
    m_products->setObjectName(QStringLiteral("ClientDataSet1"));
    m_products->setCommandText(QStringLiteral("select * from ESTOQUE"));
    m_products->setTableName(QStringLiteral("ESTOQUE"));
    m_products->setFetchOnDemand(true);
    m_dbGrid1->setObjectName(QStringLiteral("DBGrid1"));
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_edit1->setObjectName(QStringLiteral("Edit1"));
}

void ForecastWindow::buildFrame(QWidget *grids, QLabel *hint)
{
    auto *menu = new QMenuBar(this);
    QAction *cycle = menu->addAction(QStringLiteral("Ciclo de produção"));
    cycle->setObjectName(QStringLiteral("Ciclodeproducao1"));
    auto *button1 = new QPushButton(QStringLiteral("ATUALIZAR"), this);
    button1->setObjectName(QStringLiteral("Button1"));
    auto *button2 = new QPushButton(QStringLiteral("Buscar"), this);
    button2->setObjectName(QStringLiteral("Button2"));
    auto *search = new QGroupBox(QStringLiteral("   Pesquisar   "), this);
    search->setObjectName(QStringLiteral("RadioGroup1"));
    auto *byItem = new QRadioButton(QStringLiteral("Item"), search);
    // The radio button is created with the dialog as parent and moved into the group box here;
    // Referência starts selected.
    m_byRef->setParent(search);
    m_byRef->setChecked(true);
    auto *searchLayout = new QHBoxLayout(search);
    searchLayout->addWidget(m_byRef);
    searchLayout->addWidget(byItem);
    searchLayout->addWidget(m_edit1);
    searchLayout->addWidget(button2);
    auto *bar = new QHBoxLayout;
    bar->addWidget(m_label1);
    bar->addStretch();
    bar->addWidget(button1);
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menu);
    layout->addWidget(search);
    layout->addWidget(grids, 1);
    if (hint) {
        layout->addWidget(hint);
    }
    layout->addLayout(bar);
    // ATUALIZAR goes through a lambda, so the override of the concrete window is the one that
    // runs.
    connect(cycle, &QAction::triggered, this,
            Guarded(this, &ForecastWindow::Ciclodeproducao1Click));
    connect(button1, &QPushButton::clicked, this, Guarded([this] { Button1Click(); }));
    connect(button2, &QPushButton::clicked, this, Guarded(this, &ForecastWindow::Button2Click));
    connect(m_edit1, &QLineEdit::returnPressed, this,
            Guarded(this, &ForecastWindow::Button2Click));
    CentreWindow(this);
    ApplyWindowAppearance(this, QString());
    // Run last, so the label shows the cycle as soon as the frame exists.
    showCycle();
}

void ForecastWindow::showCycle()
{
    m_label1->setText(QStringLiteral("O ciclo atual da produção é ") + ConfigCycle() +
                      QStringLiteral(" dias"));
}

double ForecastWindow::cycleDays() const
{
    return CycleDays(ConfigCycle());
}

void ForecastWindow::showCategory(const QString &category)
{
    // Filtering is switched off while the text changes and on again afterwards; FilterLiteral
    // quotes the category for the filter expression.
    m_products->setFiltered(false);
    m_products->setFilterText(QStringLiteral("CATEGORIA=") + FilterLiteral(category));
    m_products->setFiltered(true);
    m_products->open();
}

void ForecastWindow::Button2Click()
{
    const QString text = m_edit1->text();
    // An empty search box or a closed dataset does nothing. The radio button picks whether REF or
    // ITEM is searched.
    if (text.isEmpty() || !m_products->isActive()) {
        return;
    }
    m_products->locate(m_byRef->isChecked() ? QStringLiteral("REF") : QStringLiteral("ITEM"), text,
                       true, true);
}

void ForecastWindow::Ciclodeproducao1Click()
{
    // Cancelling the input box writes the current cycle back unchanged. If writing fails, the
    // label and the forecasts stay as they were; otherwise the label is updated and the window's
    // own ATUALIZAR recomputes the forecasts with the new cycle.
    const QString current = ConfigCycle();
    const std::optional<QString> answer = Dialogs().inputBox(
        QStringLiteral("AVISO"), QStringLiteral("Informe ciclo de produção em dias"), current);
    if (!WriteCycle(answer.value_or(current))) {
        Dialogs().information(QStringLiteral("Não foi possível gravar o ciclo no arquivo de "
                                             "configuração."));
        return;
    }
    showCycle();
    Button1Click();
}

TfrmPrev::TfrmPrev(const QString &category, QWidget *parent)
    : ForecastWindow(QStringLiteral("Estoque - Gastos Semanais da Produção"), parent)
{
    setObjectName(QStringLiteral("frmPrev"));
    resize(1160, 560);
    // Elástico gives MT and Linha gives UN; Tecido and any other text give KG.
    const QString unit = category == Elastic  ? QStringLiteral("MT")
                         : category == Thread ? QStringLiteral("UN")
                                              : QStringLiteral("KG");
    m_dbGrid1->setDataSet(m_products);
    DBGridColumn ref = DBGridColumn::text(QStringLiteral("REF"), QString(), 80);
    ref.readOnly = true;
    DBGridColumn item = DBGridColumn::text(QStringLiteral("ITEM"), QString(), 220);
    item.readOnly = true;
    // Every column except PRODUCAO_SEMANAL and GASTO_PECA is read-only, because the forecast and
    // stock figures come from the database and the two inputs are what the user types.
    DBGridColumn need = DBGridColumn::text(QStringLiteral("PREV_COMPRA"),
                                           QStringLiteral("QUANT. NECESSARIA ") + unit, 150);
    need.readOnly = true;
    DBGridColumn stock =
        DBGridColumn::text(QStringLiteral("T_KG"), QStringLiteral("EM ESTOQUE / ") + unit, 120);
    stock.readOnly = true;
    DBGridColumn weeks = DBGridColumn::text(QStringLiteral("TEMPO_REST"),
                                            QStringLiteral("DURAÇÃO EM SEMANAS"), 140);
    weeks.readOnly = true;
    SetColumnsFittingTitles(
        m_dbGrid1, {ref, item,
                    DBGridColumn::text(QStringLiteral("PRODUCAO_SEMANAL"),
                                       QStringLiteral("MEDIA DE PRODUÇÃO SEMANAL / PC"), 190),
                    DBGridColumn::text(QStringLiteral("GASTO_PECA"),
                                       QStringLiteral("GASTO P/ PEÇA ") + unit, 120),
                    need, stock, weeks});
    // The empty condition refreshes every row the block accepts, across all categories; only
    // afterwards is the dataset filtered and opened. The lambda runs at once, so capturing the
    // category by reference is enough.
    RunGuarded([this, &category] {
        // Every product's forecast, whatever the category shown.
        RefreshProductForecasts(m_conexao, SqlCondition{}, cycleDays());
        Dialogs().information(QStringLiteral("Atualizado com Sucesso!"));
        showCategory(category);
    });
    buildFrame(m_dbGrid1);
}

void TfrmPrev::Button1Click()
{
    if (!m_products->isActive()) {
        return;
    }
    PostIfEditing(*m_products);
    // DataSetCondition gives no value when the current filter cannot be expressed in SQL; then
    // nothing is saved and nothing is recomputed.
    const std::optional<SqlCondition> shown = DataSetCondition(*m_products);
    if (!shown) {
        return;
    }
    RunAction(m_conexao, [&] {
        // Applying and refreshing share one RunAction, so a refused apply throws before the
        // forecasts are recomputed.
        m_products->applyUpdates(ClientDataSet::NoErrorAllowed).throwIfRefused();
        RefreshProductForecasts(m_conexao, *shown, cycleDays());
    });
    // The database has rewritten the forecast columns, so the dataset is reopened to show them.
    Reload(*m_products);
    Dialogs().information(QStringLiteral("Atualizado com Sucesso!"));
}

TfrmPrevCor::TfrmPrevCor(const QString &category, QWidget *parent)
    : ForecastWindow(QStringLiteral("Estoque - Gastos Semanais da Produção por Cor"), parent),
      m_colours(new ClientDataSet(&m_conexao, this)), m_dbGrid2(new DBGrid(this))
{
    setObjectName(QStringLiteral("frmPrevCor"));
    resize(1280, 560);
    // Every category except Tecido is titled in metres, Linha included.
    const bool metres = category != Fabric;
    m_colours->setObjectName(QStringLiteral("CDScor"));
    // Pid starts at 0 and is set by loadColours each time the current product changes.
    m_colours->setCommandText(QStringLiteral("select * from COR where ID_PROD = :Pid"));
    m_colours->setTableName(QStringLiteral("COR"));
    m_colours->setParam(QStringLiteral("Pid"), 0);
    m_dbGrid1->setDataSet(m_products);
    m_dbGrid1->setColumns({DBGridColumn::text(QStringLiteral("REF"), QString(), 80),
                           DBGridColumn::text(QStringLiteral("ITEM"), QString(), 220)});
    // Only the colour grid is editable; the product grid here is used only for choosing a product.
    m_dbGrid1->setReadOnly(true);
    m_dbGrid2->setObjectName(QStringLiteral("DBGrid2"));
    m_dbGrid2->setDataSet(m_colours);
    SetColumnsFittingTitles(
        m_dbGrid2,
        {DBGridColumn::text(QStringLiteral("COR"), QString(), 140),
         DBGridColumn::text(QStringLiteral("PRODUCAO_SEMANAL"),
                            QStringLiteral("MEDIA DE PRODUÇÃO  SEMANAL /PC"), 190),
         DBGridColumn::text(QStringLiteral("GASTO_PECA"),
                            metres ? QStringLiteral("GASTO P/ PEÇA MT")
                                   : QStringLiteral("GASTO P/ PEÇA KG"),
                            120),
         DBGridColumn::text(QStringLiteral("PREV_COMPRA"),
                            metres ? QStringLiteral("QUANT. NECESSARIA MT")
                                   : QStringLiteral("QTD. NECESSARIA KG"),
                            150),
         DBGridColumn::text(
             QStringLiteral("PESO"),
             metres ? QStringLiteral("EM ESTOQUE / MT") : QStringLiteral("EM ESTOQUE"), 110),
         DBGridColumn::text(QStringLiteral("TEMPO_REST"), QStringLiteral("DURAÇÃO EM SEMANAS"),
                            140)});
    auto *grids = new QWidget(this);
    auto *gridLayout = new QHBoxLayout(grids);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->addWidget(m_dbGrid1, 1);
    gridLayout->addWidget(m_dbGrid2, 3);
    auto *hint = new QLabel(
        QStringLiteral("Duplo  clique para lançar  gasto por peça para todas as cores."), this);
    buildFrame(grids, hint);
    connect(m_dbGrid2, &QAbstractItemView::doubleClicked, this,
            Guarded(this, &TfrmPrevCor::DBGrid2DblClick));
    // Each move on the product grid reloads the colour grid for the new product.
    connect(m_products, &ClientDataSet::currentChanged, this, Guarded([this] { loadColours(); }));
    RunGuarded([this, &category] {
        showCategory(category);
        loadColours();
    });
}

void TfrmPrevCor::loadColours()
{
    // With no open dataset or no current row, the colour query runs with Pid 0.
    const QVariant product = m_products->isActive() && m_products->recNo() >= 0
                                 ? m_products->value(QStringLiteral("ID"))
                                 : QVariant(0);
    // The reopen is skipped when the same product is already loaded, so unapplied colour edits
    // survive moves that land on the same product.
    if (m_colours->isActive() && m_colours->param(QStringLiteral("Pid")) == product) {
        return;
    }
    // Typed colour figures not written by "ATUALIZAR" go with the product.
    m_colours->cancelUpdates();
    m_colours->close();
    m_colours->setParam(QStringLiteral("Pid"), product);
    m_colours->open();
}

void TfrmPrevCor::Button1Click()
{
    if (!m_colours->isActive()) {
        return;
    }
    PostIfEditing(*m_colours);
    // The product comes from Pid, the one whose colours are shown, so the refresh matches the rows
    // just applied.
    const int product = m_colours->param(QStringLiteral("Pid")).toInt();
    RunAction(m_conexao, [&] {
        m_colours->applyUpdates(ClientDataSet::NoErrorAllowed).throwIfRefused();
        RefreshColourForecasts(m_conexao, product, cycleDays());
    });
    Reload(*m_colours);
    Dialogs().information(QStringLiteral("Atualizado com Sucesso!"));
}

void TfrmPrevCor::DBGrid2DblClick()
{
    const std::optional<QString> weekly = Dialogs().inputBox(
        QStringLiteral("AVISO"), QStringLiteral("Informe a media de produção semanal"),
        QStringLiteral("0"));
    if (!weekly) {
        return;
    }
    const std::optional<QString> perPiece = Dialogs().inputBox(
        QStringLiteral("AVISO"), QStringLiteral("Informe o gasto por peça"), QStringLiteral("0"));
    if (!perPiece) {
        return;
    }
    PostIfEditing(*m_colours);
    // Each row is edited and posted in turn with the typed text as given; with no colours the loop
    // does nothing. The changes stay in the dataset until ATUALIZAR applies them.
    const int rows = m_colours->recordCount();
    for (int row = 0; row < rows; ++row) {
        m_colours->moveTo(row);
        m_colours->edit();
        m_colours->setValue(QStringLiteral("PRODUCAO_SEMANAL"), *weekly);
        m_colours->setValue(QStringLiteral("GASTO_PECA"), *perPiece);
        m_colours->post();
    }
    m_colours->first();
}
