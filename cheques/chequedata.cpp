/*
 * Keeps received and issued cheques in the database. Registration inserts the cheque, an optional
 * receivable or payable bill and a first history row. The later actions lock the cheque row, then
 * change its situation, status or history, or delete it with its bill. Each change runs inside
 * RunAction on the given connection, and afterwards refreshViews refreshes the shared datasets for
 * cheques, history and, when a bill was touched, bills. A cheque and its bill share no id: billOf
 * finds the bill by type CHEQUE and the cheque number, and uses the name and due date to choose
 * among several.
 */
#include "cheques/chequedata.h"

#include "data/datasetops.h"
#include "data/money.h"
#include "data/sharedops.h"

namespace {

// Both the bill's type and its expense hold this text, and billOf searches bills by it.
const QString Cheque = QStringLiteral("CHEQUE");
const QString HistoryTable = QStringLiteral("CHEQUE_HISTORICO");

// The cheque fields billOf needs to find its bill.
struct ChequeRow
{
    QString number;
    QString responsible;
    QDate dueDate;
};

// Reads the cheque and holds its row until the action ends, so a second
// workstation changing the same cheque waits and then sees this change.
ChequeRow lockCheque(Connection &connection, ChequeKind kind, int chequeId)
{
    SqlQuery query(connection);
    query.exec(QStringLiteral("select NUMERO, RESP, VENC from %1 where ID = ? with lock")
                   .arg(ChequeTable(kind)),
               {chequeId});
    // No row means the cheque was deleted, and the DbError thrown here leaves the calling action.
    if (!query.next()) {
        throw DbError(QStringLiteral("Este cheque não existe mais (excluído em outra estação)."));
    }
    ChequeRow row{query.value(0).toString(), query.value(1).toString(), query.value(2).toDate()};
    query.finish();
    return row;
}

// Example: bills 5 and 9 both have N_DOC 123. A cheque 123 whose name and due date match bill 9
// gets 9, and one that matches neither gets nothing. With bill 5 alone it gets 5, whatever its
// name and date. Ordering by ID makes the lowest matching id win.
std::optional<int> billOf(Connection &connection, ChequeKind kind, const ChequeRow &cheque)
{
    SqlQuery query(connection);
    query.exec(QStringLiteral("select ID, NOME, VENC from %1 where TIPO = ? and N_DOC = ? "
                              "order by ID")
                   .arg(BillTableName(ChequeBillTable(kind))),
               {Cheque, cheque.number});
    QList<int> all;
    std::optional<int> matching;
    while (query.next()) {
        const int id = query.value(0).toInt();
        all << id;
        if (!matching && query.value(1).toString() == cheque.responsible &&
            query.value(2).toDate() == cheque.dueDate) {
            matching = id;
        }
    }
    query.finish();
    if (matching) {
        return matching;
    }
    // Several cheques of that number, none with this one's name and date:
    // none of their bills is surely this cheque's.
    if (all.size() == 1) {
        return all.first();
    }
    return std::nullopt;
}

int insertHistory(Connection &connection, ChequeKind kind, int chequeId, const QString &text,
                  const QDate &date)
{
    // History ids come from NextId on CHEQUE_HISTORICO. TIPO separates the received history rows
    // from the issued ones, since both kinds share the table.
    const int id = NextId(connection, HistoryTable);
    ExecSql(connection,
            QStringLiteral("insert into CHEQUE_HISTORICO (ID, ID_CH, TIPO, HISTORICO, DATA) "
                           "values (?, ?, ?, ?, ?)"),
            {id, chequeId, ChequeHistoryType(kind), text, date});
    return id;
}

void refreshViews(Connection &connection, ChequeKind kind, bool bills)
{
    RefreshSharedAfterCommit(connection, ChequeDataSetName(kind));
    RefreshSharedAfterCommit(connection, QStringLiteral("CDShistCheque"));
    if (bills) {
        // Bills of received cheques show in CDSreceber, and bills of issued ones in CDScontas.
        RefreshSharedAfterCommit(connection, kind == ChequeKind::Received
                                                 ? QStringLiteral("CDSreceber")
                                                 : QStringLiteral("CDScontas"));
    }
}

QVariant nullWhenEmpty(const QString &text)
{
    // Empty text is written as NULL rather than as an empty string.
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace

QString ChequeTable(ChequeKind kind)
{
    return kind == ChequeKind::Received ? QStringLiteral("CHEQUE_RECEBIDO")
                                        : QStringLiteral("CHEQUE_ENVIADO");
}

QString ChequeHistoryType(ChequeKind kind)
{
    return kind == ChequeKind::Received ? QStringLiteral("RECEBIDO") : QStringLiteral("ENVIADO");
}

BillTable ChequeBillTable(ChequeKind kind)
{
    // Received cheques become receivables, issued ones payables.
    return kind == ChequeKind::Received ? BillTable::Receivables : BillTable::Payables;
}

QString ChequeDataSetName(ChequeKind kind)
{
    return kind == ChequeKind::Received ? QStringLiteral("CDSrecebido")
                                        : QStringLiteral("CDSenviado");
}

QString ChequeAmountText(const QString &typed)
{
    QString plain = typed;
    plain.remove(QStringLiteral("R$"));
    const double amount = ParseMoney(plain);
    // Example: "R$ 1.234,5" loses R$ and ParseMoney reads 1234.5. Rounding to cents gives 123450 /
    // 100, so the text becomes "R$ 1234,50"; a text that is no number gives "R$ 0,00".
    QString number = QString::number(double(qRound64(amount * 100)) / 100, 'f', 2);
    number.replace(QLatin1Char('.'), QLatin1Char(','));
    return QStringLiteral("R$ ") + number;
}

RegisteredCheque RegisterCheque(Connection &connection, const ChequeRegistration &cheque,
                                const QDate &today)
{
    bool isNumber = false;
    const int responsibleId = cheque.responsibleId.trimmed().toInt(&isNumber);
    if (!isNumber) {
        throw ChequeRefused(QStringLiteral("Preencha todos os campos"));
    }
    const QString name = cheque.name.isEmpty() ? QStringLiteral("null") : cheque.name;
    const QString responsible =
        cheque.responsible.isEmpty() ? QStringLiteral("null") : cheque.responsible;
    const QString amount = ChequeAmountText(cheque.amount);
    // The departure date falls back to the registration day when it is not valid.
    const QDate leftDate = cheque.leftDate.isValid() ? cheque.leftDate : today;
    RegisteredCheque result;
    RunAction(connection, [&] {
        // The result is cleared at the start of each run of the action, so only ids set in the run
        // that returns are kept.
        result = {};
        const QString table = ChequeTable(cheque.kind);
        result.chequeId = NextId(connection, table);
        // The bill is inserted before the cheque within the same action. Its name is the
        // responsible, and only a receivable gets an amount due.
        if (cheque.createBill) {
            Bill bill;
            bill.responsibleId = responsibleId;
            bill.type = Cheque;
            bill.expense = Cheque;
            bill.name = responsible;
            bill.origin = cheque.origin;
            bill.document = cheque.number;
            bill.entryDate = today;
            bill.value = amount;
            bill.dueDate = cheque.dueDate;
            bill.cashType = QStringLiteral("Financeiro");
            bill.status = 0;
            if (cheque.kind == ChequeKind::Received) {
                bill.amountDue = amount;
            }
            result.billId = InsertBill(connection, ChequeBillTable(cheque.kind), bill);
        }
        // STATUS starts at 0 (active), COMPESADO receives the typed situation text, and TIPO_DOC
        // is 0 for received and 1 for issued; an invalid due date is written as NULL.
        ExecSql(
            connection,
            QStringLiteral("insert into %1 (ID, BANCO, AG, CONTA, NUMERO, RESP, ORIGEM, "
                           "RESP_DEST, COMPESADO, STATUS, NOME, VALOR, DESDE, DT_SAIDA, VENC, "
                           "TIPO_DOC, CPF_CNPJ) values (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, "
                           "?, ?, ?, ?)")
                .arg(table),
            {result.chequeId, nullWhenEmpty(cheque.bank), nullWhenEmpty(cheque.agency),
             nullWhenEmpty(cheque.account), nullWhenEmpty(cheque.number), responsible,
             nullWhenEmpty(cheque.origin), nullWhenEmpty(cheque.addressee),
             nullWhenEmpty(cheque.situation), name, amount, nullWhenEmpty(cheque.since), leftDate,
             cheque.dueDate.isValid() ? QVariant(cheque.dueDate) : QVariant(),
             cheque.kind == ChequeKind::Received ? QStringLiteral("0") : QStringLiteral("1"),
             nullWhenEmpty(cheque.document)});
        // A typed situation also becomes the first history row, dated the registration day.
        if (!cheque.situation.isEmpty()) {
            result.historyId =
                insertHistory(connection, cheque.kind, result.chequeId, cheque.situation, today);
        }
    });
    // Bill views are refreshed only when a bill was created.
    refreshViews(connection, cheque.kind, cheque.createBill);
    return result;
}

std::optional<int> FindChequeBill(Connection &connection, ChequeKind kind, int chequeId)
{
    std::optional<int> bill;
    RunAction(connection, [&] {
        SqlQuery query(connection);
        // Unlike the changing actions, this read takes no lock; a cheque that no longer exists
        // gives nullopt.
        query.exec(QStringLiteral("select NUMERO, RESP, VENC from %1 where ID = ?")
                       .arg(ChequeTable(kind)),
                   {chequeId});
        if (!query.next()) {
            bill.reset();
            return;
        }
        const ChequeRow row{query.value(0).toString(), query.value(1).toString(),
                            query.value(2).toDate()};
        query.finish();
        bill = billOf(connection, kind, row);
    });
    return bill;
}

QString ChequeSituationText(ChequeSituation situation)
{
    return situation == ChequeSituation::Cleared ? QStringLiteral("CHEQUE COMPENSADO")
                                                 : QStringLiteral("CHEQUE DEVOLVIDO");
}

bool SetChequeSituation(Connection &connection, ChequeKind kind, int chequeId,
                        ChequeSituation situation, const QDate &date)
{
    const QString text = ChequeSituationText(situation);
    bool found = false;
    RunAction(connection, [&] {
        const ChequeRow cheque = lockCheque(connection, kind, chequeId);
        // The history row, the situation text and the bill change all come after the lock. Cleared
        // marks the bill paid (STATUS 1) on the given date; any other situation reopens it (STATUS
        // 0, no payment date).
        insertHistory(connection, kind, chequeId, text, date);
        ExecSql(connection,
                QStringLiteral("update %1 set COMPESADO = ? where ID = ?").arg(ChequeTable(kind)),
                {text, chequeId});
        const std::optional<int> bill = billOf(connection, kind, cheque);
        // Both the return value and the bill refresh say whether a bill was found; without one,
        // only the cheque and its history change.
        found = bill.has_value();
        if (!bill) {
            return;
        }
        const QString bills = BillTableName(ChequeBillTable(kind));
        if (situation == ChequeSituation::Cleared) {
            ExecSql(
                connection,
                QStringLiteral("update %1 set STATUS = 1, DT_PGTO = ? where ID = ?").arg(bills),
                {date, *bill});
        } else {
            ExecSql(
                connection,
                QStringLiteral("update %1 set STATUS = 0, DT_PGTO = null where ID = ?").arg(bills),
                {*bill});
        }
    });
    refreshViews(connection, kind, found);
    return found;
}

void SetChequeActive(Connection &connection, ChequeKind kind, int chequeId, bool active)
{
    RunAction(connection, [&] {
        lockCheque(connection, kind, chequeId);
        ExecSql(connection,
                QStringLiteral("update %1 set STATUS = ? where ID = ?").arg(ChequeTable(kind)),
                {active ? 0 : 1, chequeId});
    });
    refreshViews(connection, kind, false);
}

bool DeleteCheque(Connection &connection, ChequeKind kind, int chequeId)
{
    bool billDeleted = false;
    RunAction(connection, [&] {
        const ChequeRow cheque = lockCheque(connection, kind, chequeId);
        // Deletes the bill, then this cheque's history rows of its kind, then the cheque, and
        // reports whether a bill went with it.
        const std::optional<int> bill = billOf(connection, kind, cheque);
        billDeleted = bill.has_value();
        if (bill) {
            ExecSql(connection,
                    QStringLiteral("delete from %1 where ID = ?")
                        .arg(BillTableName(ChequeBillTable(kind))),
                    {*bill});
        }
        ExecSql(connection,
                QStringLiteral("delete from CHEQUE_HISTORICO where ID_CH = ? and TIPO = ?"),
                {chequeId, ChequeHistoryType(kind)});
        ExecSql(connection, QStringLiteral("delete from %1 where ID = ?").arg(ChequeTable(kind)),
                {chequeId});
    });
    refreshViews(connection, kind, billDeleted);
    return billDeleted;
}

int AddChequeHistory(Connection &connection, ChequeKind kind, int chequeId, const QString &text,
                     const QDate &date)
{
    int id = 0;
    RunAction(connection, [&] {
        // The lock makes a new entry wait for any other action on the same cheque, and fails when
        // the cheque was deleted.
        lockCheque(connection, kind, chequeId);
        id = insertHistory(connection, kind, chequeId, text, date);
    });
    return id;
}

void SetChequeSituationText(Connection &connection, ChequeKind kind, int chequeId,
                            const QString &text)
{
    RunAction(connection, [&] {
        lockCheque(connection, kind, chequeId);
        ExecSql(connection,
                QStringLiteral("update %1 set COMPESADO = ? where ID = ?").arg(ChequeTable(kind)),
                {text.left(20), chequeId});
    });
    RefreshSharedAfterCommit(connection, ChequeDataSetName(kind));
}
