#pragma once
// The weekly consumption forecasts of raw material, per product and per
// colour, each registered once per category it shows.

#include <QDialog>

class ClientDataSet;
class Connection;
class DBGrid;
class QLabel;
class QLineEdit;
class QRadioButton;

// What both forecast windows share: the product dataset of their own, the
// cycle label, the search and the "Ciclo de produção" entry.
class ForecastWindow : public QDialog
{
    Q_OBJECT

public:
    ClientDataSet &ClientDataSet1() { return *m_products; }
    DBGrid *productGrid() const { return m_dbGrid1; }

    virtual void Button1Click() = 0; // ATUALIZAR
    void Button2Click();             // Buscar
    void Ciclodeproducao1Click();

protected:
    ForecastWindow(const QString &caption, QWidget *parent);
    // The menu, label, search and button around the window's grids.
    void buildFrame(QWidget *grids, QLabel *hint = nullptr);
    void showCycle();
    void showCategory(const QString &category);
    double cycleDays() const;

    Connection &m_conexao;
    ClientDataSet *m_products;
    DBGrid *m_dbGrid1;
    QLabel *m_label1;
    QLineEdit *m_edit1;
    QRadioButton *m_byRef;
};

class TfrmPrev : public ForecastWindow
{
    Q_OBJECT

public:
    // Refreshes every product's forecast, then shows the category's.
    explicit TfrmPrev(const QString &category, QWidget *parent = nullptr);
    void Button1Click() override;
};

class TfrmPrevCor : public ForecastWindow
{
    Q_OBJECT

public:
    explicit TfrmPrevCor(const QString &category, QWidget *parent = nullptr);
    ClientDataSet &CDScor() { return *m_colours; }
    void Button1Click() override;
    // Every colour of the product gets the weekly production and the
    // consumption per piece typed, kept until "ATUALIZAR".
    void DBGrid2DblClick();

private:
    void loadColours();

    ClientDataSet *m_colours;
    DBGrid *m_dbGrid2;
};
