/*
 * Exercises IniFile against real files in a fresh temporary folder per test: each test writes raw
 * bytes to Config.ini, builds an IniFile on that path, and checks both what the read and write
 * calls return and the exact bytes left on disk. The tests expect a default for an absent section
 * or key, case-insensitive matching of both, in-place edits that keep every other byte of a
 * hand-edited file, new keys at the end of their section and new sections at the end of the file.
 * Writes must be refused, with the file untouched, when the text cannot be stored or the folder
 * cannot be made.
 */
#include "data/inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class TestIniFile : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void readsDefaultWhenMissing_data();
    void readsDefaultWhenMissing();
    void readsInteger_data();
    void readsInteger();
    void findsSectionAndKeyWhateverTheirCase();
    void keepsHandEditedFileApartFromTheChangedValue_data();
    void keepsHandEditedFileApartFromTheChangedValue();
    void writesKeyWithBlankAsGiven();
    void createsFileAndFolder();
    void leavesNoTemporaryFile();
    void refusesWhatCannotBeStored_data();
    void refusesWhatCannotBeStored();
    void failsWhenFolderCannotBeMade();
    void readsWindowsFile();
    void writesBackInTheEncodingItRead_data();
    void writesBackInTheEncodingItRead();
    void newFileIsTheOwnersOnly();

private:
    // All helpers work on this one file name inside the current test's temporary folder, so rows
    // never see each other's files.
    QString iniPath() const { return m_folder.filePath(QStringLiteral("Config.ini")); }
    void writeBytes(const QByteArray &bytes) const;
    QByteArray readBytes() const;

    // Owned here and replaced in init() before each test function and data row; destroying the old
    // QTemporaryDir removes its folder with whatever the previous row left.
    QScopedPointer<QTemporaryDir> m_temporary;
    // Set only after the folder has been checked valid, so every path built from it lies inside
    // the temporary folder.
    QDir m_folder;
};

void TestIniFile::init()
{
    // Resetting first destroys the previous folder, so each row starts with no Config.ini at all.
    m_temporary.reset(new QTemporaryDir);
    // If the folder could not be made the test stops here, before any path is built on an empty
    // one.
    QVERIFY(m_temporary->isValid());
    m_folder.setPath(m_temporary->path());
}

void TestIniFile::writeBytes(const QByteArray &bytes) const
{
    // Bytes go to disk exactly as given, with no text-mode translation, so tests control line
    // breaks and encoding byte for byte; WriteOnly truncates an existing file. A failed check
    // returns from this helper and is recorded as a failure of the calling test.
    QFile file(iniPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray TestIniFile::readBytes() const
{
    QFile file(iniPath());
    // A file that cannot be opened reads as empty, so comparing with an empty QByteArray also
    // covers a file that was never created.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

void TestIniFile::readsDefaultWhenMissing_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("fileExists");

    // In every row the key COR is absent from section APARENCIA: no file, an empty file, the key
    // under another section, another key, a commented-out line, and the key placed after the
    // section has ended.
    QTest::newRow("no file") << QByteArray() << false;
    QTest::newRow("empty file") << QByteArray() << true;
    QTest::newRow("other section") << QByteArray("[LOGADO]\nCOR=clRed\n") << true;
    QTest::newRow("other key") << QByteArray("[APARENCIA]\nfoto1=a.jpg\n") << true;
    QTest::newRow("commented key") << QByteArray("[APARENCIA]\n;COR=clRed\n") << true;
    // The key exists but under the following section, so the lookup has to stop at the next header
    // instead of running on.
    QTest::newRow("key in next section")
        << QByteArray("[APARENCIA]\nfoto1=a.jpg\n[PAGTO]\nCOR=clRed\n") << true;
}

void TestIniFile::readsDefaultWhenMissing()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, fileExists);
    if (fileExists)
        writeBytes(content);

    // A const object: reading goes through const methods only.
    const IniFile ini(iniPath());
    QCOMPARE(ini.readString("APARENCIA", "COR", "$00A2A251"), QStringLiteral("$00A2A251"));
    QCOMPARE(ini.readInteger("APARENCIA", "COR", 7), 7);
    // Reading must not create the file: in the no-file row it is still absent afterwards.
    QCOMPARE(QFile::exists(iniPath()), fileExists);
}

