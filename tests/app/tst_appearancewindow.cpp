// The appearance window and the About box, driven through their controls.
#include "app/aboutwindow.h"
#include "app/appearancewindow.h"
#include "data/configini.h"
#include "data/datafolder.h"
#include "data/dmconexao.h"
#include "settings/settingsdatasets.h"
#include "tests/support/testdatabase.h"
#include "tests/support/windowtestenvironment.h"
#include "ui/colourname.h"
#include "ui/scripteddialogs.h"
#include "users/userdatasets.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <memory>

// Qt Test fixture for the appearance window and the About box. Each test slot runs between init
// and cleanup, which start and stop the window test environment, so stored colours, pictures,
// database rows and queued dialog answers do not carry over from one slot to the next.
class TestAppearanceWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void swatchStoresItsColourAtOnce_data();
    void swatchStoresItsColourAtOnce();
    void opensWithTheStoredOrProposedPictures();
    void updateWritesBothPictures();
    void reportPictureGoesIntoTheCompanyRow();
    void picturesAreStoredAsJpeg_data();
    void picturesAreStoredAsJpeg();
    void logoThatIsNoPictureIsRefused();
    void updateThatCannotBeWrittenSaysSo();
    void aboutBoxShowsTheVersion();

private:
    // What the window said, leaving out the file choices.
    QStringList messages() const;

    // Gives the tests the database (db), the data folder (folderPath) and the scripted dialog
    // service (dialogs). That service records every dialog call with its kind, caption and text,
    // and returns queued answers to file choices and questions.
    WindowTestEnvironment m_env;
};

void TestAppearanceWindow::init()
{
    // The user and settings datasets are declared before every test function, so the windows
    // created in it can open them.
    m_env.start({.declare = {DeclareUserDatasets, DeclareSettingsDatasets}});
}

void TestAppearanceWindow::cleanup()
{
    m_env.stop();
}

// Each row gives the number appended to "Shape" to find the swatch button, and the exact text
// expected in the settings afterwards. Some swatches store a colour name and others a "$00..."
// code, so the text is compared as it stands and not as a colour.
void TestAppearanceWindow::swatchStoresItsColourAtOnce_data()
{
    QTest::addColumn<int>("swatch");
    QTest::addColumn<QString>("stored");
    QTest::newRow("1 teal") << 1 << "$00A2A251";
    QTest::newRow("2 cream") << 2 << "clCream";
    QTest::newRow("3 caption gradient") << 3 << "clGradientActiveCaption";
    QTest::newRow("4 light yellow") << 4 << "$0079DDF7";
    QTest::newRow("5 red") << 5 << "$003C3CFF";
    QTest::newRow("6 pink") << 6 << "$00D3A8FF";
}

void TestAppearanceWindow::swatchStoresItsColourAtOnce()
{
    QFETCH(int, swatch);
    QFETCH(QString, stored);
    {
        TfrmAparencia window;
        QCOMPARE(window.windowTitle(), QStringLiteral("Aparência do Sistema"));
        QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("Shape%1").arg(swatch)),
                          Qt::LeftButton);
        // The click alone stores the colour; Button1 is not pressed. The check that follows
        // confirms that no dialog was shown along the way.
        QCOMPARE(ConfigColour(), stored);
        QCOMPARE(window.palette().color(QPalette::Window), ParseColourName(stored));
        QVERIFY(m_env.dialogs->calls().isEmpty());
    }
    TfrmAparencia reopened;
    QCOMPARE(reopened.palette().color(QPalette::Window), ParseColourName(stored));
}

// With nothing stored, the window proposes a relative main picture and an absolute logo path.
// After WritePictures stores two other paths, a new window must show those instead.
void TestAppearanceWindow::opensWithTheStoredOrProposedPictures()
{
    {
        TfrmAparencia window;
        QCOMPARE(window.findChild<QLineEdit *>("Edit1")->text(),
                 QStringLiteral("image/logomarca.jpg"));
        QCOMPARE(window.findChild<QLineEdit *>("Edit2")->text(),
                 QStringLiteral("C:/Sistema Comercial - Brevantino/image/logomarca2.jpg"));
    }
    QVERIFY(WritePictures(QStringLiteral("/fotos/loja.jpg"), QStringLiteral("/fotos/logo.jpg")));
    TfrmAparencia window;
    QCOMPARE(window.findChild<QLineEdit *>("Edit1")->text(), QStringLiteral("/fotos/loja.jpg"));
    QCOMPARE(window.findChild<QLineEdit *>("Edit2")->text(), QStringLiteral("/fotos/logo.jpg"));
}

