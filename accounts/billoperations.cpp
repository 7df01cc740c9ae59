/*
 * Settles, part-pays, deletes and totals payable and receivable bills, and keeps the fines and
 * interest of overdue receivables current, all counted in whole cents. Each write runs inside
 * RunAction after lockBill has read the bill row under a row lock, so two workstations acting on
 * one bill take turns and the second sees the status the first left. After each action,
 * RefreshSharedAfterCommit is called for the shared datasets the change touched. Late fees are
 * computed by ComputeLateFee in the program and by the same integer arithmetic in SQL
 * (lateFeesBlockSql, ReceivablesSelectSql), so both paths produce identical texts. FEES_UNTIL
 * stores the last day the stored fees stay right, and only rows past that day are recomputed.
 */
#include "accounts/billoperations.h"

#include "cash/cashsources.h"
#include "data/clientdataset.h"
#include "data/datasetops.h"
#include "data/filter.h"
#include "data/money.h"
#include "data/sharedops.h"

#include <QVariant>

#include <cmath>

namespace {

using Wide = __int128;

// Half a cent and more rounds up; amounts here are never negative.
qint64 roundedDivision(Wide numerator, Wide denominator)
{
    // Adds half the divisor before truncating, so halves round away from zero: 250/100 gives (250
    // + 50) / 100 = 3, and -250/100 gives -3. The 128-bit operands let products such as cents x
    // rate x days be formed before dividing.
    if (numerator < 0) {
        return -qint64((-numerator + denominator / 2) / denominator);
    }
    return qint64((numerator + denominator / 2) / denominator);
}

// Rates in ten-thousandths of a percent, so 1,5 % is exact.
constexpr qint64 RateScale = 10000;
// llround takes the nearest integer: a rate of 1.5 becomes 15000, and 2.00001 becomes 20000, so
// anything finer than the scale is rounded away.
qint64 scaledRate(double rate)
{
    return std::llround(rate * RateScale);
}

// Interest is cents x rate x days over this, rounded once.
constexpr qint64 InterestDivisor = 100 * RateScale * 30;
// Fees that no passing day changes hold until the last day there is.
const QDate LastFeeDay(9999, 12, 31);

// The day before a grown interest would round to another cent: until then
// the stored fees need no rewrite. perDays is cents x scaled rate.
QDate interestHoldsUntil(Wide perDays, qint64 interest, qint64 days, const QDate &today)
{
    // With a zero rate or a zero amount the interest stays 0 on every later day, so the fees never
    // need a rewrite.
    if (perDays == 0) {
        return LastFeeDay;
    }
    // Beyond this (or below 0) the day is not worth working out.
    if (perDays < 0 || interest >= 300000000000LL) {
        // Returning today makes the row due again on the next day, because rows are recomputed
        // once FEES_UNTIL lies before the current day.
        return today;
    }
    // threshold is the smallest product perDays x days at which the rounded interest reaches
    // interest + 1, and nextChange is that product over perDays rounded up, the first day count
    // with a new cent. Example: perDays 10^8 and interest 33 at 10 days give threshold 34 x
    // 30000000 - 15000000 = 1005000000, nextChange 11 and step 0, so the fees hold only today.
    const Wide threshold = Wide(interest + 1) * InterestDivisor - InterestDivisor / 2;
    const Wide nextChange = threshold / perDays + (threshold % perDays > 0 ? 1 : 0);
    const Wide step = nextChange - days - 1;
    // A step beyond 100000 days is stored as the last fee day instead of being added to today.
    return step > 100000 ? LastFeeDay : today.addDays(qint64(step));
}

// Each table has its own shared dataset, refreshed after any change to that table.
QString sharedDatasetOf(BillTable table)
{
    return table == BillTable::Payables ? QStringLiteral("CDScontas")
                                        : QStringLiteral("CDSreceber");
}

// A bill as its row holds it, read under a row lock: a second workstation
// settling it waits here and then sees the outcome of the first.
struct LockedBill
{
    int id = 0;
    // ID_RESP; a settled copy of a fixed expense stores the id of its recurring original here.
    int responsibleId = 0;
    QString type;
    QString expense;
    QString name;
    QString origin;
    // The document number; DeleteBill matches cheques by it.
    QString document;
    QDate entryDate;
    // The amount as stored text; MoneyCents turns it into cents wherever arithmetic is needed.
    QString value;
    // Passed to NextDueDate to move a fixed expense on by one period.
    QString frequency;
    // Compared with the caller's dueSeen by SettleFixedExpenses and used as the start of late fees
    // for receivables.
    QDate dueDate;
    QString paymentForm;
    QString cashType;
    QString category;
    // 0 while the bill is open; every settling method refuses a bill whose status is not 0.
    int status = 0;
};

// The row lock lasts as long as the transaction it is taken in, so callers run this inside
// RunAction. A missing id throws NotFound, which ends the action. Values are read by position, so
// the select list and the assignments below must stay in the same order.
LockedBill lockBill(Connection &connection, BillTable table, int billId)
{
    SqlQuery query(connection);
    query.exec(QStringLiteral("select ID, ID_RESP, TIPO, DESPESA, NOME, ORIGEM, N_DOC, "
                              "DT_ENTRADA, VALOR, FREQ, VENC, FORMA_PAG, CAIXA, CATEGORIA, "
                              "STATUS from %1 where ID = ? with lock")
                   .arg(BillTableName(table)),
               {billId});
    if (!query.next()) {
        throw BillRefused(BillRefused::Reason::NotFound,
                          QStringLiteral("Conta nº %1 não encontrada").arg(billId));
    }
    LockedBill bill;
    bill.id = query.value(0).toInt();
    bill.responsibleId = query.value(1).toInt();
    bill.type = query.value(2).toString();
    bill.expense = query.value(3).toString();
    bill.name = query.value(4).toString();
    bill.origin = query.value(5).toString();
    bill.document = query.value(6).toString();
    bill.entryDate = query.value(7).toDate();
    bill.value = query.value(8).toString();
    bill.frequency = query.value(9).toString();
    bill.dueDate = query.value(10).toDate();
    bill.paymentForm = query.value(11).toString();
    bill.cashType = query.value(12).toString();
    bill.category = query.value(13).toString();
    bill.status = query.value(14).toInt();
    query.finish();
    return bill;
}

// Only the bill's identity comes from the row. Amount, cash type and date come from the caller, so
// SettleBills can pass the fee-inclusive amount and a cash type chosen for each line.
BillSettlement settlementOf(const LockedBill &bill, const QString &amountText,
                            const QString &cashType, const QDate &date)
{
    BillSettlement settlement;
    settlement.billId = bill.id;
    settlement.responsibleId = bill.responsibleId;
    settlement.name = bill.name;
    settlement.origin = bill.origin;
    settlement.cashType = cashType;
    settlement.amountText = amountText;
    settlement.date = date;
    return settlement;
}

// The STATUS = 0 guard leaves an already settled row and its payment date untouched.
void markSettled(Connection &connection, BillTable table, int billId, const QDate &date)
{
    ExecSql(connection,
            QStringLiteral("update %1 set STATUS = 1, DT_PGTO = ? where ID = ? and STATUS = 0")
                .arg(BillTableName(table)),
            {date, billId});
}

// Example: name "Rent", origin "Shop" and id 12 give "Rent - Shop (nº 12)"; without an origin the
// result is "Rent (nº 12)".
QString billLabel(const LockedBill &bill)
{
    QString label = bill.name;
    if (!bill.origin.isEmpty()) {
        label += QStringLiteral(" - ") + bill.origin;
    }
    return QStringLiteral("%1 (nº %2)").arg(label).arg(bill.id);
}

} // namespace

