#include "users/userdata.h"

#include "data/sharedops.h"
#include "users/passwordhash.h"

int AddUser(Connection &connection, const QString &name, const QString &password, int level)
{
    int id = 0;
    const QString hash = HashPassword(password);
    RunAction(connection, [&] {
        id = NextId(connection, QStringLiteral("USUARIO"));
        ExecSql(connection,
                QStringLiteral("insert into USUARIO (ID, USUARIO, SENHA, NIVEL) values (?,?,?,?)"),
                {id, name, hash, level});
    });
    return id;
}

std::optional<UserRecord> CheckLogin(Connection &connection, const QString &name,
                                     const QString &password)
{
    SqlQuery query(connection);
    query.exec(QStringLiteral("select ID, USUARIO, SENHA, NIVEL from USUARIO where USUARIO = ? "
                              "and ID > 0 order by ID"),
               {name});
    while (query.next()) {
        if (VerifyPassword(password, query.value(2).toString())) {
            return UserRecord{query.value(0).toInt(), query.value(1).toString(),
                              query.value(3).toInt()};
        }
    }
    return std::nullopt;
}

int UserCount(Connection &connection)
{
    return SelectValue(connection, QStringLiteral("select count(*) from USUARIO where ID > 0"))
        .toInt();
}
