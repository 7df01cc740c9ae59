#pragma once
// The product search of the points of sale: products for sale above their
// minimum stock, narrowed as the user types; choosing one asks the quantity
// and stores the line.

#include <QDialog>

class ClientDataSet;
class Connection;
class DBGrid;
class QLineEdit;
class QMenuBar;

class TfrmPesquisaProdutoVenda : public QDialog
{
    Q_OBJECT

public:
    TfrmPesquisaProdutoVenda(Connection &connection, ClientDataSet &items, int saleId,
                             QWidget *parent = nullptr);
    ~TfrmPesquisaProdutoVenda() override;

    ClientDataSet &products() { return *m_products; }
    // Typing in "Pesquisar".
    void Edit1Change(const QString &text);
    // "Por referência" and "Por produto": the first product starting with the answer.
    void PorReferenciaClick();
    void PorProdutoClick();
    // Enter or double-click: the line of the current product.
    void DBGrid1DblClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupUi();
    void FormCreate();
    void goToStart(const QString &field, const QString &prompt);

    Connection &m_connection;
    ClientDataSet &m_items;
    int m_saleId;
    ClientDataSet *m_products;
    QLineEdit *m_search;
    DBGrid *m_grid;
    QMenuBar *m_menu;
};