// A parsed 1.005 is held just below that value, and times 100 it is 100.49999999999999, which
// llround alone would turn into 100; its 15-digit text is 100.5, which rounds to 101.
qint64 MoneyCents(const QString &text)
{
    const double value = ParseMoney(text);
    // Rounded to 15 digits first so the binary noise of * 100 is dropped.
    return std::llround(QString::number(value * 100.0, 'g', 15).toDouble());
}

// Example, matching centsTextSql: 6950 cents give "69,5", 1205 give "12,05" and 1200 give "12".
QString CentsNumberText(qint64 cents)
{
    return NumberText(double(cents) / 100.0);
}

// The same division by 100 as CentsNumberText, written with FormatMoney instead of NumberText.
QString CentsMoneyText(qint64 cents)
{
    return FormatMoney(double(cents) / 100.0);
}

// The reason lets callers tell a missing bill, a settled or moved one and a bad amount apart
// without reading the message.
BillRefused::BillRefused(Reason reason, const QString &message)
    : DbError(message), m_reason(reason)
{
}

// Without a name the sentence stands alone; otherwise the name (for example a billLabel text)
// follows a colon.
QString AlreadySettledMessage(const QString &billName)
{
    if (billName.isEmpty()) {
        return QStringLiteral("Esta conta já foi quitada");
    }
    return QStringLiteral("Esta conta já foi quitada: ") + billName;
}

// Returns the cash-book row only when postToCash posted one, otherwise nullopt; the date defaults
// to options.today. The stored VALOR is posted as it is: no late fee is added here, unlike in
// SettleBills.
std::optional<int> SettleBill(Connection &connection, BillTable table, int billId,
                              const SettleOneOptions &options)
{
    std::optional<int> cashRow;
    const QDate date = options.date.isValid() ? options.date : options.today;
    RunAction(connection, [&] {
        // Cleared at the start of the action body, so if the body runs again it cannot return a
        // row from an earlier run.
        cashRow.reset();
        const LockedBill bill = lockBill(connection, table, billId);
        // Checked under the lock: a bill settled meanwhile by another workstation is refused here
        // instead of being posted twice.
        if (bill.status != 0) {
            throw BillRefused(BillRefused::Reason::AlreadySettled, AlreadySettledMessage());
        }
        if (options.postToCash) {
            const BillSettlement settlement = settlementOf(bill, bill.value, bill.cashType, date);
            cashRow = PostToCashBook(connection, table == BillTable::Payables
                                                     ? PaidBillPosting(settlement)
                                                     : ReceivedBillPosting(settlement));
        }
        // Posting and the status change happen in the same action, so the bill is marked settled
        // together with its cash entry.
        markSettled(connection, table, billId, date);
    });
    RefreshSharedAfterCommit(connection, sharedDatasetOf(table));
    // The cash-book dataset is refreshed only when a row was posted.
    if (cashRow) {
        RefreshSharedAfterCommit(connection, QStringLiteral("CDScaixa"));
    }
    return cashRow;
}

