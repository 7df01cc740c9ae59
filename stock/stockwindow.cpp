// The stock control window: controls, opening and what it shows of a product.
#include "stock/stockwindow.h"

#include "data/datasetops.h"
#include "data/dmconexao.h"
#include "data/loggeduser.h"
#include "data/money.h"
#include "stock/productops.h"
#include "stock/stockdata.h"
#include "ui/actionguard.h"
#include "ui/datasetfill.h"
#include "ui/dbcombobox.h"
#include "ui/dbedit.h"
#include "ui/dbgrid.h"
#include "ui/dbimage.h"
#include "ui/dbmemo.h"
#include "ui/dbnavigator.h"
#include "ui/dbradiogroup.h"
#include "ui/dialogs.h"
#include "ui/windowregistry.h"
#include "ui/windowsetup.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

SC_REGISTER_WINDOW("Estoque/Controle de Estoque", TfrmEstoquePrincipal);

// Holds the window while it exists; being a QPointer, it turns null by itself once the window is
// destroyed, so Instance() never hands out a dead window.
QPointer<TfrmEstoquePrincipal> TfrmEstoquePrincipal::s_instance;

namespace {

// True while the product row has unsaved typing or is a new row; reject() asks about saving only
// in these two states.
bool Editing(const ClientDataSet &dataset)
{
    return dataset.state() == ClientDataSet::State::Edit ||
           dataset.state() == ClientDataSet::State::Insert;
}

// The buddy ties the caption to its box; showCategoryVariant later points the yield caption at
// whichever of its two boxes is visible.
QLabel *Caption(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

// Built once and then copied: showCategoryVariant retitles the copy by position (0 COD, 2 TAM, 3
// QTD, 4 PESO), so reordering these entries changes which titles it replaces.
const QList<DBGridColumn> &ColourColumns()
{
    static const QList<DBGridColumn> columns = {
        DBGridColumn::text(QStringLiteral("COD"), QStringLiteral("COD"), 70),
        DBGridColumn::text(QStringLiteral("COR"), QStringLiteral("COR"), 220),
        DBGridColumn::text(QStringLiteral("TAM"), QStringLiteral("TAM"), 30),
        DBGridColumn::text(QStringLiteral("QTD"), QStringLiteral("QTD PEÇAS"), 100),
        DBGridColumn::numeric(QStringLiteral("PESO"), NumberFormat::decimal(6),
                              QStringLiteral("QTD EM KG"), 100),
    };
    return columns;
}

} // namespace

// setupUi must come before setupMenu, which enables m_button1 and fills m_menu. FormCreate opens
// the datasets before setupConnections, so the opening fires none of the handlers and FormCreate
// calls CDSestoqueDataChange itself.
TfrmEstoquePrincipal::TfrmEstoquePrincipal(const QString &ref, QWidget *parent)
    : QDialog(parent), m_conexao(DMconexao::current().conexao),
      m_products(DMconexao::current().dataset(QStringLiteral("CDSestoque"))),
      m_colours(DMconexao::current().dataset(QStringLiteral("CDScor")))
{
    // Set first, so Instance() already returns this window while its own setup runs.
    s_instance = this;
    setupUi();
    setupMenu();
    FormCreate(ref);
    setupConnections();
}

TfrmEstoquePrincipal::~TfrmEstoquePrincipal() = default;

TfrmEstoquePrincipal *TfrmEstoquePrincipal::Instance()
{
    return s_instance;
}

void TfrmEstoquePrincipal::ShowOnRef(const QString &ref)
{
    ShowModalAndFree<TfrmEstoquePrincipal>(ref);
}

void TfrmEstoquePrincipal::setupUi()
{
    setObjectName(QStringLiteral("frmEstoquePrincipal"));
    setWindowTitle(QStringLiteral("Controle de Estoque"));

    m_menu = new QMenuBar(this);
    m_menu->setObjectName(QStringLiteral("MainMenu1"));

    auto *top = new QHBoxLayout;
    m_productBox = setupProductBox();
    m_pictureBox = setupPictureBox();
    top->addWidget(m_productBox, 5);
    top->addWidget(m_pictureBox, 2);

    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(m_menu);
    layout->addLayout(top);
    layout->addWidget(setupColourBox(), 1);

    // NOVO, GRAVAR and APAGAR do all inserting, saving and deleting, because the navigator below
    // only moves between products.
    m_button4 = new QPushButton(QStringLiteral("NOVO"), this);
    m_button4->setObjectName(QStringLiteral("Button4"));
    m_button5 = new QPushButton(QStringLiteral("GRAVAR"), this);
    m_button5->setObjectName(QStringLiteral("Button5"));
    // Stays disabled until updateSaveButton sees the products in Edit or Insert.
    m_button5->setEnabled(false);
    m_button6 = new QPushButton(QStringLiteral("APAGAR"), this);
    m_button6->setObjectName(QStringLiteral("Button6"));
    m_navigator = new DBNavigator(this);
    // With only the four moving buttons shown, the navigator cannot insert, delete, post or
    // cancel, so those go through the window's own buttons and their checks.
    m_navigator->setVisibleButtons(
        {DBNavigator::First, DBNavigator::Prior, DBNavigator::Next, DBNavigator::Last});
    m_navigator->setObjectName(QStringLiteral("DBNavigator1"));
    m_navigator->setDataSet(&m_products);
    m_label18 = new QLabel(this);
    m_label18->setObjectName(QStringLiteral("label18"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_navigator);
    buttons->addSpacing(12);
    buttons->addWidget(m_label18);
    buttons->addStretch(1);
    for (QPushButton *button : {m_button4, m_button5, m_button6}) {
        // Enter moves between the boxes; it never presses a button.
        button->setAutoDefault(false);
        button->setMinimumWidth(100);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    resize(900, 700);
}

QWidget *TfrmEstoquePrincipal::setupProductBox()
{
    auto *box = new QWidget(this);
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    // Each box returned is bound to one CDSestoque field, so typing in it changes that field of
    // the current row.
    auto edit = [&](const QString &name, const QString &field) {
        auto *control = new DBEdit(box);
        control->setObjectName(name);
        control->setDataField(&m_products, field);
        return control;
    };
    m_dbEdit1 = edit(QStringLiteral("DBEdit1"), QStringLiteral("ID"));
    // ID is filled by Button4Click from NextId and is never typed.
    m_dbEdit1->setReadOnly(true);
    m_dbEdit2 = edit(QStringLiteral("DBEdit2"), QStringLiteral("REF"));
    m_dbEdit3 = edit(QStringLiteral("DBEdit3"), QStringLiteral("FORNECEDOR"));
    m_dbEdit4 = edit(QStringLiteral("DBEdit4"), QStringLiteral("FABRICANTE"));
    m_dbEdit5 = edit(QStringLiteral("DBEdit5"), QStringLiteral("ITEM"));
    m_dbComboBox2 = new DBComboBox(box);
    m_dbComboBox2->setObjectName(QStringLiteral("DBComboBox2"));
    // Not editable: the category can only be one of the entries FillCategories loads from
    // CDScadCatEst.
    m_dbComboBox2->setEditable(false);
    m_dbComboBox2->setDataField(&m_products, QStringLiteral("CATEGORIA"));
    m_dbComboBox1 = new DBComboBox(box);
    m_dbComboBox1->setObjectName(QStringLiteral("DBComboBox1"));
    m_dbComboBox1->setEditable(false);
    // The chosen unit also retitles the kilogram total caption and the colour grid's last column.
    m_dbComboBox1->addItems({QStringLiteral("UN"), QStringLiteral("KG"), QStringLiteral("CM"),
                             QStringLiteral("MT"), QStringLiteral("MM")});
    m_dbComboBox1->setDataField(&m_products, QStringLiteral("UN"));
    m_dbRadioGroup1 = new DBRadioGroup(QStringLiteral("SETOR"), box);
    m_dbRadioGroup1->setObjectName(QStringLiteral("DBRadioGroup1"));
    m_dbRadioGroup1->setColumns(3);
    m_dbRadioGroup1->setItems(
        {QStringLiteral("Produção"), QStringLiteral("Vendas"), QStringLiteral("Escritório")});
    m_dbRadioGroup1->setDataField(&m_products, QStringLiteral("SETOR"));
    // Disabled by showCategoryVariant while the product has colour rows.
    m_dbEdit7 = edit(QStringLiteral("DBEdit7"), QStringLiteral("QTD"));
    m_dbKg = edit(QStringLiteral("DBkg"), QStringLiteral("T_KG"));
    m_dbEdit8 = edit(QStringLiteral("DBEdit8"), QStringLiteral("MINIMO"));
    m_dbEdit10 = edit(QStringLiteral("DBEdit10"), QStringLiteral("CUSTO"));
    // The cost is only read here; both price and margin are computed from its text.
    m_dbEdit10->setReadOnly(true);
    m_dbEdit11 = edit(QStringLiteral("DBEdit11"), QStringLiteral("M_LUCRO"));
    m_dbEdit13 = edit(QStringLiteral("DBEdit13"), QStringLiteral("PRECO_VENDA"));
    // Text columns that hold numbers take only numbers, as typed.
    m_dbEdit13->setNumberFormat(NumberFormat::money());
    m_dbKg->setNumberFormat(NumberFormat::decimal(6));
    m_dbEdit6 = edit(QStringLiteral("DBEdit6"), QStringLiteral("RENDIMENTO"));
    // Not bound to a field: for an elastic product it shows the cones total computed from the
    // colours, and it is hidden otherwise.
    m_edit1 = new QLineEdit(box);
    m_edit1->setObjectName(QStringLiteral("Edit1"));
    m_edit1->setReadOnly(true);
    m_edit1->setVisible(false);
    m_dbEdit9 = edit(QStringLiteral("DBEdit9"), QStringLiteral("COD_BARRAS"));
    m_dbMemo1 = new DBMemo(box);
    m_dbMemo1->setObjectName(QStringLiteral("DBMemo1"));
    m_dbMemo1->setDataField(&m_products, QStringLiteral("OBS"));
    m_dbMemo1->setMaximumHeight(70);
    m_button1 = new QPushButton(QStringLiteral("..."), box);
    m_button1->setObjectName(QStringLiteral("Button1"));
    m_button3 = new QPushButton(QStringLiteral("Gerar"), box);
    m_button3->setObjectName(QStringLiteral("Button3"));
    for (QPushButton *button : {m_button1, m_button3}) {
        button->setAutoDefault(false);
    }
    m_button1->setMaximumWidth(32);

    // Two pairs of caption and box on each line.
    int line = 0;
    auto pair = [&](int column, const QString &caption, QWidget *control,
                    QLayout *beside = nullptr) {
        auto *label = Caption(caption, control, box);
        grid->addWidget(label, line, column);
        if (beside) {
            grid->addLayout(beside, line, column + 1);
        } else {
            grid->addWidget(control, line, column + 1);
        }
        // The caption is returned so that the category and the user level can retitle or hide it
        // later.
        return label;
    };
    pair(0, QStringLiteral("ID"), m_dbEdit1);
    pair(2, QStringLiteral("REFERÊNCIA"), m_dbEdit2);
    ++line;
    pair(0, QStringLiteral("FORNECEDOR"), m_dbEdit3);
    pair(2, QStringLiteral("FABRICANTE"), m_dbEdit4);
    ++line;
    grid->addWidget(Caption(QStringLiteral("ITEM"), m_dbEdit5, box), line, 0);
    // ITEM spans columns 1 to 3, the width of both pairs.
    grid->addWidget(m_dbEdit5, line, 1, 1, 3);
    ++line;
    pair(0, QStringLiteral("CATEGORIA"), m_dbComboBox2);
    pair(2, QStringLiteral("UN"), m_dbComboBox1);
    ++line;
    // The sector choices take the whole row, all four columns.
    grid->addWidget(m_dbRadioGroup1, line, 0, 1, 4);
    ++line;
    m_qtdCaption = pair(0, QStringLiteral("TOTAL DE PEÇAS"), m_dbEdit7);
    m_kgCaption = pair(2, QStringLiteral("TOTAL EM KG"), m_dbKg);
    ++line;
    pair(0, QStringLiteral(" ESTOQUE MIM."), m_dbEdit8);
    // The cones of an elastic product stand where the yield stands.
    auto *yield = new QHBoxLayout;
    yield->setContentsMargins(0, 0, 0, 0);
    yield->addWidget(m_dbEdit6);
    yield->addWidget(m_edit1);
    m_yieldCaption = pair(2, QStringLiteral("REND KG"), m_dbEdit6, yield);
    ++line;
    auto *cost = new QHBoxLayout;
    cost->setSpacing(2);
    cost->addWidget(m_dbEdit10);
    cost->addWidget(m_button1);
    auto *costCaption = pair(0, QStringLiteral("CUSTO"), m_dbEdit10, cost);
    auto *marginCaption = pair(2, QStringLiteral(" LUCRO %"), m_dbEdit11);
    ++line;
    auto *priceCaption = pair(0, QStringLiteral("PRECO  VENDA"), m_dbEdit13);
    // Cost, margin and price with their captions: FormCreate shows them only from level 2 up. The
    // barcode box on the same row is not part of this list.
    m_costControls = {costCaption, m_dbEdit10,   m_button1, marginCaption,
                      m_dbEdit11,  priceCaption, m_dbEdit13};
    auto *barcode = new QHBoxLayout;
    barcode->setSpacing(2);
    barcode->addWidget(m_dbEdit9);
    barcode->addWidget(m_button3);
    pair(2, QStringLiteral("COD. DE BARRAS"), m_dbEdit9, barcode);
    ++line;
    // Aligned to the top so the caption stays beside the first line of the taller memo.
    grid->addWidget(Caption(QStringLiteral("OBS"), m_dbMemo1, box), line, 0, Qt::AlignTop);
    grid->addWidget(m_dbMemo1, line, 1, 1, 3);
    // Only the box columns stretch; the caption columns 0 and 2 keep their natural width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return box;
}

QWidget *TfrmEstoquePrincipal::setupPictureBox()
{
    auto *group = new QGroupBox(QStringLiteral("  FOTO DO PRODUTO  "), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    m_image1 = new DBImage(group);
    m_image1->setObjectName(QStringLiteral("Image1"));
    m_image1->setDataField(&m_products, QStringLiteral("FOTO"));
    m_image1->setToolTip(QStringLiteral("Duplo clique na  para alterar Foto"));
    m_image1->setAlignment(Qt::AlignCenter);
    m_image1->setMinimumSize(220, 220);
    // The filter catches the double click that opens the picture chooser (Image1DblClick).
    m_image1->installEventFilter(this);
    auto *layout = new QVBoxLayout(group);
    layout->addWidget(m_image1);
    return group;
}

QWidget *TfrmEstoquePrincipal::setupColourBox()
{
    auto *box = new QWidget(this);
    m_dbGrid1 = new DBGrid(box);
    m_dbGrid1->setObjectName(QStringLiteral("DBGrid1"));
    m_dbGrid1->setDataSet(&m_colours);
    m_dbGrid1->setColumns(ColourColumns());
    // Read-only: colour rows are changed only through the colour registration that Button2 opens.
    m_dbGrid1->setReadOnly(true);
    m_dbGrid1->setRowSelect(true);
    m_button2 = new QPushButton(QStringLiteral("..."), box);
    m_button2->setObjectName(QStringLiteral("Button2"));
    m_button2->setAutoDefault(false);
    m_button2->setMaximumWidth(32);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_dbGrid1, 1);
    layout->addWidget(m_button2, 0, Qt::AlignLeft);
    return box;
}

// Runs the level check first, so a refused user leaves with nothing opened. Example: level 1 opens
// the window without the cost, margin and price controls, and level 2 sees them. An error while
// opening or locating is shown and the setup goes on; with the products closed,
// CDSestoqueDataChange only disables the form.
void TfrmEstoquePrincipal::FormCreate(const QString &ref)
{
    CentreWindow(this);
    // The completion reads the committed products through the one
    // connection; a second one would only cost another attachment.
    ApplyWindowColour(this);
    m_level = LoggedUserLevel();
    if (!RequireLevel(m_level, 1, this)) {
        return;
    }
    const bool costs = m_level >= 2;
    // Example: at level 1 costs is false and all seven controls are hidden; at level 2 or higher
    // they are visible.
    for (QWidget *control : std::as_const(m_costControls)) {
        control->setVisible(costs);
    }
    FillCategories();
    // The products dataset comes from the data module, so a sector or category filter left by an
    // earlier opening is dropped before it is shown again.
    m_products.setFiltered(false);
    RefreshAllDatasets(DMconexao::current().all());
    try {
        m_products.open();
        if (!ref.isEmpty()) {
            m_products.locate(QStringLiteral("REF"), ref);
        }
    } catch (const DbError &error) {
        Dialogs().error(error.message());
    }
    // Called directly because the signal connections are only made after FormCreate returns.
    CDSestoqueDataChange(true);
    // Called directly instead of queued, so a low stock warning for the first product comes as the
    // window opens.
    checkLowStock();
}

void TfrmEstoquePrincipal::FillCategories()
{
    // Cleared first, so filling the list again after the category register closes does not list a
    // category twice; after an error the list stays empty.
    m_dbComboBox2->clear();
    try {
        ClientDataSet &categories = DMconexao::current().dataset(QStringLiteral("CDScadCatEst"));
        categories.open();
        FillDbComboBox(categories, QStringLiteral("CATEGORIA"), QStringLiteral("ID"),
                       m_dbComboBox2);
    } catch (const DbError &error) {
        Dialogs().error(error.message());
    }
}

void TfrmEstoquePrincipal::setupConnections()
{
    // Moving to another row or reloading is a product change: the counter, filter and colours are
    // all brought up to date.
    connect(&m_products, &ClientDataSet::currentChanged, this,
            [this] { CDSestoqueDataChange(true); });
    connect(&m_products, &ClientDataSet::reset, this, [this] { CDSestoqueDataChange(true); });
    // Only a change to the current row matters here; it is a field edit, not a new product, so the
    // colours and the typed flags are kept.
    connect(&m_products, &ClientDataSet::rowChanged, this, [this](int row) {
        if (row == m_products.recNo()) {
            CDSestoqueDataChange(false);
        }
    });
    // Every change of state (browse, edit, insert) retitles or disables the save button.
    connect(&m_products, &ClientDataSet::stateChanged, this,
            &TfrmEstoquePrincipal::updateSaveButton);
    // Adding, removing or reloading colours changes whether QTD can be typed and, for an elastic
    // product, the cones total.
    auto coloursChanged = [this] {
        if (m_products.isActive()) {
            showCategoryVariant(m_products.text(QStringLiteral("CATEGORIA")));
        }
    };
    connect(&m_colours, &ClientDataSet::reset, this, coloursChanged);
    connect(&m_colours, &ClientDataSet::rowRemoved, this, coloursChanged);
    connect(&m_colours, &ClientDataSet::rowInserted, this, coloursChanged);

    connect(m_button4, &QPushButton::clicked, this,
            Guarded(this, &TfrmEstoquePrincipal::Button4Click));
    connect(m_button5, &QPushButton::clicked, this,
            Guarded(this, &TfrmEstoquePrincipal::Button5Click));
    connect(m_button6, &QPushButton::clicked, this,
            Guarded(this, &TfrmEstoquePrincipal::Button6Click));
    connect(m_button1, &QPushButton::clicked, this,
            Guarded(this, &TfrmEstoquePrincipal::Button1Click));
    connect(m_button2, &QPushButton::clicked, this,
            Guarded(this, &TfrmEstoquePrincipal::Button2Click));
    connect(m_button3, &QPushButton::clicked, this,
            Guarded(this, &TfrmEstoquePrincipal::Button3Click));
    // textEdited is emitted only for the user's typing, not for text set by code, so completion
    // never runs on a value the dataset writes into the box.
    connect(m_dbEdit3, &QLineEdit::textEdited, this,
            Guarded([this] { CompleteText(m_dbEdit3, QStringLiteral("FORNECEDOR")); }));
    connect(m_dbEdit4, &QLineEdit::textEdited, this,
            Guarded([this] { CompleteText(m_dbEdit4, QStringLiteral("FABRICANTE")); }));
    // These flags record that the user really typed, which is what the focus-out handlers need
    // before they recompute or check anything.
    connect(m_dbEdit11, &QLineEdit::textEdited, this, [this] { m_marginTyped = true; });
    connect(m_dbEdit13, &QLineEdit::textEdited, this, [this] { m_priceTyped = true; });
    for (DBEdit *box : {m_dbEdit7, m_dbEdit8}) {
        connect(box, &QLineEdit::textEdited, this, [this] { m_stockTyped = true; });
    }
    // The filter sees these boxes lose focus: the reference is checked, the stock is checked and
    // the price and margin are recomputed.
    for (DBEdit *box : {m_dbEdit2, m_dbEdit7, m_dbEdit8, m_dbEdit11, m_dbEdit13}) {
        box->installEventFilter(this);
    }
}

void TfrmEstoquePrincipal::CDSestoqueDataChange(bool productChanged)
{
    // Nothing is refreshed once WasRefused reports this window.
    if (WasRefused(this)) {
        return;
    }
    enableProductForm();
    if (!m_products.isActive()) {
        return;
    }
    // Example: switching from the filter SETOR 'Vendas' to no filter gives a new m_shownFilter, so
    // m_checkAgain makes the low stock warning appear once more, even for the same product.
    if (productChanged) {
        // Counted with or without a product: none shown counts none.
        m_label18->setText(QStringLiteral("Nº de Itens cadastrados: ") +
                           QString::number(CountShownProducts(m_products)));
        // Another filter shows the products anew, the same one included.
        const QString filter = m_products.isFiltered() ? m_products.filterText() : QString();
        if (filter != m_shownFilter) {
            m_shownFilter = filter;
            m_checkAgain = true;
        }
    }
    const QVariant id = m_products.value(QStringLiteral("ID"));
    // A null ID means no product row is current; the labels and the colour filter are then left as
    // they were.
    if (!id.isNull()) {
        // A product without a unit weighs in kilograms, whatever the last one used.
        const QString unit = m_products.text(QStringLiteral("UN"));
        m_kgCaption->setText(QStringLiteral("TOTAL EM ") +
                             (unit.isEmpty() ? QStringLiteral("KG") : unit));
        // Typing into a box changes a field, not the product: its colours
        // and costs stay as they are.
        if (productChanged || id != m_shownProduct) {
            // Only a different product clears the typed flags; a reload of the same product keeps
            // a half typed number marked as typed.
            if (id != m_shownProduct) {
                m_stockTyped = false;
                m_marginTyped = false;
                m_priceTyped = false;
            }
            m_shownProduct = id;
            // The lengths are taken again so that CompleteText measures the user's next keystroke
            // against this product's text, not the last product's.
            m_typedLength[m_dbEdit3] = m_dbEdit3->text().size();
            m_typedLength[m_dbEdit4] = m_dbEdit4->text().size();
            // The colours, and the costs when the data module has CDScusto, show only the rows
            // whose ID_PROD is this product's ID.
            const QString filter = QStringLiteral("ID_PROD=") + FilterLiteral(id.toString());
            ApplyFilter(m_colours, filter);
            if (DMconexao::current().has(QStringLiteral("CDScusto"))) {
                ApplyFilter(DMconexao::current().dataset(QStringLiteral("CDScusto")), filter);
            }
        }
    }
    // Queued, so a burst of changes during a reload ends in a single check.
    queueLowStockCheck();
    updateSaveButton();
    showCategoryVariant(m_products.text(QStringLiteral("CATEGORIA")));
}

void TfrmEstoquePrincipal::queueLowStockCheck()
{
    // The flag keeps a second call from being queued while one is still pending; checkLowStock
    // clears it as it starts.
    if (!m_lowStockQueued) {
        m_lowStockQueued = true;
        QMetaObject::invokeMethod(this, &TfrmEstoquePrincipal::checkLowStock,
                                  Qt::QueuedConnection);
    }
}

// Compares the current ID, MINIMO and QTD with the last values checked, and warns only when they
// differ or a new filter asks for it again.
void TfrmEstoquePrincipal::checkLowStock()
{
    m_lowStockQueued = false;
    // A number half typed is checked once its box is left.
    if (WasRefused(this) || !m_products.isActive() || m_stockTyped) {
        return;
    }
    const QVariant id = m_products.value(QStringLiteral("ID"));
    // Clearing the snapshot means the next product shown is checked even if its values match the
    // old ones.
    if (id.isNull()) {
        m_checkedStock.clear();
        return;
    }
    const QVariant minimum = m_products.value(QStringLiteral("MINIMO"));
    const QVariant pieces = m_products.value(QStringLiteral("QTD"));
    const QVariantList stock = {id, minimum, pieces};
    if (!m_checkAgain && stock == m_checkedStock) {
        return;
    }
    m_checkAgain = false;
    m_checkedStock = stock;
    // Example: MINIMO 5 and QTD 5 warn, QTD 6 does not, and a MINIMO of 0 never warns. toInt turns
    // an empty or non-numeric value into 0.
    if (minimum.toInt() > 0 && minimum.toInt() >= pieces.toInt()) {
        Dialogs().information(QStringLiteral("Seu estoque esta baixo!"));
    }
}

// NOVO stays enabled, so the first product can still be created when the list is empty.
void TfrmEstoquePrincipal::enableProductForm()
{
    // With no product shown there is nothing to type into: a row typed
    // there would have no ID.
    const bool hasProduct = m_products.isActive() && m_products.recNo() >= 0;
    for (QWidget *control : {m_productBox, m_pictureBox, static_cast<QWidget *>(m_button2),
                             static_cast<QWidget *>(m_button6)}) {
        control->setEnabled(hasProduct);
    }
}

// Example: for the category StockCategory::Elastic with unit MT, the columns read CONES, COR,
// MT/CONE (60 wide), QTD. CAIXA and QTD MT. An empty unit keeps the title QTD EM KG.
void TfrmEstoquePrincipal::showCategoryVariant(const QString &category)
{
    const bool elastic = category == StockCategory::Elastic;
    const bool hasColours = m_colours.isActive() && !m_colours.isEmpty();
    // While colour rows exist, the total of pieces cannot be typed.
    m_dbEdit7->setEnabled(!hasColours);
    QList<DBGridColumn> columns = ColourColumns();
    columns[0].title = elastic ? QStringLiteral("CONES") : QStringLiteral("COD");
    columns[2].title = elastic ? QStringLiteral("MT/CONE") : QStringLiteral("TAM");
    columns[2].width = elastic ? 60 : 30;
    columns[3].title = elastic ? QStringLiteral("QTD. CAIXA") : QStringLiteral("QTD. PEÇAS");
    const QString unit = m_products.isActive() ? m_products.text(QStringLiteral("UN")) : QString();
    if (!unit.isEmpty()) {
        columns[4].title = QStringLiteral("QTD ") + unit;
    }
    // Declaring columns resets the grid: only when something shows differently.
    const QList<DBGridColumn> &shown = m_dbGrid1->dataModel()->columns();
    // Only titles and widths are compared, since they are the only things this method changes.
    bool same = shown.size() == columns.size();
    for (int i = 0; same && i < columns.size(); ++i) {
        same =
            shown.at(i).title == columns.at(i).title && shown.at(i).width == columns.at(i).width;
    }
    if (!same) {
        m_dbGrid1->setColumns(columns);
    }
    m_edit1->setVisible(elastic);
    m_dbEdit6->setVisible(!elastic);
    if (elastic) {
        // The total is computed from the colour rows as currently filtered to this product.
        m_edit1->setText(NumberText(ConesTotal(m_colours)));
    }
    m_yieldCaption->setText(elastic ? QStringLiteral("T. CONES") : QStringLiteral("REND. KG"));
    m_yieldCaption->setBuddy(elastic ? static_cast<QWidget *>(m_edit1) : m_dbEdit6);
    m_qtdCaption->setText(elastic ? QStringLiteral("TOTAL DE CAIXA")
                                  : QStringLiteral("TOTAL PEÇAS"));
}

// Edit shows ATUALIZAR, Insert shows GRAVAR, and any other state disables the button, which keeps
// its last text.
void TfrmEstoquePrincipal::updateSaveButton()
{
    if (m_products.state() == ClientDataSet::State::Edit) {
        m_button5->setEnabled(true);
        m_button5->setText(QStringLiteral("ATUALIZAR"));
    } else if (m_products.state() == ClientDataSet::State::Insert) {
        m_button5->setEnabled(true);
        m_button5->setText(QStringLiteral("GRAVAR"));
    } else {
        m_button5->setEnabled(false);
    }
}

bool TfrmEstoquePrincipal::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        // Leaving a box for another control, not the window for a message.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Focus lost to a dialog or popup window is ignored, so a message box opened during a
        // check does not trigger the same check again.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (watched == m_dbEdit2) {
                RunGuarded([&] { DBEdit2Exit(); });
            } else if ((watched == m_dbEdit7 || watched == m_dbEdit8) && m_stockTyped) {
                // Cleared first: checkLowStock returns at once while m_stockTyped is set.
                m_stockTyped = false;
                RunGuarded([&] { checkLowStock(); });
            } else if (watched == m_dbEdit11) {
                RunGuarded([&] { DBEdit11Exit(); });
            } else if (watched == m_dbEdit13) {
                RunGuarded([&] { DBEdit13Exit(); });
            }
        }
    } else if (event->type() == QEvent::MouseButtonDblClick && watched == m_image1) {
        RunGuarded([&] { Image1DblClick(); });
        // Returning true keeps the DBImage from also handling the double click.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmEstoquePrincipal::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    QWidget *focused = focusWidget();
    // In the memo, Enter starts a new line and the grid keeps its own keys; everywhere else it
    // moves to the next control, as the buttons' autoDefault setting expects.
    if (enter && !qobject_cast<DBMemo *>(focused) && !qobject_cast<DBGrid *>(focused)) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmEstoquePrincipal::showEvent(QShowEvent *event)
{
    // Each showing begins with completion allowed.
    m_completing = false;
    QDialog::showEvent(event);
}

void TfrmEstoquePrincipal::reject()
{
    // Only unsaved typing or a new row asks the question; a browsing window closes without asking.
    if (!WasRefused(this) && Editing(m_products)) {
        if (Dialogs().question(QStringLiteral("Aviso"),
                               QStringLiteral("Deseja Salvar As alterações?"))) {
            // A refused save returns before QDialog::reject, so the window stays open with the row
            // back in edit.
            if (!applyProduct()) {
                return;
            }
        } else {
            // Not saved now, never saved by another window either.
            m_products.cancelUpdates();
        }
    }
    QDialog::reject();
}
