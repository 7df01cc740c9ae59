#pragma once
// Operations not yet paid (STATUS_PG 0) and their bills in the accounts
// payable: one bill per operation, made once.

#include "data/database.h"

#include <QDate>
#include <QList>

struct PendingPayment
{
    int id = 0;
    QString description;
    QString quantity; // QTD
    QString cost;     // CUSTO
    QDate sent;       // DATA_ENVIO
    QDate delivered;  // DATA_ENTREGA
    QString received; // ENTREGUES
    QString responsible;
    QString totalToPay; // TOTAL_PAGAR
};

// Every operation, of every type, whose STATUS_PG is 0, by ID.
QList<PendingPayment> ReadPendingPayments(Connection &connection);
bool HasPendingPayments(Connection &connection);

// The cash the bills are for: the first cash type above access level 2;
// empty when there is none.
QString PaymentCashName(Connection &connection);

struct PaymentOrder
{
    int operationId = 0;
    QDate dueDate;
};

// One transaction: for each operation whose STATUS_PG is still 0 (read
// under its row lock), a bill of its TOTAL_PAGAR through InsertBill and
// STATUS_PG 1. An operation another workstation sent meanwhile is passed
// over. Gives the IDs of the bills made.
QList<int> SendToPayables(Connection &connection, const QList<PaymentOrder> &orders,
                          const QString &cashName, const QDate &today = QDate::currentDate());
