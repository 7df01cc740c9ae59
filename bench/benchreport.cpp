/*
 * Turns the measurements of each action into reports. A FormResult crosses between processes as a
 * single "RESULT" text line: toLine writes it and fromLine reads it back, and a malformed line
 * becomes a failed result. ActionResult joins an action's definition with the results for our
 * form, the naive form and the floor. met() checks every goal set on the action, plus the peak
 * memory goal shared by all actions. ResultsMarkdown and ResultsCsv render the same list, one row
 * per action, using the helpers here, and WriteText saves either text to a file.
 */
#include "bench/benchreport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace {

// States that were not measured print a word instead of a time.
QString Duration(const FormResult &result)
{
    switch (result.state) {
    case FormResult::State::Pending:
        return QStringLiteral("pending");
    case FormResult::State::Failed:
        return QStringLiteral("failed");
    case FormResult::State::Skipped:
        return QStringLiteral("no server");
    case FormResult::State::Measured:
        break;
    }
    const double ms = result.medianMs;
    if (ms >= 1000) {
        return QString::number(ms / 1000, 'f', 2) + QStringLiteral(" s");
    }
    // Decimals shrink as the time grows: 1234.5 becomes "1.23 s", 5.678 becomes "5.68 ms", 45.67
    // becomes "45.7 ms" and 456.7 becomes "457 ms".
    return QString::number(ms, 'f', ms < 10 ? 2 : ms < 100 ? 1 : 0) + QStringLiteral(" ms");
}

double Megabytes(qint64 kb)
{
    // Divides by 1024, so 2048 kB gives 2.0 MB.
    return double(kb) / 1024;
}

QString Count(qint64 value)
{
    // A negative count, such as FormResult's -1 default, prints as "-". Other counts use the C
    // locale, so the text does not depend on the machine's settings.
    return value < 0 ? QStringLiteral("-") : QLocale::c().toString(value);
}

// How many times slower the naive form was than ours: naive 120 ms and ours 40 ms give 3. The
// result is 0 when either side was not measured, or when ours is 0 and dividing would fail.
double Ratio(const ActionResult &result)
{
    if (!result.ours.measured() || !result.naive.measured() || result.ours.medianMs <= 0) {
        return 0;
    }
    return result.naive.medianMs / result.ours.medianMs;
}

QString RatioText(const ActionResult &result)
{
    const double ratio = Ratio(result);
    if (ratio <= 0) {
        return QStringLiteral("-");
    }
    // One decimal below 10 and none from 10 up: 3 gives "3.0x" and 12.4 gives "12x".
    return QStringLiteral("%1x").arg(ratio, 0, 'f', ratio < 10 ? 1 : 0);
}

// "5.93 ms (ours 1.4x)", or "-" for an action that only reads.
QString FloorText(const ActionResult &result)
{
    if (!result.action.floor.run) {
        return QStringLiteral("-");
    }
    // When the floor was not measured the ratio is 0, and only the floor's duration or state is
    // shown.
    const double ratio = result.floorRatio();
    if (ratio <= 0) {
        return Duration(result.floor);
    }
    return QStringLiteral("%1 (ours %2x)").arg(Duration(result.floor)).arg(ratio, 0, 'f', 1);
}

QString GoalText(const BenchAction &action)
{
    if (action.maxFloorRatio <= 0) {
        return action.goal;
    }
    // Example: maxFloorRatio 1.5 with goal "100 ms" gives "100 ms, 1.5x floor". A goal of "-"
    // gives just "1.5x floor".
    const QString floor = QStringLiteral("%1x floor").arg(action.maxFloorRatio);
    return action.goal == QLatin1String("-") ? floor : action.goal + QStringLiteral(", ") + floor;
}

QString PeakText(const FormResult &result)
{
    // Rounded to whole megabytes.
    return result.measured() ? QStringLiteral("%1 MB").arg(qRound(Megabytes(result.peakKb)))
                             : QStringLiteral("-");
}

