#pragma once
// "Cadastrar Cheque": registers a cheque received or issued and, when asked,
// the bill behind it. The points of sale open it after a sale paid by cheque.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TfrmCaCheque : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmCaCheque(QWidget *parent = nullptr);

    // "REGISTRAR".
    void Button1Click();
    // "...": the panel choosing between the suppliers and the customers.
    void Button2Click();
    void FornecedorClick();
    void ClientesClick();
    // "CHEQUES RECEBIDOS" and "CHEQUES ENVIADOS".
    void bttodosClick();
    void Button3Click();
    // Menu "Usar Conta" and "Cadastrar Conta".
    void UsarConta1Click();
    void CadastrarConta1Click();
    // Leaving the amount rewrites it as R$ 1234,50.
    void Edit8Exit();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setupUi();
    void setDocumentMask(bool cnpj);
    void choosePerson(bool suppliers);

    QRadioButton *m_received = nullptr;
    QRadioButton *m_issued = nullptr;
    QComboBox *m_bank = nullptr;
    QLineEdit *m_agency = nullptr;
    QLineEdit *m_account = nullptr;
    QLineEdit *m_number = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_responsible = nullptr;
    QRadioButton *m_cpf = nullptr;
    QRadioButton *m_cnpj = nullptr;
    QLineEdit *m_document = nullptr;
    QDateEdit *m_due = nullptr;
    QLineEdit *m_amount = nullptr;
    QLineEdit *m_leftDate = nullptr;
    QLineEdit *m_addressee = nullptr;
    QLineEdit *m_since = nullptr;
    QLineEdit *m_situation = nullptr;
    QCheckBox *m_launch = nullptr;
    QLineEdit *m_responsibleId = nullptr;
    QPushButton *m_register = nullptr;
    QGroupBox *m_personPanel = nullptr;
};
