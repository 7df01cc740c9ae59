/*
 * Loads numbered SQL migration scripts from the compiled-in resources, works out from the
 * SCHEMA_VERSION rows which ones a database still lacks, and applies them. Each script is split
 * into statements. Structural statements run in one transaction together with the insert of the
 * version row. Data statements run afterwards in a second transaction that stamps APPLIED_AT, so a
 * row whose APPLIED_AT is null marks a migration whose data still has to run. PendingMigrations
 * and ApplyMigrations both refuse a database whose version is above the newest script.
 * CreateDatabaseWithSchema builds a new local file under a temporary name and gives it its real
 * name only after every migration has succeeded.
 */
#include "data/schema.h"

#include "data/databasename.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

static void initMigrationResources()
{
    // Registers the resource set named migrations, so the :/migrations folder can be listed even
    // when those resources are linked from a static library.
    Q_INIT_RESOURCE(migrations);
}

QList<Migration> AllMigrations()
{
    initMigrationResources();
    // Only names made of digits, an underscore and ".sql" count. For example, "012_clientes.sql"
    // gives version 12. Names that do not match, and files that cannot be opened, are skipped
    // without notice.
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
    // Sorting by number matters because the name order of entryList puts "10_x.sql" before
    // "9_x.sql". The last entry is also what LatestSchemaVersion takes as the newest.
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
        // Blank lines and lines starting with "--" are dropped entirely, even inside a statement.
        // Other lines are kept raw, with their indentation.
        if (line.isEmpty() || line.startsWith(QLatin1String("--"))) {
            continue;
        }
        current += raw + QLatin1Char('\n');
        // A statement ends only at a line whose trimmed text ends with ";", and that final ";" is
        // chopped. A ";" in the middle of a line stays in the statement.
        if (line.endsWith(QLatin1Char(';'))) {
            QString statement = current.trimmed();
            statement.chop(1);
            statements << statement;
            current.clear();
        }
    }
    // Trailing text without a closing ";" still becomes the last statement.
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

QStringList UserTables(Connection &connection)
{
    QStringList tables;
    SqlQuery query(connection);
    // The names are trimmed because the catalog pads them. Rows with a null system flag count as
    // user tables, and views are left out through their BLR.
    query.exec(QStringLiteral("select trim(RDB$RELATION_NAME) from RDB$RELATIONS "
                              "where coalesce(RDB$SYSTEM_FLAG, 0) = 0 and RDB$VIEW_BLR is null "
                              "order by 1"));
    while (query.next()) {
        tables << query.value(0).toString();
    }
    return tables;
}

int SchemaVersion(Connection &connection)
{
    if (!hasVersionTable(connection)) {
        return 0;
    }
    // The highest recorded ID is the version, whatever gaps lie below it. A table with no rows
    // gives a null max, which becomes 0.
    return SelectValue(connection, QStringLiteral("select max(ID) from SCHEMA_VERSION")).toInt();
}

int LatestSchemaVersion()
{
    const QList<Migration> all = AllMigrations();
    return all.isEmpty() ? 0 : all.last().version;
}

