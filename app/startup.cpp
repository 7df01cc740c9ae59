#include "app/startup.h"

#include "app/mainwindow.h"
#include "app/shareddatasets.h"
#include "data/configini.h"
#include "data/datafolder.h"
#include "data/dmconexao.h"
#include "data/embeddedengine.h"
#include "data/maindatabase.h"
#include "data/shutdownsignal.h"
#include "ui/dialogs.h"
#include "users/loginwindow.h"

#include <QApplication>
#include <QPointer>
#include <QProgressDialog>

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <unistd.h>

namespace {

// SIGTERM or SIGINT: an action in progress has already rolled back at its
// next statement; the windows go without their questions and the program
// ends. Should anything still hold the event loop, it ends anyway.
void endOnSignal()
{
    WriteLoggedLevel(0);
    for (QWidget *window : QApplication::topLevelWidgets()) {
        window->hide();
    }
    QCoreApplication::exit(0);
    std::thread([] {
        std::this_thread::sleep_for(std::chrono::seconds(10));
        ::_exit(1);
    }).detach();
}

// Windows the program made on the heap and nobody closed (after a signal):
// gone while the data module they use still exists.
void deleteRemainingWindows()
{
    QList<QPointer<QWidget>> remaining;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        remaining << window;
    }
    for (const QPointer<QWidget> &window : remaining) {
        if (window && !window->parentWidget()) {
            delete window.data();
        }
    }
}

} // namespace

int RunProgram(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(ProgramTitle());
    QApplication::setApplicationVersion(QStringLiteral("1.5"));
    InstallStandardTranslations();
    QtDialogService dialogs;
    SetDialogService(&dialogs);
    return RunStartup(QApplication::arguments());
}

int RunStartup(const QStringList &arguments)
{
    DataFolder::initialise(arguments);
    PrepareEmbeddedEngine();
    Connection conexao;
    DMconexao module(conexao);
    // An upgrade of a large database takes seconds: say what is happening.
    std::unique_ptr<QProgressDialog> upgrading;
    const auto showUpgrade = [&upgrading](const QString &step) {
        if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
            return;
        }
        if (!upgrading) {
            upgrading = std::make_unique<QProgressDialog>();
            upgrading->setWindowTitle(ProgramTitle());
            upgrading->setCancelButton(nullptr);
            upgrading->setRange(0, 0);
            upgrading->setMinimumDuration(0);
        }
        upgrading->setLabelText(
            QStringLiteral("Atualizando o banco de dados para esta versão do programa.\n%1")
                .arg(step));
        upgrading->show();
        QCoreApplication::processEvents();
    };
    try {
        OpenMainDatabase(conexao, MainConnectionParams(), showUpgrade);
        upgrading.reset();
        DeclareAllSharedDatasets(module);
        module.openAtCreation();
    } catch (const DbError &error) {
        upgrading.reset();
        // Nothing can work without the database: say why and stop. The
        // terminal or the session log gets it too.
        std::fprintf(stderr, "%s\n", error.message().toLocal8Bit().constData());
        Dialogs().error(error.message());
        return 1;
    }
    // After the first attach, which is when the engine installs its own.
    InstallShutdownSignals(endOnSignal);
    OpenMainWindowAfterLogin();
    const int code = RunLogin(module);
    deleteRemainingWindows();
    return code;
}
