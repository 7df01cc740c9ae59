/*
 * Edits the shared customer list one record at a time. It has labelled edits bound to its columns,
 * a state combo, an Active check box, notes and a photo, plus a navigator and buttons for new,
 * save, update, print, purchases and statement. CDSclienteDataChange runs on every row, state or
 * reset change of the list and keeps the count, photo, check box and buttons in step. The photo
 * and STATUS are not bound fields: a chosen picture waits in m_pendingPhoto and the check box is
 * copied to STATUS, and both reach the database only through StoreCustomers in save.
 */
#include "registries/clientewindow.h"

#include "data/clientdataset.h"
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
#include "ui/dbimage.h"
#include "ui/dbmemo.h"
#include "ui/dbnavigator.h"
#include "ui/dialogs.h"
#include "ui/windowregistry.h"
#include "ui/windowsetup.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

// Registered twice: through SC_REGISTER_WINDOW under "Cadastros/Clientes", and directly under the
// customer-register name.
SC_REGISTER_WINDOW("Cadastros/Clientes", TfrmCadCliente);
static const bool registeredUnderClassName =
    WindowRegistry::add(QString(CustomerRegisterWindow), QString(CustomerRegisterWindow),
                        []() -> QWidget * { return new TfrmCadCliente(); });

namespace {

// One labelled edit of the grid: the column it is bound to, its label text, and an edit mask,
// where an empty mask means none.
struct Box
{
    const char *field;
    const char *label;
    const char *mask;
};

// Every column but ESTADO, STATUS and FOTO, labelled with its name.
constexpr Box Boxes[] = {
    {"ID", "ID", ""},
    {"NOME", "NOME", ""},
    {"ENDERECO", "ENDERECO", ""},
    {"BAIRRO", "BAIRRO", ""},
    {"CIDADE", "CIDADE", ""},
    {"CEP", "CEP", ""},
    {"TELEFONE", "TELEFONE", "(##) ####-####;1;_"},
    {"CELULAR", "CELULAR", "(##) #.####-####;1;_"},
    {"CELULAR2", "CELULAR2", ""},
    {"IDENTIDADE", "IDENTIDADE", ""},
    {"CPF", "CPF", "###.###.###-##;1;_"},
    {"CNPJ", "CNPJ", "##.###.###/####-##;1;_"},
    {"EMAIL", "EMAIL", ""},
    {"DT_NASC", "DT_NASC", ""},
    {"DATA", "DATA CADASTRO", ""},
};

// True while the current row has unposted changes, either a new record or an edited one.
bool Editing(const ClientDataSet &dataset)
{
    return dataset.state() == ClientDataSet::State::Edit ||
           dataset.state() == ClientDataSet::State::Insert;
}

} // namespace

TfrmCadCliente::TfrmCadCliente(QWidget *parent)
    : QDialog(parent), m_conexao(DMconexao::current().conexao),
      m_customers(RegistryDataSet(CustomersDataSet))
{
    setupUi();
    FormCreate();
}

TfrmCadCliente::~TfrmCadCliente() = default;

