/*
 * Builds the login window, checks the typed name and password against the database and then hands
 * control to whatever the program registered with SetAfterLogin. Enter pressed in any of the three
 * controls, or on the window itself, runs the same Button1Click as the button, through RunGuarded.
 * A click first creates the first user if the table was empty at construction. It then asks
 * LoginThrottle whether the name must still wait, and only then checks the password. A failure
 * disables the button for the throttle's delay through the single-shot m_wait timer. A success
 * hides the window and opens the bills agenda or the registered after-login window.
 */
#include "users/loginwindow.h"

#include "accounts/accountsnames.h"
#include "data/configini.h"
#include "data/dmconexao.h"
#include "data/loggeduser.h"
#include "settings/startupoptions.h"
#include "ui/actionguard.h"
#include "ui/dialogs.h"
#include "ui/windowregistry.h"
#include "ui/windowsetup.h"
#include "users/loginthrottle.h"
#include "users/userdata.h"
#include "users/userfields.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
bool isEnter(const QEvent *event)
{
    // Only key presses carry a key, so any other event type is rejected before the cast below.
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const int key = static_cast<const QKeyEvent *>(event)->key();
    // Return is the main keyboard key and Enter the keypad one, so both start a login.
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// A function-local static exists before its first use whatever the order of static initialisation;
// it stays empty until SetAfterLogin runs.
std::function<void(QWidget *)> &afterLogin()
{
    static std::function<void(QWidget *)> open;
    return open;
}

void openAfterLoginWindow(QWidget *login)
{
    // With no callback set, a successful login just leaves the login window hidden.
    if (afterLogin()) {
        afterLogin()(login);
    }
}
} // namespace

void SetAfterLogin(std::function<void(QWidget *login)> open)
{
    // Replaces any earlier callback, so the last one set is the one used.
    afterLogin() = std::move(open);
}

TfrmSenha::TfrmSenha(QWidget *parent) : QWidget(parent)
{
    setupUi();
    FormCreate();
}

void TfrmSenha::setupUi()
{
    setObjectName(QStringLiteral("frmSenha"));
    setWindowTitle(QStringLiteral("Login"));

    auto *userLabel = new QLabel(QStringLiteral("USUARIO:"), this);
    userLabel->setObjectName(QStringLiteral("Label1"));
    m_user = CreateUserNameEdit(this);

    auto *passwordLabel = new QLabel(QStringLiteral("SENHA:"), this);
    passwordLabel->setObjectName(QStringLiteral("Label2"));
    m_password = CreatePasswordEdit(this);

    m_login = new QPushButton(QStringLiteral("LOGIN"), this);
    m_login->setObjectName(QStringLiteral("Button1"));
    m_login->setAutoDefault(false);

    m_firstUserHint = new QLabel(this);
    m_firstUserHint->setObjectName(QStringLiteral("Label3"));
    m_firstUserHint->setWordWrap(true);
    // Hidden until FormCreate finds an empty user table.
    m_firstUserHint->setVisible(false);

    auto *layout = new QGridLayout(this);
    layout->addWidget(m_firstUserHint, 0, 0, 1, 2);
    layout->addWidget(userLabel, 1, 0);
    layout->addWidget(m_user, 1, 1);
    layout->addWidget(passwordLabel, 2, 0);
    layout->addWidget(m_password, 2, 1);
    layout->addWidget(m_login, 3, 1, Qt::AlignRight);
    layout->setColumnMinimumWidth(1, 200);

    // The window sees Enter before its controls.
    for (QWidget *control : {static_cast<QWidget *>(m_user), static_cast<QWidget *>(m_password),
                             static_cast<QWidget *>(m_login)}) {
        // For Enter, eventFilter returns true, so the control never gets the key as well and one
        // press gives exactly one attempt.
        control->installEventFilter(this);
    }

    // Single-shot, so each failure gives one countdown; start on a running timer restarts it with
    // the new time instead of queuing a second one.
    m_wait.setSingleShot(true);
    connect(m_login, &QPushButton::clicked, this, Guarded(this, &TfrmSenha::Button1Click));
    // The timeout only re-enables the button; Button1Click refuses to run while the button is
    // disabled.
    connect(&m_wait, &QTimer::timeout, this, [this] { m_login->setEnabled(true); });
}

void TfrmSenha::FormCreate()
{
    ApplyWindowColour(this);
    try {
        // Decided once, at construction; if the count throws, m_firstUser keeps its default false
        // and the window acts as a normal login.
        m_firstUser = UserCount(DMconexao::current().conexao) == 0;
    } catch (const DbError &error) {
        Dialogs().error(error.message());
    }
    if (m_firstUser) {
        m_firstUserHint->setText(QStringLiteral(
            "Primeiro acesso: o usuário e a senha informados serão cadastrados com nível 3."));
        m_firstUserHint->setVisible(true);
    }
    CentreWindow(this);
}

