/*
 * Builds the employee register window. It has data-bound boxes over the employees dataset, a
 * photo, a sector box that shows the commission box only for "Vendas", and a group listing the
 * current employee's deductions from a second dataset that is reopened for each employee. The
 * constructor lays out the widgets, then FormCreate checks the user level, opens the employees and
 * brings the window in line with the row. Each employee dataset signal reruns
 * CDSfuncionarioDataChange, which sets "Ativo", reloads deductions when the employee changes and
 * shows or hides the commission. Enter walks the boxes through eventFilter. Storing or deleting an
 * employee refreshes the shared list of active employees.
 */
#include "registries/funcionariowindow.h"

#include "data/clientdataset.h"
#include "data/datasetops.h"
#include "data/dmconexao.h"
#include "data/loggeduser.h"
#include "data/money.h"
#include "data/sharedops.h"
#include "registries/registriesnames.h"
#include "registries/registrydata.h"
#include "registries/registrydatasets.h"
#include "ui/actionguard.h"
#include "ui/dbcombobox.h"
#include "ui/dbedit.h"
#include "ui/dbgrid.h"
#include "ui/dbimage.h"
#include "ui/dbmemo.h"
#include "ui/dbnavigator.h"
#include "ui/dialogs.h"
#include "ui/windowregistry.h"
#include "ui/windowsetup.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

SC_REGISTER_WINDOW("Cadastros/Funcionarios", TfrmFuncionario);

namespace {

// Photos taller than this many pixels are refused by Button4Click: a 501 px image is refused,
// while a 500 px image is kept.
constexpr int HighestPicture = 500;

// One data-bound edit: the dataset field, its caption and a tooltip, where an empty tooltip means
// none is set.
struct Box
{
    const char *field;
    const char *label;
    const char *hint;
};

// In the order Enter walks through them.
constexpr Box Boxes[] = {
    {"ID", "Código", ""},
    {"NOME", "Funcionário", ""},
    {"ENDERECO", "Endereço", ""},
    {"BAIRRO", "Bairro", ""},
    {"CIDADE", "Cidade", ""},
    {"UF", "UF", ""},
    {"CEP", "CEP", ""},
    {"PONTOREF", "Ponto Ref.", ""},
    {"FONE", "Fone", ""},
    {"CELULAR", "Celular", ""},
    {"EMAIL", "Email", ""},
    {"RG", "RG", ""},
    {"CPF", "CPF", ""},
    {"CTPS", "CTPS", "Numero Carteira de Trabalho"},
    {"PIS", "PIS", "Numero do PIS"},
    {"FUNCAO", "Função", ""},
    {"SALARIO", "Sal. R$", "Se for Quinzenal inserir o salario equivalente"},
    {"ADMISSAO", "Admissão", ""},
    {"FERIAS", "Últ. Férias", ""},
    {"OBSSAUDE", "Obs. Saúde", ""},
    {"INSS", "INSS R$", ""},
    {"SALFAM", "Abono Família R$", ""},
    {"COMISSAO", "Comissão %", ""},
};

// The object name of a box, for example "DBEditNOME". EnterOrder builds the same names, so both
// must use this function.
QString boxName(const char *field)
{
    return QStringLiteral("DBEdit") + QLatin1String(field);
}

// True in Edit or Insert, the states in which the employee row is being changed.
bool Editing(const ClientDataSet &dataset)
{
    return dataset.state() == ClientDataSet::State::Edit ||
           dataset.state() == ClientDataSet::State::Insert;
}

} // namespace

TfrmFuncionario::TfrmFuncionario(QWidget *parent)
    : QDialog(parent), m_conexao(DMconexao::current().conexao),
      m_employees(RegistryDataSet(EmployeesDataSet)),
      m_deductions(RegistryDataSet(DeductionsDataSet))
{
    setupUi();
    FormCreate();
}

TfrmFuncionario::~TfrmFuncionario() = default;

