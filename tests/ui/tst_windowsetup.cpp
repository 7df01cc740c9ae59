// Opening a window (centre, colour, icon, level) and the shared confirmations.
#include "data/clientdataset.h"
#include "data/configini.h"
#include "data/datafolder.h"
#include "tests/support/testdatabase.h"
#include "ui/scripteddialogs.h"
#include "ui/windowsetup.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A window that opens only for level 1 and up, as the guarded windows do.
class GuardedWindow : public QDialog
{
public:
    // Counts each construction through created and then checks the level. A refusal is recorded on
    // the window itself. When the window is shown, the zero-delay accept fires inside the modal
    // loop, so exec() returns Accepted without any user input.
    GuardedWindow(int level, int *created, bool *destroyed) : m_destroyed(destroyed)
    {
        ++*created;
        RequireLevel(level, 1, this);
        // Shown: closes itself at once.
        QTimer::singleShot(0, this, &QDialog::accept);
    }
    // Lets the test see that the window was deleted, whether it was refused or shown.
    ~GuardedWindow() override { *m_destroyed = true; }

private:
    // Points into the test's stack frame, so it must outlive the window.
    bool *m_destroyed;
};

} // namespace

class TestWindowSetup : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void parsesSettingsColours_data();
    void parsesSettingsColours();
    void centresOnTheScreen();
    void paintsTheSettingsColour_data();
    void paintsTheSettingsColour();
    void appearanceIgnoresAnUnreadableIcon();
    void appearanceLoadsTheIcon();
    void requireLevel_data();
    void requireLevel();
    void showModalAndFreeSkipsARefusedWindow_data();
    void showModalAndFreeSkipsARefusedWindow();
    void confirmOrAbortAsksUnderAlerta();
    void confirmAndDelete_data();
    void confirmAndDelete();
    void confirmAndDeleteTellsARefusal();

private:
    void openSellers(ClientDataSet &sellers);
    int sellerCount();

    // A new temporary folder per test holds the settings file and the icons, so nothing written by
    // one test is seen by the next.
    QScopedPointer<QTemporaryDir> m_folder;
    // Used only by the seller tests, which open it through openSellers().
    Connection m_db;
};

// DataFolder points at the new folder, so configIniPath() and any settings read by the window code
// refer to files this test writes.
void TestWindowSetup::init()
{
    m_folder.reset(new QTemporaryDir);
    QVERIFY(m_folder->isValid());
    DataFolder::setPathForTests(m_folder->path());
}

// After "$", the eight hex digits read as 00BBGGRR, so the last pair is red. For example,
// "$0079DDF7" gives red F7, green DD and blue 79. A plain decimal follows the same order, so
// "16711680" (0xFF0000) is pure blue. Names ignore case. "-16777201" gives the same colour as
// clBtnFace. Non-hex digits, ten digits, empty text and clNone all give an invalid QColor.
void TestWindowSetup::parsesSettingsColours_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("default teal") << "$00A2A251" << QColor(0x51, 0xA2, 0xA2);
    QTest::newRow("light yellow") << "$0079DDF7" << QColor(0xF7, 0xDD, 0x79);
    QTest::newRow("red swatch") << "$003C3CFF" << QColor(0xFF, 0x3C, 0x3C);
    QTest::newRow("lower-case hex") << "$00d3a8ff" << QColor(0xFF, 0xA8, 0xD3);
    QTest::newRow("clCream") << "clCream" << QColor(255, 251, 240);
    QTest::newRow("any case") << "CLCREAM" << QColor(255, 251, 240);
    QTest::newRow("caption gradient") << "clGradientActiveCaption" << QColor(185, 209, 234);
    QTest::newRow("clRed") << "clRed" << QColor(255, 0, 0);
    QTest::newRow("clBlue") << "clBlue" << QColor(0, 0, 255);
    QTest::newRow("clMoneyGreen") << "clMoneyGreen" << QColor(192, 220, 192);
    QTest::newRow("clSkyBlue") << "clSkyBlue" << QColor(166, 202, 240);
    QTest::newRow("clBtnFace") << "clBtnFace" << QColor(240, 240, 240);
    QTest::newRow("decimal") << "16711680" << QColor(0, 0, 255);
    QTest::newRow("system number") << "-16777201" << QColor(240, 240, 240);
    QTest::newRow("garbage") << "azul" << QColor();
    QTest::newRow("bad hex") << "$00GG0000" << QColor();
    QTest::newRow("too long") << "$0000A2A251" << QColor();
    QTest::newRow("empty") << "" << QColor();
    QTest::newRow("clNone") << "clNone" << QColor();
}

void TestWindowSetup::parsesSettingsColours()
{
    QFETCH(QString, text);
    QFETCH(QColor, expected);
    QCOMPARE(ParseColourName(text), expected);
}

// The expected position splits the spare space evenly, using integer division. On a 1920x1080
// screen at the origin, the 301x203 window goes to ((1920-301)/2, (1080-203)/2) = (809, 438). The
// odd sizes make the rounding down show.
void TestWindowSetup::centresOnTheScreen()
{
    QWidget window;
    window.resize(301, 203);
    CentreWindow(&window);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(window.pos(), QPoint(screen.left() + (screen.width() - 301) / 2,
                                  screen.top() + (screen.height() - 203) / 2));
}

