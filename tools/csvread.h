#pragma once
// Spreadsheet files as Excel and LibreOffice save them: UTF-8 (with or
// without a byte-order mark) or Windows-1252, ";" or "," between fields,
// fields in quotes holding separators, doubled quotes and line breaks.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct CsvRecord
{
    int line = 0; // where the record begins in the file, from 1
    QStringList fields;
};

struct CsvTable
{
    QString encoding; // "UTF-8", "Windows-1252" or "UTF-16"
    QChar separator;
    int headerLine = 0;
    QStringList header;
    QList<CsvRecord> records; // blank lines and lines of empty fields left out
    // Set when the file could not be read to its end.
    int errorLine = 0;
    QString error;
};

// UTF-8 when the bytes are valid UTF-8 (a byte-order mark is dropped),
// UTF-16 when they begin with its mark, Windows-1252 otherwise.
QString DecodeSpreadsheetText(const QByteArray &bytes, QString *encoding = nullptr);

// The separator is the one the first line uses (";", "," or a tab), or the
// one a "sep=" first line names.
CsvTable ReadCsv(const QByteArray &bytes);
