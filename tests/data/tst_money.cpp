/*
 * Checks the Brazilian number, money and date texts. ParseMoney reads R$ display text and plain
 * numbers with '.' for thousands and ',' for decimals, FormatMoney writes the R$ form rounded to
 * cents, and NumberText writes a plain decimal without grouping; several tests read the written
 * text back with ParseMoney. Non-finite amounts must raise InvalidAmount, which a handler for
 * DbError also catches. The date helpers convert between day-first text, year-first filter text
 * and QDate, giving an invalid date or empty text for bad input.
 */
#include "data/money.h"

#include <QRegularExpression>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <limits>

class TestMoney : public QObject
{
    Q_OBJECT

private slots:
    void moneyTextToNumberText_data();
    void moneyTextToNumberText();
    void parseMoney_data();
    void parseMoney();
    void formatMoney_data();
    void formatMoney();
    void textsRefuseWhatIsNoAmount_data();
    void textsRefuseWhatIsNoAmount();
    void formatMoneyWritesHugeAmountsInFull_data();
    void formatMoneyWritesHugeAmountsInFull();
    void numberText_data();
    void numberText();
    void parseBrazilianDate_data();
    void parseBrazilianDate();
    void dateTexts();
    void brazilLocale();
};

void TestMoney::moneyTextToNumberText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("number");
    // Every R$ and every blank, non-breaking space included, is removed and '.' separators are
    // dropped, keeping the sign and the comma.
    QTest::newRow("display form") << "R$ 1.234,56"
                                  << "1234,56";
    QTest::newRow("negative") << "-R$ 5,00"
                              << "-5,00";
    QTest::newRow("non-breaking space") << QStringLiteral("R$\u00a01.234,50") << "1234,50";
    QTest::newRow("blanks everywhere") << " R$ 7 ,00 \t"
                                       << "7,00";
    // Every R$ goes, not just the first, and so do blanks between digits: R$R$ 1 2 gives 12.
    QTest::newRow("every R$") << "R$R$ 1 2"
                              << "12";
    QTest::newRow("plain number") << "1234,5"
                                  << "1234,5";
    QTest::newRow("empty") << ""
                           << "";
}

void TestMoney::moneyTextToNumberText()
{
    QFETCH(QString, text);
    QFETCH(QString, number);
    QCOMPARE(MoneyTextToNumberText(text), number);
}

void TestMoney::parseMoney_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("millions") << "R$ 1.234.567,89" << 1234567.89;
    QTest::newRow("decimal comma") << "12,5" << 12.5;
    QTest::newRow("negative display") << "-R$ 5,00" << -5.0;
    QTest::newRow("minus after sign") << "R$ -5,00" << -5.0;
    QTest::newRow("plain number") << "1234,5" << 1234.5;
    QTest::newRow("non-breaking space") << QStringLiteral("R$\u00a01.234,50") << 1234.5;
    // Dots are thousands separators and the comma is the decimal mark, so 12.5 reads as 125.
    QTest::newRow("dot is a thousands separator") << "12.5" << 125.0;
    QTest::newRow("zero") << "R$ 0,00" << 0.0;
    // A comma with digits on one side only still reads: 5, gives 5 and ,5 gives 0.5.
    QTest::newRow("comma at the end") << "5," << 5.0;
    QTest::newRow("comma first") << ",5" << 0.5;
    // Anything that is not one well-formed amount gives 0 rather than a partial number or an
    // error: letters, a lone sign, two commas, two minus signs, an exponent, trailing letters,
    // non-ASCII digits, and 400 nines, which overflow a double.
    QTest::newRow("letters") << "abc" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("only the sign") << "R$" << 0.0;
    QTest::newRow("only minus") << "-" << 0.0;
    QTest::newRow("two commas") << "1,2,3" << 0.0;
    QTest::newRow("two minus signs") << "--R$ 5,00" << 0.0;
    QTest::newRow("exponent") << "1e3" << 0.0;
    QTest::newRow("digits then letters") << "12abc" << 0.0;
    QTest::newRow("other digits") << QStringLiteral("\u0663") << 0.0;
    QTest::newRow("too large") << QString(400, QLatin1Char('9')) << 0.0;
}

