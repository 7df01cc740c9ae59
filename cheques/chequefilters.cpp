/*
 * Dialogs that narrow a cheque list window. The two date pickers pass a due-date period to
 * ChequeListWindow::filterByDueDate, and the CPF/CNPJ box passes its masked text to
 * filterByDocument. Each dialog calls accept() right after handing the values on, so the list is
 * refiltered before the dialog closes. TfrmFiltra and TfrmFiltra2 differ only in their object
 * name.
 */
#include "cheques/chequefilters.h"

#include "cheques/chequelistwindow.h"
#include "ui/actionguard.h"
#include "ui/editmask.h"
#include "ui/windowsetup.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

ChequeDateFilter::ChequeDateFilter(ChequeListWindow *list, const QString &name)
    : QDialog(list), m_list(list)
{
    setObjectName(name);
    setWindowTitle(QStringLiteral("Relatório"));
    // Both pickers start at today's date, so filtering without touching them asks for the cheques
    // due today alone.
    const auto picker = [this](const char *objectName) {
        auto *date = new QDateEdit(QDate::currentDate(), this);
        date->setObjectName(QLatin1String(objectName));
        date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        date->setCalendarPopup(true);
        return date;
    };
    m_start = picker("DateTimePicker1");
    m_end = picker("DateTimePicker2");
    auto *filter = new QPushButton(QStringLiteral("FILTRAR"), this);
    filter->setObjectName(QStringLiteral("Button1"));
    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("DATA INICIAL"), this), 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("DATA FINAL"), this), 0, 1);
    layout->addWidget(m_start, 1, 0);
    layout->addWidget(m_end, 1, 1);
    layout->addWidget(filter, 2, 0, 1, 2);
    connect(filter, &QPushButton::clicked, this, Guarded(this, &ChequeDateFilter::Button1Click));
    CentreWindow(this);
    ApplyWindowColour(this);
}

void ChequeDateFilter::Button1Click()
{
    // Both dates are handed on unchanged; the list window builds the filter and updates its total.
    m_list->filterByDueDate(m_start->date(), m_end->date());
    accept();
}

TfrmFiltra::TfrmFiltra(ChequeListWindow *list)
    : ChequeDateFilter(list, QStringLiteral("frmFiltra"))
{
}

TfrmFiltra2::TfrmFiltra2(ChequeListWindow *list)
    : ChequeDateFilter(list, QStringLiteral("frmFiltra2"))
{
}

TfrmFiltraCPF::TfrmFiltraCPF(ChequeListWindow *list) : QDialog(list), m_list(list)
{
    setObjectName(QStringLiteral("frmFiltraCPF"));
    setWindowTitle(QStringLiteral("Filtrar por CPF ou CNPJ"));
    auto *kind = new QGroupBox(QStringLiteral("  FILTRAR POR:  "), this);
    kind->setObjectName(QStringLiteral("RadioGroup1"));
    m_cpf = new QRadioButton(QStringLiteral("CPF"), kind);
    m_cnpj = new QRadioButton(QStringLiteral("CNPJ"), kind);
    m_cpf->setChecked(true);
    auto *kindLayout = new QHBoxLayout(kind);
    kindLayout->addWidget(m_cpf);
    kindLayout->addWidget(m_cnpj);
    m_document = new QLineEdit(this);
    m_document->setObjectName(QStringLiteral("MaskEdit1"));
    // CPF starts checked, so its mask is in place before the dialog is first shown.
    setMask(false);
    auto *filter = new QPushButton(QStringLiteral("Filtrar"), this);
    filter->setObjectName(QStringLiteral("Button1"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(kind);
    layout->addWidget(m_document);
    layout->addWidget(filter);
    // Switching the kind reapplies the mask, and setMask also clears whatever was typed for the
    // other kind.
    connect(m_cpf, &QRadioButton::clicked, this, [this] { setMask(false); });
    connect(m_cnpj, &QRadioButton::clicked, this, [this] { setMask(true); });
    connect(filter, &QPushButton::clicked, this, Guarded(this, &TfrmFiltraCPF::Button1Click));
    CentreWindow(this);
    ApplyWindowColour(this);
}

void TfrmFiltraCPF::setMask(bool cnpj)
{
    // The two layouts hold 11 digits for CPF and 14 for CNPJ; the ';1;_' tail is passed through
    // ConvertEditMask together with the mask.
    m_document->setInputMask(ConvertEditMask(cnpj ? QStringLiteral("00.000.000/0000-00;1;_")
                                                  : QStringLiteral("000.000.000-00;1;_"))
                                 .inputMask);
    // Clearing is needed because digits typed under one layout would not line up with the other's
    // separators.
    m_document->clear();
}

void TfrmFiltraCPF::Button1Click()
{
    // The text goes as the box returns it, separators included, and the list matches it by
    // equality against CPF_CNPJ.
    m_list->filterByDocument(m_document->text());
    accept();
}
