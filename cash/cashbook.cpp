#include "cash/cashbook.h"

#include "data/database.h"
#include "data/datasetops.h"
#include "data/money.h"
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
    const bool out = direction == CashDirection::Out;
    switch (m_form) {
    case Form::Formatted:
        return FormatMoney(out ? -m_amount : m_amount);
    case Form::NumberText:
        return NumberText(out ? -m_amount : m_amount);
    case Form::StoredText:
        break;
    }
    if (!out) {
        return m_text;
    }
    // A text that is already negative must not become "--...", which reads as 0.
    return m_text.startsWith(QLatin1Char('-')) ? m_text.mid(1) : QLatin1Char('-') + m_text;
}

int PostToCashBook(Connection &connection, const CashPosting &posting)
{
    static const QString insert = QStringLiteral(
        "insert into CAIXA (ID, ID_OP, ORIGEM, HISTORICO, VALOR, CAIXA, TIPO, DATA, "
        "ID_USUARIO, NOME, ENTRADA, STATUS, DATA_FECHAMENTO) "
        "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const QDate date = posting.date.isValid() ? posting.date : QDate::currentDate();
    int id = 0;
    RunAction(connection, [&] {
        id = NextId(connection, QStringLiteral("CAIXA"));
        ExecSql(connection, insert,
                {id, optionalValue(posting.operationId), textValue(posting.origin, OrigemWidth),
                 textValue(posting.history, HistoricoWidth),
                 textValue(posting.amount.valueText(posting.direction)),
                 textValue(posting.cashType, CaixaWidth), textValue(posting.type, TipoWidth), date,
                 optionalValue(posting.personId), textValue(posting.name, NomeWidth),
                 textValue(posting.openingText, EntradaWidth),
                 posting.bornClosed ? QVariant(1) : QVariant(),
                 posting.bornClosed ? QVariant(date) : QVariant()});
    });
    RefreshSharedAfterCommit(connection, QStringLiteral("CDScaixa"));
    return id;
}

bool IsOpenCashStatus(const QVariant &status)
{
    bool isNumber = false;
    return !(status.toInt(&isNumber) == 1 && isNumber);
}