void TfrmCadCliente::setupUi()
{
    setObjectName(QStringLiteral("frmCadCliente"));
    setWindowTitle(QStringLiteral("Cadastrar Cliente"));
    resize(780, 500);

    auto *menu = new QMenuBar(this);
    QAction *search = menu->addAction(QStringLiteral("Pesquisar"));
    search->setObjectName(QStringLiteral("Pesquisar"));
    QAction *remove = menu->addAction(QStringLiteral("Excluir Registro"));
    remove->setObjectName(QStringLiteral("ExcluirRegistro"));

    // Boxes sit two per grid row. Index row goes to grid row row/2, with its label in column
    // (row%2)*2 and its edit in the column after. For example, CEP at index 5 lands on grid row 2,
    // columns 2 and 3. The 15 boxes fill indices 0 to 14, ESTADO takes index 15 (row 7, column 2)
    // and the check box takes index 16 (row 8, column 1, with no label).
    auto *boxes = new QGridLayout;
    int row = 0;
    int number = 1;
    for (const Box &box : Boxes) {
        auto *edit = new DBEdit(this);
        edit->setMinimumWidth(180);
        // The edits are named DBEdit1 to DBEdit15 in Boxes order.
        edit->setObjectName(QStringLiteral("DBEdit%1").arg(number++));
        edit->setDataField(&m_customers, QLatin1String(box.field));
        if (*box.mask != '\0') {
            edit->setEditMask(QLatin1String(box.mask));
        }
        // Keyed by field name for the later ID, DATA and NOME lookups.
        m_edits.insert(QLatin1String(box.field), edit);
        const int column = (row % 2) * 2;
        boxes->addWidget(new QLabel(QLatin1String(box.label), this), row / 2, column);
        boxes->addWidget(edit, row / 2, column + 1);
        ++row;
    }
    // Button1Click fills ID from NextId, so it is never typed.
    m_edits.value(QStringLiteral("ID"))->setReadOnly(true);
    auto *state = new DBComboBox(this);
    state->setObjectName(QStringLiteral("DBComboBox1"));
    state->setEditable(false);
    state->addItems(StateList());
    state->setDataField(&m_customers, QStringLiteral("ESTADO"));
    boxes->addWidget(new QLabel(QStringLiteral("ESTADO"), this), row / 2, (row % 2) * 2);
    boxes->addWidget(state, row / 2, (row % 2) * 2 + 1);
    ++row;
    m_checkBox1 = new QCheckBox(QStringLiteral("Ativo"), this);
    m_checkBox1->setObjectName(QStringLiteral("CheckBox1"));
    m_checkBox1->setChecked(true);
    boxes->addWidget(m_checkBox1, row / 2, (row % 2) * 2 + 1);

    auto *notes = new DBMemo(this);
    notes->setObjectName(QStringLiteral("DBMemo1"));
    notes->setDataField(&m_customers, QStringLiteral("OBS"));
    notes->setMaximumHeight(70);

    m_panel = new QFrame(this);
    m_panel->setObjectName(QStringLiteral("Panel1"));
    m_panel->setFrameShape(QFrame::StyledPanel);
    m_panel->setToolTip(QStringLiteral("Duplo CLique para alterar foto"));
    m_panel->setFixedSize(180, 200);
    m_image1 = new QLabel(m_panel);
    m_image1->setObjectName(QStringLiteral("Image1"));
    m_image1->setToolTip(QStringLiteral("Duplo clique para escolher imagem"));
    m_image1->setAlignment(Qt::AlignCenter);
    m_image1->setGeometry(4, 4, 172, 192);
    // The label covers the panel except for a 4-pixel margin, so both are filtered, and a
    // double-click anywhere on the photo area reaches Image1DblClick.
    m_panel->installEventFilter(this);
    m_image1->installEventFilter(this);

    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("Label1"));
    m_navigator = new DBNavigator(this);
    m_navigator->setObjectName(QStringLiteral("DBNavigator1"));
    m_navigator->setDataSet(&m_customers);
    m_navigator->setVisibleButtons({DBNavigator::First, DBNavigator::Prior, DBNavigator::Next,
                                    DBNavigator::Last, DBNavigator::Cancel});

    const auto button = [this](const char *name, const char *caption) {
        return NamedButton(this, name, QString::fromUtf8(caption));
    };
    m_button1 = button("Button1", "NOVO");
    m_button2 = button("Button2", "GRAVAR");
    m_button3 = button("Button3", "ATUALIZAR");
    m_button4 = button("Button4", "IMPRIMIR");
    m_button5 = button("Button5", "VENDAS");
    m_button6 = button("Button6", "EXTRATO");

    auto *top = new QHBoxLayout;
    top->addLayout(boxes, 1);
    auto *side = new QVBoxLayout;
    side->addWidget(m_panel);
    side->addStretch();
    top->addLayout(side);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *each : {m_button1, m_button2, m_button3, m_button4, m_button5, m_button6}) {
        buttons->addWidget(each);
    }
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menu);
    layout->addLayout(top);
    layout->addWidget(new QLabel(QStringLiteral("OBS"), this));
    layout->addWidget(notes);
    auto *status = new QHBoxLayout;
    status->addWidget(m_navigator);
    status->addStretch();
    status->addWidget(m_count);
    layout->addLayout(status);
    layout->addLayout(buttons);

    connect(search, &QAction::triggered, this, Guarded(this, &TfrmCadCliente::PesquisarClick));
    connect(remove, &QAction::triggered, this,
            Guarded(this, &TfrmCadCliente::ExcluirRegistroClick));
    connect(m_button1, &QPushButton::clicked, this, Guarded(this, &TfrmCadCliente::Button1Click));
    connect(m_button2, &QPushButton::clicked, this, Guarded(this, &TfrmCadCliente::Button2Click));
    connect(m_button3, &QPushButton::clicked, this, Guarded(this, &TfrmCadCliente::Button3Click));
    connect(m_button4, &QPushButton::clicked, this, Guarded(this, &TfrmCadCliente::Button4Click));
    connect(m_button5, &QPushButton::clicked, this, Guarded(this, &TfrmCadCliente::Button5Click));
    connect(m_button6, &QPushButton::clicked, this, Guarded(this, &TfrmCadCliente::Button6Click));
    connect(m_checkBox1, &QCheckBox::clicked, this,
            Guarded(this, &TfrmCadCliente::CheckBox1Click));
    // All three list signals lead to the same handler, so a row move, a state change or a requery
    // each re-run the rules.
    connect(&m_customers, &ClientDataSet::currentChanged, this,
            Guarded(this, &TfrmCadCliente::CDSclienteDataChange));
    connect(&m_customers, &ClientDataSet::stateChanged, this,
            Guarded(this, &TfrmCadCliente::CDSclienteDataChange));
    connect(&m_customers, &ClientDataSet::reset, this,
            Guarded(this, &TfrmCadCliente::CDSclienteDataChange));
}

