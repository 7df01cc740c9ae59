#include "data/sharedops.h"

#include "data/money.h"

#include <QRegularExpression>

namespace {

void requireIdentifier(const QString &text)
{
    if (!IsSqlIdentifier(text)) {
        throw DbError(QStringLiteral("Nome inválido: %1").arg(text));
    }
}

// Many products at once: blocks of updates, each one statement, so a full
// recomputation costs tens of statements rather than one per product.
void writeCosts(Connection &connection, const QList<QPair<int, QString>> &updates)
{
    constexpr int BlockSize = 100; // each update is a context; Firebird allows 256
    auto blockSql = [](int rows) {
        QStringList parameters;
        QStringList body;
        for (int i = 0; i < rows; ++i) {
            parameters << QStringLiteral("I%1 integer = ?, C%1 varchar(15) = ?").arg(i);
            body << QStringLiteral("update ESTOQUE set CUSTO = :C%1 where ID = :I%1;").arg(i);
        }
        return QStringLiteral("execute block (%1) as begin %2 end")
            .arg(parameters.join(QStringLiteral(", ")), body.join(QLatin1Char(' ')));
    };
    const QString fullBlock = blockSql(BlockSize);
    SqlQuery block(connection);
    for (qsizetype start = 0; start < updates.size(); start += BlockSize) {
        const int rows = int(qMin<qsizetype>(BlockSize, updates.size() - start));
        block.prepare(rows == BlockSize ? fullBlock : blockSql(rows));
        for (int i = 0; i < rows; ++i) {
            block.bindValue(2 * i, updates.at(start + i).first);
            block.bindValue(2 * i + 1, updates.at(start + i).second);
        }
        block.exec();
    }
}

// Every character MoneyTextToNumberText drops as a blank.
const QString &BlankCharacters()
{
    static const QString blanks = [] {
        QString found;
        for (char16_t c = 1; c < 0xFFFF; ++c) {
            if (QChar(c).isSpace()) {
                found += QChar(c);
            }
        }
        return found;
    }();
    return blanks;
}

// The text without the blanks MoneyTextToNumberText drops (but " ").
QString SqlWithoutBlanks(const QString &expression)
{
    QString result = expression;
    for (const QChar blank : BlankCharacters()) {
        if (blank != QLatin1Char(' ')) {
            result = QStringLiteral("replace(%1, '%2', '')").arg(result, QString(blank));
        }
    }
    return result;
}

// Without "R$", then without "." and " ": most of what MoneyTextToNumberText
// removes, for a few string operations.
QString SqlWithoutMoneySigns(const QString &expression)
{
    return QStringLiteral(
               "replace(replace(replace(coalesce(%1, ''), 'R$', ''), '.', ''), ' ', '')")
        .arg(expression);
}

// What ParseMoney reads after stripping: a sign, digits and one comma with a
// digit on at least one side; and, among those, the ones whose value is a
// whole number of thousandths (decimals past the third all zero).
const QString ReadablePattern = QStringLiteral("[-+]?([0-9]+(,[0-9]*)?|,[0-9]+)");
const QString ThousandthsPattern = QStringLiteral("[-+]?([0-9]+(,[0-9]{0,3}0*)?|,[0-9]{1,3}0*)");

// One statement compares and writes every product's cost, so neither the
// 50,000 attached items nor the products travel to the program. Each catalogue
// item is read once (the grouping keeps its values; a hash join finds them for
// every attached row), then sums in product order are merged with the products
// in ID order. Sums of items that are whole thousandths are exact decimals,
// written as NumberText writes them; any other sum comes back with its
// floating-point total for the program to write. Last row: no ID, the number
// of costs the block wrote.
QString RecomputeCostsBlock()
{
    const QString digits = SqlWithoutBlanks(SqlWithoutMoneySigns(QStringLiteral("VALOR")));
    const QString items =
        QStringLiteral(
            "select ID, "
            "max(case when D similar to '%2' then cast(replace(D, ',', '.') as numeric(18,3)) "
            "else 0 end) EXACT_VALUE, "
            "max(case when D similar to '%3' then cast(replace(D, ',', '.') as double precision) "
            "else 0e0 end) APPROXIMATE_VALUE, "
            "min(case when D similar to '%3' and D not similar to '%2' then 0 else 1 end) "
            "IS_EXACT "
            "from (select ID, %1 D from CUSTOS_ALL) group by ID")
            .arg(digits, ThousandthsPattern, ReadablePattern);
    const QString sums =
        QStringLiteral("select c.ID_PROD, sum(a.EXACT_VALUE) EXACT_SUM, "
                       "sum(a.APPROXIMATE_VALUE) APPROXIMATE_SUM, min(a.IS_EXACT) IS_EXACT from "
                       "CUSTOS c join (%1) a on a.ID + 0 = c.ID_CUSTO + 0 "
                       "where c.ID_PROD is not null group by c.ID_PROD order by c.ID_PROD")
            .arg(items);
    return QStringLiteral(
               "execute block returns (PRODUCT_ID integer, COST varchar(15), "
               "TOTAL double precision, CHANGED integer) as "
               "declare ITEM_PRODUCT integer; declare EXACT_SUM numeric(18,3); "
               "declare APPROXIMATE_SUM double precision; declare IS_EXACT smallint; "
               "declare PRODUCT integer; declare CURRENT_COST varchar(15); "
               "declare WANTED varchar(40); declare STRIPPED varchar(15); "
               "declare SUMS cursor for (%1); "
               "begin "
               "CHANGED = 0; "
               "open SUMS; "
               "fetch SUMS into :ITEM_PRODUCT, :EXACT_SUM, :APPROXIMATE_SUM, :IS_EXACT; "
               "if (row_count = 0) then ITEM_PRODUCT = null; "
               "for select ID, CUSTO from ESTOQUE where ID > 0 order by ID "
               "into :PRODUCT, :CURRENT_COST as cursor PRODUCTS do begin "
               "while (ITEM_PRODUCT is not null and ITEM_PRODUCT < PRODUCT) do begin "
               "fetch SUMS into :ITEM_PRODUCT, :EXACT_SUM, :APPROXIMATE_SUM, :IS_EXACT; "
               "if (row_count = 0) then ITEM_PRODUCT = null; "
               "end "
               "if (ITEM_PRODUCT is distinct from PRODUCT) then begin "
               "EXACT_SUM = 0; APPROXIMATE_SUM = 0; IS_EXACT = 1; "
               "end "
               // Past a trillion NumberText keeps fewer than three decimals.
               "if (IS_EXACT = 1 and abs(EXACT_SUM) < 1000000000000) then begin "
               "WANTED = cast(EXACT_SUM as varchar(40)); "
               "if (right(WANTED, 3) = '000') then "
               "WANTED = left(WANTED, char_length(WANTED) - 4); "
               "else if (right(WANTED, 2) = '00') then "
               "WANTED = left(WANTED, char_length(WANTED) - 2); "
               "else if (right(WANTED, 1) = '0') then "
               "WANTED = left(WANTED, char_length(WANTED) - 1); "
               "WANTED = replace(WANTED, '.', ','); "
               // Rewritten only when the cost reads otherwise: first the
               // common signs, then, only where that leaves the text longer,
               // the rarer blanks.
               "if (CURRENT_COST is distinct from WANTED) then begin "
               "STRIPPED = %2; "
               "if (STRIPPED is distinct from WANTED) then begin "
               "if (char_length(STRIPPED) > char_length(WANTED)) then "
               "STRIPPED = %3; "
               "if (STRIPPED is distinct from WANTED) then begin "
               "update ESTOQUE set CUSTO = :WANTED where current of PRODUCTS; "
               "CHANGED = CHANGED + 1; "
               "end "
               "end "
               "end "
               "end else begin "
               "PRODUCT_ID = PRODUCT; COST = CURRENT_COST; TOTAL = APPROXIMATE_SUM; suspend; "
               "end "
               "end "
               "close SUMS; "
               "PRODUCT_ID = null; COST = null; TOTAL = null; suspend; "
               "end")
        .arg(sums, SqlWithoutMoneySigns(QStringLiteral("CURRENT_COST")),
             SqlWithoutBlanks(QStringLiteral("STRIPPED")));
}

} // namespace

