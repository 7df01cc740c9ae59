// A new bill to pay or to receive: every due date and document number is
// confirmed first, then the whole series is stored at once.
#include "accounts/billwindows.h"
#include "data/clientdataset.h"
#include "data/dmconexao.h"
#include "data/money.h"
#include "ui/actionguard.h"
#include "ui/datasetfill.h"
#include "ui/dialogs.h"
#include "ui/numberinput.h"
#include "ui/windowsetup.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// These are the ids of the type radio buttons and the values typeCaption maps; Fixed is skipped
// for receivables, so that group has no button with id 1.
enum Type { Single, Fixed, Instalments, Repeating };

// This gives the caption stored as the bill's expense; Repeating and any id not listed both fall
// to the default caption.
QString typeCaption(int type)
{
    switch (type) {
    case Single:
        return QStringLiteral("Única");
    case Fixed:
        return QStringLiteral("Fixa");
    case Instalments:
        return QStringLiteral("Parcelado");
    default:
        return QStringLiteral("Recorrente");
    }
}

} // namespace

// Keeps the kind, which supplies captions, the target table and whether Fixed is offered, plus the
// current data module's connection that saveClick writes through.
NewBillWindow::NewBillWindow(const BillKind &kind, QWidget *parent)
    : QDialog(parent), m_kind(kind), m_conexao(DMconexao::current().conexao)
{
    setupUi();
}