// Names of the boxes Enter walks through: every Boxes entry except COMISSAO, in table order,
// matching m_enterOrder as built by setupUi.
QStringList TfrmFuncionario::EnterOrder()
{
    QStringList order;
    for (const Box &box : Boxes) {
        if (QLatin1String(box.field) != QLatin1String("COMISSAO")) {
            order << boxName(box.field);
        }
    }
    return order;
}

void TfrmFuncionario::setupUi()
{
    setObjectName(QStringLiteral("frmFuncionario"));
    setWindowTitle(QStringLiteral("Funcionários"));
    resize(1000, 620);

    auto *menu = new QMenuBar(this);
    QAction *find = menu->addAction(QStringLiteral("Localizar"));
    find->setObjectName(QStringLiteral("Localizar"));
    QMenu *adjust = menu->addMenu(QStringLiteral("Reajustar "));
    adjust->setObjectName(QStringLiteral("Reajustar"));
    // Kept from the layout; they change nothing.
    adjust->addAction(QStringLiteral("Salario"));
    adjust->addAction(QStringLiteral("INSS"));
    adjust->addAction(QStringLiteral("Abono Familia"));

    auto *boxes = new QGridLayout;
    int row = 0;
    // Three pairs per grid row: pair n goes to row n/3, caption column (n%3)*2. For example, CEP
    // is pair 6 and lands at grid row 2, column 0.
    const auto place = [&](QLabel *label, QWidget *box) {
        boxes->addWidget(label, row / 3, (row % 3) * 2);
        boxes->addWidget(box, row / 3, (row % 3) * 2 + 1);
        ++row;
    };
    for (const Box &box : Boxes) {
        auto *edit = new DBEdit(this);
        edit->setMinimumWidth(180);
        edit->setObjectName(boxName(box.field));
        edit->setDataField(&m_employees, QLatin1String(box.field));
        if (*box.hint != '\0') {
            edit->setToolTip(QString::fromUtf8(box.hint));
        }
        // Every box is filtered, COMISSAO included, so eventFilter sees Enter on each of them.
        edit->installEventFilter(this);
        auto *label = new QLabel(QString::fromUtf8(box.label), this);
        m_edits.insert(QLatin1String(box.field), edit);
        // COMISSAO is left out of m_enterOrder. Its Enter is handled on its own in eventFilter,
        // and its caption is kept for showCommission.
        if (QLatin1String(box.field) == QLatin1String("COMISSAO")) {
            m_commissionLabel = label;
            m_commissionLabel->setObjectName(QStringLiteral("LabelComissao"));
        } else {
            m_enterOrder << edit;
        }
        place(label, edit);
    }
    m_edits.value(QStringLiteral("ID"))->setReadOnly(true);
    m_sector = new DBComboBox(this);
    m_sector->setObjectName(QStringLiteral("DBComboBox1"));
    m_sector->setEditable(false);
    // showCommission compares against "Vendas" exactly, so renaming this item hides the commission
    // box for everyone.
    m_sector->addItems(
        {QStringLiteral("Administração"), QStringLiteral("Produção"), QStringLiteral("Vendas")});
    m_sector->setDataField(&m_employees, QStringLiteral("SETOR"));
    place(new QLabel(QStringLiteral("SETOR"), this), m_sector);
    m_checkBox1 = new QCheckBox(QStringLiteral("Ativo"), this);
    m_checkBox1->setObjectName(QStringLiteral("CheckBox1"));
    // The check box takes the value column of the next free slot, after SETOR.
    boxes->addWidget(m_checkBox1, row / 3, (row % 3) * 2 + 1);

    auto *notes = new DBMemo(this);
    notes->setObjectName(QStringLiteral("DBMemo1"));
    notes->setDataField(&m_employees, QStringLiteral("OBS"));
    notes->setMaximumHeight(60);

    m_image1 = new DBImage(this);
    m_image1->setObjectName(QStringLiteral("Image1"));
    m_image1->setDataField(&m_employees, QStringLiteral("FOTO"));
    m_image1->setFixedSize(150, 180);
    m_image1->setFrameShape(QFrame::StyledPanel);
    auto *photo = new QPushButton(QStringLiteral("Foto"), this);
    photo->setObjectName(QStringLiteral("Button4"));
    photo->setAutoDefault(false);
    auto *clear = new QPushButton(QStringLiteral("Limpar"), this);
    clear->setObjectName(QStringLiteral("ButtonLimpar"));
    clear->setAutoDefault(false);

    auto *navigator = new DBNavigator(this);
    navigator->setObjectName(QStringLiteral("DBNavigator1"));
    navigator->setDataSet(&m_employees);
    navigator->setVisibleButtons({DBNavigator::First, DBNavigator::Prior, DBNavigator::Next,
                                  DBNavigator::Last, DBNavigator::Cancel});
    const auto button = [this](const char *name, const char *caption) {
        return NamedButton(this, name, QString::fromUtf8(caption));
    };
    m_button1 = button("Button1", "NOVO");
    QPushButton *save = button("Button2", "GRAVAR");
    QPushButton *remove = button("Button3", "APAGAR");

    auto *deductionBox = new QGroupBox(QStringLiteral("Desconto do funcionário"), this);
    deductionBox->setObjectName(QStringLiteral("GroupBox1"));
    m_grid = new DBGrid(deductionBox);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setDataSet(&m_deductions);
    m_grid->setColumns(
        {DBGridColumn::text(QStringLiteral("DATA"), QString(), 90),
         DBGridColumn::text(QStringLiteral("ORIGEM"), QStringLiteral("HISTORICO"), 260),
         DBGridColumn::text(QStringLiteral("VALOR"), QString(), 110),
         DBGridColumn::text(QStringLiteral("DT_QUITACAO"), QStringLiteral("QUITADO"), 90)});
    // These buttons are created with the dialog as parent and moved into the group box in the loop
    // below.
    QPushButton *include = button("Button5", "INCLUIR");
    QPushButton *record = button("Button6", "GRAVAR");
    QPushButton *drop = button("Button7", "APAGAR");
    auto *deductionButtons = new QHBoxLayout;
    for (QPushButton *each : {include, record, drop}) {
        each->setParent(deductionBox);
        deductionButtons->addWidget(each);
    }
    deductionButtons->addStretch();
    auto *deductionLayout = new QVBoxLayout(deductionBox);
    deductionLayout->addWidget(m_grid);
    deductionLayout->addLayout(deductionButtons);

    auto *side = new QVBoxLayout;
    side->addWidget(m_image1);
    auto *photoButtons = new QHBoxLayout;
    photoButtons->addWidget(photo);
    photoButtons->addWidget(clear);
    side->addLayout(photoButtons);
    side->addStretch();
    auto *top = new QHBoxLayout;
    top->addLayout(boxes, 1);
    top->addLayout(side);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(navigator);
    buttons->addStretch();
    for (QPushButton *each : {m_button1, save, remove}) {
        buttons->addWidget(each);
    }
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menu);
    layout->addLayout(top);
    layout->addWidget(new QLabel(QStringLiteral("OBS"), this));
    layout->addWidget(notes);
    layout->addLayout(buttons);
    layout->addWidget(deductionBox);

    connect(find, &QAction::triggered, this, Guarded(this, &TfrmFuncionario::LocalizarClick));
    connect(m_button1, &QPushButton::clicked, this, Guarded(this, &TfrmFuncionario::Button1Click));
    connect(save, &QPushButton::clicked, this, Guarded(this, &TfrmFuncionario::Button2Click));
    connect(remove, &QPushButton::clicked, this, Guarded(this, &TfrmFuncionario::Button3Click));
    connect(photo, &QPushButton::clicked, this, Guarded(this, &TfrmFuncionario::Button4Click));
    connect(clear, &QPushButton::clicked, this, Guarded(this, &TfrmFuncionario::LimparClick));
    connect(include, &QPushButton::clicked, this, Guarded(this, &TfrmFuncionario::Button5Click));
    connect(record, &QPushButton::clicked, this, Guarded(this, &TfrmFuncionario::Button6Click));
    connect(drop, &QPushButton::clicked, this, Guarded(this, &TfrmFuncionario::Button7Click));
    // Changing the sector shows or hides the commission box at once.
    connect(m_sector, &QComboBox::currentTextChanged, this, Guarded([this] { showCommission(); }));
    // Row moves, value changes, state changes and resets all run the same refresh of the window.
    for (auto signal : {&ClientDataSet::currentChanged, &ClientDataSet::rowChanged}) {
        connect(&m_employees, signal, this,
                Guarded(this, &TfrmFuncionario::CDSfuncionarioDataChange));
    }
    connect(&m_employees, &ClientDataSet::stateChanged, this,
            Guarded(this, &TfrmFuncionario::CDSfuncionarioDataChange));
    connect(&m_employees, &ClientDataSet::reset, this,
            Guarded(this, &TfrmFuncionario::CDSfuncionarioDataChange));
}