void TestMoney::parseMoney()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(ParseMoney(text), value);
}

void TestMoney::formatMoney_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("thousands") << 1234.5 << "R$ 1.234,50";
    QTest::newRow("negative") << -5.0 << "-R$ 5,00";
    QTest::newRow("negative thousands") << -1234.5 << "-R$ 1.234,50";
    QTest::newRow("zero") << 0.0 << "R$ 0,00";
    // Negative zero, and amounts that round to zero, print without a minus sign.
    QTest::newRow("negative zero") << -0.0 << "R$ 0,00";
    QTest::newRow("millions, rounded") << 1234567.891 << "R$ 1.234.567,89";
    QTest::newRow("hundreds of thousands") << 123456.0 << "R$ 123.456,00";
    QTest::newRow("billions") << 1e9 << "R$ 1.000.000.000,00";
    QTest::newRow("half a cent up") << 0.005 << "R$ 0,01";
    QTest::newRow("half a cent as written") << 1.005 << "R$ 1,01";
    // Rounding goes half away from zero on the value as written in decimal: 2.675 is stored just
    // below it in binary yet gives 2,68, and -2.675 gives -R$ 2,68.
    QTest::newRow("half a cent, binary below") << 2.675 << "R$ 2,68";
    QTest::newRow("half a cent away from zero") << -2.675 << "-R$ 2,68";
    // Rounding 999.995 up carries into a new thousands group: R$ 1.000,00.
    QTest::newRow("carry into thousands") << 999.995 << "R$ 1.000,00";
    QTest::newRow("rounds to zero, no minus") << -0.004 << "R$ 0,00";
    QTest::newRow("binary noise") << 0.1 + 0.2 << "R$ 0,30";
}

void TestMoney::formatMoney()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(FormatMoney(value), text);
}

void TestMoney::textsRefuseWhatIsNoAmount_data()
{
    QTest::addColumn<double>("value");
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
    QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity();
    // max() times 10 overflows to infinity.
    QTest::newRow("overflowed product") << std::numeric_limits<double>::max() * 10.0;
}

void TestMoney::textsRefuseWhatIsNoAmount()
{
    QFETCH(double, value);
    // Both FormatMoney and NumberText throw instead of writing text for a value that is no amount.
    QVERIFY_THROWS_EXCEPTION(InvalidAmount, FormatMoney(value));
    QVERIFY_THROWS_EXCEPTION(InvalidAmount, NumberText(value));
    // Handlers that report database errors report it too.
    QVERIFY_THROWS_EXCEPTION(DbError, FormatMoney(value));
    QVERIFY_THROWS_EXCEPTION(DbError, NumberText(value));
}

void TestMoney::formatMoneyWritesHugeAmountsInFull_data()
{
    QTest::addColumn<double>("value");
    // Values too large for cents to fit an integer still print every digit, grouped by thousands,
    // and read back as the same double.
    QTest::newRow("largest double") << std::numeric_limits<double>::max();
    QTest::newRow("cents overflow") << 1e307;
    QTest::newRow("negative") << -1e307;
    QTest::newRow("beyond cents precision") << 1e20;
}

void TestMoney::formatMoneyWritesHugeAmountsInFull()
{
    QFETCH(double, value);
    const QString text = FormatMoney(value);
    // Optional minus, R$ and a blank, one to three digits, dot-led groups of three, then a comma
    // and exactly two cents digits.
    static const QRegularExpression money(QStringLiteral("^-?R\\$ \\d{1,3}(\\.\\d{3})*,\\d\\d$"));
    QVERIFY2(money.match(text).hasMatch(), qPrintable(text.left(60)));
    // ParseMoney must give back exactly the same double, so no digit may be lost in either
    // direction.
    QCOMPARE(ParseMoney(text), value);
}

