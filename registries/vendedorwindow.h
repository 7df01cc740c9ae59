#pragma once
// The sellers window: name, commission percentage and a free classification,
// typed straight into the grid. A new seller is stored as soon as the user
// leaves its first cell.

#include <QDialog>

class ClientDataSet;
class Connection;
class GridRegister;
class QPushButton;

class TfrmVendedor : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmVendedor(QWidget *parent = nullptr);
    ~TfrmVendedor() override;

    // "INCLUIR" adds a row with its ID; "GRAVAR" saves what was typed and
    // reloads the list. Failures are not shown.
    void Button1Click();
    // "APAGAR": deletes the current seller at once, without asking.
    void Button2Click();
    // A row being inserted gets its ID and is stored when the user moves to
    // another column.
    void DBGrid1ColEnter();

private:
    void setupUi();
    void CDSvendedorDataChange();

    Connection &m_conexao;
    ClientDataSet &m_sellers;
    GridRegister *m_register;
    QPushButton *m_print;
    QPushButton *m_sales;
};