// With no settings file the window gets the default teal, the same colour as "$00A2A251". A
// readable COR replaces it. An unreadable one keeps whatever colour the window had before, here
// (1,2,3).
void TestWindowSetup::paintsTheSettingsColour_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QColor>("expected");
    const QColor before(1, 2, 3);
    QTest::newRow("no settings file") << QByteArray() << QColor(0x51, 0xA2, 0xA2);
    QTest::newRow("cream") << QByteArray("[APARENCIA]\r\nCOR=clCream\r\n")
                           << QColor(255, 251, 240);
    QTest::newRow("pink") << QByteArray("[APARENCIA]\r\nCOR=$00D3A8FF\r\n")
                          << QColor(0xFF, 0xA8, 0xD3);
    QTest::newRow("unreadable kept") << QByteArray("[APARENCIA]\r\nCOR=verde\r\n") << before;
}

void TestWindowSetup::paintsTheSettingsColour()
{
    QFETCH(QByteArray, config);
    QFETCH(QColor, expected);
    // The file is written only for rows that carry settings, so the first row runs with no
    // settings file at all. The QFile closes at the end of this block, so the text is flushed
    // before ApplyWindowColour reads it.
    if (!config.isEmpty()) {
        QFile file(DataFolder::configIniPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(config);
    }
    QWidget window;
    // Gives the window a known earlier colour, so the "unreadable kept" row can show that this
    // colour survives.
    SetWindowColour(&window, QColor(1, 2, 3));
    ApplyWindowColour(&window);
    QCOMPARE(window.palette().color(QPalette::Window), expected);
}

// An icon file that does not load leaves the window's icon as it was, which the test checks by
// comparing cache keys. The colour is still applied.
void TestWindowSetup::appearanceIgnoresAnUnreadableIcon()
{
    const QString broken = m_folder->filePath(QStringLiteral("broken.ico"));
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    QWidget window;
    const QIcon before = window.windowIcon();
    ApplyWindowAppearance(&window, broken);
    QCOMPARE(window.windowIcon().cacheKey(), before.cacheKey());
    // The rest of the set-up is still done.
    QCOMPARE(window.palette().color(QPalette::Window), QColor(0x51, 0xA2, 0xA2));
}

// The settings file's "icone" entry wins over the path passed in. The file at "image/icone.ico" is
// never created, so a red centre pixel can only come from the configured picture.
void TestWindowSetup::appearanceLoadsTheIcon()
{
    const QString path = m_folder->filePath(QStringLiteral("icone.png"));
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(path));
    QFile config(DataFolder::configIniPath());
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write("[APARENCIA]\r\nicone=" + path.toUtf8() + "\r\n");
    config.close();
    QWidget window;
    ApplyWindowAppearance(&window, QStringLiteral("image/icone.ico"));
    const QImage shown = window.windowIcon().pixmap(16, 16).toImage();
    QCOMPARE(shown.pixelColor(8, 8), QColor(Qt::red));
}

// A window is allowed when the level is at least the required one: 1 for 1 passes, while 2 for 3
// fails.
void TestWindowSetup::requireLevel_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("required");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("0 for 1") << 0 << 1 << false;
    QTest::newRow("1 for 1") << 1 << 1 << true;
    QTest::newRow("2 for 3") << 2 << 3 << false;
    QTest::newRow("4 for 3") << 4 << 3 << true;
}

// A refusal returns false, shows the single information message "Acesso não Permitido!", and marks
// the widget so that WasRefused() reports it. An allowed level shows nothing.
void TestWindowSetup::requireLevel()
{
    QFETCH(int, level);
    QFETCH(int, required);
    QFETCH(bool, allowed);
    ScriptedDialogService dialogs;
    QWidget window;
    QCOMPARE(RequireLevel(level, required, &window), allowed);
    QCOMPARE(WasRefused(&window), !allowed);
    QCOMPARE(dialogs.texts(),
             allowed ? QStringList() : QStringList{QStringLiteral("Acesso não Permitido!")});
    if (!allowed) {
        QCOMPARE(dialogs.last().kind, DialogCall::Kind::Information);
    }
}

void TestWindowSetup::showModalAndFreeSkipsARefusedWindow_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("result");
    QTest::newRow("refused") << 0 << int(QDialog::Rejected);
    QTest::newRow("shown") << 1 << int(QDialog::Accepted);
}

// ShowModalAndFree builds exactly one window from the forwarded arguments and deletes it
// afterwards, clearing the QPointer, whether or not the window was refused. For a refused window
// it returns Rejected and shows one dialog. For a window that is shown it returns the result of
// exec(), here Accepted through the window's own timer.
void TestWindowSetup::showModalAndFreeSkipsARefusedWindow()
{
    QFETCH(int, level);
    QFETCH(int, result);
    ScriptedDialogService dialogs;
    int created = 0;
    bool destroyed = false;
    QPointer<GuardedWindow> instance;
    QCOMPARE(ShowModalAndFree<GuardedWindow>(instance, level, &created, &destroyed), result);
    QCOMPARE(created, 1);
    QVERIFY(destroyed);
    QVERIFY(instance.isNull());
    QCOMPARE(dialogs.calls().size(), level == 0 ? 1 : 0);
}

