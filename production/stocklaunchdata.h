#pragma once
// Finished pieces of an operation's reference line into the stock of
// products: per colour through the transfers typed on the product's colours,
// or for a product without colours the pieces received since the last launch.

#include "data/database.h"

#include <QDate>
#include <QList>
#include <QMap>

// Refusals of the launch; nothing was written.
class StockLaunchRefused : public DbError
{
public:
    explicit StockLaunchRefused(const QString &message);
};

struct LaunchedColour
{
    int colourId = 0;
    QString colour; // COR
    int pieces = 0;
    int stock = 0; // QTD after the launch
};

struct StockLaunch
{
    int added = 0; // pieces put into stock now
    bool hasColours = false;
    QList<LaunchedColour> colours;
};

// One transaction. Each colour's TRANSFER is read, added to its stock and
// zeroed under the colour's row lock; a product without colours gets
// RECEBIDA minus what the line already put in. A cutting line sent to the
// cut-piece pool is refused (its pieces are in the pool), as is a RECEBIDA
// that is no whole number.
StockLaunch LaunchIntoStock(Connection &connection, int refLineId,
                            const QDate &today = QDate::currentDate());

// The transfers a production line offers: for the first stock colour of
// each colour name, the pieces its colour lines received and have not yet
// put into stock; by COR.ID.
QMap<int, int> ProductionTransfers(Connection &connection, int refLineId);

// LaunchIntoStock for a production line, recording on each colour line
// what went into stock in the same transaction.
StockLaunch LaunchProductionIntoStock(Connection &connection, int refLineId,
                                      const QDate &today = QDate::currentDate());

// A colour row of the product for a colour of the production, holding its
// received pieces as the transfer. Gives the new COR row's ID.
int AddProductionColour(Connection &connection, int productId, const QString &colour,
                        const QString &received);

// Deletes a colour row that holds no stock; false (nothing deleted) when its
// QTD is filled.
bool DeleteEmptyColour(Connection &connection, int colourId);
