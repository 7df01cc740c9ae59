/*
 * Keeps a map from names to window factories, filled by SC_REGISTER_WINDOW from static
 * initialisers, and opens a registered window modally by name.
 */
#include "ui/windowregistry.h"

#include "ui/windowsetup.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QMap>

#include <memory>

namespace {
// Filled by static initialisers of other files: built on first use.
QMap<QString, RegisteredWindow> &registry()
{
    // A function-local static, so the map exists before any other file's static initialiser calls
    // add.
    static QMap<QString, RegisteredWindow> windows;
    return windows;
}
} // namespace

bool WindowRegistry::add(const QString &name, const QString &className, WindowFactory create)
{
    registry().insert(name, RegisteredWindow{name, className, std::move(create)});
    return true;
}

bool WindowRegistry::remove(const QString &name)
{
    return registry().remove(name) > 0;
}

bool WindowRegistry::has(const QString &name)
{
    return registry().contains(name);
}

const RegisteredWindow *WindowRegistry::find(const QString &name)
{
    const auto found = registry().constFind(name);
    return found == registry().constEnd() ? nullptr : &found.value();
}

QList<RegisteredWindow> WindowRegistry::all()
{
    return registry().values();
}

bool WindowRegistry::openModal(const QString &name)
{
    const RegisteredWindow *entry = find(name);
    if (!entry) {
        return false;
    }
    const std::unique_ptr<QWidget> window(entry->create());
    // A null or refused window still counts as handled: true only means the name was registered.
    if (!window || WasRefused(window.get())) {
        return true;
    }
    if (auto *dialog = qobject_cast<QDialog *>(window.get())) {
        dialog->exec();
        return true;
    }
    // A window that is no dialog: modal all the same, until it closes.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    while (window->isVisible()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}
