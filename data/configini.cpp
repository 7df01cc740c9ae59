/*
 * Reads and writes the settings file through IniFile, building a new IniFile on each call so
 * nothing is held between calls. Plain readers go through readText. Readers whose empty value must
 * be replaced go through readTextOrDefault, and integers use IniFile's own default. Writers that
 * set several keys of one section pass them to a single writeStrings call. The database password
 * comes from the environment, not from the file.
 */
#include "configini.h"

#include "datafolder.h"
#include "inifile.h"

// A fresh IniFile on the path DataFolder gives, each time; no state is kept here.
static IniFile settingsFile()
{
    return IniFile(DataFolder::configIniPath());
}

static QString readText(QLatin1StringView section, QLatin1StringView key,
                        const QString &defaultValue = QString())
{
    return settingsFile().readString(section, key, defaultValue);
}

// Reads with an empty default, then replaces any empty result, whether the key is missing or
// stored empty. So "COR=" still gives ConfigIniDefault::Colour.
static QString readTextOrDefault(QLatin1StringView section, QLatin1StringView key,
                                 const QString &defaultValue)
{
    const QString value = readText(section, key);
    return value.isEmpty() ? defaultValue : value;
}

static bool writeText(QLatin1StringView section, QLatin1StringView key, const QString &value)
{
    return settingsFile().writeString(section, key, value);
}

QString ConfigLoggedUser()
{
    return readText(ConfigIniSection::Logged, ConfigIniKey::LoggedUser);
}

int ConfigLoggedLevel()
{
    return settingsFile().readInteger(ConfigIniSection::Logged, ConfigIniKey::LoggedLevel,
                                      ConfigIniDefault::LoggedLevel);
}

bool WriteLoggedUser(const QString &name, int level)
{
    // Both LOGADO keys in one call, with the level stored as decimal text (3 becomes "3").
    return settingsFile().writeStrings(
        ConfigIniSection::Logged,
        {{ConfigIniKey::LoggedUser, name}, {ConfigIniKey::LoggedLevel, QString::number(level)}});
}

bool WriteLoggedLevel(int level)
{
    return writeText(ConfigIniSection::Logged, ConfigIniKey::LoggedLevel, QString::number(level));
}

QString ConfigColour()
{
    return readTextOrDefault(ConfigIniSection::Appearance, ConfigIniKey::Colour,
                             ConfigIniDefault::Colour);
}

bool WriteColour(const QString &colour)
{
    return writeText(ConfigIniSection::Appearance, ConfigIniKey::Colour, colour);
}

QString ConfigPicture1()
{
    return readTextOrDefault(ConfigIniSection::Appearance, ConfigIniKey::Picture1,
                             ConfigIniDefault::Picture1);
}

QString ConfigPicture2()
{
    // Read with readText, so an empty foto2 stays empty, unlike foto1 and the colour.
    return readText(ConfigIniSection::Appearance, ConfigIniKey::Picture2);
}

bool WritePictures(const QString &picture1, const QString &picture2)
{
    return settingsFile().writeStrings(
        ConfigIniSection::Appearance,
        {{ConfigIniKey::Picture1, picture1}, {ConfigIniKey::Picture2, picture2}});
}

QString ConfigIcon(const QString &defaultIcon)
{
    // The fallback comes from the caller, so an empty defaultIcon with an empty stored value gives
    // an empty icon.
    return readTextOrDefault(ConfigIniSection::Appearance, ConfigIniKey::Icon, defaultIcon);
}

QString ConfigCycle()
{
    return readText(ConfigIniSection::Appearance, ConfigIniKey::Cycle);
}

bool WriteCycle(const QString &days)
{
    return writeText(ConfigIniSection::Appearance, ConfigIniKey::Cycle, days);
}

QString ConfigFtpHost()
{
    return readText(ConfigIniSection::Appearance, ConfigIniKey::FtpHost);
}

QString ConfigFtpUser()
{
    return readText(ConfigIniSection::Appearance, ConfigIniKey::FtpUser);
}

