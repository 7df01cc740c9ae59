/*
 * Turns money kept as text into cents, both inside SQL and from typed text. MoneyCentsSql builds
 * the SQL expression, and SumMoneyCents sums it over any select. SumDataSetMoneyCents runs that
 * over a dataset's command, with the dataset's filter rewritten as a where clause.
 */
#include "cash/moneysum.h"

#include "data/clientdataset.h"
#include "data/money.h"
#include "data/sharedops.h"

#include <QRegularExpression>

#include <cmath>

QString MoneyCentsSql(const QString &column)
{
    // The column name is pasted into the SQL, so anything but an identifier is refused with
    // DbError.
    if (!IsSqlIdentifier(column)) {
        throw DbError(QStringLiteral("Coluna inválida: %1").arg(column));
    }
    // NULL becomes empty, and R$, spaces and dots are dropped: 'R$ 1.234,56' becomes '1234,56',
    // then 123456 cents. Text of any other shape counts as 0, not as an error.
    const QString cleaned =
        QStringLiteral("REPLACE(REPLACE(REPLACE(COALESCE(%1, ''), 'R$', ''), ' ', ''), '.', '')")
            .arg(column);
    return QStringLiteral(
               "(CASE WHEN %1 SIMILAR TO '[+\\-]?[0-9]+(,[0-9]*)?' ESCAPE '\\' "
               "OR %1 SIMILAR TO '[+\\-]?,[0-9]+' ESCAPE '\\' "
               "THEN CAST(ROUND(CAST(REPLACE(%1, ',', '.') AS NUMERIC(18, 4)) * 100, 0) "
               "AS BIGINT) ELSE 0 END)")
        .arg(cleaned);
}

qint64 SumMoneyCents(Connection &connection, const QString &select, const QString &column,
                     const SqlCondition &condition)
{
    // The filter applies to the wrapped select's output columns, named T.
    QString sql = QStringLiteral("select sum(%1) from (%2) T").arg(MoneyCentsSql(column), select);
    if (!condition.text.trimmed().isEmpty()) {
        sql += QStringLiteral(" where ") + condition.text;
    }
    return SelectValue(connection, sql, condition.parameters).toLongLong();
}

qint64 SumDataSetMoneyCents(ClientDataSet &dataset, const QString &column)
{
    if (!dataset.connection()) {
        throw DbError(QStringLiteral("Conjunto de dados sem conexão"));
    }
    SqlCondition condition;
    if (dataset.isFiltered() && !dataset.filterText().trimmed().isEmpty()) {
        QString error;
        const std::optional<FilterExpression> filter =
            FilterExpression::parse(dataset.filterText(), &error);
        if (!filter) {
            throw DbError(error);
        }
        const QList<FieldInfo> fields = dataset.fields();
        const std::optional<SqlCondition> sql =
            filter->toSql([&fields](const QString &name) -> std::optional<QMetaType::Type> {
                for (const FieldInfo &field : fields) {
                    if (field.name.compare(name, Qt::CaseInsensitive) == 0) {
                        return field.type;
                    }
                }
                return std::nullopt;
            });
        if (!sql) {
            throw DbError(QStringLiteral("Filtro inválido: %1").arg(dataset.filterText()));
        }
        condition = *sql;
    }
    return SumMoneyCents(*dataset.connection(), dataset.commandText(), column, condition);
}

std::optional<qint64> ReadCents(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+(,\\d*)?|,\\d+)$"));
    const QString plain = MoneyTextToNumberText(text);
    if (!number.match(plain).hasMatch()) {
        return std::nullopt;
    }
    QString dotted = plain;
    dotted.replace(QLatin1Char(','), QLatin1Char('.'));
    // After the swap, "12," would otherwise end in a dot.
    if (dotted.endsWith(QLatin1Char('.'))) {
        dotted.chop(1);
    }
    bool ok = false;
    const double value = QLocale::c().toDouble(dotted, &ok);
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    // Through the text of the amount, so 1,005 is 1,01 as written.
    return qint64(std::llround(QString::number(value * 100.0, 'g', 15).toDouble()));
}