void TfrmCadCliente::FormCreate()
{
    CentreWindow(this);
    ApplyWindowColour(this);
    // When RequireLevel refuses, the list is not opened here and the rules in CDSclienteDataChange
    // do not run.
    if (!RequireLevel(LoggedUserLevel(), 1, this)) {
        return;
    }
    if (!m_customers.isActive()) {
        m_customers.open();
    }
    CDSclienteDataChange();
}

void TfrmCadCliente::CDSclienteDataChange()
{
    // Signals from a closed list are ignored, since it has no rows to read.
    if (!m_customers.isActive()) {
        return;
    }
    m_count->setText(
        QStringLiteral("Nº de clientes cadastrados: %1").arg(m_customers.recordCount()));
    const bool inserting = m_customers.state() == ClientDataSet::State::Insert;
    const QVariant id = m_customers.value(QStringLiteral("ID"));
    // The photo is reloaded when the customer changes or the list leaves editing. While one
    // customer is being edited, the picture shown, which may be a just-chosen one, is kept through
    // each field change.
    if (id != m_photoShownFor || !Editing(m_customers)) {
        // Another customer: what was chosen for the last one is not its photo.
        if (id != m_photoShownFor) {
            m_pendingPhoto.reset();
        }
        m_photoShownFor = id;
        // A pending pick wins over the stored photo. A new record has no stored photo, so an empty
        // array clears the image without a query.
        showPhoto(m_pendingPhoto
                      ? *m_pendingPhoto
                      : (inserting ? QByteArray() : CustomerPhoto(m_conexao, id.toInt())));
    }
    // In edit the box holds what the user clicked, which "GRAVAR" stores.
    if (m_customers.state() == ClientDataSet::State::Browse && !m_customers.isEmpty()) {
        m_checkBox1->setChecked(m_customers.value(QStringLiteral("STATUS")).toInt() > 0);
    }
    // Insert: the record defaults to active, GRAVAR replaces ATUALIZAR, and NOVO is disabled until
    // the insert ends. Browse changes neither button's visibility, so they keep what the last
    // insert or edit set.
    if (inserting) {
        m_checkBox1->setChecked(true);
        m_button3->setVisible(false);
        m_button2->setVisible(true);
        m_button1->setEnabled(false);
    }
    if (m_customers.state() == ClientDataSet::State::Edit) {
        m_button3->setVisible(true);
        m_button2->setVisible(false);
    }
    if (!inserting) {
        m_button1->setEnabled(true);
    }
}

