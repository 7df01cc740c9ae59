#pragma once
// The windows that add lines to a stock document: the colour choice, the
// product list and the barcode reader. One implementation each; the classes
// of the entry, exit and order windows differ only in their texts and in
// the lines they write (StockLineOwner).

#include "stock/stocklineswindow.h"

#include <QDialog>

class ClientDataSet;
class Connection;
class DBGrid;
class QCheckBox;
class QLineEdit;
class QTimer;

// Shows the companion of the document's kind, modally, and frees it.
int ShowColourWindow(Connection &connection, ClientDataSet &log, const StockLineOwner &owner,
                     QWidget *parent);
int ShowProductList(Connection &connection, ClientDataSet &log, const StockLineOwner &owner,
                    QWidget *parent);
int ShowBarcodeReader(Connection &connection, ClientDataSet &log, const StockLineOwner &owner,
                      QWidget *parent);

// The colours of the current line's product; Space or a click marks one,
// "Marcar todos" marks every one, Enter or a double click asks the
// quantities: the first marked colour completes the line being edited and
// each further one gets a line of its own.
class StockColourDialog : public QDialog
{
    Q_OBJECT

public:
    ClientDataSet &colours() { return *m_colours; }
    void toggleMark(int row);
    void CheckBox1Click();
    // Enter or double click.
    void DBGrid1DblClick();

protected:
    StockColourDialog(Connection &connection, ClientDataSet &log, const StockLineOwner &owner,
                      const QString &name, QWidget *parent);
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Answers
    {
        int quantity = 0;
        QString weight;
        QString cones;
        QString metresPerCone;
    };
    void setupUi(const QString &name);
    void FormCreate();
    std::optional<Answers> ask(int row);
    void fillLine(int row, const Answers &answers, bool withPrice);

    Connection &m_connection;
    ClientDataSet &m_log;
    StockLineOwner m_owner;
    std::optional<StockDocumentProduct> m_product;
    QString m_ref;
    ClientDataSet *m_colours;
    DBGrid *m_grid;
    QCheckBox *m_markAll;
};

class TfrmCorEntrada : public StockColourDialog
{
    Q_OBJECT
public:
    TfrmCorEntrada(Connection &connection, ClientDataSet &log, QWidget *parent = nullptr);
};

class TfrmCorPedidoSaida : public StockColourDialog
{
    Q_OBJECT
public:
    TfrmCorPedidoSaida(Connection &connection, ClientDataSet &log, QWidget *parent = nullptr);
};

class TfrmCorPedido : public StockColourDialog
{
    Q_OBJECT
public:
    TfrmCorPedido(Connection &connection, ClientDataSet &log, int orderId,
                  QWidget *parent = nullptr);
};

// "Pesquisar Produto": the products; a double click or Enter adds a line.
class StockProductList : public QDialog
{
    Q_OBJECT

public:
    void DBGrid1DblClick();

protected:
    StockProductList(Connection &connection, ClientDataSet &log, const StockLineOwner &owner,
                     const QString &name, QWidget *parent);
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Connection &m_connection;
    ClientDataSet &m_log;
    StockLineOwner m_owner;
    ClientDataSet &m_products;
    DBGrid *m_grid;
};

class TfrmPesquisaProdutoEntrada : public StockProductList
{
    Q_OBJECT
public:
    TfrmPesquisaProdutoEntrada(Connection &connection, ClientDataSet &log,
                               QWidget *parent = nullptr);
};

class TfrmPesquisaProdutoSaida : public StockProductList
{
    Q_OBJECT
public:
    TfrmPesquisaProdutoSaida(Connection &connection, ClientDataSet &log,
                             QWidget *parent = nullptr);
};

class TfrmPesquisaProduto : public StockProductList
{
    Q_OBJECT
public:
    TfrmPesquisaProduto(Connection &connection, ClientDataSet &log, int orderId,
                        QWidget *parent = nullptr);
};

// The barcode reader: the box is read once a second and at Enter; the
// product with that code becomes a line.
class StockBarcodeReader : public QDialog
{
    Q_OBJECT

public:
    void Timer1Timer();
    QTimer *timer() const { return m_timer; }

protected:
    StockBarcodeReader(Connection &connection, ClientDataSet &log, const StockLineOwner &owner,
                       const QString &name, QWidget *parent);
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void readCode(const QString &code);

    Connection &m_connection;
    ClientDataSet &m_log;
    StockLineOwner m_owner;
    QLineEdit *m_code;
    QTimer *m_timer;
    bool m_reading = false;
};

class TfrmLeitorEntrada : public StockBarcodeReader
{
    Q_OBJECT
public:
    TfrmLeitorEntrada(Connection &connection, ClientDataSet &log, QWidget *parent = nullptr);
};

class TfrmLeitorSaida : public StockBarcodeReader
{
    Q_OBJECT
public:
    TfrmLeitorSaida(Connection &connection, ClientDataSet &log, QWidget *parent = nullptr);
};

class TfrmLeitor : public StockBarcodeReader
{
    Q_OBJECT
public:
    TfrmLeitor(Connection &connection, ClientDataSet &log, int orderId, QWidget *parent = nullptr);
};