void TestIniFile::readsInteger_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("expected");

    QTest::newRow("number") << QByteArray("3") << 3;
    // Blanks around the number are accepted, but any other non-digit makes the whole value
    // invalid, so 12abc gives the default 99 rather than 12.
    QTest::newRow("blanks around") << QByteArray("  12  ") << 12;
    QTest::newRow("negative") << QByteArray("-4") << -4;
    QTest::newRow("empty") << QByteArray("") << 99;
    QTest::newRow("word") << QByteArray("tres") << 99;
    QTest::newRow("digits then text") << QByteArray("12abc") << 99;
    // A decimal comma is no integer either, so 1,5 falls back to 99.
    QTest::newRow("decimal comma") << QByteArray("1,5") << 99;
}

void TestIniFile::readsInteger()
{
    QFETCH(QByteArray, value);
    QFETCH(int, expected);
    writeBytes("[AGENDA]\ndia=" + value + "\n");

    QCOMPARE(IniFile(iniPath()).readInteger("AGENDA", "dia", 99), expected);
}

void TestIniFile::findsSectionAndKeyWhateverTheirCase()
{
    // Section and key are spelled in other cases than the lookups use, and the key has blanks on
    // both sides of '='.
    writeBytes("[Logado]\nUSUARIO = Ana\nNivel=2\n");
    IniFile ini(iniPath());
    // Matching ignores case and trims the blanks around key and value.
    QCOMPARE(ini.readString("LOGADO", "usuario", QString()), QStringLiteral("Ana"));

    QVERIFY(ini.writeString("logado", "Usuario", "Bia"));
    // The line keeps its place and its spelling; no second section appears.
    QCOMPARE(readBytes(), QByteArray("[Logado]\nUSUARIO = Bia\nNivel=2\n"));
    // Another object on the same file sees the new value: nothing is cached.
    QCOMPARE(IniFile(iniPath()).readString("LOGADO", "USUARIO", QString()), QStringLiteral("Bia"));
}

void TestIniFile::keepsHandEditedFileApartFromTheChangedValue_data()
{
    QTest::addColumn<QByteArray>("lineBreak");
    QTest::newRow("LF") << QByteArray("\n");
    QTest::newRow("CRLF") << QByteArray("\r\n");
}

void TestIniFile::keepsHandEditedFileApartFromTheChangedValue()
{
    QFETCH(QByteArray, lineBreak);
    // Joins the entries with the row's break after each one, including the last, so input and
    // expected bytes share the same break in both rows.
    const auto lines = [&lineBreak](const QList<QByteArray> &list) {
        QByteArray bytes;
        for (const QByteArray &line : list)
            bytes += line + lineBreak;
        return bytes;
    };
    // Comments led by ';' and '#', blank lines, blanks around '=', a key with a blank, a section
    // name with a blank and a line with no '=' must all survive byte for byte.
    writeBytes(
        lines({"; settings of the shop floor PC", "[APARENCIA]", "COR=$00A2A251",
               "# picture chosen by Maria", "foto1 = image/logomarca.jpg", "extra key kept=yes",
               "", "; next section", "[MINHA SECAO]", "chave=valor com  dois blancos",
               "linha sem igual", "", "[LOGADO]", "usuario=Ana"}));
    IniFile ini(iniPath());

    // Four kinds of write: change an existing key, add a key to a section in mid-file, add a key
    // to the last section, and add a section that does not exist yet.
    QVERIFY(ini.writeString("APARENCIA", "foto1", "image/outra.jpg"));
    QVERIFY(ini.writeString("APARENCIA", "ciclo", "30"));
    QVERIFY(ini.writeString("LOGADO", "nivel", "2"));
    QVERIFY(ini.writeString("AGENDA", "dia", "5"));

    // Trace: ciclo=30 lands right after the last key of APARENCIA, before the blank line and
    // comment that lead into the next section; nivel=2 follows usuario at the end; AGENDA is
    // appended after one blank line. On the foto1 line only the value changes, its spacing kept.
    QCOMPARE(readBytes(),
             lines({"; settings of the shop floor PC", "[APARENCIA]", "COR=$00A2A251",
                    "# picture chosen by Maria", "foto1 = image/outra.jpg", "extra key kept=yes",
                    "ciclo=30", "", "; next section", "[MINHA SECAO]",
                    "chave=valor com  dois blancos", "linha sem igual", "", "[LOGADO]",
                    "usuario=Ana", "nivel=2", "", "[AGENDA]", "dia=5"}));
    // A value with two inner blanks comes back whole.
    QCOMPARE(ini.readString("MINHA SECAO", "chave", QString()),
             QStringLiteral("valor com  dois blancos"));
}

