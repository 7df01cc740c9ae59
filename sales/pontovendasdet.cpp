// The detailed point of sale: its own controls, menus, keys and finishing.
#include "sales/pontovendasdet.h"

#include "data/dmconexao.h"
#include "data/money.h"
#include "registries/registriesnames.h"
#include "sales/dblistbox.h"
#include "sales/detailedfinish.h"
#include "sales/pointofsalelinks.h"
#include "sales/saledata.h"
#include "sales/salelists.h"
#include "sales/saleprints.h"
#include "sales/salesanalysis.h"
#include "sales/trocaprod.h"
#include "ui/actionguard.h"
#include "ui/dbcombobox.h"
#include "ui/dbedit.h"
#include "ui/dbgrid.h"
#include "ui/dbradiogroup.h"
#include "ui/dialogs.h"
#include "ui/windowregistry.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

SC_REGISTER_WINDOW("Vendas/Ponto de Vendas - Detalhado", TfrmPontoVendasDet);

namespace {

const QString Warning = QStringLiteral("AVISO");

// Auto-default is turned off so that Enter in a box never clicks the focused button; Enter is
// handled by keyPressEvent instead.
QPushButton *plainButton(const QString &text, const char *name, QWidget *parent)
{
    auto *push = new QPushButton(text, parent);
    push->setObjectName(QLatin1String(name));
    push->setAutoDefault(false);
    return push;
}

} // namespace

// The base class builds the shared window for Kind::Detailed. The customer box, the side controls
// and the menus are added next. CDSvendaDataChange runs last so the new controls show the current
// sale.
TfrmPontoVendasDet::TfrmPontoVendasDet(QWidget *parent) : TfrmPontoVendas(Kind::Detailed, parent)
{
    setObjectName(QStringLiteral("frmPontoVendasDet"));
    setupDetailedUi();
    setupDetailedMenu();
    CDSvendaDataChange();
}

void TfrmPontoVendasDet::setupDetailedUi()
{
    m_customer = new QGroupBox(QStringLiteral("Cliente"), this);
    m_customer->setObjectName(QStringLiteral("GroupBox1"));
    m_customerId = new DBEdit(&m_sales, QStringLiteral("ID_CLIENTE"), m_customer);
    m_customerId->setObjectName(QStringLiteral("DBEdit3"));
    m_customerId->setMaximumWidth(70);
    m_customerName = new DBEdit(&m_sales, QStringLiteral("CLIENTE"), m_customer);
    m_customerName->setObjectName(QStringLiteral("DBEdit5"));
    m_customerName->setMinimumWidth(240);
    m_pickCustomer = plainButton(QStringLiteral("..."), "Button4", m_customer);
    m_pickCustomer->setMaximumWidth(32);
    m_newCustomer = plainButton(QStringLiteral("novo"), "Button3", m_customer);
    auto *customer = new QHBoxLayout(m_customer);
    customer->addWidget(new QLabel(QStringLiteral("CODIGO"), m_customer));
    customer->addWidget(m_customerId);
    customer->addWidget(new QLabel(QStringLiteral("NOME"), m_customer));
    customer->addWidget(m_customerName, 1);
    customer->addWidget(m_pickCustomer);
    customer->addWidget(m_newCustomer);
    // Inserting at count() - 1 places the customer group before the last item of the top layout,
    // with a stretch of 1.
    m_topLayout->insertWidget(m_topLayout->count() - 1, m_customer, 1);

    m_receipt = new DBListBox(this);
    m_receipt->setObjectName(QStringLiteral("DBListBox1"));
    m_receipt->setItems(DetailedReceiptForms());
    m_receipt->setDataField(&m_sales, QStringLiteral("RECEBIMENTO"));
    m_receipt->setMaximumHeight(100);
    m_kind = new DBRadioGroup(QStringLiteral("Tipo de Venda"), this);
    m_kind->setObjectName(QStringLiteral("DBRadioGroup1"));
    m_kind->setItems(DetailedSaleKinds());
    m_kind->setDataField(&m_sales, QStringLiteral("TIPO_PAG"));
    m_account = new DBRadioGroup(QStringLiteral("Tipo de Conta"), this);
    m_account->setObjectName(QStringLiteral("DBRadioGroup2"));
    // The TIPO field holds one of these two values. QuoteAccount blocks finishing in Button7Click,
    // and "Ler Orçamento" lists the sales of that type.
    m_account->setItems({SaleAccount, QuoteAccount});
    m_account->setDataField(&m_sales, QStringLiteral("TIPO"));
    m_readQuote = plainButton(QStringLiteral("Ler Orçamento"), "Button1", this);

    // Each insertion advances at, so the five widgets keep the order written here.
    int at = 1; // after the total and the discount
    m_sideLayout->insertWidget(at++, new QLabel(QStringLiteral("RECEBIMENTO"), this));
    m_sideLayout->insertWidget(at++, m_receipt);
    m_sideLayout->insertWidget(at++, m_kind);
    m_sideLayout->insertWidget(at++, m_account);
    m_sideLayout->insertWidget(at++, m_readQuote);

    connect(m_pickCustomer, &QPushButton::clicked, this,
            Guarded(this, &TfrmPontoVendasDet::Button4Click));
    connect(m_newCustomer, &QPushButton::clicked, this,
            Guarded(this, &TfrmPontoVendasDet::Button3Click));
    connect(m_readQuote, &QPushButton::clicked, this,
            Guarded(this, &TfrmPontoVendasDet::Button1Click));
    // Each state change of the lines updates the grid's hint tooltip.
    connect(&m_items, &ClientDataSet::stateChanged, this, &TfrmPontoVendasDet::showLineHint);
    // A click in a cell begins editing the line, as typing would.
    m_lines->setEditTriggers(m_lines->editTriggers() | QAbstractItemView::SelectedClicked |
                             QAbstractItemView::DoubleClicked);
}

