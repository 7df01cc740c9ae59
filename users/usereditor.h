#pragma once
// One user account: its name, a new password, its level; or its removal.

#include "data/clientdataset.h"

#include <QDialog>

class QLineEdit;

class TEdtUsuario : public QDialog
{
    Q_OBJECT

public:
    explicit TEdtUsuario(int userId, QWidget *parent = nullptr);

    void Button1Click();
    void Button2Click();

private:
    void setupUi();
    void FormCreate();

    int m_userId;
    ClientDataSet m_user;
    QLineEdit *m_name;
    QLineEdit *m_password;
    QLineEdit *m_level;
};
