/*
 * Two dialogs over the stock products. TfrmPrecoEst edits the three alternative prices of the
 * product selected in the shared products dataset, through the shared CDSprecoVend dataset, and
 * stores them with SavePrices. Tatualiza_geral passes a percentage and a sector to
 * UpdateSectorPrices, reports either refusal, and refreshes the shared products dataset after a
 * change. Closing Tatualiza_geral also rejects the stock control window.
 */
#include "pricing/pricewindows.h"

#include "data/clientdataset.h"
#include "data/datasetops.h"
#include "data/dmconexao.h"
#include "data/sharedops.h"
#include "pricing/pricedata.h"
#include "stock/stocknames.h"
#include "stock/stockwindow.h"
#include "ui/actionguard.h"
#include "ui/dbedit.h"
#include "ui/dialogs.h"
#include "ui/windowregistry.h"
#include "ui/windowsetup.h"

#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

SC_REGISTER_WINDOW("TfrmPrecoEst", TfrmPrecoEst);
SC_REGISTER_WINDOW("Tatualiza_geral", Tatualiza_geral);

// The product ID is read once, at construction. It stays invalid when the products dataset is
// closed or has no current record.
TfrmPrecoEst::TfrmPrecoEst(QWidget *parent)
    : QDialog(parent), m_conexao(DMconexao::current().conexao),
      m_prices(SharedDataSet(QStringLiteral("CDSprecoVend")))
{
    setObjectName(QStringLiteral("frmPrecoEst"));
    setWindowTitle(QStringLiteral("Preços"));
    auto *form = new QFormLayout;
    const QStringList columns = {QStringLiteral("PRECO1"), QStringLiteral("PRECO2"),
                                 QStringLiteral("PRECO3")};
    for (int index = 0; index < columns.size(); ++index) {
        auto *box = new DBEdit(this);
        box->setObjectName(QStringLiteral("DBEdit%1").arg(index + 1));
        box->setDataField(&m_prices, columns.at(index));
        form->addRow(QStringLiteral("Preço %1").arg(index + 1), box);
    }
    auto *button1 = new QPushButton(QStringLiteral("ATUALIZAR"), this);
    button1->setObjectName(QStringLiteral("Button1"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(button1);
    connect(button1, &QPushButton::clicked, this, Guarded(this, &TfrmPrecoEst::Button1Click));

    CentreWindow(this);
    ApplyWindowColour(this);
    ClientDataSet &products = SharedDataSet(StockProductsDataSet);
    if (products.isActive() && products.recNo() >= 0) {
        m_product = products.value(QStringLiteral("ID"));
    }
    RunGuarded([this] {
        // Without a product the filter uses ID_PROD 0, and the next step, which needs a valid
        // product, adds nothing.
        ApplyFilter(m_prices, QStringLiteral("ID_PROD=") +
                                  FilterLiteral(m_product.isValid() ? m_product : QVariant(0)));
        // A product without a price row is shown an empty one, stored by
        // "ATUALIZAR".
        if (m_product.isValid() && m_prices.isEmpty() &&
            m_prices.state() != ClientDataSet::State::Insert) {
            m_prices.insert();
            // This ID becomes AlternativePrices.id on save, and SavePrices reuses it only while no
            // row holds it.
            m_prices.setValue(QStringLiteral("ID"),
                              NextId(m_conexao, QStringLiteral("PRECOS_PROD")));
            m_prices.setValue(QStringLiteral("ID_PROD"), m_product);
            m_prices.post();
        }
    });
}

void TfrmPrecoEst::Button1Click()
{
    // Does nothing, with no message, when there is no product or no current price row.
    if (!m_product.isValid() || m_prices.recNo() < 0) {
        return;
    }
    // Edits typed into the DBEdits are posted first, so text() reads the typed values.
    if (m_prices.state() != ClientDataSet::State::Browse) {
        m_prices.post();
    }
    AlternativePrices prices{m_prices.value(QStringLiteral("ID")).toInt(), m_product.toInt(),
                             m_prices.text(QStringLiteral("PRECO1")),
                             m_prices.text(QStringLiteral("PRECO2")),
                             m_prices.text(QStringLiteral("PRECO3"))};
    // The returned ID is not used; the reload below fetches the stored row, whatever its ID.
    SavePrices(m_conexao, prices);
    // What is stored now, also when another workstation stored it first.
    m_prices.cancelUpdates();
    m_prices.refresh();
    Dialogs().information(QStringLiteral("Atualizado com sucesso"));
}

void TfrmPrecoEst::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

Tatualiza_geral::Tatualiza_geral(QWidget *parent)
    : QDialog(parent), m_conexao(DMconexao::current().conexao), m_edit1(new QLineEdit(this)),
      m_comboBox1(new QComboBox(this))
{
    setObjectName(QStringLiteral("atualiza_geral"));
    setWindowTitle(QStringLiteral("Atualizar Preço de Referencia atual"));
    auto *heading = new QLabel(QStringLiteral("ATUALIZAR  PREÇO VENDA"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 4);
    heading->setFont(bold);
    m_edit1->setObjectName(QStringLiteral("Edit1"));
    m_comboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The chosen text goes to UpdateSectorPrices unchanged as the sector, where it must equal
    // SETOR.
    m_comboBox1->addItems(
        {QStringLiteral("Produção"), QStringLiteral("Vendas"), QStringLiteral("Escritório")});
    auto *button1 = new QPushButton(QStringLiteral("ATUALIZAR"), this);
    button1->setObjectName(QStringLiteral("Button1"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Aumento em %"), m_edit1);
    form->addRow(QStringLiteral("Setor"), m_comboBox1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(form);
    layout->addWidget(button1);
    connect(button1, &QPushButton::clicked, this, Guarded(this, &Tatualiza_geral::Button1Click));

    CentreWindow(this);
    ApplyWindowAppearance(this, QString());
    // The backup reminder is shown at construction, before the window appears.
    Dialogs().information(QStringLiteral(
        "Antes de atualizar seu preço de venda faça uma copia de segurança de seus dados"));
}

void Tatualiza_geral::Button1Click()
{
    const SectorUpdate result =
        UpdateSectorPrices(m_conexao, m_comboBox1->currentText(), m_edit1->text());
    // On either refusal nothing was written. The method returns before the refresh, and the typed
    // text stays for correction.
    switch (result.result) {
    case SectorUpdate::BadPercentage:
        Dialogs().information(
            QStringLiteral("'%1' não é um percentual válido. Nenhum preço foi alterado.")
                .arg(m_edit1->text()));
        m_edit1->setFocus();
        return;
    case SectorUpdate::Unreadable:
        Dialogs().information(
            QStringLiteral("O preço de venda ou o custo da referência %1 não é um número. "
                           "Nenhum preço foi alterado.")
                .arg(result.ref));
        return;
    case SectorUpdate::Done:
        break;
    }
    // Runs only on Done, so the shared products dataset reloads only after a committed update.
    RefreshSharedAfterCommit(m_conexao, QString(StockProductsDataSet));
    Dialogs().information(QStringLiteral("Atualizado com sucesso!"));
}

// accept and reject both end here, and a window close or Escape reaches it through reject. The
// notice always shows, then the dialog closes, then the stock control window, if one is open, is
// rejected.
void Tatualiza_geral::done(int result)
{
    Dialogs().information(
        QStringLiteral("Seu estoque será fechado para atualizar as informações"));
    QDialog::done(result);
    if (TfrmEstoquePrincipal *stock = TfrmEstoquePrincipal::Instance()) {
        stock->reject();
    }
}
