#pragma once
// "Solicitar Pedido": purchase orders to suppliers. The order is the current
// row of CDSpedido, its lines the "PEDIDO" lines of the movement log with
// its ID in ID_OP. Launching receives the goods into stock, may book the
// order as bills to pay and closes it, in one transaction.

#include "stock/stocklineswindow.h"

class ClientDataSet;
class DBComboBox;
class DBEdit;
class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TfrmPedido : public StockLinesWindow
{
    Q_OBJECT

public:
    explicit TfrmPedido(QWidget *parent = nullptr);
    ~TfrmPedido() override;

    StockLineOwner owner() const override;
    int currentOrderId() const;

    void NovoClick();
    bool AtualizarClick();
    void GerarPedidoClick();
    void LancarEstoqueClick();
    void ApagarItemClick();
    void ApagarPedidoClick();
    void PedidosClick();
    void ImprimirClick();
    // "Cadastrado" or "Não Cadastrado".
    void RadioGroup1Click();

private:
    void setupUi();
    void connectSignals();
    void FormCreate();
    // What follows a change of the current order.
    void CDSpedidoDataChange();
    void showLinesTotal();
    // Stores the order and its lines; a refused row's error is thrown.
    void storeOrder();
    bool registeredSupplier() const;
    void showOrder(int orderId);

    ClientDataSet &m_orders;
    int m_filteredOrder = -1;

    QGroupBox *m_supplierKind; // RadioGroup1
    QButtonGroup *m_supplierChoice;
    QComboBox *m_registered; // CBNome
    QLineEdit *m_name;       // EdtNome
    DBEdit *m_date;          // data
    DBEdit *m_forecast;      // prev
    DBEdit *m_term;          // prazo
    DBComboBox *m_cash;      // caixa
    QLineEdit *m_total;      // DBtotal
    QCheckBox *m_payables;   // CheckBox1
    QLabel *m_status;        // Label9
    QLabel *m_delivery;      // Label10
    QPushButton *m_new;
    QPushButton *m_generate;
    QPushButton *m_update;
    QPushButton *m_launch;
    QPushButton *m_deleteLine;
    QPushButton *m_deleteOrder;
    QAction *m_searchAction;
    QAction *m_ordersAction;
    QAction *m_printAction;
    QAction *m_readerAction;
};

// "Pedidos": every order; a double click shows that one in the order window.
class TfrmPesquisaPedido : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmPesquisaPedido(Connection &connection, QWidget *parent = nullptr);
    ClientDataSet &orders() { return *m_list; }
    void DBGrid1DblClick();

private:
    ClientDataSet *m_list;
    DBGrid *m_grid;
};
