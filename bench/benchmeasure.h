#pragma once
// What a benchmark run measures besides time: the process's memory and the
// records the database engine read for this connection.

#include "data/database.h"

#include <functional>

struct MemoryStatus
{
    qint64 peakKb = 0;     // VmHWM: the most the process has held
    qint64 residentKb = 0; // VmRSS: what it holds now
};

MemoryStatus ReadMemoryStatus();

// Records read so far by this attachment, sequentially or through an index.
qint64 EngineRecordReads(Connection &connection);

double Median(QList<double> values);

// One line: the median of the times, its goal (0 for none; ", SLOWER" when
// over it) and what the work said.
void ReportTimes(const char *name, const QList<double> &times, double goalMs, const QString &said);
// The before() of a measure that needs no preparing.
inline void Nothing() {}

// Times work() in an action that is rolled back, so every run starts from the
// same rows; before() runs untimed in the same action.
void MeasureRolledBack(Connection &connection, int runs, const char *name, double goalMs,
                       const std::function<void()> &before, const std::function<QString()> &work);