// Rows fetched, records the engine read, rows changed: ours / naive.
QString Notes(const ActionResult &result)
{
    QStringList notes;
    // A pair is added only when at least one side was counted. The uncounted side then shows "-".
    const auto pair = [&](const QString &label, qint64 ours, qint64 naive) {
        if (ours >= 0 || naive >= 0) {
            notes << QStringLiteral("%1 %2 / %3").arg(label, Count(ours), Count(naive));
        }
    };
    const FormResult &ours = result.ours;
    const FormResult &naive = result.naive;
    pair(QStringLiteral("rows"), ours.measured() ? ours.rowsFetched : -1,
         naive.measured() ? naive.rowsFetched : -1);
    // Records read tell something only where the action reads rows.
    if (!notes.isEmpty()) {
        pair(QStringLiteral("reads"), ours.measured() ? ours.engineReads : -1,
             naive.measured() ? naive.engineReads : -1);
    }
    pair(QStringLiteral("updated"), ours.measured() ? ours.rowsChanged : -1,
         naive.measured() ? naive.rowsChanged : -1);
    // Growth is shown only for actions that set a growth goal.
    if (result.action.maxGrowthMb > 0 && ours.measured()) {
        notes << QStringLiteral("grew %1 MB").arg(Megabytes(ours.growthKb), 0, 'f', 1);
    }
    return notes.join(QStringLiteral("; "));
}

QString Csv(const QString &text)
{
    // Doubles each inner quote and wraps the field in quotes, so commas and quotes inside a title
    // stay in one CSV field.
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString StateName(const FormResult &result)
{
    switch (result.state) {
    case FormResult::State::Measured:
        return QStringLiteral("measured");
    case FormResult::State::Pending:
        return QStringLiteral("pending");
    case FormResult::State::Skipped:
        return QStringLiteral("skipped");
    case FormResult::State::Failed:
        break;
    }
    // Failed is handled after the switch, so any state not listed above also reads "failed".
    return QStringLiteral("failed");
}

} // namespace

QString FormResult::toLine() const
{
    // Seven space-separated fields in the order fromLine reads them. The time keeps four decimals.
    return QStringLiteral("RESULT %1 %2 %3 %4 %5 %6 %7")
        .arg(medianMs, 0, 'f', 4)
        .arg(runs)
        .arg(peakKb)
        .arg(growthKb)
        .arg(engineReads)
        .arg(rowsFetched)
        .arg(rowsChanged);
}

FormResult FormResult::fromLine(const QString &line)
{
    // Only the text after the last newline is parsed, so anything printed before the final line is
    // ignored. A field that fails to convert reads as 0; it does not make the result failed.
    const QStringList parts = line.section(QLatin1Char('\n'), -1).split(QLatin1Char(' '));
    if (parts.size() != 8 || parts.at(0) != QLatin1String("RESULT")) {
        return failed();
    }
    FormResult result;
    result.state = State::Measured;
    result.medianMs = parts.at(1).toDouble();
    result.runs = parts.at(2).toInt();
    result.peakKb = parts.at(3).toLongLong();
    result.growthKb = parts.at(4).toLongLong();
    result.engineReads = parts.at(5).toLongLong();
    result.rowsFetched = parts.at(6).toLongLong();
    result.rowsChanged = parts.at(7).toLongLong();
    return result;
}

double ActionResult::floorRatio() const
{
    // Example: ours 6 ms against a floor of 4 ms gives 1.5.
    if (!ours.measured() || !floor.measured() || floor.medianMs <= 0) {
        return 0;
    }
    return ours.medianMs / floor.medianMs;
}

QString ActionResult::met() const
{
    if (ours.state == FormResult::State::Pending) {
        return QStringLiteral("pending");
    }
    // A result that was not measured meets nothing; it reports its state instead.
    if (!ours.measured()) {
        return StateName(ours);
    }
    QStringList missed;
    bool anyGoal = false;
    if (action.goalMs > 0) {
        anyGoal = true;
        if (ours.medianMs > action.goalMs) {
            missed << QStringLiteral("time");
        }
    }
    if (action.minRatio > 0) {
        anyGoal = true;
        if (Ratio(*this) < action.minRatio) {
            missed << QStringLiteral("ratio");
        }
    }
    if (action.maxFloorRatio > 0) {
        anyGoal = true;
        // A floor goal is also missed when the floor itself was not measured.
        if (!floor.measured() || floorRatio() > action.maxFloorRatio) {
            missed << QStringLiteral("floor");
        }
    }
    // The test is >= 0, so 0 is a real goal that any engine read misses. A negative value switches
    // the goal off.
    if (action.maxEngineReads >= 0) {
        anyGoal = true;
        if (ours.engineReads > action.maxEngineReads) {
            missed << QStringLiteral("reads");
        }
    }
    if (action.maxGrowthMb > 0) {
        anyGoal = true;
        if (Megabytes(ours.growthKb) > action.maxGrowthMb) {
            missed << QStringLiteral("growth");
        }
    }
    // The memory goal applies to every action but does not set anyGoal. An action with no goals of
    // its own therefore shows only "-" or "no (memory)".
    if (Megabytes(ours.peakKb) > PeakMemoryGoalMb) {
        missed << QStringLiteral("memory");
    }
    if (!missed.isEmpty()) {
        return QStringLiteral("no (%1)").arg(missed.join(QStringLiteral(", ")));
    }
    return anyGoal ? QStringLiteral("yes") : QStringLiteral("-");
}