bool IsSqlIdentifier(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]{0,62}$"));
    return pattern.match(text).hasMatch();
}

int NextId(Connection &connection, const QString &table)
{
    return NextIds(connection, table, 1);
}

int NextIds(Connection &connection, const QString &table, int count)
{
    requireIdentifier(table);
    if (count < 1) {
        throw DbError(QStringLiteral("Quantidade de códigos inválida: %1").arg(count));
    }
    const QString upper = table.toUpper();
    // gen_id is atomic and outside transactions: each caller gets values of
    // its own. Rows written without the sequence (imports, older copies) are
    // caught up with by stepping the sequence past the highest ID, read
    // through the descending index. One statement: through a server each
    // statement is a round trip.
    const QString sql =
        QStringLiteral("execute block (N bigint = ?) returns (LAST_ID bigint) as "
                       "declare HIGHEST bigint; "
                       "begin "
                       "LAST_ID = gen_id(GEN_%1_ID, N); "
                       "select first 1 ID from %1 where ID > 0 order by ID desc into :HIGHEST; "
                       "if (LAST_ID - N + 1 <= coalesce(HIGHEST, 0)) then "
                       "LAST_ID = gen_id(GEN_%1_ID, maxvalue(N, HIGHEST + N - LAST_ID)); "
                       "suspend; "
                       "end")
            .arg(upper);
    const qlonglong last = SelectSingleRow(connection, sql, {qlonglong(count)}).toLongLong();
    return int(last - count + 1);
}