void NewBillWindow::setupUi()
{
    setWindowTitle(m_kind.newCaption);
    ApplyWindowColour(this);
    auto *layout = new QVBoxLayout(this);

    // Payables always title the party box "Credor"; receivables take the kind's own group caption.
    auto *party =
        new QGroupBox(m_kind.payables() ? QStringLiteral("Credor") : m_kind.partyGroup, this);
    party->setObjectName(QStringLiteral("RadioGroup1"));
    auto *partyLayout = new QFormLayout(party);
    m_partyGroup = new QButtonGroup(this);
    auto *general = new QRadioButton(QStringLiteral("Geral "), party);
    general->setObjectName(QStringLiteral("RadioGeral"));
    general->setChecked(true);
    auto *registered = new QRadioButton(m_kind.partyRadio, party);
    registered->setObjectName(QStringLiteral("RadioCadastro"));
    m_partyGroup->addButton(general, 0);
    m_partyGroup->addButton(registered, 1);
    m_name = new QLineEdit(party);
    m_name->setObjectName(QStringLiteral("EditNome"));
    m_party = new QComboBox(party);
    m_party->setObjectName(QStringLiteral("ComboParty"));
    m_party->setEnabled(false);
    // The combo is filled only when the kind's party dataset exists; otherwise it stays empty and
    // saveClick falls back to the typed name.
    if (DMconexao::current().has(m_kind.partyDataset)) {
        FillComboBox(OpenedShared(m_kind.partyDataset), QStringLiteral("NOME"),
                     QStringLiteral("ID"), m_party);
    }
    m_party->setCurrentIndex(-1);
    partyLayout->addRow(general, m_name);
    partyLayout->addRow(registered, m_party);
    // Only one party input is enabled at a time, but a disabled field keeps its text; saveClick
    // decides by the checked radio and by whether a party was picked.
    connect(m_partyGroup, &QButtonGroup::idClicked, this, [this](int id) {
        m_name->setEnabled(id == 0);
        m_party->setEnabled(id == 1);
    });
    layout->addWidget(party);

    auto *form = new QFormLayout;
    m_origin = new QLineEdit(this);
    m_origin->setObjectName(QStringLiteral("EditOrigem"));
    form->addRow(QStringLiteral("ORIGEM"), m_origin);
    m_document = new QLineEdit(this);
    m_document->setObjectName(QStringLiteral("EditDocumento"));
    form->addRow(QStringLiteral("NUMERO DO DOCUMENTO:"), m_document);
    m_entryDate = new QDateEdit(QDate::currentDate(), this);
    m_entryDate->setObjectName(QStringLiteral("DateEntrada"));
    m_entryDate->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    m_entryDate->setCalendarPopup(true);
    form->addRow(QStringLiteral("DATA ENTRADA"), m_entryDate);
    layout->addLayout(form);

    auto *types = new QGroupBox(QStringLiteral("TIPO DE CONTA"), this);
    types->setObjectName(QStringLiteral("RadioGroup2"));
    auto *typeLayout = new QHBoxLayout(types);
    m_types = new QButtonGroup(this);
    // Each button's id equals its enum value, so checkedId() in saveClick compares directly with
    // Single, Fixed, Instalments and Repeating.
    for (int type : {Single, Fixed, Instalments, Repeating}) {
        if (type == Fixed && !m_kind.payables()) {
            continue;
        }
        auto *button = new QRadioButton(typeCaption(type), types);
        button->setObjectName(QStringLiteral("RadioTipo%1").arg(type));
        m_types->addButton(button, type);
        typeLayout->addWidget(button);
    }
    connect(m_types, &QButtonGroup::idClicked, this, Guarded(this, &NewBillWindow::typeChosen));
    layout->addWidget(types);

    auto *details = new QFormLayout;
    m_frequency = new QComboBox(this);
    m_frequency->setObjectName(QStringLiteral("ComboFrequencia"));
    m_frequency->addItems(BillFrequencies());
    // Frequency stays disabled until a type other than Single is clicked; while it is disabled,
    // saveClick stores an empty frequency.
    m_frequency->setCurrentIndex(-1);
    m_frequency->setEnabled(false);
    details->addRow(QStringLiteral("FREQUÊNCIA"), m_frequency);
    m_value = new QLineEdit(this);
    m_value->setObjectName(QStringLiteral("EditValor"));
    SetNumberFormat(m_value, NumberFormat::money());
    connect(m_value, &QLineEdit::editingFinished, this, Guarded(this, &NewBillWindow::valueLeft));
    details->addRow(QStringLiteral("VALOR"), m_value);
    m_countLabel = new QLabel(QStringLiteral("PARCELAS"), this);
    m_countLabel->setObjectName(QStringLiteral("LabelParcelas"));
    m_count = new QSpinBox(this);
    m_count->setObjectName(QStringLiteral("SpinParcelas"));
    // Receivables' box has no lower limit and shows 0 until a type is chosen.
    m_count->setRange(m_kind.payables() ? 1 : -999, 999);
    m_count->setValue(m_kind.payables() ? 1 : 0);
    m_count->setEnabled(false);
    details->addRow(m_countLabel, m_count);
    m_paymentForm = new QComboBox(this);
    m_paymentForm->setObjectName(QStringLiteral("ComboForma"));
    m_paymentForm->addItems(PaymentForms());
    m_paymentForm->setCurrentIndex(-1);
    details->addRow(m_kind.paymentLabel, m_paymentForm);
    m_category = new QComboBox(this);
    m_category->setObjectName(QStringLiteral("ComboCategoria"));
    m_category->addItems(BillCategories());
    m_category->setCurrentIndex(-1);
    details->addRow(QStringLiteral("CATEGORIA"), m_category);
    // The due date is plain text, parsed only on save; it starts at today and after each save
    // shows the date following the stored series.
    m_dueDate = new QLineEdit(BrazilianDateText(QDate::currentDate()), this);
    m_dueDate->setObjectName(QStringLiteral("EditVencimento"));
    details->addRow(QStringLiteral("DATA VENCIMENTO"), m_dueDate);
    m_cashType = new QComboBox(this);
    m_cashType->setObjectName(QStringLiteral("ComboCaixa"));
    if (DMconexao::current().has(QStringLiteral("CDStipoCaixa"))) {
        FillComboBox(OpenedShared(QStringLiteral("CDStipoCaixa")), QStringLiteral("CAIXA"),
                     QStringLiteral("ID"), m_cashType);
    }
    m_cashType->setCurrentIndex(-1);
    details->addRow(QStringLiteral("CAIXA"), m_cashType);
    layout->addLayout(details);

    auto *buttons = new QHBoxLayout;
    m_save = new QPushButton(QStringLiteral("GRAVAR"), this);
    m_save->setObjectName(QStringLiteral("BtnGravar"));
    m_save->setEnabled(false);
    // Neither button is auto-default, so pressing Enter in a field presses neither GRAVAR nor
    // CANCELAR.
    m_save->setAutoDefault(false);
    auto *cancel = new QPushButton(QStringLiteral("CANCELAR"), this);
    cancel->setObjectName(QStringLiteral("BtnCancelar"));
    cancel->setAutoDefault(false);
    buttons->addWidget(m_save);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // GRAVAR is enabled only while a cash type is selected; it starts disabled because the combo
    // starts at index -1.
    connect(m_cashType, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_save->setEnabled(index >= 0); });
    connect(m_save, &QPushButton::clicked, this, Guarded(this, &NewBillWindow::saveClick));
    // Only Cancel closes the window; a successful save leaves it open for the next bill.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    CentreWindow(this);
}

void NewBillWindow::typeChosen(int type)
{
    // A count applies only to types that create several bills; Single and Fixed always store one.
    const bool instalments = type == Instalments || type == Repeating;
    m_count->setEnabled(instalments);
    m_frequency->setEnabled(type != Single);
    m_countLabel->setText(type == Repeating ? QStringLiteral("Nº DE REPETIÇÕES")
                                            : QStringLiteral("PARCELAS"));
    // Every type click resets the count to 1, which also replaces the receivables' initial 0 with
    // a valid count.
    m_count->setValue(1);
}

void NewBillWindow::valueLeft()
{
    // An empty field is left empty; any other text is parsed and rewritten in money format when
    // the user leaves it.
    if (!m_value->text().trimmed().isEmpty()) {
        m_value->setText(FormatMoney(ParseMoney(m_value->text())));
    }
}

