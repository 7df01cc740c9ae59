/*
 * Builds the settings for the main database, opens it, and turns engine failures into Portuguese
 * messages that name the database and the setting behind it. OpenMainDatabase first resumes an
 * interrupted upgrade and creates an embedded file when none exists. It then opens the database,
 * and if migrations are pending it closes the connection, upgrades and reopens. serverFailure and
 * localFailure pick a message from the elapsed time and the engine's status codes, and withDetail
 * appends the engine's own text. TryServerDatabase makes a throwaway attempt at a server database
 * and reports the outcome as text instead of throwing.
 */
#include "data/maindatabase.h"

#include "data/configini.h"
#include "data/databasename.h"
#include "data/datafolder.h"
#include "data/schema.h"
#include "data/schemaupgrade.h"

#include <ibase.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

namespace {

// The engine's text goes after a blank line under "Detalhe:", so the explanation meant for the
// user comes first.
QString withDetail(const QString &message, const DbError &error)
{
    return message + QStringLiteral("\n\nDetalhe: ") + error.message();
}

DbError serverFailure(const DatabaseName &name, const DbError &error, qint64 elapsedMs)
{
    QString what;
    // A rejected login is reported as such even when it came late. Any other failure at or past
    // one second short of the limit counts as no answer. For example, with a limit of 10 seconds,
    // any failure from 9000 ms on is a timeout.
    if (elapsedMs >= (ConnectTimeoutSeconds - 1) * 1000 && !error.hasCode(isc_login)) {
        what = QStringLiteral("O servidor de banco de dados %1 não respondeu em %2 segundos.")
                   .arg(name.server)
                   .arg(ConnectTimeoutSeconds);
    } else if (error.hasCode(isc_login)) {
        what = QStringLiteral("O servidor de banco de dados %1 recusou o usuário ou a senha "
                              "do banco de dados.")
                   .arg(name.server);
    } else if (error.hasCode(isc_io_error) || error.hasCode(isc_io_open_err) ||
               error.hasCode(isc_bad_db_format)) {
        what = QStringLiteral("O servidor de banco de dados %1 respondeu, mas não conseguiu "
                              "abrir o banco de dados.")
                   .arg(name.server);
    } else {
        what = QStringLiteral("Não foi possível conectar ao servidor de banco de dados %1.")
                   .arg(name.server);
    }
    const QString message =
        what +
        QStringLiteral("\nBanco de dados: %1\nIndicado em: %2, seção [COMERCIAL], chave "
                       "Database.\n\nVerifique se o servidor está ligado e acessível pela rede "
                       "e se o endereço está correto (Configurações > Rede, ou o próprio "
                       "arquivo de configuração). O programa será encerrado.")
            .arg(name.text, QDir::toNativeSeparators(DataFolder::configIniPath()));
    // The rebuilt error keeps the original SQL code, GDS code and status codes, so callers can
    // still test codes after the message changed.
    return DbError(withDetail(message, error), error.sqlCode(), error.gdsCode(), error.codes());
}

DbError localFailure(const QString &file, const DbError &error)
{
    const QString folder = QFileInfo(file).absolutePath();
    QString what;
    // A data folder that still does not exist is reported before any engine code, because then the
    // message has to point at the folder rather than at the file.
    if (!QDir(folder).exists()) {
        what = QStringLiteral("Não foi possível criar a pasta de dados %1. Verifique se este "
                              "usuário pode criá-la e gravar nela, ou escolha outra pasta com "
                              "a opção --bd ou a variável SISTEMA_COMERCIAL_BD.")
                   .arg(QDir::toNativeSeparators(folder));
    } else if (error.hasCode(isc_bad_db_format)) {
        what = QStringLiteral("O arquivo %1 não é um banco de dados que este programa possa "
                              "abrir (ou está danificado). Restaure uma cópia de segurança "
                              "ou mova este arquivo para outro lugar: o programa cria um "
                              "banco novo quando não encontra nenhum.")
                   .arg(QDir::toNativeSeparators(file));
    } else if (error.hasCode(isc_shutdown)) {
        what = QStringLiteral("O banco de dados %1 está fechado enquanto é atualizado em outra "
                              "estação. Aguarde alguns minutos e abra o programa de novo.")
                   .arg(QDir::toNativeSeparators(file));
    } else if (error.hasCode(isc_io_error) || error.hasCode(isc_io_open_err)) {
        what = QStringLiteral("Não foi possível abrir ou criar o arquivo de banco de dados %1. "
                              "Verifique se a pasta de dados pode ser gravada por este "
                              "usuário e se há espaço em disco.")
                   .arg(QDir::toNativeSeparators(file));
    } else {
        what = QStringLiteral("Não foi possível abrir o banco de dados %1.")
                   .arg(QDir::toNativeSeparators(file));
    }
    return DbError(withDetail(what, error), error.sqlCode(), error.gdsCode(), error.codes());
}

} // namespace