void TestAppearanceWindow::updateWritesBothPictures()
{
    TfrmAparencia window;
    // answerText queues the path that the next file choice returns. SpeedButton1 opens the choice
    // for the main picture and puts the result into Edit1.
    m_env.dialogs->answerText(QStringLiteral("/fotos/fachada.jpg"));
    QTest::mouseClick(window.findChild<QToolButton *>("SpeedButton1"), Qt::LeftButton);
    QCOMPARE(window.findChild<QLineEdit *>("Edit1")->text(), QStringLiteral("/fotos/fachada.jpg"));
    // Choosing does not store yet.
    QCOMPARE(ConfigPicture1(), QStringLiteral("image/logomarca.jpg"));
    // Button1 writes both edits to the settings. Edit2 was never changed, so the second picture
    // keeps its proposed path.
    QTest::mouseClick(window.findChild<QPushButton *>("Button1"), Qt::LeftButton);
    QCOMPARE(ConfigPicture1(), QStringLiteral("/fotos/fachada.jpg"));
    QCOMPARE(ConfigPicture2(),
             QStringLiteral("C:/Sistema Comercial - Brevantino/image/logomarca2.jpg"));
    QCOMPARE(m_env.dialogs->last().text, QStringLiteral("Atualizado com sucesso!"));
}

// Unlike the main picture, the logo is stored as soon as it is chosen through SpeedButton2: it
// goes into FOTO of the EMPRESA_CONFIG row with ID 1, and success is reported without Button1. The
// source file is already a JPEG, so the stored bytes must equal the file byte for byte.
void TestAppearanceWindow::reportPictureGoesIntoTheCompanyRow()
{
    const QString logo = QStringLiteral(SC_SOURCE_DIR "/app/image/logomarca2.jpg");
    QFile file(logo);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray picture = file.readAll();
    TfrmAparencia window;
    m_env.dialogs->answerText(logo);
    QTest::mouseClick(window.findChild<QToolButton *>("SpeedButton2"), Qt::LeftButton);
    QCOMPARE(window.findChild<QLineEdit *>("Edit2")->text(), logo);
    QCOMPARE(m_env.dialogs->last().kind, DialogCall::Kind::Information);
    QCOMPARE(m_env.dialogs->last().text, QStringLiteral("Atualizado com sucesso!"));
    QCOMPARE(SelectValue(m_env.db, QStringLiteral("select FOTO from EMPRESA_CONFIG where ID = 1"))
                 .toByteArray(),
             picture);
}

// File choices are dropped, so tests compare only the texts shown to the user, in the order they
// were shown.
QStringList TestAppearanceWindow::messages() const
{
    QStringList texts;
    for (const DialogCall &call : m_env.dialogs->calls()) {
        if (call.kind != DialogCall::Kind::OpenFile) {
            texts << call.text;
        }
    }
    return texts;
}

// Two formats that need conversion and one that does not; the jpeg row shows that a JPEG is kept
// under the name it was chosen with.
void TestAppearanceWindow::picturesAreStoredAsJpeg_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("png") << QByteArray("png");
    QTest::newRow("bmp") << QByteArray("bmp");
    QTest::newRow("jpeg") << QByteArray("jpeg");
}