void NewBillWindow::saveClick()
{
    // This is -1 until a type radio is checked, and none is checked when the window opens.
    const int type = m_types->checkedId();
    if (type < 0) {
        Dialogs().information(QStringLiteral("Escolha o TIPO DE CONTA."));
        return;
    }
    const QString valueText = m_value->text().trimmed();
    const NumberReading reading = ReadNumber(NumberFormat::money(), valueText);
    // The value must read as a number in money format and be above zero; otherwise the refusal
    // names the field and the text.
    if (!reading.isNumber() || reading.value <= 0) {
        Dialogs().information(
            NumberRefusal(QStringLiteral("VALOR"), valueText, NumberFormat::money()));
        m_value->setFocus();
        return;
    }
    QDate due = ParseBrazilianDate(m_dueDate->text().trimmed());
    if (!due.isValid()) {
        Dialogs().information(
            QStringLiteral("DATA VENCIMENTO: '%1' não é uma data.").arg(m_dueDate->text()));
        m_dueDate->setFocus();
        return;
    }
    const bool several = type == Instalments || type == Repeating;
    // For Single and Fixed the disabled spin box is ignored, so Fixed with the box showing 5 still
    // gives a count of 1.
    const int count = several ? m_count->value() : 1;
    // Checked before dividing: the receivables' box goes below 1.
    if (count < 1) {
        Dialogs().information(QStringLiteral("Informe %1 de 1 ou mais.")
                                  .arg(type == Repeating ? QStringLiteral("o Nº DE REPETIÇÕES")
                                                         : QStringLiteral("as PARCELAS")));
        m_count->setFocus();
        return;
    }

    Bill model;
    // The registered party is used only if its radio is checked and a row is picked; otherwise the
    // typed name is stored with responsible id 0.
    const bool registered = m_partyGroup->checkedId() == 1 && m_party->currentIndex() >= 0;
    model.name = registered ? m_party->currentText() : m_name->text();
    model.responsibleId = registered ? m_party->currentData().toInt() : 0;
    model.type = QStringLiteral("SAIDA");
    model.expense = typeCaption(type);
    model.origin = m_origin->text();
    model.entryDate = m_entryDate->date();
    model.frequency = m_frequency->isEnabled() ? m_frequency->currentText() : QString();
    model.paymentForm = m_paymentForm->currentText();
    model.cashType = m_cashType->currentText();
    model.category = m_category->currentText();
    model.status = 0;
    // The series is built from the model, the value, the count, the first due date and Repeat or
    // Split; its length decides how many bills are prompted for below.
    QList<Bill> bills =
        InstalmentSeries(model, reading.value, count, due,
                         type == Repeating ? SeriesKind::Repeat : SeriesKind::Split);

    // Every question first: a Cancel leaves nothing written.
    for (int i = 0; i < bills.size(); ++i) {
        // The first prompt proposes the due date from the form, and each later prompt proposes the
        // date that follows the previously confirmed one.
        const std::optional<QString> date = Dialogs().inputBox(
            QStringLiteral("Confirmar Data de Vencimento Nº%1").arg(i + 1),
            QStringLiteral(" Por favor confirme o vencimento "), BrazilianDateText(due));
        if (!date) {
            return;
        }
        QDate confirmed = ParseBrazilianDate(date->trimmed());
        if (!confirmed.isValid()) {
            // An unreadable answer becomes today's date instead of stopping the save.
            confirmed = QDate::currentDate();
        }
        const std::optional<QString> document = Dialogs().inputBox(
            QStringLiteral("Documento Nº%1").arg(i + 1),
            QStringLiteral(" Informe o Numero do Documento "), m_document->text());
        if (!document) {
            return;
        }
        bills[i].dueDate = confirmed;
        bills[i].document = *document;
        // Each next date chains from the confirmed one, so confirming 10/03 instead of 05/03 makes
        // the next proposal NextDueDate(10/03, frequency) and shifts every later bill.
        due = NextDueDate(confirmed, model.frequency);
    }
    // All bills go into the kind's table in one call, and only after every prompt has been
    // answered.
    InsertBills(m_conexao, m_kind.table, bills);
    // The field now shows the date after the last bill, so a following series continues from
    // there.
    m_dueDate->setText(BrazilianDateText(due));
    Dialogs().information(QStringLiteral("Conta Inserida com Sucesso!"));
}

// This is the payables window: a payables kind with Fixed offered and a minimum count of 1.
TfrmIncluirConta::TfrmIncluirConta(QWidget *parent) : NewBillWindow(PayablesKind(), parent)
{
    setObjectName(QStringLiteral("frmIncluirConta"));
}

// This is the receivables window: a receivables kind without the Fixed type and with the count box
// starting at 0.
TfrmIncluirContaR::TfrmIncluirContaR(QWidget *parent) : NewBillWindow(ReceivablesKind(), parent)
{
    setObjectName(QStringLiteral("frmIncluirContaR"));
}
