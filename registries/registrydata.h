#pragma once
// What the customer, supplier and employee windows write and read, without
// widgets: the filters of the purchase lists and statements, their exact
// totals, the customer picked into a sale, and the posting of a deduction.

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

class ClientDataSet;
class Connection;

struct Period
{
    QDate start;
    QDate end;
};

// The filters the lists set on the shared sale list, order list and cash book.
QString CustomerPurchasesFilter(int customerId, const std::optional<Period> &period = {});
// The sale rows of the customer; with a period, still only the sale rows.
QString CustomerStatementFilter(int customerId, const std::optional<Period> &period = {});
QString SupplierOrdersFilter(int supplierId, const std::optional<Period> &period = {});
QString SupplierStatementFilter(int supplierId, const QString &supplierName,
                                const std::optional<Period> &period = {});

// The sum, in cents, of a money text column over the rows the dataset's
// filter selects, read by the database from the filtered rows alone. The
// dataset is left as it is (no row added, none moved). 0 for an empty view.
qint64 MoneyTotalCents(ClientDataSet &dataset, const QString &column);
// "Total: R$ 1.234,50".
QString TotalLabelText(qint64 cents);

// Puts the customer into the current sale of the sale list (CLIENTE and
// ID_CLIENTE) and stores it; a refusal reaches the caller as DbError.
void PickCustomerIntoSale(ClientDataSet &sales, int customerId, const QString &customerName);

// The birthday list's query: customers born on that day and month of any year.
QString BirthdayQuery();
// Narrows the customer list to the birthdays of the day; RestoreCustomerList
// gives it back its full query.
void NarrowToBirthdays(ClientDataSet &customers, const QDate &day);
void RestoreCustomerList(ClientDataSet &customers);

// Stores the employee list (or any register list) and throws its refusal.
void StoreOrThrow(ClientDataSet &dataset);

// Deductions ("Desconto do funcionário"): stores the deduction list and, with
// a cash type, posts the given deduction to the cash book, in one action.
enum class DeductionPostingRefusal {
    None,
    AlreadyPosted, // the deduction has its cash row already
    Missing,       // no such deduction (deleted meanwhile, or none chosen)
};
struct DeductionPostingResult
{
    DeductionPostingRefusal refusal = DeductionPostingRefusal::None;
    int cashRowId = 0;
};
// cashType empty: store only. The deduction row is locked inside the action,
// so two workstations posting it at once leave one cash row.
DeductionPostingResult RecordDeductions(Connection &connection, ClientDataSet &deductions,
                                        int deductionId, const std::optional<QString> &cashType);
// The name of the first cash type, the default of "Confirme o Caixa".
QString FirstCashTypeName(Connection &connection);

// The customer's photo, read for the customer shown only; empty when none.
QByteArray CustomerPhoto(Connection &connection, int customerId);
// Stores the customer list and, when given, the photo of the current
// customer (an empty one clears it), in one action; a refusal is thrown.
void StoreCustomers(Connection &connection, ClientDataSet &customers,
                    const std::optional<QByteArray> &photo);

// The state list of the customer and supplier windows, " RO" with its blank
// and an empty entry last, as the stored rows hold them.
const QStringList &StateList();
