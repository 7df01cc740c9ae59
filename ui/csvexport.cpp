/*
 * Writes a grid's rows to a semicolon-separated UTF-8 file for spreadsheets. CsvWriter gathers
 * text in a buffer that starts with a byte order mark and writes it to the file every 64 KiB. Only
 * commit makes the file final, and cancel drops it. ExportGridToCsv writes the column titles, then
 * gets the rows in one of two ways. It either runs the dataset's select again with the filter
 * added and reads from the query, or it walks the rows the dataset already holds. Each cell goes
 * through CellText, and the progress callback may stop the export every 500 rows.
 */
#include "ui/csvexport.h"

#include "data/clientdataset.h"
#include "data/clientdatasetsql.h"
#include "data/filter.h"
#include "data/firebird.h"
#include "data/money.h"
#include "ui/dbgrid.h"

#include <QDate>
#include <QDateTime>

#include <cmath>

namespace {

// progress is asked whenever the written row count is a multiple of this: at 500, 1000 and so on.
constexpr qint64 ProgressStep = 500;
// 65536 bytes. writeRow flushes once the buffer reaches this size, so a long export does not hold
// the whole file in memory.
constexpr qsizetype FlushSize = 1 << 16;

// Check boxes become "Sim" or "Não". Columns with display text or a format use the grid's own text
// for the row. Any other value goes through CsvValueText.
QString CellText(const DBGridColumn &column, int row, const QVariant &value)
{
    if (column.checkBox) {
        return ColumnChecked(column, value) ? QStringLiteral("Sim") : QStringLiteral("Não");
    }
    if (column.displayText || column.format != DBGridColumn::Format::Plain) {
        return ColumnText(column, row, value);
    }
    return CsvValueText(value);
}

QStringList Titles(const DataSetModel &model)
{
    QStringList titles;
    for (int column = 0; column < model.columnCount(); ++column) {
        titles << model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    return titles;
}

// The select the dataset ran, with the part of its filter SQL can express,
// and the values bound to it in order. False when the dataset cannot be
// read again from the database.
bool DatasetSelect(const ClientDataSet &dataset, const std::optional<FilterExpression> &filter,
                   QString *sql, QVariantList *values)
{
    // Without a connection or command text, the rows can only come from memory.
    if (!dataset.connection() || dataset.commandText().isEmpty()) {
        return false;
    }
    *sql = dataset.commandText();
    QVariantList filterValues;
    // The filter becomes SQL, with each field's type taken from the dataset; an unknown name
    // passes nullopt. If toSql or AddConditionToSelect gives nothing, the select stays unfiltered.
    // The caller still tests the filter on each row.
    if (filter && !filter->isEmpty()) {
        const std::optional<SqlCondition> condition =
            filter->toSql([&dataset](const QString &name) -> std::optional<QMetaType::Type> {
                const int index = dataset.fieldIndex(name);
                return index < 0 ? std::nullopt
                                 : std::optional<QMetaType::Type>(dataset.fields().at(index).type);
            });
        if (condition) {
            const QString combined = AddConditionToSelect(*sql, condition->text);
            if (!combined.isEmpty()) {
                *sql = combined;
                filterValues = condition->parameters;
            }
        }
    }
    QStringList names;
    // Each entry of names takes its value in order. An empty name takes the next filter value, and
    // any other name takes the dataset's parameter of that name.
    ConvertNamedPlaceholders(*sql, &names);
    int nextFilterValue = 0;
    values->clear();
    for (const QString &name : names) {
        *values << (name.isEmpty() ? filterValues.value(nextFilterValue++) : dataset.param(name));
    }
    return true;
}

} // namespace

// Quotes only fields that hold a semicolon, a quote or a line break, doubling each quote inside.
// For example, a"b;c becomes "a""b;c".
QString CsvField(const QString &text)
{
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'))) {
        return text;
    }
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// A null or invalid value gives an empty field, and so does a NaN or infinite number. A date-time
// at midnight is written as the date alone.
QString CsvValueText(const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        return QString();
    }
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime moment = value.toDateTime();
        return moment.time() == QTime(0, 0)
                   ? moment.date().toString(QStringLiteral("dd/MM/yyyy"))
                   : moment.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("hh:mm:ss"));
    case QMetaType::Double:
    case QMetaType::Float:
        return std::isfinite(value.toDouble()) ? NumberText(value.toDouble()) : QString();
    default:
        return value.toString();
    }
}

CsvWriter::CsvWriter(const QString &path) : m_file(path) {}

bool CsvWriter::open()
{
    if (!m_file.open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("Não foi possível criar o arquivo %1: %2")
                      .arg(m_file.fileName(), m_file.errorString());
        m_failed = true;
        return false;
    }
    // The file starts with the UTF-8 byte order mark, which the first flush writes along with the
    // rows.
    m_buffer = QByteArrayLiteral("\xEF\xBB\xBF");
    return true;
}

void CsvWriter::writeRow(const QStringList &fields)
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            m_buffer += ';';
        }
        m_buffer += CsvField(fields.at(i)).toUtf8();
    }
    // Line breaks inside fields stay as they are; rows end as the
    // spreadsheets of the office expect.
    m_buffer += "\r\n";
    if (m_buffer.size() >= FlushSize) {
        flush();
    }
}

