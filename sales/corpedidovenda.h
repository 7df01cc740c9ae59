#pragma once
// The colour window of the points of sale: the current line's product in its
// colours, marked with a click or the space bar; choosing asks a quantity per
// marked colour (or one for all), completes the current line with the first
// colour and adds a line for each further one.

#include <QDialog>

class ClientDataSet;
class Connection;
class DBGrid;
class QCheckBox;
class QPushButton;

// The marks of a colour list (its STATUS column, the window's own copy, never
// stored), shared with the exchange's colour window: one row toggled, or
// every row set; the current row stays where it was.
void ToggleColourMark(ClientDataSet &colours, int row);
void MarkAllColours(ClientDataSet &colours, bool marked);

class TfrmCorPedidoVenda : public QDialog
{
    Q_OBJECT

public:
    // items stands on the line to complete; saleId is the sale it belongs to.
    TfrmCorPedidoVenda(Connection &connection, ClientDataSet &items, int saleId,
                       QWidget *parent = nullptr);
    ~TfrmCorPedidoVenda() override;

    // The window's own copy of the colours; the marks are never stored.
    ClientDataSet &colours() { return *m_colours; }
    void toggleMark(int row);
    // "Marcar todos": every mark takes the check box's state.
    void CheckBox1Click();
    // Choosing (double-click or Enter): the lines of the marked colours.
    void DBGrid1DblClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupUi();
    void FormCreate();
    void completeLine(int row, const QString &quantity, double price, const QString &priceText);
    void addLine(int row, const QString &quantity, double price, const QString &priceText);
    QString colourText(int row) const;

    Connection &m_connection;
    ClientDataSet &m_items;
    int m_saleId;
    int m_productId = 0;
    QString m_ref;
    ClientDataSet *m_colours;
    DBGrid *m_grid;
    QCheckBox *m_markAll;
    QCheckBox *m_sameQuantity;
    QPushButton *m_close;
};
