#include "inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <optional>

#include <utility>

// The file as a list of lines, each with its own line break, so that a write
// gives back every line it did not change exactly as it was read.
struct IniFileLines
{
    QStringList texts;
    QStringList breaks; // "\r\n", "\n", or empty for a last line without one
    bool byteOrderMark = false;
    QString newLine = QStringLiteral("\n");
    // The file goes back in the encoding it came in, so the old program on
    // Windows still reads it; a new file is UTF-8.
    QByteArray encoding = "UTF-8";
};

static const QByteArray Utf8ByteOrderMark("\xEF\xBB\xBF");

// Files edited on Windows come in the ANSI code page; anything that is not
// valid UTF-8 is read as that.
static QString decodeText(const QByteArray &bytes, QByteArray *encoding)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder ansi("windows-1252", QStringDecoder::Flag::Stateless);
    if (ansi.isValid()) {
        text = ansi.decode(bytes);
        if (!ansi.hasError()) {
            *encoding = "windows-1252";
            return text;
        }
    }
    *encoding = "ISO-8859-1";
    return QString::fromLatin1(bytes);
}

// Empty when the text holds a character the encoding has no byte for.
static std::optional<QByteArray> encodeText(const QString &text, const QByteArray &encoding)
{
    QStringEncoder encoder(encoding.constData(), QStringEncoder::Flag::Stateless);
    if (!encoder.isValid())
        return std::nullopt;
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        return std::nullopt;
    return bytes;
}

static void splitLines(const QString &text, IniFileLines *lines)
{
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype end = text.indexOf(u'\n', start);
        if (end < 0) {
            lines->texts.append(text.mid(start));
            lines->breaks.append(QString());
            break;
        }
        const bool crlf = end > start && text.at(end - 1) == u'\r';
        lines->texts.append(text.mid(start, end - start - (crlf ? 1 : 0)));
        lines->breaks.append(crlf ? QStringLiteral("\r\n") : QStringLiteral("\n"));
        start = end + 1;
    }
    for (const QString &lineBreak : std::as_const(lines->breaks)) {
        if (!lineBreak.isEmpty()) {
            lines->newLine = lineBreak;
            break;
        }
    }
}

// A missing file reads as an empty one; false only when it exists and cannot
// be read.
static bool loadLines(const QString &path, IniFileLines *lines)
{
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    file.close();
    if (bytes.startsWith(Utf8ByteOrderMark)) {
        lines->byteOrderMark = true;
        bytes.remove(0, Utf8ByteOrderMark.size());
    }
    splitLines(decodeText(bytes, &lines->encoding), lines);
    return true;
}

static bool saveLines(const QString &path, const IniFileLines &lines)
{
    QString text;
    for (qsizetype i = 0; i < lines.texts.size(); ++i)
        text += lines.texts.at(i) + lines.breaks.at(i);
    std::optional<QByteArray> bytes = encodeText(text, lines.encoding);
    if (!bytes)
        return false;
    if (lines.byteOrderMark)
        bytes->prepend(Utf8ByteOrderMark);

    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // The file can hold the FTP password: a new one is its owner's only. The
    // save below keeps the permissions of the file it replaces.
    if (!QFileInfo::exists(path)) {
        QFile created(path);
        if (!created.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                          QFile::ReadOwner | QFile::WriteOwner) &&
            !QFileInfo::exists(path))
            return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(*bytes) != bytes->size()) {
        file.cancelWriting();
        file.commit();
        return false;
    }
    return file.commit();
}