QString LookupProductColumn(Connection &connection, const QString &table, const QString &ref,
                            const QString &column)
{
    static const QStringList allowed = {QStringLiteral("QTD"), QStringLiteral("ITEM"),
                                        QStringLiteral("PRECO_VENDA"),
                                        QStringLiteral("CATEGORIA")};
    requireIdentifier(table);
    if (!allowed.contains(column.toUpper())) {
        throw DbError(QStringLiteral("Campo inválido: %1").arg(column));
    }
    const QVariant value = SelectValue(connection,
                                       QStringLiteral("select first 1 %1 from %2 where REF = ?")
                                           .arg(column.toUpper(), table.toUpper()),
                                       {ref});
    return value.isNull() ? QString() : value.toString();
}

std::optional<QString> LookupValue(Connection &connection, const QString &table,
                                   const QString &keyColumn, const QVariant &keyValue,
                                   const QString &resultColumn)
{
    if (!IsSqlIdentifier(table) || !IsSqlIdentifier(keyColumn) || !IsSqlIdentifier(resultColumn)) {
        return std::nullopt;
    }
    try {
        SqlQuery query(connection);
        query.exec(QStringLiteral("select first 1 %1 from %2 where %3 = ?")
                       .arg(resultColumn, table, keyColumn),
                   {keyValue});
        if (!query.next()) {
            return QString();
        }
        const QVariant value = query.value(0);
        return value.isNull() ? QString() : value.toString();
    } catch (const DbError &) {
        return std::nullopt;
    }
}

bool UpdateById(Connection &connection, const QString &table, const Assignments &assignments,
                const QVariant &id)
{
    if (!IsSqlIdentifier(table) || assignments.isEmpty()) {
        return false;
    }
    QStringList parts;
    QVariantList values;
    for (const auto &[column, value] : assignments) {
        if (!IsSqlIdentifier(column)) {
            return false;
        }
        parts << column + QStringLiteral(" = ?");
        values << value;
    }
    values << id;
    try {
        ExecSql(connection,
                QStringLiteral("update %1 set %2 where ID = ?").arg(table, parts.join(", ")),
                values);
        return true;
    } catch (const DbError &) {
        return false;
    }
}

