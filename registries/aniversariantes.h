#pragma once
// "Aniversariantes do dia": the customers born on this day and month, shown
// at start-up. The shared customer list is narrowed while the window is open
// and gets its full query back when it closes.

#include <QDate>
#include <QDialog>

class ClientDataSet;
class DBGrid;

class TfrmListaAniversariante : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmListaAniversariante(QWidget *parent = nullptr,
                                     const QDate &today = QDate::currentDate());
    ~TfrmListaAniversariante() override;

    void DBGrid1DblClick();
    void ImprimirClick();

private:
    void setupUi();

    ClientDataSet &m_customers;
    DBGrid *m_grid = nullptr;
};