static bool sameName(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

static bool isSectionLine(const QString &line, QString *name)
{
    const QString text = line.trimmed();
    if (!text.startsWith(u'['))
        return false;
    const qsizetype close = text.indexOf(u']');
    if (close < 0)
        return false;
    *name = text.mid(1, close - 1).trimmed();
    return true;
}

// Sets *key and the position of the '=' when the line is a key line.
static bool isKeyLine(const QString &line, QString *key, qsizetype *equalsAt)
{
    const QString text = line.trimmed();
    if (text.isEmpty() || text.startsWith(u';') || text.startsWith(u'#') || text.startsWith(u'['))
        return false;
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        return false;
    *key = line.left(equals).trimmed();
    *equalsAt = equals;
    return !key->isEmpty();
}

// Index of the section's header line, or -1. The first of equal sections wins.
static qsizetype findSection(const IniFileLines &lines, const QString &section)
{
    QString name;
    for (qsizetype i = 0; i < lines.texts.size(); ++i) {
        if (isSectionLine(lines.texts.at(i), &name) && sameName(name, section))
            return i;
    }
    return -1;
}

// Index of the first line after the section whose header is at header.
static qsizetype sectionEnd(const IniFileLines &lines, qsizetype header)
{
    QString name;
    for (qsizetype i = header + 1; i < lines.texts.size(); ++i) {
        if (isSectionLine(lines.texts.at(i), &name))
            return i;
    }
    return lines.texts.size();
}

static qsizetype findKey(const IniFileLines &lines, qsizetype header, const QString &key,
                         qsizetype *equalsAt)
{
    QString name;
    const qsizetype end = sectionEnd(lines, header);
    for (qsizetype i = header + 1; i < end; ++i) {
        if (isKeyLine(lines.texts.at(i), &name, equalsAt) && sameName(name, key))
            return i;
    }
    return -1;
}

static void insertLine(IniFileLines *lines, qsizetype at, const QString &text)
{
    if (at > 0 && lines->breaks.at(at - 1).isEmpty())
        lines->breaks[at - 1] = lines->newLine;
    lines->texts.insert(at, text);
    lines->breaks.insert(at, lines->newLine);
}

static qsizetype appendSection(IniFileLines *lines, const QString &section)
{
    const bool separate = !lines->texts.isEmpty() && !lines->texts.last().trimmed().isEmpty();
    if (separate)
        insertLine(lines, lines->texts.size(), QString());
    insertLine(lines, lines->texts.size(), u'[' + section + u']');
    return lines->texts.size() - 1;
}

static void setValue(IniFileLines *lines, const QString &section, const QString &key,
                     const QString &value)
{
    qsizetype header = findSection(*lines, section);
    if (header < 0)
        header = appendSection(lines, section);

    qsizetype equalsAt = 0;
    const qsizetype row = findKey(*lines, header, key, &equalsAt);
    if (row >= 0) {
        // Keep the key as the person wrote it, and the blanks around the '='.
        const QString &line = lines->texts.at(row);
        qsizetype valueAt = equalsAt + 1;
        while (valueAt < line.size() && (line.at(valueAt) == u' ' || line.at(valueAt) == u'\t'))
            ++valueAt;
        lines->texts[row] = line.left(valueAt) + value;
        return;
    }

    // After the section's last key, so trailing comments and blank lines that
    // lead into the next section stay where they are.
    qsizetype after = header;
    QString name;
    const qsizetype end = sectionEnd(*lines, header);
    for (qsizetype i = header + 1; i < end; ++i) {
        if (isKeyLine(lines->texts.at(i), &name, &equalsAt))
            after = i;
    }
    insertLine(lines, after + 1, key + u'=' + value);
}

static bool hasLineBreak(const QString &text)
{
    return text.contains(u'\n') || text.contains(u'\r');
}

static bool canStoreSection(const QString &section)
{
    return !section.isEmpty() && section.trimmed() == section && !hasLineBreak(section) &&
           !section.contains(u']');
}

static bool canStoreKey(const QString &key)
{
    const QString text = key.trimmed();
    return !text.isEmpty() && text == key && !hasLineBreak(key) && !key.contains(u'=') &&
           !key.startsWith(u';') && !key.startsWith(u'#') && !key.startsWith(u'[');
}

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

QString IniFile::readString(const QString &section, const QString &key,
                            const QString &defaultValue) const
{
    IniFileLines lines;
    if (!loadLines(m_path, &lines))
        return defaultValue;
    const qsizetype header = findSection(lines, section);
    if (header < 0)
        return defaultValue;
    qsizetype equalsAt = 0;
    const qsizetype row = findKey(lines, header, key, &equalsAt);
    if (row < 0)
        return defaultValue;
    return lines.texts.at(row).mid(equalsAt + 1).trimmed();
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    bool ok = false;
    const int value = readString(section, key, QString()).toInt(&ok, 10);
    return ok ? value : defaultValue;
}

bool IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    return writeStrings(section, {qMakePair(key, value)});
}

bool IniFile::writeStrings(const QString &section, const QList<QPair<QString, QString>> &values)
{
    if (!canStoreSection(section))
        return false;
    for (const auto &[key, value] : values) {
        if (!canStoreKey(key) || hasLineBreak(value))
            return false;
    }

    IniFileLines lines;
    if (!loadLines(m_path, &lines))
        return false;
    for (const auto &[key, value] : values)
        setValue(&lines, section, key, value);
    return saveLines(m_path, lines);
}
