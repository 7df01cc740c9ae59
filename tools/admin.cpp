/*
 * Runs the admin command named by the arguments and returns its exit code.
 */
#include "tools/admincommands.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    return RunAdminCommand(application.arguments());
}
