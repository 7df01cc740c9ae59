/*
 * Builds the supplier register window and its category window, both working on datasets obtained
 * through RegistryDataSet. The constructor lays out the widgets first. FormCreate then checks the
 * user level, rereads the categories, refreshes or opens the suppliers, fills the category box and
 * brings the window in line with the current row. After that, every supplier dataset signal reruns
 * CDSfornDataChange, which keeps the count, the "Ativo" box, the NOVO and GRAVAR buttons and the
 * cutting-cost box in step with the dataset state. The category window is opened from the menu,
 * and when it closes the supplier window refills its category box from the list.
 */
#include "registries/fornecedorwindow.h"

#include "data/clientdataset.h"
#include "data/datasetops.h"
#include "data/dmconexao.h"
#include "data/loggeduser.h"
#include "data/money.h"
#include "data/sharedops.h"
#include "registries/comprasextrato.h"
#include "registries/pesquisawindow.h"
#include "registries/registriesnames.h"
#include "registries/registrydata.h"
#include "registries/registrydatasets.h"
#include "registries/registryprints.h"
#include "ui/actionguard.h"
#include "ui/dbcombobox.h"
#include "ui/dbedit.h"
#include "ui/dbgrid.h"
#include "ui/dbmemo.h"
#include "ui/dbnavigator.h"
#include "ui/dialogs.h"
#include "ui/windowregistry.h"
#include "ui/windowsetup.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

// These are the names under which the window registry reaches each of the three classes.
SC_REGISTER_WINDOW("Cadastros/Fornecedores", TfrmFornecedor);
SC_REGISTER_WINDOW("TfrmCadCatFornecedor", TfrmCadCatFornecedor);
SC_REGISTER_WINDOW("TfrmPesquisaForn", TfrmPesquisaForn);

namespace {

// The category text that shows the CUSTO CORTE box. It is compared exactly, case and accents
// included, with the category box's current text.
const QString CuttingCategory = QStringLiteral("Corte");

// One data-bound edit of the grid: the dataset field, the caption shown beside it and an optional
// cap on its length.
struct Box
{
    const char *field;
    const char *label;
    int maxLength; // 0: the column's width
};

// The boxes are placed two pairs per row in this order, and CATEGORIA is put in by setupUi right
// after NOME. The edits are named DBEdit1 to DBEdit15 by position, so reordering this table
// renames them.
constexpr Box Boxes[] = {
    {"ID", "ID", 0},
    {"NOME", "NOME", 0},
    {"ENDERECO", "ENDERECO", 0},
    {"BAIRRO", "BAIRRO", 0},
    {"CIDADE", "CIDADE", 0},
    {"CEP", "CEP", 0},
    {"TELEFONE", "TELEFONE", 14},
    {"CELULAR", "CELULAR", 16},
    {"CELULAR2", "CELULAR2", 16},
    {"INSCRICAO", "INSCRIÇÃO EST.", 0},
    {"CNPJ", "CNPJ", 18},
    {"CPF", "CPF", 14},
    {"EMAIL", "EMAIL", 0},
    {"DATA", "DATA", 10},
    {"CUSTO", "CUSTO CORTE", 0},
};

// True in Edit or Insert, the two states in which the current row is being changed and not yet
// posted.
bool Editing(const ClientDataSet &dataset)
{
    return dataset.state() == ClientDataSet::State::Edit ||
           dataset.state() == ClientDataSet::State::Insert;
}

} // namespace

TfrmFornecedor::TfrmFornecedor(QWidget *parent)
    : QDialog(parent), m_conexao(DMconexao::current().conexao),
      m_suppliers(RegistryDataSet(SuppliersDataSet)),
      m_categories(RegistryDataSet(SupplierCategoriesDataSet))
{
    // setupUi must come first, because FormCreate and the methods it calls use m_category,
    // m_costLabel, m_count and the edits created there.
    setupUi();
    FormCreate();
}

TfrmFornecedor::~TfrmFornecedor() = default;

