// The quick point of sale: finishing, cancelling, returning to stock and
// printing the current sale. The questions come first; what they decide is
// written by one operation in one transaction.
#include "sales/pontovendas.h"

#include "data/dmconexao.h"
#include "data/money.h"
#include "reports/reportpreview.h"
#include "sales/pointofsalelinks.h"
#include "sales/printvendaatual.h"
#include "sales/saledata.h"
#include "settings/settingsnames.h"
#include "stock/stockwindow.h"
#include "ui/dbedit.h"
#include "ui/dbgrid.h"
#include "ui/dialogs.h"
#include "ui/windowregistry.h"
#include "ui/windowsetup.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace {

const QString Warning = QStringLiteral("AVISO");

} // namespace

// Asks for the due date of instalment `number`, with the box filled with `proposed` as
// day/month/year text. It returns the first answer that parses. Cancelling returns nullopt, which
// the callers take as giving up the whole finishing.
std::optional<QDate> AskDueDate(int number, const QDate &proposed)
{
    // A date that cannot be read is asked again, never taken as today.
    for (;;) {
        const std::optional<QString> due = Dialogs().inputBox(
            QStringLiteral("Data de Vencimento nº %1").arg(number),
            QStringLiteral(" Por favor Informe a Data de Vencimento nº %1").arg(number),
            BrazilianDateText(proposed));
        if (!due) {
            return std::nullopt;
        }
        // Spaces around the typed text are trimmed first, so padding alone never makes a date
        // unreadable.
        const QDate date = ParseBrazilianDate(due->trimmed());
        if (date.isValid()) {
            return date;
        }
        // The message repeats the rejected text and gives the proposed date as a sample of the
        // expected form; then the loop asks again.
        Dialogs().information(QStringLiteral("'%1' não é um valor de data válido. Informe a data "
                                             "como dia/mês/ano, por exemplo %2.")
                                  .arg(due->trimmed(), BrazilianDateText(proposed)));
    }
}

// Asks how many card instalments there are, then one due date for each. Cancelling any box, or a
// count that is not a whole number of at least 1, returns nullopt and drops every date already
// collected.
std::optional<QList<QDate>> AskInstalmentDueDates()
{
    const std::optional<QString> answer =
        Dialogs().inputBox(QStringLiteral("Informe a quantidade de parcela"),
                           QStringLiteral("Quantidade de parcelas"), QStringLiteral("1"));
    if (!answer) {
        return std::nullopt;
    }
    bool ok = false;
    const int count = answer->trimmed().toInt(&ok);
    // For example "0", "-2" or "abc" get an error and end the questions; "3" leads to three date
    // questions.
    if (!ok || count < 1) {
        Dialogs().error(QStringLiteral("'%1' não é um valor inteiro válido").arg(*answer));
        return std::nullopt;
    }
    QList<QDate> dates;
    // The first instalment is proposed for today. Each later one is proposed 30 days after the
    // date actually entered for the one before. So accepting day D for nº1 proposes D+30 for nº2,
    // and typing another date for nº2 moves nº3's proposal to that date plus 30.
    QDate proposed = QDate::currentDate();
    for (int i = 1; i <= count; ++i) {
        const std::optional<QDate> date = AskDueDate(i, proposed);
        if (!date) {
            return std::nullopt;
        }
        dates << *date;
        proposed = date->addDays(30);
    }
    return dates;
}

std::optional<QString> TfrmPontoVendas::askCommissionRate()
{
    // Uses the seller key the sale row holds now in ID_VEND.
    return askCommissionRate(m_sales.value(QStringLiteral("ID_VEND")));
}

std::optional<QString> TfrmPontoVendas::askCommissionRate(const QVariant &sellerId)
{
    // FindSaleSeller gives nullopt for a null, unreadable or non-positive key and for a key with
    // no seller. All of these end in the same "choose another seller" message.
    return askCommissionRate(FindSaleSeller(m_conexao, sellerId));
}

QVariant TfrmPontoVendas::commissionSellerKey(const SaveSaleInput &input) const
{
    // A seller key from the boxes wins over the stored ID_VEND, so the commission is asked for the
    // seller that is about to be written, not the one stored before.
    return input.sellerId ? QVariant(*input.sellerId) : m_sales.value(QStringLiteral("ID_VEND"));
}

