#include "data/schema.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

static void initMigrationResources()
{
    Q_INIT_RESOURCE(migrations);
}

QList<Migration> AllMigrations()
{
    initMigrationResources();
    static const QRegularExpression pattern(QStringLiteral("^(\\d+)_.*\\.sql$"));
    QList<Migration> result;
    const QDir folder(QStringLiteral(":/migrations"));
    for (const QString &file : folder.entryList({QStringLiteral("*.sql")}, QDir::Files)) {
        const QRegularExpressionMatch match = pattern.match(file);
        if (!match.hasMatch()) {
            continue;
        }
        QFile source(folder.filePath(file));
        if (!source.open(QIODevice::ReadOnly)) {
            continue;
        }
        result.append({match.captured(1).toInt(), file, QString::fromUtf8(source.readAll())});
    }
    std::sort(result.begin(), result.end(),
              [](const Migration &a, const Migration &b) { return a.version < b.version; });
    return result;
}

QStringList SplitSqlScript(const QString &script)
{
    QStringList statements;
    QString current;
    const QStringList lines = script.split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("--"))) {
            continue;
        }
        current += raw + QLatin1Char('\n');
        if (line.endsWith(QLatin1Char(';'))) {
            QString statement = current.trimmed();
            statement.chop(1);
            statements << statement;
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty()) {
        statements << current.trimmed();
    }
    return statements;
}

static bool hasVersionTable(Connection &connection)
{
    const QVariant found = SelectValue(
        connection,
        QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = ?"),
        {QStringLiteral("SCHEMA_VERSION")});
    return found.toInt() > 0;
}

int SchemaVersion(Connection &connection)
{
    if (!hasVersionTable(connection)) {
        return 0;
    }
    return SelectValue(connection, QStringLiteral("select max(ID) from SCHEMA_VERSION")).toInt();
}

QStringList ApplyMigrations(Connection &connection)
{
    if (!hasVersionTable(connection)) {
        ExecSql(connection,
                QStringLiteral("create table SCHEMA_VERSION (ID integer not null "
                               "primary key, NAME varchar(100), APPLIED_AT timestamp)"));
    }
    const int current = SchemaVersion(connection);
    QStringList applied;
    for (const Migration &migration : AllMigrations()) {
        if (migration.version <= current) {
            continue;
        }
        // Firebird makes new tables usable only once their DDL commits, so
        // each statement commits on its own.
        for (const QString &statement : SplitSqlScript(migration.script)) {
            try {
                ExecSql(connection, statement);
            } catch (const DbError &error) {
                throw DbError(QStringLiteral("%1: %2\n%3")
                                  .arg(migration.name, error.message(), statement.left(200)),
                              error.sqlCode(), error.gdsCode());
            }
        }
        ExecSql(connection,
                QStringLiteral("insert into SCHEMA_VERSION (ID, NAME, APPLIED_AT) "
                               "values (?, ?, current_timestamp)"),
                {migration.version, migration.name});
        applied << migration.name;
    }
    return applied;
}

void CreateDatabaseWithSchema(const ConnectionParams &params)
{
    FbAttachment::createDatabase(params.database, params.user, params.password);
    try {
        Connection connection;
        connection.open(params);
        ApplyMigrations(connection);
    } catch (const DbError &) {
        if (!params.database.contains(QLatin1Char(':')) || QDir::isAbsolutePath(params.database)) {
            QFile::remove(params.database);
        }
        throw;
    }
}
