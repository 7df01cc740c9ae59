#pragma once

#include <QString>
#include <QStringList>

// The one folder that holds what belongs to this workstation: Config.ini,
// DADOS.FDB, Backup/, the server settings file and the scratch tables.
// It is the folder given with --bd DIR, else the environment variable
// SISTEMA_COMERCIAL_BD, else ~/BD; it is created when missing.
class DataFolder
{
public:
    // Call once at start with the program's arguments.
    static void initialise(const QStringList &arguments);
    // The absolute path; settles it from the environment when initialise()
    // has not run.
    static QString path();
    static QString filePath(const QString &name);
    static QString configIniPath();
    static void setPathForTests(const QString &path);
};

// Pictures and icons named in the settings file: a relative name
// ("image/logomarca.jpg") is looked for in the program's folder, which ships
// the default pictures; a drive-letter path carried over from the old installation
// ("C:/Sistema Comercial - Brevantino/image/icone.ico") that does not exist
// here becomes that file name in the program's image folder; any other path
// stays as it is.
QString ResolveProgramPath(const QString &path);
