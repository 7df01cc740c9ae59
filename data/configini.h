#pragma once

#include <QLatin1StringView>
#include <QString>

// Sections and keys of the settings file Config.ini, spelled as the file has
// them; other programs and people read the same file.
struct ConfigIniSection
{
    static constexpr QLatin1StringView Logged{"LOGADO"};
    static constexpr QLatin1StringView Appearance{"APARENCIA"};
    static constexpr QLatin1StringView Server{"COMERCIAL"};
    static constexpr QLatin1StringView Agenda{"AGENDA"};
    static constexpr QLatin1StringView Payroll{"PAGTO"};
};

struct ConfigIniKey
{
    // LOGADO
    static constexpr QLatin1StringView LoggedUser{"usuario"};
    static constexpr QLatin1StringView LoggedLevel{"nivel"};
    // APARENCIA
    static constexpr QLatin1StringView Colour{"COR"};
    static constexpr QLatin1StringView Picture1{"foto1"};
    static constexpr QLatin1StringView Picture2{"foto2"};
    static constexpr QLatin1StringView Icon{"icone"};
    static constexpr QLatin1StringView Cycle{"ciclo"};
    static constexpr QLatin1StringView FtpHost{"ftp"};
    static constexpr QLatin1StringView FtpUser{"user"};
    static constexpr QLatin1StringView FtpPassword{"pass"};
    // COMERCIAL, in the order the server window writes them
    static constexpr QLatin1StringView DriverName{"DriverName"};
    static constexpr QLatin1StringView Database{"Database"};
    static constexpr QLatin1StringView RoleName{"RoleName"};
    static constexpr QLatin1StringView UserName{"User_Name"};
    static constexpr QLatin1StringView Password{"Password"};
    static constexpr QLatin1StringView ServerCharSet{"ServerCharSet"};
    static constexpr QLatin1StringView SqlDialect{"SQLDialect"};
    static constexpr QLatin1StringView BlobSize{"BlobSize"};
    static constexpr QLatin1StringView CommitRetain{"CommitRetain"};
    static constexpr QLatin1StringView WaitOnLocks{"WaitOnLocks"};
    static constexpr QLatin1StringView ErrorResourceFile{"ErrorResourceFile"};
    static constexpr QLatin1StringView LocaleCode{"LocaleCode"};
    static constexpr QLatin1StringView TransIsolation{"Interbase TransIsolation"};
    static constexpr QLatin1StringView TrimChar{"Trim Char"};
    // AGENDA
    static constexpr QLatin1StringView AgendaDays{"dia"};
    // PAGTO
    static constexpr QLatin1StringView PayrollDebits{"DEBITOS"};
    static constexpr QLatin1StringView PayrollCredits{"CREDITOS"};
    static constexpr QLatin1StringView PayrollInss{"INSS"};
    static constexpr QLatin1StringView PayrollFamilyAllowance{"SALFAM"};
};

struct ConfigIniDefault
{
    static constexpr QLatin1StringView Colour{"$00A2A251"};
    static constexpr QLatin1StringView Picture1{"image/logomarca.jpg"};
    // What the appearance window proposes when foto2 is empty.
    static constexpr QLatin1StringView Picture2Proposal{
        "C:/Sistema Comercial - Brevantino/image/logomarca2.jpg"};
    static constexpr QLatin1StringView ProgramIcon{"image/icone.ico"};
    static constexpr QLatin1StringView InstalledIcon{
        "C:/Sistema Comercial - Brevantino/image/icone.ico"};
    static constexpr QLatin1StringView PayrollIncluded{"SIM"};
    static constexpr int LoggedLevel = 0;
    static constexpr int AgendaDays = 0;
};

// Readers and writers of the settings file in the data folder. Each opens,
// uses and closes the file; writers return false when it cannot be written.
// Readers of pictures and icons give the text as stored; ResolveProgramPath
// turns it into a file to load.

QString ConfigLoggedUser();
int ConfigLoggedLevel();
bool WriteLoggedUser(const QString &name, int level);
bool WriteLoggedLevel(int level);

// Empty values count as missing: a window cannot be painted with nothing.
QString ConfigColour();
bool WriteColour(const QString &colour);
QString ConfigPicture1();
QString ConfigPicture2();
bool WritePictures(const QString &picture1, const QString &picture2);
// defaultIcon differs by window; pass an empty one for no icon.
QString ConfigIcon(const QString &defaultIcon);

// The production cycle in days, as text; empty when never set.
QString ConfigCycle();
bool WriteCycle(const QString &days);

QString ConfigFtpHost();
QString ConfigFtpUser();
QString ConfigFtpPassword();

// host:path of the database server, as the server window stored it.
QString ConfigServerDatabase();
// The section COMERCIAL as the server window writes it, key by key.
bool WriteServerSection(const QString &ip, const QString &path);

// The database administrator's password: SISTEMA_COMERCIAL_DB_PASSWORD, else
// the installation's default. Never show it or write it to a log.
QString DatabasePassword();

int ConfigAgendaDays();
bool WriteAgendaDays(int days);

struct PayrollOptions
{
    bool debits = false;
    bool credits = false;
    bool inss = false;
    bool familyAllowance = false;
};
PayrollOptions ConfigPayrollOptions();
bool WritePayrollOptions(const PayrollOptions &options);