QString ResultsMarkdown(const QList<ActionResult> &results)
{
    // These eleven columns must match the eleven placeholders filled for each row below.
    QString text = QStringLiteral(
        "| Action | Via | Ours | Naive | Ratio | Floor | Goal | Met? | Peak memory ours / naive "
        "| Rows, reads (ours / naive) |\n"
        "|---|---|---|---|---|---|---|---|---|---|\n");
    for (const ActionResult &result : results) {
        // The first arg() fills %1 to %9. That leaves %10 and %11 as the lowest placeholders,
        // which the second arg() fills.
        text +=
            QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7 | %8 | %9 / %10 | %11 |\n")
                .arg(result.action.title,
                     result.action.server ? QStringLiteral("server") : QStringLiteral("embedded"),
                     Duration(result.ours), Duration(result.naive), RatioText(result),
                     FloorText(result), GoalText(result.action), result.met(),
                     PeakText(result.ours))
                .arg(PeakText(result.naive), Notes(result));
    }
    text += QStringLiteral("\nGoal for every action of ours as well: peak memory under %1 MB. "
                           "Floor: the same rows written by the fewest statements in one "
                           "transaction, values worked out beforehand.\n")
                .arg(PeakMemoryGoalMb);
    QStringList remarks;
    for (const ActionResult &result : results) {
        // Server rows are left out, so an action measured both ways lists its remark once.
        if (!result.action.remark.isEmpty() && !result.action.server) {
            remarks << QStringLiteral("- %1: %2").arg(result.action.title, result.action.remark);
        }
    }
    if (!remarks.isEmpty()) {
        text += QLatin1Char('\n') + remarks.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }
    return text;
}

QString ResultsCsv(const QList<ActionResult> &results)
{
    QString text = QStringLiteral(
        "key,action,via,ours_state,ours_ms,ours_runs,naive_state,naive_ms,naive_runs,ratio,"
        "goal,met,ours_peak_mb,naive_peak_mb,ours_growth_mb,ours_rows,naive_rows,ours_reads,"
        "naive_reads,ours_updated,naive_updated,floor_state,floor_ms,floor_runs,ours_to_floor\n");
    for (const ActionResult &result : results) {
        const FormResult &ours = result.ours;
        const FormResult &naive = result.naive;
        // One field per header column, all 25 in header order. Times and megabytes of results that
        // were not measured stay blank, while counts are written as they are, including -1.
        QStringList fields = {
            result.action.key,
            Csv(result.action.title),
            result.action.server ? QStringLiteral("server") : QStringLiteral("embedded"),
            StateName(ours),
            ours.measured() ? QString::number(ours.medianMs, 'f', 3) : QString(),
            QString::number(ours.runs),
            StateName(naive),
            naive.measured() ? QString::number(naive.medianMs, 'f', 3) : QString(),
            QString::number(naive.runs),
            Ratio(result) > 0 ? QString::number(Ratio(result), 'f', 2) : QString(),
            Csv(result.action.goal),
            Csv(result.met()),
            ours.measured() ? QString::number(Megabytes(ours.peakKb), 'f', 1) : QString(),
            naive.measured() ? QString::number(Megabytes(naive.peakKb), 'f', 1) : QString(),
            ours.measured() ? QString::number(Megabytes(ours.growthKb), 'f', 1) : QString(),
            QString::number(ours.rowsFetched),
            QString::number(naive.rowsFetched),
            QString::number(ours.engineReads),
            QString::number(naive.engineReads),
            QString::number(ours.rowsChanged),
            QString::number(naive.rowsChanged),
            result.action.floor.run ? StateName(result.floor) : QStringLiteral("none"),
            result.floor.measured() ? QString::number(result.floor.medianMs, 'f', 3) : QString(),
            QString::number(result.floor.runs),
            result.floorRatio() > 0 ? QString::number(result.floorRatio(), 'f', 2) : QString()};
        text += fields.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    return text;
}

bool WriteText(const QString &path, const QString &text)
{
    // Creates any missing parent folders first. If that fails, the error shows up as open()
    // returning false. Text mode converts line endings on platforms that use CRLF.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        return false;
    }
    return file.write(text.toUtf8()) >= 0;
}
