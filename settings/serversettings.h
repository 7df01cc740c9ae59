#pragma once
// What the server window keeps: its own small file Config_Servidor.xml in the
// data folder (the server's address and the database path on it), and the
// section COMERCIAL of Config.ini that the backup and the main connection read.

#include <QString>

struct ServerSettings
{
    QString ip;    // IP, text of up to 100 characters
    QString dados; // DADOS, text of up to 100 characters
};

QString ServerSettingsPath();
// Empty values when the file is missing or unreadable.
ServerSettings ReadServerSettings();
bool WriteServerSettings(const ServerSettings &settings);
