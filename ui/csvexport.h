#pragma once
// Lists leave the program as spreadsheet files a Brazilian spreadsheet opens
// directly: UTF-8 with a byte-order mark, ";" between fields, decimal comma,
// dates as dd/mm/yyyy. Rows still in the database are read straight from it,
// never loaded into the grid.

#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class DBGrid;
struct DBGridColumn;

// One field as written: quoted, with quotes doubled, when it holds ";",
// quotes or a line break.
QString CsvField(const QString &text);
// A value without a grid's format: numbers with decimal comma, dates as
// dd/mm/yyyy (with the time when it has one), null as empty.
QString CsvValueText(const QVariant &value);

// Writes under a work name; the file appears under its own name only on
// commit(), so a cancelled or failed export leaves nothing behind.
class CsvWriter
{
public:
    explicit CsvWriter(const QString &path);
    // False with error() set when the file cannot be created.
    bool open();
    void writeRow(const QStringList &fields);
    bool commit();
    void cancel();
    // Why the file could not be written, in Portuguese.
    QString error() const { return m_error; }

private:
    bool flush();

    QSaveFile m_file;
    QByteArray m_buffer;
    QString m_error;
    bool m_failed = false;
};

struct CsvExportResult
{
    enum class Status { Written, Cancelled, Failed };
    Status status = Status::Failed;
    qint64 rows = 0;
    QString error;
};

// Told the rows written so far every few hundred rows; false cancels.
using CsvProgress = std::function<bool(qint64 rows)>;

// Writes the grid's columns, titled as shown, and its dataset's rows as
// filtered and ordered.
CsvExportResult ExportGridToCsv(const DBGrid &grid, const QString &path,
                                const CsvProgress &progress = {});