void TfrmFornecedor::setupUi()
{
    setObjectName(QStringLiteral("frmFornecedor"));
    setWindowTitle(QStringLiteral("Cadastro de Fornecedor"));
    resize(780, 560);

    auto *menu = new QMenuBar(this);
    QMenu *registerMenu = menu->addMenu(QStringLiteral("Cadastro"));
    QAction *category = registerMenu->addAction(QStringLiteral("Categoria"));
    category->setObjectName(QStringLiteral("Categoria"));
    QAction *remove = registerMenu->addAction(QStringLiteral("Excluir registro"));
    remove->setObjectName(QStringLiteral("Excluirregistro"));
    QAction *search = registerMenu->addAction(QStringLiteral("Pesquisar"));
    search->setObjectName(QStringLiteral("Pesquisar"));

    auto *boxes = new QGridLayout;
    int row = 0;
    int number = 1;
    // Puts a caption and its box side by side, two pairs per grid row: pair n goes to grid row
    // n/2, caption column (n%2)*2. For example, the fifth pair (row 4) lands at grid row 2,
    // columns 0 and 1.
    const auto place = [&](QWidget *label, QWidget *box) {
        boxes->addWidget(label, row / 2, (row % 2) * 2);
        boxes->addWidget(box, row / 2, (row % 2) * 2 + 1);
        ++row;
    };
    // Created before the loop, because the loop places it right after NOME.
    m_category = new DBComboBox(this);
    m_category->setObjectName(QStringLiteral("DBComboBox2"));
    m_category->setEditable(false);
    m_category->setDataField(&m_suppliers, QStringLiteral("CATEGORIA"));
    for (const Box &box : Boxes) {
        auto *edit = new DBEdit(this);
        edit->setMinimumWidth(180);
        edit->setObjectName(QStringLiteral("DBEdit%1").arg(number++));
        edit->setDataField(&m_suppliers, QLatin1String(box.field));
        if (box.maxLength > 0) {
            // Shorter than the column: the box itself sets its length from
            // the column, so a validator holds the shorter one.
            edit->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("^.{0,%1}$").arg(box.maxLength)), edit));
        }
        // Indexed by field name so that showCuttingCost, Button1Click and the read-only ID below
        // can reach a box without a member for each.
        m_edits.insert(QLatin1String(box.field), edit);
        auto *label = new QLabel(QString::fromUtf8(box.label), this);
        // The CUSTO caption is kept so that showCuttingCost can hide it together with its box.
        if (QLatin1String(box.field) == QLatin1String("CUSTO")) {
            m_costLabel = label;
            m_costLabel->setObjectName(QStringLiteral("LabelCusto"));
        }
        place(label, edit);
        if (QLatin1String(box.field) == QLatin1String("NOME")) {
            place(new QLabel(QStringLiteral("CATEGORIA"), this), m_category);
        }
    }
    // The ID is only written by Button1Click, from NextId, and is never typed.
    m_edits.value(QStringLiteral("ID"))->setReadOnly(true);
    auto *state = new DBComboBox(this);
    state->setObjectName(QStringLiteral("DBComboBox1"));
    state->setEditable(false);
    state->addItems(StateList());
    state->setDataField(&m_suppliers, QStringLiteral("ESTADO"));
    place(new QLabel(QStringLiteral("ESTADO"), this), state);
    m_checkBox1 = new QCheckBox(QStringLiteral("Ativo"), this);
    m_checkBox1->setObjectName(QStringLiteral("CheckBox1"));
    // This is only the starting look: in Browse with rows, CDSfornDataChange replaces it with the
    // row's STATUS.
    m_checkBox1->setChecked(true);
    // The check box takes the value column of the next free slot and has no caption of its own.
    boxes->addWidget(m_checkBox1, row / 2, (row % 2) * 2 + 1);

    auto *notes = new DBMemo(this);
    notes->setObjectName(QStringLiteral("DBMemo1"));
    notes->setDataField(&m_suppliers, QStringLiteral("OBS"));
    notes->setMaximumHeight(70);

    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("Label1"));
    auto *navigator = new DBNavigator(this);
    navigator->setObjectName(QStringLiteral("DBNavigator1"));
    navigator->setDataSet(&m_suppliers);
    // Only moving and Cancel are offered, so new rows, stores and deletes go through NOVO, GRAVAR
    // and the menu, where ID and STATUS get written.
    navigator->setVisibleButtons({DBNavigator::First, DBNavigator::Prior, DBNavigator::Next,
                                  DBNavigator::Last, DBNavigator::Cancel});

    const auto button = [this](const char *name, const char *caption) {
        return NamedButton(this, name, QString::fromUtf8(caption));
    };
    m_button1 = button("Button1", "NOVO");
    m_button2 = button("Button2", "GRAVAR");
    m_button3 = button("Button3", "IMPRIMIR");
    m_button4 = button("Button4", "COMPRAS");
    m_button5 = button("Button5", "EXTRATO");

    auto *buttons = new QHBoxLayout;
    for (QPushButton *each : {m_button1, m_button2, m_button3, m_button4, m_button5}) {
        buttons->addWidget(each);
    }
    auto *status = new QHBoxLayout;
    status->addWidget(navigator);
    status->addStretch();
    status->addWidget(m_count);
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menu);
    layout->addLayout(boxes);
    layout->addWidget(new QLabel(QStringLiteral("OBS"), this));
    layout->addWidget(notes);
    layout->addLayout(status);
    layout->addLayout(buttons);

    connect(category, &QAction::triggered, this, Guarded(this, &TfrmFornecedor::CategoriaClick));
    connect(remove, &QAction::triggered, this,
            Guarded(this, &TfrmFornecedor::ExcluirRegistroClick));
    connect(search, &QAction::triggered, this, Guarded(this, &TfrmFornecedor::PesquisarClick));
    connect(m_button1, &QPushButton::clicked, this, Guarded(this, &TfrmFornecedor::Button1Click));
    connect(m_button2, &QPushButton::clicked, this, Guarded(this, &TfrmFornecedor::Button2Click));
    connect(m_button3, &QPushButton::clicked, this, Guarded(this, &TfrmFornecedor::Button3Click));
    connect(m_button4, &QPushButton::clicked, this, Guarded(this, &TfrmFornecedor::Button4Click));
    connect(m_button5, &QPushButton::clicked, this, Guarded(this, &TfrmFornecedor::Button5Click));
    connect(m_checkBox1, &QCheckBox::clicked, this,
            Guarded(this, &TfrmFornecedor::CheckBox1Click));
    // Picking a category shows or hides the cost box at once, without waiting for a dataset
    // signal.
    connect(m_category, &QComboBox::currentTextChanged, this,
            Guarded([this] { showCuttingCost(); }));
    // Row moves, value changes, state changes and resets all run the same refresh of the window.
    for (auto signal : {&ClientDataSet::currentChanged, &ClientDataSet::rowChanged}) {
        connect(&m_suppliers, signal, this, Guarded(this, &TfrmFornecedor::CDSfornDataChange));
    }
    connect(&m_suppliers, &ClientDataSet::stateChanged, this,
            Guarded(this, &TfrmFornecedor::CDSfornDataChange));
    connect(&m_suppliers, &ClientDataSet::reset, this,
            Guarded(this, &TfrmFornecedor::CDSfornDataChange));
}