void TfrmFuncionario::FormCreate()
{
    ApplyWindowColour(this);
    if (LoggedUserLevel() < 1) {
        // This window says it in its own words; marked refused as
        // RequireLevel marks, so it is released without being shown.
        Dialogs().information(QStringLiteral("Acesso Negado"));
        setProperty("sc_accessRefused", true);
        return;
    }
    // Centred only after access is granted; a refused window returns before this.
    CentreWindow(this);
    // The dataset is opened only if it is not open already; an open one is not reread.
    if (!m_employees.isActive()) {
        m_employees.open();
    }
    CDSfuncionarioDataChange();
}

void TfrmFuncionario::loadDeductions()
{
    const QVariant id = m_employees.value(QStringLiteral("ID"));
    // With no employee ID (no rows, or a new row before its ID), the deductions are left as they
    // are.
    if (id.toInt() <= 0) {
        return;
    }
    // Same employee and still open: no reload, so unstored deduction rows survive row signals for
    // the same employee.
    if (id == m_deductionsFor && m_deductions.isActive()) {
        return;
    }
    // Deductions typed for the last employee and not stored are dropped.
    m_deductions.close();
    // The deductions dataset is filtered on the employee through the Pidfun parameter, which is
    // set while the dataset is closed.
    m_deductions.setParam(QStringLiteral("Pidfun"), id);
    m_deductions.open();
    // Leaves the cursor on the last row listed.
    m_deductions.last();
    // Remembered so the next call can tell whether the employee changed.
    m_deductionsFor = id;
}

