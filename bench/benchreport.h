#pragma once
// One form's measurements, passed from the process that ran it to the
// runner, and the table and CSV file made of them.

#include "bench/benchactions.h"

struct FormResult
{
    enum class State { Measured, Pending, Failed, Skipped };
    State state = State::Failed;
    double medianMs = 0;
    int runs = 0;
    qint64 peakKb = 0;
    qint64 growthKb = 0;
    qint64 engineReads = -1;
    qint64 rowsFetched = -1;
    qint64 rowsChanged = -1;

    static FormResult pending() { return {State::Pending}; }
    static FormResult failed() { return {State::Failed}; }
    static FormResult skipped() { return {State::Skipped}; }
    bool measured() const { return state == State::Measured; }

    QString toLine() const;
    static FormResult fromLine(const QString &line);
};

struct ActionResult
{
    BenchAction action;
    FormResult ours;
    FormResult naive;
    FormResult floor;

    // Ours over the floor; 0 when either was not measured.
    double floorRatio() const;
    // "yes", "no (time, ratio, floor)", "pending", or "-" when there is nothing to meet.
    QString met() const;
};

QString ResultsMarkdown(const QList<ActionResult> &results);
QString ResultsCsv(const QList<ActionResult> &results);
bool WriteText(const QString &path, const QString &text);
