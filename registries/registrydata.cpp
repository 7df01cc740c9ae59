/*
 * Builds the filter texts, SQL and database steps behind the customer, supplier and employee
 * registers. The filter builders join column conditions with every value passed through quoted,
 * adding a date range only when a period is given. MoneyTotalCents turns a dataset's current
 * filter back into parameterised SQL to total a money column. Saves go through StoreOrThrow, which
 * posts any pending edit and applies it with no errors allowed. The customer list switches its
 * command text between the full list and the birthday query, closing before each change.
 */
#include "registries/registrydata.h"

#include "cash/cashsources.h"
#include "data/clientdataset.h"
#include "data/database.h"
#include "data/datasetops.h"
#include "data/filter.h"
#include "data/money.h"
#include "data/sharedops.h"
#include "registries/registriesnames.h"

namespace {

const QString AdvanceOrigin = QStringLiteral("Adiantamento Funcionario");

// Doubles each single quote and wraps the text in quotes, so O'Brien becomes 'O''Brien' and an id
// of 42 becomes '42'; every filter value goes through here.
QString quoted(const QVariant &value)
{
    QString text = value.toString();
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// Gives an inclusive range, for example " AND DATA>='start' AND DATA<='end'"; filterDates picks
// FilterDateText for the DT_FILTRO column and BrazilianDateText for the others.
QString dateRange(const QString &column, const Period &period, bool filterDates)
{
    const auto text = [&](const QDate &date) {
        return filterDates ? FilterDateText(date) : BrazilianDateText(date);
    };
    return QStringLiteral(" AND %1>=%2 AND %1<=%3")
        .arg(column, quoted(text(period.start)), quoted(text(period.end)));
}

} // namespace

QString CustomerPurchasesFilter(int customerId, const std::optional<Period> &period)
{
    QString filter = QStringLiteral("ID_CLIENTE=") + quoted(customerId);
    if (period) {
        filter += dateRange(QStringLiteral("DT_FILTRO"), *period, true);
    }
    return filter;
}

QString CustomerStatementFilter(int customerId, const std::optional<Period> &period)
{
    // Only rows with ORIGEM VENDAS count, so the customer statement leaves out entries from other
    // origins for the same ID_USUARIO.
    QString filter = QStringLiteral("ID_USUARIO=") + quoted(customerId) +
                     QStringLiteral(" and ORIGEM=") + quoted(QStringLiteral("VENDAS"));
    if (period) {
        filter += dateRange(QStringLiteral("DATA"), *period, false);
    }
    return filter;
}

QString SupplierOrdersFilter(int supplierId, const std::optional<Period> &period)
{
    QString filter = QStringLiteral("ID_FORNECEDOR=") + quoted(supplierId);
    if (period) {
        filter += dateRange(QStringLiteral("DATA"), *period, false);
    }
    return filter;
}

QString SupplierStatementFilter(int supplierId, const QString &supplierName,
                                const std::optional<Period> &period)
{
    // Matches both the id and the name, so a row under the same ID_USUARIO with another NOME is
    // left out.
    QString filter = QStringLiteral("ID_USUARIO=") + quoted(supplierId) +
                     QStringLiteral(" AND NOME=") + quoted(supplierName);
    if (period) {
        filter += dateRange(QStringLiteral("DATA"), *period, false);
    }
    return filter;
}

qint64 MoneyTotalCents(ClientDataSet &dataset, const QString &column)
{
    // Any failed check gives 0 instead of an error, so a label built from this shows a zero total
    // rather than failing.
    if (!IsSqlIdentifier(column) || !dataset.isActive() || dataset.connection() == nullptr) {
        return 0;
    }
    const QString table = dataset.tableName();
    if (!IsSqlIdentifier(table)) {
        return 0;
    }
    // An unfiltered dataset parses an empty filter text, which still has to yield a condition; a
    // filter that cannot be parsed gives 0.
    const std::optional<FilterExpression> filter =
        FilterExpression::parse(dataset.isFiltered() ? dataset.filterText() : QString());
    if (!filter) {
        return 0;
    }
    const QList<FieldInfo> fields = dataset.fields();
    const std::optional<SqlCondition> condition =
        filter->toSql([&fields](const QString &name) -> std::optional<QMetaType::Type> {
            for (const FieldInfo &field : fields) {
                if (field.name.compare(name, Qt::CaseInsensitive) == 0) {
                    return field.type;
                }
            }
            return std::nullopt;
        });
    if (!condition) {
        return 0;
    }
    // Rows with ID 0 or below are never summed; the filter, if any, is added in parentheses so its
    // own OR terms cannot leak past the ID test.
    QString sql = QStringLiteral("select %1 from %2 where ID>0").arg(column, table);
    if (!condition->text.isEmpty()) {
        sql += QStringLiteral(" and (") + condition->text + QLatin1Char(')');
    }
    // Summed here, in cents: the texts hold "R$ 1.234,50" as well as "1234,5".
    qint64 cents = 0;
    SqlQuery query(*dataset.connection());
    query.exec(sql, condition->parameters);
    while (query.next()) {
        // Rounded per row, so a value parsed as 1234.5 adds exactly 123450 and floating error
        // never builds up over many rows.
        cents += qRound64(ParseMoney(query.value(0).toString()) * 100);
    }
    return cents;
}

QString TotalLabelText(qint64 cents)
{
    // Divides back into currency, so 123450 cents is shown as FormatMoney(1234.5).
    return QStringLiteral("Total: ") + FormatMoney(double(cents) / 100);
}

void PickCustomerIntoSale(ClientDataSet &sales, int customerId, const QString &customerName)
{
    // Throws instead of editing, since with no current sale there is no row to write the customer
    // into.
    if (!sales.isActive() || sales.isEmpty()) {
        throw DbError(QStringLiteral("Nenhuma venda aberta para receber o cliente."));
    }
    sales.edit();
    sales.setValue(QStringLiteral("CLIENTE"), customerName);
    sales.setValue(QStringLiteral("ID_CLIENTE"), customerId);
    sales.post();
    // On failure the local edit is undone before the error goes up, so the sale dataset and the
    // database agree again.
    const ApplyResult result = sales.applyUpdates(ClientDataSet::ErrorsTolerated);
    if (!result.ok()) {
        // The sale keeps what it held in the database.
        sales.cancelUpdates();
        result.throwIfRefused();
    }
}

QString BirthdayQuery()
{
    return QString(CustomersQuery) +
           QStringLiteral("\nwhere extract(month from DT_NASC) = :Pmes AND extract(day from "
                          "DT_NASC) = :Pdia");
}

// The dataset is closed before its command text and parameters change; only month and day are
// bound, so the birth year never matters.
void NarrowToBirthdays(ClientDataSet &customers, const QDate &day)
{
    customers.close();
    customers.setCommandText(BirthdayQuery());
    customers.setParam(QStringLiteral("Pmes"), day.month());
    customers.setParam(QStringLiteral("Pdia"), day.day());
    customers.open();
}

// Returns the dataset to the full customer query, with no parameters and no photo column.
void RestoreCustomerList(ClientDataSet &customers)
{
    customers.close();
    customers.setCommandText(CustomersQuery);
    customers.open();
}

void StoreOrThrow(ClientDataSet &dataset)
{
    // A pending edit or insert is posted first, since applyUpdates only sends posted changes.
    if (dataset.state() == ClientDataSet::State::Edit ||
        dataset.state() == ClientDataSet::State::Insert) {
        dataset.post();
    }
    const ApplyResult result = dataset.applyUpdates(ClientDataSet::NoErrorAllowed);
    result.throwIfRefused();
}

DeductionPostingResult RecordDeductions(Connection &connection, ClientDataSet &deductions,
                                        int deductionId, const std::optional<QString> &cashType)
{
    DeductionPostingResult result;
    RunAction(connection, [&] {
        // Cleared first so the caller gets only what this run of the action sets.
        result = {};
        StoreOrThrow(deductions);
        // Without a cash type the deductions are only stored and nothing goes to the cash book.
        if (!cashType) {
            return;
        }
        // The lock makes a second workstation wait here, then see the row
        // the first one posted.
        SqlQuery deduction(connection);
        deduction.exec(QStringLiteral("select ID, ORIGEM, VALOR from DESC_FUNCIONARIO "
                                      "where ID = ? with lock"),
                       {deductionId});
        if (!deduction.next()) {
            result.refusal = DeductionPostingRefusal::Missing;
            return;
        }
        const QString origin = deduction.value(1).toString();
        const QString value = deduction.value(2).toString();
        // The reading query is finished before the count runs on the same connection.
        deduction.finish();
        const int posted =
            SelectValue(
                connection,
                QStringLiteral("select count(*) from CAIXA where ID_OP = ? and ORIGEM = ?"),
                {deductionId, AdvanceOrigin})
                .toInt();
        // A cash row with this deduction's ID_OP and the advance origin means it was posted
        // already, so a second save never posts it twice.
        if (posted > 0) {
            result.refusal = DeductionPostingRefusal::AlreadyPosted;
            return;
        }
        CashPosting posting = EmployeeAdvancePosting(*cashType, deductionId, origin, value);
        // "-" before the formatted size, so an unreadable value is still a
        // debit the cash control shows as one: "-R$ 0,00".
        posting.amount = CashAmount::storedText(FormatMoney(std::abs(ParseMoney(value))));
        // The new cash row id is returned only when a posting actually happened.
        result.cashRowId = PostToCashBook(connection, posting);
    });
    return result;
}

QString FirstCashTypeName(Connection &connection)
{
    // Picks the cash type with the lowest ID.
    return SelectValue(connection,
                       QStringLiteral("select first 1 CAIXA from TIPOCAIXA order by ID"))
        .toString();
}

QByteArray CustomerPhoto(Connection &connection, int customerId)
{
    // Ids of zero or below return an empty array without running a query.
    if (customerId <= 0) {
        return {};
    }
    return SelectValue(connection, QStringLiteral("select FOTO from CLIENTES where ID = ?"),
                       {customerId})
        .toByteArray();
}

void StoreCustomers(Connection &connection, ClientDataSet &customers,
                    const std::optional<QByteArray> &photo)
{
    RunAction(connection, [&] {
        // The id is read before storing, so the photo update targets the row that was current when
        // the call began.
        const QVariant id = customers.value(QStringLiteral("ID"));
        StoreOrThrow(customers);
        // A photo of nullopt leaves FOTO as it is, an empty array writes a null to clear it, and a
        // row without a valid ID skips the update.
        if (photo && id.isValid()) {
            ExecSql(connection, QStringLiteral("update CLIENTES set FOTO = ? where ID = ?"),
                    {photo->isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : *photo, id});
        }
    });
}

const QStringList &StateList()
{
    // Built once on first use and kept for the program's life; the list ends with one empty entry
    // after the state codes.
    static const QStringList states = {
        QStringLiteral("AC"), QStringLiteral("AL"),  QStringLiteral("AP"), QStringLiteral("AM"),
        QStringLiteral("BA"), QStringLiteral("CE"),  QStringLiteral("DF"), QStringLiteral("ES"),
        QStringLiteral("GO"), QStringLiteral("MA"),  QStringLiteral("MT"), QStringLiteral("MS"),
        QStringLiteral("MG"), QStringLiteral("PA"),  QStringLiteral("PB"), QStringLiteral("PR"),
        QStringLiteral("PE"), QStringLiteral("PI"),  QStringLiteral("RJ"), QStringLiteral("RN"),
        QStringLiteral("RS"), QStringLiteral(" RO"), QStringLiteral("RR"), QStringLiteral("SC"),
        QStringLiteral("SP"), QStringLiteral("SE"),  QStringLiteral("TO"), QString()};
    return states;
}