// Scripted answers are used in order, so the first call gets "no" and returns false, and the
// second gets "yes" and returns true. Both calls ask a question captioned "ALERTA" with the given
// text.
void TestWindowSetup::confirmOrAbortAsksUnderAlerta()
{
    ScriptedDialogService dialogs;
    dialogs.answerNo();
    dialogs.answerYes();
    QVERIFY(!ConfirmOrAbort(QStringLiteral("Deseja finalizar?")));
    QVERIFY(ConfirmOrAbort(QStringLiteral("Deseja finalizar?")));
    QCOMPARE(dialogs.calls().size(), 2);
    QCOMPARE(dialogs.last().kind, DialogCall::Kind::Question);
    QCOMPARE(dialogs.last().caption, QStringLiteral("ALERTA"));
    QCOMPARE(dialogs.last().text, QStringLiteral("Deseja finalizar?"));
}

// Builds a fresh database with sellers 1 to 3 and opens them ordered by ID. This makes positions
// predictable: moveTo(1) lands on ID 2.
void TestWindowSetup::openSellers(ClientDataSet &sellers)
{
    DB_CHECK(TestDatabase::openFresh(m_db));
    for (int id = 1; id <= 3; ++id) {
        DB_CHECK(ExecSql(m_db, "insert into VENDEDOR (ID, NOME, COMISSAO) values (?, ?, ?)",
                         {id, QStringLiteral("Vendedor %1").arg(id), QStringLiteral("5")}));
    }
    sellers.setConnection(&m_db);
    sellers.setCommandText(QStringLiteral("select * from VENDEDOR where ID > 0 order by ID"));
    DB_CHECK(sellers.open());
}

int TestWindowSetup::sellerCount()
{
    return SelectValue(m_db, QStringLiteral("select count(*) from VENDEDOR")).toInt();
}

void TestWindowSetup::confirmAndDelete_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<int>("left");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("yes") << true << 2
                         << QStringList{"Deseja realmente excluir esse registro?",
                                        "Excluido com sucesso"};
    QTest::newRow("no") << false << 3 << QStringList{"Deseja realmente excluir esse registro?"};
}

// The current record is ID 2. "Yes" deletes it from both the table and the dataset, then tells of
// the success. "No" leaves all three rows and shows only the question. The first dialog is always
// captioned "AVISO".
void TestWindowSetup::confirmAndDelete()
{
    QFETCH(bool, yes);
    QFETCH(int, left);
    QFETCH(QStringList, shown);
    ClientDataSet sellers;
    openSellers(sellers);
    DB_CHECK(sellers.moveTo(1));
    ScriptedDialogService dialogs;
    yes ? dialogs.answerYes() : dialogs.answerNo();
    bool deleted = false;
    DB_CHECK(deleted = ConfirmAndDelete(sellers));
    QCOMPARE(deleted, yes);
    QCOMPARE(dialogs.texts(), shown);
    QCOMPARE(dialogs.calls().first().caption, QStringLiteral("AVISO"));
    QCOMPARE(sellerCount(), left);
    QCOMPARE(SelectValue(m_db, "select count(*) from VENDEDOR where ID = 2").toInt(), yes ? 0 : 1);
    QCOMPARE(sellers.recordCount(), left);
}

// The trigger raises an exception on every delete from VENDEDOR. After "yes", ConfirmAndDelete
// returns false and shows an error carrying the exception's message. There is no success message,
// and both the table and the dataset still hold three rows.
void TestWindowSetup::confirmAndDeleteTellsARefusal()
{
    ClientDataSet sellers;
    openSellers(sellers);
    // The table refuses the deletion, as a constraint of another table would.
    DB_CHECK(ExecSql(m_db, "create exception NO_DELETE 'Vendedor com vendas'"));
    DB_CHECK(ExecSql(m_db, "create trigger VENDEDOR_KEEP for VENDEDOR before delete as "
                           "begin exception NO_DELETE; end"));
    ScriptedDialogService dialogs;
    dialogs.answerYes();
    bool deleted = true;
    DB_CHECK(deleted = ConfirmAndDelete(sellers));
    QVERIFY(!deleted);
    QCOMPARE(dialogs.calls().size(), 2);
    QCOMPARE(dialogs.last().kind, DialogCall::Kind::Error);
    QVERIFY2(dialogs.last().text.contains(QStringLiteral("Vendedor com vendas")),
             qPrintable(dialogs.last().text));
    QVERIFY(!dialogs.texts().contains(QStringLiteral("Excluido com sucesso")));
    QCOMPARE(sellerCount(), 3);
    // The grid shows what the table holds.
    QCOMPARE(sellers.recordCount(), 3);
}

// Creates the application and runs every private slot; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestWindowSetup)
#include "tst_windowsetup.moc"