namespace {

// Firebird makes a new table usable only once the transaction that created
// it commits, so the rows a migration writes go in a second transaction.
bool isDataStatement(const QString &statement)
{
    // Only the start of a statement is matched, case-insensitively. Create, alter and anything
    // else that does not start with one of these words counts as structure.
    static const QRegularExpression data(
        QStringLiteral("^\\s*(insert|update|delete|merge|execute\\s+block)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return data.match(statement).hasMatch();
}

void runStatement(Connection &connection, const Migration &migration, const QString &statement)
{
    try {
        ExecSql(connection, statement);
    } catch (const DbError &error) {
        // The message names the migration, gives the engine's text and the first 200 characters of
        // the failing statement, and keeps the engine's codes.
        throw DbError(
            QStringLiteral("%1: %2\n%3").arg(migration.name, error.message(), statement.left(200)),
            error.sqlCode(), error.gdsCode(), error.codes());
    }
}

void applyData(Connection &connection, const Migration &migration, const QStringList &data)
{
    // The data statements and the APPLIED_AT stamp commit together. If any statement throws,
    // commit is never reached and the row stays unfinished.
    TransactionScope scope(connection);
    for (const QString &statement : data) {
        runStatement(connection, migration, statement);
    }
    ExecSql(connection,
            QStringLiteral("update SCHEMA_VERSION set APPLIED_AT = current_timestamp "
                           "where ID = ?"),
            {migration.version});
    scope.commit();
}

// Firebird 3 registers a new table's pages outside the transaction that
// creates it: a run killed while committing one leaves pages under a table
// number that the next CREATE TABLE takes again, and fails ("cannot create
// index"). Tables made and dropped here take those numbers and free them.
void freeNumbersOfTablesNeverMade(Connection &connection)
{
    QStringList leftovers;
    {
        // The query lives in its own block so it is finished before any table is created or
        // dropped.
        SqlQuery query(connection);
        query.exec(QStringLiteral("select trim(RDB$RELATION_NAME) from RDB$RELATIONS "
                                  "where RDB$RELATION_NAME starting with 'SCHEMA_RESERVA_'"));
        while (query.next()) {
            leftovers << query.value(0).toString();
        }
    }
    // This counts the distinct table numbers that still have pages but no table row.
    const int stale =
        SelectValue(connection, QStringLiteral("select count(distinct P.RDB$RELATION_ID) "
                                               "from RDB$PAGES P where not exists (select 1 "
                                               "from RDB$RELATIONS R where "
                                               "R.RDB$RELATION_ID = P.RDB$RELATION_ID)"))
            .toInt();
    QStringList reserved;
    // One table is made per orphaned number; for example, a count of 2 gives SCHEMA_RESERVA_0 and
    // SCHEMA_RESERVA_1. Names that a previous run already left are not created again.
    for (int i = 0; i < stale; ++i) {
        const QString name = QStringLiteral("SCHEMA_RESERVA_%1").arg(i);
        if (!leftovers.contains(name)) {
            reserved << name;
        }
    }
    if (!reserved.isEmpty()) {
        // The creations commit in their own transaction before the drops start. A new table is
        // usable only once its creating transaction has committed.
        TransactionScope scope(connection);
        for (const QString &name : reserved) {
            ExecSql(connection, QStringLiteral("create table %1 (ID integer)").arg(name));
        }
        scope.commit();
    }
    if (!(reserved + leftovers).isEmpty()) {
        TransactionScope scope(connection);
        // Tables left by an interrupted earlier run are dropped along with the ones just made.
        for (const QString &name : reserved + leftovers) {
            ExecSql(connection, QStringLiteral("drop table %1").arg(name));
        }
        scope.commit();
    }
}

QStringList dataStatements(const Migration &migration)
{
    QStringList data;
    for (const QString &statement : SplitSqlScript(migration.script)) {
        if (isDataStatement(statement)) {
            data << statement;
        }
    }
    return data;
}

DbError newerSchemaError(int current, int latest)
{
    return DbError(QStringLiteral("Este banco de dados foi atualizado por uma versão mais "
                                  "nova do programa: está na versão %1 do esquema, e este "
                                  "programa conhece até a versão %2. Nada foi alterado; "
                                  "instale nesta estação a versão mais nova do programa.")
                       .arg(current)
                       .arg(latest));
}

// What the version rows say: the migrations recorded, and those among them
// whose data statements are still to run.
struct Recorded
{
    // Every migration version that has a row.
    QSet<int> versions;
    // The versions whose row has a null APPLIED_AT. This list is always a subset of versions.
    QList<int> unfinished;
};

Recorded recordedMigrations(Connection &connection)
{
    Recorded recorded;
    // Without the table nothing is recorded, so every migration counts as missing.
    if (!hasVersionTable(connection)) {
        return recorded;
    }
    SqlQuery query(connection);
    query.exec(QStringLiteral("select ID, APPLIED_AT from SCHEMA_VERSION"));
    while (query.next()) {
        recorded.versions << query.value(0).toInt();
        if (query.value(1).isNull()) {
            recorded.unfinished << query.value(0).toInt();
        }
    }
    return recorded;
}

void refuseNewerSchema(Connection &connection)
{
    const int current = SchemaVersion(connection);
    const int latest = LatestSchemaVersion();
    // A database at exactly the newest version passes. Only a higher version is refused.
    if (current > latest) {
        throw newerSchemaError(current, latest);
    }
}

} // namespace

QStringList PendingMigrations(Connection &connection)
{
    // The check runs first, so a newer database reports that instead of giving a list.
    refuseNewerSchema(connection);
    const Recorded recorded = recordedMigrations(connection);
    QStringList pending;
    for (const Migration &migration : AllMigrations()) {
        if (!recorded.versions.contains(migration.version) ||
            recorded.unfinished.contains(migration.version)) {
            // Names come out in version order, because AllMigrations is sorted.
            pending << migration.name;
        }
    }
    return pending;
}

QStringList ApplyMigrations(Connection &connection, int upTo)
{
    if (!hasVersionTable(connection)) {
        // On its own: the version rows of the first migration need it committed.
        ExecSql(connection,
                QStringLiteral("create table SCHEMA_VERSION (ID integer not null "
                               "primary key, NAME varchar(100), APPLIED_AT timestamp)"));
    }
    // The check runs after the table is created, so a database without the table reads as version
    // 0 and passes.
    refuseNewerSchema(connection);
    // A migration numbered below the newest one applied can still be missing
    // (two changes made side by side and landed in the other order): what
    // counts is whether its own row is there, not the highest number. A row
    // without APPLIED_AT is a migration whose structure committed before an
    // interruption and whose data did not.
    const Recorded recorded = recordedMigrations(connection);
    QStringList applied;
    for (const Migration &migration : AllMigrations()) {
        // A negative upTo means no limit. Because the list is sorted, break is enough; for
        // example, with upTo 5 the loop stops at the first migration numbered above 5.
        if (upTo >= 0 && migration.version > upTo) {
            break;
        }
        // The structure of an unfinished migration has already committed, so only its data
        // statements run again.
        if (recorded.unfinished.contains(migration.version)) {
            applyData(connection, migration, dataStatements(migration));
            applied << migration.name;
            continue;
        }
        if (recorded.versions.contains(migration.version)) {
            continue;
        }
        // This runs before the structure of every migration not yet recorded, which is where a
        // CREATE TABLE could meet a reused table number.
        freeNumbersOfTablesNeverMade(connection);
        QStringList data;
        {
            TransactionScope scope(connection);
            for (const QString &statement : SplitSqlScript(migration.script)) {
                // Data statements are held back in script order, while structural ones run at once
                // in this transaction.
                if (isDataStatement(statement)) {
                    data << statement;
                } else {
                    runStatement(connection, migration, statement);
                }
            }
            // Without data statements the row is stamped at once. With them it stays null, so an
            // interruption between the two transactions leaves the migration unfinished for the
            // next run.
            ExecSql(connection,
                    data.isEmpty()
                        ? QStringLiteral("insert into SCHEMA_VERSION (ID, NAME, APPLIED_AT) "
                                         "values (?, ?, current_timestamp)")
                        : QStringLiteral("insert into SCHEMA_VERSION (ID, NAME, APPLIED_AT) "
                                         "values (?, ?, null)"),
                    {migration.version, migration.name});
            scope.commit();
        }
        if (!data.isEmpty()) {
            applyData(connection, migration, data);
        }
        applied << migration.name;
    }
    return applied;
}

QString DatabaseBeingCreatedPath(const QString &file)
{
    const QFileInfo info(file);
    // For example, "/dados/DADOS.FDB" gives "/dados/.DADOS.FDB.criando", in the same folder as the
    // final file.
    return info.dir().filePath(QStringLiteral(".") + info.fileName() + QStringLiteral(".criando"));
}

void CreateDatabaseWithSchema(const ConnectionParams &params)
{
    if (NamesServer(params.database)) {
        // A file on another machine cannot be renamed from here; its
        // migrations are still each taken up again after an interruption.
        FbAttachment::createDatabase(params.database, params.user, params.password);
        // The database created on the server is opened and migrated in place, without a temporary
        // name.
        Connection connection;
        connection.open(params);
        ApplyMigrations(connection);
        return;
    }
    const QString building = DatabaseBeingCreatedPath(params.database);
    // What an interrupted creation left is no database.
    QFile::remove(building);
    FbAttachment::createDatabase(building, params.user, params.password);
    try {
        ConnectionParams buildingParams = params;
        buildingParams.database = building;
        Connection connection;
        connection.open(buildingParams);
        ApplyMigrations(connection);
        // The connection is closed before the rename, so the file is no longer in use by this
        // program when it is moved.
        connection.close();
    } catch (const DbError &) {
        // On any DbError, the partial file is deleted and the error passes on. The final name
        // never appears, so the next start sees no database and creates one again.
        QFile::remove(building);
        throw;
    }
    QFile file(building);
    // QFile::rename does not overwrite an existing file, so a file that already holds the final
    // name makes this fail. The built file is then deleted.
    if (!file.rename(params.database)) {
        const QString reason = file.errorString();
        QFile::remove(building);
        throw DbError(QStringLiteral("Não foi possível dar ao banco de dados novo o nome %1: %2")
                          .arg(params.database, reason));
    }
}
