#pragma once
// The user accounts: a new user is typed here, an existing one is opened
// in the user editor with a double click.

#include <QDialog>

class DBGrid;
class QLineEdit;

class TfrmCadUsuario : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmCadUsuario(QWidget *parent = nullptr);

    void Button1Click();
    void DBGrid1DblClick();

private:
    void setupUi();
    void FormCreate();

    QLineEdit *m_name;
    QLineEdit *m_password;
    QLineEdit *m_level;
    DBGrid *m_grid;
};

// The users list shows this instead of any password.
inline const char *const HiddenPassword = "*****";
