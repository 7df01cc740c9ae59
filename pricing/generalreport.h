#pragma once
// The general stock report over the shared product dataset, its filter
// dialog and its print-out. What they filter and sort stays for the stock
// control window.

#include "reports/reportdatasource.h"
#include "reports/reportlayout.h"
#include "reports/reportpreview.h"

#include <QDialog>

class ClientDataSet;
class Connection;
class DBGrid;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
struct StockTotals;

class TfrmRelGeral : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmRelGeral(QWidget *parent = nullptr);

    void Button1Click(); // Buscar
    void Button2Click(); // IMPRIMIR
    void Filtro1Click();
    void ExcluirClick(); // products without stock for more than six months
    void DBGrid1TitleClick(const QString &field);
    void DBGrid1DblClick();
    void countPieces();

private:
    Connection &m_conexao;
    ClientDataSet &m_products;
    DBGrid *m_dbGrid1;
    QLabel *m_label2;
    QLineEdit *m_edit1;
};

class TfrmFiltroRel : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmFiltroRel(QWidget *parent = nullptr);
    void Button1Click(); // FILTRAR

private:
    QComboBox *m_comboBox1;
    QCheckBox *m_checkBox1;
};

// Totals first, then the page: the level decides whether money is printed.
ReportLayout GeneralReportLayout(const StockTotals &totals, int level);

class TPrintGeral : public ReportPreview
{
    Q_OBJECT

public:
    explicit TPrintGeral(QWidget *parent = nullptr);
};