void TfrmFornecedor::FormCreate()
{
    CentreWindow(this);
    ApplyWindowColour(this);
    // When the level is refused, nothing is opened or filled.
    if (!RequireLevel(LoggedUserLevel(), 1, this)) {
        return;
    }
    // What other workstations stored since the lists were last read.
    m_categories.close();
    m_categories.open();
    // The suppliers dataset may already be open from elsewhere. If it is, refresh rereads it in
    // place; otherwise it is opened.
    if (m_suppliers.isActive()) {
        m_suppliers.refresh();
    } else {
        m_suppliers.open();
    }
    // This comes after the suppliers are open, so the current supplier's category can be selected
    // in the box.
    FillCategories();
    CDSfornDataChange();
}

void TfrmFornecedor::FillCategories()
{
    if (!m_categories.isActive()) {
        m_categories.open();
    }
    // Clearing and refilling would emit currentTextChanged for each change. With signals blocked,
    // showCuttingCost runs only once, at the end.
    const QSignalBlocker blocker(m_category);
    m_category->clear();
    const int rows = m_categories.recordCount();
    for (int row = 0; row < rows; ++row) {
        // Each item shows the category name and carries its ID as item data.
        m_category->addItem(m_categories.value(row, QStringLiteral("CATEGORIA")).toString(),
                            m_categories.value(row, QStringLiteral("ID")));
    }
    // With no supplier row, current is empty, findText usually gives -1, and setCurrentIndex(-1)
    // leaves the box with nothing selected and the cost box hidden.
    const QString current = m_suppliers.isActive() && !m_suppliers.isEmpty()
                                ? m_suppliers.text(QStringLiteral("CATEGORIA"))
                                : QString();
    m_category->setCurrentIndex(m_category->findText(current));
    showCuttingCost();
}

void TfrmFornecedor::showCuttingCost()
{
    const bool cutting = m_category->currentText() == CuttingCategory;
    m_costLabel->setVisible(cutting);
    // Both the caption and the box hide together; the CUSTO value stays in the row whether it is
    // shown or not.
    m_edits.value(QStringLiteral("CUSTO"))->setVisible(cutting);
}

