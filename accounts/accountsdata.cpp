/*
 * Turns bills to pay and to receive into table rows and builds the SQL that writes, finds and
 * deletes them. The frequency table gives both the FREQ value list and the days between due dates.
 * InstalmentSeries turns one model bill into a series of rows. BillsInsertStatement writes up to
 * BillsPerStatement of those rows as one execute-block piece, and InsertBills feeds a list through
 * it chunk by chunk inside one RunAction, writing the new IDs back. Each write also calls
 * RefreshSharedAfterCommit for the table's shared dataset, CDScontas or CDSreceber.
 */
#include "accounts/accountsdata.h"

#include "cash/cashbook.h"
#include "data/database.h"
#include "data/datasetops.h"
#include "data/money.h"
#include "data/nextidsql.h"
#include "data/sharedops.h"

#include <QHash>
#include <QVariant>

#include <cmath>

namespace {

struct Frequency
{
    const char *word;
    int days;
};

// The order here is the order BillFrequencies returns, and each word maps to the fixed number of
// days FrequencyDays adds.
constexpr Frequency Frequencies[] = {
    {"Semanal", 7},     {"Quinzenal", 15},  {"Mensal", 30}, {"Bimestral", 60},
    {"Trimestral", 90}, {"Semestral", 180}, {"Anual", 365},
};
// Used for any FREQ text missing from the table, the empty text included; it matches "Mensal".
constexpr int DefaultFrequencyDays = 30;

// A column a new bill fills, with the width of its text (0 for other types).
struct Written
{
    const char *column;
    int width;
};

// Descriptions are cut to their width; money and dates are never cut.
constexpr Written WrittenColumns[] = {
    {"ID", 0},      {"ID_RESP", 0},    {"TIPO", 20},      {"DESPESA", 20},    {"NOME", 70},
    {"ORIGEM", 70}, {"N_DOC", 200},    {"DT_ENTRADA", 0}, {"VALOR", 0},       {"QTD_PARCELA", 0},
    {"FREQ", 25},   {"PARCELA_N", 10}, {"VENC", 0},       {"DT_PGTO", 0},     {"FORMA_PAG", 200},
    {"CAIXA", 40},  {"OBS", 0},        {"STATUS", 0},     {"CATEGORIA", 100}, {"A_RECEBER", 0},
};

// An empty text becomes a null variant, so the column is written as NULL rather than as an empty
// string.
QVariant text(const QString &value)
{
    return value.isEmpty() ? QVariant() : QVariant(value);
}

// An invalid date, such as a default-constructed QDate, becomes a null variant.
QVariant date(const QDate &value)
{
    return value.isValid() ? QVariant(value) : QVariant();
}

// Keys must match the names in WrittenColumns: BillsInsertStatement looks each column up here, and
// a missing key would give a null variant. STATUS is passed through as an int, so 0 is written as
// 0, not NULL; an empty instalments optional gives NULL.
QHash<QString, QVariant> columnValues(const Bill &bill)
{
    return {
        {"ID", bill.id},
        {"ID_RESP", bill.responsibleId},
        {"TIPO", text(bill.type)},
        {"DESPESA", text(bill.expense)},
        {"NOME", text(bill.name)},
        {"ORIGEM", text(bill.origin)},
        {"N_DOC", text(bill.document)},
        {"DT_ENTRADA", date(bill.entryDate)},
        {"VALOR", text(bill.value)},
        {"QTD_PARCELA", bill.instalments ? QVariant(*bill.instalments) : QVariant()},
        {"FREQ", text(bill.frequency)},
        {"PARCELA_N", text(bill.instalmentNumber)},
        {"VENC", date(bill.dueDate)},
        {"DT_PGTO", date(bill.paidDate)},
        {"FORMA_PAG", text(bill.paymentForm)},
        {"CAIXA", text(bill.cashType)},
        {"OBS", text(bill.notes)},
        {"STATUS", bill.status},
        {"CATEGORIA", text(bill.category)},
        {"A_RECEBER", text(bill.amountDue)},
    };
}

// A rate is a plain number with a decimal comma; anything else (a dot, a
// thousands separator, letters) is not a number and counts as 0.
double readRate(const QString &text)
{
    QLocale locale = BrazilLocale();
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    // Surrounding spaces are trimmed before parsing, so " 2,5 " reads as 2.5.
    const double rate = locale.toDouble(text.trimmed(), &ok);
    return ok ? rate : 0.0;
}

// The shared dataset whose rows are refreshed after a write to this table; any value other than
// Payables selects the receivables one.
QString sharedDatasetOf(BillTable table)
{
    return table == BillTable::Payables ? QStringLiteral("CDScontas")
                                        : QStringLiteral("CDSreceber");
}

} // namespace

