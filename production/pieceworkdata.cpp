/*
 * Keeps the piece-work records of employees in the database: pieces are launched into open entries
 * (PRODUCAO_FUNC), each launch leaving a history row (HIST_PRODUCAO_FUNC) that points at its
 * entry, so deleting a history row can subtract its pieces back. SendToPayables turns every open
 * entry into a bill and closes the entry and its history, and LaunchPieceworkIntoStock moves the
 * pending per-colour transfers or typed pieces into stock. STATUS 0 marks open rows and 1 marks
 * rows already sent; deletions refuse closed rows with PieceworkRefused. Launching, deleting
 * history and sending run inside RunAction and lock the employee row before touching its entries,
 * so such actions for one employee wait for each other. Quantities, rates and totals are stored as
 * text and read back with the comma as decimal point.
 */
#include "production/pieceworkdata.h"

#include "accounts/accountsdata.h"
#include "data/money.h"
#include "data/sharedops.h"
#include "production/pieceworknames.h"
#include "production/productionnumber.h"
#include "registries/entrycatalogue.h"
#include "stock/stockdata.h"

#include <QSet>

#include <cmath>

// Carries a Portuguese message meant for the person at the screen, as every throw site here shows.
// Because it derives from DbError, a handler that catches DbError also catches these refusals.
PieceworkRefused::PieceworkRefused(const QString &message) : DbError(message) {}

namespace {

// Thrown whenever a history row or an entry to be changed has a nonzero STATUS, meaning it was
// already sent to payables.
const QString Finalised =
    QStringLiteral("Produção finalizada: já foi lançada no financeiro e não pode ser alterada");

// Launches, deletions and sending of one employee wait for each other here.
void LockEmployee(Connection &connection, int employeeId)
{
    SqlQuery employee(connection);
    // The Firebird "with lock" select takes a lock on the employee's FUNC row, so a second action
    // on the same employee waits at this point until the first one ends.
    employee.exec(QStringLiteral("select ID from FUNC where ID = ? with lock"), {employeeId});
    // An unknown employee id aborts the action before any write.
    if (!employee.next()) {
        throw PieceworkRefused(QStringLiteral("Funcionário não encontrado"));
    }
}

// Reads the text with the comma as decimal point and rounds to a whole count with std::lround,
// halves away from zero, so a value of 2.5 becomes 3.
int Pieces(const QString &text)
{
    return int(std::lround(ProductionNumber(text, DecimalPoint::AsComma)));
}

// Each history row starts open (STATUS 0) and keeps the entry id in ID_PROD, which
// DeleteHistoryRow later uses to take these pieces back off the entry. Returns the new history id.
int InsertHistory(Connection &connection, int employeeId, const QString &ref, const QString &type,
                  const QString &pieces, const QDate &today, const QString &colour,
                  const QString &function, int entryId)
{
    const int id = NextId(connection, QStringLiteral("HIST_PRODUCAO_FUNC"));
    ExecSql(connection,
            QStringLiteral("insert into HIST_PRODUCAO_FUNC (ID, ID_FUNC, REF, TIPO, QTD, DATA, "
                           "STATUS, COR, OP, ID_PROD) values (?, ?, ?, ?, ?, ?, 0, ?, ?, ?)"),
            {id, employeeId, ref, type, pieces, today, colour, function, entryId});
    return id;
}

} // namespace

// Same parsing as Pieces but without rounding, so fractional rates survive.
double PieceRate(const QString &text)
{
    return ProductionNumber(text, DecimalPoint::AsComma);
}

double PieceworkTotal(double rate, double pieces)
{
    // Rounds to cents, halves away from zero: a rate of 0.125 times 3 pieces is 0.375, which gives
    // 37.5, rounded to 38, giving 0.38.
    return std::round(rate * pieces * 100.0) / 100.0;
}

