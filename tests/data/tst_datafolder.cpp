/*
 * Tests how DataFolder chooses its data folder from the `--bd` option, the SISTEMA_COMERCIAL_BD
 * variable or HOME, how it names files inside that folder, and how ResolveProgramPath maps stored
 * paths onto the program's folder. init gives every test a fresh temporary folder, points HOME
 * into it and clears the variable. cleanup restores the HOME saved once in initTestCase and clears
 * the variable again, so no test sees another's folder or environment. Data rows write '@' for the
 * temporary root or the program folder, and the test functions replace it before calling the code.
 */
#include "data/datafolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class TestDataFolder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void choosesFolder_data();
    void choosesFolder();
    void namesFilesInFolder();
    void resolvesProgramPath_data();
    void resolvesProgramPath();
    void keepsWindowsPathThatExists();

private:
    QByteArray m_savedHome;
    QScopedPointer<QTemporaryDir> m_temporary;
};

void TestDataFolder::initTestCase()
{
    // Saved before the first init replaces HOME, so cleanup can put the real value back after
    // every test.
    m_savedHome = qgetenv("HOME");
}

void TestDataFolder::init()
{
    // Resetting destroys the previous QTemporaryDir, which removes its folder together with
    // anything DataFolder created inside it.
    m_temporary.reset(new QTemporaryDir);
    QVERIFY(m_temporary->isValid());
    // The "home" subfolder does not exist yet in the new temporary folder, so the rows expecting
    // "home/BD" also prove that initialise creates the folder.
    qputenv("HOME", m_temporary->filePath(QStringLiteral("home")).toUtf8());
    // Cleared so that a value from the real environment cannot outrank HOME in the rows that
    // expect the home folder.
    qunsetenv("SISTEMA_COMERCIAL_BD");
}

void TestDataFolder::cleanup()
{
    qputenv("HOME", m_savedHome);
    qunsetenv("SISTEMA_COMERCIAL_BD");
}

void TestDataFolder::choosesFolder_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("environment");
    QTest::addColumn<QString>("expected"); // relative to the temporary folder

    const QStringList none{QStringLiteral("sistema-comercial")};
    const QStringList option{QStringLiteral("sistema-comercial"), QStringLiteral("--bd"),
                             QStringLiteral("@/opcao")};

    // The rows fix the order of sources. The option comes first, given either as a separate
    // argument or as --bd=. The variable comes next, then HOME/BD. A "--bd" with no folder after
    // it falls back to HOME, and unrelated options are skipped.
    QTest::newRow("option beats environment") << option << "@/ambiente"
                                              << "opcao";
    QTest::newRow("option alone") << option << ""
                                  << "opcao";
    QTest::newRow("option with equals")
        << QStringList{"sistema-comercial", "--bd=@/igual"} << "@/ambiente"
        << "igual";
    QTest::newRow("environment beats home") << none << "@/ambiente"
                                            << "ambiente";
    QTest::newRow("home") << none << ""
                          << "home/BD";
    QTest::newRow("option without folder") << QStringList{"sistema-comercial", "--bd"} << ""
                                           << "home/BD";
    QTest::newRow("other options ignored")
        << QStringList{"sistema-comercial", "-platform", "offscreen"} << "@/ambiente"
        << "ambiente";
}

void TestDataFolder::choosesFolder()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, environment);
    QFETCH(QString, expected);
    const QString root = m_temporary->path();
    // For example, "@/opcao" becomes "<temporary root>/opcao", so the rows do not depend on where
    // the temporary folder was made.
    for (QString &argument : arguments)
        argument.replace(u'@', root);
    // An empty environment column leaves the variable unset, as init left it.
    if (!environment.isEmpty())
        qputenv("SISTEMA_COMERCIAL_BD", environment.replace(u'@', root).toUtf8());

    DataFolder::initialise(arguments);

    const QString folder = QDir(root).filePath(expected);
    QCOMPARE(DataFolder::path(), folder);
    // initialise must leave the chosen folder existing on disk, not just return its path.
    QVERIFY(QFileInfo(folder).isDir());
}

void TestDataFolder::namesFilesInFolder()
{
    const QString folder = m_temporary->filePath(QStringLiteral("bd"));
    // setPathForTests must create the folder too, as the next check requires.
    DataFolder::setPathForTests(folder);
    QVERIFY(QFileInfo(folder).isDir());
    // Both names are the folder joined with a single '/' to the file name.
    QCOMPARE(DataFolder::configIniPath(), folder + QStringLiteral("/Config.ini"));
    QCOMPARE(DataFolder::filePath(QStringLiteral("DADOS.FDB")),
             folder + QStringLiteral("/DADOS.FDB"));
}

void TestDataFolder::resolvesProgramPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected"); // '@' stands for the program's folder

    // Relative paths resolve under the program folder. A Windows drive path, with either slash
    // kind and either drive-letter case, keeps only its file name under the program's "image"
    // folder: "d:/fotos/loja.jpg" becomes "@/image/loja.jpg". Absolute Unix paths and the empty
    // string come back unchanged.
    QTest::newRow("relative") << "image/logomarca.jpg"
                              << "@/image/logomarca.jpg";
    QTest::newRow("windows, slashes") << "C:/Sistema Comercial - Brevantino/image/icone.ico"
                                      << "@/image/icone.ico";
    QTest::newRow("windows, backslashes")
        << "C:\\Sistema Comercial - Brevantino\\image\\logomarca2.jpg"
        << "@/image/logomarca2.jpg";
    QTest::newRow("windows, lower-case drive") << "d:/fotos/loja.jpg"
                                               << "@/image/loja.jpg";
    QTest::newRow("absolute") << "/srv/fotos/loja.jpg"
                              << "/srv/fotos/loja.jpg";
    QTest::newRow("empty") << ""
                           << "";
}

void TestDataFolder::resolvesProgramPath()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    expected.replace(u'@', QCoreApplication::applicationDirPath());
    QCOMPARE(ResolveProgramPath(path), expected);
}

void TestDataFolder::keepsWindowsPathThatExists()
{
    // A folder really named "C:" (say, a mounted copy of the old disk).
    QDir root(m_temporary->path());
    QVERIFY(root.mkpath(QStringLiteral("C:/fotos")));
    QFile picture(root.filePath(QStringLiteral("C:/fotos/loja.jpg")));
    QVERIFY(picture.open(QIODevice::WriteOnly));
    picture.close();

    // Off Windows, "C:/fotos/loja.jpg" is a relative path. Moving into the temporary root makes it
    // name the file just created, and the expected result keeps the path as given instead of
    // rewriting it to the image folder.
    const QString current = QDir::currentPath();
    QVERIFY(QDir::setCurrent(root.path()));
    const QString resolved = ResolveProgramPath(QStringLiteral("C:/fotos/loja.jpg"));
    // Restored before QCOMPARE, because a failing compare returns at once and would leave the
    // process inside a folder about to be removed.
    QDir::setCurrent(current);
    QCOMPARE(resolved, QStringLiteral("C:/fotos/loja.jpg"));
}

QTEST_GUILESS_MAIN(TestDataFolder)
#include "tst_datafolder.moc"