// Settles the listed lines in one action and returns how many were settled. A bill that is already
// settled throws, which ends the loop and leaves RunAction with the exception, so the lines after
// it are not processed.
int SettleBills(Connection &connection, BillTable table, const SettleManyOptions &options)
{
    int settled = 0;
    RunAction(connection, [&] {
        // Reset at the start of the action body, like cashRow in SettleBill.
        settled = 0;
        // Rates are read once per run and only for receivables; for payables no fee is ever
        // computed.
        const LateFeeRates rates =
            table == BillTable::Receivables ? CurrentLateFeeRates(connection) : LateFeeRates();
        for (int i = 0; i < options.lines.size(); ++i) {
            const SettlementLine &line = options.lines.at(i);
            // Called with the line's index before that line's bill is locked.
            if (options.beforeLine) {
                options.beforeLine(i);
            }
            const LockedBill bill = lockBill(connection, table, line.billId);
            if (bill.status != 0) {
                throw BillRefused(BillRefused::Reason::AlreadySettled,
                                  AlreadySettledMessage(billLabel(bill)));
            }
            const QDate date = line.date.isValid() ? line.date : options.today;
            QString amount = bill.value;
            // A receivable is settled at its amount due: its value plus fine and interest,
            // reckoned to options.today even when the line carries its own payment date. Those
            // fees are written to the row first, so it shows what was charged; empty fee texts are
            // stored as null.
            if (table == BillTable::Receivables) {
                const LateFee fee = ComputeLateFee(bill.value, bill.dueDate, options.today, rates);
                amount = fee.amountDue;
                ExecSql(connection,
                        QStringLiteral("update CONTASARECEBER set MULTA = ?, JUROS = ?, "
                                       "A_RECEBER = ? where ID = ?"),
                        {fee.fine.isEmpty() ? QVariant() : QVariant(fee.fine),
                         fee.interest.isEmpty() ? QVariant() : QVariant(fee.interest),
                         fee.amountDue, bill.id});
            }
            if (options.postToCash) {
                const BillSettlement settlement = settlementOf(bill, amount, line.cashType, date);
                PostToCashBook(connection, table == BillTable::Payables
                                               ? PaidBillPosting(settlement)
                                               : ReceivedBillPosting(settlement));
            }
            // The line's cash type is used when given; otherwise the bill keeps the cash type it
            // has stored.
            ExecSql(connection,
                    QStringLiteral("update %1 set STATUS = 1, DT_PGTO = ?, CAIXA = ? "
                                   "where ID = ? and STATUS = 0")
                        .arg(BillTableName(table)),
                    {date, line.cashType.isEmpty() ? QVariant(bill.cashType) : line.cashType,
                     bill.id});
            ++settled;
        }
    });
    RefreshSharedAfterCommit(connection, sharedDatasetOf(table));
    // Refreshed whether or not anything was posted to the cash book.
    RefreshSharedAfterCommit(connection, QStringLiteral("CDScaixa"));
    return settled;
}

// Returns nullopt when the paid text parses to zero; otherwise the open value minus the payment,
// which may be negative. Example: an open value of 100 and a payment of 30.5 give 10000 - 3050 =
// 6950 cents, written "69,5".
std::optional<QString> RemainingAfter(const QString &openValue, const QString &paidText)
{
    if (ParseMoney(paidText) == 0.0) {
        return std::nullopt;
    }
    return CentsNumberText(MoneyCents(openValue) - MoneyCents(paidText));
}

PartPaymentResult PayPartOfBill(Connection &connection, BillTable table,
                                const PartPayment &payment)
{
    const qint64 paid = MoneyCents(payment.paidText);
    // Checked before any transaction starts, so a zero or negative amount is refused without
    // touching the database.
    if (paid <= 0) {
        throw BillRefused(BillRefused::Reason::InvalidAmount,
                          QStringLiteral("Informe o valor pago: '%1' não é um valor acima de "
                                         "zero.")
                              .arg(payment.paidText));
    }
    // Defaults to the system date, not to a caller's today as the other settling methods do.
    const QDate date = payment.date.isValid() ? payment.date : QDate::currentDate();
    PartPaymentResult result;
    RunAction(connection, [&] {
        const LockedBill bill = lockBill(connection, table, payment.billId);
        if (bill.status != 0) {
            throw BillRefused(BillRefused::Reason::AlreadySettled, AlreadySettledMessage());
        }
        // A payment larger than the value leaves a negative remainder, which still closes the
        // bill. Example: 10000 cents with 3000 paid leave 7000 and the bill stays open; with 10000
        // paid the remainder is 0 and the bill closes.
        const qint64 remaining = MoneyCents(bill.value) - paid;
        result.before = bill.value;
        result.remaining = CentsNumberText(remaining);
        result.closed = remaining <= 0;
        // The history row keeps the value before, the paid text as typed and the remainder. VALOR
        // is then replaced by the remainder, so the next part payment starts from it, and DT_PGTO
        // stays null while the bill is open.
        ExecSql(connection,
                QStringLiteral("insert into HIST_CONTAS (ID, HISTORICO, VALOR_ANT, VALOR_PAGO, "
                               "A_PAGAR, DATA, ID_CONTA, TIPO) values (?, ?, ?, ?, ?, ?, ?, ?)"),
                {NextId(connection, QStringLiteral("HIST_CONTAS")), payment.description.left(400),
                 bill.value, payment.paidText.left(20), result.remaining, BrazilianDateText(date),
                 bill.id, BillTableName(table)});
        // A bill paid off is settled like any other, with its date.
        ExecSql(connection,
                QStringLiteral("update %1 set VALOR = ?, STATUS = ?, DT_PGTO = ? where ID = ?")
                    .arg(BillTableName(table)),
                {result.remaining, result.closed ? 1 : 0,
                 result.closed ? QVariant(date) : QVariant(), bill.id});
    });
    RefreshSharedAfterCommit(connection, sharedDatasetOf(table));
    RefreshSharedAfterCommit(connection, QStringLiteral("CDShistConta"));
    return result;
}

