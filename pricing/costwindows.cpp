/*
 * Three cost dialogs working over shared datasets. Tcusto lists the cost items attached to the
 * current stock product (CDScustoProd filtered on ID_PROD). TfrmPesquisaCusto edits the cost
 * catalogue (CDScustoALL) and attaches its ticked rows to the current product. TfrmCadCatCusto
 * edits the categories (CDScatCusto) that fill the catalogue's category combo. Each opener shows
 * the next window modally and then refreshes its own view: the filter in Tcusto, the combo in the
 * catalogue window. When Tcusto closes, it writes the summed cost back to the product's CUSTO
 * field. In both editors the edit controls are enabled only while their dataset is in Edit or
 * Insert state.
 */
#include "pricing/costwindows.h"

#include "data/clientdataset.h"
#include "data/datasetops.h"
#include "data/dmconexao.h"
#include "data/money.h"
#include "data/sharedops.h"
#include "pricing/costdata.h"
#include "stock/stocknames.h"
#include "ui/actionguard.h"
#include "ui/datasetfill.h"
#include "ui/dbcombobox.h"
#include "ui/dbedit.h"
#include "ui/dbgrid.h"
#include "ui/dbnavigator.h"
#include "ui/dialogs.h"
#include "ui/windowregistry.h"
#include "ui/windowsetup.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

SC_REGISTER_WINDOW("Tcusto", Tcusto);

namespace {

// True while the dataset holds an unposted insert or edit; the editors use this to enable their
// controls and to decide whether to post.
bool Editing(const ClientDataSet &dataset)
{
    return dataset.state() == ClientDataSet::State::Edit ||
           dataset.state() == ClientDataSet::State::Insert;
}

} // namespace

Tcusto::Tcusto(QWidget *parent)
    : QDialog(parent), m_conexao(DMconexao::current().conexao),
      m_products(SharedDataSet(StockProductsDataSet)),
      m_items(SharedDataSet(QStringLiteral("CDScustoProd"))), m_dbGrid1(new DBGrid(this))
{
    setObjectName(QStringLiteral("custo"));
    setWindowTitle(QStringLiteral("Inserir Custo"));
    resize(620, 360);
    auto *menu = new QMenuBar(this);
    QMenu *cost = menu->addMenu(QStringLiteral("Custo"));
    QAction *use = cost->addAction(QStringLiteral("Usar custo"));
    use->setObjectName(QStringLiteral("Usarcusto1"));
    use->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
    addAction(use);

    m_dbGrid1->setObjectName(QStringLiteral("DBGrid1"));
    m_dbGrid1->setDataSet(&m_items);
    m_dbGrid1->setColumns(
        {DBGridColumn::text(QStringLiteral("CATEGORIA_1"), QStringLiteral("CATEGORIA"), 150),
         DBGridColumn::text(QStringLiteral("NOME_1"), QStringLiteral("NOME"), 200),
         DBGridColumn::text(QStringLiteral("VALOR_1"), QStringLiteral("VALOR"), 90),
         DBGridColumn::text(QStringLiteral("DATA_1"), QStringLiteral("DATA"), 90)});
    // The grid is read-only, so items are removed only through APAGAR.
    m_dbGrid1->setReadOnly(true);
    auto *navigator = new DBNavigator(this);
    navigator->setObjectName(QStringLiteral("DBNavigator1"));
    navigator->setDataSet(&m_items);
    navigator->setVisibleButtons(
        {DBNavigator::First, DBNavigator::Prior, DBNavigator::Next, DBNavigator::Last});
    auto *button1 = new QPushButton(QStringLiteral("APAGAR"), this);
    button1->setObjectName(QStringLiteral("Button1"));

    auto *bar = new QHBoxLayout;
    bar->addWidget(navigator);
    bar->addStretch();
    bar->addWidget(button1);
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menu);
    layout->addWidget(m_dbGrid1);
    layout->addLayout(bar);

    connect(button1, &QPushButton::clicked, this, Guarded(this, &Tcusto::Button1Click));
    connect(use, &QAction::triggered, this, Guarded(this, &Tcusto::Usarcusto1Click));

    CentreWindow(this);
    ApplyWindowColour(this);
    // The product is captured once, here: moving the product cursor later does not change which
    // product this window lists or updates on close. With no current product the filter uses 0,
    // which lists no items for a real product.
    if (m_products.isActive() && m_products.recNo() >= 0) {
        m_product = m_products.value(QStringLiteral("ID"));
    }
    ApplyFilter(m_items, QStringLiteral("ID_PROD=") +
                             FilterLiteral(m_product.isValid() ? m_product : QVariant(0)));
}