bool CsvWriter::flush()
{
    if (m_failed) {
        return false;
    }
    // A short write records the error, marks the writer failed and cancels the file, so a later
    // commit also fails.
    if (!m_buffer.isEmpty() && m_file.write(m_buffer) != m_buffer.size()) {
        m_error = QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                      .arg(m_file.fileName(), m_file.errorString());
        m_failed = true;
        m_file.cancelWriting();
    }
    m_buffer.clear();
    return !m_failed;
}

// Writes what is left, then makes the file final. m_error holds the message of whichever step
// failed.
bool CsvWriter::commit()
{
    if (!flush()) {
        return false;
    }
    if (!m_file.commit()) {
        m_error = QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                      .arg(m_file.fileName(), m_file.errorString());
        m_failed = true;
        return false;
    }
    return true;
}

// Drops the buffered rows and the file in progress. It is used when the user cancels and when the
// export throws.
void CsvWriter::cancel()
{
    m_buffer.clear();
    m_file.cancelWriting();
    m_file.commit(); // with writing cancelled this only drops the work file
}

// Only reaching the end sets status Written. An error fills result.error, and a stop from progress
// sets Cancelled.
CsvExportResult ExportGridToCsv(const DBGrid &grid, const QString &path,
                                const CsvProgress &progress)
{
    CsvExportResult result;
    const DataSetModel &model = *grid.dataModel();
    ClientDataSet *dataset = grid.dataset();
    CsvWriter writer(path);
    if (!writer.open()) {
        result.error = writer.error();
        return result;
    }
    writer.writeRow(Titles(model));
    const int columnCount = model.columnCount();
    QList<int> fieldIndexes;
    // Each grid column's field index in the dataset. It is -1 without a dataset or when the field
    // is not found, and such cells get an invalid value.
    for (int column = 0; column < columnCount; ++column) {
        fieldIndexes << (dataset ? dataset->fieldIndex(model.column(column).field) : -1);
    }
    // Runs after each written row, once result.rows has been counted. A false from progress
    // cancels the writer.
    const auto cancelled = [&]() {
        if (progress && result.rows % ProgressStep == 0 && !progress(result.rows)) {
            writer.cancel();
            result.status = CsvExportResult::Status::Cancelled;
            return true;
        }
        return false;
    };

    try {
        QString sql;
        QVariantList values;
        std::optional<FilterExpression> filter;
        if (dataset && dataset->isFiltered()) {
            filter = FilterExpression::parse(dataset->filterText());
        }
        // Rows still in the database are read again from it, one at a time,
        // unless the dataset holds changes of its own not yet written or a
        // filter text it could not read (it still shows its earlier rows).
        const bool stream = dataset && dataset->isActive() && dataset->canFetchMore() &&
                            dataset->changeCount() == 0 && (!dataset->isFiltered() || filter) &&
                            DatasetSelect(*dataset, filter, &sql, &values);
        QStringList fields;
        fields.reserve(columnCount);
        // Rows come from a new query. The filter is tested again on each row because the select
        // may not include it. Each field is read at the dataset's own field index among the
        // query's columns.
        if (stream) {
            SqlQuery query(*dataset->connection());
            query.exec(sql, values);
            const int queryColumns = query.columnCount();
            while (query.next()) {
                if (filter && !filter->isEmpty() && !filter->matches([&](const QString &name) {
                        const int index = dataset->fieldIndex(name);
                        return index < 0 || index >= queryColumns ? QVariant()
                                                                  : query.value(index);
                    })) {
                    continue;
                }
                fields.clear();
                for (int column = 0; column < columnCount; ++column) {
                    const int index = fieldIndexes.at(column);
                    // Row -1, because this row is not one of the dataset's rows.
                    fields << CellText(model.column(column), -1,
                                       index >= 0 && index < queryColumns ? query.value(index)
                                                                          : QVariant());
                }
                writer.writeRow(fields);
                ++result.rows;
                if (cancelled()) {
                    return result;
                }
            }
        } else if (dataset && dataset->isActive()) {
            // Otherwise the rows the dataset holds now are written. With no active dataset, only
            // the title row is written.
            const int rows = dataset->recordCount();
            for (int row = 0; row < rows; ++row) {
                fields.clear();
                for (int column = 0; column < columnCount; ++column) {
                    const int index = fieldIndexes.at(column);
                    fields << CellText(model.column(column), row,
                                       index >= 0 ? dataset->valueAt(row, index) : QVariant());
                }
                writer.writeRow(fields);
                ++result.rows;
                if (cancelled()) {
                    return result;
                }
            }
        }
    } catch (const DbError &error) {
        // Any exception drops the file and puts its message in result.error.
        writer.cancel();
        result.error =
            QStringLiteral("Não foi possível exportar a lista: %1").arg(error.message());
        return result;
    } catch (const std::exception &error) {
        writer.cancel();
        result.error = QStringLiteral("Não foi possível exportar a lista: %1")
                           .arg(QString::fromUtf8(error.what()));
        return result;
    }
    if (!writer.commit()) {
        result.error = writer.error();
        return result;
    }
    result.status = CsvExportResult::Status::Written;
    return result;
}
