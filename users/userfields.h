#pragma once
// The boxes every user window has: the user name (Edit1) and the password
// (Edit2, masked, digits only).

#include <QString>

class QLineEdit;
class QWidget;

QLineEdit *CreateUserNameEdit(QWidget *parent);
QLineEdit *CreatePasswordEdit(QWidget *parent);
// Whatever the pattern refuses is discarded as it is typed.
void AcceptOnly(QLineEdit *edit, const QString &pattern);
