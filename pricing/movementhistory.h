#pragma once
// The movement history of the stock control window's product, its filter
// dialog by type and dates, and its print-out. The filter stays on the
// shared log dataset when they close.

#include "reports/reportlayout.h"
#include "reports/reportpreview.h"

#include <QDialog>

class ClientDataSet;
class Connection;
class QComboBox;
class QDateEdit;
class QLabel;

class TfrmMovProduto : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmMovProduto(QWidget *parent = nullptr);
    void Imprimir1Click();
    void Filtrar1Click();

private:
    ClientDataSet &m_lines;
    QLabel *m_label1;
};

class TfrmFiltroMov : public QDialog
{
    Q_OBJECT

public:
    // totals: the history's label that shows the totals of some types.
    explicit TfrmFiltroMov(QLabel *totals, QWidget *parent = nullptr);
    void Button1Click(); // Filtrar

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    Connection &m_conexao;
    QLabel *m_totals;
    QComboBox *m_comboBox1;
    QDateEdit *m_dateTimePicker1;
    QDateEdit *m_dateTimePicker2;
};

ReportLayout MovementLayout(const QString &ref, const QString &item, double pieces);

class TfrmPrintMov : public ReportPreview
{
    Q_OBJECT

public:
    explicit TfrmPrintMov(QWidget *parent = nullptr);
};