void RecomputeLineTotals(Connection &connection, const QString &select,
                         const QVariantList &selectValues, const QString &quantityColumn,
                         const QString &priceColumn, const QString &totalColumn,
                         const QString &table)
{
    requireIdentifier(totalColumn);
    requireIdentifier(table);
    RunAction(connection, [&] {
        QList<QPair<QVariant, QString>> totals;
        {
            SqlQuery rows(connection);
            rows.exec(select, selectValues);
            const int quantity = rows.columnIndex(quantityColumn);
            const int price = rows.columnIndex(priceColumn);
            if (quantity < 0 || price < 0) {
                throw DbError(QStringLiteral("Campo inexistente: %1 ou %2")
                                  .arg(quantityColumn, priceColumn));
            }
            while (rows.next()) {
                const double total = ParseMoney(rows.value(quantity).toString()) *
                                     ParseMoney(rows.value(price).toString());
                totals.append({rows.value(0), NumberText(total)});
            }
        }
        SqlQuery update(connection);
        update.prepare(
            QStringLiteral("update %1 set %2 = ? where ID = ?").arg(table, totalColumn));
        for (const auto &[id, total] : totals) {
            update.bindValue(0, total);
            update.bindValue(1, id);
            update.exec();
        }
    });
}

QString CostSumText(const QStringList &itemTexts)
{
    static const QRegularExpression thousandths(
        QRegularExpression::anchoredPattern(ThousandthsPattern));
    constexpr qint64 ExactLimit = 1'000'000'000'000'000; // a trillion, in thousandths
    qint64 exact = 0;
    double approximate = 0;
    bool isExact = true;
    for (const QString &text : itemTexts) {
        approximate += ParseMoney(text);
        const QString digits = MoneyTextToNumberText(text);
        if (!isExact || !thousandths.match(digits).hasMatch()) {
            // Unreadable texts count 0 either way; readable ones with finer
            // decimals make the whole sum approximate, as in the database.
            isExact = isExact && ParseMoney(text) == 0.0;
            continue;
        }
        const bool negative = digits.startsWith(QLatin1Char('-'));
        const QString unsignedDigits =
            digits.startsWith(QLatin1Char('-')) || digits.startsWith(QLatin1Char('+'))
                ? digits.mid(1)
                : digits;
        const qsizetype comma = unsignedDigits.indexOf(QLatin1Char(','));
        const QString whole = comma < 0 ? unsignedDigits : unsignedDigits.left(comma);
        const QString fraction =
            comma < 0 ? QString() : unsignedDigits.mid(comma + 1).left(3).leftJustified(3, '0');
        if (whole.size() > 12) {
            isExact = false;
            continue;
        }
        const qint64 value = whole.toLongLong() * 1000 + fraction.toLongLong();
        exact += negative ? -value : value;
    }
    if (isExact && exact > -ExactLimit && exact < ExactLimit) {
        return NumberText(double(exact) / 1000.0);
    }
    return NumberText(approximate);
}

int RecomputeProductCosts(Connection &connection)
{
    int changed = 0;
    try {
        RunAction(connection, [&] {
            changed = 0;
            QList<QPair<int, QString>> updates;
            SqlQuery block(connection);
            block.exec(RecomputeCostsBlock());
            while (block.next()) {
                if (block.value(0).isNull()) {
                    changed = block.value(3).toInt();
                    continue;
                }
                // Costs the block cannot write to the thousandth: summed as
                // the program always summed them.
                const QString wanted = NumberText(block.value(2).toDouble());
                if (MoneyTextToNumberText(block.value(1).toString()) != wanted) {
                    updates.append({block.value(0).toInt(), wanted});
                }
            }
            writeCosts(connection, updates);
            changed += int(updates.size());
        });
    } catch (const DbError &) {
        return 0;
    }
    return changed;
}
