// Photographs the windows of the program on a database (the demo one, as
// scripts/screenshots.sh makes it): the login, the main window and every
// window registered with SC_REGISTER_WINDOW, each into NAME.png.
//
//   sistema-comercial-screenshots --bd DIR OUTPUT_FOLDER [CLASS...]

#include "app/mainwindow.h"
#include "app/shareddatasets.h"
#include "data/datafolder.h"
#include "data/dmconexao.h"
#include "data/loggeduser.h"
#include "data/maindatabase.h"
#include "ui/scripteddialogs.h"
#include "ui/windowregistry.h"
#include "users/loginwindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QStyleFactory>
#include <QTextStream>

#include <memory>

namespace {

// One stdout stream shared by every call, so file names and error lines come out in order. shoot
// flushes it after each window.
QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

// Lets the window lay itself out and paint before it is photographed.
void settle()
{
    // Spins the event loop for about 300 ms, each processEvents call taking at most 50 ms. Queued
    // layout and paint events thus run before grab().
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 300) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
}

// An empty class list means every window is taken.
bool wanted(const QStringList &only, const QString &className)
{
    return only.isEmpty() || only.contains(className);
}

void shoot(QWidget *window, const QString &folder, const QString &name)
{
    window->show();
    settle();
    // Files go to FOLDER/NAME.png. A failed save is reported on stdout and the run goes on.
    const QString file = QDir(folder).filePath(name + QStringLiteral(".png"));
    if (window->grab().save(file)) {
        out() << file << "\n";
    } else {
        out() << "não foi possível gravar " << file << "\n";
    }
    out().flush();
    window->hide();
}

// The user with the highest NIVEL, the lowest ID among ties; 0 when no user has a positive ID.
int highestLevelUser(Connection &connection)
{
    return SelectValue(connection, QStringLiteral("select first 1 ID from USUARIO where ID > 0 "
                                                  "order by NIVEL desc, ID"))
        .toInt();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    DataFolder::initialise(QApplication::arguments());
    // Removes the first "--bd" and the value after it, or only "--bd" when it is last. rest then
    // holds the output folder followed by the class names.
    QStringList rest = QApplication::arguments().mid(1);
    for (qsizetype i = 0; i < rest.size(); ++i) {
        if (rest.at(i) == QLatin1String("--bd")) {
            rest.remove(i, qMin<qsizetype>(2, rest.size() - i));
            break;
        }
    }
    // With no output folder it prints the usage and exits with 2. A database failure below exits
    // with 1.
    if (rest.isEmpty()) {
        QTextStream(stderr) << "uso: sistema-comercial-screenshots --bd PASTA SAIDA [CLASSE...]\n";
        return 2;
    }
    const QString folder = rest.takeFirst();
    QDir().mkpath(folder);
    const QStringList only = rest;

    // Boxes a window shows while it opens are answered no and not drawn.
    ScriptedDialogService dialogs;
    Connection conexao;
    DMconexao module(conexao);
    try {
        OpenMainDatabase(conexao, MainConnectionParams());
        DeclareAllSharedDatasets(module);
        module.openAtCreation();
    } catch (const DbError &error) {
        QTextStream(stderr) << error.message() << "\n";
        return 1;
    }

    // The login window is taken before a user is logged in. The main window and the registered
    // windows are taken after SetLoggedUser.
    if (wanted(only, QStringLiteral("TfrmSenha"))) {
        TfrmSenha login;
        shoot(&login, folder, QStringLiteral("TfrmSenha"));
    }
    SetLoggedUser(highestLevelUser(conexao));
    if (wanted(only, QStringLiteral("TfrmPrincipal"))) {
        TfrmPrincipal principal;
        principal.resize(1024, 640);
        shoot(&principal, folder, QStringLiteral("TfrmPrincipal"));
    }
    // Each window is built, shot and destroyed in turn. A null window is skipped, and an exception
    // is printed with the class name while the run goes on.
    for (const RegisteredWindow &entry : WindowRegistry::all()) {
        if (!wanted(only, entry.className)) {
            continue;
        }
        try {
            const std::unique_ptr<QWidget> window(entry.create());
            if (window) {
                shoot(window.get(), folder, entry.className);
            }
        } catch (const std::exception &error) {
            out() << entry.className << ": " << QString::fromUtf8(error.what()) << "\n";
        }
    }
    return 0;
}
