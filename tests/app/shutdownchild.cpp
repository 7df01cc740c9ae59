// A workstation in the middle of a long action: commits a few rows, then
// writes row after row in one action until told to end. Prints "ready" once
// the long action is under way, and what ended it.
#include "data/database.h"
#include "data/shutdownsignal.h"
#include "tests/support/testdatabase.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        return 2;
    }
    Connection connection;
    connection.open(TestDatabase::embeddedParams(QString::fromLocal8Bit(argv[1])));
    InstallShutdownSignals([] { QCoreApplication::exit(0); });
    QTimer::singleShot(0, [&connection] {
        RunAction(connection, [&connection] {
            for (int id = 1; id <= 10; ++id) {
                ExecSql(connection,
                        QStringLiteral("insert into CAT_FORN (ID, CATEGORIA) "
                                       "values (?, 'antes')"),
                        {id});
            }
        });
        try {
            RunAction(connection, [&connection] {
                for (int id = 11; id < 10000000; ++id) {
                    ExecSql(connection,
                            QStringLiteral("insert into CAT_FORN (ID, CATEGORIA) "
                                           "values (?, 'durante')"),
                            {id});
                    if (id == 500) {
                        std::puts("ready");
                        std::fflush(stdout);
                    }
                }
            });
            std::puts("finished");
        } catch (const DbError &error) {
            std::puts(error.message().toUtf8().constData());
        }
        std::fflush(stdout);
    });
    return QCoreApplication::exec();
}
