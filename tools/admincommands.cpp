#include "tools/admincommands.h"

#include "bench/generatecommand.h"
#include "data/configini.h"
#include "data/datafolder.h"
#include "data/maindatabase.h"
#include "data/schema.h"
#include "settings/databasebackup.h"
#include "settings/ftpupload.h"
#include "tools/demodata.h"
#include "users/userdata.h"

#include <QFile>
#include <QTextStream>

namespace {

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

int usage()
{
    err() << "uso: sistema-comercial-admin create ARQUIVO | upgrade ARQUIVO | "
             "add-user ARQUIVO NOME NIVEL (senha pela entrada padrão) | demo ARQUIVO | "
             "backup [--upload] [--bd PASTA] | generate ARQUIVO --scale N [--seed S]\n";
    err().flush();
    return 2;
}

ConnectionParams paramsFor(const QString &database)
{
    ConnectionParams params;
    params.database = database;
    params.password = DatabasePassword();
    return params;
}

int create(const QString &file)
{
    if (QFile::exists(file)) {
        err() << "O arquivo já existe: " << file << "\n";
        return 1;
    }
    CreateDatabaseWithSchema(paramsFor(file));
    out() << "Banco de dados criado: " << file << "\n";
    return 0;
}

int upgrade(const QString &file)
{
    if (!file.contains(QLatin1Char(':')) && !QFile::exists(file)) {
        err() << "Arquivo não encontrado: " << file << "\n";
        return 1;
    }
    Connection connection;
    connection.open(paramsFor(file));
    const QStringList applied = ApplyMigrations(connection);
    if (applied.isEmpty()) {
        out() << "O banco de dados já está atualizado.\n";
    } else {
        for (const QString &name : applied) {
            out() << "Aplicada: " << name << "\n";
        }
    }
    return 0;
}

int addUser(const QString &file, const QString &name, const QString &levelText)
{
    bool ok = false;
    const int level = levelText.toInt(&ok);
    if (!ok || level < 1 || level > 3) {
        err() << "Nível inválido: " << levelText << " (use 1, 2 ou 3)\n";
        return 1;
    }
    if (name.trimmed().isEmpty() || name.size() > 30) {
        err() << "Nome de usuário inválido\n";
        return 1;
    }
    if (!file.contains(QLatin1Char(':')) && !QFile::exists(file)) {
        err() << "Arquivo não encontrado: " << file << "\n";
        return 1;
    }
    QTextStream input(stdin);
    const QString password = input.readLine().trimmed();
    if (password.isEmpty()) {
        err() << "Informe a senha pela entrada padrão\n";
        return 1;
    }
    Connection connection;
    connection.open(paramsFor(file));
    const int id = AddUser(connection, name, password, level);
    out() << "Usuário " << name << " incluído (ID " << id << ", nível " << level << ")\n";
    return 0;
}

int demo(const QString &file)
{
    if (QFile::exists(file)) {
        err() << "O arquivo já existe: " << file << "\n";
        return 1;
    }
    const ConnectionParams params = paramsFor(file);
    CreateDatabaseWithSchema(params);
    try {
        Connection connection;
        connection.open(params);
        FillDemoData(connection);
    } catch (const DbError &) {
        // Half a sample is no sample.
        QFile::remove(file);
        throw;
    }
    out() << "Banco de demonstração criado: " << file << "\n"
          << "Usuários (nome / senha / nível):\n";
    for (const DemoUser &user : DemoUsers()) {
        out() << "  " << user.name << " / " << user.password << " / " << user.level << "\n";
    }
    return 0;
}

// The same copy the backup window makes, for scheduled runs; the settings
// come from the data folder (--bd DIR, SISTEMA_COMERCIAL_BD or ~/BD).
int backup(bool upload)
{
    const ConnectionParams source = MainConnectionParams();
    if (!BackupRunsHere(source.database)) {
        err() << "Efetue a Cópia de Segurança no Servidor (" << ConfigServerDatabase() << ")\n";
        return 1;
    }
    const QString destination = ProposedBackupPath();
    int shown = -1;
    try {
        MakeBackupCopy(source, destination, [&shown](int percent, const QString &) {
            if (percent / 10 != shown / 10) {
                shown = percent;
                out() << percent << "%\n";
                out().flush();
            }
        });
    } catch (const DbError &error) {
        err() << "Não foi possível copiar o arquivo: " << error.message() << "\n";
        return 1;
    }
    out() << "Cópia criada: " << destination << "\n";
    if (upload) {
        const QString failure =
            UploadFile(ConfigFtpSettings(), destination, QStringLiteral("DADOS.FDB"));
        if (!failure.isEmpty()) {
            err() << failure << "\n";
            return 1;
        }
        out() << "Cópia enviada ao servidor FTP " << ConfigFtpHost() << "\n";
    }
    return 0;
}

} // namespace

int RunAdminCommand(const QStringList &arguments)
{
    QStringList args = arguments.mid(1);
    // --bd DIR chooses the data folder, for the commands that read settings.
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--bd") && i + 1 < args.size()) {
            args.remove(i, 2);
            break;
        }
        if (args.at(i).startsWith(QLatin1String("--bd="))) {
            args.remove(i);
            break;
        }
    }
    if (args.isEmpty()) {
        return usage();
    }
    try {
        const QString &command = args.first();
        if (command == QLatin1String("create") && args.size() == 2) {
            return create(args.at(1));
        }
        if (command == QLatin1String("upgrade") && args.size() == 2) {
            return upgrade(args.at(1));
        }
        if (command == QLatin1String("add-user") && args.size() == 4) {
            return addUser(args.at(1), args.at(2), args.at(3));
        }
        if (command == QLatin1String("demo") && args.size() == 2) {
            return demo(args.at(1));
        }
        if (command == QLatin1String("backup") && args.size() <= 2) {
            const bool upload = args.size() == 2 && args.at(1) == QLatin1String("--upload");
            if (args.size() == 2 && !upload) {
                return usage();
            }
            DataFolder::initialise(arguments);
            return backup(upload);
        }
        if (command == QLatin1String("generate")) {
            return RunGenerateCommand(args.mid(1));
        }
        return usage();
    } catch (const DbError &error) {
        err() << "Erro: " << error.message() << "\n";
        return 1;
    }
}