ConnectionParams MainConnectionParams()
{
    ConnectionParams params;
    params.user = QStringLiteral("SYSDBA");
    params.password = DatabasePassword();
    const DatabaseName server = ParseDatabaseName(ConfigServerDatabase());
    // Only a setting that names a server is used as it stands. Anything else is replaced by
    // DADOS.FDB in the data folder.
    params.database =
        server.throughServer ? server.text : DataFolder::filePath(QStringLiteral("DADOS.FDB"));
    return params;
}

void OpenMainDatabase(Connection &connection, const ConnectionParams &params,
                      const UpgradeProgress &progress)
{
    const DatabaseName name = ParseDatabaseName(params.database);
    // An upgrade cut short may have left the file closed to connections.
    if (UpgradeInterrupted(params.database)) {
        UpgradeDatabase(params, progress);
    }
    QElapsedTimer clock;
    clock.start();
    try {
        // Only a local database is ever created here. For a server, the elapsed time therefore
        // measures the connection attempt alone, which serverFailure compares with the timeout.
        if (!name.throughServer && !QFile::exists(params.database)) {
            CreateDatabaseWithSchema(params);
        }
        connection.open(params);
    } catch (const DbError &error) {
        // Failures from both the creation and the open are translated. The message depends on
        // whether the database is reached through a server or is a local file.
        throw name.throughServer ? serverFailure(name, error, clock.elapsed())
                                 : localFailure(params.database, error);
    }
    // PendingMigrations throws DbError for a database newer than this program. This happens
    // outside the try, so that message reaches the caller without being rewritten.
    if (!PendingMigrations(connection).isEmpty()) {
        // The upgrade needs the database to itself, this connection included.
        connection.close();
        UpgradeDatabase(params, progress);
        connection.open(params);
    }
}

QString TryServerDatabase(const QString &database)
{
    const DatabaseName name = ParseDatabaseName(database);
    if (!name.throughServer) {
        // An empty result means success. A text that names no server therefore passes, because the
        // program will then use its own file.
        return {};
    }
    ConnectionParams params = MainConnectionParams();
    // Everything but the database comes from the main settings, so the test uses the same user and
    // password as the real connection.
    params.database = name.text;
    QElapsedTimer clock;
    clock.start();
    try {
        // The connection is local to the try block, so it is destroyed whether the open succeeds
        // or throws.
        Connection connection;
        connection.open(params);
        return {};
    } catch (const DbError &error) {
        // No status codes are examined here. Only the elapsed time separates "did not answer" from
        // every other failure.
        const QString what =
            clock.elapsed() >= (ConnectTimeoutSeconds - 1) * 1000
                ? QStringLiteral("O servidor %1 não respondeu em %2 segundos.")
                      .arg(name.server)
                      .arg(ConnectTimeoutSeconds)
                : QStringLiteral("Não foi possível abrir o banco de dados %1 pelo servidor %2.")
                      .arg(name.text, name.server);
        return withDetail(what, error);
    }
}
