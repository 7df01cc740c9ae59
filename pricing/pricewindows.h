#pragma once
// The alternative prices of a product ("Preços") and the general sale price
// update of a sector.

#include <QDialog>

class ClientDataSet;
class Connection;
class QComboBox;
class QLineEdit;

class TfrmPrecoEst : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmPrecoEst(QWidget *parent = nullptr);

    // "ATUALIZAR": the product's one price row, created when it has none.
    void Button1Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    Connection &m_conexao;
    ClientDataSet &m_prices; // CDSprecoVend
    QVariant m_product;
};

class Tatualiza_geral : public QDialog
{
    Q_OBJECT

public:
    explicit Tatualiza_geral(QWidget *parent = nullptr);

    void Button1Click(); // ATUALIZAR
    // Closing closes the stock control window too, so it shows the new prices.
    void done(int result) override;

private:
    Connection &m_conexao;
    QLineEdit *m_edit1;
    QComboBox *m_comboBox1;
};
