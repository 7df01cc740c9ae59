#pragma once
// The catalogue of standard entries (LISTA_LANCAMENTO_FUNC) that the
// piece-work and the payroll both add to an employee: fixed amounts, a
// negative one being a discount. Header only, so both reach it.

#include "data/database.h"
#include "data/money.h"
#include "data/sharedops.h"

#include <QRegularExpression>

// The amount of a catalogue VALOR. The window's hint asks for "-0.00", so a
// text with a single dot and no comma reads the dot as the decimal point:
// "-12.50" is -12,50, not -1250. Anything else is a money text ("12,50",
// "R$ 1.500,00", "1.500"); 0 when it is no number.
inline double EntryCatalogueValue(const QString &text)
{
    static const QRegularExpression pointDecimal(
        QStringLiteral(R"(^\s*-?\s*(R\$)?\s*-?\d*\.\d{1,2}\s*$)"));
    if (!text.contains(QLatin1Char(',')) && text.count(QLatin1Char('.')) == 1 &&
        pointDecimal.match(text).hasMatch()) {
        QString swapped = text;
        swapped.replace(QLatin1Char('.'), QLatin1Char(','));
        return ParseMoney(swapped);
    }
    return ParseMoney(text);
}

// A new catalogue row with the next ID; gives that ID.
inline int AddCatalogueEntry(Connection &connection, const QString &description,
                             const QString &value)
{
    int id = 0;
    RunAction(connection, [&] {
        id = NextId(connection, QStringLiteral("LISTA_LANCAMENTO_FUNC"));
        ExecSql(connection,
                QStringLiteral(
                    "insert into LISTA_LANCAMENTO_FUNC (ID, DESCRICAO, VALOR) values (?, ?, ?)"),
                {id, description, value});
    });
    return id;
}
