#pragma once
// A small, realistic sample for trying every window at once: users of each
// level with known passwords, the firm, sellers, customers, suppliers, cash
// types, products with colours and sizes, and a few finished sales.

#include "data/database.h"

#include <QList>

struct DemoUser
{
    QString name;
    QString password;
    int level = 0;
};

// The users FillDemoData creates, with their passwords.
const QList<DemoUser> &DemoUsers();

// Fills a new, empty database in one transaction.
void FillDemoData(Connection &connection);
