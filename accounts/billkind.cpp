/*
 * Supplies the two fixed BillKind descriptions, one for payables and one for receivables, and a
 * helper that returns a shared dataset after opening it if needed. Each kind is built once, on its
 * first call, as a function-local static, so every window given a kind reads the same object and
 * the returned reference stays valid until the program exits. The windows read the table, dataset
 * names, filter texts, captions and messages from these values instead of testing the table
 * themselves.
 */
#include "accounts/billkind.h"

#include "data/dmconexao.h"

ClientDataSet &OpenedShared(const QString &name)
{
    // SharedDataSet hands back a reference, so the open below acts on the instance every other
    // window also uses.
    ClientDataSet &dataset = SharedDataSet(name);
    // Opening only when inactive leaves an already open dataset as it is, so calling this again
    // from another window is harmless.
    if (!dataset.isActive()) {
        dataset.open();
    }
    return dataset;
}

const BillKind &PayablesKind()
{
    // Built on first use, and C++ makes that first initialisation thread-safe; designated
    // initialisers must follow BillKind's declaration order, and any field left out keeps its
    // default. The payables texts keep 'Fixa' expenses out of the open list and the settle lists,
    // while allFilter and allRange select every open bill.
    static const BillKind kind{
        .table = BillTable::Payables,
        .dataset = QStringLiteral("CDScontas"),
        .partyDataset = QStringLiteral("CDSforn"),
        .historyType = QStringLiteral("CONTASAPAGAR"),
        .openFilter = QStringLiteral("STATUS=0 AND DESPESA<>'Fixa'"),
        .settleFilter = QStringLiteral(" STATUS=0 AND DESPESA<>'Fixa'"),
        .settleRange = QStringLiteral(" STATUS=0 and DESPESA<>'Fixa'"),
        .allFilter = QStringLiteral("STATUS=0"),
        .allRange = QStringLiteral(" STATUS=0 "),
        .settledFilter = QStringLiteral("STATUS=1"),
        .listCaption = QStringLiteral("Contas  a pagar"),
        .partyGroup = QStringLiteral("CREDOR"),
        .paymentLabel = QStringLiteral("FORMA DE PAGAMENTO"),
        .countLabel = QStringLiteral("Nº de Contas a Pagar: "),
        .historyButton = QStringLiteral("Hist. pagamento"),
        .settleMenu = QStringLiteral("Quitar"),
        .partMenu = QStringLiteral("Pagar parte da conta"),
        .settledMenu = QStringLiteral("Contas Pagas"),
        .listAllMenu = QStringLiteral("Listar todas"),
        .saveMessage = QStringLiteral("Atualizado com Sucesso"),
        .newCaption = QStringLiteral("Inserir Contas a Pagar"),
        .partyRadio = QStringLiteral("Fornecedor"),
        .dateLabel = QStringLiteral("DATA DO PAGAMENTO"),
        .partCaption = QStringLiteral("Pagar parte da dívida"),
        .historyCaption = QStringLiteral("Histórico de pagamentos"),
        .settleCaption = QStringLiteral("Relação de Contas a Pagar"),
        .settledCaption = QStringLiteral("Contas Pagas"),
        .reportCaption = QStringLiteral("Relatório"),
        .reportTitle = QStringLiteral("RELAÇÃO DE CONTAS PAGAS"),
        .receiptButton = QStringLiteral("Gerar Recibo"),
        .namesQuery = QStringLiteral("select distinct(NOME) NOME from contasapagar "),
    };
    // A reference to the static is returned, so callers may keep it for as long as they need.
    return kind;
}

const BillKind &ReceivablesKind()
{
    // Unlike payables, openFilter and settleFilter here select every open bill, while settleRange
    // keeps the same 'Fixa' exclusion as payables; the leading and trailing spaces in the range
    // texts stay as written because those texts are followed by the date conditions.
    static const BillKind kind{
        .table = BillTable::Receivables,
        .dataset = QStringLiteral("CDSreceber"),
        .partyDataset = QStringLiteral("CDScliente"),
        .historyType = QStringLiteral("CONTASARECEBER"),
        .openFilter = QStringLiteral("STATUS=0"),
        .settleFilter = QStringLiteral(" STATUS=0 "),
        .settleRange = QStringLiteral(" STATUS=0 and DESPESA<>'Fixa'"),
        .allFilter = QStringLiteral("STATUS=0"),
        .allRange = QStringLiteral(" STATUS=0 "),
        .settledFilter = QStringLiteral("STATUS=1"),
        .listCaption = QStringLiteral("Contas a Receber"),
        .partyGroup = QStringLiteral("DEVEDOR"),
        .paymentLabel = QStringLiteral("TIPO DE RECEBIMENTO"),
        .countLabel = QStringLiteral("Nº de Contas a Receber: "),
        .historyButton = QStringLiteral("Hist. recebimento"),
        .settleMenu = QStringLiteral("Receber"),
        .partMenu = QStringLiteral("Receber parte da dívida"),
        .settledMenu = QStringLiteral("Contas Recebidas"),
        .listAllMenu = QStringLiteral("Listar Todas"),
        .saveMessage = QStringLiteral("Atualizado com sucesso!"),
        .newCaption = QStringLiteral("Inserir Contas a Receber"),
        .partyRadio = QStringLiteral("Cliente Cadastrado"),
        .dateLabel = QStringLiteral("DATA DO RECEBIMENTO"),
        .partCaption = QStringLiteral("Receber parte da dívida"),
        .historyCaption = QStringLiteral("Histórico de  recebimento"),
        .settleCaption = QStringLiteral("Relação de Contas a Receber"),
        .settledCaption = QStringLiteral("Contas Recebidas"),
        .reportCaption = QStringLiteral("Relatório Recebidas"),
        .reportTitle = QStringLiteral("RELAÇÃO DE CONTAS RECEBIDAS"),
        .receiptButton = QStringLiteral("Imprimir Recibo"),
        .namesQuery = QStringLiteral("select distinct(NOME) NOME from contasareceber"),
    };
    // The same lifetime as the payables kind applies: one instance, built on first call.
    return kind;
}
