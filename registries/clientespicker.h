#pragma once
// "Clientes Cadastrados": the points of sale pick the sale's customer here.

#include <QDialog>

class ClientDataSet;
class DBGrid;

class TfrmClientes : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmClientes(QWidget *parent = nullptr);
    ~TfrmClientes() override;

    void PesquisarClick();
    void FecharClick();
    // Puts the customer into the current sale of the shared sale list.
    void DBGrid1DblClick();

private:
    void setupUi();

    ClientDataSet &m_customers;
    DBGrid *m_grid = nullptr;
};
