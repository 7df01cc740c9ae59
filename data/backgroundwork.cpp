/*
 * Keeps a registry of named worker threads behind one mutex. start refuses a name that is still
 * running. Otherwise it records an entry and launches a thread that opens its own connection, runs
 * the work and turns any exception into a message. When a done callback is given, the thread
 * queues it on the application object, then marks its entry finished. Finished threads are joined
 * and dropped whenever start or isRunning looks at the list, and waitForAll joins them all.
 */
#include "data/backgroundwork.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>

#include <atomic>
#include <list>
#include <thread>

namespace {

// Entries sit in a std::list because each thread keeps a reference to its own entry, and list
// nodes do not move when others are added or erased.
struct Running
{
    QString name;
    std::thread thread;
    std::atomic<bool> finished = false;
};

QMutex &lock()
{
    static QMutex mutex;
    return mutex;
}

std::list<Running> &running()
{
    static std::list<Running> list;
    return list;
}

// Threads that have ended are joined whenever the list is looked at.
void reapFinished()
{
    auto &list = running();
    for (auto it = list.begin(); it != list.end();) {
        // finished is the thread's last write, so this join waits at most for the lambda to
        // return.
        if (it->finished) {
            it->thread.join();
            it = list.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace

namespace BackgroundWork {

bool start(const QString &name, const ConnectionParams &params,
           std::function<void(Connection &)> work, QObject *context,
           std::function<void(const QString &error)> done)
{
    // The lock covers both the name check and the new entry, so two calls with the same name
    // cannot both start.
    QMutexLocker locker(&lock());
    reapFinished();
    for (const Running &entry : running()) {
        if (entry.name == name) {
            return false;
        }
    }
    Running &entry = running().emplace_back();
    entry.name = name;
    QPointer<QObject> receiver(context);
    entry.thread =
        std::thread([&entry, params, work = std::move(work), receiver, done = std::move(done)] {
            QString error;
            try {
                Connection connection;
                connection.open(params);
                work(connection);
            } catch (const DbError &failure) {
                error = failure.message();
            } catch (const std::exception &failure) {
                error = QString::fromUtf8(failure.what());
            } catch (...) {
                // Any other exception also becomes a message instead of leaving the thread.
                error = QStringLiteral("erro desconhecido");
            }
            // Told through the application, which outlives every window: the
            // context is only looked at on its own thread.
            if (done && QCoreApplication::instance()) {
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [receiver, done, error] {
                        // This is checked when the queued call runs, not when it is posted, so a
                        // context deleted in the meantime gets no call.
                        if (receiver) {
                            done(error);
                        }
                    },
                    Qt::QueuedConnection);
            }
            entry.finished = true;
        });
    return true;
}

bool isRunning(const QString &name)
{
    QMutexLocker locker(&lock());
    reapFinished();
    for (const Running &entry : running()) {
        if (entry.name == name) {
            return true;
        }
    }
    return false;
}

void waitForAll()
{
    // The lock is held while joining, so no new work can start until every thread has ended.
    QMutexLocker locker(&lock());
    for (Running &entry : running()) {
        entry.thread.join();
    }
    running().clear();
}

} // namespace BackgroundWork
