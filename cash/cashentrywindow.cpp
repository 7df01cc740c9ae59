/*
 * A dialog for one hand-made cash movement: it lists the cash types, takes a history and an
 * amount, checks that the amount reads as money, and posts the row built by the posting function
 * it was given. The credit and debit windows are this same dialog with a different caption and
 * posting function, so a change here reaches both.
 */
#include "cash/cashentrywindow.h"

#include "cash/cashsources.h"
#include "cash/moneysum.h"
#include "data/dmconexao.h"
#include "data/money.h"
#include "ui/actionguard.h"
#include "ui/datasetfill.h"
#include "ui/dialogs.h"
#include "ui/windowsetup.h"

#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CashEntryWindow::CashEntryWindow(QWidget *parent, const QString &name, const QString &caption,
                                 Posting posting)
    : QDialog(parent), m_posting(posting)
{
    setupUi(name, caption);
    CentreWindow(this);
    ApplyWindowColour(this);
}

void CashEntryWindow::setupUi(const QString &name, const QString &caption)
{
    setObjectName(name);
    setWindowTitle(caption);
    resize(380, 260);

    // The date is read once, at construction, so a window left open past midnight still shows the
    // day it opened.
    auto *date = new QLabel(BrazilianDateText(QDate::currentDate()), this);
    date->setObjectName(QStringLiteral("Label1"));
    m_cashType = new QComboBox(this);
    m_cashType->setObjectName(QStringLiteral("ComboBox1"));
    m_cashType->setEditable(false);
    ClientDataSet &types = SharedDataSet(QStringLiteral("CDStipoCaixa"));
    // Types registered since the program started are offered too.
    types.refresh();
    // The posting later receives the combo's current text as its cash type, not an ID.
    FillComboBox(types, QStringLiteral("CAIXA"), QStringLiteral("ID"), m_cashType);
    m_history = new QLineEdit(this);
    m_history->setObjectName(QStringLiteral("Edit1"));
    m_history->setMaxLength(70);
    m_amount = new QLineEdit(this);
    m_amount->setObjectName(QStringLiteral("Edit2"));
    m_post = new QPushButton(QStringLiteral("Lançar no Caixa"), this);
    m_post->setObjectName(QStringLiteral("Button1"));
    // Enabled only while the amount box holds text, kept so by the textChanged connection below.
    m_post->setEnabled(false);
    m_result = new QLabel(this);
    m_result->setObjectName(QStringLiteral("Label5"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Data:"), date);
    form->addRow(QStringLiteral("Caixa"), m_cashType);
    form->addRow(QStringLiteral("Histórico"), m_history);
    form->addRow(QStringLiteral("Valor"), m_amount);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_post);
    layout->addWidget(m_result);

    connect(m_amount, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_post->setEnabled(!text.isEmpty()); });
    connect(m_post, &QPushButton::clicked, this, Guarded(this, &CashEntryWindow::Button1Click));
}

void CashEntryWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CashEntryWindow::Button1Click()
{
    // Button1Click is public and can be called while the button is disabled, so the empty check is
    // repeated here.
    if (m_amount->text().isEmpty()) {
        return;
    }
    // ReadCents only validates here: "12,50" passes, and "abc" is refused with a message. The
    // posting function reads the typed text again on its own.
    if (!ReadCents(m_amount->text())) {
        Dialogs().information(
            QStringLiteral("'%1' não é um valor válido.").arg(m_amount->text().trimmed()));
        m_amount->setFocus();
        return;
    }
    PostToCashBook(DMconexao::current().conexao,
                   m_posting(m_cashType->currentText(), m_history->text(), m_amount->text()));
    // The success text stays until the next post, and the cash type stays selected, so several
    // entries can go to the same type.
    m_result->setText(QStringLiteral("Inserido Com Sucesso"));
    m_history->clear();
    m_amount->clear();
}

TfrmCredito::TfrmCredito(QWidget *parent)
    : CashEntryWindow(parent, QStringLiteral("frmCredito"), QStringLiteral("Lançamento - CREDITO"),
                      &CreditEntryPosting)
{
}

TfrmDebito::TfrmDebito(QWidget *parent)
    : CashEntryWindow(parent, QStringLiteral("frmDebito"), QStringLiteral("Lançamento - DEBITO"),
                      &DebitEntryPosting)
{
}