void Tcusto::Button1Click()
{
    // Without an open dataset and a current row, nothing is deleted.
    if (!m_items.isActive() || m_items.recNo() < 0) {
        return;
    }
    const QVariant item = m_items.value(QStringLiteral("ID"));
    ClientDataSet &attached = SharedDataSet(QStringLiteral("CDScusto"));
    // Deletes the CDScusto rows whose ID equals the current item's ID, then reapplies the product
    // filter so the list is read again.
    DeleteRowsWhere(attached, QStringLiteral("ID"), item);
    Dialogs().information(QStringLiteral("Excluido com sucesso!"));
    ApplyFilter(m_items, QStringLiteral("ID_PROD=") + FilterLiteral(m_product));
}

// Opens the catalogue window modally, then reapplies the filter so items attached there appear in
// this list.
void Tcusto::Usarcusto1Click()
{
    ShowModalAndFree<TfrmPesquisaCusto>(this);
    ApplyFilter(m_items, QStringLiteral("ID_PROD=") + FilterLiteral(m_product));
}

void Tcusto::done(int result)
{
    // Before closing, the product's cost is computed again from the database and written to CUSTO.
    // The write is skipped when no product was captured, when the product cursor now points at
    // another product, or when the stored text already equals the sum and nothing is pending.
    RunGuarded([this] {
        if (!m_product.isValid() || !m_products.isActive() || m_products.recNo() < 0 ||
            m_products.value(QStringLiteral("ID")) != m_product) {
            return;
        }
        const QString cost = ProductCostText(m_conexao, m_product.toInt());
        // Pending changes force the write even when the text already matches, so applyUpdates also
        // sends those changes.
        if (m_products.text(QStringLiteral("CUSTO")) == cost && m_products.changeCount() == 0) {
            return;
        }
        m_products.edit();
        m_products.setValue(QStringLiteral("CUSTO"), cost);
        m_products.post();
        // NoErrorAllowed together with throwIfRefused turns any refused update into an exception
        // inside the guarded block.
        m_products.applyUpdates(ClientDataSet::NoErrorAllowed).throwIfRefused();
    });
    QDialog::done(result);
}