// Settles recurring payables: each original row stays open and moves on to its next due date,
// while a settled copy records the payment. Returns the ids of the copies.
QList<int> SettleFixedExpenses(Connection &connection, const FixedExpenseOptions &options)
{
    QList<int> copies;
    RunAction(connection, [&] {
        // Reset at the start of the action body, so a repeated run does not return copies from an
        // earlier one.
        copies.clear();
        for (const FixedExpenseLine &line : options.lines) {
            const LockedBill bill = lockBill(connection, BillTable::Payables, line.billId);
            // dueSeen is the due date the caller showed. If the expense was settled or moved on
            // since then, the whole batch is refused as Moved.
            if (bill.status != 0 || bill.dueDate != line.dueSeen) {
                throw BillRefused(BillRefused::Reason::Moved,
                                  AlreadySettledMessage(billLabel(bill)));
            }
            const QDate paid = line.paidDate.isValid() ? line.paidDate : options.today;
            const QString cashType = line.cashType.isEmpty() ? bill.cashType : line.cashType;
            // The original keeps STATUS 0, gets the due date one period on, a cleared payment date
            // and the chosen cash type.
            ExecSql(connection,
                    QStringLiteral("update CONTASAPAGAR set VENC = ?, DT_PGTO = null, CAIXA = ? "
                                   "where ID = ?"),
                    {NextDueDate(bill.dueDate, bill.frequency), cashType, bill.id});
            Bill copy;
            copy.responsibleId = bill.id;
            copy.type = QStringLiteral("SAIDA");
            copy.expense = bill.expense;
            copy.name = bill.name;
            copy.origin = bill.origin;
            copy.document = bill.document;
            copy.entryDate = bill.entryDate;
            copy.value = bill.value;
            copy.frequency = bill.frequency;
            copy.paymentForm = bill.paymentForm;
            copy.cashType = cashType;
            copy.category = bill.category;
            // The copy is due today rather than on the old due date, and its responsibleId links
            // it back to the original.
            copy.dueDate = options.today;
            copy.paidDate = paid;
            copy.status = 1;
            const int copyId = InsertBill(connection, BillTable::Payables, copy);
            copies << copyId;
            if (options.postToCash) {
                LockedBill settled = bill;
                // The cash entry carries the copy's id, so it points to the settled row and not to
                // the recurring one.
                settled.id = copyId;
                PostToCashBook(connection, PaidFixedExpensePosting(
                                               settlementOf(settled, bill.value, cashType, paid)));
            }
        }
    });
    RefreshSharedAfterCommit(connection, QStringLiteral("CDScontas"));
    RefreshSharedAfterCommit(connection, QStringLiteral("CDScaixa"));
    return copies;
}

// Returns the number of bill rows deleted; lockBill throws first when the id does not exist.
int DeleteBill(Connection &connection, BillTable table, int billId, bool deleteCheque,
               bool wholeSeries)
{
    const bool payables = table == BillTable::Payables;
    const QString cheques =
        payables ? QStringLiteral("CHEQUE_ENVIADO") : QStringLiteral("CHEQUE_RECEBIDO");
    const QString historyType = payables ? QStringLiteral("ENVIADO") : QStringLiteral("RECEBIDO");
    int deleted = 0;
    RunAction(connection, [&] {
        const LockedBill bill = lockBill(connection, table, billId);
        // History rows go first, because their subquery finds the cheques by the number that the
        // next statement deletes. Payables and receivables use different cheque tables and history
        // types.
        if (deleteCheque && !bill.document.isEmpty()) {
            ExecSql(connection,
                    QStringLiteral("delete from CHEQUE_HISTORICO where TIPO = ? and ID_CH in "
                                   "(select ID from %1 where NUMERO = ?)")
                        .arg(cheques),
                    {historyType, bill.document});
            ExecSql(connection, QStringLiteral("delete from %1 where NUMERO = ?").arg(cheques),
                    {bill.document});
        }
        // Only an open bill deletes its series; a settled bill, or wholeSeries false, deletes just
        // this row. DeleteOpenSeries matches the series by the fields copied here plus the
        // instalment count, which is read separately because LockedBill does not hold it.
        if (wholeSeries && bill.status == 0) {
            Bill series;
            series.type = bill.type;
            series.name = bill.name;
            series.value = bill.value;
            series.expense = bill.expense;
            series.origin = bill.origin;
            series.entryDate = bill.entryDate;
            series.instalments = SelectValue(connection,
                                             QStringLiteral("select QTD_PARCELA from %1 where "
                                                            "ID = ?")
                                                 .arg(BillTableName(table)),
                                             {billId})
                                     .toInt();
            deleted = DeleteOpenSeries(connection, table, series);
        } else {
            SqlQuery query(connection);
            query.exec(QStringLiteral("delete from %1 where ID = ?").arg(BillTableName(table)),
                       {billId});
            deleted = query.numRowsAffected();
        }
    });
    RefreshSharedAfterCommit(connection, sharedDatasetOf(table));
    return deleted;
}

