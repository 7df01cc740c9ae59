/*
 * Checks the function that writes an amount in Portuguese words, as printed on receipts, against
 * texts written out by hand, and checks that a value that is no number makes it throw
 * InvalidAmount. Both checks are data-driven: QTest first runs each "_data" slot to build named
 * rows, then runs the slot of the same name once per row. That slot reads the row with QFETCH and
 * compares the result exactly, so spaces, commas and accents all count.
 */
#include "accounts/amountinwords.h"
#include "data/money.h"

#include <QTest>

#include <limits>

// Every expected text is written out by hand, the way a receipt must read.
class TestAmountInWords : public QObject
{
    Q_OBJECT

private slots:
    void writesAmount_data();
    void writesAmount();
    void refusesWhatIsNoAmount_data();
    void refusesWhatIsNoAmount();
};

void TestAmountInWords::writesAmount_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("words");

    // Names each row and turns the expected text into a QString. fromUtf8 is needed because many
    // texts hold accented letters, as in "três" or "milhão".
    const auto row = [](const char *name, double amount, const char *words) {
        QTest::newRow(name) << amount << QString::fromUtf8(words);
    };

    // An amount of exactly zero gives the word "zero". This differs from amounts that round to
    // zero, which give an empty text further down.
    row("zero", 0, "zero");
    // Cents alone.
    row("0.01", 0.01, "um centavo");
    row("0.02", 0.02, "dois centavos");
    row("0.10", 0.10, "dez centavos");
    row("0.15", 0.15, "quinze centavos");
    row("0.21", 0.21, "vinte e um centavos");
    row("0.50", 0.50, "cinquenta centavos");
    row("0.99", 0.99, "noventa e nove centavos");
    // Units and teens.
    row("1", 1, "um real");
    // "real" and "centavo" are singular only when their count is exactly one, and " e " joins
    // reais to centavos.
    row("1.01", 1.01, "um real e um centavo");
    row("2", 2, "dois reais");
    row("2.5", 2.5, "dois reais e cinquenta centavos");
    row("3", 3, "três reais");
    row("9", 9, "nove reais");
    row("10", 10, "dez reais");
    row("11", 11, "onze reais");
    row("12.12", 12.12, "doze reais e doze centavos");
    row("14.11", 14.11, "quatorze reais e onze centavos");
    row("16", 16, "dezesseis reais");
    row("17.17", 17.17, "dezessete reais e dezessete centavos");
    row("18.13", 18.13, "dezoito reais e treze centavos");
    row("19", 19, "dezenove reais");
    // Tens.
    row("20", 20, "vinte reais");
    row("20.20", 20.20, "vinte reais e vinte centavos");
    row("21", 21, "vinte e um reais");
    row("45.07", 45.07, "quarenta e cinco reais e sete centavos");
    row("60.60", 60.60, "sessenta reais e sessenta centavos");
    row("70", 70, "setenta reais");
    row("80.08", 80.08, "oitenta reais e oito centavos");
    row("99", 99, "noventa e nove reais");
    // Hundreds: "cem" only for exactly one hundred.
    row("100", 100, "cem reais");
    row("101", 101, "cento e um reais");
    row("110", 110, "cento e dez reais");
    row("115.50", 115.50, "cento e quinze reais e cinquenta centavos");
    row("200", 200, "duzentos reais");
    row("234.56", 234.56, "duzentos e trinta e quatro reais e cinquenta e seis centavos");
    row("300", 300, "trezentos reais");
    row("400", 400, "quatrocentos reais");
    row("500", 500, "quinhentos reais");
    row("600", 600, "seiscentos reais");
    row("700", 700, "setecentos reais");
    row("800", 800, "oitocentos reais");
    row("900", 900, "novecentos reais");
    row("999.99", 999.99, "novecentos e noventa e nove reais e noventa e nove centavos");
    // Thousands.
    row("1000", 1000, "um mil reais");
    row("1001", 1001, "um mil, um real");
    row("1050", 1050, "um mil, cinquenta reais");
    row("1100", 1100, "um mil, cem reais");
    row("1234.56", 1234.56,
        "um mil, duzentos e trinta e quatro reais e cinquenta e seis centavos");
    row("2000", 2000, "dois mil reais");
    row("100000", 100000, "cem mil reais");
    row("101000", 101000, "cento e um mil reais");
    row("999999.99", 999999.99,
        "novecentos e noventa e nove mil, novecentos e noventa e nove reais"
        " e noventa e nove centavos");
    // Millions: alone they take "de reais".
    row("1000000", 1000000, "um milhão de reais");
    row("1000000.50", 1000000.50, "um milhão de reais e cinquenta centavos");
    row("1000001", 1000001, "um milhão, um real");
    row("1001000", 1001000, "um milhão, um mil reais");
    row("1111111.11", 1111111.11,
        "um milhão, cento e onze mil, cento e onze reais e onze centavos");
    row("2000000", 2000000, "dois milhões de reais");
    row("2500000", 2500000, "dois milhões, quinhentos mil reais");
    row("12345678.90", 12345678.90,
        "doze milhões, trezentos e quarenta e cinco mil, seiscentos e setenta e oito reais"
        " e noventa centavos");
    // Groups that are zero are skipped. In 40000001.01 the thousands group is zero, so no "mil"
    // part appears.
    row("40000001.01", 40000001.01, "quarenta milhões, um real e um centavo");
    row("999999999.99", 999999999.99,
        "novecentos e noventa e nove milhões, novecentos e noventa e nove mil,"
        " novecentos e noventa e nove reais e noventa e nove centavos");
    // Billions, trillions and the limit.
    row("3000000000", 3000000000.0, "três bilhões de reais");
    row("3000000001", 3000000001.0, "três bilhões, um real");
    row("1000000000000", 1e12, "um trilhão de reais");
    row("999999999999999", 999999999999999.0,
        "novecentos e noventa e nove trilhões, novecentos e noventa e nove bilhões,"
        " novecentos e noventa e nove milhões, novecentos e noventa e nove mil,"
        " novecentos e noventa e nove reais");
    // From 1e15 upward the result is an error text rather than an exception. NaN and infinity
    // instead throw, as the last test shows.
    row("1000000000000000", 1e15, "Erro: valor superior a 999 trilhões.");
    row("1e20", 1e20, "Erro: valor superior a 999 trilhões.");
    // Rounding to the cent: halves go to the even cent.
    row("0.125", 0.125, "doze centavos");
    row("0.375", 0.375, "trinta e oito centavos");
    // Above 0 but below half a centavo: no words at all; what rounds up to a
    // real carries.
    row("0.004", 0.004, "");
    row("0.00001", 0.00001, "");
    row("-0.004", -0.004, "");
    row("0.999", 0.999, "um real");
    row("1.999", 1.999, "dois reais");
    // A negative amount gets the prefix "menos" before the words of its absolute value.
    row("-5", -5, "menos cinco reais");
}

void TestAmountInWords::writesAmount()
{
    QFETCH(double, amount);
    QFETCH(QString, words);
    QCOMPARE(AmountInWords(amount), words);
}

void TestAmountInWords::refusesWhatIsNoAmount_data()
{
    QTest::addColumn<double>("amount");
    // Each of these rows holds a value that is not finite, so writing it in words is expected to
    // throw.
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
    QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity();
}

void TestAmountInWords::refusesWhatIsNoAmount()
{
    QFETCH(double, amount);
    // This fails if nothing is thrown, and also if an exception of another type is thrown.
    QVERIFY_THROWS_EXCEPTION(InvalidAmount, AmountInWords(amount));
}

// The test needs no GUI application object. The moc include is required because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestAmountInWords)
#include "tst_amountinwords.moc"
