#pragma once
// The cash book: every money movement of the business is one row appended to
// CAIXA, money in positive and money out negative. Windows never write CAIXA
// rows themselves; they build a CashPosting (cash/cashsources.h has one per
// source) and hand it to PostToCashBook.

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

class Connection;
struct BlockStatement;

enum class CashDirection { In, Out };

// The amount of a movement in the text form its source writes: FormatMoney of
// a number ("R$ 1.234,50"), plain number text ("1234,5"), or a money text
// copied from another table as it is stored (a bill's VALOR). The amount is
// given as the source has it; the direction alone decides the sign.
class CashAmount
{
public:
    static CashAmount formatted(double amount);
    static CashAmount numberText(double amount);
    static CashAmount storedText(const QString &text);

    // What VALOR holds for money moving that way: negative for money out and
    // positive for money in, whatever sign the amount or text came with.
    QString valueText(CashDirection direction) const;

private:
    enum class Form { Formatted, NumberText, StoredText };
    Form m_form = Form::Formatted;
    double m_amount = 0.0;
    QString m_text;
};

struct CashPosting
{
    CashDirection direction = CashDirection::In;
    CashAmount amount;
    QString cashType;               // CAIXA: name of the cash type, copied as text
    QString type;                   // TIPO: "CREDITO", "DEBITO", "SAIDA" or empty
    QString origin;                 // ORIGEM
    QString history;                // HISTORICO
    QDate date;                     // DATA; today when not set
    std::optional<int> operationId; // ID_OP: the record that caused the movement
    std::optional<int> personId;    // ID_USUARIO: customer, supplier or employee
    QString name;                   // NOME: the settled bill's party
    QString openingText;            // ENTRADA: only on the day's opening row
    bool bornClosed = false;        // STATUS 1 and DATA_FECHAMENTO = DATA (withdrawal)
};

// Appends the row and gives its ID. Inside a user action the row belongs to
// that action and goes away if the action fails; otherwise it is committed
// at once. Descriptions longer than their column are cut to fit, so a long
// name never stops a settlement; an amount is never cut. A database error
// reaches the caller.
int PostToCashBook(Connection &connection, const CashPosting &posting);
// The same row as a piece of the caller's execute block, which declares
// NextIdsVariables() and idVariable (bigint): the row's ID is left there.
// For an action that writes its cash row in a statement with other rows;
// the block is to run inside that action.
BlockStatement CashBookInsertStatement(Connection &connection, const CashPosting &posting,
                                       const QString &idVariable);

// STATUS 1 is closed; anything else, empty included, is open.
bool IsOpenCashStatus(const QVariant &status);
