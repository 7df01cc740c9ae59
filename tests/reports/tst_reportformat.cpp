/*
 * Checks FormatReportValue against a table of cases. Each row gives a stored value, a display
 * kind, a decimal count and the exact text the report must show. formatsValues builds a
 * DisplayFormat from the row's kind and decimals, formats the value with it and compares the
 * result.
 */
#include "reports/reportformat.h"

#include <QDate>
#include <QTest>

class TestReportFormat : public QObject
{
    Q_OBJECT

private slots:
    void formatsValues_data();
    void formatsValues();
};

void TestReportFormat::formatsValues_data()
{
    QTest::addColumn<QVariant>("value");
    // The kind is carried as an int and cast back to DisplayFormat::Kind in formatsValues.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("shown");

    const int money = DisplayFormat::Money;
    const int number = DisplayFormat::Number;
    QTest::newRow("money") << QVariant(1234.5) << money << 2 << "R$ 1.234,50";
    QTest::newRow("money, millions") << QVariant(1234567.891) << money << 2 << "R$ 1.234.567,89";
    // The minus sign comes before the currency prefix, so -5 is shown as "-R$ 5,00".
    QTest::newRow("money, negative") << QVariant(-5) << money << 2 << "-R$ 5,00";
    // At two decimals -0.001 rounds to zero, and the sign is dropped: the result is "R$ 0,00", not
    // "-R$ 0,00".
    QTest::newRow("money, rounds to zero") << QVariant(-0.001) << money << 2 << "R$ 0,00";
    // Text that is already in money form, or plain number text with a comma decimal, is read back
    // as a number and then formatted again.
    QTest::newRow("money from money text")
        << QVariant("R$ 1.234,50") << money << 2 << "R$ 1.234,50";
    QTest::newRow("money from number text") << QVariant("1234,5") << money << 2 << "R$ 1.234,50";
    // Unreadable text and a null value both show as zero money.
    QTest::newRow("money, unreadable") << QVariant("abc") << money << 2 << "R$ 0,00";
    QTest::newRow("money, empty") << QVariant() << money << 2 << "R$ 0,00";
    QTest::newRow("date") << QVariant(QDate(2015, 3, 16)) << int(DisplayFormat::Date) << 0
                          << "16/03/2015";
    // A date-time value shows only its date part.
    QTest::newRow("date and time") << QVariant(QDateTime(QDate(2015, 3, 6), QTime(14, 30)))
                                   << int(DisplayFormat::Date) << 0 << "06/03/2015";
    QTest::newRow("number, two decimals") << QVariant(1234.5) << number << 2 << "1.234,50";
    QTest::newRow("number, whole") << QVariant(3) << number << 0 << "3";
    // PlainNumber has no thousands grouping, and with 0 decimals it still keeps the fraction:
    // 1234.5 gives "1234,5".
    QTest::newRow("plain number") << QVariant(1234.5) << int(DisplayFormat::PlainNumber) << 0
                                  << "1234,5";
    QTest::newRow("as stored") << QVariant("R$ 12,00") << int(DisplayFormat::AsIs) << 0
                               << "R$ 12,00";
    // AsIs writes a real number with a comma decimal separator, and a null value becomes empty
    // text.
    QTest::newRow("as stored, real number")
        << QVariant(2.5) << int(DisplayFormat::AsIs) << 0 << "2,5";
    QTest::newRow("null") << QVariant() << int(DisplayFormat::AsIs) << 0 << "";
}

void TestReportFormat::formatsValues()
{
    QFETCH(QVariant, value);
    QFETCH(int, kind);
    QFETCH(int, decimals);
    QFETCH(QString, shown);

    const DisplayFormat format{DisplayFormat::Kind(kind), decimals};
    QCOMPARE(FormatReportValue(value, format), shown);
}

QTEST_GUILESS_MAIN(TestReportFormat)
#include "tst_reportformat.moc"