void TestAppearanceWindow::picturesAreStoredAsJpeg()
{
    QFETCH(QByteArray, format);
    // A plain 40 by 30 picture is saved in the test folder with the format's extension. Its size
    // is what proves, later on, that the stored JPEG came from it.
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString chosen =
        QDir(m_env.folderPath()).filePath(QStringLiteral("escolhida.") + QString(format));
    QVERIFY(image.save(chosen, format));

    TfrmAparencia window;
    // One answer is queued before each chooser click, because each click uses up one answer.
    m_env.dialogs->answerText(chosen);
    QTest::mouseClick(window.findChild<QToolButton *>("SpeedButton1"), Qt::LeftButton);
    m_env.dialogs->answerText(chosen);
    QTest::mouseClick(window.findChild<QToolButton *>("SpeedButton2"), Qt::LeftButton);
    QTest::mouseClick(window.findChild<QPushButton *>("Button1"), Qt::LeftButton);
    // Two success messages are expected: one from storing the logo when SpeedButton2 is clicked,
    // and one from Button1.
    QCOMPARE(messages(), QStringList({"Atualizado com sucesso!", "Atualizado com sucesso!"}));

    // The main picture the settings name is a JPEG of the chosen picture; a
    // JPEG is named as it was chosen.
    const QString main = ConfigPicture1();
    // For png and bmp the settings must name a different file than the one chosen, and for jpeg
    // the same file. Comparing the two booleans covers both cases with one check.
    QCOMPARE(main == chosen, format == "jpeg");
    QImageReader mainReader(main);
    QCOMPARE(mainReader.format(), QByteArray("jpeg"));
    QCOMPARE(mainReader.read().size(), QSize(40, 30));

    // The logo in the company row likewise.
    QByteArray logo =
        SelectValue(m_env.db, QStringLiteral("select FOTO from EMPRESA_CONFIG where ID = 1"))
            .toByteArray();
    // The database bytes are wrapped in a QBuffer so QImageReader can find the format from the
    // content alone, since there is no file name to go by.
    QBuffer buffer(&logo);
    QImageReader logoReader(&buffer);
    QCOMPARE(logoReader.format(), QByteArray("jpeg"));
    QCOMPARE(logoReader.read().size(), QSize(40, 30));
}

// The file has a .jpg name but text content. The logo choice must refuse it with exactly one
// message and leave FOTO null.
void TestAppearanceWindow::logoThatIsNoPictureIsRefused()
{
    const QString chosen = QDir(m_env.folderPath()).filePath(QStringLiteral("texto.jpg"));
    QFile file(chosen);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("não é uma imagem");
    file.close();
    TfrmAparencia window;
    m_env.dialogs->answerText(chosen);
    QTest::mouseClick(window.findChild<QToolButton *>("SpeedButton2"), Qt::LeftButton);
    QCOMPARE(messages(), QStringList({"Arquivo Invalido!"}));
    QVERIFY(SelectValue(m_env.db, QStringLiteral("select FOTO from EMPRESA_CONFIG where ID = 1"))
                .isNull());
}

void TestAppearanceWindow::updateThatCannotBeWrittenSaysSo()
{
    TfrmAparencia window;
    // A folder where the settings file should be: it cannot be written.
    QFile::remove(DataFolder::configIniPath());
    QVERIFY(QDir().mkpath(DataFolder::configIniPath()));
    QTest::mouseClick(window.findChild<QPushButton *>("Button1"), Qt::LeftButton);
    QCOMPARE(m_env.dialogs->calls().size(), 1);
    QCOMPARE(m_env.dialogs->last().kind, DialogCall::Kind::Error);
    QVERIFY(m_env.dialogs->last().text.contains(DataFolder::configIniPath()));
    // The folder is removed again. rmdir succeeds only on an empty folder, so this also shows that
    // the failed update left nothing inside it.
    QVERIFY(QDir().rmdir(DataFolder::configIniPath()));
}

void TestAppearanceWindow::aboutBoxShowsTheVersion()
{
    // The title is compared exactly, including the double space and the trailing space.
    TfrmSobre about;
    QCOMPARE(about.windowTitle(), QStringLiteral("Sistema Comercial  Brevantino "));
    bool versionShown = false;
    // Every label is searched, so the check does not depend on which label carries the version.
    for (const QLabel *label : about.findChildren<QLabel *>()) {
        versionShown = versionShown || label->text() == QStringLiteral("Versão: 1.5");
    }
    QVERIFY(versionShown);
}

// QTEST_MAIN builds a QApplication, which the widgets in these tests need.
QTEST_MAIN(TestAppearanceWindow)
#include "tst_appearancewindow.moc"
