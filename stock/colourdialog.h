#pragma once
// Registering the colours of the product current in the stock control
// window ("Cores disponiveis"): a colour row goes to the table at once, the
// product's new total waits to be saved with the product.

#include <QDialog>

class ClientDataSet;
class Connection;
class DBGrid;
class DBNavigator;
class QLabel;
class QLineEdit;
class QPushButton;

class Tcor : public QDialog
{
    Q_OBJECT

public:
    explicit Tcor(QWidget *parent = nullptr);
    ~Tcor() override;

    void Button1Click(); // INSERIR
    void Button2Click(); // ATUALIZAR
    void Button3Click(); // APAGAR
    void Edit3Exit();
    void UsarCorClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setupUi();
    void FormCreate();
    void setProductTotal();
    void updateInsertButton();
    bool isElastic() const;

    Connection &m_conexao;
    ClientDataSet &m_products;
    ClientDataSet &m_colours;
    QVariant m_product;
    QLineEdit *m_edit1;
    QLineEdit *m_edit2;
    QLineEdit *m_edit3;
    QLineEdit *m_edit4;
    QLineEdit *m_edit5;
    QLabel *m_caption1;
    QLabel *m_caption3;
    QLabel *m_caption4;
    QLabel *m_caption5;
    QPushButton *m_button1;
    QPushButton *m_button2;
    QPushButton *m_button3;
    DBGrid *m_dbGrid1;
    DBNavigator *m_navigator;
};
