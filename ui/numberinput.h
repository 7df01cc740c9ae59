#pragma once
// What a number or money box can hold, checked as the user types, and the
// refusal shown when a box is left with something that cannot be read.
// Numbers are written the Brazilian way: 1.234,56; money may carry "R$".

#include <QValidator>

#include <limits>
#include <optional>

class QLineEdit;

struct NumberFormat
{
    enum class Kind { Integer, Decimal, Money };

    Kind kind = Kind::Decimal;
    int decimals = 2; // digits after the comma; none for Integer
    double minimum = 0;
    double maximum = 999999999999.99;

    // Whole numbers; by default anything an INTEGER column holds.
    static NumberFormat integer(double minimum = std::numeric_limits<int>::min(),
                                double maximum = std::numeric_limits<int>::max());
    // Whole numbers from 0: quantities, stock levels.
    static NumberFormat quantity();
    static NumberFormat decimal(int decimals, double minimum = 0,
                                double maximum = 999999999999.99);
    // Amounts of money, from 0, to the cent.
    static NumberFormat money();
    // Amounts that may be negative (money out).
    static NumberFormat signedMoney();
    // Percentages from 0 to 100.
    static NumberFormat percent();

    bool acceptsNegative() const { return minimum < 0; }
    bool operator==(const NumberFormat &) const = default;
};

// What a column of this type can hold; nullopt for columns that are not numbers.
std::optional<NumberFormat> NumberFormatForType(int metaType);

struct NumberReading
{
    enum class Status { Empty, Number, Unreadable };
    Status status = Status::Empty;
    double value = 0;
    bool isNumber() const { return status == Status::Number; }
};

// Empty text is Empty; a text the format cannot hold (or not yet: "1.2", "-")
// is Unreadable.
NumberReading ReadNumber(const NumberFormat &format, const QString &text);

// "Quantidade: 'abc' não é ...", saying what the box takes.
QString NumberRefusal(const QString &fieldTitle, const QString &text, const NumberFormat &format);

class NumberValidator : public QValidator
{
    Q_OBJECT

public:
    explicit NumberValidator(const NumberFormat &format, QObject *parent = nullptr);
    const NumberFormat &format() const { return m_format; }

    State validate(QString &input, int &pos) const override;
    // A trailing comma or blank is dropped.
    void fixup(QString &input) const override;

private:
    NumberFormat m_format;
};

// Plain boxes that are not bound to a field.
void SetNumberFormat(QLineEdit *box, const NumberFormat &format);
// The format the box was given; nullopt for a box without one.
std::optional<NumberFormat> NumberFormatOf(const QLineEdit *box);
// The box's number. When it is empty or cannot be read, the refusal naming
// fieldTitle is shown, the box gets the focus and nullopt is returned.
std::optional<double> ReadNumberBox(QLineEdit *box, const QString &fieldTitle);