// Fines and interest apply only from the day after the due date; the fine is fixed once the bill
// is overdue, and the interest grows with the days late.
LateFee ComputeLateFee(const QString &value, const QDate &due, const QDate &today,
                       const LateFeeRates &rates)
{
    LateFee fee;
    // On or before the due date, or without one, the amount due is the value itself, fine and
    // interest stay empty, and holdsUntil is the due date (fees start the next day) or the last
    // fee day.
    if (!due.isValid() || today <= due) {
        fee.amountDue = value;
        fee.amountDueCents = MoneyCents(value);
        fee.holdsUntil = due.isValid() ? due : LastFeeDay;
        return fee;
    }
    // Example: 10000 cents, fine rate 2 and interest rate 1, 10 days late: fine = 10000 x 20000 /
    // 1000000 = 200, interest = 10000 x 10000 x 10 / 30000000 = 33.3, rounded to 33, so 10233
    // cents are due.
    const qint64 cents = MoneyCents(value);
    const qint64 days = due.daysTo(today);
    // fine = v x m / 100; interest = v x j / 100 / 30 x days; each rounded once.
    const qint64 fine =
        roundedDivision(Wide(cents) * scaledRate(rates.fine), Wide(100) * RateScale);
    // Kept for interestHoldsUntil; the fine does not change with the days, so only the interest
    // decides how long the fees hold.
    const Wide perDays = Wide(cents) * scaledRate(rates.interest);
    const qint64 interest = roundedDivision(perDays * days, InterestDivisor);
    fee.fine = CentsNumberText(fine);
    fee.interest = CentsNumberText(interest);
    fee.amountDueCents = cents + fine + interest;
    fee.amountDue = CentsNumberText(fee.amountDueCents);
    fee.holdsUntil = interestHoldsUntil(perDays, interest, days, today);
    return fee;
}

