#pragma once
// The two windows that move goods between an operation and the stock: the
// raw-material write-off and the finished pieces into stock.

#include <QDialog>

class ClientDataSet;
class DBGrid;
class QLabel;
class QPushButton;
struct WriteOffResult;
struct StockLaunch;

// "Finalizar Operação": writes the operation's raw material off when it is
// created, tells what it could not, then only closes.
class TFInalizarOp : public QDialog
{
    Q_OBJECT

public:
    explicit TFInalizarOp(int operationId, QWidget *parent = nullptr);
};

// The write-off of the production window's operation.
class TFInalizarOpFaccao : public TFInalizarOp
{
    Q_OBJECT

public:
    explicit TFInalizarOpFaccao(int operationId, QWidget *parent = nullptr);
};

// Tells the user what a write-off left undone, one box per line.
void ShowWriteOffResult(const WriteOffResult &result);

// "Lançar produção no estoque": per reference line, the transfers typed on
// the product's colours (or the pieces received) go into stock.
class TfrmProducaoEstoque : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmProducaoEstoque(int operationId, QWidget *parent = nullptr);

    void LancarClick();
    void ProductionColourDblClick();
    void DeleteColourKey();

protected:
    virtual void lineChanged();
    // Puts the current line into stock in the user's action.
    virtual StockLaunch launchLine(int lineId);
    bool eventFilter(QObject *watched, QEvent *event) override;

    int m_operation;
    ClientDataSet *m_lines;
    ClientDataSet *m_colours;
    ClientDataSet *m_productionColours;

private:
    QLabel *m_sentDate;
    QLabel *m_coloursTitle;
    QLabel *m_productionTitle;
    DBGrid *m_colourGrid;
    DBGrid *m_productionGrid;
};

// The production window's twin: no colours are added from the production,
// each stock colour is offered what its colour received and has not yet put
// into stock, and the new stock of each colour is told after the launch.
class TfrmProducaoEstoqueFaccao : public TfrmProducaoEstoque
{
    Q_OBJECT

public:
    explicit TfrmProducaoEstoqueFaccao(int operationId, QWidget *parent = nullptr);

protected:
    void lineChanged() override;
    StockLaunch launchLine(int lineId) override;
};
