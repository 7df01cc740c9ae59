/*
 * Gives the bills windows a day/month/year date picker with a calendar that starts at today, and a
 * wrapper that turns a BillRefused into an information message and a false result.
 */
#include "accounts/billwidgets.h"

#include "accounts/billoperations.h"
#include "ui/dialogs.h"

#include <QDateEdit>
#include <QPushButton>

QDateEdit *DatePicker(QWidget *parent, const char *name)
{
    auto *picker = new QDateEdit(QDate::currentDate(), parent);
    picker->setObjectName(QLatin1String(name));
    picker->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    picker->setCalendarPopup(true);
    return picker;
}

// Only BillRefused is caught; any other exception propagates to the caller.
bool TellRefusal(const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (const BillRefused &refused) {
        Dialogs().information(refused.message());
    }
    return false;
}
