#pragma once
// The exchange of goods of the detailed point of sale's current sale: the
// sale's lines, each line's exchange rows, the product picker, and the
// colour of a product taken (TfrmCorTrocaVenda).

#include <QDialog>

#include <optional>

class ClientDataSet;
class Connection;
class DBGrid;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QWidget;

class TfrmTrocaProd : public QDialog
{
    Q_OBJECT

public:
    TfrmTrocaProd(Connection &connection, int saleId, QWidget *parent = nullptr);
    ~TfrmTrocaProd() override;

    void Button1Click();   // Trocar Mercadoria: shows the picker
    void Button2Click();   // Finalizar
    void Button3Click();   // Atualizar
    void pickProduct();    // double click in the picker: records an exchange
    void deleteExchange(); // Delete in the history grid
    void Edit1Change();    // Pesquisar:

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followLine();
    void followExchange();
    bool storeEdits();

    Connection &m_connection;
    int m_saleId;
    ClientDataSet &m_items;
    ClientDataSet &m_history;
    ClientDataSet &m_products;
    DBGrid *m_lines;         // DBGrid1
    DBGrid *m_exchanges;     // DBGrid2
    QWidget *m_picker;       // Panel1
    DBGrid *m_productGrid;   // DBGrid3
    QLineEdit *m_search;     // Edit1
    QPushButton *m_exchange; // Button1
    QPushButton *m_finish;   // Button2
    QPushButton *m_update;   // Button3
};

class TfrmCorTrocaVenda : public QDialog
{
    Q_OBJECT

public:
    TfrmCorTrocaVenda(Connection &connection, int productId, QWidget *parent = nullptr);
    ~TfrmCorTrocaVenda() override;

    ClientDataSet &colours() { return *m_colours; }
    void toggleMark(int row);
    void CheckBox1Click();
    // Double click or Enter: the first marked colour, when there is one.
    void choose();
    std::optional<int> chosenColour() const { return m_chosen; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ClientDataSet *m_colours;
    DBGrid *m_grid;
    QCheckBox *m_markAll;
    std::optional<int> m_chosen;
};