void TfrmFuncionario::showCommission()
{
    const bool sales = m_sector->currentText() == QStringLiteral("Vendas");
    m_commissionLabel->setVisible(sales);
    m_edits.value(QStringLiteral("COMISSAO"))->setVisible(sales);
}

void TfrmFuncionario::CDSfuncionarioDataChange()
{
    if (!m_employees.isActive()) {
        return;
    }
    // In edit the box holds what the user clicked, which "GRAVAR" stores.
    if (m_employees.state() != ClientDataSet::State::Edit) {
        m_checkBox1->setChecked(m_employees.value(QStringLiteral("STATUS")).toInt() == 1);
    }
    // No reload during an insert; the new employee has no stored deductions, and Button5Click
    // refuses to add any until the row is stored.
    if (m_employees.state() != ClientDataSet::State::Insert) {
        loadDeductions();
    }
    showCommission();
    // NOVO is disabled while an insert is in progress, so a second insert cannot start over it.
    m_button1->setEnabled(m_employees.state() != ClientDataSet::State::Insert);
}

void TfrmFuncionario::Button1Click()
{
    const int id = NextId(m_conexao, QStringLiteral("FUNC"));
    m_employees.insert();
    m_employees.setValue(QStringLiteral("ID"), id);
    // A new employee starts active, in the row and in the box alike.
    m_employees.setValue(QStringLiteral("STATUS"), 1);
    m_checkBox1->setChecked(true);
    m_edits.value(QStringLiteral("NOME"))->setFocus();
}

