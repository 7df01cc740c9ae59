#pragma once
// The daily cash control: opening a day with its opening amount, closing the
// open rows with the counted amount, and the day's sales by payment form.
// Each is one action; windows ask their questions first and call these.

#include <QDate>
#include <QString>

#include <optional>

class Connection;

// The open rows a closing would close: before a day (earlier days), or every
// open row when the day is invalid. Rows posted after the look have higher
// IDs, so lastId keeps them out of the closing.
struct OpenCashRows
{
    QDate before;
    int count = 0;
    qint64 cents = 0;
    int lastId = 0;
};
OpenCashRows FindOpenCashRows(Connection &connection, const QDate &before = {});

enum class CashClosingOutcome {
    Closed,        // the rows looked at are closed with the counted amount
    AlreadyClosed, // another workstation closed them first; its amount stands
    Changed        // some of them changed meanwhile; nothing was closed
};
struct CashClosingResult
{
    CashClosingOutcome outcome = CashClosingOutcome::Closed;
    int rows = 0;
};
// Closes exactly the rows looked at that are still open, in one update:
// STATUS 1, VALOR_FECHAMENTO = FormatMoney of the counted amount and
// DATA_FECHAMENTO = the day. VALOR and ENTRADA stay as stored.
CashClosingResult CloseCashRows(Connection &connection, const OpenCashRows &rows,
                                qint64 countedCents, const QDate &today);

// The day counts as opened when any of its rows carries ENTRADA.
bool CashDayOpened(Connection &connection, const QDate &day);
// Posts the day's opening row unless another workstation did meanwhile
// (checked again under a lock, so a day gets one opening row). Gives false
// when the day was already opened and nothing was posted.
bool OpenCashDay(Connection &connection, const QString &typedAmount, const QDate &today);

// The finished sales ("Venda", STATUS 1) of a period by payment form, each
// sale counted once, in cents. DT_FILTRO holds the sale's day.
struct SalesByPaymentForm
{
    qint64 cheque = 0;
    qint64 card = 0;
    qint64 promissory = 0;
};
SalesByPaymentForm SalesTotals(Connection &connection, const QDate &from, const QDate &to);

// The withdrawal taken to the office after a closing, born closed.
int PostWithdrawal(Connection &connection, qint64 cents);