namespace {

// Number text of whole cents as CentsNumberText writes it, for amounts from
// 0 below 10^13 cents (where that text is exact).
QString centsTextSql(const QString &cents)
{
    // Integer division and mod give the whole part and the cents, with trailing zeros dropped:
    // 1200 gives "12", 1250 gives "12,5" and 1205 gives "12,05".
    return QStringLiteral("(%1 / 100) || case when mod(%1, 100) = 0 then '' "
                          "when mod(%1, 10) = 0 then ',' || (mod(%1, 100) / 10) "
                          "else ',' || lpad(mod(%1, 100), 2, '0') end")
        .arg(cents);
}

// The fine in cents, v x m / 100 with the rate in RateScale units, half a
// cent up: the same arithmetic wherever the database computes it.
QString fineCentsSql(const QString &cents, const QString &rate)
{
    // Adds half the divisor before the integer division, like roundedDivision for the non-negative
    // values it is given: 10000 cents at rate 20000 give (200000000 + 500000) / 1000000 = 200.
    return QStringLiteral("((%1 * %2 + %3) / %4)")
        .arg(cents, rate, QString::number(50 * RateScale), QString::number(100 * RateScale));
}

// The interest in cents, v x j / 100 / 30 x days rounded once, without the
// product of all three overflowing 64 bits.
QString interestCentsSql(const QString &cents, const QString &rate, const QString &days)
{
    // Splits cents x rate into a quotient and a remainder of InterestDivisor, so only the
    // remainder x days plus half is divided again; for non-negative values this equals rounding
    // the full product. Example: 10^8 and 10 days give quotient 3 and remainder 10^7, so 3 x 10 +
    // (10^8 + 15000000) / 30000000 = 30 + 3 = 33.
    return QStringLiteral("((%1 * %2 / %4) * %3 + (mod(%1 * %2, %4) * %3 + %5) / %4)")
        .arg(cents, rate, days, QString::number(InterestDivisor),
             QString::number(InterestDivisor / 2));
}

// Scaled rates the database can compute with in 64 bits (up to 900 %).
std::optional<std::pair<qint64, qint64>> sqlRates(const LateFeeRates &rates)
{
    // Negative rates or rates above this bound give nullopt, which leaves every overdue row to the
    // program.
    const qint64 fineRate = scaledRate(rates.fine);
    const qint64 interestRate = scaledRate(rates.interest);
    constexpr qint64 HighestSqlRate = 900 * RateScale;
    if (fineRate < 0 || interestRate < 0 || fineRate > HighestSqlRate ||
        interestRate > HighestSqlRate) {
        return std::nullopt;
    }
    return std::pair{fineRate, interestRate};
}

// Open receivables whose stored fees may be out of date (the expression of
// IDX_CONTASARECEBER_FEES_DUE, so only those are read). The rows the database
// computes are written in place; the others are handed back to the program:
// amounts VALOR_CENTS could not hold, negative ones, sums too large for an
// exact text, rates it is not given. The last row carries the count written.
QString lateFeesBlockSql()
{
    // Placeholders %1 to %5 are filled with the SQL helpers above, so the block uses the program's
    // formulas; 30000000 and 15000000 equal InterestDivisor and its half, and the inner branch
    // follows interestHoldsUntil. Rows not overdue get null fine and interest and their value as
    // amount due, as ComputeLateFee gives them. Every row the block computes gets a new FEES_UNTIL
    // even when its texts are unchanged. Rows handed back carry their stored texts, and the final
    // row has a null ID.
    return QStringLiteral(
               "execute block (TODAY date = ?, FINE_RATE bigint = ?, INTEREST_RATE bigint = ?, "
               "RATES_IN_SQL smallint = ?) "
               "returns (ID integer, VALOR varchar(15), VENC date, MULTA varchar(20), "
               "JUROS varchar(20), A_RECEBER varchar(20), WRITTEN integer) as "
               "declare CENTS bigint; declare DAYS integer; declare PER_DAYS bigint; "
               "declare FINE bigint; declare INTEREST bigint; declare DUE bigint; "
               "declare NEXT_CHANGE bigint; declare STEP bigint; "
               "declare NEW_M varchar(20); declare NEW_J varchar(20); "
               "declare NEW_A varchar(20); declare NEW_UNTIL date; "
               "declare IN_SQL smallint; "
               "begin "
               "  WRITTEN = 0; "
               "  for select ID, VALOR, VENC, MULTA, JUROS, A_RECEBER, VALOR_CENTS "
               "      from CONTASARECEBER where "
               "      IIF(STATUS = 0, COALESCE(FEES_UNTIL, DATE '1900-01-01'), "
               "          DATE '9999-12-31') < :TODAY and ID + 0 > 0 "
               "      into :ID, :VALOR, :VENC, :MULTA, :JUROS, :A_RECEBER, :CENTS "
               "      as cursor BILL do "
               "  begin "
               "    IN_SQL = 1; "
               "    if (VENC is null or VENC >= TODAY) then "
               "    begin "
               "      NEW_M = null; NEW_J = null; NEW_A = nullif(VALOR, ''); "
               "      NEW_UNTIL = coalesce(VENC, DATE '9999-12-31'); "
               "    end "
               "    else if (RATES_IN_SQL = 0 or CENTS is null or CENTS < 0 "
               "             or CENTS >= 1000000000000) then "
               "      IN_SQL = 0; "
               "    else "
               "    begin "
               "      DAYS = TODAY - VENC; "
               "      FINE = %4; "
               "      PER_DAYS = CENTS * INTEREST_RATE; "
               "      INTEREST = %5; "
               "      DUE = CENTS + FINE + INTEREST; "
               "      if (DUE >= 10000000000000) then "
               "        IN_SQL = 0; "
               "      else "
               "      begin "
               "        NEW_M = %1; NEW_J = %2; NEW_A = %3; "
               "        if (PER_DAYS = 0) then "
               "          NEW_UNTIL = DATE '9999-12-31'; "
               "        else if (INTEREST >= 300000000000) then "
               "          NEW_UNTIL = TODAY; "
               "        else "
               "        begin "
               "          NEXT_CHANGE = (INTEREST + 1) * 30000000 - 15000000; "
               "          NEXT_CHANGE = NEXT_CHANGE / PER_DAYS "
               "                      + IIF(mod(NEXT_CHANGE, PER_DAYS) > 0, 1, 0); "
               "          STEP = NEXT_CHANGE - DAYS - 1; "
               "          NEW_UNTIL = IIF(STEP > 100000, DATE '9999-12-31', TODAY + STEP); "
               "        end "
               "      end "
               "    end "
               "    if (IN_SQL = 0) then "
               "      suspend; "
               "    else "
               "    begin "
               // Texts compare with their lengths: Firebird ignores trailing blanks.
               "      if (coalesce(MULTA, '') <> coalesce(NEW_M, '') "
               "          or char_length(coalesce(MULTA, '')) <> char_length(coalesce(NEW_M, '')) "
               "          or coalesce(JUROS, '') <> coalesce(NEW_J, '') "
               "          or char_length(coalesce(JUROS, '')) <> char_length(coalesce(NEW_J, '')) "
               "          or coalesce(A_RECEBER, '') <> coalesce(NEW_A, '') "
               "          or char_length(coalesce(A_RECEBER, '')) <> "
               "             char_length(coalesce(NEW_A, ''))) then "
               "      begin "
               "        update CONTASARECEBER set MULTA = :NEW_M, JUROS = :NEW_J, "
               "          A_RECEBER = :NEW_A, FEES_UNTIL = :NEW_UNTIL where current of BILL; "
               "        WRITTEN = WRITTEN + 1; "
               "      end "
               "      else "
               "        update CONTASARECEBER set FEES_UNTIL = :NEW_UNTIL where current of BILL; "
               "    end "
               "  end "
               "  ID = null; VALOR = null; VENC = null; MULTA = null; JUROS = null; "
               "  A_RECEBER = null; "
               "  suspend; "
               "end")
        .arg(centsTextSql(QStringLiteral("FINE")), centsTextSql(QStringLiteral("INTEREST")),
             centsTextSql(QStringLiteral("DUE")),
             fineCentsSql(QStringLiteral("CENTS"), QStringLiteral("FINE_RATE")),
             interestCentsSql(QStringLiteral("CENTS"), QStringLiteral("INTEREST_RATE"),
                              QStringLiteral("DAYS")));
}

} // namespace