void TfrmPontoVendasDet::setupDetailedMenu()
{
    // These three base menu entries are shown in this window. Exchange (Ctrl+T), two copies,
    // detailed print and Atualizar > Preço are added to the menus.
    m_saleList->setVisible(true);
    m_quoteList->setVisible(true);
    m_printSummary->setVisible(true);
    m_exchange = m_salesMenu->addAction(QStringLiteral("Troca de Mercadoria"));
    m_exchange->setObjectName(QStringLiteral("TrocadeMercadoria1"));
    m_exchange->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    m_twoCopies = m_printMenu->addAction(QStringLiteral("Duas vias"));
    m_twoCopies->setObjectName(QStringLiteral("Duasvias1"));
    m_detailedPrint = m_printMenu->addAction(QStringLiteral("Venda Detalhada"));
    m_detailedPrint->setObjectName(QStringLiteral("VendaDetalhada1"));
    QMenu *update = m_menu->addMenu(QStringLiteral("Atualizar"));
    update->setObjectName(QStringLiteral("Atualizar1"));
    m_price = update->addAction(QStringLiteral("Preço"));
    m_price->setObjectName(QStringLiteral("Preco1"));

    connect(m_exchange, &QAction::triggered, this, Guarded(this, &TfrmPontoVendasDet::TrocaClick));
    connect(m_twoCopies, &QAction::triggered, this,
            Guarded(this, &TfrmPontoVendasDet::DuasViasClick));
    connect(m_detailedPrint, &QAction::triggered, this,
            Guarded(this, &TfrmPontoVendasDet::VendaDetalhadaClick));
    connect(m_price, &QAction::triggered, this, Guarded(this, &TfrmPontoVendasDet::PrecoClick));
}

// The tooltip is shown only while a line is being edited or appended and is cleared otherwise.
void TfrmPontoVendasDet::showLineHint()
{
    const bool editing = m_items.state() == ClientDataSet::State::Edit ||
                         m_items.state() == ClientDataSet::State::Insert;
    m_lines->setToolTip(editing ? QStringLiteral("Para atualizar um campo precione ENTER ou TAB ")
                                : QString());
}

// Only an unmodified Return or Enter reaching the dialog moves the focus on, in place of the base
// handling. Keys with modifiers and all other keys go to the base class.
void TfrmPontoVendasDet::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
        focusNextChild();
        return;
    }
    TfrmPontoVendas::keyPressEvent(event);
}

void TfrmPontoVendasDet::focusPaid()
{
    // By the discount on to the total.
    m_discount->setFocus();
    m_total->setFocus();
}

