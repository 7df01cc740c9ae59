/*
 * Reads this process's memory figures from /proc/self/status, counts the records the Firebird
 * engine has read for an attachment through its monitoring tables, and turns a list of run times
 * into a median. MeasureRolledBack times a piece of work several times. Each run gets a fresh
 * TransactionScope and an untimed setup step, and ReportTimes prints the median against a goal.
 */
#include "bench/benchmeasure.h"

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>

// When the file cannot be opened, the status keeps its default values. Figures are in kB as the
// kernel reports them.
MemoryStatus ReadMemoryStatus()
{
    MemoryStatus status;
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return status;
    }
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &line : lines) {
        // simplified() collapses tabs and runs of spaces, so "VmRSS:\t  1234 kB" splits into
        // "VmRSS:", "1234" and "kB".
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() < 2) {
            continue;
        }
        if (parts.at(0) == "VmHWM:") {
            status.peakKb = parts.at(1).toLongLong();
        } else if (parts.at(0) == "VmRSS:") {
            status.residentKb = parts.at(1).toLongLong();
        }
    }
    return status;
}

qint64 EngineRecordReads(Connection &connection)
{
    // The total is cumulative since the attachment began, so callers subtract a reading taken
    // beforehand.
    return SelectValue(connection,
                       QStringLiteral("select r.MON$RECORD_SEQ_READS + r.MON$RECORD_IDX_READS "
                                      "from MON$ATTACHMENTS a join MON$RECORD_STATS r "
                                      "on r.MON$STAT_ID = a.MON$STAT_ID "
                                      "where a.MON$ATTACHMENT_ID = CURRENT_CONNECTION"))
        .toLongLong();
}

// Takes its list by value, so sorting leaves the caller's list unchanged. {3,1,2} gives 2 and
// {4,1,3,2} gives (2+3)/2 = 2.5.
double Median(QList<double> values)
{
    if (values.isEmpty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 == 1 ? values.at(middle)
                                  : (values.at(middle - 1) + values.at(middle)) / 2;
}

void ReportTimes(const char *name, const QList<double> &times, double goalMs, const QString &said)
{
    const double median = Median(times);
    // SLOWER is added only when the goal is positive and the median exceeds it.
    std::printf("%-58s %8.1f ms (goal %4.0f ms%s)  %s\n", name, median, goalMs,
                goalMs <= 0 || median <= goalMs ? "" : ", SLOWER", qPrintable(said));
}

void MeasureRolledBack(Connection &connection, int runs, const char *name, double goalMs,
                       const std::function<void()> &before, const std::function<QString()> &work)
{
    QList<double> times;
    QString said;
    // The scope is destroyed at the end of each iteration. Only the text from the last run is
    // printed.
    for (int run = 0; run < runs; ++run) {
        TransactionScope scope(connection);
        before();
        QElapsedTimer timer;
        timer.start();
        said = work();
        times << timer.nsecsElapsed() / 1e6;
    }
    ReportTimes(name, times, goalMs, said);
}