// Rows the block hands back are computed with ComputeLateFee and written in batches. rows counts
// the writes of both paths, byProgram only the program's rows whose texts changed. When sqlRates
// refuses the rates, zeros and RATES_IN_SQL = 0 are passed, so every overdue row comes back to the
// program.
LateFeesWritten WriteLateFees(Connection &connection, const QDate &today)
{
    LateFeesWritten written;
    RunAction(connection, [&] {
        // Reset at the start of the action body, so counts from an earlier run are not added in.
        written = LateFeesWritten();
        const LateFeeRates rates = CurrentLateFeeRates(connection);
        const auto inSql = sqlRates(rates);
        const bool ratesInSql = inSql.has_value();
        const qint64 fineRate = inSql ? inSql->first : 0;
        const qint64 interestRate = inSql ? inSql->second : 0;
        struct Change
        {
            int id;
            LateFee fee;
        };
        QList<Change> changes;
        {
            SqlQuery query(connection);
            query.exec(lateFeesBlockSql(), {today, fineRate, interestRate, ratesInSql ? 1 : 0});
            while (query.next()) {
                // A null ID marks the block's final row, whose WRITTEN column holds the count the
                // database wrote.
                if (query.value(0).isNull()) {
                    written.rows += query.value(6).toInt();
                    continue;
                }
                const LateFee fee = ComputeLateFee(query.value(1).toString(),
                                                   query.value(2).toDate(), today, rates);
                // Every row handed back is rewritten, changed or not, so its FEES_UNTIL moves on;
                // only changed texts count as written.
                changes << Change{query.value(0).toInt(), fee};
                if (fee.fine != query.value(3).toString() ||
                    fee.interest != query.value(4).toString() ||
                    fee.amountDue != query.value(5).toString()) {
                    ++written.rows;
                    ++written.byProgram;
                }
            }
        }
        const auto nullIfEmpty = [](const QString &text) {
            return text.isEmpty() ? QVariant() : QVariant(text);
        };
        // Blocks of updates, each one statement: many rows cost few statements.
        constexpr int BlockSize = 50;
        // Builds one execute block with five named parameters and one update per row: three rows
        // give I0 to U2 and three updates.
        const auto blockSql = [](int rows) {
            QStringList parameters;
            QStringList body;
            for (int i = 0; i < rows; ++i) {
                parameters << QStringLiteral("I%1 integer = ?, M%1 varchar(20) = ?, "
                                             "J%1 varchar(20) = ?, A%1 varchar(20) = ?, "
                                             "U%1 date = ?")
                                  .arg(i);
                body << QStringLiteral("update CONTASARECEBER set MULTA = :M%1, JUROS = :J%1, "
                                       "A_RECEBER = :A%1, FEES_UNTIL = :U%1 where ID = :I%1;")
                            .arg(i);
            }
            return QStringLiteral("execute block (%1) as begin %2 end")
                .arg(parameters.join(QStringLiteral(", ")), body.join(QLatin1Char(' ')));
        };
        SqlQuery block(connection);
        // The last block may be shorter, so each block is prepared with its own row count: 120
        // changes give blocks of 50, 50 and 20.
        for (qsizetype start = 0; start < changes.size(); start += BlockSize) {
            const int rows = int(qMin<qsizetype>(BlockSize, changes.size() - start));
            block.prepare(blockSql(rows));
            for (int i = 0; i < rows; ++i) {
                const Change &change = changes.at(start + i);
                // Positions follow the parameter order in blockSql: row i takes 5 x i up to 5 x i
                // + 4.
                block.bindValue(5 * i, change.id);
                block.bindValue(5 * i + 1, nullIfEmpty(change.fee.fine));
                block.bindValue(5 * i + 2, nullIfEmpty(change.fee.interest));
                // Cut to the varchar(20) size of its parameter.
                block.bindValue(5 * i + 3, nullIfEmpty(change.fee.amountDue.left(20)));
                block.bindValue(5 * i + 4, change.fee.holdsUntil);
            }
            block.exec();
        }
    });
    return written;
}

int UpdateLateFees(Connection &connection, const QDate &today)
{
    const LateFeesWritten written = WriteLateFees(connection, today);
    // The receivables dataset is refreshed only when a row was written; the count is returned
    // either way.
    if (written.rows > 0) {
        RefreshSharedAfterCommit(connection, QStringLiteral("CDSreceber"));
    }
    return written.rows;
}

// MULTA, JUROS and A_RECEBER are computed in the select itself from FEES_DAY and the rate
// parameters, so the list shows current fees even before WriteLateFees has stored them.
QString ReceivablesSelectSql()
{
    const QString day = QStringLiteral("cast(:FEES_DAY as date)");
    const QString fineRate = QStringLiteral("cast(:FINE_RATE as bigint)");
    const QString interestRate = QStringLiteral("cast(:INTEREST_RATE as bigint)");
    const QString days = QStringLiteral("cast(%1 - VENC as integer)").arg(day);
    const QString fine = fineCentsSql(QStringLiteral("VALOR_CENTS"), fineRate);
    const QString interest = interestCentsSql(QStringLiteral("VALOR_CENTS"), interestRate, days);
    const QString due = QStringLiteral("(VALOR_CENTS + %1 + %2)").arg(fine, interest);
    // The rows the fee update would write, as it would write them: open
    // receivables whose fees are not known to hold today. Nested cases, so
    // no product is computed for an amount too large for it. Every other row,
    // and every row while no day is set, shows what is stored.
    const auto column = [&](const QString &name, const QString &notOverdue,
                            const QString &overdue) {
        // Arguments: %1 the day, %2 the stored column (both fallback value and alias), %3 the
        // value when not overdue, %4 and %5 the rates, %6 the amount due, %7 the overdue value. A
        // null rate fails the not-null test, so the stored value is shown; the cast keeps each
        // column a varchar(20) text.
        return QStringLiteral(
                   "cast(case when STATUS = 0 and coalesce(FEES_UNTIL, DATE '1900-01-01') < %1 "
                   "then case when VENC is null or VENC >= %1 then %3 "
                   "when VALOR_CENTS between 0 and 999999999999 and %4 is not null "
                   "and %5 is not null then case when %6 < 10000000000000 then %7 else %2 end "
                   "else %2 end else %2 end as varchar(20)) as %2")
            .arg(day, name, notOverdue, fineRate, interestRate, due, overdue);
    };
    return QStringLiteral("select ID, ID_RESP, TIPO, DESPESA, NOME, ORIGEM, N_DOC, DT_ENTRADA, "
                          "VALOR, QTD_PARCELA, FREQ, PARCELA_N, VENC, DT_PGTO, FORMA_PAG, CAIXA, "
                          "OBS, %1, %2, %3, JUROS_MES, STATUS, DT_FILTRO, CATEGORIA, VALOR_CENTS, "
                          "FEES_UNTIL from CONTASARECEBER where ID>0 "
                          "order by CONTASARECEBER.VENC ASC")
        .arg(column(QStringLiteral("MULTA"), QStringLiteral("null"), centsTextSql(fine)),
             column(QStringLiteral("JUROS"), QStringLiteral("null"), centsTextSql(interest)),
             column(QStringLiteral("A_RECEBER"), QStringLiteral("nullif(VALOR, '')"),
                    centsTextSql(due)));
}

