#pragma once
// Copying colours from another product to the product current in the stock
// control window ("Localizar Cores"). The copies start without stock.

#include <QDialog>

class ClientDataSet;
class Connection;
class DBGrid;
class QLineEdit;
class QMenu;
class QPushButton;

class TfrmPesquisaCor : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmPesquisaCor(QWidget *parent = nullptr);
    ~TfrmPesquisaCor() override;

    void Button1Click(); // Busca por Codigo do Produto
    void Button2Click(); // ... : the list of products
    void Button3Click(); // INSERIR DADOS
    void DBGrid2DblClick();
    void DBGrid1CellClick(int row);
    void PorRefClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setupUi();
    void FormCreate();
    void loadColours(const QVariant &product);

    Connection &m_conexao;
    ClientDataSet *m_productList; // "select * from ESTOQUE "
    ClientDataSet *m_colourList;  // the chosen product's colours
    QVariant m_target;
    QLineEdit *m_edit1;
    QPushButton *m_button1;
    QPushButton *m_button2;
    QPushButton *m_button3;
    QMenu *m_search;
    DBGrid *m_dbGrid1;
    DBGrid *m_dbGrid2;
};
