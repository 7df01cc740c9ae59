// The program from its start: the data folder and database it opens, what it
// says when it cannot, the login, the windows the start-up options open first
// and the main window's default look.
#include "app/mainwindow.h"
#include "app/startup.h"
#include "data/datafolder.h"
#include "data/dmconexao.h"
#include "data/firebird.h"
#include "data/schema.h"
#include "tests/support/testdatabase.h"
#include "ui/scripteddialogs.h"
#include "ui/windowregistry.h"
#include "users/loginwindow.h"
#include "users/userdata.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// A function-local static, so the list outlives each run and each test; cleanup clears it.
QStringList &opened()
{
    static QStringList names;
    return names;
}

// The birthday list and the payment agenda are not built yet: stand-ins
// that say they were opened and close at once.
QWidget *standIn(const QString &name)
{
    // Records its name, then returns a dialog that accepts itself after 50 ms so start-up can
    // carry on.
    opened() << name;
    auto *window = new QDialog;
    window->setObjectName(name);
    QTimer::singleShot(50, window, &QDialog::accept);
    return window;
}

// Returns the first visible top-level widget of type T, or nullptr. Hidden ones are skipped, so a
// closed login window is not found.
template <typename T> T *topLevel()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<T *>(widget); found && found->isVisible()) {
            return found;
        }
    }
    return nullptr;
}

// A failing QVERIFY inside this void helper returns from the helper only; the test is marked
// failed but the caller goes on.
void writeSettings(const QString &folder, const QByteArray &text)
{
    QFile file(QDir(folder).filePath(QStringLiteral("Config.ini")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void databaseThatCannotBeOpenedIsExplainedAndEndsTheProgram_data();
    void databaseThatCannotBeOpenedIsExplainedAndEndsTheProgram();
    void firstStartWithoutSettings();
    void startupOptionsOpenTheirWindowsFirst();
    void serverAddressOpensTheDatabaseThroughTheServer();
    void anOlderDatabaseIsUpgradedSayingSo();

private:
    // Runs the program until it ends; whenReady runs once its loop runs.
    int run(const QString &folder, const std::function<void()> &whenReady = {});
    void logIn(const QString &name, const QString &password);
    void closeMainWindow();

    // A new dialog service is made for each run and dropped in cleanup.
    std::unique_ptr<ScriptedDialogService> m_dialogs;
};

void TestStartup::initTestCase()
{
    // The default picture ships beside the program; these tests are the program.
    const QString images = QCoreApplication::applicationDirPath() + QStringLiteral("/image");
    QDir().mkpath(images);
    QFile::copy(QStringLiteral(SC_SOURCE_DIR "/app/image/logomarca.jpg"),
                images + QStringLiteral("/logomarca.jpg"));
    // The existing entries are removed before the replacements are added. Both replacements record
    // their names in opened() when created.
    WindowRegistry::remove(QStringLiteral("TfrmListaAniversariante"));
    WindowRegistry::remove(QStringLiteral("TAgendaPag"));
    WindowRegistry::add(QStringLiteral("TfrmListaAniversariante"), QStringLiteral("StandIn"),
                        [] { return standIn(QStringLiteral("TfrmListaAniversariante")); });
    WindowRegistry::add(QStringLiteral("TAgendaPag"), QStringLiteral("StandIn"),
                        [] { return standIn(QStringLiteral("TAgendaPag")); });
}

void TestStartup::cleanup()
{
    opened().clear();
    m_dialogs.reset();
}

int TestStartup::run(const QString &folder, const std::function<void()> &whenReady)
{
    // The dialog service is created before start-up, so every dialog the program shows during the
    // run is recorded.
    m_dialogs = std::make_unique<ScriptedDialogService>();
    if (whenReady) {
        // A zero-delay timer fires only once RunStartup's event loop runs. whenReady can therefore
        // wait for windows with QTRY, which keeps events flowing.
        QTimer::singleShot(0, whenReady);
    }
    // A stuck run fails instead of hanging.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // After 60 s the loop is ended with 99, which no test expects, so a run that hangs fails
    // instead of blocking.
    connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(60000);
    // The arguments are a program name followed by --bd and the data folder.
    return RunStartup({QStringLiteral("sistema-comercial"), QStringLiteral("--bd"), folder});
}

void TestStartup::logIn(const QString &name, const QString &password)
{
    TfrmSenha *login = nullptr;
    QTRY_VERIFY((login = topLevel<TfrmSenha>()) != nullptr);
    QTest::keyClicks(login->findChild<QLineEdit *>("Edit1"), name);
    QTest::keyClicks(login->findChild<QLineEdit *>("Edit2"), password);
    QTest::mouseClick(login->findChild<QPushButton *>("Button1"), Qt::LeftButton);
}

void TestStartup::closeMainWindow()
{
    TfrmPrincipal *principal = nullptr;
    QTRY_VERIFY((principal = topLevel<TfrmPrincipal>()) != nullptr);
    // The window is closed only after its opening work has finished, so that work cannot run
    // against a closing window.
    QTRY_VERIFY(principal->hasOpened());
    m_dialogs->answerNo(); // no backup
    principal->close();
}

void TestStartup::databaseThatCannotBeOpenedIsExplainedAndEndsTheProgram_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QByteArray>("localFile");
    QTest::addColumn<QStringList>("said");
    QTest::newRow("server that refuses")
        << QByteArray("[COMERCIAL]\nDatabase=127.0.0.1/1:/srv/DADOS.FDB\n") << QByteArray()
        << QStringList{"127.0.0.1/1:/srv/DADOS.FDB",
                       "Config.ini, seção [COMERCIAL], chave "
                       "Database",
                       "O programa será encerrado."};
    QTest::newRow("server in another form")
        << QByteArray("[COMERCIAL]\nDatabase=inet://127.0.0.1:1//srv/DADOS.FDB\n") << QByteArray()
        << QStringList{"servidor de banco de dados 127.0.0.1:1", "chave Database"};
    QTest::newRow("file that is not a database")
        << QByteArray() << QByteArray(30000, 'x')
        << QStringList{"DADOS.FDB não é um banco de dados", "Detalhe: "};
}

void TestStartup::databaseThatCannotBeOpenedIsExplainedAndEndsTheProgram()
{
    QFETCH(QByteArray, settings);
    QFETCH(QByteArray, localFile);
    QFETCH(QStringList, said);
    QTemporaryDir folder;
    // An empty value means that file is not written at all.
    if (!settings.isEmpty()) {
        writeSettings(folder.path(), settings);
    }
    if (!localFile.isEmpty()) {
        QFile file(folder.filePath(QStringLiteral("DADOS.FDB")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(localFile);
    }
    // The program must end with 1 after one error dialog and before any login window appears.
    QCOMPARE(run(folder.path()), 1);
    QCOMPARE(m_dialogs->calls().size(), 1);
    QVERIFY(m_dialogs->last().kind == DialogCall::Kind::Error);
    for (const QString &part : said) {
        QVERIFY2(m_dialogs->last().text.contains(part), qPrintable(m_dialogs->last().text));
    }
    QVERIFY(!topLevel<TfrmSenha>());
    // When the database should come from a server, no local database file may be left behind.
    if (localFile.isEmpty()) {
        QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("DADOS.FDB"))));
    }
}

