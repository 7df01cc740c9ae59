/*
 * Factories for the user name and password boxes that every user window shares, with fixed object
 * names and limits, plus a helper that attaches a regular-expression validator.
 */
#include "users/userfields.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

QLineEdit *CreateUserNameEdit(QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("Edit1"));
    // Names longer than 30 characters cannot be typed.
    edit->setMaxLength(30);
    return edit;
}

QLineEdit *CreatePasswordEdit(QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("Edit2"));
    edit->setEchoMode(QLineEdit::Password);
    // Every style has its own mask character; the users know the "*".
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    // Passwords are numeric.
    AcceptOnly(edit, QStringLiteral("[0-9]*"));
    return edit;
}

void AcceptOnly(QLineEdit *edit, const QString &pattern)
{
    // The validator is parented to the edit, so it is deleted together with it.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
}
