#pragma once
// The main window: the firm's picture, a footer and the menu from which
// every other window opens. Closing it records the logout, offers a backup
// and ends the program.

#include <QMainWindow>
#include <QPixmap>
#include <QPointer>

class QLabel;
class QMenu;
class UpdateCheck;

class TfrmPrincipal : public QMainWindow
{
    Q_OBJECT

public:
    // loginWindow is the program's main form, closed when this one closes.
    explicit TfrmPrincipal(QWidget *loginWindow = nullptr, QWidget *parent = nullptr);
    ~TfrmPrincipal() override;

    QMenu *menu(const QString &objectName) const;
    // The update check started when the window opened; nullptr without one.
    UpdateCheck *updateCheck() const { return m_updateCheck; }
    bool hasOpened() const { return m_opened; }

signals:
    // The opening steps after the window first showed are done.
    void opened();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void setupUi();
    void FormCreate();
    void FormShow();
    void paintFromSettings();

    QPointer<QWidget> m_loginWindow;
    QList<QMenu *> m_menus;
    class PictureBox *m_picture;
    QLabel *m_footer;
    QLabel *m_version;
    UpdateCheck *m_updateCheck = nullptr;
    bool m_opened = false;
    bool m_showScheduled = false;
    bool m_closing = false;
};

// Creates the main window, maximised, as a free window that frees itself.
TfrmPrincipal *ShowMainWindow(QWidget *loginWindow);
// Makes a successful login open the main window.
void OpenMainWindowAfterLogin();

inline const char *const ProgramVersion = "1.5";