QString BillTableName(BillTable table)
{
    return table == BillTable::Payables ? QStringLiteral("CONTASAPAGAR")
                                        : QStringLiteral("CONTASARECEBER");
}

// Both tables share the first nineteen columns. The tails differ: payables have JUROS_DIA,
// receivables have A_RECEBER and FEES_UNTIL, and DT_FILTRO and CATEGORIA come in a different order
// in each.
QStringList BillColumns(BillTable table)
{
    QStringList columns = {"ID",     "ID_RESP",   "TIPO",       "DESPESA", "NOME",
                           "ORIGEM", "N_DOC",     "DT_ENTRADA", "VALOR",   "QTD_PARCELA",
                           "FREQ",   "PARCELA_N", "VENC",       "DT_PGTO", "FORMA_PAG",
                           "CAIXA",  "OBS",       "MULTA",      "JUROS"};
    if (table == BillTable::Payables) {
        columns << "JUROS_MES"
                << "JUROS_DIA"
                << "STATUS"
                << "CATEGORIA"
                << "DT_FILTRO"
                << "VALOR_CENTS";
    } else {
        columns << "A_RECEBER"
                << "JUROS_MES"
                << "STATUS"
                << "DT_FILTRO"
                << "CATEGORIA"
                << "VALOR_CENTS"
                << "FEES_UNTIL";
    }
    return columns;
}

QStringList BillCategories()
{
    return {"ALIMENTAÇÃO", "EDUCAÇÃO", "IMPOSTOS",   "INVESTIMENTOS",    "LAZER",
            "MORADIA",     "SAÚDE",    "TRANSPORTE", "OUTROS PAGAMENTOS"};
}

QStringList PaymentForms()
{
    return {"DINHEIRO / TRANSF. ELETRÔNICA",
            "BOLETO",
            "DOC / TED",
            "DÉBITO AUTOMÁTICO",
            "CARTÃO DE CRÉDITO",
            "CHEQUE",
            "INTERNET( ex. paypal)",
            "OUTROS"};
}

// Built from Frequencies, so the words offered and the days FrequencyDays knows cannot drift
// apart.
QStringList BillFrequencies()
{
    QStringList words;
    for (const Frequency &frequency : Frequencies) {
        words << QString::fromUtf8(frequency.word);
    }
    return words;
}

// The comparison is exact and case-sensitive, so "mensal" is not found and falls back to the
// default.
int FrequencyDays(const QString &frequency)
{
    for (const Frequency &known : Frequencies) {
        if (frequency == QLatin1String(known.word)) {
            return known.days;
        }
    }
    return DefaultFrequencyDays;
}

QDate NextDueDate(const QDate &date, const QString &frequency)
{
    // Adds a fixed number of days rather than calendar months, so a "Mensal" series moves 30 days
    // per step and its day of the month drifts.
    return date.addDays(FrequencyDays(frequency));
}

QList<double> SplitIntoInstalments(double amount, int count)
{
    // A count of 0 or less is treated as 1, which also keeps the division below from dividing by
    // zero.
    count = qMax(count, 1);
    // Cents as FormatMoney rounds them; each instalment is amount / count
    // written with two decimals, and the remainder goes to the last one.
    const auto cents = [](double value) {
        // The round trip through FormatMoney and ParseMoney makes these cents match the text each
        // instalment is later stored as.
        return static_cast<qint64>(std::llround(ParseMoney(FormatMoney(value)) * 100.0));
    };
    const qint64 totalCents = cents(amount);
    // For example, 0,05 in 3 gives totalCents 5 and eachCents round(1.67) = 2, so the instalments
    // are 0,02, 0,02 and 0,01; the last can be smaller as well as larger.
    const qint64 eachCents = cents(amount / count);
    QList<double> values;
    for (int i = 1; i < count; ++i) {
        values << double(eachCents) / 100.0;
    }
    // The last instalment takes totalCents minus the others, so the values always add back to the
    // rounded total.
    values << double(totalCents - eachCents * (count - 1)) / 100.0;
    return values;
}