void TestIniFile::writesKeyWithBlankAsGiven()
{
    IniFile ini(iniPath());
    // Keys containing blanks are written as given, unquoted, in a new section of a file that did
    // not exist before this call.
    QVERIFY(ini.writeStrings(
        "COMERCIAL", {{"Interbase TransIsolation", "ReadCommited"}, {"Trim Char", "False"}}));
    QCOMPARE(readBytes(),
             QByteArray("[COMERCIAL]\nInterbase TransIsolation=ReadCommited\nTrim Char=False\n"));
    // Lookups of such keys ignore case as well.
    QCOMPARE(ini.readString("COMERCIAL", "interbase transisolation", QString()),
             QStringLiteral("ReadCommited"));

    // Rewriting one of two keys changes only its own line.
    QVERIFY(ini.writeString("COMERCIAL", "Interbase TransIsolation", "Snapshot"));
    QCOMPARE(readBytes(),
             QByteArray("[COMERCIAL]\nInterbase TransIsolation=Snapshot\nTrim Char=False\n"));
}

void TestIniFile::createsFileAndFolder()
{
    // Two folder levels that do not exist yet; the write has to create both and then the file.
    const QString path = m_folder.filePath(QStringLiteral("BD/novo/Config.ini"));
    IniFile ini(path);
    QVERIFY(ini.writeString("LOGADO", "nivel", "0"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A new file uses LF breaks and ends with one.
    QCOMPARE(file.readAll(), QByteArray("[LOGADO]\nnivel=0\n"));
}

void TestIniFile::leavesNoTemporaryFile()
{
    // The existing CRLF decides the break used for the line that gets added.
    writeBytes("[LOGADO]\r\nusuario=Ana\r\n");
    IniFile ini(iniPath());
    // The first write adds nivel and the next two replace it, so the file ends with nivel=2
    // written once.
    for (int level = 0; level < 3; ++level)
        QVERIFY(ini.writeString("LOGADO", "nivel", QString::number(level)));

    // Hidden entries are listed too, so any leftover temporary file fails the check, whatever its
    // name.
    const QStringList entries =
        m_folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    QCOMPARE(entries, QStringList{QStringLiteral("Config.ini")});
    QCOMPARE(readBytes(), QByteArray("[LOGADO]\r\nusuario=Ana\r\nnivel=2\r\n"));
}

void TestIniFile::refusesWhatCannotBeStored_data()
{
    // Each row would change the file's structure if stored: a break in a value starts a new line
    // or section, '=' splits a key, an empty or ';'-led key cannot be read back, and ']' or an
    // empty name breaks the header.
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    QTest::newRow("line break in value") << "LOGADO"
                                         << "usuario"
                                         << "Ana\n[X]";
    QTest::newRow("carriage return in value") << "LOGADO"
                                              << "usuario"
                                              << "Ana\rBia";
    QTest::newRow("equals in key") << "LOGADO"
                                   << "a=b"
                                   << "1";
    QTest::newRow("empty key") << "LOGADO"
                               << ""
                               << "1";
    QTest::newRow("comment key") << "LOGADO"
                                 << ";usuario"
                                 << "1";
    QTest::newRow("bracket in section") << "LO]GADO"
                                        << "usuario"
                                        << "1";
    QTest::newRow("empty section") << ""
                                   << "usuario"
                                   << "1";
}

void TestIniFile::refusesWhatCannotBeStored()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    const QByteArray before("[LOGADO]\nusuario=Ana\n");
    writeBytes(before);

    // The write must return false and leave the earlier content exactly as it was, not partly
    // written.
    QVERIFY(!IniFile(iniPath()).writeString(section, key, value));
    QCOMPARE(readBytes(), before);
}

void TestIniFile::failsWhenFolderCannotBeMade()
{
    // A file stands where the folder should be.
    QFile blocker(m_folder.filePath(QStringLiteral("BD")));
    // The plain file named BD stops a folder of that name from being created.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    IniFile ini(m_folder.filePath(QStringLiteral("BD/Config.ini")));
    // The write fails instead of landing elsewhere, and a later read still gives the default.
    QVERIFY(!ini.writeString("LOGADO", "nivel", "0"));
    QCOMPARE(ini.readString("LOGADO", "nivel", "x"), QStringLiteral("x"));
}

void TestIniFile::readsWindowsFile()
{
    // Saved by Notepad on Windows: ANSI code page, CRLF, blanks around values.
    // 0x80 is the euro sign there, a control character in Latin-1.
    writeBytes("[APARENCIA]\r\nfoto1 =  C:\\Fotos\\Cal\xe7"
               "a \x80.jpg  \r\nCOR=clCream");
    // The file has no final line break and blanks on both sides of the value.
    IniFile ini(iniPath());
    // Outer blanks are dropped while inner ones stay, and the single high bytes are decoded with
    // the code page, not as UTF-8.
    QCOMPARE(ini.readString("APARENCIA", "foto1", QString()),
             QString::fromUtf8("C:\\Fotos\\Calça €.jpg"));
    QCOMPARE(ini.readString("APARENCIA", "COR", QString()), QStringLiteral("clCream"));

    // Written back in the same code page, keeping CRLF, the last line now ended.
    QVERIFY(ini.writeString("APARENCIA", "ciclo", "15"));
    // Every original byte is kept; the only additions are the missing CRLF after the last line and
    // the new key.
    QCOMPARE(readBytes(), QByteArray("[APARENCIA]\r\nfoto1 =  C:\\Fotos\\Cal\xe7"
                                     "a \x80.jpg  \r\nCOR=clCream\r\nciclo=15\r\n"));
    // After the write the same value is still decoded the same way.
    QCOMPARE(ini.readString("APARENCIA", "foto1", QString()),
             QString::fromUtf8("C:\\Fotos\\Calça €.jpg"));
}

void TestIniFile::writesBackInTheEncodingItRead_data()
{
    QTest::addColumn<QByteArray>("before"); // empty: no file yet
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after"); // empty: the write is refused

    // Rows trace the encoding choice: no file gives UTF-8; valid UTF-8 multibyte text stays UTF-8;
    // a lone high byte marks the code page; plain ASCII gives no evidence and gets UTF-8; a value
    // the code page cannot hold is refused.
    QTest::newRow("new file is UTF-8")
        << QByteArray() << QString::fromUtf8("Conceição €")
        << QByteArray("[LOGADO]\nusuario=Concei\xc3\xa7\xc3\xa3o \xe2\x82\xac\n");
    QTest::newRow("UTF-8 stays UTF-8")
        << QByteArray("[LOGADO]\nnivel=1 \xc3\xa9\n") << QString::fromUtf8("José")
        << QByteArray("[LOGADO]\nnivel=1 \xc3\xa9\nusuario=Jos\xc3\xa9\n");
    QTest::newRow("code page stays code page")
        << QByteArray("[LOGADO]\nnivel=1 \xe9\n") << QString::fromUtf8("José €")
        << QByteArray("[LOGADO]\nnivel=1 \xe9\nusuario=Jos\xe9 \x80\n");
    QTest::newRow("plain ASCII takes UTF-8")
        << QByteArray("[LOGADO]\nnivel=1\n") << QString::fromUtf8("José")
        << QByteArray("[LOGADO]\nnivel=1\nusuario=Jos\xc3\xa9\n");
    // Characters outside the code page make the write fail instead of being replaced, so the file
    // keeps its bytes.
    QTest::newRow("code page cannot hold it")
        << QByteArray("[LOGADO]\nnivel=1 \xe9\n") << QString::fromUtf8("日本") << QByteArray();
}

void TestIniFile::writesBackInTheEncodingItRead()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);
    if (!before.isEmpty())
        writeBytes(before);
    IniFile ini(iniPath());

    // The return value has to match whether the row gives expected bytes.
    QCOMPARE(ini.writeString("LOGADO", "usuario", value), !after.isEmpty());
    // A refused write leaves the earlier bytes; in the new-file row before is empty, so no content
    // may appear either.
    QCOMPARE(readBytes(), after.isEmpty() ? before : after);
    if (!after.isEmpty())
        QCOMPARE(ini.readString("LOGADO", "usuario", QString()), value);
}

