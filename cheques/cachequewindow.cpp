/*
 * Runs the cheque registration dialog. setupUi builds the boxes, a person panel and the menu, and
 * wires each button and menu action through Guarded to a handler. The register handler copies
 * every box into a ChequeRegistration, asks for the origin and whether to create the bill, and
 * passes it to RegisterCheque on the current connection. A hidden box carries the id of the person
 * picked from the supplier or customer lists. The document box switches between a CPF mask, a CNPJ
 * mask, and no mask when a person's stored document is copied in.
 */
#include "cheques/cachequewindow.h"

#include "cheques/cadconta.h"
#include "cheques/chequedata.h"
#include "cheques/chequelistwindow.h"
#include "cheques/chequelookups.h"
#include "data/dmconexao.h"
#include "data/money.h"
#include "ui/actionguard.h"
#include "ui/dialogs.h"
#include "ui/editmask.h"
#include "ui/windowregistry.h"
#include "ui/windowsetup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

SC_REGISTER_WINDOW("Financeiro/Controle de Cheque", TfrmCaCheque);

namespace {

// Creates a line edit owned by the parent, with an object name and a maximum length in characters.
QLineEdit *edit(QWidget *parent, const char *name, int maxLength)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setMaxLength(maxLength);
    return box;
}

void setEditMask(QLineEdit *box, const QString &mask)
{
    // The mask text is converted by ConvertEditMask, and only the inputMask part of the result is
    // set on the box.
    box->setInputMask(ConvertEditMask(mask).inputMask);
}

} // namespace

TfrmCaCheque::TfrmCaCheque(QWidget *parent) : QDialog(parent)
{
    setupUi();
    CentreWindow(this);
    ApplyWindowColour(this);
    // Each shared cheque dataset is opened only when it is not already active, so a dataset
    // another window holds open is left as it is.
    for (const QString &name : {QStringLiteral("CDSrecebido"), QStringLiteral("CDSenviado")}) {
        ClientDataSet &cheques = SharedDataSet(name);
        if (!cheques.isActive()) {
            cheques.open();
        }
    }
}

