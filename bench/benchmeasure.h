#pragma once
// What a benchmark run measures besides time: the process's memory and the
// records the database engine read for this connection.

#include "data/database.h"

struct MemoryStatus
{
    qint64 peakKb = 0;     // VmHWM: the most the process has held
    qint64 residentKb = 0; // VmRSS: what it holds now
};

MemoryStatus ReadMemoryStatus();

// Records read so far by this attachment, sequentially or through an index.
qint64 EngineRecordReads(Connection &connection);

double Median(QList<double> values);
