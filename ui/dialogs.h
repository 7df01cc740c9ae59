#pragma once
// Every window talks to the user through the installed dialog service: the
// program shows Qt boxes, tests install a scripted service that records what
// was shown and answers as the test chose.

#include <QString>

#include <optional>

// Caption of information and error boxes.
QString ProgramTitle();

class DialogService
{
public:
    virtual ~DialogService() = default;

    // Plain message box captioned with the application title, one OK button.
    virtual void information(const QString &text) = 0;
    // Message box with a caption of its own and the warning icon.
    virtual void warning(const QString &caption, const QString &text) = 0;
    // An error no handler caught, with its own text.
    virtual void error(const QString &text) = 0;
    // Question icon, yes and no buttons; true for yes.
    virtual bool question(const QString &caption, const QString &text) = 0;
    // nullopt when the user cancels.
    virtual std::optional<QString> inputBox(const QString &caption, const QString &prompt,
                                            const QString &defaultText) = 0;
    // Empty when the user cancels. filter is "Arquivos JPEG|*.jpg" style or Qt style.
    virtual QString openFile(const QString &caption, const QString &filter) = 0;
    virtual QString saveFile(const QString &caption, const QString &filter,
                             const QString &suggested) = 0;
};

// The boxes of the running program, parented to the active window.
class QtDialogService : public DialogService
{
public:
    void information(const QString &text) override;
    void warning(const QString &caption, const QString &text) override;
    void error(const QString &text) override;
    bool question(const QString &caption, const QString &text) override;
    std::optional<QString> inputBox(const QString &caption, const QString &prompt,
                                    const QString &defaultText) override;
    QString openFile(const QString &caption, const QString &filter) override;
    QString saveFile(const QString &caption, const QString &filter,
                     const QString &suggested) override;
};

// "Arquivos JPEG|*.jpg|Todos|*.*" becomes "Arquivos JPEG (*.jpg);;Todos (*.*)";
// a filter without "|" is kept as it is.
QString QtFileFilter(const QString &filter);

// The toolkit's own texts (standard buttons, the file chooser, the print
// dialog) in Brazilian Portuguese, from the translations the system has
// installed; false when they are missing and those texts stay in English.
bool InstallStandardTranslations();

// The installed service; the Qt one unless another was installed.
DialogService &Dialogs();
// Installs a service the caller keeps alive; nullptr goes back to the Qt one.
// Gives the one that was installed before.
DialogService *SetDialogService(DialogService *service);
