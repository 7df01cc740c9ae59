#include "data/maindatabase.h"

#include "data/configini.h"
#include "data/datafolder.h"
#include "data/schema.h"

#include <QFile>
#include <QRegularExpression>

namespace {
// "host:path", but not a Windows drive such as C:/BD/DADOS.FDB.
bool namesServer(const QString &database)
{
    static const QRegularExpression pattern(QStringLiteral("^[^:/\\\\]{2,}:.+$"));
    return pattern.match(database).hasMatch();
}
} // namespace

ConnectionParams MainConnectionParams()
{
    ConnectionParams params;
    params.user = QStringLiteral("SYSDBA");
    params.password = DatabasePassword();
    const QString server = ConfigServerDatabase().trimmed();
    params.database =
        namesServer(server) ? server : DataFolder::filePath(QStringLiteral("DADOS.FDB"));
    return params;
}

void OpenMainDatabase(Connection &connection, const ConnectionParams &params)
{
    if (!namesServer(params.database) && !QFile::exists(params.database)) {
        CreateDatabaseWithSchema(params);
    }
    connection.open(params);
    ApplyMigrations(connection);
}
