// Random filter texts and money texts: parsing, evaluating and translating
// them must never crash or hang, and the SQL always keeps values out of its
// text. The seed is fixed, so a failure repeats.

#include "data/filter.h"
#include "data/money.h"
#include "filtercases.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cmath>
#include <limits>

namespace {

// Number of random filter texts. Each of the four generators gets a quarter of them (12,500), and
// the closing check needs more than 1,000 to parse.
constexpr int FilterInputs = 50000;

const QStringList &GrammarTokens()
{
    // Mixes column names in both cases, a name outside the schema (SALDO), operators and keywords
    // beyond those the cases use (==, IS, NULL, [NOME]), unbalanced quotes and brackets, an
    // integer too long for 64 bits, and several kinds of blank, including a no-break space.
    static const QStringList tokens = {"ID",
                                       "status",
                                       "NOME",
                                       "DATA",
                                       "VENC",
                                       "DT_FILTRO",
                                       "QTD",
                                       "MINIMO",
                                       "PESO",
                                       "ATUALIZADO",
                                       "ITEM",
                                       "SALDO",
                                       "Upper(",
                                       "UPPER",
                                       "upper (",
                                       "(",
                                       ")",
                                       "AND",
                                       "and",
                                       "OR",
                                       "NOT",
                                       "LIKE",
                                       "Like",
                                       "NOT LIKE",
                                       "=",
                                       "<>",
                                       "<",
                                       ">",
                                       "<=",
                                       ">=",
                                       "==",
                                       "-",
                                       "'",
                                       "''",
                                       "'Fixa'",
                                       "'25/12/2015'",
                                       "'2015-12-01'",
                                       "'%cal%'",
                                       "'_'",
                                       "'R$ 1.234,50'",
                                       "'abc",
                                       "0",
                                       "1",
                                       "5",
                                       "-1",
                                       "2.5",
                                       "1.",
                                       "99999999999999999999",
                                       "%",
                                       "_",
                                       "IS",
                                       "NULL",
                                       "[NOME]",
                                       "\"",
                                       "#",
                                       ";",
                                       "é",
                                       "\u00a0",
                                       " ",
                                       "\t",
                                       "\n"};
    // Static, so the list is built once on the first call and shared by every later call.
    return tokens;
}

QString RandomTokens(QRandomGenerator &random)
{
    const QStringList &tokens = GrammarTokens();
    QString text;
    // Between 1 and 39 tokens. A blank follows a token only one time in three, so tokens often run
    // together, as "status", "=" and "1" give "status=1", or "AND" and "OR" give "ANDOR".
    const int count = random.bounded(1, 40);
    for (int i = 0; i < count; ++i) {
        text += tokens.at(random.bounded(int(tokens.size())));
        if (random.bounded(3) == 0)
            text += QLatin1Char(' ');
    }
    return text;
}

// Starts from a real case filter, so most texts stay close to valid, and makes 1 to 5 edits using
// printable ASCII (0x20 to 0x7e).
QString Mutated(QRandomGenerator &random, const QList<FilterCase> &cases)
{
    QString text = cases.at(random.bounded(int(cases.size()))).filter;
    const int edits = random.bounded(1, 6);
    for (int i = 0; i < edits; ++i) {
        // May equal the length, so an insertion can append and a removal there deletes nothing.
        const int at = random.bounded(int(text.size()) + 1);
        const QChar character(char16_t(random.bounded(0x20, 0x7f)));
        switch (random.bounded(3)) {
        case 0:
            text.insert(at, character);
            break;
        case 1:
            // Removes 1 to 3 units; QString::remove stops at the end of the text.
            text.remove(at, random.bounded(1, 4));
            break;
        default:
            // A replacement at the end is skipped, because no unit exists there.
            if (at < text.size())
                text[at] = character;
            break;
        }
    }
    return text;
}

// Between 0 and 59 random bytes. Read as UTF-8, bad sequences become replacement characters; read
// as Latin-1, each byte becomes one unit. Both read as an empty text when no bytes are drawn.
QString RandomBytes(QRandomGenerator &random)
{
    QByteArray bytes(random.bounded(0, 60), Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(random.bounded(256));
    return random.bounded(2) ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
}

// UTF-16 units of any value, lone surrogates included.
QString RandomUnits(QRandomGenerator &random)
{
    // Between 0 and 39 units, each anywhere in 0 to 0xFFFF.
    QString text(random.bounded(0, 40), Qt::Uninitialized);
    for (QChar &unit : text)
        unit = QChar(char16_t(random.bounded(0x10000)));
    return text;
}

} // namespace

// QtTest runs each private slot as a separate test function.
class FuzzFilter : public QObject
{
    Q_OBJECT

private slots:
    void filterNeverCrashes();
    void moneyNeverCrashes();
    void hugeInputsEnd();
};

void FuzzFilter::filterNeverCrashes()
{
    // Fixed seed, so the same 50,000 texts come out on every run.
    QRandomGenerator random(20151225);
    const QList<FilterCase> cases = FilterCases();
    const QList<QVariantMap> rows = FilterFixtureRows();
    int parsed = 0;
    for (int i = 0; i < FilterInputs; ++i) {
        QString text;
        // Rotates through the four generators, so each kind of text is reached evenly.
        switch (i % 4) {
        case 0:
            text = RandomTokens(random);
            break;
        case 1:
            text = Mutated(random, cases);
            break;
        case 2:
            text = RandomBytes(random);
            break;
        default:
            text = RandomUnits(random);
            break;
        }
        // ParseMoney must return a finite number for any text, even one that is not money.
        QVERIFY(std::isfinite(ParseMoney(text)));
        QString error;
        const std::optional<FilterExpression> expression = FilterExpression::parse(text, &error);
        if (!expression) {
            // A refused parse must explain itself; the text is printed so that a failure can be
            // reproduced.
            QVERIFY2(!error.isEmpty(), qPrintable(text));
            continue;
        }
        ++parsed;
        // The result is ignored; only that evaluation returns for each row matters here. A name
        // missing from the row yields an invalid QVariant.
        for (const QVariantMap &row : rows)
            expression->matches([&](const QString &name) { return row.value(name); });
        // A parsed filter can still have no SQL form; in that case only the checks above apply.
        const std::optional<SqlCondition> sql = expression->toSql(FilterFixtureType);
        if (!sql)
            continue;
        // With no quote in the SQL, every literal went into parameters, so each '?' is a
        // placeholder and must pair with one parameter. Brackets must also balance.
        QVERIFY2(!sql->text.contains(QLatin1Char('\'')), qPrintable(text));
        QVERIFY2(sql->text.count(QLatin1Char('?')) == sql->parameters.size(), qPrintable(text));
        QVERIFY2(sql->text.count(QLatin1Char('(')) == sql->text.count(QLatin1Char(')')),
                 qPrintable(text));
    }
    // The generators must also reach the evaluation, not only the parse errors.
    QVERIFY(parsed > FilterInputs / 50);
}

void FuzzFilter::moneyNeverCrashes()
{
    // Fixed seed, so the same amounts are checked on every run.
    QRandomGenerator random(1234);
    QList<double> values = {0.0,
                            -0.0,
                            std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::lowest(),
                            std::numeric_limits<double>::denorm_min()};
    for (int i = 0; i < 20000; ++i) {
        // Exponent from -3 to 12, because the upper bound is exclusive. With the factor in [-0.5,
        // 0.5), random values stay below 5e11 in size; for example, 10^12 times 0.4 gives 4e11.
        const double magnitude = std::pow(10.0, random.bounded(-3, 13));
        values.append((random.generateDouble() - 0.5) * magnitude);
    }
    for (double value : values) {
        // A value that is not a number is refused, never written as money.
        if (!std::isfinite(value)) {
            // NaN and both infinities must throw InvalidAmount.
            QVERIFY_THROWS_EXCEPTION(InvalidAmount, FormatMoney(value));
            continue;
        }
        const QString money = FormatMoney(value);
        const QString number = NumberText(value);
        // Holds for every finite value, even max and lowest.
        QVERIFY(money.contains(QLatin1String("R$ ")));
        // Only the edge values max and lowest reach this skip, because random values stay under
        // 5e11.
        if (std::abs(value) >= 1e12)
            continue;
        // What is written reads back as the amount, to the cent, within the
        // 15 significant digits that a double holds.
        const double precision = 1e-10 + std::abs(value) * 1e-14;
        QVERIFY2(std::abs(ParseMoney(money) - value) <= 0.005 + precision, qPrintable(money));
        QVERIFY2(std::abs(ParseMoney(number) - value) <= precision, qPrintable(number));
    }
}

// Each input must finish. Deep brackets, 100,000 NOTs, 100,000 unclosed Upper(, an unterminated
// quote and a LIKE pattern of 9,000 percent signs must all be refused.
void FuzzFilter::hugeInputsEnd()
{
    QVERIFY(!FilterExpression::parse(QString(100000, QLatin1Char('('))));
    QVERIFY(!FilterExpression::parse(QString("NOT ").repeated(100000) + "ID=1"));
    QVERIFY(!FilterExpression::parse(QString("Upper(").repeated(100000)));
    QVERIFY(!FilterExpression::parse("NOME='" + QString(100000, QLatin1Char('x'))));
    QVERIFY(!FilterExpression::parse("NOME LIKE '" + QString(9000, QLatin1Char('%')) + "'"));
    const std::optional<FilterExpression> pattern =
        FilterExpression::parse("NOME LIKE '" + QString("%a").repeated(4000) + "%b'");
    QVERIFY(pattern);
    const QString longName = QString(8000, QLatin1Char('a'));
    // A pattern of 4,001 wildcards must finish against 8,000 'a's and return false, because the
    // name has no 'b'.
    QVERIFY(!pattern->matches([&](const QString &) { return longName; }));
    // A run of 100,000 nines reads as 0.0 rather than as a huge amount.
    QCOMPARE(ParseMoney(QString(100000, QLatin1Char('9'))), 0.0);
    // Fifty thousand repeated "R$ " prefixes are skipped, and "1,5" reads with a decimal comma as
    // 1.5.
    QCOMPARE(ParseMoney(QString("R$ ").repeated(50000) + "1,5"), 1.5);
}

// Runs the slots under QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(FuzzFilter)
#include "fuzz_filter.moc"
