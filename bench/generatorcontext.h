#pragma once
// What the table fillers of the generator share: the random source, the
// volumes of the scale asked for, and the rows later tables point to.

#include "bench/benchrandom.h"
#include "data/database.h"

#include <QDate>

#include <functional>
#include <memory>

struct GeneratedProduct
{
    int id = 0;
    QString ref;
    QString item;
    QString category;
    QString cost;  // CUSTO as stored
    QString price; // PRECO_VENDA as stored
    double priceValue = 0;
    int firstColour = 0; // COR.ID of its first colour, 0 without colours
    int colourCount = 0;
};

struct GeneratorContext
{
    GeneratorContext(Connection &database, double volume, quint64 seed);

    Connection &connection;
    BenchRandom random;
    double scale;
    std::function<void(const QString &)> progress;

    QList<GeneratedProduct> products;
    QStringList colourTexts;    // COR of the colour row ID i + 1: "Preto M"
    QList<double> productCosts; // sum of the cost items of product i + 1
    QStringList suppliers;
    QStringList customers;
    QStringList sellers;
    QStringList sellerCommissions;
    QStringList cashTypes;

    // A volume of the scale, never below 1.
    int count(int atScaleOne) const;
    int historyDays() const;
    // Day of the i-th of count rows written in date order.
    QDate dayOf(qint64 index, qint64 count) const;
    void report(const QString &table, qint64 rows);

    // The load's transaction: rows are committed in big batches.
    void beginRow();
    void rowWritten();
    void commit();

private:
    std::unique_ptr<TransactionScope> m_scope;
    qint64 m_uncommitted = 0;
};

// One prepared insert reused for every row, committed in big batches.
class BulkInserter
{
public:
    BulkInserter(GeneratorContext &context, const QString &table, const QStringList &columns);

    void add(const QVariantList &values);
    // Commits and reports the rows written.
    void finish();
    qint64 rows() const { return m_rows; }

private:
    GeneratorContext &m_context;
    QString m_table;
    SqlQuery m_insert;
    qint64 m_rows = 0;
};

// The forms the windows store money in: 0 "R$ 1.234,50", 1 "1234,5",
// 2 "R$ 1234,50", 3 "1234,50".
QString MoneyForm(double value, int form);
QString TwoDecimals(double value);
QString RandomDigits(BenchRandom &random, int count);

void GenerateRegistries(GeneratorContext &context);
void GenerateProducts(GeneratorContext &context);
void GenerateCosts(GeneratorContext &context);
void GenerateMovementLog(GeneratorContext &context);
void GenerateSales(GeneratorContext &context);
void GenerateCashBook(GeneratorContext &context);
void GenerateBills(GeneratorContext &context);
// Cutting and outsourced operations, their lines and the cut-piece pool.
void GenerateOperations(GeneratorContext &context);
// Employees and their piece-work entries and history.
void GenerateProduction(GeneratorContext &context);
// The payroll's credits and debits of those employees.
void GeneratePayroll(GeneratorContext &context);
