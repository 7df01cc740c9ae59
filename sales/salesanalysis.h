#pragma once
// The sales analysis: the best sellers, the annual chart of month sums, and
// the price levels that reprice the detailed point of sale's current sale.

#include "sales/salequeries.h"

#include <QDialog>

#include <memory>

class ClientDataSet;
class DBGrid;
class DBRadioGroup;
class QButtonGroup;
class QChart;
class QLabel;
class QPushButton;

class TfrmMaisVendidos : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmMaisVendidos(QWidget *parent = nullptr);
    ~TfrmMaisVendidos() override;

    ClientDataSet &rows() { return *m_rows; } // CDSVendidos
    // A click on a column title orders the rows by it, ascending.
    void sortBy(const QString &field);

private:
    void fill();

    QList<BestSeller> m_sellers;
    std::unique_ptr<ClientDataSet> m_rows;
    DBGrid *m_grid;
};

class TfrmVendaAnual : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmVendaAnual(QWidget *parent = nullptr);
    ~TfrmVendaAnual() override;

    QChart *chart() const { return m_chart; }
    ClientDataSet &months() { return *m_months; } // CDSvendas

private:
    std::unique_ptr<ClientDataSet> m_months;
    QLabel *m_period;
    QChart *m_chart;
};

// "Preços ": reprices every line of the sale from a price level.
class TfrmListaPrecosVend : public QDialog
{
    Q_OBJECT

public:
    TfrmListaPrecosVend(int saleId, QWidget *parent = nullptr);
    void Button1Click(); // ATUALIZAR PREÇOS

private:
    int m_saleId;
    QButtonGroup *m_levels; // RadioGroup1
};
