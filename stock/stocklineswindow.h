#pragma once
// What the entry, exit and order windows share: the grid of their lines in
// the movement log (CDSacompanhamento), a new line completed when its
// reference is left, the colour choice, Up and Down saving the line, "," and
// "." as the decimal comma, and the product list and barcode reader that add
// lines. Each window is a thin class over this with its own texts.

#include "stock/stockdocument.h"

#include <QDialog>

class ClientDataSet;
class Connection;
class DBGrid;
struct DBGridColumn;

// Whose lines a companion window (colour, product list, reader) writes.
struct StockLineOwner
{
    StockDocumentKind kind = StockDocumentKind::Entry;
    int orderId = 0; // orders: ID_OP of every new line
};

// ID, TIPO, STATUS and, for an order, ID_OP of a new line.
void FillNewLineKeys(Connection &connection, ClientDataSet &log, const StockLineOwner &owner);

class StockLinesWindow : public QDialog
{
    Q_OBJECT

public:
    StockDocumentKind kind() const { return m_kind; }
    ClientDataSet &lines() { return m_log; }
    DBGrid *grid() const { return m_grid; }
    virtual StockLineOwner owner() const { return {m_kind, 0}; }

    // Leaving a cell of the grid: the line takes its product, and a product
    // with colours asks for them.
    void DBGrid1ColExit();
    // The colour window on the current line.
    void DBGrid1DblClick();
    // "Pesquisar Produto" and "Usar Leitor".
    void PesquisarProdutoClick();
    void UsarLeitorClick();

protected:
    StockLinesWindow(StockDocumentKind kind, QWidget *parent);
    ~StockLinesWindow() override;

    DBGrid *createGrid(const QList<DBGridColumn> &columns);
    // The pick list of the reference column: every product of CDSestoque.
    void fillReferencePickList();
    // Launched lines are history: nothing is completed or changed in list mode.
    virtual bool inListMode() const { return false; }
    // What follows the choice of colours; the entry and exit windows save
    // and total their lines.
    virtual void afterColourChoice() {}
    // A line was added or completed by the grid (the entry and exit windows
    // show today's date).
    virtual void lineStarted() {}
    // The order window puts its order into edit as lines change.
    virtual void linesChanged() {}
    // "Selecione uma COR" and the colour window for the current line.
    void askColour();
    void openColourWindow();
    // Stores the log's edits; a refused row's error is thrown.
    void applyLines();

    bool eventFilter(QObject *watched, QEvent *event) override;

    Connection &m_conexao;
    ClientDataSet &m_log;
    DBGrid *m_grid = nullptr;

private:
    void cellChanged(int currentColumn, int previousColumn);
    void saveLineAndMove();

    StockDocumentKind m_kind;
    bool m_busy = false;
};
