#pragma once
#include "data/database.h"

#include <optional>

struct UserRecord
{
    int id = 0;
    QString name;
    int level = 0;
};

// Inserts a user with the password stored as a salted hash; gives its ID.
int AddUser(Connection &connection, const QString &name, const QString &password, int level);
// The user with that name and password, or nothing.
std::optional<UserRecord> CheckLogin(Connection &connection, const QString &name,
                                     const QString &password);
int UserCount(Connection &connection);
