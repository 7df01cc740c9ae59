#pragma once
// Stock movements shared by every window that moves goods: entries, exits,
// orders, sales, returns and production. Each call joins the user action in
// progress (or makes its own), changes the row under a row lock, and leaves a
// product with colour rows holding the sums of its colours in QTD and T_KG.

#include "data/database.h"

#include <QDate>

#include <optional>

// Categories that change what the colour columns hold.
struct StockCategory
{
    static constexpr QStringView Elastic{u"Elástico"};
    static constexpr QStringView Fabric{u"Tecido"};
    static constexpr QStringView Thread{u"Linha"};
};

// What a movement adds; negative values take away. A zero weight or cone
// count leaves its column exactly as it was.
struct StockChange
{
    int pieces = 0;    // QTD: pieces, or boxes for "Elástico"
    double weight = 0; // PESO of a colour, T_KG of a product: kilograms (metres)
    double cones = 0;  // COD of an "Elástico" colour
};

// Which results a movement refuses to leave below zero.
enum class StockGuard { None, Pieces, PiecesAndWeight };

enum class StockResult {
    Done,
    NotEnough,  // refused by the guard; nothing was written
    NotFound,   // no such colour or product row
    HasColours, // a product with colour rows moves through its colours
};

// Adds the change to the colour row, then recomputes its product's totals.
StockResult ChangeColourStock(Connection &connection, int colourId, const StockChange &change,
                              StockGuard guard = StockGuard::Pieces);

// One colour's movement among several.
struct ColourStockMove
{
    int colourId = 0;
    StockChange change;
};

// Where a list of movements stopped: the index of the first one refused and
// why, or -1 and Done when every one was written.
struct ColourMovesResult
{
    int refusedAt = -1;
    StockResult result = StockResult::Done;
    bool done() const { return refusedAt < 0; }
};

// Makes each movement in the order given as ChangeColourStock would (same
// colour locks, guard and product totals), in a few statements instead of
// several per colour, and stops at the first one refused. The products of
// the colours moved are locked and summed once each, after the colours and
// in ID order. The movements before a refusal stay written in the caller's
// action, which a refusal rolls back.
ColourMovesResult ChangeColoursStock(Connection &connection, const QList<ColourStockMove> &moves,
                                     StockGuard guard = StockGuard::Pieces);

// Adds the change to the QTD and T_KG of a product without colour rows.
StockResult ChangeProductStock(Connection &connection, int productId, const StockChange &change,
                               StockGuard guard = StockGuard::Pieces);

enum class TotalsStamp { Keep, Today };
enum class TotalsWithoutColours { Keep, Zero };

// QTD and T_KG of the product become the sums of its colours' QTD and PESO.
// A product without colour rows keeps what it has, or is set to 0 with
// TotalsWithoutColours::Zero. Gives whether the product row was written.
bool RecomputeProductTotals(Connection &connection, int productId,
                            TotalsStamp stamp = TotalsStamp::Keep,
                            TotalsWithoutColours without = TotalsWithoutColours::Keep);

// V_TOTAL = QTD x V_UNI of every pending "ENTRADA", "SAIDA" and "PEDIDO" line.
void RecomputePendingLogValues(Connection &connection);

// One line of the movement log. Empty texts and absent numbers are stored
// as nulls, as the windows that never fill them leave them.
struct StockLogLine
{
    std::optional<int> operation; // ID_OP
    QString ref;
    QString item;
    QString type;                // TIPO: "ENTRADA", "SAIDA", "VENDA", ...
    QString entryType;           // TIPO_ENTRADA
    QString date;                // DATA, "dd/mm/yyyy"
    std::optional<int> quantity; // QTD
    std::optional<int> colourId; // ID_COR
    QString colour;              // COR
    QString weight;              // KG
    QString unitValue;           // V_UNI
    QString totalValue;          // V_TOTAL
    int status = 0;
    QString filterDate;    // DT_FILTRO, "yyyy-mm-dd"
    QString cones;         // CONE
    QString metresPerCone; // MT_CONE
};

// Inserts the line with the next ID of the log; gives that ID.
int AppendStockLog(Connection &connection, const StockLogLine &line);

struct ProductSummary
{
    int id = 0;
    QString ref;
    QString item;
    QString category;
};

// The first product with exactly that reference.
std::optional<ProductSummary> FindProductByRef(Connection &connection, const QString &ref);
// Whether the product has at least one colour row.
bool ProductHasColours(Connection &connection, int productId);
