#include "tools/admincommands.h"

#include "data/configini.h"
#include "data/schema.h"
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
             "add-user ARQUIVO NOME NIVEL (senha pela entrada padrão)\n";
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

} // namespace

int RunAdminCommand(const QStringList &arguments)
{
    const QStringList args = arguments.mid(1);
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
        return usage();
    } catch (const DbError &error) {
        err() << "Erro: " << error.message() << "\n";
        return 1;
    }
}
