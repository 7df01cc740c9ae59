/*
 * Settles one process-wide data folder: the --bd argument, else the environment variable, else BD
 * under the home folder, made absolute and created. path() settles it on first use if initialise()
 * never ran. filePath and configIniPath join names onto it, and ResolveProgramPath maps picture
 * paths from the settings onto the program's own folder.
 */
#include "datafolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

static QString &currentPath()
{
    // An empty value means not yet settled, which path() checks before every read.
    static QString path;
    return path;
}

static QString folderFromArguments(const QStringList &arguments)
{
    const QString option = QStringLiteral("--bd");
    const QString optionWithValue = option + u'=';
    // arguments[0] is the program itself.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // Both "--bd DIR" and "--bd=DIR" are accepted and the first one wins; a trailing "--bd"
        // with nothing after it is skipped.
        if (argument == option && i + 1 < arguments.size())
            return arguments.at(i + 1);
        if (argument.startsWith(optionWithValue))
            return argument.mid(optionWithValue.size());
    }
    return QString();
}

static QString settle(const QString &folder)
{
    // A relative folder is taken against the current working directory.
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    // A folder that cannot be made shows up as failed reads and writes later;
    // the settings then fall back to their defaults.
    QDir().mkpath(path);
    return path;
}

void DataFolder::initialise(const QStringList &arguments)
{
    QString folder = folderFromArguments(arguments);
    if (folder.isEmpty())
        folder = qEnvironmentVariable("SISTEMA_COMERCIAL_BD");
    if (folder.isEmpty())
        folder = QDir::home().filePath(QStringLiteral("BD"));
    currentPath() = settle(folder);
}

QString DataFolder::path()
{
    if (currentPath().isEmpty())
        initialise(QStringList());
    return currentPath();
}

QString DataFolder::filePath(const QString &name)
{
    return QDir(path()).filePath(name);
}

QString DataFolder::configIniPath()
{
    return filePath(QStringLiteral("Config.ini"));
}

void DataFolder::setPathForTests(const QString &path)
{
    currentPath() = settle(path);
}

static bool isWindowsPath(const QString &path)
{
    // Matches "C:\..." or "C:/..." and "\\host\..." names.
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:[\\\\/]"));
    return drive.match(path).hasMatch() || path.startsWith(QStringLiteral("\\\\"));
}

QString ResolveProgramPath(const QString &path)
{
    if (path.isEmpty())
        return path;
    const QDir programFolder(QCoreApplication::applicationDirPath());
    if (isWindowsPath(path)) {
        if (QFileInfo::exists(path))
            return path;
        // Example "C:\Sistema\image\icone.ico" that does not exist here becomes "icone.ico" in the
        // program folder's image subfolder.
        QString name = path;
        name.replace(u'\\', u'/');
        name = name.section(u'/', -1);
        return programFolder.filePath(QStringLiteral("image/") + name);
    }
    if (QDir::isRelativePath(path))
        return programFolder.filePath(path);
    return path;
}