void TfrmFuncionario::Button2Click()
{
    // Nothing to store when the dataset is closed, or when it has no rows and no insert is in
    // progress.
    if (!m_employees.isActive() || (m_employees.isEmpty() && !Editing(m_employees))) {
        return;
    }
    // The box is read before edit(), whose state change may rerun CDSfuncionarioDataChange.
    const bool active = m_checkBox1->isChecked();
    m_employees.edit();
    m_employees.setValue(QStringLiteral("STATUS"), active ? 1 : 0);
    try {
        StoreOrThrow(m_employees);
    } catch (const DbError &error) {
        Dialogs().error(error.message());
        return;
    }
    // The lists of active employees other windows use.
    RefreshSharedAfterCommit(m_conexao, ActiveEmployeesDataSet);
    Dialogs().information(QStringLiteral("Registro atualizado com sucesso"));
}

void TfrmFuncionario::Button3Click()
{
    if (m_employees.isEmpty()) {
        return;
    }
    // Pending edits are dropped and the row is deleted with no question asked. If the apply fails,
    // the delete is undone and the rows are reread.
    m_employees.cancel();
    m_employees.deleteRecord();
    const ApplyResult result = m_employees.applyUpdates(ClientDataSet::NoErrorAllowed);
    if (!result.ok()) {
        m_employees.cancelUpdates();
        m_employees.refresh();
        Dialogs().error(result.firstError);
        return;
    }
    // The shared list is refreshed only after a successful delete, as it is after a successful
    // store.
    RefreshSharedAfterCommit(m_conexao, ActiveEmployeesDataSet);
    Dialogs().information(QStringLiteral("Registro excluido com sucesso"));
}

void TfrmFuncionario::Button4Click()
{
    // This needs a row, stored or being inserted, to hold the photo.
    if (m_employees.isEmpty() && !Editing(m_employees)) {
        return;
    }
    const QString path =
        Dialogs().openFile(QStringLiteral("Abrir"), QStringLiteral("Arquivos JPEG|*.jpg"));
    if (path.isEmpty()) {
        return;
    }
    QImageReader reader(path);
    // The format is taken before read(), from the file's content, and handed to PictureAsJpeg with
    // the image.
    const QByteArray format = reader.format();
    const QImage image = reader.read();
    if (image.isNull()) {
        Dialogs().information(QStringLiteral("Arquivo Invalido!"));
        return;
    }
    m_employees.edit();
    // A too-tall image clears FOTO and leaves the row in edit. For example, a 640 px tall file
    // removes the previous photo instead of keeping it.
    if (image.height() > HighestPicture) {
        m_employees.setValue(QStringLiteral("FOTO"), QVariant(QMetaType(QMetaType::QByteArray)));
        Dialogs().information(
            QStringLiteral("Imagem muito Grande, tamanho maximo 500px de altura"));
        return;
    }
    m_employees.setValue(QStringLiteral("FOTO"), PictureAsJpeg(path, image, format));
}

void TfrmFuncionario::LimparClick()
{
    // Kept from the layout: clears nothing.
}

void TfrmFuncionario::LocalizarClick()
{
    const std::optional<QString> text =
        Dialogs().inputBox(QStringLiteral("Localizar"), QStringLiteral("Localizar"), QString());
    // A cancelled or empty search does nothing. The text is upper-cased before it is matched
    // against NOME.
    if (text && !text->isEmpty()) {
        m_employees.locate(QStringLiteral("NOME"), text->toUpper(), true, true);
    }
}

void TfrmFuncionario::Button5Click()
{
    const QVariant employee = m_employees.value(QStringLiteral("ID"));
    // Refused for rows without an ID and during an insert, so a deduction never points at an
    // unstored employee.
    if (employee.toInt() <= 0 || m_employees.state() == ClientDataSet::State::Insert) {
        return;
    }
    // Makes sure the list belongs to this employee before the row is appended.
    loadDeductions();
    const int id = NextId(m_conexao, QStringLiteral("DESC_FUNCIONARIO"));
    m_deductions.append();
    m_deductions.setValue(QStringLiteral("ID"), id);
    m_deductions.setValue(QStringLiteral("ID_FUN"), employee);
    m_deductions.setValue(QStringLiteral("DATA"), QDate::currentDate());
    m_deductions.setValue(QStringLiteral("TIPO"), QStringLiteral("DEBITO"));
    m_deductions.setValue(QStringLiteral("STATUS"), 0);
    m_grid->setFocus();
    // Moves the grid cursor to the new row's ORIGEM cell, shown as HISTORICO, ready for typing.
    m_grid->setCurrentIndex(
        m_grid->model()->index(m_deductions.recNo(), m_grid->columnOf(QStringLiteral("ORIGEM"))));
}