void TfrmCaCheque::setupUi()
{
    setObjectName(QStringLiteral("frmCaCheque"));
    setWindowTitle(QStringLiteral("Cadastrar Cheque"));

    auto *menu = new QMenuBar(this);
    QAction *useAccount = menu->addAction(QStringLiteral("Usar Conta"));
    useAccount->setObjectName(QStringLiteral("UsarConta1"));
    QAction *newAccount = menu->addAction(QStringLiteral("Cadastrar Conta"));
    newAccount->setObjectName(QStringLiteral("CadastrarConta1"));

    auto *kind = new QGroupBox(QStringLiteral(" CHEQUE "), this);
    kind->setObjectName(QStringLiteral("rdtipo"));
    m_received = new QRadioButton(QStringLiteral("Recebido"), kind);
    m_received->setObjectName(QStringLiteral("rdRecebido"));
    m_issued = new QRadioButton(QStringLiteral("Enviado"), kind);
    m_issued->setObjectName(QStringLiteral("rdEnviado"));
    auto *kindLayout = new QHBoxLayout(kind);
    kindLayout->addWidget(m_received);
    kindLayout->addWidget(m_issued);

    m_bank = new QComboBox(this);
    m_bank->setObjectName(QStringLiteral("ComboBox1"));
    m_bank->setEditable(true);
    m_bank->addItems({QStringLiteral("Bradesco"), QStringLiteral("Banco do Brasil"),
                      QStringLiteral("BMG"), QStringLiteral("Caixa Econômica"),
                      QStringLiteral("Citi"), QStringLiteral("Itaú"), QStringLiteral("HSBC"),
                      QStringLiteral("Santander"), QStringLiteral("Votorantim")});
    // Index -1 leaves the bank empty until one is picked or typed. The combo is editable, so a
    // bank outside the list can be typed, up to 30 characters.
    m_bank->setCurrentIndex(-1);
    m_bank->lineEdit()->setMaxLength(30);
    m_agency = edit(this, "Edit2", 30);
    m_account = edit(this, "Edit3", 30);
    m_number = edit(this, "Edit4", 100);
    m_name = edit(this, "Edit5", 150);
    m_responsible = edit(this, "Edit6", 70);
    m_cpf = new QRadioButton(QStringLiteral("CPF"), this);
    m_cpf->setObjectName(QStringLiteral("Rd1"));
    m_cnpj = new QRadioButton(QStringLiteral("CNPJ"), this);
    m_cnpj->setObjectName(QStringLiteral("Rd2"));
    m_document = edit(this, "MaskEdit1", 25);
    m_due = new QDateEdit(QDate::currentDate(), this);
    m_due->setObjectName(QStringLiteral("DateTimePicker1"));
    m_due->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    m_due->setCalendarPopup(true);
    m_amount = edit(this, "Edit8", 20);
    m_leftDate = edit(this, "MaskEdit2", 10);
    // Button1Click reads this box with ParseBrazilianDate; when the result is not a valid date,
    // RegisterCheque uses the registration day.
    setEditMask(m_leftDate, QStringLiteral("00/00/0000;1;_"));
    m_addressee = edit(this, "Edit10", 100);
    m_since = edit(this, "EdtDesde", 50);
    m_situation = edit(this, "Edit11", 20);
    m_launch = new QCheckBox(QStringLiteral("Lançar no Financeiro"), this);
    m_launch->setObjectName(QStringLiteral("CheckBox1"));
    m_responsibleId = edit(this, "Edit7", 12);
    // The hidden id starts at 0, which reads as a number, so a cheque can be registered without
    // picking a person; choosePerson overwrites it with the chosen person's id.
    m_responsibleId->setText(QStringLiteral("0"));
    m_responsibleId->hide();

    m_register = new QPushButton(QStringLiteral("REGISTRAR"), this);
    m_register->setObjectName(QStringLiteral("Button1"));
    // The button stays disabled until one of the two kind buttons is toggled. autoDefault is off
    // on the buttons so that pressing Enter in a box does not press one.
    m_register->setEnabled(false);
    m_register->setAutoDefault(false);
    auto *people = new QPushButton(QStringLiteral("..."), this);
    people->setObjectName(QStringLiteral("Button2"));
    people->setAutoDefault(false);
    auto *receivedList = new QPushButton(QStringLiteral("CHEQUES RECEBIDOS"), this);
    receivedList->setObjectName(QStringLiteral("bttodos"));
    receivedList->setAutoDefault(false);
    auto *issuedList = new QPushButton(QStringLiteral("CHEQUES ENVIADOS"), this);
    issuedList->setObjectName(QStringLiteral("Button3"));
    issuedList->setAutoDefault(false);

    m_personPanel = new QGroupBox(QStringLiteral("Selecione uma opção:"), this);
    m_personPanel->setObjectName(QStringLiteral("Panel1"));
    auto *suppliers = new QPushButton(QStringLiteral("Fornecedor"), m_personPanel);
    suppliers->setObjectName(QStringLiteral("btFornecedor"));
    auto *customers = new QPushButton(QStringLiteral("Clientes"), m_personPanel);
    customers->setObjectName(QStringLiteral("btClientes"));
    auto *panelLayout = new QHBoxLayout(m_personPanel);
    panelLayout->addWidget(suppliers);
    panelLayout->addWidget(customers);
    // Button2Click toggles this panel, and choosePerson hides it again.
    m_personPanel->hide();

    auto *grid = new QGridLayout;
    int row = 0;
    // Puts a caption in the current row and its widget in the row below, in the given column and
    // span; callers advance row by 2 after each line of fields.
    const auto add = [&](const QString &caption, QWidget *widget, int column = 0, int span = 1) {
        grid->addWidget(new QLabel(caption, this), row, column, 1, span);
        grid->addWidget(widget, row + 1, column, 1, span);
    };
    add(QStringLiteral("BANCO"), m_bank, 0);
    add(QStringLiteral("AGÊNCIA"), m_agency, 1);
    add(QStringLiteral("CONTA"), m_account, 2);
    add(QStringLiteral("Nº CHEQUE"), m_number, 3);
    row += 2;
    add(QStringLiteral("NOME"), m_name, 0, 2);
    add(QStringLiteral("RESPONSAVEL"), m_responsible, 2, 1);
    // The "..." button has no caption, so it sits in the widget row beside RESPONSAVEL.
    grid->addWidget(people, row + 1, 3);
    row += 2;
    auto *documentKind = new QHBoxLayout;
    documentKind->addWidget(m_cpf);
    documentKind->addWidget(m_cnpj);
    // The CPF/CNPJ buttons take the caption row above the document box, which spans two columns.
    grid->addLayout(documentKind, row, 0);
    grid->addWidget(m_document, row + 1, 0, 1, 2);
    add(QStringLiteral("VENCIMENTO"), m_due, 2);
    add(QStringLiteral("VALOR"), m_amount, 3);
    row += 2;
    add(QStringLiteral("DATA DE SAIDA"), m_leftDate, 0);
    add(QStringLiteral("DESTINATARIO"), m_addressee, 1);
    add(QStringLiteral("CLIENTE DESDE"), m_since, 2);
    add(QStringLiteral("SITUAÇÃO DO CHEQUE"), m_situation, 3);
    row += 2;

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_launch);
    buttons->addStretch();
    buttons->addWidget(m_register);
    buttons->addWidget(receivedList);
    buttons->addWidget(issuedList);

    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menu);
    layout->addWidget(kind);
    layout->addLayout(grid);
    layout->addWidget(m_personPanel);
    layout->addLayout(buttons);

    // toggled fires both when a button is checked and when it is unchecked. Either way a kind has
    // been chosen, so the handler only enables the button.
    const auto kindChosen = [this] { m_register->setEnabled(true); };
    connect(m_received, &QRadioButton::toggled, this, kindChosen);
    connect(m_issued, &QRadioButton::toggled, this, kindChosen);
    connect(m_cpf, &QRadioButton::clicked, this, [this] { setDocumentMask(false); });
    connect(m_cnpj, &QRadioButton::clicked, this, [this] { setDocumentMask(true); });
    connect(m_amount, &QLineEdit::editingFinished, this, Guarded(this, &TfrmCaCheque::Edit8Exit));
    connect(m_register, &QPushButton::clicked, this, Guarded(this, &TfrmCaCheque::Button1Click));
    connect(people, &QPushButton::clicked, this, Guarded(this, &TfrmCaCheque::Button2Click));
    connect(suppliers, &QPushButton::clicked, this, Guarded(this, &TfrmCaCheque::FornecedorClick));
    connect(customers, &QPushButton::clicked, this, Guarded(this, &TfrmCaCheque::ClientesClick));
    connect(receivedList, &QPushButton::clicked, this, Guarded(this, &TfrmCaCheque::bttodosClick));
    connect(issuedList, &QPushButton::clicked, this, Guarded(this, &TfrmCaCheque::Button3Click));
    connect(useAccount, &QAction::triggered, this, Guarded(this, &TfrmCaCheque::UsarConta1Click));
    connect(newAccount, &QAction::triggered, this,
            Guarded(this, &TfrmCaCheque::CadastrarConta1Click));
}

