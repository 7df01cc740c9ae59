/*
 * A dialog that loads one USUARIO row by ID through its own ClientDataSet and lets that row be
 * updated or deleted. The constructor sets the query text and builds the widgets; FormCreate then
 * binds :Pid, opens the query and fills the name and level boxes. Update sends the trimmed name, a
 * new password only when one was typed, and the level only when its box has text. Both update and
 * delete refresh the shared CDScadUser dataset, so the users list shows the change. Opened by its
 * registered name, it edits the logged-in user's ID.
 */
#include "users/usereditor.h"

#include "data/dmconexao.h"
#include "data/loggeduser.h"
#include "ui/actionguard.h"
#include "ui/dialogs.h"
#include "ui/windowregistry.h"
#include "ui/windowsetup.h"
#include "users/userdata.h"
#include "users/userfields.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Opened from the users window; by name it edits the logged-in user.
static const bool editorRegistered =
    WindowRegistry::add(QStringLiteral("TEdtUsuario"), QStringLiteral("TEdtUsuario"),
                        []() -> QWidget * { return new TEdtUsuario(LoggedUserId()); });

TEdtUsuario::TEdtUsuario(int userId, QWidget *parent)
    : QDialog(parent), m_userId(userId), m_user(&DMconexao::current().conexao)
{
    // :Pid is filled in FormCreate before the query opens.
    m_user.setCommandText(QStringLiteral("select * from usuario where id = :Pid"));
    setupUi();
    FormCreate();
}

void TEdtUsuario::setupUi()
{
    setObjectName(QStringLiteral("EdtUsuario"));
    setWindowTitle(QStringLiteral("Atualizar Usuario"));
    auto *nameLabel = new QLabel(QStringLiteral("Usuario:"), this);
    nameLabel->setObjectName(QStringLiteral("Label1"));
    m_name = CreateUserNameEdit(this);
    auto *passwordLabel = new QLabel(QStringLiteral("Senha:"), this);
    passwordLabel->setObjectName(QStringLiteral("Label2"));
    m_password = CreatePasswordEdit(this);
    m_password->setPlaceholderText(QStringLiteral("nova senha (vazio mantém a atual)"));
    auto *levelLabel = new QLabel(QStringLiteral("Nivel"), this);
    levelLabel->setObjectName(QStringLiteral("Label3"));
    m_level = new QLineEdit(this);
    m_level->setObjectName(QStringLiteral("Edit3"));
    // Nine digits always fit in an int: 999999999 is below 2147483647.
    m_level->setMaxLength(9);
    // Digits only, so toInt on the text cannot fail; an empty box stays possible.
    AcceptOnly(m_level, QStringLiteral("[0-9]*"));
    auto *update = new QPushButton(QStringLiteral("Atualizar"), this);
    update->setObjectName(QStringLiteral("Button1"));
    update->setAutoDefault(false);
    auto *remove = new QPushButton(QStringLiteral("Apagar"), this);
    remove->setObjectName(QStringLiteral("Button2"));
    remove->setAutoDefault(false);

    auto *layout = new QGridLayout(this);
    layout->addWidget(nameLabel, 0, 0);
    layout->addWidget(m_name, 0, 1, 1, 2);
    layout->addWidget(passwordLabel, 1, 0);
    layout->addWidget(m_password, 1, 1, 1, 2);
    layout->addWidget(levelLabel, 2, 0);
    layout->addWidget(m_level, 2, 1, 1, 2);
    layout->addWidget(update, 3, 1);
    layout->addWidget(remove, 3, 2);
    m_name->setMinimumWidth(240);

    connect(update, &QPushButton::clicked, this, Guarded(this, &TEdtUsuario::Button1Click));
    connect(remove, &QPushButton::clicked, this, Guarded(this, &TEdtUsuario::Button2Click));
}

void TEdtUsuario::FormCreate()
{
    CentreWindow(this);
    try {
        // The parameter must be set before open, or the query runs without the ID.
        m_user.setParam(QStringLiteral("Pid"), m_userId);
        m_user.open();
        m_name->setText(m_user.text(QStringLiteral("USUARIO")));
        // The stored hash is no password: the box starts empty.
        const QVariant level = m_user.value(QStringLiteral("NIVEL"));
        // A NULL level shows as an empty box, and an empty box writes NULL back in Button1Click,
        // so the value survives a save unchanged.
        m_level->setText(level.isNull() ? QString() : QString::number(level.toInt()));
    } catch (const DbError &error) {
        Dialogs().error(error.message());
    }
}

void TEdtUsuario::Button1Click()
{
    const QString password = m_password->text();
    const QString levelText = m_level->text();
    try {
        UpdateUser(DMconexao::current().conexao, m_userId, m_name->text().trimmed(),
                   password.isEmpty() ? std::nullopt : std::optional<QString>(password),
                   levelText.isEmpty() ? std::nullopt : std::optional<int>(levelText.toInt()));
        // Cleared after saving, so a later update keeps this password unless a new one is typed.
        m_password->clear();
        Dialogs().information(QStringLiteral("Atualizado com Sucesso"));
        SharedDataSet(QStringLiteral("CDScadUser")).refresh();
    } catch (const DbError &error) {
        Dialogs().error(error.message());
    }
}

void TEdtUsuario::Button2Click()
{
    try {
        // Deletes at once, with no confirmation, and the dialog does not close itself.
        DeleteUser(DMconexao::current().conexao, m_userId);
        Dialogs().information(QStringLiteral("Atualizado com Sucesso"));
        SharedDataSet(QStringLiteral("CDScadUser")).refresh();
    } catch (const DbError &error) {
        Dialogs().error(error.message());
    }
}
