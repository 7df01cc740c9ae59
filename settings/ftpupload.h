#pragma once
// Sends the backup copy to the FTP server named in the settings file.

#include <QString>

struct FtpSettings
{
    QString host;     // APARENCIA/ftp: a host name, optionally with ":port"
    QString user;     // APARENCIA/user
    QString password; // APARENCIA/pass; never shown or logged
};
FtpSettings ConfigFtpSettings();

// Uploads localFile into the server's login folder as remoteName, replacing
// what is there, over active FTP on port 21 unless the host names another.
// Gives an empty text on success, else the error to show (which never holds
// the password).
QString UploadFile(const FtpSettings &ftp, const QString &localFile, const QString &remoteName);
