/*
 * A filter dialog owned by the cash control window, with two dates that start on today, a movement
 * type and a cash type. FILTRAR turns the choices into plain values and hands them to
 * applyAdvancedFilter of the window that opened it. The click does not close the dialog, and the
 * choices stay as set, so another period or type can be tried at once.
 */
#include "cash/filtrowindow.h"

#include "cash/caixawindow.h"
#include "data/dmconexao.h"
#include "ui/actionguard.h"
#include "ui/datasetfill.h"
#include "ui/windowsetup.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The first item of the cash type list, meaning no filter on cash type.
const QString AllCashTypes = QStringLiteral("Todos os Caixas");

QDateEdit *datePicker(QWidget *parent, const char *name)
{
    auto *picker = new QDateEdit(QDate::currentDate(), parent);
    picker->setObjectName(QLatin1String(name));
    picker->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    picker->setCalendarPopup(true);
    return picker;
}

} // namespace

// The cash control window is both the parent and the target of every filter.
TfrmFiltro::TfrmFiltro(TfrmCaixa *caixa) : QDialog(caixa), m_caixa(caixa)
{
    setupUi();
    CentreWindow(this);
    ApplyWindowColour(this);
}

void TfrmFiltro::setupUi()
{
    setObjectName(QStringLiteral("frmFiltro"));
    setWindowTitle(QStringLiteral("Filtro Avançado"));
    m_start = datePicker(this, "DateTimePicker1");
    m_end = datePicker(this, "DateTimePicker2");

    auto *types = new QGroupBox(QStringLiteral("TIPO  DE CONTA"), this);
    types->setObjectName(QStringLiteral("RadioGroup1"));
    m_all = new QRadioButton(QStringLiteral("Todos"), types);
    m_credit = new QRadioButton(QStringLiteral("Credito"), types);
    m_debit = new QRadioButton(QStringLiteral("Debito"), types);
    m_all->setChecked(true);
    auto *typesLayout = new QVBoxLayout(types);
    for (QRadioButton *button : {m_all, m_credit, m_debit}) {
        typesLayout->addWidget(button);
    }

    m_cashType = new QComboBox(this);
    m_cashType->setObjectName(QStringLiteral("ComboBox1"));
    m_cashType->addItem(AllCashTypes);
    ClientDataSet &cashTypes = SharedDataSet(QStringLiteral("CDStipoCaixa"));
    // Types registered since the program started are offered too.
    cashTypes.refresh();
    FillComboBox(cashTypes, QStringLiteral("CAIXA"), QStringLiteral("ID"), m_cashType);

    auto *filter = new QPushButton(QStringLiteral("FILTRAR"), this);
    filter->setObjectName(QStringLiteral("Button1"));

    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("DATA INICIAL"), this), 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("DATA FINAL"), this), 0, 1);
    layout->addWidget(m_start, 1, 0);
    layout->addWidget(m_end, 1, 1);
    layout->addWidget(types, 2, 0, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("CAIXA"), this), 3, 0);
    layout->addWidget(m_cashType, 4, 0, 1, 2);
    layout->addWidget(filter, 5, 0, 1, 2);

    connect(filter, &QPushButton::clicked, this, Guarded(this, &TfrmFiltro::Button1Click));
}

void TfrmFiltro::Button1Click()
{
    const QString type = m_credit->isChecked()  ? QStringLiteral("Credito")
                         : m_debit->isChecked() ? QStringLiteral("Debito")
                                                : QStringLiteral("Todos");
    const QString cashType =
        m_cashType->currentIndex() <= 0 ? QString() : m_cashType->currentText();
    // The dates go as picked, with no check that the start comes before the end.
    m_caixa->applyAdvancedFilter(m_start->date(), m_end->date(), type, cashType);
}
