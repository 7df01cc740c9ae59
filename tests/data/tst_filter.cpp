/*
 * Tests FilterExpression, which parses filter strings, checks them against rows in memory and
 * turns them into parameterised SQL. The shared cases from filtercases.h pair each filter with the
 * fixture row IDs it should select. Each expression is checked in memory twice, with NULLs left
 * out and with NULLs typed, and also as SQL whose text holds no literal. Other tests pin the
 * parameter types toSql takes from column types, what parse refuses, the nesting limits, how
 * columns are listed, and how NULL behaves under NOT, AND and OR.
 */
#include "data/filter.h"
#include "filtercases.h"

#include <QtTest>

namespace {

// Rows in memory, with NULLs either left out (an invalid QVariant) or typed
// as the database layer gives them.
QList<int> SelectedIds(const FilterExpression &filter, bool typedNulls)
{
    QList<int> ids;
    for (const QVariantMap &row : FilterFixtureRows()) {
        // In the untyped mode, a missing column gives an invalid QVariant. In the typed mode, the
        // value is built with the type FilterFixtureType gives, and a name with no known type
        // gives an invalid QVariant.
        const auto access = [&](const QString &name) {
            if (!typedNulls)
                return row.value(name);
            const std::optional<QMetaType::Type> type = FilterFixtureType(name);
            return type ? FilterFixtureValue(row, {name, *type, {}}) : QVariant();
        };
        // IDs are appended in fixture row order, so the expected lists must use that order.
        if (filter.matches(access))
            ids.append(row.value(QStringLiteral("ID")).toInt());
    }
    return ids;
}

} // namespace

class TestFilter : public QObject
{
    Q_OBJECT

private slots:
    void selectsRowsOfTheWindows_data();
    void selectsRowsOfTheWindows();
    void keepsValuesOutOfSqlText_data();
    void keepsValuesOutOfSqlText();
    void passesLiteralsAsColumnTypes_data();
    void passesLiteralsAsColumnTypes();
    void emptyFilterSelectsEverything_data();
    void emptyFilterSelectsEverything();
    void refusesMalformedFilters_data();
    void refusesMalformedFilters();
    void boundsNesting();
    void listsColumnsInUpperCase();
    void refusesSqlForUnknownColumns();
    void followsThreeValuedLogic_data();
    void followsThreeValuedLogic();
};

void TestFilter::selectsRowsOfTheWindows_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QList<int>>("ids");
    for (const FilterCase &filterCase : FilterCases())
        QTest::newRow(qPrintable(filterCase.name)) << filterCase.filter << filterCase.ids;
}

void TestFilter::selectsRowsOfTheWindows()
{
    QFETCH(QString, filter);
    QFETCH(QList<int>, ids);
    QString error;
    const std::optional<FilterExpression> expression = FilterExpression::parse(filter, &error);
    QVERIFY2(expression, qPrintable(error));
    QCOMPARE(SelectedIds(*expression, false), ids);
    // Both NULL forms must select exactly the same rows.
    QCOMPARE(SelectedIds(*expression, true), ids);
}

void TestFilter::keepsValuesOutOfSqlText_data()
{
    // The same shared cases, of which only the filter column is used here.
    selectsRowsOfTheWindows_data();
}

void TestFilter::keepsValuesOutOfSqlText()
{
    QFETCH(QString, filter);
    const std::optional<FilterExpression> expression = FilterExpression::parse(filter);
    QVERIFY(expression);
    const std::optional<SqlCondition> sql = expression->toSql(FilterFixtureType);
    QVERIFY(sql);
    // No single quote may remain: every literal must have moved into parameters, one per '?'.
    QVERIFY2(!sql->text.contains(QLatin1Char('\'')), qPrintable(sql->text));
    QCOMPARE(sql->text.count(QLatin1Char('?')), sql->parameters.size());
    // Every name in the SQL is a column of the filter, quoted.
    const QStringList pieces = sql->text.split(QLatin1Char('"'));
    QVERIFY(pieces.size() % 2 == 1);
    for (qsizetype i = 1; i < pieces.size(); i += 2)
        QVERIFY2(expression->columns().contains(pieces.at(i)), qPrintable(sql->text));
}