LaunchedPieces LaunchPieces(Connection &connection, const PieceLaunch &launch)
{
    const double rate = PieceRate(launch.rate);
    // Quantity is checked first. A positive count can still be refused when the rounded total is
    // zero: rate 0.001 with 2 pieces gives 0.002, then 0.2 cents, rounded to 0.
    if (launch.pieces <= 0 || PieceworkTotal(rate, launch.pieces) == 0) {
        throw PieceworkRefused(QStringLiteral("Informe a quantidade"));
    }
    if (launch.ref.trimmed().isEmpty()) {
        throw PieceworkRefused(QStringLiteral("Escolha a referência"));
    }
    if (launch.function.trimmed().isEmpty()) {
        throw PieceworkRefused(QStringLiteral("Escolha a operação"));
    }
    LaunchedPieces launched;
    RunAction(connection, [&] {
        // Cleared at the start of the body so the returned value reflects only what this run of
        // the body wrote.
        launched = {};
        // Locking before the lookup makes two launches for the same employee wait for each other
        // before either looks for the open entry.
        LockEmployee(connection, launch.employeeId);
        SqlQuery entry(connection);
        // Takes the oldest open entry with the same reference, colour and function. A stored NULL
        // colour is compared as empty text.
        entry.exec(QStringLiteral("select first 1 ID, QTD from PRODUCAO_FUNC where ID_FUNC = ? "
                                  "and REF = ? and coalesce(COR, '') = ? and FUNCAO = ? "
                                  "and STATUS = 0 order by ID"),
                   {launch.employeeId, launch.ref, launch.colour, launch.function});
        if (entry.next()) {
            launched.entryId = entry.value(0).toInt();
            // The stored count plus this launch, e.g. 10 + 5 = 15. The total is then worked out on
            // all 15 pieces at this launch's rate: 15 × 0.40 = 6.00, even if the first 10 were
            // launched at 0.30.
            const int pieces = Pieces(entry.value(1).toString()) + launch.pieces;
            entry.finish();
            // The entry keeps the rate its total was worked out with.
            ExecSql(connection,
                    QStringLiteral("update PRODUCAO_FUNC set QTD = ?, TOTAL = ?, CUSTO = ?, "
                                   "DATA = ? where ID = ?"),
                    {QString::number(pieces), NumberText(PieceworkTotal(rate, pieces)),
                     launch.rate, launch.today, launched.entryId});
        } else {
            entry.finish();
            // Tells the caller a new entry row was created rather than an existing one grown.
            launched.newEntry = true;
            launched.entryId = NextId(connection, QStringLiteral("PRODUCAO_FUNC"));
            ExecSql(connection,
                    QStringLiteral("insert into PRODUCAO_FUNC (ID, ID_FUNC, REF, FUNCAO, CUSTO, "
                                   "QTD, TOTAL, COR, DATA, STATUS) values "
                                   "(?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
                    {launched.entryId, launch.employeeId, launch.ref, launch.function, launch.rate,
                     QString::number(launch.pieces),
                     NumberText(PieceworkTotal(rate, launch.pieces)), launch.colour,
                     launch.today});
        }
        // The history row records only this launch's pieces, not the entry's new sum, so deleting
        // it later removes exactly these pieces from the entry.
        launched.historyId =
            InsertHistory(connection, launch.employeeId, launch.ref, QStringLiteral("ENTRADA"),
                          QString::number(launch.pieces), launch.today, launch.colour,
                          launch.function, launched.entryId);
    });
    return launched;
}

// Each call creates a new one-piece entry under NoReference. It never merges with an existing
// entry. The catalogue description becomes the function, and its value is used as both CUSTO and
// TOTAL.
int AddOtherEntry(Connection &connection, int employeeId, int catalogueId, const QDate &today)
{
    int entryId = 0;
    RunAction(connection, [&] {
        SqlQuery catalogue(connection);
        catalogue.exec(
            QStringLiteral("select DESCRICAO, VALOR from LISTA_LANCAMENTO_FUNC where ID = ?"),
            {catalogueId});
        // An unknown catalogue id refuses before the employee is locked or anything is written.
        if (!catalogue.next()) {
            throw PieceworkRefused(QStringLiteral("Lançamento não encontrado"));
        }
        const QString description = catalogue.value(0).toString();
        // The catalogue value is normalised with EntryCatalogueValue and rewritten with
        // NumberText, so CUSTO and TOTAL receive the same text.
        const QString value = NumberText(EntryCatalogueValue(catalogue.value(1).toString()));
        catalogue.finish();
        LockEmployee(connection, employeeId);
        entryId = NextId(connection, QStringLiteral("PRODUCAO_FUNC"));
        ExecSql(
            connection,
            QStringLiteral("insert into PRODUCAO_FUNC (ID, ID_FUNC, REF, FUNCAO, CUSTO, QTD, "
                           "TOTAL, COR, DATA, STATUS) values (?, ?, ?, ?, ?, '1', ?, '', ?, 0)"),
            {entryId, employeeId, QString(NoReference), description, value, value, today});
        // The history row is typed LANÇAMENTO, counts one piece and has no colour.
        InsertHistory(connection, employeeId, QString(NoReference), QStringLiteral("LANÇAMENTO"),
                      QStringLiteral("1"), today, QString(), description, entryId);
    });
    return entryId;
}

void DeleteHistoryRow(Connection &connection, int historyId)
{
    RunAction(connection, [&] {
        // The employee is read first, without a lock, so the employee lock can be taken before the
        // history row is locked. This keeps the employee-first order used by launching and
        // sending.
        const QVariant employee = SelectValue(
            connection, QStringLiteral("select ID_FUNC from HIST_PRODUCAO_FUNC where ID = ?"),
            {historyId});
        if (!employee.isValid()) {
            throw PieceworkRefused(QStringLiteral("Falha ao Excluir"));
        }
        LockEmployee(connection, employee.toInt());
        SqlQuery history(connection);
        history.exec(QStringLiteral("select QTD, STATUS, ID_PROD from HIST_PRODUCAO_FUNC "
                                    "where ID = ? with lock"),
                     {historyId});
        // The row may have gone between the first read and the locked read; that also ends in the
        // same refusal.
        if (!history.next()) {
            throw PieceworkRefused(QStringLiteral("Falha ao Excluir"));
        }
        const int pieces = Pieces(history.value(0).toString());
        const bool finalised = history.value(1).toInt() != 0;
        const QVariant entryId = history.value(2);
        history.finish();
        if (finalised) {
            throw PieceworkRefused(Finalised);
        }
        // A history row with no linked entry is simply deleted.
        if (!entryId.isNull()) {
            SqlQuery entry(connection);
            entry.exec(QStringLiteral("select QTD, CUSTO, STATUS from PRODUCAO_FUNC where ID = ? "
                                      "with lock"),
                       {entryId});
            // If the linked entry no longer exists, only the history row is deleted.
            if (entry.next()) {
                // Entry pieces minus this row's pieces, e.g. 15 − 5 = 10, repriced at the entry's
                // stored CUSTO. An entry brought to 0 pieces stays in place with a 0 total.
                const int left = Pieces(entry.value(0).toString()) - pieces;
                const double rate = PieceRate(entry.value(1).toString());
                const bool entryFinalised = entry.value(2).toInt() != 0;
                entry.finish();
                if (entryFinalised) {
                    throw PieceworkRefused(Finalised);
                }
                ExecSql(connection,
                        QStringLiteral("update PRODUCAO_FUNC set QTD = ?, TOTAL = ? where ID = ?"),
                        {QString::number(left), NumberText(PieceworkTotal(rate, left)), entryId});
            }
        }
        ExecSql(connection, QStringLiteral("delete from HIST_PRODUCAO_FUNC where ID = ?"),
                {historyId});
    });
}

// Deletes one entry by id. A missing entry is a silent no-op and a closed one is refused. History
// rows pointing at it are not touched here.
void DeleteEntry(Connection &connection, int entryId)
{
    RunAction(connection, [&] {
        SqlQuery entry(connection);
        entry.exec(QStringLiteral("select STATUS from PRODUCAO_FUNC where ID = ? with lock"),
                   {entryId});
        if (!entry.next()) {
            // Returning from the lambda ends the action without an error and without deleting
            // anything.
            return;
        }
        if (entry.value(0).toInt() != 0) {
            throw PieceworkRefused(Finalised);
        }
        entry.finish();
        ExecSql(connection, QStringLiteral("delete from PRODUCAO_FUNC where ID = ?"), {entryId});
    });
}

// Links a cost item of a product to the employee. Nothing checks for an existing link, so two
// calls insert two rows.
int AddEmployeeFunction(Connection &connection, int employeeId, int costItemId, int productId)
{
    int id = 0;
    RunAction(connection, [&] {
        id = NextId(connection, QStringLiteral("FUNCOES_FUNC"));
        ExecSql(
            connection,
            QStringLiteral(
                "insert into FUNCOES_FUNC (ID, ID_FUNC, ID_CUSTO, ID_REF) values (?, ?, ?, ?)"),
            {id, employeeId, costItemId, productId});
    });
    return id;
}

int AddEmployeeReference(Connection &connection, int employeeId, int productId)
{
    int id = 0;
    RunAction(connection, [&] {
        id = NextId(connection, QStringLiteral("REF_FUNC"));
        ExecSql(connection,
                QStringLiteral("insert into REF_FUNC (ID, ID_REF, ID_FUNC) values (?, ?, ?)"),
                {id, productId, employeeId});
    });
    return id;
}

// Runs directly on the connection, outside RunAction, with no existence or status check.
void DeleteEmployeeFunction(Connection &connection, int assignmentId)
{
    ExecSql(connection, QStringLiteral("delete from FUNCOES_FUNC where ID = ?"), {assignmentId});
}

void DeleteEmployeeReference(Connection &connection, int assignmentId)
{
    ExecSql(connection, QStringLiteral("delete from REF_FUNC where ID = ?"), {assignmentId});
}

// Each open total is summed as whole cents, so 1.10 and 2.20 add up to 110 + 220 = 330 cents and
// return 3.30 without float drift.
double OpenProductionValue(Connection &connection, int employeeId)
{
    SqlQuery totals(connection);
    totals.exec(QStringLiteral("select TOTAL from PRODUCAO_FUNC where ID_FUNC = ? and STATUS = 0"),
                {employeeId});
    qint64 cents = 0;
    while (totals.next()) {
        cents += std::llround(ParseMoney(totals.value(0).toString()) * 100.0);
    }
    return double(cents) / 100.0;
}

// Bills every open entry of every active employee and closes the entries and their history in one
// action. beforeEach, when set, is called with each entry id before that entry is billed. The
// result counts the bills and their amount.
PayablesResult SendToPayables(Connection &connection, const QDate &dueDate, const QDate &today,
                              const std::function<void(int entryId)> &beforeEach)
{
    PayablesResult result;
    RunAction(connection, [&] {
        result = {};
        struct Employee
        {
            int id;
            QString name;
        };
        QList<Employee> employees;
        SqlQuery list(connection);
        // Only employees with STATUS above 0 and at least one open entry are listed. Ascending id
        // order means employee locks are taken in that order.
        list.exec(QStringLiteral("select F.ID, F.NOME from FUNC F where F.STATUS > 0 and exists "
                                 "(select 1 from PRODUCAO_FUNC P where P.ID_FUNC = F.ID and "
                                 "P.STATUS = 0) order by F.ID"));
        while (list.next()) {
            employees.append({list.value(0).toInt(), list.value(1).toString()});
        }
        list.finish();
        qint64 cents = 0;
        for (const Employee &employee : std::as_const(employees)) {
            // Each employee is locked before its entries are read, so a launch for the same
            // employee cannot add to an entry while it is being billed.
            LockEmployee(connection, employee.id);
            struct Entry
            {
                int id;
                QString ref;
                QString function;
                QString total;
            };
            QList<Entry> entries;
            SqlQuery open(connection);
            // Each open entry is locked as it is read: billed only while still open.
            open.exec(QStringLiteral("select ID, REF, FUNCAO, TOTAL from PRODUCAO_FUNC "
                                     "where ID_FUNC = ? and STATUS = 0 order by ID with lock"),
                      {employee.id});
            while (open.next()) {
                entries.append({open.value(0).toInt(), open.value(1).toString(),
                                open.value(2).toString(), open.value(3).toString()});
            }
            open.finish();
            QSet<QString> closedRefs;
            for (const Entry &entry : std::as_const(entries)) {
                if (beforeEach) {
                    beforeEach(entry.id);
                }
                const double amount = ParseMoney(entry.total);
                // Every entry becomes its own single-instalment bill, with the function as type
                // and the shared due date.
                Bill bill;
                bill.responsibleId = employee.id;
                bill.type = entry.function;
                bill.expense = QStringLiteral("PRODUÇÃO");
                bill.name = employee.name;
                bill.origin = QStringLiteral("Produção - ") + entry.function;
                bill.entryDate = today;
                bill.value = FormatMoney(amount);
                bill.instalments = 1;
                bill.instalmentNumber = QStringLiteral("1");
                bill.dueDate = dueDate;
                bill.cashType = QStringLiteral("Financeiro");
                bill.status = 0;
                InsertBill(connection, BillTable::Payables, bill);
                // A set, so each billed reference closes its history rows once however many
                // entries it had.
                closedRefs.insert(entry.ref);
                ExecSql(connection,
                        QStringLiteral("update PRODUCAO_FUNC set STATUS = 1 where ID = ?"),
                        {entry.id});
                ++result.bills;
                // Kept in cents for the same reason as in OpenProductionValue: totals of 1.10 and
                // 2.20 give 330 cents, which becomes 3.30.
                cents += std::llround(amount * 100.0);
            }
            // The open history of each reference billed goes with its entries, once per
            // reference: the employee's history is read through its index each time.
            for (const QString &ref : std::as_const(closedRefs)) {
                // All open entries of the employee were billed above, so every open history row of
                // these references is closed along with them.
                ExecSql(
                    connection,
                    QStringLiteral("update HIST_PRODUCAO_FUNC set STATUS = 1 where ID_FUNC = ? "
                                   "and REF = ? and STATUS = 0"),
                    {employee.id, ref});
            }
        }
        result.amount = double(cents) / 100.0;
    });
    return result;
}

QStringList OpenProductionReferences(Connection &connection)
{
    QStringList refs;
    SqlQuery query(connection);
    // Lists only references that still have open production and also appear in ESTOQUE.
    query.exec(QStringLiteral("select distinct P.REF from PRODUCAO_FUNC P where P.STATUS = 0 and "
                              "exists (select 1 from ESTOQUE E where E.REF = P.REF) "
                              "order by P.REF"));
    while (query.next()) {
        refs << query.value(0).toString();
    }
    return refs;
}

// Applies each reference in the list to stock in one action. A refusal on any colour throws
// PieceworkRefused. Totals add up the pieces moved and the log lines written.
StockLaunchTotals LaunchPieceworkIntoStock(Connection &connection,
                                           const QList<ReferenceTransfer> &references,
                                           const QDate &today)
{
    StockLaunchTotals totals;
    RunAction(connection, [&] {
        totals = {};
        for (const ReferenceTransfer &reference : references) {
            const std::optional<ProductSummary> product =
                FindProductByRef(connection, reference.ref);
            // A reference with no matching product is skipped without a log line.
            if (!product) {
                continue;
            }
            StockLogLine log;
            log.ref = product->ref;
            log.item = product->item;
            log.type = QStringLiteral("PRODUÇÃO");
            log.date = BrazilianDateText(today);
            log.status = 1;
            log.filterDate = FilterDateText(today);
            // Without colours, the typed pieces go straight into the product stock with no guard.
            // A count of zero or less writes nothing.
            if (!ProductHasColours(connection, product->id)) {
                if (reference.pieces > 0) {
                    ChangeProductStock(connection, product->id, {.pieces = reference.pieces},
                                       StockGuard::None);
                    log.quantity = reference.pieces;
                    AppendStockLog(connection, log);
                    totals.pieces += reference.pieces;
                    ++totals.logLines;
                }
                continue;
            }
            // Colour ids are collected first, then each colour row is locked and read on its own.
            QList<int> colours;
            SqlQuery list(connection);
            list.exec(QStringLiteral("select ID from COR where ID_PROD = ? order by ID"),
                      {product->id});
            while (list.next()) {
                colours << list.value(0).toInt();
            }
            list.finish();
            for (int colourId : std::as_const(colours)) {
                SqlQuery colour(connection);
                colour.exec(QStringLiteral("select TRANSFER, COR from COR where ID = ? with lock"),
                            {colourId});
                colour.next();
                const int transfer = colour.value(0).toInt();
                const QString name = colour.value(1).toString();
                colour.finish();
                // A nonzero transfer is applied under the pieces guard, and any result other than
                // Done throws and refuses the action. A zero transfer skips the stock change but
                // still writes a log line with quantity 0.
                if (transfer != 0 && ChangeColourStock(connection, colourId, {.pieces = transfer},
                                                       StockGuard::Pieces) != StockResult::Done) {
                    throw PieceworkRefused(QStringLiteral("A transferência deixaria a cor ") +
                                           name + QStringLiteral(" da ref. ") + product->ref +
                                           QStringLiteral(" com estoque negativo"));
                }
                // The same log line is reused for every colour, with its quantity and colour
                // fields overwritten on each pass.
                log.quantity = transfer;
                log.colourId = colourId;
                log.colour = name;
                AppendStockLog(connection, log);
                // Resetting TRANSFER after the stock change keeps a later launch from applying the
                // same amount again.
                ExecSql(connection, QStringLiteral("update COR set TRANSFER = 0 where ID = ?"),
                        {colourId});
                totals.pieces += transfer;
                ++totals.logLines;
            }
        }
    });
    return totals;
}

// Creates a colour with QTD 0. The insert leaves TRANSFER unset.
int CreatePieceworkColour(Connection &connection, int productId, const QString &colour,
                          const QString &size)
{
    int id = 0;
    RunAction(connection, [&] {
        id = NextId(connection, QStringLiteral("COR"));
        ExecSql(
            connection,
            QStringLiteral("insert into COR (ID, ID_PROD, COR, TAM, QTD) values (?, ?, ?, ?, 0)"),
            {id, productId, colour, size});
    });
    return id;
}

QList<FunctionTotal> CompareProduction(Connection &connection)
{
    QList<FunctionTotal> totals;
    SqlQuery query(connection);
    // Counts only QTD text that is all digits once trimmed, so " 7 " counts as 7, while "12,5" or
    // "-3" count as 0 in the sum per function.
    query.exec(QStringLiteral(
        "select FUNCAO, sum(case when trim(QTD) similar to '[0-9]+' then cast(trim(QTD) as "
        "integer) else 0 end) from PRODUCAO_FUNC where STATUS = 0 group by FUNCAO order by "
        "FUNCAO"));
    while (query.next()) {
        totals.append({query.value(0).toString(), query.value(1).toInt()});
    }
    return totals;
}
