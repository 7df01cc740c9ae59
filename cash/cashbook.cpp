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

int PostToCashBook(Connection &connection, const CashPosting &posting)
{
    // The ID is taken inside the insert's own statement: through a server
    // each statement is a round trip.
    static const QString insert =
        QStringLiteral(
            "execute block (ID_OP type of column CAIXA.ID_OP = ?, "
            "ORIGEM type of column CAIXA.ORIGEM = ?, "
            "HISTORICO type of column CAIXA.HISTORICO = ?, "
            "VALOR type of column CAIXA.VALOR = ?, CAIXA type of column CAIXA.CAIXA = ?, "
            "TIPO type of column CAIXA.TIPO = ?, DATA type of column CAIXA.DATA = ?, "
            "ID_USUARIO type of column CAIXA.ID_USUARIO = ?, "
            "NOME type of column CAIXA.NOME = ?, ENTRADA type of column CAIXA.ENTRADA = ?, "
            "STATUS type of column CAIXA.STATUS = ?, "
            "DATA_FECHAMENTO type of column CAIXA.DATA_FECHAMENTO = ?) "
            "returns (NEW_ID bigint) as ") +
        NextIdsVariables() + QStringLiteral("begin ") +
        NextIdsStatements(QStringLiteral("CAIXA"), 1) +
        QStringLiteral(
            "NEW_ID = FIRST_ID; "
            "insert into CAIXA (ID, ID_OP, ORIGEM, HISTORICO, VALOR, CAIXA, TIPO, DATA, "
            "ID_USUARIO, NOME, ENTRADA, STATUS, DATA_FECHAMENTO) "
            "values (:NEW_ID, :ID_OP, :ORIGEM, :HISTORICO, :VALOR, :CAIXA, :TIPO, :DATA, "
            ":ID_USUARIO, :NOME, :ENTRADA, :STATUS, :DATA_FECHAMENTO); "
            "suspend; end");
    const QDate date = posting.date.isValid() ? posting.date : QDate::currentDate();
    int id = 0;
    RunAction(connection, [&] {
        id = SelectSingleRow(
                 connection, insert,
                 {optionalValue(posting.operationId), textValue(posting.origin, OrigemWidth),
                  textValue(posting.history, HistoricoWidth),
                  textValue(posting.amount.valueText(posting.direction)),
                  textValue(posting.cashType, CaixaWidth), textValue(posting.type, TipoWidth),
                  date, optionalValue(posting.personId), textValue(posting.name, NomeWidth),
                  textValue(posting.openingText, EntradaWidth),
                  posting.bornClosed ? QVariant(1) : QVariant(),
                  posting.bornClosed ? QVariant(date) : QVariant()})
                 .toInt();
    });
    RefreshSharedAfterCommit(connection, QStringLiteral("CDScaixa"));
    return id;
}

bool IsOpenCashStatus(const QVariant &status)
{
    bool isNumber = false;
    return !(status.toInt(&isNumber) == 1 && isNumber);
}
