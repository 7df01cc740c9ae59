#pragma once
// Employee piece-work: pieces launched per reference, colour and function
// into one open entry (PRODUCAO_FUNC) with a history row per launch
// (HIST_PRODUCAO_FUNC), put into stock, and sent to the bills to pay. Each
// call is one transaction; launches and sending of one employee take the
// employee's row lock first, so two workstations never make two open entries
// of one combination, nor bill one entry twice.

#include "data/database.h"

#include <QDate>
#include <QList>

#include <functional>

// Refusals; nothing was written.
class PieceworkRefused : public DbError
{
public:
    explicit PieceworkRefused(const QString &message);
};

// The rate of a function as the launch window reads it: "." counts as ",".
// 0 when it is no number.
double PieceRate(const QString &text);
// rate x pieces, to the cent.
double PieceworkTotal(double rate, double pieces);

struct PieceLaunch
{
    int employeeId = 0;
    QString ref;
    QString colour;
    QString function; // FUNCAO
    QString rate;     // CUSTO, as the launch window shows it
    int pieces = 0;
    QDate today = QDate::currentDate();
};

struct LaunchedPieces
{
    int entryId = 0;
    int historyId = 0;
    bool newEntry = false;
};

// Adds the pieces to the employee's open entry of that reference, colour
// and function (a new one when there is none) and writes their history row.
// Refuses no pieces, a rate that gives 0 and an empty reference.
LaunchedPieces LaunchPieces(Connection &connection, const PieceLaunch &launch);

// A one-piece entry of a catalogue row ("Outros"), with its history row.
// Gives the entry's ID.
int AddOtherEntry(Connection &connection, int employeeId, int catalogueId,
                  const QDate &today = QDate::currentDate());

// Takes the history row's pieces off its own entry (ID_PROD) and deletes the
// row. Refuses a finalised row or entry: they are paid.
void DeleteHistoryRow(Connection &connection, int historyId);

// Deletes an open entry; its history rows stay. Refuses a finalised one.
void DeleteEntry(Connection &connection, int entryId);

// Function and reference assignments of an employee.
int AddEmployeeFunction(Connection &connection, int employeeId, int costItemId, int productId);
int AddEmployeeReference(Connection &connection, int employeeId, int productId);
void DeleteEmployeeFunction(Connection &connection, int assignmentId);
void DeleteEmployeeReference(Connection &connection, int assignmentId);

// The employee's open production value: the sum of TOTAL of the open entries.
double OpenProductionValue(Connection &connection, int employeeId);

struct PayablesResult
{
    int bills = 0;
    double amount = 0;
};

// Every open entry of every active employee becomes one bill to pay due on
// dueDate, and it and the open history rows of its employee and reference
// are finalised with it. The entries are read from the database, each under
// its lock: an entry another workstation finalised meanwhile is skipped.
// One transaction. beforeEach (tests) runs before each entry is billed.
PayablesResult SendToPayables(Connection &connection, const QDate &dueDate,
                              const QDate &today = QDate::currentDate(),
                              const std::function<void(int entryId)> &beforeEach = {});

// The references of open entries that are products in stock.
QStringList OpenProductionReferences(Connection &connection);

struct ReferenceTransfer
{
    QString ref;
    int pieces = 0; // typed for a product without colours
};

struct StockLaunchTotals
{
    int pieces = 0;   // put into stock
    int logLines = 0; // movement log lines written
};

// Puts the pieces into stock: for a product with colours each colour's
// TRANSFER (read, added and zeroed under its lock; an empty one logs 0), for
// one without colours the typed pieces. One transaction; a transfer that
// would leave a colour below zero refuses the whole launch.
StockLaunchTotals LaunchPieceworkIntoStock(Connection &connection,
                                           const QList<ReferenceTransfer> &references,
                                           const QDate &today = QDate::currentDate());

// A colour row of a product with no pieces; gives its ID.
int CreatePieceworkColour(Connection &connection, int productId, const QString &colour,
                          const QString &size);

struct FunctionTotal
{
    QString function;
    int pieces = 0;
};

// The pieces of all open entries of all employees per function, in one
// grouped query.
QList<FunctionTotal> CompareProduction(Connection &connection);