QList<Bill> InstalmentSeries(const Bill &model, double amount, int count, const QDate &firstDue,
                             SeriesKind kind)
{
    count = qMax(count, 1);
    const QList<double> values = kind == SeriesKind::Split ? SplitIntoInstalments(amount, count)
                                                           : QList<double>(count, amount);
    QList<Bill> bills;
    QDate due = firstDue;
    for (int i = 0; i < count; ++i) {
        Bill bill = model;
        // A zero ID marks each row as new; InsertBills assigns the real IDs.
        bill.id = 0;
        bill.value = FormatMoney(values.at(i));
        bill.instalments = count;
        bill.instalmentNumber = QString::number(i + 1);
        bill.dueDate = due;
        bills << bill;
        // The date advances after each row, so the first row is due on firstDue. FREQ comes from
        // the model, so "Mensal" from day d gives d, d+30 and d+60.
        due = NextDueDate(due, model.frequency);
    }
    return bills;
}

BlockStatement BillsInsertStatement(Connection &connection, BillTable table,
                                    const QList<Bill> &bills, const QString &firstIdVariable)
{
    // The variable name is spliced into the SQL text, hence the identifier check. An empty list or
    // more than BillsPerStatement rows throws before any text is built.
    if (bills.isEmpty() || bills.size() > BillsPerStatement || !IsSqlIdentifier(firstIdVariable)) {
        throw DbError(QStringLiteral("Contas inválidas para um comando: %1").arg(bills.size()));
    }
    const QString name = BillTableName(table);
    QStringList columns;
    QList<int> widths;
    for (const Written &written : WrittenColumns) {
        const QString column = QString::fromLatin1(written.column);
        // ID is left out because it is computed from firstIdVariable. A_RECEBER is left out for
        // payables because that table has no such column.
        if (column == QLatin1String("ID") ||
            (column == QLatin1String("A_RECEBER") && table == BillTable::Payables)) {
            continue;
        }
        columns << column;
        widths << written.width;
    }
    BlockStatement insert;
    QStringList inserts;
    for (int row = 0; row < bills.size(); ++row) {
        QStringList names;
        for (const QString &column : columns) {
            // Named apart from whatever else the block writes.
            const QString variable = QStringLiteral("BILL%1_%2").arg(row).arg(column);
            // Each declaration binds one "?". The values appended below must follow the same
            // row-then-column order, or values land in the wrong variables.
            insert.parameters
                << QStringLiteral("%1 type of column %2.%3 = ?").arg(variable, name, column);
            names << QLatin1Char(':') + variable;
        }
        // With a first ID of 57, rows 0, 1 and 2 get IDs 57, 58 and 59.
        inserts << QStringLiteral("insert into %1 (ID, %2) values (:%3 + %4, %5);")
                       .arg(name, columns.join(QStringLiteral(", ")), firstIdVariable)
                       .arg(row)
                       .arg(names.join(QStringLiteral(", ")));
        const QHash<QString, QVariant> byColumn = columnValues(bills.at(row));
        for (int i = 0; i < columns.size(); ++i) {
            QVariant value = byColumn.value(columns.at(i));
            // Only text columns with a width are cut, and only when not null. For example, a NOME
            // of 80 characters is stored as its first 70.
            if (widths.at(i) > 0 && !value.isNull()) {
                value = value.toString().left(widths.at(i));
            }
            insert.values << value;
        }
    }
    // The NextIdsStatements text for this many rows comes first, so FIRST_ID is set before it is
    // copied into firstIdVariable and used by the inserts.
    insert.sql = NextIdsStatements(name, int(bills.size())) +
                 QStringLiteral("%1 = FIRST_ID; ").arg(firstIdVariable) +
                 inserts.join(QLatin1Char(' ')) + QLatin1Char(' ');
    // Registered while the statement is built, before the caller runs the block.
    RefreshSharedAfterCommit(connection, sharedDatasetOf(table));
    return insert;
}

