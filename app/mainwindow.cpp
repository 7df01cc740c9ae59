/*
 * Builds the main window in setupUi: a menu bar from the menu table plus "Sobre" and "Sair", and a
 * picture above a footer. FormCreate then locks the money and settings menus for low user levels
 * and applies the configured picture, colour and icon. The first show hands FormShow to the event
 * loop, which refreshes the datasets, may open the birthday list, starts the update check,
 * recomputes product costs and emits opened. Closing records level 0, offers a backup, closes the
 * login form and quits; m_closing lets any later close event through at once.
 */
#include "app/mainwindow.h"

#include "app/mainmenu.h"
#include "app/updatecheck.h"
#include "data/configini.h"
#include "data/datafolder.h"
#include "data/datasetops.h"
#include "data/dmconexao.h"
#include "data/loggeduser.h"
#include "data/sharedops.h"
#include "registries/registriesnames.h"
#include "settings/backupwindow.h"
#include "settings/startupoptions.h"
#include "ui/actionguard.h"
#include "ui/dialogs.h"
#include "ui/windowregistry.h"
#include "ui/windowsetup.h"
#include "users/loginwindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

// The firm's picture, centred and scaled in proportion to fill the window.
class PictureBox : public QWidget
{
public:
    explicit PictureBox(QWidget *parent) : QWidget(parent) {}
    void setPicture(const QPixmap &picture)
    {
        m_picture = picture;
        update();
    }
    bool hasPicture() const { return !m_picture.isNull(); }

protected:
    // Scales the picture up or down to fit and centres it. For example, a 400x200 picture in a
    // 1000x700 window becomes 1000x500 and is drawn at (0, 100).
    void paintEvent(QPaintEvent *) override
    {
        if (m_picture.isNull()) {
            return;
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QSize size = m_picture.size().scaled(this->size(), Qt::KeepAspectRatio);
        const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2),
                           size);
        painter.drawPixmap(target, m_picture);
    }

private:
    QPixmap m_picture;
};

// setupUi must come first, because FormCreate reads m_menus, m_footer and m_version, which setupUi
// creates.
TfrmPrincipal::TfrmPrincipal(QWidget *loginWindow, QWidget *parent)
    : QMainWindow(parent), m_loginWindow(loginWindow)
{
    setupUi();
    FormCreate();
}

TfrmPrincipal::~TfrmPrincipal() = default;

void TfrmPrincipal::setupUi()
{
    setObjectName(QStringLiteral("frmPrincipal"));
    setWindowTitle(QStringLiteral("Sistema Comercial - Brevantino"));
    resize(1024, 700);

    // m_menus holds only the top-level menus from the menu table, which menu() searches. The two
    // actions added after them sit directly on the bar and are not in the list.
    m_menus = BuildMainMenu(menuBar());
    QAction *about = menuBar()->addAction(QStringLiteral("Sobre"));
    about->setObjectName(QStringLiteral("Sobre1"));
    QAction *quit = menuBar()->addAction(QStringLiteral("Sair"));
    quit->setObjectName(QStringLiteral("Sair1"));
    connect(about, &QAction::triggered, this,
            Guarded([] { WindowRegistry::openModal(QStringLiteral("Sobre")); }));
    // Sair goes through close(), so the logout and backup question run just as for the window's
    // own close button.
    connect(quit, &QAction::triggered, this, &QWidget::close);

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("Panel2"));
    m_picture = new PictureBox(central);
    m_picture->setObjectName(QStringLiteral("Image1"));
    m_footer = new QLabel(central);
    m_footer->setObjectName(QStringLiteral("Panel1"));
    m_footer->setAlignment(Qt::AlignCenter);
    m_footer->setAutoFillBackground(true);
    QFont footerFont = m_footer->font();
    footerFont.setPixelSize(16);
    m_footer->setFont(footerFont);
    m_footer->setMinimumHeight(32);
    // The version the update check asks about.
    m_version = new QLabel(QString::fromLatin1(ProgramVersion), central);
    m_version->setObjectName(QStringLiteral("Label1"));
    // Kept hidden: it only carries the version for the footer text and the update check.
    m_version->setVisible(false);

    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Stretch 1 gives the picture all the height left over by the footer, which is at least 32
    // pixels high.
    layout->addWidget(m_picture, 1);
    layout->addWidget(m_footer);
    setCentralWidget(central);
}

// Searches the top-level menus by object name and returns nullptr when none has that name.
QMenu *TfrmPrincipal::menu(const QString &objectName) const
{
    for (QMenu *menu : m_menus) {
        if (menu->objectName() == objectName) {
            return menu;
        }
    }
    return nullptr;
}