void TfrmFuncionario::Button6Click()
{
    if (!m_deductions.isActive()) {
        return;
    }
    // The row is posted before its ID is read, so the values passed on are the ones the user
    // typed.
    m_deductions.post();
    const int deduction = m_deductions.value(QStringLiteral("ID")).toInt();
    // Every question first; the action then stores and posts together.
    std::optional<QString> cashType;
    // The cash question is asked only for a row with an ID. Cancelling the cash-type box stops
    // everything before RecordDeductions runs, although the post above has already happened.
    if (deduction > 0 &&
        Dialogs().question(QStringLiteral("Aviso"), QStringLiteral("Deseja lançar no Caixa?"))) {
        cashType =
            Dialogs().inputBox(QStringLiteral("Confirme o Caixa"),
                               QStringLiteral("Confirme o Caixa"), FirstCashTypeName(m_conexao));
        if (!cashType) {
            return;
        }
    }
    DeductionPostingResult result;
    try {
        // An empty cashType means the deductions are stored with nothing posted to the cash book.
        result = RecordDeductions(m_conexao, m_deductions, deduction, cashType);
    } catch (const DbError &error) {
        Dialogs().error(error.message());
        return;
    }
    // Both refusals explain themselves and skip the success message.
    switch (result.refusal) {
    case DeductionPostingRefusal::AlreadyPosted:
        Dialogs().information(
            QStringLiteral("Este desconto já foi lançado no Caixa; nada foi lançado de novo."));
        return;
    case DeductionPostingRefusal::Missing:
        Dialogs().information(
            QStringLiteral("Desconto não encontrado; nada foi lançado no Caixa."));
        return;
    case DeductionPostingRefusal::None:
        break;
    }
    Dialogs().information(QStringLiteral("Registrado com Sucesso"));
}

void TfrmFuncionario::Button7Click()
{
    if (!m_deductions.isActive() || m_deductions.isEmpty()) {
        return;
    }
    // Cancel drops an unposted new row. If that was the only row, the list is empty and there is
    // nothing stored to delete.
    m_deductions.cancel();
    if (m_deductions.isEmpty()) {
        return;
    }
    m_deductions.deleteRecord();
    // If the apply fails, the delete is undone and the rows are reread, so the deduction stays
    // listed.
    const ApplyResult result = m_deductions.applyUpdates(ClientDataSet::NoErrorAllowed);
    if (!result.ok()) {
        m_deductions.cancelUpdates();
        m_deductions.refresh();
        Dialogs().error(result.firstError);
    }
}

bool TfrmFuncionario::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            QWidget *box = qobject_cast<QWidget *>(watched);
            // COMISSAO sits outside the walk, and Enter on it jumps back to Obs. Saúde.
            if (box == m_edits.value(QStringLiteral("COMISSAO"))) {
                m_edits.value(QStringLiteral("OBSSAUDE"))->setFocus();
                return true;
            }
            const int at = m_enterOrder.indexOf(box);
            // Enter moves to the next box in table order and is consumed.
            if (at >= 0 && at + 1 < m_enterOrder.size()) {
                m_enterOrder.at(at + 1)->setFocus();
                return true;
            }
            // On the last box, Abono Família, Enter is consumed and focus stays, so the key goes
            // no further.
            if (at >= 0) {
                return true;
            }
        }
    }
    // Other keys, and boxes not in the walk, pass on as usual.
    return QDialog::eventFilter(watched, event);
}