QString ConfigFtpPassword()
{
    return readText(ConfigIniSection::Appearance, ConfigIniKey::FtpPassword);
}

QString ConfigServerDatabase()
{
    // Stored as ip:path, as WriteServerSection joins them.
    return readText(ConfigIniSection::Server, ConfigIniKey::Database);
}

// Writes the fourteen keys in the order listed. Database joins its two arguments with a colon:
// "server" and "/dados/base.fdb" become "server:/dados/base.fdb".
bool WriteServerSection(const QString &ip, const QString &path)
{
    // The connection parameters the old program's server window always wrote;
    // other tools still read them from this section. The password is left
    // empty: it is a setting of its own and never sits in this file.
    const QList<QPair<QString, QString>> values = {
        {ConfigIniKey::DriverName, QStringLiteral("Interbase")},
        {ConfigIniKey::Database, ip + u':' + path},
        {ConfigIniKey::RoleName, QStringLiteral("RoleName")},
        {ConfigIniKey::UserName, QStringLiteral("sysdba")},
        {ConfigIniKey::Password, QString()},
        {ConfigIniKey::ServerCharSet, QString()},
        {ConfigIniKey::SqlDialect, QStringLiteral("1")},
        {ConfigIniKey::BlobSize, QStringLiteral("-1")},
        {ConfigIniKey::CommitRetain, QStringLiteral("False")},
        {ConfigIniKey::WaitOnLocks, QStringLiteral("True")},
        {ConfigIniKey::ErrorResourceFile, QString()},
        {ConfigIniKey::LocaleCode, QStringLiteral("0000")},
        {ConfigIniKey::TransIsolation, QStringLiteral("ReadCommited")},
        {ConfigIniKey::TrimChar, QStringLiteral("False")},
    };
    return settingsFile().writeStrings(ConfigIniSection::Server, values);
}

QString DatabasePassword()
{
    // An empty or unset variable falls back to the built-in value.
    const QString password = qEnvironmentVariable("SISTEMA_COMERCIAL_DB_PASSWORD");
    return password.isEmpty() ? QStringLiteral("quillfern") : password;
}

int ConfigAgendaDays()
{
    return settingsFile().readInteger(ConfigIniSection::Agenda, ConfigIniKey::AgendaDays,
                                      ConfigIniDefault::AgendaDays);
}

bool WriteAgendaDays(int days)
{
    return writeText(ConfigIniSection::Agenda, ConfigIniKey::AgendaDays, QString::number(days));
}

static bool payrollIncluded(QLatin1StringView key)
{
    // True only when the stored text equals PayrollIncluded exactly, with case counted; any other
    // text, or none, is false.
    return readText(ConfigIniSection::Payroll, key) == ConfigIniDefault::PayrollIncluded;
}

static QString payrollValue(bool included)
{
    // False is stored as empty text, which payrollIncluded reads back as false.
    return included ? QString(ConfigIniDefault::PayrollIncluded) : QString();
}

PayrollOptions ConfigPayrollOptions()
{
    PayrollOptions options;
    options.debits = payrollIncluded(ConfigIniKey::PayrollDebits);
    options.credits = payrollIncluded(ConfigIniKey::PayrollCredits);
    options.inss = payrollIncluded(ConfigIniKey::PayrollInss);
    options.familyAllowance = payrollIncluded(ConfigIniKey::PayrollFamilyAllowance);
    return options;
}

bool WritePayrollOptions(const PayrollOptions &options)
{
    // All four PAGTO keys in one call, so the options are written together.
    return settingsFile().writeStrings(
        ConfigIniSection::Payroll,
        {{ConfigIniKey::PayrollDebits, payrollValue(options.debits)},
         {ConfigIniKey::PayrollCredits, payrollValue(options.credits)},
         {ConfigIniKey::PayrollInss, payrollValue(options.inss)},
         {ConfigIniKey::PayrollFamilyAllowance, payrollValue(options.familyAllowance)}});
}