void TfrmPrincipal::FormCreate()
{
    // 1. Money and settings are for level 2 and above.
    if (LoggedUserLevel() < 2) {
        for (const char *name : {"Financeiro1", "Configuracoes1"}) {
            QMenu *restricted = menu(QString::fromLatin1(name));
            restricted->setEnabled(false);
            restricted->menuAction()->setEnabled(false);
            // Shortcuts of the items must not open them either.
            for (QAction *action : restricted->actions()) {
                action->setEnabled(false);
            }
        }
    }
    // 2 and 3.
    paintFromSettings();
    const QString user = LoggedUserName();
    // Without a user name the footer reads "Sistema Comercial - Brevantino 1.5". With a name, "  |
    // Usuário: " and the name follow the version.
    m_footer->setText(
        user.isEmpty() ? QStringLiteral("Sistema Comercial - Brevantino %1").arg(m_version->text())
                       : QStringLiteral("Sistema Comercial - Brevantino %1  |  Usuário: %2")
                             .arg(m_version->text(), user));
}

void TfrmPrincipal::paintFromSettings()
{
    const QString picture = ConfigPicture1();
    const QString icon = ConfigIcon(QString());
    // A picture that is missing or unreadable gives a null image. The box then stays empty and
    // paints nothing.
    QImageReader reader(ResolveProgramPath(picture));
    const QImage image = reader.read();
    if (!image.isNull()) {
        m_picture->setPicture(QPixmap::fromImage(image));
    }
    // An unreadable colour leaves the designed teal.
    QColor colour = ParseColourName(ConfigColour());
    if (!colour.isValid()) {
        colour = ParseColourName(QString(ConfigIniDefault::Colour));
    }
    SetWindowColour(this, colour);
    SetWindowColour(centralWidget(), colour);
    // The footer fills its own background, so it needs the colour too.
    SetWindowColour(m_footer, colour);
    // An icon is set only when the setting is non-empty and the file reads as an image; otherwise
    // the window keeps its default icon.
    if (!icon.isEmpty()) {
        const QImage iconImage = QImageReader(ResolveProgramPath(icon)).read();
        if (!iconImage.isNull()) {
            setWindowIcon(QIcon(QPixmap::fromImage(iconImage)));
        }
    }
}

void TfrmPrincipal::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // m_showScheduled limits FormShow to the first show, so restoring or showing the window again
    // does not repeat the opening steps.
    if (!m_showScheduled) {
        m_showScheduled = true;
        // After the window is on the screen, so a list it opens sits on top.
        QTimer::singleShot(0, this, &TfrmPrincipal::FormShow);
    }
}

void TfrmPrincipal::FormShow()
{
    // With no data module, steps 4 and 7 are skipped, but the rest still runs and opened is still
    // emitted.
    DMconexao *module = DMconexao::currentOrNull();
    // 4.
    if (module) {
        RefreshAllDatasets(module->all());
    }
    // 5. The birthday list, once the customers have it.
    if (WindowRegistry::has(BirthdayListWindow) &&
        StartupOptionIsTrue(QLatin1String(StartupShowsBirthdays))) {
        // Only std::exception is caught here; the update check and the later steps still follow.
        try {
            WindowRegistry::openModal(BirthdayListWindow);
        } catch (const std::exception &) {
            // The main window opens in any case.
        }
    }
    // 6. In the background: the window is usable while it runs.
    const QString server = UpdateCheck::serverSetting();
    if (!server.isEmpty()) {
        // Parented to the window, so it is destroyed with it. Without a server setting,
        // updateCheck() stays nullptr.
        m_updateCheck = new UpdateCheck(this);
        m_updateCheck->start(server, m_version->text());
    }
    // 7. Errors stop it silently.
    if (module) {
        RecomputeProductCosts(module->conexao);
    }
    // Set before the signal so that a receiver already sees hasOpened() as true.
    m_opened = true;
    emit opened();
}

void TfrmPrincipal::closeEvent(QCloseEvent *event)
{
    // The first close sets m_closing. Any close event after it, such as one during the backup
    // question or one caused by quit(), is accepted without asking again.
    if (m_closing) {
        event->accept();
        return;
    }
    m_closing = true;
    // The logout is recorded before the question, whatever the answer.
    WriteLoggedLevel(0);
    if (Dialogs().question(QStringLiteral("Aviso"),
                           QStringLiteral("Deseja Fazer uma Cópia de Segurança?"))) {
        ShowModalAndFree<TBackupBD>();
    }
    event->accept();
    // Closing the main form ends the program.
    if (m_loginWindow) {
        // m_loginWindow is a QPointer: it is null when the login form is already gone, and then
        // this step is skipped.
        m_loginWindow->close();
    }
    QCoreApplication::quit();
}

TfrmPrincipal *ShowMainWindow(QWidget *loginWindow)
{
    auto *window = new TfrmPrincipal(loginWindow);
    // With WA_DeleteOnClose the window is deleted once a close is accepted, so the returned
    // pointer must not be kept past that.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->showMaximized();
    return window;
}

void OpenMainWindowAfterLogin()
{
    // The callback receives the login form and passes it to the main window, which closes it when
    // the main window closes.
    SetAfterLogin([](QWidget *login) { ShowMainWindow(login); });
}
