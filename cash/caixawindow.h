#pragma once
// The cash control: the cash book's rows in view with their total, the
// day's opening amount, closing the open rows, hand-made credits and
// debits, the advanced filter and the print-out.

#include <QDate>
#include <QDialog>

class ClientDataSet;
class Connection;
class DBGrid;
class QLabel;
class QPushButton;

class TfrmCaixa : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmCaixa(QWidget *parent = nullptr);
    ~TfrmCaixa() override;

    // The opening steps: earlier open days offered for closing, then the
    // day's opening amount when the day has none, then the totals. Run once,
    // when the window first shows.
    void FormShow();
    // "Atualizar": writes the grid's edits and deletions.
    void Atualizar1Click();
    void Credito1Click();
    void Debito1Click();
    void Imprimir1Click();
    void FiltroAvancado1Click();
    // "Fechar Caixa": every open row, any date.
    void FecharCaixa1Click();
    // btnTotal: the cash total of the rows in view and the sales of the period.
    void btnTotalClick();

    // The advanced filter's choice: type "Todos", "Credito" or "Debito";
    // an empty cash type is every one.
    void applyAdvancedFilter(const QDate &from, const QDate &to, const QString &type,
                             const QString &cashType);
    // The texts the print-out copies.
    QString totalText() const;
    QStringList salesTexts() const;
    QString periodStart() const;
    QString periodEnd() const;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupUi();
    void closeEarlierDays();
    void openToday();
    void offerWithdrawal(const QString &defaultText);
    void deleteCurrentRow();
    QDate periodDate(const QLabel *label) const;

    Connection &m_conexao;
    ClientDataSet &m_caixa;
    DBGrid *m_grid = nullptr;
    QLabel *m_total = nullptr;
    QLabel *m_cheque = nullptr;
    QLabel *m_card = nullptr;
    QLabel *m_promissory = nullptr;
    QLabel *m_general = nullptr;
    QLabel *m_start = nullptr;
    QLabel *m_end = nullptr;
    QPushButton *m_totalButton = nullptr;
    bool m_opened = false;
};
