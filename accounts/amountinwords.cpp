#include "amountinwords.h"

#include "data/money.h"

#include <QStringList>

#include <cmath>
#include <cstdint>

static const char *const UnitWords[] = {"",       "um",        "dois",      "três",    "quatro",
                                        "cinco",  "seis",      "sete",      "oito",    "nove",
                                        "dez",    "onze",      "doze",      "treze",   "quatorze",
                                        "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"};
static const char *const TenWords[] = {"",          "",         "vinte",   "trinta",  "quarenta",
                                       "cinquenta", "sessenta", "setenta", "oitenta", "noventa"};
static const char *const HundredWords[] = {
    "",           "cento",      "duzentos",   "trezentos",  "quatrocentos",
    "quinhentos", "seiscentos", "setecentos", "oitocentos", "novecentos"};
static const char *const ScaleSingular[] = {"", "mil", "milhão", "bilhão", "trilhão"};
static const char *const ScalePlural[] = {"", "mil", "milhões", "bilhões", "trilhões"};

static const int MaximumDigits = 15;

static QString word(const char *text)
{
    return QString::fromUtf8(text);
}

// 1 to 99: "vinte e um", "quatorze".
static QStringList tensAndUnits(int value)
{
    QStringList words;
    if (value >= 20) {
        words << word(TenWords[value / 10]);
        if (value % 10 != 0)
            words << word(UnitWords[value % 10]);
    } else if (value > 0) {
        words << word(UnitWords[value]);
    }
    return words;
}

// 1 to 999: "cem" alone, otherwise "cento e um", "duzentos e trinta e quatro".
static QString groupWords(int value)
{
    if (value == 100)
        return QStringLiteral("cem");
    QStringList words;
    if (value / 100 != 0)
        words << word(HundredWords[value / 100]);
    words << tensAndUnits(value % 100);
    return words.join(QStringLiteral(" e "));
}

static QString wholeReais(std::int64_t whole)
{
    QString text;
    bool unitsGroupIsOne = false;
    bool plural = false;
    for (int group = 0; whole > 0; ++group, whole /= 1000) {
        const int value = int(whole % 1000);
        if (value != 0) {
            QString groupText = groupWords(value);
            if (value == 1) {
                if (group > 0)
                    groupText += u' ' + word(ScaleSingular[group]);
                else
                    unitsGroupIsOne = true;
            } else if (group > 0) {
                groupText += u' ' + word(ScalePlural[group]);
            }
            text = text.isEmpty() ? groupText : groupText + QStringLiteral(", ") + text;
        }
        // Only units or thousands make "reais"; millions and up alone make
        // "de reais" (um milhão de reais).
        if (group <= 1 && !text.isEmpty())
            plural = true;
    }
    if (text.isEmpty())
        return text;
    if (unitsGroupIsOne)
        return text + QStringLiteral(" real");
    return text + (plural ? QStringLiteral(" reais") : QStringLiteral(" de reais"));
}

static QString centavos(int cents)
{
    if (cents == 1)
        return QStringLiteral("um centavo");
    return tensAndUnits(cents).join(QStringLiteral(" e ")) + QStringLiteral(" centavos");
}

QString AmountInWords(double amount)
{
    // Not an amount: a receipt must not print words for it.
    if (!std::isfinite(amount))
        throw InvalidAmount();
    if (amount < 0) {
        const QString words = AmountInWords(-amount);
        return words.isEmpty() || words.startsWith(QStringLiteral("Erro"))
                   ? words
                   : QStringLiteral("menos ") + words;
    }

    const QString tooLarge = QString::fromUtf8("Erro: valor superior a 999 trilhões.");
    const double limit = std::pow(10.0, MaximumDigits);
    if (amount >= limit)
        return tooLarge;

    std::int64_t whole = std::int64_t(std::trunc(amount));
    // Nearest cent, exact halves to the even one (the default rounding mode);
    // a fraction that rounds up to a whole real carries over (0.999 is um real).
    int cents = int(std::nearbyint((amount - double(whole)) * 100.0));
    if (cents == 100) {
        ++whole;
        cents = 0;
    }
    if (double(whole) >= limit)
        return tooLarge;
    if (amount == 0)
        return QStringLiteral("zero");
    // Less than half a centavo has no words: receipts leave the line blank.
    if (whole == 0 && cents == 0)
        return QString();

    QString text = wholeReais(whole);
    if (cents != 0) {
        if (!text.isEmpty())
            text += QStringLiteral(" e ");
        text += centavos(cents);
    }
    return text;
}
