#pragma once
// Receiving the finished pieces of an operation: by reference line or by
// colour, the real yield of a cutting operation's references, and the
// pieces production put into stock in a period. Each writing call is one
// transaction (it joins the action in progress); nothing here talks to the
// user.

#include "data/database.h"

#include <QDate>
#include <QList>

#include <optional>

// "Receber Mercadoria": the typed pieces are added to the line's RECEBIDA
// and A_RECEBER becomes what is still out (below 0 when more came back than
// was sent). Refused (false, nothing written) when the text is not a whole
// number or the line would hold fewer than 0 pieces.
bool ReceiveByReference(Connection &connection, int refLineId, const QString &typed);

// "RECEBER PRODUTO": the typed pieces, a whole number above 0, are added to
// the colour line's RECEBIDO and DISPONIVEL becomes what is still out; the
// reference line's RECEBIDA becomes the sum of its colours and the operation
// is recalculated, all together. Anything else is refused (false, nothing
// written).
bool ReceiveColourPieces(Connection &connection, int colourLineId, const QString &typed);

struct YieldLine
{
    int refLineId = 0;
    int productId = 0;
    QString ref;
    QString previous;            // the product's RENDIMENTO
    double weight = 0;           // kilograms of fabric that went into it
    QString received;            // RECEBIDA as stored
    std::optional<double> yield; // pieces per kilogram; none without a weight share
};
// The real yield of each reference line of a cutting operation: its
// received pieces over its share of the raw material's weight.
QList<YieldLine> ReadYields(Connection &connection, int operationId);
// What the yield column shows: the yield ("5,00"), the weight while nothing
// was received, empty when the line has no weight share.
QString YieldText(const YieldLine &line);
// Writes the whole part of the real yield into the product of every line
// that received pieces and had a weight share; gives how many it wrote.
int WriteYields(Connection &connection, int operationId);

// Pieces production put into stock between two days (both included): the
// log lines "PRODUÇÃO" of the period. A line without a quantity counts 0.
qint64 ProductionPieces(Connection &connection, const QDate &start, const QDate &end);