// Starts in an empty folder: the program must create DADOS.FDB, accept a login as gerente with
// 2468, and paint the default colour.
void TestStartup::firstStartWithoutSettings()
{
    QTemporaryDir folder;
    QColor background;
    bool pictureShown = false;
    const int code = run(folder.path(), [&] {
        logIn(QStringLiteral("gerente"), QStringLiteral("2468"));
        TfrmPrincipal *principal = nullptr;
        QTRY_VERIFY((principal = topLevel<TfrmPrincipal>()) != nullptr);
        QTRY_VERIFY(principal->hasOpened());
        background = principal->palette().color(QPalette::Window);
        // The default picture, drawn over the window's colour.
        const QImage shot = principal->findChild<QWidget *>("Image1")->grab().toImage();
        // Every fourth pixel in both directions is sampled, stopping at the first one that differs
        // from the window colour, which shows that the picture was drawn.
        for (int y = 0; y < shot.height() && !pictureShown; y += 4) {
            for (int x = 0; x < shot.width() && !pictureShown; x += 4) {
                pictureShown = shot.pixelColor(x, y) != background;
            }
        }
        closeMainWindow();
    });
    QCOMPARE(code, 0);
    QVERIFY(QFile::exists(folder.filePath(QStringLiteral("DADOS.FDB"))));
    QCOMPARE(background, QColor(0x51, 0xA2, 0xA2)); // "$00A2A251": 00, blue, green, red
    QVERIFY(pictureShown);
    // With this fresh database no start-up option window is opened.
    QCOMPARE(opened(), QStringList());
}

