#pragma once

#include <QList>
#include <QPair>
#include <QString>

// A Windows-style settings file that people also edit by hand: [sections],
// key=value lines, ';' or '#' comments.
//
// Nothing is cached: every call opens the file, reads or writes it and closes
// it again, so a value written by one window is what the next window reads.
// Sections and keys are found whatever their case. A write changes only the
// lines it must: an existing key keeps its line and spelling and gets the new
// value, a new key goes to the end of its section, a new section to the end of
// the file, and everything else (unknown keys, comments, blank lines) stays as
// it was. Writes go to a temporary file that then replaces the old one, so a
// crash never leaves half a file behind. A file goes back in the encoding it
// was read in (UTF-8, or the Windows code page of files saved on Windows); a
// new file is UTF-8 and readable by its owner only, as it can hold the FTP
// password.
class IniFile
{
public:
    explicit IniFile(QString path);

    QString path() const { return m_path; }

    // The value with its surrounding blanks removed; defaultValue when the
    // file, the section or the key is missing. A key present with an empty
    // value reads as empty.
    QString readString(const QString &section, const QString &key,
                       const QString &defaultValue) const;
    // Decimal text; anything else (or nothing) gives defaultValue.
    int readInteger(const QString &section, const QString &key, int defaultValue) const;

    // False when the file cannot be read or written, or when the section, a
    // key or a value cannot be stored on one line (line breaks, '=' in a
    // key, ']' in a section name), or when a value has a character the file's
    // encoding cannot hold; the file is then left untouched.
    bool writeString(const QString &section, const QString &key, const QString &value);
    // Several keys of one section in one write.
    bool writeStrings(const QString &section, const QList<QPair<QString, QString>> &values);

private:
    QString m_path;
};
