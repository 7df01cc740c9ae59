#include "cash/cashcontrol.h"

#include "cash/cashbook.h"
#include "cash/cashsources.h"
#include "cash/moneysum.h"
#include "data/database.h"
#include "data/datasetops.h"
#include "data/money.h"

namespace {

// Matches the index on open rows; empty STATUS is open.
const QString OpenRow = QStringLiteral("IIF(STATUS = 1, 1, 0) = 0");

QString openRowsWhere(const OpenCashRows &rows)
{
    // "ID + 0": a range on the key would have Firebird list every row up to
    // it (hundreds of thousands) before the open rows' index narrows them.
    QString where = OpenRow + QStringLiteral(" and ID + 0 <= ?");
    if (rows.before.isValid()) {
        where += QStringLiteral(" and DATA + 0 < ?");
    }
    return where;
}

QVariantList openRowsValues(const OpenCashRows &rows)
{
    QVariantList values{rows.lastId};
    if (rows.before.isValid()) {
        values << rows.before;
    }
    return values;
}

struct Look
{
    int count = 0;
    qint64 cents = 0;
    int lastId = 0;
};

Look look(Connection &connection, const QString &where, const QVariantList &values)
{
    SqlQuery query(connection);
    query.exec(QStringLiteral("select count(*), sum(%1), max(ID) from CAIXA where %2")
                   .arg(MoneyCentsSql(QStringLiteral("VALOR")), where),
               values);
    Look result;
    if (query.next()) {
        result.count = query.value(0).toInt();
        result.cents = query.value(1).toLongLong();
        result.lastId = query.value(2).toInt();
    }
    query.finish();
    return result;
}

// Openings and closings of the cash take turns on one row every workstation
// locks first. A closing must: Firebird's read-committed count may see
// another closing commit halfway through its scan and find part of the rows
// closed; after its turn it sees them all closed, or none.
void takeCashTurn(Connection &connection)
{
    SelectValue(connection, QStringLiteral("select ID from CONFIG where ID = 1 with lock"));
}

} // namespace

OpenCashRows FindOpenCashRows(Connection &connection, const QDate &before)
{
    QString where = OpenRow;
    QVariantList values;
    if (before.isValid()) {
        where += QStringLiteral(" and DATA + 0 < ?");
        values << before;
    }
    const Look found = look(connection, where, values);
    OpenCashRows rows;
    rows.before = before;
    rows.count = found.count;
    rows.cents = found.cents;
    rows.lastId = found.lastId;
    return rows;
}

CashClosingResult CloseCashRows(Connection &connection, const OpenCashRows &rows,
                                qint64 countedCents, const QDate &today)
{
    CashClosingResult result;
    if (rows.count == 0) {
        return result;
    }
    const QString closing = FormatMoney(CentsToAmount(countedCents));
    RunAction(connection, [&] {
        result = {};
        takeCashTurn(connection);
        const Look now = look(connection, openRowsWhere(rows), openRowsValues(rows));
        if (now.count == 0) {
            result.outcome = CashClosingOutcome::AlreadyClosed;
            return;
        }
        if (now.count != rows.count || now.cents != rows.cents) {
            result.outcome = CashClosingOutcome::Changed;
            return;
        }
        SqlQuery update(connection);
        update.exec(QStringLiteral("update CAIXA set STATUS = 1, VALOR_FECHAMENTO = ?, "
                                   "DATA_FECHAMENTO = ? where ") +
                        openRowsWhere(rows),
                    QVariantList{closing, today} + openRowsValues(rows));
        result.rows = update.numRowsAffected();
        if (result.rows == 0) {
            // Another workstation closed them all between the look and the
            // update: the same as finding them closed.
            result.outcome = CashClosingOutcome::AlreadyClosed;
            return;
        }
        if (result.rows != rows.count) {
            // Another workstation got in between the look and the update.
            throw DbError(QStringLiteral("Outra estação fechou parte destes registros; "
                                         "nada foi fechado."));
        }
    });
    RefreshSharedAfterCommit(connection, QStringLiteral("CDScaixa"));
    return result;
}

bool CashDayOpened(Connection &connection, const QDate &day)
{
    return SelectValue(connection,
                       QStringLiteral("select first 1 1 from CAIXA where DATA = ? and "
                                      "ENTRADA is not null and ENTRADA <> ''"),
                       {day})
        .isValid();
}

bool OpenCashDay(Connection &connection, const QString &typedAmount, const QDate &today)
{
    bool posted = false;
    RunAction(connection, [&] {
        posted = false;
        // Two first openings of a day follow each other: the second sees the first.
        takeCashTurn(connection);
        if (CashDayOpened(connection, today)) {
            return;
        }
        CashPosting posting = OpeningOfDayPosting(typedAmount);
        posting.date = today;
        PostToCashBook(connection, posting);
        posted = true;
    });
    return posted;
}

SalesByPaymentForm SalesTotals(Connection &connection, const QDate &from, const QDate &to)
{
    const QString cents = MoneyCentsSql(QStringLiteral("TOTAL"));
    SqlQuery query(connection);
    query.exec(
        QStringLiteral("select sum(IIF(RECEBIMENTO = ? or FORMA_PGTO = ?, %1, 0)), "
                       "sum(IIF(RECEBIMENTO = ? or FORMA_PGTO = ?, %1, 0)), "
                       "sum(IIF(RECEBIMENTO = ?, %1, 0)) from PONTOVENDA "
                       "where STATUS = 1 and TIPO = ? and DT_FILTRO >= ? and DT_FILTRO <= ?")
            .arg(cents),
        {QStringLiteral("Cheque"), QStringLiteral("2- CHEQUE"), QStringLiteral("Cartão"),
         QStringLiteral("3- CARTÃO"), QStringLiteral("Promissória"), QStringLiteral("Venda"),
         FilterDateText(from), FilterDateText(to)});
    SalesByPaymentForm totals;
    if (query.next()) {
        totals.cheque = query.value(0).toLongLong();
        totals.card = query.value(1).toLongLong();
        totals.promissory = query.value(2).toLongLong();
    }
    query.finish();
    return totals;
}

int PostWithdrawal(Connection &connection, qint64 cents)
{
    return PostToCashBook(connection, WithdrawalPosting(CentsToAmount(cents)));
}