// Returns nullopt when no seller was found, after telling the user, or when the box is cancelled.
// The box is filled with the seller's stored commission, and the confirmed text is returned
// unparsed; SaleCommission parses it later.
std::optional<QString> TfrmPontoVendas::askCommissionRate(const std::optional<SaleSeller> &seller)
{
    if (!seller) {
        Dialogs().information(QStringLiteral("Error ao gerar comição, selecione outro vendedor"));
        return std::nullopt;
    }
    return Dialogs().inputBox(Warning, QStringLiteral("Confirme a comissão do vendedor"),
                              seller->commission);
}

// After a failed finishing, tells the user why and leaves the screen showing the sale as stored.
// When a SaleRefused reports a stock shortage, the stock is checked again, so the message names
// the line that is short now. If that check finds nothing, the refusal's own message is shown. Any
// other DbError is shown as an error.
void TfrmPontoVendas::showFinishRefusal(int saleId, const DbError &error)
{
    // Another counter may have sold the last pieces meanwhile.
    const auto *refused = dynamic_cast<const SaleRefused *>(&error);
    const std::optional<StockShortage> shortage =
        refused && refused->stockShort() ? CheckSaleStock(m_conexao, saleId) : std::nullopt;
    if (shortage) {
        showStockShortage(*shortage);
    } else if (refused) {
        Dialogs().information(refused->message());
    } else {
        Dialogs().error(error.message());
    }
    // What the boxes hold is kept, as leaving a box keeps it.
    if (m_sales.changeCount() > 0) {
        storeSale();
    }
    reloadSale(saleId);
}

void TfrmPontoVendas::showStockShortage(int saleId)
{
    // Reads the sale's lines again and reports only the first problem; nothing is shown when every
    // line passes.
    if (const std::optional<StockShortage> shortage = CheckSaleStock(m_conexao, saleId)) {
        showStockShortage(*shortage);
    }
}

void TfrmPontoVendas::showStockShortage(const StockShortage &shortage)
{
    // Each kind of problem leads the user to where it is fixed: the stock window, the colour
    // window, or the line's quantity cell.
    switch (shortage.kind) {
    case StockShortage::Kind::NotEnough:
        Dialogs().information(QStringLiteral("A ref.: ") + shortage.ref +
                              QStringLiteral(" não possui quantidade em estoque suficiente"));
        // The stock window is offered only for a line without a colour. A coloured line's stock is
        // its colour row's QTD, not the product's.
        if (!shortage.coloured &&
            Dialogs().question(Warning, QStringLiteral("Deseja Abrir seu estoque?"))) {
            TfrmEstoquePrincipal::ShowOnRef(shortage.ref);
        }
        break;
    case StockShortage::Kind::ColourUnreadable:
        Dialogs().information(QStringLiteral("Não foi possivel encontrar a cor dessa ref.: ") +
                              shortage.ref);
        // The line's colour key matches no colour row, so its colour is cleared and posted before
        // the colour window opens. If the line is no longer in the grid, only the window opens.
        if (m_items.locate(QStringLiteral("ID"), shortage.lineId)) {
            m_items.setValue(QStringLiteral("ID_COR"), QVariant());
            m_items.setValue(QStringLiteral("COR"), QVariant());
            m_items.post();
        }
        openColourWindowFor(shortage.lineId);
        break;
    case StockShortage::Kind::ColourMissing:
        Dialogs().information(QStringLiteral("Selecione uma COR"));
        openColourWindowFor(shortage.lineId);
        break;
    case StockShortage::Kind::QuantityInvalid:
        Dialogs().information(InvalidLineQuantityMessage(shortage.ref));
        // Moves the grid to that line and focuses its QUANT cell, so the user can type a whole
        // quantity straight away.
        if (m_items.locate(QStringLiteral("ID"), shortage.lineId)) {
            m_lines->setFocus();
            m_lines->setCurrentIndex(m_lines->model()->index(
                m_items.recNo(), m_lines->columnOf(QStringLiteral("QUANT"))));
        }
        break;
    }
}