// Rates that sqlRates refuses become null parameters, so overdue rows show their stored fees; the
// day must be set before any fee is computed.
void SetLateFeeParams(ClientDataSet &receivables, const LateFeeRates &rates, const QDate &today)
{
    const auto inSql = sqlRates(rates);
    receivables.setParam(QStringLiteral("FEES_DAY"), today);
    receivables.setParam(QStringLiteral("FINE_RATE"), inSql ? QVariant(inSql->first) : QVariant());
    receivables.setParam(QStringLiteral("INTEREST_RATE"),
                         inSql ? QVariant(inSql->second) : QVariant());
}

void SaveLateFeeRates(Connection &connection, const QString &interest, const QString &fine)
{
    RunAction(connection, [&] {
        // The rates live in a single row: an empty table gets row 1, otherwise every row with ID >
        // 0 is updated. Both texts are cut to 20 characters.
        const int highest =
            SelectValue(connection, QStringLiteral("select coalesce(max(ID), 0) from "
                                                   "TAXASVENCIMENTO"))
                .toInt();
        if (highest < 1) {
            ExecSql(connection,
                    QStringLiteral("insert into TAXASVENCIMENTO (ID, JUROS, MULTA) values (1, ?, "
                                   "?)"),
                    {interest.left(20), fine.left(20)});
        } else {
            ExecSql(connection,
                    QStringLiteral("update TAXASVENCIMENTO set JUROS = ?, MULTA = ? where ID > 0"),
                    {interest.left(20), fine.left(20)});
        }
    });
    RefreshSharedAfterCommit(connection, QStringLiteral("CDStaxaJuros"));
}

// Counts the dataset's rows, and with withTotal also adds up the column as cents, by querying the
// database rather than walking the dataset.
BillListSummary SummariseBills(ClientDataSet &dataset, const QString &column, bool withTotal)
{
    BillListSummary summary;
    if (!dataset.isActive()) {
        dataset.open();
    }
    const QString table = dataset.tableName();
    // The table and column names are spliced into SQL text, so both must pass IsSqlIdentifier;
    // otherwise, or without a connection, an empty summary is returned.
    if (!IsSqlIdentifier(table) || !IsSqlIdentifier(column) || !dataset.connection()) {
        return summary;
    }
    QString condition = QStringLiteral("ID > 0");
    QVariantList values;
    // The dataset's filter is turned into a parameterised SQL condition so the result matches the
    // filtered rows; a filter that does not parse or translate leaves only ID > 0.
    if (dataset.isFiltered() && !dataset.filterText().trimmed().isEmpty()) {
        const std::optional<FilterExpression> filter =
            FilterExpression::parse(dataset.filterText());
        if (filter) {
            // Gives the parser each field's type by name, or nullopt for a name the dataset does
            // not have.
            const auto types = [&dataset](const QString &name) -> std::optional<QMetaType::Type> {
                const int index = dataset.fieldIndex(name);
                if (index < 0) {
                    return std::nullopt;
                }
                return dataset.fields().at(index).type;
            };
            if (const std::optional<SqlCondition> sql = filter->toSql(types);
                sql && !sql->text.isEmpty()) {
                condition += QStringLiteral(" and (") + sql->text + QStringLiteral(")");
                values = sql->parameters;
            }
        }
    }
    SqlQuery query(*dataset.connection());
    if (!withTotal) {
        query.exec(QStringLiteral("select count(*) from %1 where %2").arg(table, condition),
                   values);
        summary.count = query.next() ? query.value(0).toInt() : 0;
        query.finish();
        return summary;
    }
    QString uncounted = condition;
    // Example: 10 rows, 8 with cents: the sum covers those 8 and count becomes 8, then the 2 rows
    // without cents are read as text and added below, bringing count back to 10.
    if (column == QLatin1String("VALOR") &&
        dataset.fieldIndex(QStringLiteral("VALOR_CENTS")) >= 0) {
        // The cents kept beside each amount; only texts they could not
        // hold are read and parsed here.
        query.exec(QStringLiteral("select count(*), sum(VALOR_CENTS), count(VALOR_CENTS) from "
                                  "%1 where %2")
                       .arg(table, condition),
                   values);
        query.next();
        summary.count = query.value(0).toInt();
        // A sum over no rows is null and becomes 0 here.
        summary.totalCents = query.value(1).toLongLong();
        const int counted = query.value(2).toInt();
        query.finish();
        if (counted == summary.count) {
            return summary;
        }
        summary.count = counted;
        uncounted += QStringLiteral(" and VALOR_CENTS is null");
    }
    query.exec(QStringLiteral("select %1 from %2 where %3").arg(column, table, uncounted), values);
    // Many bills share an amount: each text is parsed once.
    QHash<QString, qint64> parsed;
    // Every row adds to the count, and each distinct text goes through MoneyCents only once.
    while (query.next()) {
        ++summary.count;
        const QString text = query.value(0).toString();
        auto found = parsed.constFind(text);
        if (found == parsed.cend()) {
            found = parsed.insert(text, MoneyCents(text));
        }
        summary.totalCents += *found;
    }
    return summary;
}
