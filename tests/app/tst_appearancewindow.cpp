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

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <memory>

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
    void aboutBoxShowsTheVersion();

private:
    WindowTestEnvironment m_env;
};

void TestAppearanceWindow::init()
{
    m_env.start({.declare = {DeclareUserDatasets, DeclareSettingsDatasets}});
}

void TestAppearanceWindow::cleanup()
{
    m_env.stop();
}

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
        QCOMPARE(ConfigColour(), stored);
        QCOMPARE(window.palette().color(QPalette::Window), ParseColourName(stored));
        QVERIFY(m_env.dialogs->calls().isEmpty());
    }
    TfrmAparencia reopened;
    QCOMPARE(reopened.palette().color(QPalette::Window), ParseColourName(stored));
}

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
    m_env.dialogs->answerText(QStringLiteral("/fotos/fachada.jpg"));
    QTest::mouseClick(window.findChild<QToolButton *>("SpeedButton1"), Qt::LeftButton);
    QCOMPARE(window.findChild<QLineEdit *>("Edit1")->text(), QStringLiteral("/fotos/fachada.jpg"));
    // Choosing does not store yet.
    QCOMPARE(ConfigPicture1(), QStringLiteral("image/logomarca.jpg"));
    QTest::mouseClick(window.findChild<QPushButton *>("Button1"), Qt::LeftButton);
    QCOMPARE(ConfigPicture1(), QStringLiteral("/fotos/fachada.jpg"));
    QCOMPARE(ConfigPicture2(),
             QStringLiteral("C:/Sistema Comercial - Brevantino/image/logomarca2.jpg"));
    QCOMPARE(m_env.dialogs->last().text, QStringLiteral("Atualizado com sucesso!"));
}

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

void TestAppearanceWindow::aboutBoxShowsTheVersion()
{
    TfrmSobre about;
    QCOMPARE(about.windowTitle(), QStringLiteral("Sistema Comercial  Brevantino "));
    bool versionShown = false;
    for (const QLabel *label : about.findChildren<QLabel *>()) {
        versionShown = versionShown || label->text() == QStringLiteral("Versão: 1.5");
    }
    QVERIFY(versionShown);
}

QTEST_MAIN(TestAppearanceWindow)
#include "tst_appearancewindow.moc"
