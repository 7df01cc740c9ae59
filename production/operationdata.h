#pragma once
// What the cutting window (and its outsourced twin) writes: reference lines,
// the recalculation with the colour-line rebuild, sending the cut pieces to
// the pool, and deleting an operation. Each call is one transaction (it
// joins the action in progress); nothing here talks to the user.

#include "data/database.h"

#include <QDate>

#include <optional>

// A refusal: nothing was written.
class OperationRefused : public DbError
{
public:
    explicit OperationRefused(const QString &message);
};

// Sum of DB_PESO over the operation's raw material lines, "." read as ",".
double TotalRawMaterialWeight(Connection &connection, int operationId);

struct AddedReference
{
    int lineId = 0;
    bool cutterMissing = false; // no responsible chosen: added without V_UNI
};
// A new reference line of the product; V_UNI is the cutting cost of the
// cutter chosen on the operation (which may not be saved yet).
AddedReference AddReference(Connection &connection, int operationId, int productId,
                            std::optional<int> cutterId);

struct Recalculation
{
    double percentageSum = 0; // PORCENTAGEM over the reference lines
    int received = 0;         // ENTREGUES
    QString totalToPay;       // TOTAL_PAGAR
};
// Forecasts, differences, yields and totals of every reference line, the
// colour lines of the lines with received pieces, and the operation's
// received pieces and amount to pay. A percentage that is no number is
// refused, naming its reference.
enum class RecalculationKind {
    Cutting,
    // Production operations keep their colour lines (they come from the pool,
    // not from the raw material's weight), read V_UNI with "." as the decimal
    // comma and set every line's A_RECEBER, the pieces still out.
    Production,
};
Recalculation RecalculateOperation(Connection &connection, int operationId,
                                   RecalculationKind kind = RecalculationKind::Cutting);

// Splits each reference line's forecast and received pieces over the colours
// of the raw material by weight. The received shares add up to RECEBIDA
// (largest remainder); colour lines whose received pieces already add up to
// RECEBIDA are kept as typed.
void RebuildColourLines(Connection &connection, int operationId);

enum class SendResult {
    Sent,
    AlreadySent,    // DT_EV_PROD was filled: nothing changed
    AlreadyInStock, // pieces of it went into stock: they cannot also be cut pieces
};
// "Lançar para produção": the received pieces of every colour line enter the
// pool once, under the operation's row lock.
SendResult SendToProduction(Connection &connection, int operationId,
                            const QDate &today = QDate::currentDate());

// The operation with its raw material and reference lines, history notes and
// movements. Its colour lines and print-buffer lines stay.
void DeleteOperation(Connection &connection, int operationId);

// Total raw-material pieces (DB), forecast pieces (QUANTPREV) and kilograms.
struct OperationTotals
{
    int rawPieces = 0;
    int forecast = 0;
    double kilograms = 0;
};
OperationTotals ReadOperationTotals(Connection &connection, int operationId);
