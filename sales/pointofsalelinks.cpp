/*
 * Holds the point-of-sale link set and opens windows of other folders by the class name they were
 * registered under. The lookup scans WindowRegistry::all(); IsWindowRegistered and
 * OpenRegisteredWindow build on it, and the cheque helpers build on those. OpenRegisteredWindow
 * owns each window it creates and deletes it on return, so a window that is not a dialog is held
 * on screen by a local event loop until it hides.
 */
#include "sales/pointofsalelinks.h"

#include "ui/windowregistry.h"
#include "ui/windowsetup.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QLineEdit>

#include <memory>

PointOfSaleLinkSet &PointOfSaleLinks()
{
    // Filled by static initialisers of other files: built on first use.
    static PointOfSaleLinkSet links;
    return links;
}

namespace {

// Linear scan: the first entry with a matching class name wins, so a later entry registered under
// the same name is never reached.
std::optional<RegisteredWindow> registered(const QString &className)
{
    for (const RegisteredWindow &window : WindowRegistry::all()) {
        if (window.className == className) {
            return window;
        }
    }
    return std::nullopt;
}

} // namespace

bool IsWindowRegistered(const QString &className)
{
    return registered(className).has_value();
}

bool OpenRegisteredWindow(const QString &className, const std::function<void(QWidget *)> &prepare)
{
    const std::optional<RegisteredWindow> entry = registered(className);
    if (!entry) {
        return false;
    }
    // The unique_ptr deletes the window on every return path, which is why WA_DeleteOnClose is
    // switched off below: closing must only hide it.
    const std::unique_ptr<QWidget> window(entry->create());
    if (!window || WasRefused(window.get())) {
        return false;
    }
    if (prepare) {
        prepare(window.get());
    }
    if (auto *dialog = qobject_cast<QDialog *>(window.get())) {
        dialog->exec();
        return true;
    }
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    // Handles events until the window hides, so the call returns only after the user is done, as
    // exec does for dialogs.
    while (window->isVisible()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

bool ChequeRegistrationAvailable()
{
    return IsWindowRegistered(QStringLiteral("TfrmCaCheque"));
}

void OpenChequeRegistration(const QString &total, const QString &name, int customerId)
{
    OpenRegisteredWindow(QStringLiteral("TfrmCaCheque"), [&](QWidget *window) {
        if (auto *launch = window->findChild<QCheckBox *>(QStringLiteral("CheckBox1"))) {
            launch->setChecked(true);
        }
        if (auto *amount = window->findChild<QLineEdit *>(QStringLiteral("Edit8"))) {
            amount->setText(total);
        }
        auto *holder = window->findChild<QLineEdit *>(QStringLiteral("Edit5"));
        if (holder && !name.isEmpty()) {
            holder->setText(name);
        }
        // The responsible pair is filled only for a registered customer, an ID above 0 with a
        // name; any of these boxes missing from the window is skipped.
        if (customerId <= 0 || name.isEmpty()) {
            return;
        }
        auto *responsible = window->findChild<QLineEdit *>(QStringLiteral("Edit6"));
        auto *responsibleId = window->findChild<QLineEdit *>(QStringLiteral("Edit7"));
        if (responsible && responsibleId) {
            responsible->setText(name);
            responsibleId->setText(QString::number(customerId));
        }
    });
}