void TfrmFornecedor::CDSfornDataChange()
{
    // This can be reached through signals before FormCreate opens the dataset, or after a refused
    // level; nothing is shown then.
    if (!m_suppliers.isActive()) {
        return;
    }
    m_count->setText(
        QStringLiteral("Nº de fornecedores cadastrados: %1").arg(m_suppliers.recordCount()));
    const ClientDataSet::State state = m_suppliers.state();
    // In edit the box holds what the user clicked, which "GRAVAR" stores.
    if (!m_suppliers.isEmpty() && state == ClientDataSet::State::Browse) {
        // Any STATUS above 0 counts as active, so 2 checks the box as 1 does, while 0 or null
        // leaves it clear.
        m_checkBox1->setChecked(m_suppliers.value(QStringLiteral("STATUS")).toInt() > 0);
    }
    if (state == ClientDataSet::State::Insert) {
        // Once, as the insert starts: later the box holds what the user clicked.
        if (m_suppliers.value(QStringLiteral("DATA")).isNull()) {
            m_checkBox1->setChecked(true);
            m_suppliers.setValue(QStringLiteral("DATA"), QDate::currentDate());
        }
        // NOVO is disabled while a row is being inserted, so a second insert cannot start over it.
        m_button1->setEnabled(false);
    } else if (state == ClientDataSet::State::Edit) {
        // The new name stays until the window closes.
        m_button2->setText(QStringLiteral("ATUALIZAR"));
        m_button1->setEnabled(false);
    } else {
        // Browse, and any other state, makes NOVO available again.
        m_button1->setEnabled(true);
    }
    // After a move, the category box may show another supplier's category, so the cost box is
    // checked again.
    showCuttingCost();
}

void TfrmFornecedor::Button1Click()
{
    // The ID is taken before the insert and written into the new row. STATUS follows the "Ativo"
    // box and is written again from the box by GRAVAR.
    const int id = NextId(m_conexao, QStringLiteral("FORNECEDOR"));
    m_suppliers.insert();
    m_suppliers.setValue(QStringLiteral("ID"), id);
    m_suppliers.setValue(QStringLiteral("STATUS"), m_checkBox1->isChecked() ? 1 : 0);
    m_edits.value(QStringLiteral("NOME"))->setFocus();
}

void TfrmFornecedor::Button2Click()
{
    // Nothing to store when the dataset is closed, or when it has no rows and no insert is in
    // progress.
    if (!m_suppliers.isActive() || (m_suppliers.isEmpty() && !Editing(m_suppliers))) {
        return;
    }
    // Nothing typed and "Ativo" not clicked: the flag is stored as it stands.
    const bool active = m_checkBox1->isChecked();
    // edit() puts a browsed row into edit, so STATUS is written and the row stored even when
    // nothing else changed.
    m_suppliers.edit();
    m_suppliers.setValue(QStringLiteral("STATUS"), active ? 1 : 0);
    try {
        StoreOrThrow(m_suppliers);
    } catch (const DbError &error) {
        Dialogs().error(error.message());
        return;
    }
    Dialogs().information(QStringLiteral("Registro Inserido com sucesso"));
}

void TfrmFornecedor::Button3Click()
{
    // Prints the card of the current supplier; with no rows there is nothing to print.
    if (m_suppliers.isEmpty()) {
        return;
    }
    PreviewPersonCard(this, QStringLiteral("TfrmPrintCadFornecedor"),
                      ReadSupplierCard(m_suppliers));
}

void TfrmFornecedor::Button4Click()
{
    // This needs a current supplier, since PersonListWindow reads the person it filters on from a
    // dataset rather than being given one.
    if (!m_suppliers.isEmpty()) {
        ShowModalAndFree<TfrmComprasCadFornecedor>(this);
    }
}

void TfrmFornecedor::Button5Click()
{
    if (!m_suppliers.isEmpty()) {
        ShowModalAndFree<TfrmExtratoCadFornecedor>(this);
    }
}

void TfrmFornecedor::CategoriaClick()
{
    ShowModalAndFree<TfrmCadCatFornecedor>(this);
    // Refilled after the category window closes, so added or deleted categories show at once.
    FillCategories();
}

void TfrmFornecedor::ExcluirRegistroClick()
{
    if (m_suppliers.isEmpty() ||
        !Dialogs().question(QStringLiteral("ALERTA"),
                            QStringLiteral("Deseja excluir esse registro?"))) {
        return;
    }
    // Drops any pending insert or edit first, so the delete acts on the stored row the user sees.
    m_suppliers.cancel();
    m_suppliers.deleteRecord();
    const ApplyResult result = m_suppliers.applyUpdates(ClientDataSet::ErrorsTolerated);
    // On a failed apply, the pending delete is undone and the rows are reread, so the supplier
    // stays listed and the error is shown.
    if (!result.ok()) {
        m_suppliers.cancelUpdates();
        m_suppliers.refresh();
        Dialogs().error(result.firstError);
    }
}

void TfrmFornecedor::PesquisarClick()
{
    ShowModalAndFree<TfrmPesquisaForn>(this);
}