TfrmPesquisaCusto::TfrmPesquisaCusto(QWidget *parent)
    : QDialog(parent), m_conexao(DMconexao::current().conexao),
      m_catalogue(SharedDataSet(QStringLiteral("CDScustoALL"))), m_dbGrid1(new DBGrid(this)),
      m_dbEdit1(new DBEdit(this)), m_dbEdit2(new DBEdit(this)),
      m_dbComboBox1(new DBComboBox(this)),
      m_checkBox1(new QCheckBox(QStringLiteral("Marcar Todos"), this)),
      m_button1(new QPushButton(QStringLiteral("GRAVAR"), this)),
      m_button2(new QPushButton(QStringLiteral("INSERIR"), this))
{
    setObjectName(QStringLiteral("frmPesquisaCusto"));
    setWindowTitle(QStringLiteral("Localizar Custos"));
    resize(560, 460);
    auto *menu = new QMenuBar(this);
    QMenu *register_ = menu->addMenu(QStringLiteral("Cadastro"));
    QAction *category = register_->addAction(QStringLiteral("Categoria"));
    category->setObjectName(QStringLiteral("Categoria1"));
    QAction *edit = menu->addAction(QStringLiteral("Editar"));
    edit->setObjectName(QStringLiteral("Editar1"));
    // Novo is kept as a member because updateControls disables it while a row is being edited.
    m_novo = menu->addAction(QStringLiteral("Novo"));
    m_novo->setObjectName(QStringLiteral("Novo1"));
    QAction *search = menu->addAction(QStringLiteral("Pesquisar"));
    search->setObjectName(QStringLiteral("Pesquisar1"));

    m_dbGrid1->setObjectName(QStringLiteral("DBGrid1"));
    m_dbGrid1->setDataSet(&m_catalogue);
    // ST is shown as the ADD flag; a value above 0 marks the row for INSERIR.
    m_dbGrid1->setColumns({DBGridColumn::text(QStringLiteral("NOME"), QString(), 240),
                           DBGridColumn::text(QStringLiteral("VALOR"), QString(), 100),
                           DBGridColumn::flag(QStringLiteral("ST"), QStringLiteral("ADD"), 50)});
    m_dbEdit1->setObjectName(QStringLiteral("DBEdit1"));
    m_dbEdit1->setDataField(&m_catalogue, QStringLiteral("NOME"));
    m_dbEdit2->setObjectName(QStringLiteral("DBEdit2"));
    m_dbEdit2->setDataField(&m_catalogue, QStringLiteral("VALOR"));
    m_dbComboBox1->setObjectName(QStringLiteral("DBComboBox1"));
    m_dbComboBox1->setDataField(&m_catalogue, QStringLiteral("CATEGORIA"));
    m_checkBox1->setObjectName(QStringLiteral("CheckBox1"));
    m_button1->setObjectName(QStringLiteral("Button1"));
    m_button2->setObjectName(QStringLiteral("Button2"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Descrição Custo"), m_dbEdit1);
    form->addRow(QStringLiteral("Valor"), m_dbEdit2);
    form->addRow(QStringLiteral("Categoria"), m_dbComboBox1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_checkBox1);
    buttons->addStretch();
    buttons->addWidget(m_button1);
    buttons->addWidget(m_button2);
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menu);
    layout->addLayout(form);
    layout->addWidget(m_dbGrid1);
    layout->addLayout(buttons);

    connect(category, &QAction::triggered, this,
            Guarded(this, &TfrmPesquisaCusto::Categoria1Click));
    connect(edit, &QAction::triggered, this, Guarded(this, &TfrmPesquisaCusto::Editar1Click));
    connect(m_novo, &QAction::triggered, this, Guarded(this, &TfrmPesquisaCusto::Novo1Click));
    connect(search, &QAction::triggered, this, Guarded(this, &TfrmPesquisaCusto::Pesquisar1Click));
    connect(m_button1, &QPushButton::clicked, this,
            Guarded(this, &TfrmPesquisaCusto::Button1Click));
    connect(m_button2, &QPushButton::clicked, this,
            Guarded(this, &TfrmPesquisaCusto::Button2Click));
    connect(m_checkBox1, &QCheckBox::clicked, this,
            Guarded(this, &TfrmPesquisaCusto::CheckBox1Click));
    // Leaving the value edit converts what was typed into the kept number format.
    connect(m_dbEdit2, &QLineEdit::editingFinished, this,
            Guarded(this, &TfrmPesquisaCusto::DBEdit2Exit));
    connect(m_dbGrid1, &DBGrid::deleteRequested, this,
            Guarded([this] { ConfirmAndDelete(m_catalogue); }));
    // Every state change of the catalogue re-runs updateControls. This keeps Novo disabled, and
    // the edits and GRAVAR enabled, exactly while a row is being inserted or edited.
    connect(&m_catalogue, &ClientDataSet::stateChanged, this, [this] { updateControls(); });

    CentreWindow(this);
    ApplyWindowColour(this);
    // The shared dataset is opened only if it is closed, so rows and position already in use by
    // other windows are left as they are.
    RunGuarded([this] {
        if (!m_catalogue.isActive()) {
            m_catalogue.open();
        }
        FillCategories();
    });
    // Sets the initial enabled state, since no state change has happened yet.
    updateControls();
}

void TfrmPesquisaCusto::updateControls()
{
    const bool editing = Editing(m_catalogue);
    m_novo->setEnabled(!editing);
    for (QWidget *control :
         {static_cast<QWidget *>(m_button1), static_cast<QWidget *>(m_dbEdit1),
          static_cast<QWidget *>(m_dbEdit2), static_cast<QWidget *>(m_dbComboBox1)}) {
        control->setEnabled(editing);
    }
}

void TfrmPesquisaCusto::FillCategories()
{
    ClientDataSet &categories = SharedDataSet(QStringLiteral("CDScatCusto"));
    if (!categories.isActive()) {
        categories.open();
    }
    // Cleared first so the combo holds only the current categories after every refill.
    m_dbComboBox1->clear();
    FillDbComboBox(categories, QStringLiteral("CATEGORIA"), QStringLiteral("ID"), m_dbComboBox1);
}

void TfrmPesquisaCusto::Novo1Click()
{
    // The ID is taken from NextId on CUSTOS_ALL before the insert starts and is set on the new
    // row; focus then goes to the description.
    const int id = NextId(m_conexao, QStringLiteral("CUSTOS_ALL"));
    m_catalogue.insert();
    m_catalogue.setValue(QStringLiteral("ID"), id);
    m_dbEdit1->setFocus();
}

void TfrmPesquisaCusto::Editar1Click()
{
    // Edit starts only when there is a current row.
    if (m_catalogue.recNo() >= 0) {
        m_catalogue.edit();
    }
}

// Acts only while editing and only on non-blank text; blank text is left as typed. For example,
// "2.5" is stored as "2,500", while "abc" shows an error, returns focus to the edit and leaves
// VALOR unchanged.
void TfrmPesquisaCusto::DBEdit2Exit()
{
    if (!Editing(m_catalogue)) {
        return;
    }
    const QString typed = m_dbEdit2->text();
    if (typed.trimmed().isEmpty()) {
        return;
    }
    const std::optional<QString> value = CatalogueValueText(typed);
    if (!value) {
        Dialogs().error(QStringLiteral("'%1' não é um valor numérico válido").arg(typed));
        m_dbEdit2->setFocus();
        return;
    }
    m_catalogue.setValue(QStringLiteral("VALOR"), *value);
}

void TfrmPesquisaCusto::Button1Click()
{
    // An open row gets its value converted, DATA stamped with today's date, and is posted.
    if (Editing(m_catalogue)) {
        DBEdit2Exit();
        m_catalogue.setValue(QStringLiteral("DATA"), QDate::currentDate());
        m_catalogue.post();
    }
    // applyUpdates runs even when nothing was being edited, so earlier posts and deletes are sent
    // as well.
    m_catalogue.applyUpdates(ClientDataSet::NoErrorAllowed).throwIfRefused();
    updateControls();
}

void TfrmPesquisaCusto::Button2Click()
{
    ClientDataSet &products = SharedDataSet(StockProductsDataSet);
    if (!products.isActive() || products.recNo() < 0) {
        return;
    }
    // An open edit is posted first so that its ST value counts.
    if (Editing(m_catalogue)) {
        m_catalogue.post();
    }
    QList<CostItem> items;
    const int rows = m_catalogue.recordCount();
    for (int row = 0; row < rows; ++row) {
        // Rows are read by index without moving the cursor; every row whose ST is above 0 becomes
        // one item.
        if (m_catalogue.value(row, QStringLiteral("ST")).toInt() > 0) {
            items.append({m_catalogue.value(row, QStringLiteral("ID")).toInt(),
                          m_catalogue.value(row, QStringLiteral("CATEGORIA")).toString(),
                          m_catalogue.value(row, QStringLiteral("NOME")).toString()});
        }
    }
    // AttachCostItems runs as one action, so a DbError means nothing was attached; only the
    // message is shown, and there is no refresh.
    try {
        AttachCostItems(m_conexao, products.value(QStringLiteral("ID")).toInt(), items,
                        QDate::currentDate());
    } catch (const DbError &) {
        Dialogs().information(QStringLiteral("Erro ao Inserir Custo"));
        return;
    }
    // Refreshes the shared CDScustoProd dataset after the commit, so Tcusto's filtered list can
    // show the new rows.
    RefreshSharedAfterCommit(m_conexao, QStringLiteral("CDScustoProd"));
    Dialogs().information(QStringLiteral("Inserido com Sucesso"));
}

void TfrmPesquisaCusto::CheckBox1Click()
{
    // Sets ST on every row to the box's state (1 when ticked, 0 when not), editing and posting
    // only the rows that differ.
    const int ticked = m_checkBox1->isChecked() ? 1 : 0;
    const int row = m_catalogue.recNo();
    const int rows = m_catalogue.recordCount();
    for (int index = 0; index < rows; ++index) {
        m_catalogue.moveTo(index);
        if (m_catalogue.value(QStringLiteral("ST")).toInt() == ticked) {
            continue;
        }
        m_catalogue.edit();
        m_catalogue.setValue(QStringLiteral("ST"), ticked);
        m_catalogue.post();
    }
    // Returns the cursor to the row it was on before the loop.
    m_catalogue.moveTo(row);
}

void TfrmPesquisaCusto::Pesquisar1Click()
{
    const std::optional<QString> text = Dialogs().inputBox(
        QStringLiteral("Pesquisar Custo"), QStringLiteral("Pesquisar Custo"), QString());
    // A cancelled or empty answer searches nothing.
    if (text && !text->isEmpty()) {
        m_catalogue.locate(QStringLiteral("NOME"), *text, true, true);
    }
}

void TfrmPesquisaCusto::Categoria1Click()
{
    ShowModalAndFree<TfrmCadCatCusto>(this);
    // The combo is refilled so categories added in that window can be chosen.
    FillCategories();
}

void TfrmPesquisaCusto::keyPressEvent(QKeyEvent *event)
{
    // Delete pressed while the grid has focus asks for confirmation and deletes, like the grid's
    // deleteRequested signal; all other keys go to QDialog.
    if (event->key() == Qt::Key_Delete && m_dbGrid1->hasFocus()) {
        RunGuarded([this] { ConfirmAndDelete(m_catalogue); });
        return;
    }
    QDialog::keyPressEvent(event);
}

TfrmCadCatCusto::TfrmCadCatCusto(QWidget *parent)
    : QDialog(parent), m_conexao(DMconexao::current().conexao),
      m_categories(SharedDataSet(QStringLiteral("CDScatCusto"))), m_dbEdit1(new DBEdit(this)),
      m_button1(new QPushButton(QStringLiteral("GRAVAR"), this))
{
    setObjectName(QStringLiteral("frmCadCatCusto"));
    setWindowTitle(QStringLiteral("Cadastrar Categoria"));
    resize(400, 360);
    auto *menu = new QMenuBar(this);
    QAction *novo = menu->addAction(QStringLiteral("Novo"));
    novo->setObjectName(QStringLiteral("Novo1"));
    QAction *excluir = menu->addAction(QStringLiteral("Excluir"));
    excluir->setObjectName(QStringLiteral("Excluir1"));
    auto *grid = new DBGrid(this);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setDataSet(&m_categories);
    grid->setColumns({DBGridColumn::text(QStringLiteral("CATEGORIA"), QString(), 300)});
    grid->setReadOnly(true);
    m_dbEdit1->setObjectName(QStringLiteral("DBEdit1"));
    m_dbEdit1->setDataField(&m_categories, QStringLiteral("CATEGORIA"));
    m_button1->setObjectName(QStringLiteral("Button1"));
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Categoria"), this));
    row->addWidget(m_dbEdit1);
    row->addWidget(m_button1);
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menu);
    layout->addLayout(row);
    layout->addWidget(grid);

    connect(novo, &QAction::triggered, this, Guarded(this, &TfrmCadCatCusto::Novo1Click));
    connect(excluir, &QAction::triggered, this, Guarded(this, &TfrmCadCatCusto::Excluir1Click));
    connect(m_button1, &QPushButton::clicked, this, Guarded(this, &TfrmCadCatCusto::Button1Click));
    connect(&m_categories, &ClientDataSet::stateChanged, this, [this] { updateControls(); });

    CentreWindow(this);
    ApplyWindowColour(this);
    // Opened only if closed, like the catalogue dataset, so the state shared with the catalogue
    // window's combo is kept.
    RunGuarded([this] {
        if (!m_categories.isActive()) {
            m_categories.open();
        }
    });
    updateControls();
}

// The category edit and GRAVAR are enabled only while a row is being inserted or edited.
void TfrmCadCatCusto::updateControls()
{
    const bool editing = Editing(m_categories);
    m_dbEdit1->setEnabled(editing);
    m_button1->setEnabled(editing);
}

void TfrmCadCatCusto::Novo1Click()
{
    // The ID is taken from NextId on CAT_CUSTOS before the insert starts.
    const int id = NextId(m_conexao, QStringLiteral("CAT_CUSTOS"));
    m_categories.insert();
    m_categories.setValue(QStringLiteral("ID"), id);
}

void TfrmCadCatCusto::Button1Click()
{
    // Posts an open row, then sends every pending change. A refusal throws before the success
    // message is shown.
    if (Editing(m_categories)) {
        m_categories.post();
    }
    m_categories.applyUpdates(ClientDataSet::NoErrorAllowed).throwIfRefused();
    Dialogs().information(QStringLiteral("Registrado com sucesso!"));
}

void TfrmCadCatCusto::Excluir1Click()
{
    // Deletion is offered only when there is a current row.
    if (m_categories.recNo() >= 0) {
        ConfirmAndDelete(m_categories);
    }
}
