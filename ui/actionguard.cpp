#include "ui/actionguard.h"

#include "data/database.h"
#include "ui/dialogs.h"

namespace {
// Wherever windows are, an error after a commit is shown like any other.
const bool afterCommitErrorsShown = [] {
    SetAfterCommitErrorHandler([](const QString &message) { Dialogs().error(message); });
    return true;
}();
} // namespace

bool RunGuarded(const std::function<void()> &action)
{
    const std::optional<QString> failure = FailureOf(action);
    if (failure) {
        Dialogs().error(*failure);
    }
    return !failure;
}