// Stores what the grid holds, then asks PreviewFinishSale three things in one read: what "Gravar"
// would write from the current boxes, which seller applies, and the first stock problem.
// options.save is filled here so FinishSale later writes the same input the questions were checked
// against. The two messages only warn; the caller still decides whether to go on.
SaleFinishPreview TfrmPontoVendas::previewFinishing(int saleId, FinishSaleOptions &options)
{
    // Lines still pending in the grid are stored as the grid always stores
    // them, so that the questions see them (normally there are none: a line
    // is stored as it is posted). The sale row's own edits (payment form,
    // amount paid, the boxes) go with the finishing.
    dropEmptyLine();
    m_items.post();
    if (m_items.changeCount() > 0) {
        // A refused line update is thrown as a DbError and reaches Button7Click's handler before
        // any question is asked.
        m_items.applyUpdates(ClientDataSet::ErrorsTolerated).throwIfRefused();
    }
    // Posted but not applied: these sale-row edits are applied by options.first while FinishSale
    // runs.
    m_sales.post();
    options.save = saveInput();
    const SaleFinishPreview preview =
        PreviewFinishSale(m_conexao, saleId, *options.save, commissionSellerKey(*options.save));
    m_finish->setEnabled(true);
    if (!preview.saved.dateReadable) {
        Dialogs().information(QStringLiteral("Click no botão NOVO antes de continuar"));
    }
    if (!preview.saved.sellerChosen) {
        Dialogs().information(QStringLiteral("Selecione um Vendedor"));
    }
    return preview;
}

// The order is: the discount, then the preview and storing of the grid lines, then the paid amount
// against the total, then stock, payment form, card dates or the cheque question, and last the
// commission. Any failed check or cancelled box returns before FinishSale, so the finishing itself
// writes nothing.
void TfrmPontoVendas::Button7Click()
{
    // Every question is asked first, against what "Gravar" would write; then
    // "Gravar" and the finishing are written together, or nothing is.
    const int sale = currentSaleId();
    // An id of 0 or less means no sale is loaded, so there is nothing to finish.
    if (sale <= 0) {
        return;
    }
    // A discount outside 0..100 or unreadable, such as "150" or "abc", stops here before anything
    // is stored, and the discount box takes the focus.
    if (!SaleDiscount(m_sales.text(QStringLiteral("DESCONTO")))) {
        Dialogs().information(InvalidDiscountMessage());
        m_discount->setFocus();
        return;
    }
    try {
        FinishSaleOptions options;
        const SaleFinishPreview preview = previewFinishing(sale, options);
        // The paid amount is compared with preview.saved.total, the discounted total that will be
        // written, not with the TOTAL stored now. For example, lines summing 100,00 with discount
        // "5" need at least 95,00 paid.
        if (!PaidCoversTotal(m_sales.text(QStringLiteral("V_PAGO")), preview.saved.total)) {
            Dialogs().information(QStringLiteral("Valor pago não pode ser menor que valor total"));
            return;
        }
        if (preview.shortage) {
            showStockShortage(*preview.shortage);
            return;
        }
        options.paymentForm = m_sales.text(QStringLiteral("FORMA_PGTO"));
        // Only the quick forms (cash, cheque, card) can finish a sale from this screen.
        if (!QuickPaymentForms().contains(options.paymentForm)) {
            Dialogs().information(QStringLiteral("Selecione uma forma de pagamento"));
            return;
        }
        bool cheque = false;
        if (options.paymentForm == CardPaymentForm) {
            const std::optional<QList<QDate>> dates = AskInstalmentDueDates();
            if (!dates) {
                return;
            }
            options.cardDueDates = *dates;
        } else if (options.paymentForm == ChequePaymentForm && ChequeRegistrationAvailable()) {
            // Offered only when the cheque registration exists to open.
            cheque = Dialogs().question(QStringLiteral("Aviso"),
                                        QStringLiteral("Deseja Lançar no controle de cheques?"));
        }
        // preview.seller was read for commissionSellerKey in the same read as the lines. A missing
        // seller or a cancelled box ends the finishing.
        const std::optional<QString> rate = askCommissionRate(preview.seller);
        if (!rate) {
            return;
        }
        options.commissionRate = *rate;
        // Handed to FinishSale to apply the sale row's pending edits. NoErrorAllowed together with
        // throwIfRefused turns any refused row into a DbError, which lands in the handler below.
        options.first = [this] {
            if (m_sales.changeCount() > 0) {
                m_sales.applyUpdates(ClientDataSet::NoErrorAllowed).throwIfRefused();
            }
        };
        // The customer's name and key are taken before FinishSale and the reset that follows,
        // because the cheque registration needs them afterwards.
        const QString customer = m_sales.text(QStringLiteral("CLIENTE")).trimmed();
        const int customerId = m_sales.value(QStringLiteral("ID_CLIENTE")).toInt();
        FinishSale(m_conexao, sale, options);
        // The cheque registration opens only after FinishSale returned without an error, with the
        // total the preview computed.
        if (cheque) {
            OpenChequeRegistration(preview.saved.total, customer, customerId);
        }
        Dialogs().information(QStringLiteral("Venda finalizada com sucesso!"));
        Button5Click();
    } catch (const DbError &error) {
        // Every DbError ends here: from storing the grid lines, from the preview, from the
        // sale-row updates or from FinishSale.
        showFinishRefusal(sale, error);
    }
}