void TestFilter::passesLiteralsAsColumnTypes_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QVariantList>("parameters");
    // Literals take the type of the column they are compared with. '5' against an integer column
    // becomes qlonglong 5, dd/MM/yyyy text becomes a QDate, and '2,5' becomes 2.5. A pattern under
    // Upper is upper-cased itself. A number against a text column stays text. An unreadable
    // literal and a comparison of two columns give no parameter.
    QTest::newRow("quoted integer") << "ID_CLIENTE='5'" << QVariantList{qlonglong(5)};
    QTest::newRow("date and integer")
        << "DATA<'01/01/2016' AND STATUS<>1" << QVariantList{QDate(2016, 1, 1), qlonglong(1)};
    QTest::newRow("doubled quote")
        << "NOME = 'Malhas D''Ávila'" << QVariantList{QStringLiteral("Malhas D'Ávila")};
    QTest::newRow("upper pattern")
        << "Upper(ITEM) Like Upper('%calç%')" << QVariantList{QStringLiteral("%CALÇ%")};
    QTest::newRow("text date stays text")
        << "DT_FILTRO >= '2015-12-01'" << QVariantList{QStringLiteral("2015-12-01")};
    QTest::newRow("decimal comma") << "PESO = '2,5'" << QVariantList{2.5};
    QTest::newRow("decimal against integer") << "QTD < 5.5" << QVariantList{5.5};
    QTest::newRow("day of a timestamp")
        << "ATUALIZADO >= '25/12/2015'"
        << QVariantList{QDateTime(QDate(2015, 12, 25), QTime(0, 0))};
    QTest::newRow("number as text") << "ID_OP=4" << QVariantList{QStringLiteral("4")};
    QTest::newRow("unreadable literal") << "QTD = 'abc'" << QVariantList{};
    QTest::newRow("two columns") << "QTD <= MINIMO" << QVariantList{};
}

void TestFilter::passesLiteralsAsColumnTypes()
{
    QFETCH(QString, filter);
    QFETCH(QVariantList, parameters);
    const std::optional<FilterExpression> expression = FilterExpression::parse(filter);
    QVERIFY(expression);
    const std::optional<SqlCondition> sql = expression->toSql(FilterFixtureType);
    QVERIFY(sql);
    QCOMPARE(sql->parameters.size(), parameters.size());
    for (qsizetype i = 0; i < parameters.size(); ++i) {
        // Type ids are compared separately, because QVariant equality can hold across numeric
        // types, such as int 5 and qlonglong 5.
        QCOMPARE(sql->parameters.at(i).typeId(), parameters.at(i).typeId());
        QCOMPARE(sql->parameters.at(i), parameters.at(i));
    }
}

void TestFilter::emptyFilterSelectsEverything_data()
{
    QTest::addColumn<QString>("filter");
    QTest::newRow("empty") << QString();
    QTest::newRow("blanks") << " \t ";
}

