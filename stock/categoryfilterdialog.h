#pragma once
// Shows only the products of one category in the stock control window
// ("Filtrar por Categoria"); it stays open for the next choice.

#include <QDialog>

class QComboBox;
class QPushButton;

class TfrmFiltraCategoriaEst : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmFiltraCategoriaEst(QWidget *parent = nullptr);
    ~TfrmFiltraCategoriaEst() override;

    void Button1Click(); // Filtrar

private:
    QComboBox *m_comboBox1;
    QPushButton *m_button1;
};
