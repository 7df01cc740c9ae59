#pragma once
// Small pieces the bills windows share: date pickers, and how a refused
// settlement is told.

#include "ui/windowsetup.h"

#include <QString>

#include <functional>

class QDateEdit;
class QPushButton;
class QWidget;

// Day/month/year with a calendar, today to start with.
QDateEdit *DatePicker(QWidget *parent, const char *name);
// Runs the action; a refusal (BillRefused) is told as a message, not as an
// error, and gives false. Other errors go on to the action's guard.
bool TellRefusal(const std::function<void()> &action);
