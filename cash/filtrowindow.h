#pragma once
// "Filtro Avançado": a period, a type of movement and a cash type for the
// cash control's rows. It stays open for further filters.

#include <QDialog>

class QComboBox;
class QDateEdit;
class QRadioButton;
class TfrmCaixa;

class TfrmFiltro : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmFiltro(TfrmCaixa *caixa);

    // "FILTRAR".
    void Button1Click();

private:
    void setupUi();

    TfrmCaixa *m_caixa;
    QDateEdit *m_start = nullptr;
    QDateEdit *m_end = nullptr;
    QRadioButton *m_all = nullptr;
    QRadioButton *m_credit = nullptr;
    QRadioButton *m_debit = nullptr;
    QComboBox *m_cashType = nullptr;
};
