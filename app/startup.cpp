#include "app/startup.h"

#include "app/mainwindow.h"
#include "app/shareddatasets.h"
#include "data/datafolder.h"
#include "data/dmconexao.h"
#include "data/maindatabase.h"
#include "ui/dialogs.h"
#include "users/loginwindow.h"

#include <QApplication>

int RunProgram(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(ProgramTitle());
    QApplication::setApplicationVersion(QStringLiteral("1.5"));
    InstallStandardTranslations();
    DataFolder::initialise(QApplication::arguments());
    QtDialogService dialogs;
    SetDialogService(&dialogs);

    Connection conexao;
    DMconexao module(conexao);
    try {
        OpenMainDatabase(conexao, MainConnectionParams());
        DeclareAllSharedDatasets(module);
        module.openAtCreation();
    } catch (const DbError &error) {
        // Nothing can work without the database: say why and stop.
        dialogs.error(error.message());
        return 1;
    }
    OpenMainWindowAfterLogin();
    return RunLogin(module);
}
