#pragma once
// The login window, the program's main form: it stays alive behind every
// other window and closing it ends the program.

#include <QTimer>
#include <QWidget>

#include <functional>

class DMconexao;
class QLabel;
class QLineEdit;
class QPushButton;

class TfrmSenha : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmSenha(QWidget *parent = nullptr);

    // A database without users: what is typed becomes the first user, of
    // level 3, so nobody is locked out of a new installation.
    bool asksFirstUser() const { return m_firstUser; }

    void Button1Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setupUi();
    void FormCreate();
    bool createFirstUser(const QString &name, const QString &password);
    void waitBeforeNextTry(int seconds);
    void openAfterLogin(int level);

    QLineEdit *m_user;
    QLineEdit *m_password;
    QPushButton *m_login;
    QLabel *m_firstUserHint;
    QTimer m_wait;
    bool m_firstUser = false;
};

// What opens once the user is in (the main window); the program sets it, so
// this folder needs nothing from the layer above. It gets the login window.
void SetAfterLogin(std::function<void(QWidget *login)> open);

// Shows the login window and runs the program until it closes.
int RunLogin(DMconexao &module);
