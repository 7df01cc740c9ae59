#pragma once
// The payment agenda: open bills to pay and to receive due today or
// earlier, with their count and total, and the bills of both kinds due on
// one day ahead. The login shows it first when the start-up option asks.

#include <QWidget>

class ClientDataSet;
class DBGrid;
class QLabel;
class QSpinBox;

class TAgendaPag : public QWidget
{
    Q_OBJECT

public:
    explicit TAgendaPag(QWidget *parent = nullptr);

    void updateClick();      // "Atualizar"
    void payablesClick();    // "Contas a pagar"
    void receivablesClick(); // "Contas a receber"
    // Lists, counts, totals and the overdue warning as of today.
    void reload(bool warn);

    ClientDataSet &payables() { return *m_payables; }
    ClientDataSet &receivables() { return *m_receivables; }
    ClientDataSet &coming() { return *m_coming; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setupUi();
    void showComing(int days);

    ClientDataSet *m_payables;
    ClientDataSet *m_receivables;
    ClientDataSet *m_coming;
    QLabel *m_payCount = nullptr;
    QLabel *m_payTotal = nullptr;
    QLabel *m_receiveCount = nullptr;
    QLabel *m_receiveTotal = nullptr;
    QSpinBox *m_days = nullptr;
};

// "R$ 1234,50": the agenda's totals, without thousands separators.
QString AgendaTotalText(qint64 cents);