void TfrmPontoVendas::Button6Click()
{
    // Cancels the loaded sale and clears the screen. On an error the message is shown and the
    // screen is left as it was.
    const int sale = currentSaleId();
    if (sale <= 0) {
        return;
    }
    try {
        CancelSale(m_conexao, sale);
        reloadSale(0);
    } catch (const DbError &error) {
        Dialogs().error(error.message());
    }
}

// Returns a finished sale's goods to stock. The answers to the three questions decide whether its
// cash, receivable and commission rows are also deleted; a "no" keeps them.
void TfrmPontoVendas::DevolverClick()
{
    const int sale = currentSaleId();
    if (sale <= 0 ||
        !Dialogs().question(Warning, QStringLiteral("Deseja devolver essa venda ao estoque?"))) {
        return;
    }
    // NewSale stores a new sale with STATUS 0, so a sale still at 0 was never finished and has
    // nothing to return.
    if (m_sales.value(QStringLiteral("STATUS")).toInt() == 0) {
        Dialogs().information(QStringLiteral("Essa venda ainda não foi finalizada!"));
        return;
    }
    ReturnSaleOptions options;
    options.deleteCashRows = Dialogs().question(
        Warning, QStringLiteral("Deseja excluir os registro do caixa dessa compra?"));
    options.deleteReceivables = Dialogs().question(
        Warning, QStringLiteral("Deseja excluir os registros do contas a receber dessa compra?"));
    options.deleteCommission =
        Dialogs().question(Warning, QStringLiteral("Deseja excluir a comição dessa compra?"));
    try {
        ReturnSaleToStock(m_conexao, sale, options);
        reloadSale(0);
    } catch (const DbError &error) {
        Dialogs().information(error.message());
        // On failure the same sale is reloaded, so the screen matches what is stored.
        reloadSale(sale);
    }
}

void TfrmPontoVendas::VendaAtualClick()
{
    // Prints the loaded sale's list of goods. The sale is stored first, so the heading and rows
    // read back from the database match the boxes. The preview opens only when prepare succeeds
    // with the layout and rows.
    const int sale = currentSaleId();
    if (sale <= 0) {
        return;
    }
    const bool withPrices =
        Dialogs().question(QStringLiteral("Aviso"), QStringLiteral("Deseja imprimir com preço?"));
    try {
        storeSale();
        const ReportLayout layout = CurrentSaleLayout(ReadCurrentSaleHeading(m_conexao, sale),
                                                      withPrices, SharedDataSet(CompanyDataSet));
        ReportPreview preview(this);
        preview.setObjectName(QStringLiteral("VendaAtualPreview"));
        preview.setDialogs(DefaultReportPreviewDialogs(&preview));
        if (preview.prepare(layout, CurrentSaleRows(m_conexao, sale))) {
            preview.exec();
        }
    } catch (const DbError &error) {
        Dialogs().error(error.message());
    }
}
