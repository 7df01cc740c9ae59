#pragma once
// The filters of the cheque lists: by due date (received and issued
// cheques, twins) and by the CPF or CNPJ of the received cheques.

#include <QDialog>

class ChequeListWindow;
class QDateEdit;
class QLineEdit;
class QRadioButton;

class ChequeDateFilter : public QDialog
{
    Q_OBJECT

public:
    // "FILTRAR": the cheques due in the period.
    void Button1Click();

protected:
    ChequeDateFilter(ChequeListWindow *list, const QString &name);

private:
    ChequeListWindow *m_list;
    QDateEdit *m_start = nullptr;
    QDateEdit *m_end = nullptr;
};

class TfrmFiltra : public ChequeDateFilter
{
    Q_OBJECT

public:
    explicit TfrmFiltra(ChequeListWindow *list);
};

class TfrmFiltra2 : public ChequeDateFilter
{
    Q_OBJECT

public:
    explicit TfrmFiltra2(ChequeListWindow *list);
};

class TfrmFiltraCPF : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmFiltraCPF(ChequeListWindow *list);
    // "Filtrar": the cheques of that document, mask characters included.
    void Button1Click();

private:
    void setMask(bool cnpj);

    ChequeListWindow *m_list;
    QRadioButton *m_cpf = nullptr;
    QRadioButton *m_cnpj = nullptr;
    QLineEdit *m_document = nullptr;
};