QList<int> InsertBills(Connection &connection, BillTable table, QList<Bill> &bills)
{
    // A block of bills per statement, their IDs taken inside it: through a
    // server each statement is a round trip, and a sale writes its
    // instalments and its commission.
    QList<int> ids;
    RunAction(connection, [&] {
        // Cleared at the start of the action so the list holds only the IDs from the last run of
        // this lambda.
        ids.clear();
        // Twenty bills run as three statements of 8, 8 and 4 rows.
        for (qsizetype start = 0; start < bills.size(); start += BillsPerStatement) {
            const QList<Bill> chunk = bills.mid(start, BillsPerStatement);
            const int first = RunInsertBlock(
                connection, BillsInsertStatement(connection, table, chunk, InsertedIdVariable()));
            for (int row = 0; row < chunk.size(); ++row) {
                // The IDs within a chunk are consecutive from the first one the block returns, and
                // they are also written back into the caller's list.
                bills[start + row].id = first + row;
                ids << first + row;
            }
        }
    });
    return ids;
}

int InsertBill(Connection &connection, BillTable table, Bill &bill)
{
    // A one-row list, so a single bill takes the same path as a series; the ID is copied back to
    // the caller's bill.
    QList<Bill> one = {bill};
    const int id = InsertBills(connection, table, one).constFirst();
    bill.id = id;
    return id;
}

LateFeeRates CurrentLateFeeRates(Connection &connection)
{
    LateFeeRates rates;
    SqlQuery query(connection);
    // "first 1 … order by ID desc" picks the newest row. When no row exists, the defaults (ID 0,
    // empty texts, zero rates) are returned.
    query.exec(QStringLiteral("select first 1 ID, JUROS, MULTA from TAXASVENCIMENTO "
                              "where ID > 0 order by ID desc"));
    if (query.next()) {
        rates.id = query.value(0).toInt();
        rates.interestText = query.value(1).toString();
        rates.fineText = query.value(2).toString();
        rates.interest = readRate(rates.interestText);
        rates.fine = readRate(rates.fineText);
    }
    query.finish();
    return rates;
}

QString SeriesFilter(const Bill &bill)
{
    const QString filter =
        QStringLiteral("DESPESA=%1 AND NOME=%2 AND ORIGEM=%3 AND DT_ENTRADA=%4")
            .arg(FilterLiteral(bill.expense), FilterLiteral(bill.name), FilterLiteral(bill.origin),
                 FilterLiteral(BrazilianDateText(bill.entryDate)));
    const QString sameValue = QStringLiteral("VALOR=%1").arg(FilterLiteral(bill.value));
    // Only a bill known to have more than one instalment may match on QTD_PARCELA. For 100 in 3
    // (33,33, 33,33, 33,34), the first row finds the other 33,33 by VALOR and the 33,34 by
    // QTD_PARCELA=3.
    if (bill.instalments.value_or(0) > 1) {
        return filter +
               QStringLiteral(" AND (%1 OR QTD_PARCELA=%2)").arg(sameValue).arg(*bill.instalments);
    }
    return filter + QStringLiteral(" AND ") + sameValue;
}

// Only open rows (STATUS = 0) are deleted; settled instalments are kept. The TIPO and NOME tests
// apply to both alternatives.
int DeleteOpenSeries(Connection &connection, BillTable table, const Bill &bill)
{
    // The series of a split amount: its last instalment may differ in cents.
    const QString statement =
        QStringLiteral(
            "delete from %1 where TIPO = ? and NOME = ? and STATUS = 0 and (VALOR = ? or "
            "(QTD_PARCELA > 1 and QTD_PARCELA = ? and DESPESA = ? and ORIGEM = ? "
            "and DT_ENTRADA = ?))")
            .arg(BillTableName(table));
    int deleted = 0;
    RunAction(connection, [&] {
        SqlQuery query(connection);
        // The bound values follow the order of the "?" placeholders. A missing instalment count
        // binds NULL, so QTD_PARCELA = NULL never matches and only VALOR can.
        query.exec(statement, {bill.type, bill.name, bill.value,
                               bill.instalments ? QVariant(*bill.instalments) : QVariant(),
                               bill.expense, bill.origin, date(bill.entryDate)});
        deleted = query.numRowsAffected();
    });
    // Called after RunAction returns, so the refresh is requested once the delete is done.
    RefreshSharedAfterCommit(connection, sharedDatasetOf(table));
    return deleted;
}
