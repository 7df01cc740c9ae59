#pragma once
// What differs between the payables and the receivables windows: the table,
// the shared dataset, the filters, the captions and the messages. Each twin
// window is one implementation given one of these.

#include "accounts/accountsdata.h"

#include <QString>

struct BillKind
{
    BillTable table = BillTable::Payables;
    QString dataset;        // CDScontas, CDSreceber
    QString partyDataset;   // CDSforn, CDScliente
    QString historyType;    // HIST_CONTAS.TIPO
    QString openFilter;     // the list window and what the others leave behind
    QString settleFilter;   // settle-several window, its LISTAR TODAS
    QString settleRange;    // settle-several FILTRAR, before the dates
    QString allFilter;      // all-bills window, its LISTAR TODAS
    QString allRange;       // all-bills FILTRAR, before the dates
    QString settledFilter;  // paid or received bills
    QString listCaption;    // "Contas  a pagar", "Contas a Receber"
    QString partyGroup;     // "CREDOR", "DEVEDOR"
    QString paymentLabel;   // "FORMA DE PAGAMENTO", "TIPO DE RECEBIMENTO"
    QString countLabel;     // "Nº de Contas a Pagar: "
    QString historyButton;  // "Hist. pagamento", "Hist. recebimento"
    QString settleMenu;     // "Quitar", "Receber"
    QString partMenu;       // "Pagar parte da conta", "Receber parte da dívida"
    QString settledMenu;    // "Contas Pagas", "Contas Recebidas"
    QString listAllMenu;    // "Listar todas", "Listar Todas"
    QString saveMessage;    // GRAVAR of the list window
    QString newCaption;     // "Inserir Contas a Pagar"
    QString partyRadio;     // "Fornecedor", "Cliente Cadastrado"
    QString dateLabel;      // "DATA DO PAGAMENTO", "DATA DO RECEBIMENTO"
    QString partCaption;    // "Pagar parte da dívida", "Receber parte da dívida"
    QString historyCaption; // "Histórico de pagamentos", "Histórico de  recebimento"
    QString settleCaption;  // "Relação de Contas a Pagar", "Relação de Contas a Receber"
    QString settledCaption; // "Contas Pagas", "Contas Recebidas"
    QString reportCaption;  // "Relatório", "Relatório Recebidas"
    QString reportTitle;    // "RELAÇÃO DE CONTAS PAGAS", "RELAÇÃO DE CONTAS RECEBIDAS"
    QString receiptButton;  // "Gerar Recibo", "Imprimir Recibo"
    QString namesQuery;     // distinct names of the table
    bool payables() const { return table == BillTable::Payables; }
};

class ClientDataSet;
// The shared dataset of that name, opened when it is closed.
ClientDataSet &OpenedShared(const QString &name);

const BillKind &PayablesKind();
const BillKind &ReceivablesKind();