void TestFilter::emptyFilterSelectsEverything()
{
    QFETCH(QString, filter);
    const std::optional<FilterExpression> expression = FilterExpression::parse(filter);
    QVERIFY(expression);
    QVERIFY(expression->isEmpty());
    // Every fixture ID from 0 to 7 is selected, and the SQL condition is empty text.
    QCOMPARE(SelectedIds(*expression, false), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    const std::optional<SqlCondition> sql = expression->toSql(FilterFixtureType);
    QVERIFY(sql);
    QVERIFY(sql->text.isEmpty());
}

void TestFilter::refusesMalformedFilters_data()
{
    QTest::addColumn<QString>("filter");
    // Each filter must fail to parse and set a non-empty error. The list includes IS NULL, which
    // is not accepted, a number of 1 followed by 400 zeros, and a text of 9000 characters.
    QTest::newRow("open bracket") << "(STATUS=0";
    QTest::newRow("close bracket") << "STATUS=0)";
    QTest::newRow("empty brackets") << "ID = 1 AND ()";
    QTest::newRow("unterminated quote") << "NOME='abc";
    QTest::newRow("quote doubled at the end") << "NOME='abc''";
    QTest::newRow("missing value") << "STATUS=";
    QTest::newRow("trailing AND") << "STATUS=0 AND";
    QTest::newRow("trailing NOT") << "STATUS=0 AND NOT";
    QTest::newRow("lone column") << "STATUS";
    QTest::newRow("lone NOT") << "NOT";
    QTest::newRow("missing column") << "= 1";
    QTest::newRow("double equal") << "STATUS == 1";
    QTest::newRow("reversed operator") << "STATUS =< 1";
    QTest::newRow("LIKE without pattern") << "NOME LIKE";
    QTest::newRow("Upper not closed") << "Upper(NOME = 'x'";
    QTest::newRow("doubled OR") << "STATUS=0 OR OR STATUS=1";
    QTest::newRow("number ending in a dot") << "ID=1.";
    QTest::newRow("two values") << "ID = 5 6";
    QTest::newRow("chained comparison") << "ID = 5 = 6";
    QTest::newRow("unknown character") << "ID = #";
    QTest::newRow("double quotes") << "NOME = \"x\"";
    QTest::newRow("minus before text") << "ID = -'5'";
    QTest::newRow("IS NULL") << "STATUS IS NULL";
    QTest::newRow("number out of range") << "ID = 1" + QString(400, QLatin1Char('0'));
    QTest::newRow("text too long") << "NOME = '" + QString(9000, QLatin1Char('x')) + "'";
}

void TestFilter::refusesMalformedFilters()
{
    QFETCH(QString, filter);
    QString error;
    QVERIFY(!FilterExpression::parse(filter, &error));
    QVERIFY(!error.isEmpty());
}

void TestFilter::boundsNesting()
{
    // nested(n) wraps "ID=1" in n bracket pairs. A depth of 150 parses and 250 does not. The same
    // limit holds for 250 NOTs and 250 Upper( calls.
    const auto nested = [](int depth) {
        return QString(depth, QLatin1Char('(')) + "ID=1" + QString(depth, QLatin1Char(')'));
    };
    QVERIFY(FilterExpression::parse(nested(150)));
    QVERIFY(!FilterExpression::parse(nested(250)));
    QVERIFY(!FilterExpression::parse(QString("NOT ").repeated(250) + "ID=1"));
    QVERIFY(!FilterExpression::parse(QString("Upper(").repeated(250) + "NOME" +
                                     QString(")").repeated(250) + " = 'A'"));

    // Long AND chains are flat, however long.
    const std::optional<FilterExpression> chain =
        FilterExpression::parse(QString("ID>=0 AND ").repeated(20000) + "ID=5");
    // The 20000 ANDs are not limited by depth. In memory only ID 5 passes, since every fixture ID
    // is at least 0.
    QVERIFY(chain);
    QCOMPARE(SelectedIds(*chain, false), QList<int>{5});
}

void TestFilter::listsColumnsInUpperCase()
{
    const std::optional<FilterExpression> expression =
        FilterExpression::parse("tipo='ENTRADA' AND status=0 AND Upper(Tipo) LIKE 'E%' "
                                "AND QTD <= minimo");
    QVERIFY(expression);
    // Names are upper-cased and listed once each in order of first appearance, so the second Tipo
    // adds nothing.
    QCOMPARE(expression->columns(), (QStringList{"TIPO", "STATUS", "QTD", "MINIMO"}));
}

void TestFilter::refusesSqlForUnknownColumns()
{
    const std::optional<FilterExpression> expression =
        FilterExpression::parse("NOME='Ana' OR SALDO>0");
    QVERIFY(expression);
    // SALDO has no type in FilterFixtureType, so toSql returns nothing for the whole expression.
    QVERIFY(!expression->toSql(FilterFixtureType));
    // In memory the missing column is NULL.
    QCOMPARE(SelectedIds(*expression, false), QList<int>{4});
}

void TestFilter::followsThreeValuedLogic_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("selected");
    // The row: ID 1, STATUS NULL, NOME 'Ana'.
    QTest::newRow("equal NULL") << "STATUS=1" << false;
    QTest::newRow("NOT equal NULL") << "NOT STATUS=1" << false;
    QTest::newRow("order NULL") << "STATUS<1" << false;
    QTest::newRow("NOT order NULL") << "NOT STATUS<1" << false;
    // Against NULL, <> selects the row and its NOT does not. For = and <, NOT leaves an unknown
    // result unselected.
    QTest::newRow("is-not NULL") << "STATUS<>1" << true;
    QTest::newRow("NOT is-not NULL") << "NOT STATUS<>1" << false;
    QTest::newRow("unknown OR true") << "STATUS=1 OR ID=1" << true;
    QTest::newRow("unknown OR false") << "STATUS=1 OR ID=2" << false;
    QTest::newRow("NOT (unknown OR false)") << "NOT (STATUS=1 OR ID=2)" << false;
    // The AND is false whatever STATUS is, so the NOT is true.
    QTest::newRow("NOT (unknown AND false)") << "NOT (STATUS=1 AND ID=2)" << true;
    // unknown AND true stays unknown, and NOT of unknown is still not selected.
    QTest::newRow("NOT (unknown AND true)") << "NOT (STATUS=1 AND ID=1)" << false;
    // ITEM is absent from the row, so LIKE is unknown and NOT keeps it unselected.
    QTest::newRow("LIKE NULL") << "NOT Upper(ITEM) LIKE '%A%'" << false;
}

void TestFilter::followsThreeValuedLogic()
{
    QFETCH(QString, filter);
    QFETCH(bool, selected);
    const std::optional<FilterExpression> expression = FilterExpression::parse(filter);
    QVERIFY(expression);
    const QVariantMap row{
        {"ID", 1}, {"STATUS", QVariant(QMetaType::fromType<int>())}, {"NOME", "Ana"}};
    QCOMPARE(expression->matches([&](const QString &name) { return row.value(name); }), selected);
}

QTEST_GUILESS_MAIN(TestFilter)
#include "tst_filter.moc"
