#include "cash/cashbook.h"

#include <cmath>

#include "data/database.h"
#include "data/datasetops.h"
#include "data/money.h"
#include "data/nextidsql.h"
#include "data/sharedops.h"

namespace {

// Widths of the CAIXA text columns a posting fills.
constexpr int OrigemWidth = 30;
constexpr int HistoricoWidth = 70;
constexpr int CaixaWidth = 60;
constexpr int TipoWidth = 30;
constexpr int NomeWidth = 400;
constexpr int EntradaWidth = 25;

// Empty texts stay NULL, as a row whose column was never filled. Only
// descriptions are cut to fit: an amount that does not fit is refused by the
// database rather than stored as another amount.
QVariant textValue(const QString &text, int width = -1)
{
    if (text.isEmpty()) {
        return QVariant();
    }
    return width < 0 ? QVariant(text) : QVariant(text.left(width));
}

QVariant optionalValue(const std::optional<int> &value)
{
    return value ? QVariant(*value) : QVariant();
}

} // namespace

CashAmount CashAmount::formatted(double amount)
{
    CashAmount result;
    result.m_form = Form::Formatted;
    result.m_amount = amount;
    return result;
}

CashAmount CashAmount::numberText(double amount)
{
    CashAmount result;
    result.m_form = Form::NumberText;
    result.m_amount = amount;
    return result;
}

CashAmount CashAmount::storedText(const QString &text)
{
    CashAmount result;
    result.m_form = Form::StoredText;
    result.m_text = text.trimmed();
    return result;
}

QString CashAmount::valueText(CashDirection direction) const
{
    // The direction alone gives the sign: a debit typed "-50" is still money out.
    const bool out = direction == CashDirection::Out;
    switch (m_form) {
    case Form::Formatted:
        return FormatMoney(out ? -std::abs(m_amount) : std::abs(m_amount));
    case Form::NumberText:
        return NumberText(out ? -std::abs(m_amount) : std::abs(m_amount));
    case Form::StoredText:
        break;
    }
    // Whatever sign the text carries, and wherever ("R$ -5,00"), goes; a second
    // sign would make it read as 0.
    QString magnitude = m_text;
    magnitude.remove(QLatin1Char('-')).remove(QLatin1Char('+'));
    magnitude = magnitude.trimmed();
    return out ? QLatin1Char('-') + magnitude : magnitude;
}

BlockStatement CashBookInsertStatement(Connection &connection, const CashPosting &posting,
                                       const QString &idVariable)
{
    static const QStringList columns = {
        QStringLiteral("ID_OP"),     QStringLiteral("ORIGEM"),
        QStringLiteral("HISTORICO"), QStringLiteral("VALOR"),
        QStringLiteral("CAIXA"),     QStringLiteral("TIPO"),
        QStringLiteral("DATA"),      QStringLiteral("ID_USUARIO"),
        QStringLiteral("NOME"),      QStringLiteral("ENTRADA"),
        QStringLiteral("STATUS"),    QStringLiteral("DATA_FECHAMENTO")};
    if (!IsSqlIdentifier(idVariable)) {
        throw DbError(QStringLiteral("Nome inválido: %1").arg(idVariable));
    }
    BlockStatement insert;
    QStringList names;
    for (const QString &column : columns) {
        // Named apart from whatever else the block writes.
        const QString name = QStringLiteral("CASH_") + column;
        insert.parameters << QStringLiteral("%1 type of column CAIXA.%2 = ?").arg(name, column);
        names << QLatin1Char(':') + name;
    }
    insert.sql =
        NextIdsStatements(QStringLiteral("CAIXA"), 1) +
        QStringLiteral("%1 = FIRST_ID; insert into CAIXA (ID, %2) values (:%1, %3); ")
            .arg(idVariable, columns.join(QStringLiteral(", ")), names.join(QStringLiteral(", ")));
    const QDate date = posting.date.isValid() ? posting.date : QDate::currentDate();
    insert.values = {optionalValue(posting.operationId),
                     textValue(posting.origin, OrigemWidth),
                     textValue(posting.history, HistoricoWidth),
                     textValue(posting.amount.valueText(posting.direction)),
                     textValue(posting.cashType, CaixaWidth),
                     textValue(posting.type, TipoWidth),
                     date,
                     optionalValue(posting.personId),
                     textValue(posting.name, NomeWidth),
                     textValue(posting.openingText, EntradaWidth),
                     posting.bornClosed ? QVariant(1) : QVariant(),
                     posting.bornClosed ? QVariant(date) : QVariant()};
    RefreshSharedAfterCommit(connection, QStringLiteral("CDScaixa"));
    return insert;
}

int PostToCashBook(Connection &connection, const CashPosting &posting)
{
    // The ID is taken inside the insert's own statement: through a server
    // each statement is a round trip.
    int id = 0;
    RunAction(connection, [&] {
        id = RunInsertBlock(connection,
                            CashBookInsertStatement(connection, posting, InsertedIdVariable()));
    });
    return id;
}

bool IsOpenCashStatus(const QVariant &status)
{
    bool isNumber = false;
    return !(status.toInt(&isNumber) == 1 && isNumber);
}
