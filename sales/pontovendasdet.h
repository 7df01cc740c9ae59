#pragma once
// The detailed point of sale: the quick window's twin for sales to a known
// customer, with five receipt forms, credit with or without a down payment,
// quotes, the exchange of goods and more print-outs. The line entry, the
// search, the reader, the colour window, "Gravar" and the return to stock
// are the quick window's own.

#include "sales/pontovendas.h"

class DBListBox;
class QGroupBox;

class TfrmPontoVendasDet : public TfrmPontoVendas
{
    Q_OBJECT

public:
    explicit TfrmPontoVendasDet(QWidget *parent = nullptr);

    void Button6Click() override; // CANCELAR COMPRA: an open sale only
    void Button7Click() override; // FINALIZAR COMPRA
    void deleteLines() override;  // then the lines again and "Gravar"
    void Button4Click();          // "...": the customer list
    void Button3Click();          // "novo": a new customer
    void Button1Click();          // "Ler Orçamento"
    void TrocaClick();            // Vendas > Troca de Mercadoria
    void DuasViasClick();         // Imprimir > Duas vias
    void VendaDetalhadaClick();   // Imprimir > Venda Detalhada
    void PrecoClick();            // Atualizar > Preço

protected:
    std::optional<int> openSaleList(const QString &type) override;
    void printSummary() override;
    void focusPaid() override;
    // Enter anywhere goes on to the next control.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setupDetailedUi();
    void setupDetailedMenu();
    void showLineHint();

    QGroupBox *m_customer;
    DBEdit *m_customerId;        // DBEdit3
    DBEdit *m_customerName;      // DBEdit5
    QPushButton *m_pickCustomer; // Button4
    QPushButton *m_newCustomer;  // Button3
    DBListBox *m_receipt;        // DBListBox1
    DBRadioGroup *m_kind;        // DBRadioGroup1
    DBRadioGroup *m_account;     // DBRadioGroup2
    QPushButton *m_readQuote;    // Button1
    QAction *m_exchange;
    QAction *m_twoCopies;
    QAction *m_detailedPrint;
    QAction *m_price;
};