void TfrmPontoVendasDet::Button4Click()
{
    // Without a sale, or when the sale cannot be stored, the list is not opened.
    if (refuseWithoutSale() || !storeSale()) {
        return;
    }
    const int sale = currentSaleId();
    // The list writes the chosen customer into the current sale itself.
    if (!OpenRegisteredWindow(QString(CustomerPickerWindow))) {
        Dialogs().information(QStringLiteral("A lista de clientes não está disponível"));
    }
    // The sale is reloaded whether or not the list opened, so a customer written by the list is
    // shown.
    reloadSale(sale);
}

// Unlike the picker, opening the customer register does not need a sale.
void TfrmPontoVendasDet::Button3Click()
{
    if (!OpenRegisteredWindow(QString(CustomerRegisterWindow))) {
        Dialogs().information(QStringLiteral("O cadastro de clientes não está disponível"));
    }
}

void TfrmPontoVendasDet::Button1Click()
{
    // The chosen-sale list is opened for quotes only.
    openChosenSaleList(QuoteAccount);
}

void TfrmPontoVendasDet::Button6Click()
{
    // A sale with STATUS 1 or more is refused. Without a sale, the base handling runs.
    if (currentSaleId() > 0 && m_sales.value(QStringLiteral("STATUS")).toInt() >= 1) {
        Dialogs().information(QStringLiteral("Esta venda já está finalizada"));
        return;
    }
    TfrmPontoVendas::Button6Click();
}

// saveSale follows whenever a sale exists, even if the deletion was cancelled or failed. It
// applies the lines and the sale and calls SaveSale, unless a save is already running.
void TfrmPontoVendasDet::deleteLines()
{
    TfrmPontoVendas::deleteLines();
    if (currentSaleId() > 0) {
        saveSale();
    }
}

void TfrmPontoVendasDet::Button7Click()
{
    // Every question is asked first, against what "Gravar" would write; then
    // "Gravar", the box edits and the finishing are written together, or
    // nothing is.
    const int sale = currentSaleId();
    // The cheap checks come first and in this order: sale, seller text, STATUS, account type,
    // discount.
    if (sale <= 0) {
        return;
    }
    if (m_seller->currentText().trimmed().isEmpty()) {
        Dialogs().information(QStringLiteral("Selecione um vendedor"));
        return;
    }
    if (m_sales.value(QStringLiteral("STATUS")).toInt() >= 1) {
        Dialogs().information(QStringLiteral("Esta venda já está finalizada"));
        return;
    }
    if (m_sales.text(QStringLiteral("TIPO")).trimmed() == QuoteAccount) {
        Dialogs().information(QStringLiteral("Para finalizar mude o tipo de conta"));
        return;
    }
    if (!SaleDiscount(m_sales.text(QStringLiteral("DESCONTO")))) {
        Dialogs().information(InvalidDiscountMessage());
        m_discount->setFocus();
        return;
    }
    try {
        FinishSaleOptions options;
        // The preview is taken before any question, so refusals and stock shortages end the action
        // before the user is asked for anything.
        const SaleFinishPreview preview = previewFinishing(sale, options);
        if (const std::optional<QString> refusal =
                DetailedSaleRefusal(m_seller->currentText(), m_sales.text(QStringLiteral("TIPO")),
                                    m_sales.text(QStringLiteral("TIPO_PAG")),
                                    m_sales.text(QStringLiteral("RECEBIMENTO")))) {
            Dialogs().information(*refusal);
            return;
        }
        if (preview.shortage) {
            showStockShortage(*preview.shortage);
            return;
        }
        const QString receipt = m_sales.text(QStringLiteral("RECEBIMENTO")).trimmed();
        const double total = ParseMoney(preview.saved.total);
        DetailedPayment payment;
        if (m_sales.text(QStringLiteral("TIPO_PAG")) == SaleWithDownPayment) {
            const std::optional<QString> answer =
                Dialogs().inputBox(QStringLiteral("Informe o valor da entrada"),
                                   QStringLiteral("Valor da entrada"), QStringLiteral("0"));
            if (!answer) {
                return;
            }
            payment.downPayment = ParseMoney(*answer);
            // The comparison is done in whole cents to avoid floating-point noise. For a total of
            // 100.10 and a down payment of 100.10, both give 10010 and the payment is accepted. A
            // payment of 100.11 gives 10011 and is refused, as is any negative one.
            if (payment.downPayment < 0 ||
                qRound64(payment.downPayment * 100) > qRound64(total * 100)) {
                Dialogs().information(DownPaymentOutOfRangeMessage());
                return;
            }
        }
        bool cheque = false;
        // The receipt form decides the follow-up. Card and note ask for instalment due dates, bank
        // slip asks for one due date starting from today, and cheque asks about cheque control
        // when that registration is available.
        if (receipt == CardReceipt || receipt == NoteReceipt) {
            const std::optional<QList<QDate>> dates = AskInstalmentDueDates();
            if (!dates) {
                return;
            }
            payment.dueDates = *dates;
        } else if (receipt == BankSlipReceipt) {
            const std::optional<QDate> date = AskDueDate(0, QDate::currentDate());
            if (!date) {
                return;
            }
            payment.dueDates = {*date};
            if (Dialogs().question(QStringLiteral("Aviso"),
                                   QStringLiteral("Deseja Gerar um boleto agora?"))) {
                Dialogs().information(QStringLiteral("Esta opção esta indisponível."));
            }
        } else if (receipt == ChequeReceipt && ChequeRegistrationAvailable()) {
            cheque = Dialogs().question(QStringLiteral("Aviso"),
                                        QStringLiteral("Deseja Lançar no controle de cheques?"));
        }
        // Cancelling the commission rate ends the action here, like every other cancelled question
        // above.
        const std::optional<QString> rate = askCommissionRate(preview.seller);
        if (!rate) {
            return;
        }
        options.commissionRate = *rate;
        options.detailed = payment;
        // The kind, receipt form and customer chosen in the boxes are
        // stored by the finishing itself.
        options.first = [this] {
            if (m_sales.changeCount() > 0) {
                m_sales.applyUpdates(ClientDataSet::NoErrorAllowed).throwIfRefused();
            }
        };
        // The customer's name and id are read before finishing, and they are what the cheque
        // registration receives.
        const QString customer = m_sales.text(QStringLiteral("CLIENTE")).trimmed();
        const int customerId = m_sales.value(QStringLiteral("ID_CLIENTE")).toInt();
        FinishSale(m_conexao, sale, options);
        if (cheque) {
            OpenChequeRegistration(preview.saved.total, customer, customerId);
        }
        Dialogs().information(QStringLiteral("Venda finalizada com sucesso!"));
        // The finished sale stays on screen, to be printed.
        showChosenSale(sale);
        m_new->setEnabled(true);
    } catch (const DbError &error) {
        // Any database error from the preview, the hook or the finishing is handled by
        // showFinishRefusal for this sale.
        showFinishRefusal(sale, error);
    }
}

