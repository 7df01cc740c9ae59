/*
 * Seeds the demo database with cash book days, today's sales paid in forms other than cash, and
 * cheques with the bank accounts they draw on. FillCashChequeDemoData runs fillCashDays and then
 * fillCheques on the same connection. The first posts opening and debit rows through
 * PostToCashBook and closes one day with direct SQL. The second registers each cheque through
 * RegisterCheque and then replays clearances, bounces and deactivation against the id that call
 * returns. Every date is an offset from the current date, so the data looks recent whenever it is
 * loaded.
 */
#include "tools/cashchequedemo.h"

#include "cash/cashbook.h"
#include "cash/cashsources.h"
#include "cheques/chequedata.h"
#include "data/database.h"
#include "data/money.h"
#include "data/sharedops.h"

namespace {

void fillCashDays(Connection &connection)
{
    const QDate today = QDate::currentDate();
    // A closed week ago, and opening rows of earlier days left open.
    for (int daysAgo : {8, 3}) {
        CashPosting opening = OpeningOfDayPosting(QStringLiteral("150,00"));
        opening.date = today.addDays(-daysAgo);
        const int id = PostToCashBook(connection, opening);
        // Only the opening from eight days ago is closed, by an update that writes its status,
        // closing value and a closing date of seven days ago, the day after it opened. The opening
        // from three days ago keeps whatever state PostToCashBook gave it.
        if (daysAgo == 8) {
            ExecSql(connection,
                    QStringLiteral("update CAIXA set STATUS = 1, VALOR_FECHAMENTO = ?, "
                                   "DATA_FECHAMENTO = ? where ID = ?"),
                    {QStringLiteral("R$ 150,00"), today.addDays(-7), id});
        }
    }
    CashPosting rent = DebitEntryPosting(QStringLiteral("Loja"),
                                         QStringLiteral("Material de "
                                                        "limpeza"),
                                         QStringLiteral("42,90"));
    // Dated three days back, so the debit falls on the same day as the opening row left open.
    rent.date = today.addDays(-3);
    PostToCashBook(connection, rent);

    // Today's sales paid otherwise than in cash, as the cash control totals them.
    const struct
    {
        // Each row sets exactly one of receipt or form and leaves the other null. Totals come both
        // bare ("189,90") and with the "R$ " prefix, so both column shapes and both total formats
        // appear among today's sales.
        const char *receipt;
        const char *form;
        const char *total;
    } sales[] = {{nullptr, "2- CHEQUE", "189,90"},
                 {"Cheque", nullptr, "R$ 250,00"},
                 {nullptr, "3- CARTÃO", "99,80"},
                 {"Cartão", nullptr, "R$ 310,50"},
                 {"Promissória", nullptr, "R$ 420,00"}};
    for (const auto &sale : sales) {
        // Each sale takes its own id from NextId and is inserted with status 1, dated today both
        // as Brazilian date text and as filter text.
        const int id = NextId(connection, QStringLiteral("PONTOVENDA"));
        ExecSql(connection,
                QStringLiteral("insert into PONTOVENDA (ID, TIPO, DT_SAIDA, CLIENTE, STATUS, "
                               "RECEBIMENTO, FORMA_PGTO, TOTAL, DT_FILTRO) values (?, ?, ?, ?, 1, "
                               "?, ?, ?, ?)"),
                {id, QStringLiteral("Venda"), BrazilianDateText(today),
                 QStringLiteral("Consumidor"),
                 sale.receipt ? QVariant(QString::fromUtf8(sale.receipt)) : QVariant(),
                 sale.form ? QVariant(QString::fromUtf8(sale.form)) : QVariant(),
                 QString::fromUtf8(sale.total), FilterDateText(today)});
    }
}

void fillCheques(Connection &connection)
{
    const QDate today = QDate::currentDate();
    const struct
    {
        ChequeKind kind;
        const char *number;
        const char *bank;
        const char *responsible;
        const char *amount;
        int dueIn;
        bool bill;
        int situation; // 0 as registered, 1 cleared, 2 bounced, 3 cleared then bounced
        bool active;
    } cheques[] = {
        {ChequeKind::Received, "000101", "Itaú", "Maria Souza", "350,00", 10, true, 0, true},
        {ChequeKind::Received, "000102", "Bradesco", "João Pereira", "1.280,40", -5, true, 1,
         true},
        {ChequeKind::Received, "000103", "Santander", "Carla Dias", "99,90", -20, true, 2, true},
        {ChequeKind::Received, "000104", "Caixa Econômica", "Paulo Reis", "45,00", 30, false, 0,
         true},
        {ChequeKind::Received, "000105", "Banco do Brasil", "Ana Lima", "600,00", -40, true, 3,
         false},
        {ChequeKind::Issued, "850001", "Banco do Brasil", "Tecelagem Boa Vista", "2.400,00", 15,
         true, 0, true},
        {ChequeKind::Issued, "850002", "Banco do Brasil", "Aviamentos Central", "310,75", -3, true,
         1, true},
        {ChequeKind::Issued, "850003", "Banco do Brasil", "Transportes Rápido", "180,00", -12,
         false, 2, true},
    };
    for (const auto &row : cheques) {
        ChequeRegistration cheque;
        cheque.kind = row.kind;
        cheque.bank = QString::fromUtf8(row.bank);
        cheque.agency = QStringLiteral("1234");
        cheque.account = QStringLiteral("56789-0");
        cheque.number = QString::fromUtf8(row.number);
        cheque.name = QString::fromUtf8(row.responsible);
        cheque.responsible = QString::fromUtf8(row.responsible);
        cheque.amount = QString::fromUtf8(row.amount);
        cheque.dueDate = today.addDays(row.dueIn);
        // Every cheque is registered as having been left seven days ago with the situation text
        // "EM CARTEIRA". Any later situation is applied afterwards through SetChequeSituation, not
        // at registration.
        cheque.leftDate = today.addDays(-7);
        cheque.situation = QStringLiteral("EM CARTEIRA");
        cheque.origin = row.kind == ChequeKind::Received ? QStringLiteral("Venda no balcão")
                                                         : QStringLiteral("Compra de material");
        cheque.createBill = row.bill;
        const RegisteredCheque registered = RegisterCheque(connection, cheque, today.addDays(-7));
        // daysAgo is counted back from today, so each situation change gets its own past date.
        const auto mark = [&](ChequeSituation situation, int daysAgo) {
            SetChequeSituation(connection, row.kind, registered.chequeId, situation,
                               today.addDays(-daysAgo));
        };
        // Situation 3 runs both marks in this order, clearing four days ago and then bouncing two
        // days ago, so the history comes out in date order.
        if (row.situation == 1 || row.situation == 3) {
            mark(ChequeSituation::Cleared, 4);
        }
        if (row.situation == 2 || row.situation == 3) {
            mark(ChequeSituation::Bounced, 2);
        }
        // Deactivation comes last, after the situation changes have been recorded against the
        // cheque id.
        if (!row.active) {
            SetChequeActive(connection, row.kind, registered.chequeId, false);
        }
    }
    // The first account uses the same agency "1234" and account "56789-0" that every cheque above
    // was given.
    const struct
    {
        const char *agency, *operation, *account, *bank, *type;
    } accounts[] = {{"1234", "001", "56789-0", "Banco do Brasil", "Conta corrente"},
                    {"0456", "013", "11223-4", "Caixa Econômica", "Poupança"}};
    for (const auto &account : accounts) {
        ExecSql(connection,
                QStringLiteral("insert into AGENCIA_CONTA (ID, AG, OP, CT, BC, TIPO) values (?, "
                               "?, ?, ?, ?, ?)"),
                {NextId(connection, QStringLiteral("AGENCIA_CONTA")),
                 QString::fromUtf8(account.agency), QString::fromUtf8(account.operation),
                 QString::fromUtf8(account.account), QString::fromUtf8(account.bank),
                 QString::fromUtf8(account.type)});
    }
}

} // namespace

void FillCashChequeDemoData(Connection &connection)
{
    fillCashDays(connection);
    fillCheques(connection);
}
