#pragma once
// The hand-made entries of the cash control: a credit and a debit, twins
// that differ only in their caption and the posting they make.

#include "cash/cashbook.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CashEntryWindow : public QDialog
{
    Q_OBJECT

public:
    using Posting = CashPosting (*)(const QString &cashType, const QString &history,
                                    const QString &typedAmount);

    // "Lançar no Caixa": posts the entry, says so and empties the boxes for
    // the next one.
    void Button1Click();

protected:
    CashEntryWindow(QWidget *parent, const QString &name, const QString &caption, Posting posting);
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setupUi(const QString &name, const QString &caption);

    Posting m_posting;
    QComboBox *m_cashType = nullptr;
    QLineEdit *m_history = nullptr;
    QLineEdit *m_amount = nullptr;
    QPushButton *m_post = nullptr;
    QLabel *m_result = nullptr;
};

class TfrmCredito : public CashEntryWindow
{
    Q_OBJECT

public:
    explicit TfrmCredito(QWidget *parent = nullptr);
};

class TfrmDebito : public CashEntryWindow
{
    Q_OBJECT

public:
    explicit TfrmDebito(QWidget *parent = nullptr);
};