std::optional<int> TfrmPontoVendasDet::openSaleList(const QString &type)
{
    // The sale list is opened in its detailed form, filtered by the given type.
    return OpenSaleList(SaleListWindow::Kind::Detailed, this, type);
}

void TfrmPontoVendasDet::printSummary()
{
    // The summary is previewed only after the sale is stored.
    if (storeSale()) {
        TfrmPrintResumoVendDet::Preview(this, currentSaleId());
    }
}

void TfrmPontoVendasDet::TrocaClick()
{
    // The sale id is taken before the checks and then used to reload the sale after the modal
    // exchange window closes, so its changes are shown.
    const int sale = currentSaleId();
    if (refuseWithoutSale() || !storeSale()) {
        return;
    }
    TfrmTrocaProd exchange(m_conexao, sale, this);
    exchange.exec();
    reloadSale(sale);
}

void TfrmPontoVendasDet::DuasViasClick()
{
    // The two-copy print is previewed only when a sale exists and it was stored.
    if (!refuseWithoutSale() && storeSale()) {
        TfrmPrintVenda2viasVendDet::Preview(this, m_conexao, currentSaleId());
    }
}

void TfrmPontoVendasDet::VendaDetalhadaClick()
{
    // The detailed print is previewed under the same conditions as the two-copy print.
    if (!refuseWithoutSale() && storeSale()) {
        TfrmPrintVendaDetailVendDet::Preview(this, m_conexao, currentSaleId());
    }
}

void TfrmPontoVendasDet::PrecoClick()
{
    // The price list runs modally for the stored sale, which is then reloaded to show any updated
    // prices.
    const int sale = currentSaleId();
    if (refuseWithoutSale() || !storeSale()) {
        return;
    }
    TfrmListaPrecosVend prices(sale, this);
    prices.exec();
    reloadSale(sale);
}
