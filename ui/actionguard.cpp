#include "ui/actionguard.h"

#include "data/database.h"
#include "ui/dialogs.h"

#include <exception>

namespace {
// Wherever windows are, an error after a commit is shown like any other.
const bool afterCommitErrorsShown = [] {
    SetAfterCommitErrorHandler([](const QString &message) { Dialogs().error(message); });
    return true;
}();
} // namespace

bool RunGuarded(const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (const DbError &error) {
        Dialogs().error(error.message());
    } catch (const std::exception &error) {
        Dialogs().error(QString::fromUtf8(error.what()));
    } catch (...) {
        Dialogs().error(QStringLiteral("Erro inesperado: a operação não foi concluída."));
    }
    return false;
}
