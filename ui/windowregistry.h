#pragma once
// The windows the main menu (and the start-up) can open, by name. Each
// subsystem registers its windows in its own folder with one line:
//
//     SC_REGISTER_WINDOW("Vendas/Ponto de Vendas - Rápido", TfrmPontoVendas);
//
// A menu item's name is its menu and its caption without the access letter
// ("Estoque/Controle de Estoque"); windows opened from elsewhere use their
// class name ("TAgendaPag", "TfrmListaAniversariante"). The menu shows an
// item only when its window is registered. Registered windows are also what
// the screenshot tool photographs.

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

using WindowFactory = std::function<QWidget *()>;

struct RegisteredWindow
{
    QString name;
    QString className;
    WindowFactory create;
};

class WindowRegistry
{
public:
    // Gives true so it can initialise a static; a second window under the
    // same name replaces the first.
    static bool add(const QString &name, const QString &className, WindowFactory create);
    static bool remove(const QString &name);
    static bool has(const QString &name);
    static const RegisteredWindow *find(const QString &name);
    static QList<RegisteredWindow> all();

    // Creates the window, shows it modally unless its set-up refused it
    // (RequireLevel) and frees it when it closes. False when nothing is
    // registered under the name.
    static bool openModal(const QString &name);
};

#define SC_REGISTRY_CONCAT_INNER(a, b) a##b
#define SC_REGISTRY_CONCAT(a, b) SC_REGISTRY_CONCAT_INNER(a, b)
// Registers a window class whose constructor needs no arguments.
#define SC_REGISTER_WINDOW(name, Class)                                                           \
    static const bool SC_REGISTRY_CONCAT(scWindowRegistered, __LINE__) = WindowRegistry::add(     \
        QStringLiteral(name), QStringLiteral(#Class), []() -> QWidget * { return new Class(); })