void TestIniFile::newFileIsTheOwnersOnly()
{
    // Read and write bits for group and others; a file created by writeString has to carry none of
    // them.
    const QFile::Permissions othersOrGroup =
        QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    IniFile ini(iniPath());
    QVERIFY(ini.writeString("APARENCIA", "pass", "segredo"));
    QCOMPARE(QFileInfo(iniPath()).permissions() & othersOrGroup, QFile::Permissions());
    // The owner can still read the file.
    QVERIFY(QFileInfo(iniPath()).permissions().testFlag(QFile::ReadOwner));
    // A second write to the now existing file must not widen its permissions.
    QVERIFY(ini.writeString("APARENCIA", "user", "loja"));
    QCOMPARE(QFileInfo(iniPath()).permissions() & othersOrGroup, QFile::Permissions());

    // A file the shop has shared on purpose keeps its permissions.
    const QString shared = m_folder.filePath(QStringLiteral("Compartilhado.ini"));
    QFile file(shared);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // Group read is granted on purpose before any IniFile writes to this file.
    QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    // Writing to an existing file keeps its group read bit; only a file the write creates is
    // limited to its owner.
    QVERIFY(IniFile(shared).writeString("LOGADO", "nivel", "0"));
    QCOMPARE(QFileInfo(shared).permissions() & othersOrGroup,
             QFile::Permissions(QFile::ReadGroup));
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
