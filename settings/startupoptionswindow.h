#pragma once
// What the program shows at start-up: the payment agenda before the main
// window, and the birthdays of the day. For level 3 only.

#include <QDialog>

class DBCheckBox;

class TfrmConfigIni : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmConfigIni(QWidget *parent = nullptr);

    void Button1Click();

private:
    void setupUi();
    void FormCreate();

    DBCheckBox *m_bills;
    DBCheckBox *m_birthdays;
};
