#pragma once
// Where the database server is: kept for the backup and for the next start.

#include <QDialog>

class QLineEdit;

class TConfigRede : public QDialog
{
    Q_OBJECT

public:
    explicit TConfigRede(QWidget *parent = nullptr);

    void Button1Click();

private:
    void setupUi();
    void FormCreate();

    QLineEdit *m_ip;
    QLineEdit *m_path;
};
