#pragma once
// Bills for the demonstration database: open, overdue, paid and part-paid
// bills of both kinds, a series in instalments, a fixed expense and the
// late-fee rates, with due dates around today so the agenda has work.

#include <QDate>

class Connection;

void FillAccountsDemoData(Connection &connection, const QDate &today = QDate::currentDate());