void TfrmFornecedor::CheckBox1Click()
{
    // Clicking puts the row into edit so that GRAVAR stores the new flag. The clicked value is
    // kept and set back after edit(), because edit() can emit stateChanged and rerun
    // CDSfornDataChange.
    if (!m_suppliers.isEmpty() || Editing(m_suppliers)) {
        const bool active = m_checkBox1->isChecked();
        m_suppliers.edit();
        m_checkBox1->setChecked(active);
    }
}

TfrmCadCatFornecedor::TfrmCadCatFornecedor(QWidget *parent)
    : QDialog(parent), m_conexao(DMconexao::current().conexao),
      m_categories(RegistryDataSet(SupplierCategoriesDataSet))
{
    setupUi();
    CentreWindow(this);
    ApplyWindowColour(this);
    // The categories dataset may already be open from the supplier window; it is only opened when
    // it is not.
    if (!m_categories.isActive()) {
        m_categories.open();
    }
    // Sets the enabled state once, because no state change has fired yet.
    CDScadCatFornStateChange();
}

TfrmCadCatFornecedor::~TfrmCadCatFornecedor() = default;

void TfrmCadCatFornecedor::setupUi()
{
    setObjectName(QStringLiteral("frmCadCatFornecedor"));
    setWindowTitle(QStringLiteral("Cadastrar Categoria"));
    resize(420, 340);
    auto *menu = new QMenuBar(this);
    m_novo = menu->addAction(QStringLiteral("Novo"));
    m_novo->setObjectName(QStringLiteral("Novo"));
    QAction *remove = menu->addAction(QStringLiteral("Excluir"));
    remove->setObjectName(QStringLiteral("Excluir"));
    m_grid = new DBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setDataSet(&m_categories);
    m_grid->setColumns({DBGridColumn::text(QStringLiteral("ID"), QString(), 50),
                        DBGridColumn::text(QStringLiteral("CATEGORIA"), QString(), 300)});
    // The grid only lists and selects; typing goes through the single CATEGORIA edit below.
    m_grid->setReadOnly(true);
    m_edit = new DBEdit(this);
    m_edit->setObjectName(QStringLiteral("DBEdit1"));
    m_edit->setDataField(&m_categories, QStringLiteral("CATEGORIA"));
    m_button1 = new QPushButton(QStringLiteral("GRAVAR"), this);
    m_button1->setObjectName(QStringLiteral("Button1"));
    m_button1->setAutoDefault(false);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Categoria"), this));
    row->addWidget(m_edit, 1);
    row->addWidget(m_button1);
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menu);
    layout->addWidget(m_grid);
    layout->addLayout(row);

    connect(m_novo, &QAction::triggered, this, Guarded(this, &TfrmCadCatFornecedor::NovoClick));
    connect(remove, &QAction::triggered, this, Guarded(this, &TfrmCadCatFornecedor::ExcluirClick));
    connect(m_button1, &QPushButton::clicked, this,
            Guarded(this, &TfrmCadCatFornecedor::Button1Click));
    connect(&m_categories, &ClientDataSet::stateChanged, this,
            Guarded(this, &TfrmCadCatFornecedor::CDScadCatFornStateChange));
}

void TfrmCadCatFornecedor::CDScadCatFornStateChange()
{
    // GRAVAR and the edit box work only while a row is inserted or edited, and Novo only when none
    // is, so one new category is typed at a time.
    const bool editing = Editing(m_categories);
    m_button1->setEnabled(editing);
    m_edit->setEnabled(editing);
    m_novo->setEnabled(!editing);
}

void TfrmCadCatFornecedor::NovoClick()
{
    // The new category's ID comes from NextId on CAT_FORN before the insert.
    const int id = NextId(m_conexao, QStringLiteral("CAT_FORN"));
    m_categories.insert();
    m_categories.setValue(QStringLiteral("ID"), id);
    m_edit->setFocus();
}

void TfrmCadCatFornecedor::Button1Click()
{
    try {
        StoreOrThrow(m_categories);
    } catch (const DbError &error) {
        // On a failed store, the database message is shown and the success message is skipped.
        Dialogs().error(error.message());
        return;
    }
    Dialogs().information(QStringLiteral("Registrado com sucesso!"));
}

void TfrmCadCatFornecedor::ExcluirClick()
{
    // ConfirmAndDelete runs only when there is a row to delete.
    if (!m_categories.isEmpty()) {
        ConfirmAndDelete(m_categories);
    }
    // Novo is enabled again whatever the delete did, since no stateChanged may follow it.
    m_novo->setEnabled(true);
}
