#pragma once
// Figures of the general stock report and the movement history, computed by
// the database over the rows a dataset's filter shows.

#include "data/database.h"
#include "data/filter.h"

#include <QDate>
#include <QStringList>

// Sum of QTD of the products matching the condition.
double ProductPieces(Connection &connection, const SqlCondition &condition);

struct StockTotals
{
    double cost = 0;   // sum of QTD x CUSTO
    double sale = 0;   // sum of QTD x PRECO_VENDA
    double pieces = 0; // sum of QTD
};
StockTotals ReportTotals(Connection &connection, const SqlCondition &condition);

// T_VENDA := QTD x PRECO_VENDA as plain number text, written only where it
// changes. Gives the products written and, in the same pass, the totals.
int WriteSaleTotals(Connection &connection, const SqlCondition &condition,
                    StockTotals *totals = nullptr);

// Removes, with their colours and cost items, the products matching the
// condition whose QTD is below 1 and whose ATUALIZADO is 183 days or more
// before today (six months of 30.4375 days); one action, all or none.
// Gives the products removed.
int RemoveOldEmptyProducts(Connection &connection, const SqlCondition &condition,
                           const QDate &today);

struct MovementTotals
{
    double quantity = 0; // sum of QTD
    double value = 0;    // sum of V_TOTAL
    double profit = 0;   // (V_UNI of the oldest line - its product's CUSTO) x quantity
};
MovementTotals ComputeMovementTotals(Connection &connection, const SqlCondition &condition);

// The distinct movement types, read through the type index.
QStringList MovementTypes(Connection &connection);

// Sum of QTD of the log lines matching the condition.
double MovementPieces(Connection &connection, const SqlCondition &condition);
