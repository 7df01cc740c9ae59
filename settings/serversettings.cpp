/*
 * Keeps the server address and database path in an XML file in the data folder: reading is lenient
 * and fills only the fields it finds, writing builds one SERVIDOR element holding IP and DADOS and
 * replaces the file atomically.
 */
#include "settings/serversettings.h"

#include "data/configini.h"
#include "data/datafolder.h"
#include "data/inifile.h"

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {
constexpr int ColumnWidth = 100;
} // namespace

QString ServerSettingsPath()
{
    return DataFolder::filePath(QStringLiteral("Config_Servidor.xml"));
}

ServerSettings ReadServerSettings()
{
    ServerSettings settings;
    QFile file(ServerSettingsPath());
    if (!file.open(QIODevice::ReadOnly)) {
        return settings;
    }
    QXmlStreamReader xml(&file);
    // continue descends into SERVIDOR; IP and DADOS are read as text, and any other element is
    // skipped with its children.
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("SERVIDOR")) {
            continue; // descend into the one row
        }
        if (xml.name() == QLatin1String("IP")) {
            settings.ip = xml.readElementText();
        } else if (xml.name() == QLatin1String("DADOS")) {
            settings.dados = xml.readElementText();
        } else {
            xml.skipCurrentElement();
        }
    }
    // Any XML error discards what was read, so a damaged file gives empty values, as a missing one
    // does.
    if (xml.hasError()) {
        return {};
    }
    return settings;
}

bool WriteServerSettings(const ServerSettings &settings)
{
    // QSaveFile writes to a temporary file and replaces the old one only on commit, so a failed
    // write leaves the previous settings in place.
    QSaveFile file(ServerSettingsPath());
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("SERVIDOR"));
    // Values longer than 100 characters are cut.
    xml.writeTextElement(QStringLiteral("IP"), settings.ip.left(ColumnWidth));
    xml.writeTextElement(QStringLiteral("DADOS"), settings.dados.left(ColumnWidth));
    xml.writeEndElement();
    xml.writeEndDocument();
    return file.commit();
}