void TestMoney::numberText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // A comma decimal, no grouping and no trailing zeros; binary noise is rounded away, so 0.1 +
    // 0.2 gives 0,3 and 100 * 1.1 gives 110.
    QTest::newRow("whole") << 12.0 << "12";
    QTest::newRow("one decimal") << 12.5 << "12,5";
    QTest::newRow("no thousands separator") << 1234.56 << "1234,56";
    QTest::newRow("binary noise") << 0.1 + 0.2 << "0,3";
    QTest::newRow("noise in a product") << 100 * 1.1 << "110";
    QTest::newRow("negative") << -5.25 << "-5,25";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative zero") << -0.0 << "0";
    // A tiny negative rounds to 0 and drops its minus sign.
    QTest::newRow("tiny negative") << -1e-12 << "0";
    QTest::newRow("millions") << 1234567.891 << "1234567,891";
    // A third is cut after ten decimals.
    QTest::newRow("a third") << 1.0 / 3 << "0,3333333333";
    QTest::newRow("large") << 1e15 << "1000000000000000";
}

void TestMoney::numberText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(NumberText(value), text);
    // Read back, the text gives the value again.
    QVERIFY(std::abs(ParseMoney(text) - value) <= 1e-10 * std::max(1.0, std::abs(value)));
}

void TestMoney::parseBrazilianDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    // Day first, one or two digits for day and month, four for the year, '/' only and outer blanks
    // trimmed; impossible days, two-digit years, other separators, the empty input mask and
    // trailing text all give an invalid QDate.
    QTest::newRow("dd/mm/yyyy") << "25/12/2015" << QDate(2015, 12, 25);
    QTest::newRow("d/m/yyyy") << "1/2/2015" << QDate(2015, 2, 1);
    QTest::newRow("blanks around") << " 25/12/2015 " << QDate(2015, 12, 25);
    QTest::newRow("leap day") << "29/02/2016" << QDate(2016, 2, 29);
    QTest::newRow("no leap day") << "29/02/2015" << QDate();
    QTest::newRow("no such day") << "31/04/2015" << QDate();
    QTest::newRow("month 13") << "01/13/2015" << QDate();
    QTest::newRow("year first") << "2015-12-25" << QDate();
    QTest::newRow("two-digit year") << "25/12/15" << QDate();
    QTest::newRow("dashes") << "25-12-2015" << QDate();
    QTest::newRow("empty mask") << "__/__/____" << QDate();
    QTest::newRow("trailing text") << "25/12/2015x" << QDate();
    QTest::newRow("empty") << "" << QDate();
}

void TestMoney::parseBrazilianDate()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QCOMPARE(ParseBrazilianDate(text), date);
}

void TestMoney::dateTexts()
{
    // Day and month are padded to two digits; the filter text is year-month-day, and an invalid
    // date gives empty text in both forms.
    QCOMPARE(BrazilianDateText(QDate(2015, 2, 1)), QStringLiteral("01/02/2015"));
    QCOMPARE(FilterDateText(QDate(2015, 2, 1)), QStringLiteral("2015-02-01"));
    QCOMPARE(BrazilianDateText(QDate()), QString());
    QCOMPARE(FilterDateText(QDate()), QString());
    // A leap day survives the round trip through text.
    QCOMPARE(ParseBrazilianDate(BrazilianDateText(QDate(2016, 2, 29))), QDate(2016, 2, 29));
}

void TestMoney::brazilLocale()
{
    // Thousands are grouped with '.' and the decimal mark is ','; reading also accepts a comma
    // decimal with no grouping.
    QCOMPARE(BrazilLocale().toString(1234.5, 'f', 2), QStringLiteral("1.234,50"));
    QCOMPARE(BrazilLocale().toDouble(QStringLiteral("1234,5")), 1234.5);
}

QTEST_GUILESS_MAIN(TestMoney)
#include "tst_money.moc"
