#pragma once
// A database with the volumes of a shop with years of history: products with
// colours and cost items, customers, sellers, sales and their lines, the
// movement log, the cash book and bills. The same seed gives the same rows.

#include "data/database.h"

#include <functional>

struct GeneratorOptions
{
    double scale = 1.0; // 1: 10,000 products, 200,000 sales, 1,000,000 sale lines...
    quint64 seed = 1;
};

// Creates the database with its schema and fills it; the file must not exist.
// progress gets one line per table loaded. Throws DbError.
void GenerateBenchmarkDatabase(const ConnectionParams &params, const GeneratorOptions &options,
                               const std::function<void(const QString &)> &progress = {});

// The rows the benchmarks find by their values, whatever the scale.
struct GeneratedLandmarks
{
    // Pending lines of the stock entry being built: TIPO 'ENTRADA', STATUS 0.
    static constexpr int PendingEntryLines = 20;
    // A day in the middle of the history, with its cash rows.
    static QDate busyDay();
    static QDate lastDay();
};
