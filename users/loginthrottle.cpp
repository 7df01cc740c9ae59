/*
 * Slows down repeated failed logins for each typed name through a LOGIN_FALHAS row holding the
 * failure count and the time of the last failure. failed() raises the count inside RunAction and
 * gives the delay now owed. secondsToWait() sets that delay against the time elapsed on the
 * database clock. succeeded() deletes the row.
 */
#include "users/loginthrottle.h"

#include "data/sharedops.h"

#include <algorithm>

namespace {
constexpr int FreeTries = 3;
constexpr int LongestWait = 30;
// What the table keeps of a typed name.
constexpr int NameLength = 60;

QString storedName(const QString &name)
{
    return name.left(NameLength);
}
} // namespace

int LoginThrottle::delayAfter(int failures)
{
    if (failures < FreeTries) {
        return 0;
    }
    // 1, 2, 4, 8 ... seconds, at most half a minute.
    const int doublings = std::min(failures - FreeTries, 5);
    return std::min(1 << doublings, LongestWait);
}

int LoginThrottle::secondsToWait(Connection &connection, const QString &name)
{
    // The database's clock, the same for every workstation.
    SqlQuery query(connection);
    query.exec(QStringLiteral("select FALHAS, datediff(millisecond from ULTIMA to "
                              "current_timestamp) from LOGIN_FALHAS where USUARIO = ?"),
               {storedName(name)});
    if (!query.next()) {
        return 0;
    }
    const int failures = query.value(0).toInt();
    // A negative difference is clamped to zero, so the wait is never longer than the full delay.
    const qint64 elapsed = std::max<qint64>(query.value(1).toLongLong(), 0);
    query.finish();
    const qint64 remaining = qint64(delayAfter(failures)) * 1000 - elapsed;
    // Whole seconds, rounded up: a try a moment too early still waits.
    return remaining > 0 ? int((remaining + 999) / 1000) : 0;
}

int LoginThrottle::failed(Connection &connection, const QString &name)
{
    int failures = 1;
    RunAction(connection, [&] {
        // Reset inside the action, so each run of it starts again from one failure.
        failures = 1;
        SqlQuery query(connection);
        // A day without tries starts the count again.
        query.exec(QStringLiteral("select ID, iif(ULTIMA < dateadd(-1 day to current_timestamp), "
                                  "0, FALHAS) from LOGIN_FALHAS where USUARIO = ? with lock"),
                   {storedName(name)});
        if (query.next()) {
            const int id = query.value(0).toInt();
            // A stored 2 from within the last day becomes 3; a count whose last failure is more
            // than a day old reads as 0 and becomes 1.
            failures = query.value(1).toInt() + 1;
            query.finish();
            ExecSql(connection,
                    QStringLiteral("update LOGIN_FALHAS set FALHAS = ?, "
                                   "ULTIMA = current_timestamp where ID = ?"),
                    {failures, id});
        } else {
            query.finish();
            // Names tried once and left alone do not pile up.
            ExecSql(connection,
                    QStringLiteral("delete from LOGIN_FALHAS "
                                   "where ULTIMA < dateadd(-1 day to current_timestamp)"));
            ExecSql(connection,
                    QStringLiteral("insert into LOGIN_FALHAS (ID, USUARIO, FALHAS, ULTIMA) "
                                   "values (?, ?, 1, current_timestamp)"),
                    {NextId(connection, QStringLiteral("LOGIN_FALHAS")), storedName(name)});
        }
    });
    // Taken from the count just written, so the caller learns the wait straight away.
    return delayAfter(failures);
}

void LoginThrottle::succeeded(Connection &connection, const QString &name)
{
    // Only this name's row goes; other names keep their counts.
    ExecSql(connection, QStringLiteral("delete from LOGIN_FALHAS where USUARIO = ?"),
            {storedName(name)});
}