// Empty or undecodable bytes clear the label; otherwise the picture is scaled to the label's size,
// keeping its aspect ratio.
void TfrmCadCliente::showPhoto(const QByteArray &bytes)
{
    QPixmap picture;
    if (!bytes.isEmpty() && picture.loadFromData(bytes)) {
        m_image1->setPixmap(
            picture.scaled(m_image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    } else {
        m_image1->clear();
    }
}

void TfrmCadCliente::Button1Click()
{
    // The key comes from NextId before the insert, so the new row has its ID from the start.
    const int id = NextId(m_conexao, QStringLiteral("CLIENTES"));
    m_pendingPhoto.reset();
    m_customers.insert();
    m_customers.setValue(QStringLiteral("ID"), id);
    m_customers.setValue(QStringLiteral("DATA"), QDate::currentDate());
    // The DATA box is also given today's date in Brazilian format directly.
    m_edits.value(QStringLiteral("DATA"))->setText(BrazilianDateText(QDate::currentDate()));
    // Hidden for a new customer; a double-click on the panel still reaches Image1DblClick, which
    // shows it again.
    m_image1->setVisible(false);
    m_edits.value(QStringLiteral("NOME"))->setFocus();
}

void TfrmCadCliente::save(const QString &success)
{
    // There is nothing to save when the list is closed, or empty with no insert in progress.
    if (!m_customers.isActive() || (m_customers.isEmpty() && !Editing(m_customers))) {
        return;
    }
    // The box is read before edit(), as in CheckBox1Click, so the list's signals from the state
    // change cannot replace the user's choice.
    const bool active = m_checkBox1->isChecked();
    m_customers.edit();
    m_customers.setValue(QStringLiteral("STATUS"), active ? 1 : 0);
    try {
        StoreCustomers(m_conexao, m_customers, m_pendingPhoto);
    } catch (const DbError &error) {
        // The typed values stay, to be corrected or cancelled.
        Dialogs().error(error.message());
        return;
    }
    // Cleared only after a successful store, so a failed save keeps the chosen picture for the
    // next try.
    m_pendingPhoto.reset();
    Dialogs().information(success);
}

void TfrmCadCliente::Button2Click()
{
    save(QStringLiteral("Registro inserido com sucesso!"));
}

void TfrmCadCliente::Button3Click()
{
    save(QStringLiteral("Registro atualizado com sucesso!"));
}

void TfrmCadCliente::Button4Click()
{
    // Each of the print, purchases and statement buttons needs a current customer and does nothing
    // on an empty list.
    if (m_customers.isEmpty()) {
        return;
    }
    PreviewCustomerCard(this, ReadCustomerCard(m_conexao, m_customers));
}

void TfrmCadCliente::Button5Click()
{
    if (m_customers.isEmpty()) {
        return;
    }
    ShowModalAndFree<TfrmComprasCadCliente>(this);
}

void TfrmCadCliente::Button6Click()
{
    if (m_customers.isEmpty()) {
        return;
    }
    ShowModalAndFree<TfrmExtratoCadCliente>(this);
}

void TfrmCadCliente::PesquisarClick()
{
    ShowModalAndFree<TfrmPesquisa>(this);
}

void TfrmCadCliente::ExcluirRegistroClick()
{
    if (m_customers.isEmpty() ||
        !Dialogs().question(QStringLiteral("AVISO"),
                            QStringLiteral("Deseja Excluir esse registro?"))) {
        return;
    }
    // Unposted changes are dropped first, so that only the deletion is applied.
    m_customers.cancel();
    m_customers.deleteRecord();
    const ApplyResult result = m_customers.applyUpdates(ClientDataSet::ErrorsTolerated);
    // On failure the pending deletion is undone and the list requeried, so the grid matches the
    // database again.
    if (!result.ok()) {
        // The customer is still in the database: show it again.
        m_customers.cancelUpdates();
        m_customers.refresh();
        Dialogs().error(result.firstError);
        return;
    }
    Dialogs().information(QStringLiteral("Registro excluido com sucesso"));
}

void TfrmCadCliente::CheckBox1Click()
{
    // Clicking the box on a record puts the list into edit, keeping the clicked value; save later
    // copies it to STATUS. With no record and no insert in progress, only the box itself changes.
    if (!m_customers.isEmpty() || Editing(m_customers)) {
        const bool active = m_checkBox1->isChecked();
        m_customers.edit();
        m_checkBox1->setChecked(active);
    }
}

void TfrmCadCliente::Image1DblClick()
{
    // A picture needs a record, stored or new, to belong to.
    if (m_customers.isEmpty() && !Editing(m_customers)) {
        return;
    }
    m_image1->setVisible(true);
    const QString path =
        Dialogs().openFile(QStringLiteral("Abrir"), QStringLiteral("Arquivos JPEG|*.jpg"));
    if (path.isEmpty()) {
        return;
    }
    // An empty optional means the file could not be read as a picture.
    const std::optional<QByteArray> bytes = ReadPictureAsJpeg(path);
    if (!bytes) {
        Dialogs().information(QStringLiteral("Arquivo Invalido!"));
        return;
    }
    // edit() comes before the pick is stored. The state change re-runs CDSclienteDataChange, and
    // with the same ID and the list editing, the photo is not reloaded over the new one.
    m_customers.edit();
    m_pendingPhoto = *bytes;
    showPhoto(*bytes);
}

bool TfrmCadCliente::eventFilter(QObject *watched, QEvent *event)
{
    // A double-click on the image or the panel is consumed here, and its errors are handled
    // through RunGuarded.
    if (event->type() == QEvent::MouseButtonDblClick &&
        (watched == m_image1 || watched == m_panel)) {
        RunGuarded([this] { Image1DblClick(); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