bool TfrmSenha::eventFilter(QObject *watched, QEvent *event)
{
    if (isEnter(event)) {
        RunGuarded([&] { Button1Click(); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmSenha::keyPressEvent(QKeyEvent *event)
{
    if (isEnter(event)) {
        // Catches Enter when the focus is on the window itself rather than on one of the filtered
        // controls.
        RunGuarded([&] { Button1Click(); });
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TfrmSenha::createFirstUser(const QString &name, const QString &password)
{
    // The name is checked and stored trimmed, but the password is taken exactly as typed; an empty
    // one is refused and nothing is written.
    if (name.trimmed().isEmpty() || password.isEmpty()) {
        Dialogs().information(QStringLiteral("Informe o usuário e a senha do primeiro usuário"));
        return false;
    }
    // Level 3 equals HighestEditableLevel in the users window, so this first user can still be
    // opened in the editor there.
    AddUser(DMconexao::current().conexao, name.trimmed(), password, 3);
    m_firstUser = false;
    m_firstUserHint->setVisible(false);
    // The users list shares this dataset, so refreshing it shows the new row in any open list.
    SharedDataSet(QStringLiteral("CDScadUser")).refresh();
    return true;
}

void TfrmSenha::waitBeforeNextTry(int seconds)
{
    // A zero or negative delay leaves the button enabled.
    if (seconds <= 0) {
        return;
    }
    m_login->setEnabled(false);
    // For example, 5 seconds starts the timer at 5000 ms, and the button comes back when it fires.
    m_wait.start(seconds * 1000);
}

void TfrmSenha::Button1Click()
{
    // Still waiting after repeated failures: Enter does nothing either.
    if (!m_login->isEnabled()) {
        // The disabled button already blocks mouse clicks, but Enter reaches here through
        // eventFilter or keyPressEvent and must be stopped here too.
        return;
    }
    const QString name = m_user->text();
    const QString password = m_password->text();
    Connection &connection = DMconexao::current().conexao;
    try {
        // When the first user is created, the flow goes on into the normal check below with what
        // was typed.
        if (m_firstUser && !createFirstUser(name, password)) {
            return;
        }
        // Failures counted before a restart, or at another workstation.
        if (const int wait = LoginThrottle::secondsToWait(connection, name); wait > 0) {
            Dialogs().information(
                QStringLiteral("Muitas tentativas sem sucesso. Aguarde %1 segundo(s) e tente "
                               "novamente.")
                    .arg(wait));
            waitBeforeNextTry(wait);
            return;
        }
        const std::optional<UserRecord> user = CheckLogin(connection, name, password);
        if (!user) {
            Dialogs().information(QStringLiteral("Usuario ou Senha Invalido"));
            // failed records the failure and returns the delay; a delay of 0 leaves the button
            // enabled.
            waitBeforeNextTry(LoginThrottle::failed(connection, name));
            return;
        }
        // Clears the name's failure count.
        LoginThrottle::succeeded(connection, name);
        SetLoggedUser(user->id);
        WriteLoggedUser(user->name, user->level);
        Dialogs().information(QStringLiteral("Login Validado com Sucesso"));
        // Cleared so the hidden window keeps no password text.
        m_password->clear();
        openAfterLogin(user->level);
    } catch (const DbError &error) {
        Dialogs().error(error.message());
    }
}

void TfrmSenha::openAfterLogin(int level)
{
    // The login window stays alive as the main form, out of the way, so
    // nobody logs in a second time behind the main window.
    hide();
    // find gives null when no agenda window is registered, and the code then goes straight to the
    // after-login window.
    const RegisteredWindow *agenda = WindowRegistry::find(BillsAgendaWindow);
    // The agenda opens only for level 2 or higher and only when the startup option asks for it.
    if (level >= 2 && agenda && StartupOptionIsTrue(QLatin1String(StartupShowsBills))) {
        try {
            QWidget *window = agenda->create();
            window->setAttribute(Qt::WA_DeleteOnClose);
            // WA_DeleteOnClose makes closing the agenda destroy it, and destroyed then opens the
            // after-login window, so the two appear one after the other.
            connect(window, &QObject::destroyed, this, [this] { openAfterLoginWindow(this); });
            window->show();
            return;
        } catch (const std::exception &error) {
            // Without its agenda the user still gets the main window.
            Dialogs().error(QString::fromUtf8(error.what()));
        }
    }
    // Reached when the agenda does not apply or its creation threw.
    openAfterLoginWindow(this);
}

int RunLogin(DMconexao &module)
{
    Q_UNUSED(module);
    // The login window lives on this stack frame for the whole event loop; exec's exit code is
    // returned to the caller.
    TfrmSenha login;
    login.show();
    return QApplication::exec();
}