void TfrmCaCheque::keyPressEvent(QKeyEvent *event)
{
    // Escape rejects the dialog directly; every other key keeps the dialog's default handling.
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmCaCheque::setDocumentMask(bool cnpj)
{
    // Changing the mask clears the box, so a document typed under the other mask, or copied in
    // without one, does not stay.
    setEditMask(m_document, cnpj ? QStringLiteral("##.###.###/####-##;1;_")
                                 : QStringLiteral("###.###.###-##;1;_"));
    m_document->clear();
}

void TfrmCaCheque::Edit8Exit()
{
    // A blank amount stays blank. Anything else is rewritten by ChequeAmountText, so a text that
    // is no number becomes R$ 0,00.
    if (!m_amount->text().trimmed().isEmpty()) {
        m_amount->setText(ChequeAmountText(m_amount->text()));
    }
}

void TfrmCaCheque::Button1Click()
{
    // With no kind chosen there is nothing to register, and no message is shown.
    if (!m_received->isChecked() && !m_issued->isChecked()) {
        return;
    }
    ChequeRegistration cheque;
    cheque.kind = m_received->isChecked() ? ChequeKind::Received : ChequeKind::Issued;
    cheque.bank = m_bank->currentText().trimmed();
    cheque.agency = m_agency->text().trimmed();
    cheque.account = m_account->text().trimmed();
    cheque.number = m_number->text().trimmed();
    cheque.name = m_name->text().trimmed();
    cheque.responsible = m_responsible->text().trimmed();
    // A mask shows its literals even when nothing was typed; a document
    // copied from a person's record has no mask.
    const QString typedDocument =
        m_document->inputMask().isEmpty()
            ? m_document->text().trimmed()
            : MaskedInput(m_document->inputMask(), m_document->displayText());
    // When only mask literals are present, the document is stored empty; otherwise the whole text
    // is kept, literals included.
    cheque.document = typedDocument.isEmpty() ? QString() : m_document->text().trimmed();
    cheque.dueDate = m_due->date();
    cheque.amount = m_amount->text();
    cheque.leftDate = ParseBrazilianDate(m_leftDate->text());
    cheque.addressee = m_addressee->text().trimmed();
    cheque.since = m_since->text().trimmed();
    cheque.situation = m_situation->text().trimmed();
    cheque.responsibleId = m_responsibleId->text();
    // The person id must read as an integer. RegisterCheque makes the same check and throws
    // ChequeRefused, which is caught below with the same message.
    bool isNumber = false;
    cheque.responsibleId.trimmed().toInt(&isNumber);
    if (!isNumber) {
        Dialogs().information(QStringLiteral("Preencha todos os campos"));
        return;
    }
    const QString prompt = QStringLiteral("Informe a origem ");
    // Cancelling the origin prompt registers nothing. An empty answer is accepted, and the
    // cheque's ORIGEM is then written as null.
    const std::optional<QString> origin = Dialogs().inputBox(prompt, prompt, QString());
    if (!origin) {
        return;
    }
    cheque.origin = origin->trimmed();
    // The confirmation is asked only when the checkbox is ticked; answering no registers the
    // cheque without its bill.
    cheque.createBill =
        m_launch->isChecked() &&
        Dialogs().question(QStringLiteral("AVISO"),
                           QStringLiteral("Deseja realmente lançar no financeiro?"));
    try {
        RegisterCheque(DMconexao::current().conexao, cheque);
    } catch (const ChequeRefused &) {
        Dialogs().information(QStringLiteral("Preencha todos os campos"));
        return;
    }
    Dialogs().information(QStringLiteral("Registrado com sucesso"));
}

void TfrmCaCheque::Button2Click()
{
    // Each press of "..." shows or hides the supplier/customer choice.
    m_personPanel->setVisible(!m_personPanel->isVisible());
}

void TfrmCaCheque::choosePerson(bool suppliers)
{
    m_personPanel->hide();
    // The CNPJ button's state is passed to ChoosePerson. Closing it without a choice leaves every
    // box as it was.
    const std::optional<ChosenPerson> person = ChoosePerson(this, suppliers, m_cnpj->isChecked());
    if (!person) {
        return;
    }
    m_responsible->setText(person->name);
    // The id goes to the hidden box that Button1Click checks and that RegisterCheque uses as the
    // bill's responsible.
    m_responsibleId->setText(QString::number(person->id));
    if (!person->document.isEmpty()) {
        // The box takes the document as it is stored, mask characters and all.
        m_document->setInputMask(QString());
        m_document->setText(person->document);
    }
}

void TfrmCaCheque::FornecedorClick()
{
    choosePerson(true);
}

void TfrmCaCheque::ClientesClick()
{
    choosePerson(false);
}

void TfrmCaCheque::bttodosClick()
{
    // Opens the received cheques list as a modal window.
    ShowModalAndFree<TfrmCheque>(this);
}

void TfrmCaCheque::Button3Click()
{
    // Opens the issued cheques list as a modal window.
    ShowModalAndFree<TfrmChequeEnviado>(this);
}

void TfrmCaCheque::UsarConta1Click()
{
    const std::optional<ChosenAccount> account = ChooseBankAccount(this);
    if (!account) {
        return;
    }
    // An account picked from the registered accounts fills bank, agency and account. Because the
    // box is editable, the bank text is set even when it is not one of the listed banks.
    m_bank->setCurrentText(account->bank);
    m_agency->setText(account->agency);
    m_account->setText(account->account);
}

void TfrmCaCheque::CadastrarConta1Click()
{
    // Opens the bank account register modally.
    ShowModalAndFree<TCadConta>(this);
}
