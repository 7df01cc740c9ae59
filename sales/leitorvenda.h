#pragma once
// The barcode reader of the points of sale. The scanner types the code into
// the box and ends with Enter; once a second the box is read, and the
// product with that code becomes a line of the sale.

#include <QDialog>

class ClientDataSet;
class Connection;
class QLineEdit;
class QPushButton;
class QTimer;

class TfrmLeitorVenda : public QDialog
{
    Q_OBJECT

public:
    TfrmLeitorVenda(Connection &connection, ClientDataSet &items, int saleId,
                    QWidget *parent = nullptr);
    ~TfrmLeitorVenda() override;

    // Reads the box when it holds a code.
    void Timer1Timer();
    QTimer *timer() const { return m_timer; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupUi();
    void readCode(const QString &code);

    Connection &m_connection;
    ClientDataSet &m_items;
    int m_saleId;
    QLineEdit *m_code;
    QPushButton *m_close;
    QTimer *m_timer;
    bool m_reading = false;
};
