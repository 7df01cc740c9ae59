#pragma once
// "Cadastrar Conta Bancaria": the bank accounts the cheque registration
// reuses, typed straight into the grid.

#include <QDialog>

class ClientDataSet;
class Connection;
class DBGrid;

class TCadConta : public QDialog
{
    Q_OBJECT

public:
    explicit TCadConta(QWidget *parent = nullptr);

    // "Gravar".
    void Gravar1Click();
    // "Apagar": the current account.
    void Apagar1Click();
    // Leaving a cell of a row being inserted stores it.
    void DBGrid1ColExit();

private:
    void setupUi();
    bool store();

    Connection &m_conexao;
    ClientDataSet &m_accounts;
    DBGrid *m_grid = nullptr;
};