void TestStartup::startupOptionsOpenTheirWindowsFirst()
{
    QTemporaryDir folder;
    const QString database = folder.filePath(QStringLiteral("DADOS.FDB"));
    // The inner block closes its connection before the program opens the file. It adds a level-2
    // user and switches on both start-up options.
    QVERIFY(QFile::copy(TestDatabase::freshCopy(QStringLiteral("startup")), database));
    {
        Connection connection;
        DB_CHECK(connection.open(TestDatabase::embeddedParams(database)));
        DB_CHECK(AddUser(connection, QStringLiteral("dona"), QStringLiteral("1357"), 2));
        DB_CHECK(ExecSql(connection, QStringLiteral("update CONFIG set ANIVERSARIANTE_INI = "
                                                    "'True', CONTAS_INI = 'True'")));
    }
    QStringList seenWhenMainOpened;
    const int code = run(folder.path(), [&] {
        logIn(QStringLiteral("dona"), QStringLiteral("1357"));
        TfrmPrincipal *principal = nullptr;
        QTRY_VERIFY((principal = topLevel<TfrmPrincipal>()) != nullptr);
        QTRY_VERIFY(principal->hasOpened());
        // The list is copied when the main window has just opened, before closing it can add
        // anything.
        seenWhenMainOpened = opened();
        closeMainWindow();
    });
    QCOMPARE(code, 0);
    // The agenda before the main window, the birthdays as it opens.
    QCOMPARE(seenWhenMainOpened, (QStringList{QStringLiteral("TAgendaPag"),
                                              QStringLiteral("TfrmListaAniversariante")}));
}

void TestStartup::serverAddressOpensTheDatabaseThroughTheServer()
{
    if (!TestDatabase::serverAvailable()) {
        SKIP_OR_FAIL_WITHOUT_SERVER();
    }
    const ConnectionParams server = TestDatabase::freshServerDatabase(QStringLiteral("inicio"));
    // The server password is passed through the environment; the settings file carries only the
    // database address.
    qputenv("SISTEMA_COMERCIAL_DB_PASSWORD", server.password.toUtf8());
    QTemporaryDir folder;
    writeSettings(folder.path(), "[COMERCIAL]\nDatabase=" + server.database.toUtf8() + "\n");
    QString opened;
    const int code = run(folder.path(), [&] {
        TfrmSenha *login = nullptr;
        QTRY_VERIFY((login = topLevel<TfrmSenha>()) != nullptr);
        // The database name is read while the login window shows; closing that window then ends
        // the program with 0.
        opened = DMconexao::current().conexao.databaseName();
        login->close();
    });
    QVERIFY2(code == 0, qPrintable(m_dialogs->texts().join(QLatin1Char('\n'))));
    QCOMPARE(opened, server.database);
    QCOMPARE(m_dialogs->calls().size(), 0);
    QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("DADOS.FDB"))));
}

namespace {

// Remembers what every progress window said while it was shown, and closes
// the login window as soon as it shows (the program then ends).
class StartupWatcher : public QObject
{
public:
    // Collects the label text each time a progress dialog is shown or painted, so repeated texts
    // are expected.
    QStringList said;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Paint events are also watched, to catch label text set after the dialog was first shown.
        // The login window is closed on Show only, through a zero-delay timer, so the close runs
        // after the show event has been handled.
        if (event->type() == QEvent::Show || event->type() == QEvent::Paint) {
            if (auto *progress = qobject_cast<QProgressDialog *>(watched)) {
                said << progress->labelText();
            } else if (auto *login = qobject_cast<TfrmSenha *>(watched);
                       login && event->type() == QEvent::Show) {
                QTimer::singleShot(0, login, &QWidget::close);
            }
        }
        // Returning false lets every event reach its target as usual.
        return false;
    }
};

} // namespace

void TestStartup::anOlderDatabaseIsUpgradedSayingSo()
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("DADOS.FDB"));
    {
        // Creates a database and migrates it only to schema version 1; the block closes the
        // connection before the program starts.
        FbAttachment::createDatabase(file, QStringLiteral("SYSDBA"), QString());
        Connection connection;
        connection.open(TestDatabase::embeddedParams(file));
        ApplyMigrations(connection, 1);
    }
    StartupWatcher watcher;
    // The filter is installed on the application, so it sees events for widgets that RunStartup
    // creates itself.
    qApp->installEventFilter(&watcher);
    run(folder.path());
    qApp->removeEventFilter(&watcher);
    QVERIFY2(!watcher.said.isEmpty(), "no progress window was shown");
    QVERIFY2(watcher.said.first().startsWith(
                 QStringLiteral("Atualizando o banco de dados para esta versão do programa.")),
             qPrintable(watcher.said.first()));
    Connection connection;
    connection.open(TestDatabase::embeddedParams(file));
    // After the run the schema is at the latest version, and no progress dialog is left visible.
    QCOMPARE(SchemaVersion(connection), LatestSchemaVersion());
    QVERIFY(!topLevel<QProgressDialog>());
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
