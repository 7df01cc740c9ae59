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
// The same; no level leaves NIVEL empty, as the users window stores an empty box.
int AddUser(Connection &connection, const QString &name, const QString &password,
            std::optional<int> level);
// Changes name and level; the password only when a new one is given.
void UpdateUser(Connection &connection, int id, const QString &name,
                const std::optional<QString> &newPassword, std::optional<int> level);
void DeleteUser(Connection &connection, int id);
// The user with that name and password, or nothing.
std::optional<UserRecord> CheckLogin(Connection &connection, const QString &name,
                                     const QString &password);
int UserCount(Connection &connection);
