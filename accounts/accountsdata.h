#pragma once
// Bills to pay (CONTASAPAGAR) and to receive (CONTASARECEBER): one row per
// instalment. The value sets of their columns, the rows a new bill becomes,
// the late-fee rates in force, and how the rows of one series are found.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Connection;
struct BlockStatement;

enum class BillTable { Payables, Receivables };

// "CONTASAPAGAR" or "CONTASARECEBER".
QString BillTableName(BillTable table);
// The columns of the table in their order; ID first.
QStringList BillColumns(BillTable table);

// Value sets of CATEGORIA, FORMA_PAG and FREQ, in the order the lists show them.
QStringList BillCategories();
QStringList PaymentForms();
QStringList BillFrequencies();
// Days between due dates for a FREQ word; any other text, empty included, is 30.
int FrequencyDays(const QString &frequency);
// The due date that follows date in a series of that frequency.
QDate NextDueDate(const QDate &date, const QString &frequency);

// One row of either table. Empty texts and invalid dates are stored empty.
struct Bill
{
    int id = 0;                     // ID, given when the row is stored
    int responsibleId = 0;          // ID_RESP: supplier, customer, employee...; 0 when typed
    QString type;                   // TIPO: "SAIDA" from the accounts windows
    QString expense;                // DESPESA: "Única", "Fixa", "Parcelado", "Recorrente"...
    QString name;                   // NOME
    QString origin;                 // ORIGEM
    QString document;               // N_DOC
    QDate entryDate;                // DT_ENTRADA
    QString value;                  // VALOR, money text
    std::optional<int> instalments; // QTD_PARCELA
    QString frequency;              // FREQ
    QString instalmentNumber;       // PARCELA_N
    QDate dueDate;                  // VENC
    QDate paidDate;                 // DT_PGTO
    QString paymentForm;            // FORMA_PAG
    QString cashType;               // CAIXA
    QString notes;                  // OBS
    QString category;               // CATEGORIA
    QString amountDue;              // A_RECEBER, bills to receive only
    int status = 0;                 // STATUS: 0 open, 1 settled
};

// Splits an amount into count instalments of whole cents that add up to it:
// each is the amount divided by count rounded to cents, and the last one
// takes what is left (100 in 3 gives 33.33, 33.33 and 33.34).
QList<double> SplitIntoInstalments(double amount, int count);

enum class SeriesKind {
    Split, // the amount is divided among the instalments ("Única", "Parcelado")
    Repeat // every row carries the whole amount ("Recorrente")
};

// The rows of a new series: model gives what every row shares; VALOR
// (FormatMoney), QTD_PARCELA, PARCELA_N 1..count, FREQ and VENC are filled
// in, VENC moving from firstDue by the frequency. A count below 1 gives one row.
QList<Bill> InstalmentSeries(const Bill &model, double amount, int count, const QDate &firstDue,
                             SeriesKind kind = SeriesKind::Split);

// Stores the bills, all or none, inside the user's action when one is in
// progress; each gets its ID (also written back into the list).
// Descriptions longer than their column are cut to fit; an amount is never
// cut. The shared dataset of the table shows the new rows once committed.
QList<int> InsertBills(Connection &connection, BillTable table, QList<Bill> &bills);
int InsertBill(Connection &connection, BillTable table, Bill &bill);
// The same rows (at most BillsPerStatement) as a piece of the caller's
// execute block, which declares NextIdsVariables() and firstIdVariable
// (bigint): the first bill's ID is left there, the others follow it. For an
// action that writes its bills in a statement with other rows; the block is
// to run inside that action.
constexpr int BillsPerStatement = 8;
BlockStatement BillsInsertStatement(Connection &connection, BillTable table,
                                    const QList<Bill> &bills, const QString &firstIdVariable);

// The late-payment rates in force: those of the TAXASVENCIMENTO row with
// the highest ID. The texts are as stored; a rate that is not a number with
// a decimal comma counts as 0, as do the rates of an empty table.
struct LateFeeRates
{
    int id = 0;           // 0 when the table has no row
    QString interestText; // JUROS, percent a month
    QString fineText;     // MULTA, percent
    double interest = 0.0;
    double fine = 0.0;
};
LateFeeRates CurrentLateFeeRates(Connection &connection);

// The rows of the series a bill belongs to, as the filter text of its
// shared dataset: same DESPESA, NOME, ORIGEM and DT_ENTRADA, and the same
// VALOR or the same QTD_PARCELA, so the last instalment, which may differ
// by the cents left over, is still found.
QString SeriesFilter(const Bill &bill);

// Deletes the open rows of the bill's series: same TIPO and NOME with the
// same VALOR, or of the same DESPESA, ORIGEM, DT_ENTRADA and QTD_PARCELA.
// Gives how many were deleted.
int DeleteOpenSeries(Connection &connection, BillTable table, const Bill &bill);
