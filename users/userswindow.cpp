/*
 * A dialog that adds users and lists all of them from the shared CDScadUser dataset in a read-only
 * grid. Button1Click adds a user with the typed name, password and optional level, then refreshes
 * the dataset so the grid shows the new row. A double click opens TEdtUsuario modally for the
 * current row, unless that row's level is above HighestEditableLevel. The SENHA column always
 * shows HiddenPassword instead of the stored hash.
 */
#include "users/userswindow.h"

#include "data/configini.h"
#include "data/dmconexao.h"
#include "ui/actionguard.h"
#include "ui/dbgrid.h"
#include "ui/dialogs.h"
#include "ui/windowregistry.h"
#include "ui/windowsetup.h"
#include "users/userdata.h"
#include "users/usereditor.h"
#include "users/userfields.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Registers the window under this menu path.
SC_REGISTER_WINDOW("Configurações/Usuarios", TfrmCadUsuario);

namespace {
// Users of level 4 and above are kept out of reach of this window.
constexpr int HighestEditableLevel = 3;
} // namespace

TfrmCadUsuario::TfrmCadUsuario(QWidget *parent) : QDialog(parent)
{
    setupUi();
    FormCreate();
}

void TfrmCadUsuario::setupUi()
{
    setObjectName(QStringLiteral("frmCadUsuario"));
    setWindowTitle(QStringLiteral("Cadastrar usuario"));

    auto *nameLabel = new QLabel(QStringLiteral("Usuario:"), this);
    nameLabel->setObjectName(QStringLiteral("Label1"));
    m_name = CreateUserNameEdit(this);
    auto *passwordLabel = new QLabel(QStringLiteral("Senha:"), this);
    passwordLabel->setObjectName(QStringLiteral("Label2"));
    m_password = CreatePasswordEdit(this);
    auto *levelLabel = new QLabel(QStringLiteral("Nivel"), this);
    levelLabel->setObjectName(QStringLiteral("Label3"));
    m_level = new QLineEdit(this);
    m_level->setObjectName(QStringLiteral("Edit3"));
    // One digit, 0 to 3: a new user above level 3 cannot be typed.
    AcceptOnly(m_level, QStringLiteral("[0-3]?"));
    m_level->setMaxLength(1);
    auto *add = new QPushButton(QStringLiteral("CADASTRAR"), this);
    add->setObjectName(QStringLiteral("Button1"));
    add->setAutoDefault(false);

    m_grid = new DBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setReadOnly(true);
    // Selecting whole rows makes a double click point at one record, whose fields DBGrid1DblClick
    // reads.
    m_grid->setRowSelect(true);
    DBGridColumn password = DBGridColumn::text(QStringLiteral("SENHA"), QString(), 90);
    // Ignores the row and the value, so every row shows the same mask.
    password.displayText = [](int, const QVariant &) {
        return QString::fromLatin1(HiddenPassword);
    };
    // The grid shows the shared dataset, so a refresh from the login window or the editor also
    // updates this list.
    m_grid->setDataSet(&SharedDataSet(QStringLiteral("CDScadUser")));
    m_grid->setColumns({DBGridColumn::text(QStringLiteral("USUARIO"), QString(), 200), password,
                        DBGridColumn::text(QStringLiteral("NIVEL"), QString(), 60)});

    auto *layout = new QGridLayout(this);
    layout->addWidget(nameLabel, 0, 0);
    layout->addWidget(m_name, 0, 1);
    layout->addWidget(passwordLabel, 1, 0);
    layout->addWidget(m_password, 1, 1);
    layout->addWidget(levelLabel, 2, 0);
    layout->addWidget(m_level, 2, 1);
    layout->addWidget(add, 3, 1, Qt::AlignRight);
    layout->addWidget(m_grid, 4, 0, 1, 2);
    resize(420, 420);

    connect(add, &QPushButton::clicked, this, Guarded(this, &TfrmCadUsuario::Button1Click));
    connect(m_grid, &QAbstractItemView::doubleClicked, this,
            Guarded(this, &TfrmCadUsuario::DBGrid1DblClick));
}

void TfrmCadUsuario::FormCreate()
{
    CentreWindow(this);
    ApplyWindowAppearance(this, QString(ConfigIniDefault::InstalledIcon));
}

void TfrmCadUsuario::Button1Click()
{
    // The name is trimmed before the check, so a name of spaces alone counts as empty.
    const QString name = m_name->text().trimmed();
    const QString password = m_password->text();
    // A user without a name or password could never be told apart or kept out.
    if (name.isEmpty() || password.isEmpty()) {
        Dialogs().information(QStringLiteral("Informe o usuário e a senha"));
        return;
    }
    const QString levelText = m_level->text();
    const std::optional<int> level =
        levelText.isEmpty() ? std::nullopt : std::optional<int>(levelText.toInt());
    try {
        AddUser(DMconexao::current().conexao, name, password, level);
        Dialogs().information(QStringLiteral("Inserido com Sucesso"));
        SharedDataSet(QStringLiteral("CDScadUser")).refresh();
    } catch (const DbError &error) {
        Dialogs().error(error.message());
    }
}

void TfrmCadUsuario::DBGrid1DblClick()
{
    ClientDataSet &users = SharedDataSet(QStringLiteral("CDScadUser"));
    // recNo < 0 means there is no current row. A NULL NIVEL reads as 0 and stays editable, while a
    // level of 4 is ignored.
    if (users.recNo() < 0 || users.value(QStringLiteral("NIVEL")).toInt() > HighestEditableLevel) {
        return;
    }
    // Opens the editor modally for the current row's ID and frees it afterwards.
    ShowModalAndFree<TEdtUsuario>(users.value(QStringLiteral("ID")).toInt());
}
