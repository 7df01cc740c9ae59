/*
 * Reads and writes the USUARIO table: adding, updating and deleting users, counting them and
 * checking a login. Passwords are written only as hashes from HashPassword, which are computed
 * before RunAction starts. CheckLogin fetches every row with the typed name and tries the password
 * against each one in ID order, returning the first that matches.
 */
#include "users/userdata.h"

#include "data/sharedops.h"
#include "users/passwordhash.h"

int AddUser(Connection &connection, const QString &name, const QString &password, int level)
{
    // The int overload forwards to the optional one, always with a level.
    return AddUser(connection, name, password, std::optional<int>(level));
}

int AddUser(Connection &connection, const QString &name, const QString &password,
            std::optional<int> level)
{
    int id = 0;
    const QString hash = HashPassword(password);
    RunAction(connection, [&] {
        // The ID is taken inside the same action as the insert.
        id = NextId(connection, QStringLiteral("USUARIO"));
        ExecSql(connection,
                QStringLiteral("insert into USUARIO (ID, USUARIO, SENHA, NIVEL) values (?,?,?,?)"),
                {id, name, hash, level ? QVariant(*level) : QVariant()});
    });
    return id;
}

void UpdateUser(Connection &connection, int id, const QString &name,
                const std::optional<QString> &newPassword, std::optional<int> level)
{
    // A missing level writes NULL, which clears any stored level.
    const QVariant nivel = level ? QVariant(*level) : QVariant();
    const QString hash = newPassword ? HashPassword(*newPassword) : QString();
    RunAction(connection, [&] {
        // Without a new password the SENHA column is left as it is.
        if (newPassword) {
            ExecSql(connection,
                    QStringLiteral("update USUARIO set USUARIO = ?, SENHA = ?, NIVEL = ? "
                                   "where ID = ?"),
                    {name, hash, nivel, id});
        } else {
            ExecSql(connection,
                    QStringLiteral("update USUARIO set USUARIO = ?, NIVEL = ? where ID = ?"),
                    {name, nivel, id});
        }
    });
}

void DeleteUser(Connection &connection, int id)
{
    ExecSql(connection, QStringLiteral("delete from USUARIO where ID = ?"), {id});
}

std::optional<UserRecord> CheckLogin(Connection &connection, const QString &name,
                                     const QString &password)
{
    SqlQuery query(connection);
    query.exec(QStringLiteral("select ID, USUARIO, SENHA, NIVEL from USUARIO where USUARIO = ? "
                              "and ID > 0 order by ID"),
               {name});
    bool known = false;
    while (query.next()) {
        known = true;
        // When several rows share the name, each hash is tried in turn and the first match wins.
        if (VerifyPassword(password, query.value(2).toString())) {
            return UserRecord{query.value(0).toInt(), query.value(1).toString(),
                              query.value(3).toInt()};
        }
    }
    // An unknown name costs the same check, so the time tells nothing.
    if (!known) {
        // The empty stored text does not parse, so VerifyPassword spends its one dummy derivation.
        VerifyPassword(password, QString());
    }
    return std::nullopt;
}

int UserCount(Connection &connection)
{
    // A count of zero makes the login window treat the next login as the first user.
    return SelectValue(connection, QStringLiteral("select count(*) from USUARIO where ID > 0"))
        .toInt();
}
