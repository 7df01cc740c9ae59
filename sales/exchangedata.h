#pragma once
// The exchange of goods after a sale: rows of HIST_TROCA_VENDA record which
// product the customer takes for the product of a sale line; finishing puts
// each exchanged line back into stock once, takes the products taken out,
// marks the rows applied and spreads the sale's new value over its open
// bills to receive. Nothing here talks to the user.

#include "data/database.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// "Quantidade" as answered: a whole number, 1 when it is none.
int ExchangeQuantity(const QString &answer);

struct ExchangeInput
{
    int saleId = 0;
    int lineProductId = 0;  // ID_PROD: the product of the line given back
    int takenProductId = 0; // ID_PROD_TROCA
    QString quantity;       // as answered
    QString user;           // USUARIO_RESP
    QDate today = QDate::currentDate();
};
// Records an exchange row (STATUS 0) with the taken product's price; gives its ID.
int RecordExchange(Connection &connection, const ExchangeInput &input);
// The colour of the product taken; an applied row is refused (SaleRefused).
void SetExchangeColour(Connection &connection, int exchangeId, int colourId);
// A new quantity typed in the history grid: V_TOTAL = QTD x V_UNI. Applied
// rows are read-only (SaleRefused).
void UpdateExchangeQuantity(Connection &connection, int exchangeId, const QString &quantity);
// Deletes a recorded row; an applied one is refused (SaleRefused).
void DeleteExchange(Connection &connection, int exchangeId);

struct ExchangeResult
{
    int applied = 0;         // exchange rows applied now
    int linesReturned = 0;   // sale lines put back into stock
    double newValue = 0;     // S
    QList<int> updatedBills; // the open bills that were given new amounts
};
// "Finalizar", in one transaction, on a finished sale only ("Essa venda
// ainda não foi finalizada!"). Rows already applied are not applied again
// and a line already returned is not returned again; with no row left to
// apply nothing changes ("Não há troca pendente nessa venda"). A product
// taken short of stock refuses the whole exchange with the sale's message.
ExchangeResult FinishExchange(Connection &connection, int saleId);

QString NoPendingExchangeMessage();
