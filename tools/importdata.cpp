/*
 * Reads a CSV spreadsheet of products, customers or suppliers, checks each line against the target
 * table's columns as the database describes them, and writes the accepted rows. ImportSpreadsheet
 * builds an Importer whose run reads the file, maps the header to table columns (readHeader),
 * turns each record into a Row (readRecord), then checks the rows against what the database
 * already holds and writes them in one action (checkAndWrite, write). Values reach the tables
 * through BatchInsert, which packs many inserts into one execute block. A product may span several
 * lines sharing one REF, one per colour and size; these become rows of the COR table, and the
 * product's totals are recomputed after writing. Nothing is written on a dry run or once any
 * problem is recorded; the outcome then counts the rows and colours that would have been written.
 */
#include "tools/importdata.h"

#include "data/money.h"
#include "data/sharedops.h"
#include "stock/stockdata.h"
#include "tools/csvread.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// How ColumnsOf classifies a column from its type code; Convert and BatchInsert choose their
// handling from it, and readHeader refuses Binary and Other columns.
enum class Storage { Text, Memo, Integer, Date, Binary, Other };

struct TableColumn
{
    QString name;
    Storage storage = Storage::Other;
    // For text columns, the declared character length; Convert refuses longer text and BatchInsert
    // sizes its batches from it.
    int length = 0;
    QString sqlType; // as a parameter of an execute block declares it
};

// How a value is checked and what is stored for it.
enum class Form {
    AsTyped,
    Money,   // "R$ 1.234,50"
    Number,  // plain number text with a decimal comma: "1234,5"
    Percent, // "35%" or "35,50%"
    Status,  // 1 active, 0 inactive
    Sector,
    Unit,
    Category,
};

// A header column the file gives: index is its position in each record, column is the table column
// it fills (from the COR table when colour is set), and form is how Convert reads it.
struct FileColumn
{
    qsizetype index = 0;
    TableColumn column;
    Form form = Form::AsTyped;
    bool colour = false; // a column of the colour rows
};

// The table rows go into, and the table holding the names a CATEGORIA column refers to; customers
// have none, so their CATEGORIA is stored as typed.
struct KindSpec
{
    QString table;
    QString categoryTable; // where CATEGORIA names live
};

KindSpec SpecOf(ImportKind kind)
{
    switch (kind) {
    case ImportKind::Products:
        return {QStringLiteral("ESTOQUE"), QStringLiteral("CAT_ESTOQUE")};
    case ImportKind::Customers:
        return {QStringLiteral("CLIENTES"), QString()};
    case ImportKind::Suppliers:
        return {QStringLiteral("FORNECEDOR"), QStringLiteral("CAT_FORN")};
    }
    // Reached only for a value outside the three kinds; the empty table name then makes ColumnsOf
    // throw.
    return {};
}

// The sectors a SETOR field may name; Convert matches them in any letter case and stores the
// spelling given here.
const QStringList &Sectors()
{
    static const QStringList sectors = {QStringLiteral("Produção"), QStringLiteral("Vendas"),
                                        QStringLiteral("Escritório")};
    return sectors;
}

// Convert uppercases the field before looking it up here, so "kg" is stored as "KG".
const QStringList &Units()
{
    static const QStringList units = {QStringLiteral("UN"), QStringLiteral("KG"),
                                      QStringLiteral("CM"), QStringLiteral("MT"),
                                      QStringLiteral("MM")};
    return units;
}

// The colour-row columns a products file may give besides QTD.
const QStringList &ColourOnlyColumns()
{
    static const QStringList columns = {QStringLiteral("COD"), QStringLiteral("COR"),
                                        QStringLiteral("TAM"), QStringLiteral("PESO")};
    return columns;
}

// Colour columns are read as typed except PESO, which is a number. CATEGORIA is a Category for
// products and suppliers. STATUS is a Status only outside products. Of the products columns, only
// the listed names are numbers; for example, CUSTO is a Number for both products and suppliers,
// while any unlisted name falls back to the column's storage.
Form FormOf(ImportKind kind, bool colour, const QString &name)
{
    if (colour) {
        return name == QLatin1String("PESO") ? Form::Number : Form::AsTyped;
    }
    if (name == QLatin1String("CATEGORIA") && kind != ImportKind::Customers) {
        return Form::Category;
    }
    if (kind == ImportKind::Products) {
        static const QStringList numbers = {
            QStringLiteral("CUSTO"),       QStringLiteral("T_KG"),
            QStringLiteral("CUSTO_MEDIO"), QStringLiteral("T_CUSTO"),
            QStringLiteral("T_VENDA"),     QStringLiteral("PRODUCAO_SEMANAL"),
            QStringLiteral("TEMPO_REST"),  QStringLiteral("GASTO_PECA"),
            QStringLiteral("PREV_COMPRA")};
        if (name == QLatin1String("PRECO_VENDA")) {
            return Form::Money;
        }
        if (name == QLatin1String("M_LUCRO")) {
            return Form::Percent;
        }
        if (name == QLatin1String("SETOR")) {
            return Form::Sector;
        }
        if (name == QLatin1String("UN")) {
            return Form::Unit;
        }
        return numbers.contains(name) ? Form::Number : Form::AsTyped;
    }
    if (name == QLatin1String("STATUS")) {
        return Form::Status;
    }
    if (kind == ImportKind::Suppliers && name == QLatin1String("CUSTO")) {
        return Form::Number;
    }
    return Form::AsTyped;
}

// Reads a table's columns in declared order from the system tables and maps each type code to a
// Storage and to the SQL type of an execute block parameter. Codes not mapped here, and the
// integer codes with a nonzero scale, stay Other with an empty sqlType, so readHeader refuses
// them. No column found means the table does not exist, which is reported by throwing.
QList<TableColumn> ColumnsOf(Connection &connection, const QString &table)
{
    SqlQuery query(connection);
    query.exec(QStringLiteral("select trim(rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE, "
                              "f.RDB$FIELD_SUB_TYPE, f.RDB$CHARACTER_LENGTH, f.RDB$FIELD_SCALE "
                              "from RDB$RELATION_FIELDS rf join RDB$FIELDS f "
                              "on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                              "where rf.RDB$RELATION_NAME = ? order by rf.RDB$FIELD_POSITION"),
               {table});
    QList<TableColumn> columns;
    while (query.next()) {
        TableColumn column;
        column.name = query.value(0).toString();
        const int type = query.value(1).toInt();
        const int scale = query.value(4).toInt();
        column.length = query.value(3).toInt();
        if (type == 37 || type == 14) {
            column.storage = Storage::Text;
            // qMax keeps the declared parameter type at varchar(1) or longer even when a zero
            // length is read.
            column.sqlType = QStringLiteral("varchar(%1)").arg(qMax(column.length, 1));
        } else if (type == 261) {
            // Only blobs of subtype 1 count as Memo and are stored as typed; other blobs are
            // Binary, which readHeader refuses.
            column.storage = query.value(2).toInt() == 1 ? Storage::Memo : Storage::Binary;
            column.sqlType = QStringLiteral("blob sub_type text");
        } else if ((type == 7 || type == 8 || type == 16) && scale == 0) {
            column.storage = Storage::Integer;
            column.sqlType = type == 16 ? QStringLiteral("bigint") : QStringLiteral("integer");
        } else if (type == 12) {
            column.storage = Storage::Date;
            column.sqlType = QStringLiteral("date");
        }
        columns << column;
    }
    if (columns.isEmpty()) {
        throw DbError(QStringLiteral("A tabela %1 não existe no banco de dados").arg(table));
    }
    return columns;
}

// Returns a pointer into the given list, valid only while that list is unchanged; null when no
// column has exactly this name.
const TableColumn *Find(const QList<TableColumn> &columns, const QString &name)
{
    for (const TableColumn &column : columns) {
        if (column.name == name) {
            return &column;
        }
    }
    return nullptr;
}

// Amounts as a Brazilian spreadsheet writes them ("R$ 1.234,50", "1234,5",
// "-5"), and as one set to a point decimal writes them when that cannot be
// read as thousands ("12.5").
std::optional<double> ParseAmount(QString text)
{
    // The currency sign and both kinds of space go first, so "R$ 1.234,50" becomes "1.234,50".
    text.remove(QStringLiteral("R$"));
    text.remove(QLatin1Char(' '));
    text.remove(QChar(0x00A0));
    static const QRegularExpression brazilian(
        QStringLiteral("^[-+]?(\\d{1,3}(\\.\\d{3})+|\\d+)(,\\d+)?$"));
    static const QRegularExpression pointDecimal(QStringLiteral("^[-+]?\\d*\\.\\d+$"));
    // Dots are read as thousands separators only in groups of three, and a comma as the decimal
    // mark: "1.234,50" becomes "1234.50", giving 1234.5, and "1.234" gives 1234, not 1.234. Text
    // that fails this pattern is read only as a point decimal: "12.5" gives 12.5, while "1,234.5"
    // fits neither pattern and is refused.
    if (brazilian.match(text).hasMatch()) {
        text.remove(QLatin1Char('.'));
        text.replace(QLatin1Char(','), QLatin1Char('.'));
    } else if (!pointDecimal.match(text).hasMatch()) {
        return std::nullopt;
    }
    bool ok = false;
    const double value = text.toDouble(&ok);
    // Text that does not convert, or converts to infinity, is refused, so every accepted amount is
    // finite.
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// Accepts every form ParseAmount accepts, provided the value is whole and within int range:
// "1.500" gives 1500, "2,0" gives 2, and "2,5" is refused.
std::optional<int> ParseInteger(const QString &text)
{
    const std::optional<double> value = ParseAmount(text);
    if (!value || *value != std::trunc(*value) ||
        std::abs(*value) > double(std::numeric_limits<int>::max())) {
        return std::nullopt;
    }
    return int(*value);
}

// Tries the Brazilian day-first form first, then ISO; returns an invalid QDate when neither one
// reads the text.
QDate ParseDate(const QString &text)
{
    // A spreadsheet may add the time of day to a date.
    const QString day = text.section(QLatin1Char(' '), 0, 0);
    const QDate date = ParseBrazilianDate(day);
    return date.isValid() ? date : QDate::fromString(day, Qt::ISODate);
}

// A whole value is written as NumberText plus "%", so "35%" is stored as NumberText(35) followed
// by "%". Any other value gets two decimals in the Brazilian locale with the dots removed, so
// thousands have no separator, as in the "35,50%" form.
QString PercentText(double value)
{
    if (value == std::trunc(value)) {
        return NumberText(value) + QLatin1Char('%');
    }
    return BrazilLocale().toString(value, 'f', 2).remove(QLatin1Char('.')) + QLatin1Char('%');
}

// The value to store, or the reason it is refused.
struct Converted
{
    QVariant value; // null for an empty field
    // Empty when the value is accepted; otherwise this is the message readRecord reports, and
    // value stays null.
    QString problem;
};

// A field that is blank after trimming is accepted as null, so empty fields never fail and
// readRecord stores nothing for them. The Money, Number, Percent, Status, Sector and Unit forms
// are decided by their form alone, whatever the column's storage; Category and AsTyped fall
// through to the second switch, which decides by storage.
Converted Convert(const FileColumn &file, const QString &raw)
{
    const QString trimmed = raw.trimmed();
    if (trimmed.isEmpty()) {
        return {};
    }
    const auto notNumber = [&] {
        return Converted{{}, QStringLiteral("\"%1\" não é um número").arg(trimmed)};
    };
    switch (file.form) {
    case Form::Money:
    case Form::Number:
    case Form::Percent: {
        QString text = trimmed;
        // The sign is stripped before ParseAmount reads the number, and PercentText adds it back
        // when the value is stored.
        if (file.form == Form::Percent) {
            text.remove(QLatin1Char('%'));
        }
        const std::optional<double> value = ParseAmount(text);
        if (!value) {
            return notNumber();
        }
        if (file.form == Form::Money) {
            // Money and numbers are stored as formatted text, not as doubles, in the form the
            // other windows show.
            return {FormatMoney(*value), {}};
        }
        return {file.form == Form::Number ? NumberText(*value) : PercentText(*value), {}};
    }
    case Form::Status: {
        static const QStringList active = {QStringLiteral("1"), QStringLiteral("sim"),
                                           QStringLiteral("ativo")};
        static const QStringList inactive = {QStringLiteral("0"), QStringLiteral("não"),
                                             QStringLiteral("nao"), QStringLiteral("inativo")};
        // Matching goes through toLower, so "Sim" and "ATIVO" give 1 and "Não" gives 0; any other
        // text is refused rather than guessed.
        if (active.contains(trimmed.toLower())) {
            return {1, {}};
        }
        if (inactive.contains(trimmed.toLower())) {
            return {0, {}};
        }
        return {{}, QStringLiteral("\"%1\": use 1 (ativo) ou 0 (inativo)").arg(trimmed)};
    }
    case Form::Sector:
        for (const QString &sector : Sectors()) {
            if (sector.compare(trimmed, Qt::CaseInsensitive) == 0) {
                return {sector, {}};
            }
        }
        return {
            {},
            QStringLiteral("\"%1\": use %2").arg(trimmed, Sectors().join(QStringLiteral(", ")))};
    case Form::Unit:
        if (Units().contains(trimmed.toUpper())) {
            return {trimmed.toUpper(), {}};
        }
        return {{},
                QStringLiteral("\"%1\": use %2").arg(trimmed, Units().join(QStringLiteral(", ")))};
    case Form::Category:
    case Form::AsTyped:
        break;
    }
    switch (file.column.storage) {
    case Storage::Integer:
        // Integer columns accept only whole numbers, so "3,5" is refused, as is text with letters.
        if (const std::optional<int> value = ParseInteger(trimmed)) {
            return {*value, {}};
        }
        return {{}, QStringLiteral("\"%1\" não é um número inteiro").arg(trimmed)};
    case Storage::Date:
        if (const QDate date = ParseDate(trimmed); date.isValid()) {
            return {date, {}};
        }
        return {{}, QStringLiteral("\"%1\" não é uma data (use dd/mm/aaaa)").arg(trimmed)};
    case Storage::Text: {
        // Text is kept as typed, blanks included: the state list itself
        // has " RO".
        const QString value = file.form == Form::Category ? trimmed : raw;
        // The length counts the field as written, blanks included, so " RO" is 3 characters. A
        // length of 0 read from the database sets no limit here.
        if (file.column.length > 0 && value.size() > file.column.length) {
            return {{},
                    QStringLiteral("texto de %1 caracteres; a coluna aceita %2")
                        .arg(value.size())
                        .arg(file.column.length)};
        }
        return {value, {}};
    }
    // Memo columns take the field untrimmed and without a length check.
    case Storage::Memo:
        return {raw, {}};
    case Storage::Binary:
    case Storage::Other:
        break;
    }
    // readHeader builds no FileColumn for Binary or Other columns, so in this file these cases are
    // reached only through that guard.
    return {{}, QStringLiteral("coluna que não se importa por planilha")};
}

using Values = QHash<QString, QVariant>;

// One colour line of a product: the file line it came from and its COD, COR, TAM, PESO and QTD
// values.
struct Colour
{
    int line = 0;
    Values values;
};

// One registration to insert. line is its first file line. values holds the converted fields by
// table column name, and lineOf, filled only for products, lets a conflict or a total be reported
// at the line that gave it. id is set in write.
struct Row
{
    int line = 0;
    Values values;
    QHash<QString, int> lineOf; // the line each value came from
    QList<Colour> colours;
    int id = 0;
};

// Names cannot be bound as parameters, so they are checked with IsSqlIdentifier before going into
// the SQL text; the values are bound through the ? markers.
QString InsertSql(const QString &table, const QStringList &columns)
{
    for (const QString &column : columns) {
        if (!IsSqlIdentifier(column)) {
            throw DbError(QStringLiteral("Nome de coluna inválido: %1").arg(column));
        }
    }
    if (!IsSqlIdentifier(table)) {
        throw DbError(QStringLiteral("Nome de tabela inválido: %1").arg(table));
    }
    return QStringLiteral("insert into %1 (%2) values (%3)")
        .arg(table, columns.join(QLatin1Char(',')),
             QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')));
}

// Rows written many to a statement: through a server each statement is a
// round trip. A batch is an execute block of inserts, kept under the
// engine's limits on statement text and parameter size.
class BatchInsert
{
public:
    // Every column needs a plain identifier name and a parameter type, or the batch cannot be
    // declared. Parameter bytes are estimated at 4 per text character plus 2, or 8 for other
    // columns. Rows per batch is the smaller of 32000 divided by those bytes and 48000 divided by
    // one row's text, kept between 1 and 200. For example, 10 text columns of length 50 give 2020
    // bytes, and 32000/2020 is 15; if one row's text were 700 characters, 48000/700 would be 68,
    // so batches hold 15 rows. A few integer columns reach the cap of 200.
    BatchInsert(Connection &connection, const QString &table, const QList<TableColumn> &columns)
        : m_connection(connection), m_table(table), m_columns(columns)
    {
        int bytes = 0;
        for (const TableColumn &column : columns) {
            if (!IsSqlIdentifier(column.name) || column.sqlType.isEmpty()) {
                throw DbError(
                    QStringLiteral("Coluna que não se grava em lote: %1").arg(column.name));
            }
            bytes += column.storage == Storage::Text ? column.length * 4 + 2 : 8;
        }
        if (!IsSqlIdentifier(table)) {
            throw DbError(QStringLiteral("Nome de tabela inválido: %1").arg(table));
        }
        // The text of row 0's declarations and insert, plus 8 characters, is taken as one row's
        // share of the statement.
        const auto textPerRow = int(rowSql(0).first.size() + rowSql(0).second.size() + 8);
        m_rowsPerBatch = qBound(1, qMin(32000 / qMax(bytes, 1), 48000 / textPerRow), 200);
    }

    // Rows collect until a full batch, which is sent at once; the caller must call flush to send
    // the remainder.
    void add(const QVariantList &values)
    {
        m_pending << values;
        if (m_pending.size() == m_rowsPerBatch) {
            flush();
        }
    }

    // Builds the statement for the number of pending rows only once and keeps it in m_sql under
    // that count, so repeated full batches reuse one text. The values go in flat, row by row and
    // column by column, in the same order as the P<row>_<column> declarations.
    void flush()
    {
        if (m_pending.isEmpty()) {
            return;
        }
        const int rows = int(m_pending.size());
        if (!m_sql.contains(rows)) {
            QStringList declarations;
            QStringList inserts;
            for (int row = 0; row < rows; ++row) {
                const auto [declared, inserted] = rowSql(row);
                declarations << declared;
                inserts << inserted;
            }
            m_sql.insert(rows,
                         QStringLiteral("execute block (%1) as begin %2 end")
                             .arg(declarations.join(QLatin1Char(',')), inserts.join(QString())));
        }
        QVariantList values;
        for (const QVariantList &row : std::as_const(m_pending)) {
            values << row;
        }
        ExecSql(m_connection, m_sql.value(rows), values);
        m_pending.clear();
    }

private:
    // The parameters of one row and its insert.
    std::pair<QString, QString> rowSql(int row) const
    {
        QStringList declared;
        QStringList used;
        for (qsizetype i = 0; i < m_columns.size(); ++i) {
            const QString name = QStringLiteral("P%1_%2").arg(row).arg(i);
            declared << name + QLatin1Char(' ') + m_columns.at(i).sqlType + QStringLiteral(" = ?");
            used << QLatin1Char(':') + name;
        }
        QStringList names;
        for (const TableColumn &column : m_columns) {
            names << column.name;
        }
        return {declared.join(QLatin1Char(',')),
                QStringLiteral("insert into %1 (%2) values (%3);")
                    .arg(m_table, names.join(QLatin1Char(',')), used.join(QLatin1Char(',')))};
    }

    Connection &m_connection;
    QString m_table;
    QList<TableColumn> m_columns;
    // Rows sent per statement, fixed by the constructor.
    int m_rowsPerBatch = 1;
    QList<QVariantList> m_pending;
    // Statement text cached by row count.
    QHash<int, QString> m_sql;
};

// Holds the state of a single import: rows, problems and the outcome accumulate over run, so
// ImportSpreadsheet builds a fresh Importer for each call.
class Importer
{
public:
    Importer(Connection &connection, ImportKind kind, const ImportProgress &progress)
        : m_connection(connection), m_kind(kind), m_progress(progress)
    {
    }

    ImportOutcome run(const QByteArray &file, bool dryRun);

private:
    void problem(int line, const QString &column, const QString &message)
    {
        m_outcome.problems.append({line, column, message});
    }
    bool readHeader(const CsvTable &table);
    void readRecord(const CsvRecord &record);
    void checkAndWrite(bool dryRun);
    void write();
    void tell(const QString &line) const
    {
        if (m_progress) {
            m_progress(line);
        }
    }

    Connection &m_connection;
    ImportKind m_kind;
    ImportProgress m_progress;
    KindSpec m_spec;
    ImportOutcome m_outcome;
    QList<TableColumn> m_tableColumns;
    QList<TableColumn> m_colourTableColumns;
    QList<FileColumn> m_columns;
    // Number of header cells; any record field beyond these must be empty.
    qsizetype m_headerSize = 0;
    // Set when the header names any colour-only column; only then may a REF repeat across lines.
    bool m_colourMode = false;
    QList<Row> m_rows;
    // Maps a product's trimmed REF to its index in m_rows, so that later lines with the same REF
    // join that row.
    QHash<QString, qsizetype> m_rowByRef;
    QStringList m_rowColumns;                // the table's columns the file gives, in table order
    QHash<QString, QString> m_categoryNames; // as written in the file -> as stored
};

// Header names are trimmed and uppercased, so " ref " matches REF. Blank names are skipped, each
// repeat of a name is reported, and ID is dropped with a note. Returns true only when no problem
// has been recorded; otherwise run stops before reading any record.
bool Importer::readHeader(const CsvTable &table)
{
    const int line = table.headerLine;
    if (table.header.isEmpty()) {
        problem(qMax(line, 1), {},
                QStringLiteral("o arquivo não tem a linha dos nomes das colunas"));
        return false;
    }
    m_headerSize = table.header.size();
    QSet<QString> seen;
    QStringList known;
    for (const TableColumn &column : m_tableColumns) {
        if (column.storage != Storage::Binary) {
            known << column.name;
        }
    }
    if (m_kind == ImportKind::Products) {
        known << ColourOnlyColumns();
        // Colour mode is decided from the whole header at once, before any column is looked up.
        m_colourMode = std::any_of(table.header.cbegin(), table.header.cend(), [](QString name) {
            return ColourOnlyColumns().contains(name.trimmed().toUpper());
        });
    }
    for (qsizetype i = 0; i < table.header.size(); ++i) {
        const QString name = table.header.at(i).trimmed().toUpper();
        if (name.isEmpty()) {
            continue;
        }
        if (seen.contains(name)) {
            problem(line, name, QStringLiteral("coluna repetida"));
            continue;
        }
        seen.insert(name);
        if (name == QLatin1String("ID")) {
            m_outcome.notes << QStringLiteral(
                "A coluna ID não é gravada: cada registro recebe o próximo ID da tabela");
            continue;
        }
        // In a products file, COD, COR, TAM and PESO are looked up in the COR table; every other
        // name, QTD included, is looked up in the product table.
        const bool colour = m_kind == ImportKind::Products && ColourOnlyColumns().contains(name);
        const TableColumn *column = Find(colour ? m_colourTableColumns : m_tableColumns, name);
        if (!column) {
            problem(line, name,
                    QStringLiteral("coluna desconhecida; as colunas de %1 são: %2")
                        .arg(m_spec.table, known.join(QStringLiteral(", "))));
            continue;
        }
        if (column->storage == Storage::Binary || column->storage == Storage::Other) {
            problem(line, name, QStringLiteral("esta coluna não se importa por planilha"));
            continue;
        }
        m_columns.append({i, *column, FormOf(m_kind, colour, name), colour});
    }
    // A products file must have REF, which ties colour lines to their product; the other kinds
    // must have NOME.
    if (m_kind == ImportKind::Products && !seen.contains(QStringLiteral("REF"))) {
        problem(line, QStringLiteral("REF"), QStringLiteral("falta a coluna REF"));
    }
    if (m_kind != ImportKind::Products && !seen.contains(QStringLiteral("NOME"))) {
        problem(line, QStringLiteral("NOME"), QStringLiteral("falta a coluna NOME"));
    }
    // m_rowColumns follows the table's order, not the file's, and fixes the column order of the
    // inserts in write.
    for (const TableColumn &column : m_tableColumns) {
        const bool given =
            std::any_of(m_columns.cbegin(), m_columns.cend(), [&](const FileColumn &file) {
                return !file.colour && file.column.name == column.name;
            });
        if (given) {
            m_rowColumns << column.name;
        }
    }
    if (m_kind != ImportKind::Products) {
        // New registrations are active and dated today, as the windows make them.
        for (const QString &name : {QStringLiteral("STATUS"), QStringLiteral("DATA")}) {
            // STATUS and DATA are listed even when the file lacks them, so that write can fill
            // blanks with 1 and today's date.
            if (!m_rowColumns.contains(name)) {
                m_rowColumns << name;
            }
        }
    }
    return m_outcome.problems.isEmpty();
}

// A line with a non-empty field past the header is refused whole. Trailing empty fields are
// tolerated, and a short line reads its missing fields as empty. Every column is converted before
// the line is given up, so one line reports all of its bad fields.
void Importer::readRecord(const CsvRecord &record)
{
    for (qsizetype i = m_headerSize; i < record.fields.size(); ++i) {
        if (!record.fields.at(i).isEmpty()) {
            problem(record.line, {},
                    QStringLiteral("a linha tem %1 campos e o cabeçalho %2 colunas")
                        .arg(record.fields.size())
                        .arg(m_headerSize));
            return;
        }
    }
    Values own;
    Values colour;
    bool failed = false;
    for (const FileColumn &file : m_columns) {
        const QString raw =
            file.index < record.fields.size() ? record.fields.at(file.index) : QString();
        const Converted converted = Convert(file, raw);
        if (!converted.problem.isEmpty()) {
            problem(record.line, file.column.name, converted.problem);
            failed = true;
        } else if (!converted.value.isNull()) {
            (file.colour ? colour : own).insert(file.column.name, converted.value);
        }
    }
    if (failed) {
        return;
    }
    // Customers and suppliers give one row per line with a non-blank NOME; repeated names are not
    // checked here.
    if (m_kind != ImportKind::Products) {
        if (own.value(QStringLiteral("NOME")).toString().trimmed().isEmpty()) {
            problem(record.line, QStringLiteral("NOME"), QStringLiteral("informe o nome"));
            return;
        }
        Row row;
        row.line = record.line;
        row.values = own;
        m_rows << row;
        return;
    }

    const QString ref = own.value(QStringLiteral("REF")).toString().trimmed();
    if (ref.isEmpty()) {
        problem(record.line, QStringLiteral("REF"), QStringLiteral("informe a referência"));
        return;
    }
    // REF is stored trimmed, so " A1" and "A1" are the same product.
    own.insert(QStringLiteral("REF"), ref);
    const bool hasColour = !colour.isEmpty();
    // On a line with colour values, QTD belongs to that colour rather than to the product, and COR
    // is required.
    if (hasColour) {
        if (own.contains(QStringLiteral("QTD"))) {
            colour.insert(QStringLiteral("QTD"), own.take(QStringLiteral("QTD")));
        }
        if (colour.value(QStringLiteral("COR")).toString().trimmed().isEmpty()) {
            problem(record.line, QStringLiteral("COR"), QStringLiteral("informe a COR"));
            return;
        }
    }
    const auto existing = m_rowByRef.constFind(ref);
    if (existing == m_rowByRef.cend()) {
        Row row;
        row.line = record.line;
        row.values = own;
        for (auto it = own.cbegin(); it != own.cend(); ++it) {
            row.lineOf.insert(it.key(), record.line);
        }
        if (hasColour) {
            row.colours.append({record.line, colour});
        }
        m_rowByRef.insert(ref, m_rows.size());
        m_rows << row;
        return;
    }
    Row &row = m_rows[*existing];
    // Without colour columns, a repeated REF is refused and the message points to the first line.
    if (!m_colourMode) {
        problem(record.line, QStringLiteral("REF"),
                QStringLiteral("referência %1 repetida (linha %2)").arg(ref).arg(row.line));
        return;
    }
    // Lines of one product may repeat its columns, never contradict them.
    for (auto it = own.cbegin(); it != own.cend(); ++it) {
        const auto held = row.values.constFind(it.key());
        if (held == row.values.cend()) {
            row.values.insert(it.key(), it.value());
            row.lineOf.insert(it.key(), record.line);
        } else if (held->toString() != it.value().toString()) {
            problem(record.line, it.key(),
                    QStringLiteral("\"%1\" difere do valor da linha %2 para a referência %3")
                        .arg(it.value().toString())
                        .arg(row.lineOf.value(it.key()))
                        .arg(ref));
        }
    }
    if (hasColour) {
        // COR and TAM are compared trimmed and in upper case, so "azul" with "M" equals "AZUL "
        // with "m". The newline keeps COR "AB" with an empty TAM apart from COR "A" with TAM "B".
        const auto key = [](const Values &values) {
            return values.value(QStringLiteral("COR")).toString().trimmed().toUpper() +
                   QLatin1Char('\n') +
                   values.value(QStringLiteral("TAM")).toString().trimmed().toUpper();
        };
        for (const Colour &other : std::as_const(row.colours)) {
            if (key(other.values) == key(colour)) {
                problem(record.line, QStringLiteral("COR"),
                        QStringLiteral("cor e tamanho repetidos na referência %1 (linha %2)")
                            .arg(ref)
                            .arg(other.line));
                return;
            }
        }
        row.colours.append({record.line, colour});
    }
}

// Checks that need only the file run first. Checks against what the database holds run inside
// RunAction together with the write, and the problems are then ordered by line.
void Importer::checkAndWrite(bool dryRun)
{
    // Products with colours hold the sums of their colours.
    if (m_kind == ImportKind::Products) {
        for (const Row &row : std::as_const(m_rows)) {
            if (row.colours.isEmpty()) {
                continue;
            }
            // QTD on a colour line was moved to that colour, so this catches QTD or T_KG given on
            // a plain line of a product that also has colour lines.
            for (const QString &total : {QStringLiteral("QTD"), QStringLiteral("T_KG")}) {
                if (row.values.contains(total)) {
                    problem(row.lineOf.value(total), total,
                            QStringLiteral("um produto com cores tem por total a soma das cores; "
                                           "dê a quantidade em cada cor"));
                }
            }
        }
    }
    // The body cuts the problems back to those found in the file and clears what it fills, so it
    // starts from the same state whenever it runs.
    const qsizetype fileProblems = m_outcome.problems.size();
    RunAction(m_connection, [&] {
        // What the database holds is read inside the action that writes.
        m_outcome.problems.resize(fileProblems);
        m_outcome.newCategories.clear();
        m_categoryNames.clear();
        m_outcome.written = false;
        if (m_kind == ImportKind::Products) {
            QSet<QString> refs;
            SqlQuery query(m_connection);
            // A REF already registered is refused; the comparison is exact against the stored
            // text, while the file's REF was trimmed.
            query.exec(QStringLiteral("select REF from ESTOQUE where REF is not null"));
            while (query.next()) {
                refs.insert(query.value(0).toString());
            }
            for (const Row &row : std::as_const(m_rows)) {
                const QString ref = row.values.value(QStringLiteral("REF")).toString();
                if (refs.contains(ref)) {
                    problem(row.line, QStringLiteral("REF"),
                            QStringLiteral("referência %1 já cadastrada").arg(ref));
                }
            }
        }
        if (!m_spec.categoryTable.isEmpty() &&
            m_rowColumns.contains(QStringLiteral("CATEGORIA"))) {
            // A category the file spells in other letter case is the one
            // registered; any other is registered with the rows.
            QHash<QString, QString> registered;
            SqlQuery query(m_connection);
            query.exec(QStringLiteral("select CATEGORIA from %1 where ID > 0 and CATEGORIA is "
                                      "not null order by ID")
                           .arg(m_spec.categoryTable));
            while (query.next()) {
                const QString name = query.value(0).toString();
                registered.insert(name, name);
                // Each registered name is kept under itself and under its upper case. For example,
                // registered "Tecidos" makes a file's "tecidos" resolve to "Tecidos".
                registered.insert(name.toUpper(), registered.value(name.toUpper(), name));
            }
            for (const Row &row : std::as_const(m_rows)) {
                const QString name = row.values.value(QStringLiteral("CATEGORIA")).toString();
                if (name.isEmpty() || m_categoryNames.contains(name)) {
                    continue;
                }
                // Tries the exact spelling first, then the upper-case key. A name not found is
                // registered for this import, so a later "LINHAS" reuses a new "Linhas" and lists
                // it only once.
                QString stored = registered.value(name, registered.value(name.toUpper()));
                if (stored.isEmpty()) {
                    stored = name;
                    registered.insert(name, name);
                    registered.insert(name.toUpper(), name);
                    m_outcome.newCategories << name;
                }
                m_categoryNames.insert(name, stored);
            }
        }
        // A dry run still gets the database checks and the list of new categories, and stops here
        // along with any import that has problems.
        if (!m_outcome.problems.isEmpty() || dryRun) {
            return;
        }
        write();
        m_outcome.written = true;
    });
    // The stable sort keeps the problems of a single line in the order they were found.
    std::stable_sort(
        m_outcome.problems.begin(), m_outcome.problems.end(),
        [](const ImportProblem &a, const ImportProblem &b) { return a.line < b.line; });
}

// Expects the table to have ID and every column in m_rowColumns, and the COR table to have the
// columns listed below; Find's results are dereferenced without a check.
void Importer::write()
{
    if (m_rows.isEmpty()) {
        return;
    }
    const QDate today = QDate::currentDate();
    QList<TableColumn> columns = {*Find(m_tableColumns, QStringLiteral("ID"))};
    for (const QString &name : std::as_const(m_rowColumns)) {
        columns << *Find(m_tableColumns, name);
    }
    tell(QStringLiteral("Gravando %1 registro(s)").arg(m_rows.size()));
    // Ids run on from the value NextIds returns, one per row in file order, and the colour rows
    // use them as ID_PROD.
    int id = NextIds(m_connection, m_spec.table, int(m_rows.size()));
    {
        BatchInsert insert(m_connection, m_spec.table, columns);
        for (Row &row : m_rows) {
            row.id = id++;
            QVariantList values = {row.id};
            for (const QString &name : std::as_const(m_rowColumns)) {
                QVariant value = row.values.value(name);
                // A category is stored with the spelling checkAndWrite resolved; when there is no
                // mapping, as for customers, it is stored as typed.
                if (name == QLatin1String("CATEGORIA") && !value.isNull()) {
                    value = m_categoryNames.value(value.toString(), value.toString());
                } else if (value.isNull() && m_kind != ImportKind::Products) {
                    if (name == QLatin1String("STATUS")) {
                        value = 1;
                    } else if (name == QLatin1String("DATA")) {
                        value = today;
                    }
                }
                values << value;
            }
            insert.add(values);
        }
        insert.flush();
    }
    // New categories are inserted one statement each, with consecutive ids.
    if (!m_outcome.newCategories.isEmpty()) {
        int categoryId =
            NextIds(m_connection, m_spec.categoryTable, int(m_outcome.newCategories.size()));
        for (const QString &name : std::as_const(m_outcome.newCategories)) {
            ExecSql(m_connection,
                    InsertSql(m_spec.categoryTable,
                              {QStringLiteral("ID"), QStringLiteral("CATEGORIA")}),
                    {categoryId++, name});
        }
    }
    m_outcome.rows = int(m_rows.size());
    if (m_kind != ImportKind::Products) {
        return;
    }
    int colours = 0;
    for (const Row &row : std::as_const(m_rows)) {
        colours += int(row.colours.size());
    }
    m_outcome.colours = colours;
    if (colours == 0) {
        return;
    }
    QList<TableColumn> colourColumns;
    // The COR columns are fixed, whatever the file gave; missing values are sent as nulls.
    for (const char *name : {"ID", "ID_PROD", "COD", "COR", "TAM", "QTD", "PESO", "SITUACAO"}) {
        colourColumns << *Find(m_colourTableColumns, QString::fromLatin1(name));
    }
    int colourId = NextIds(m_connection, QStringLiteral("COR"), colours);
    {
        BatchInsert insert(m_connection, QStringLiteral("COR"), colourColumns);
        for (const Row &row : std::as_const(m_rows)) {
            for (const Colour &colour : row.colours) {
                const Values &values = colour.values;
                // As the colour window registers one: no pieces typed is 0.
                insert.add({colourId++, row.id, values.value(QStringLiteral("COD")),
                            values.value(QStringLiteral("COR")),
                            values.value(QStringLiteral("TAM")),
                            values.value(QStringLiteral("QTD"), 0),
                            values.value(QStringLiteral("PESO"), QStringLiteral("0")),
                            QStringLiteral("estoque")});
            }
        }
        insert.flush();
    }
    tell(QStringLiteral("Gravadas %1 cor(es); recalculando os totais dos produtos").arg(colours));
    // Product totals are the sums of their colours, so they are recomputed only after every colour
    // row is inserted, and only for products that have colours.
    for (const Row &row : std::as_const(m_rows)) {
        if (!row.colours.isEmpty()) {
            RecomputeProductTotals(m_connection, row.id);
        }
    }
}

ImportOutcome Importer::run(const QByteArray &file, bool dryRun)
{
    m_spec = SpecOf(m_kind);
    const CsvTable table = ReadCsv(file);
    m_outcome.encoding = table.encoding;
    m_outcome.separator = table.separator;
    // A CSV that cannot be read reports its encoding, separator and error, and nothing else is
    // checked.
    if (!table.error.isEmpty()) {
        problem(table.errorLine, {}, table.error);
        return m_outcome;
    }
    // ColumnsOf throws when a table is missing; the exception leaves run without an outcome.
    m_tableColumns = ColumnsOf(m_connection, m_spec.table);
    if (m_kind == ImportKind::Products) {
        m_colourTableColumns = ColumnsOf(m_connection, QStringLiteral("COR"));
    }
    if (!readHeader(table)) {
        return m_outcome;
    }
    for (const CsvRecord &record : table.records) {
        readRecord(record);
    }
    // The empty-file problem is added only when no other problem explains the absence of rows.
    if (m_rows.isEmpty() && m_outcome.problems.isEmpty()) {
        problem(table.headerLine, {},
                QStringLiteral("o arquivo não tem linhas depois dos nomes das colunas"));
    }
    tell(QStringLiteral("Lidas %1 linha(s) (%2, separador \"%3\")")
             .arg(table.records.size())
             .arg(table.encoding, table.separator == QLatin1Char('\t')
                                      ? QStringLiteral("tab")
                                      : QString(table.separator)));
    checkAndWrite(dryRun);
    // When nothing was written, the outcome counts the rows and colours that would have been
    // written.
    if (!m_outcome.written) {
        m_outcome.rows = int(m_rows.size());
        m_outcome.colours = 0;
        for (const Row &row : std::as_const(m_rows)) {
            m_outcome.colours += int(row.colours.size());
        }
    }
    return m_outcome;
}

} // namespace

// Only these exact lower-case names are recognised; any other name, "Produtos" included, gives
// nullopt.
std::optional<ImportKind> ImportKindNamed(const QString &name)
{
    if (name == QLatin1String("produtos")) {
        return ImportKind::Products;
    }
    if (name == QLatin1String("clientes")) {
        return ImportKind::Customers;
    }
    if (name == QLatin1String("fornecedores")) {
        return ImportKind::Suppliers;
    }
    return std::nullopt;
}

// The column part is left out for problems that concern a whole line.
QString ImportProblem::text() const
{
    if (column.isEmpty()) {
        return QStringLiteral("Linha %1: %2").arg(line).arg(message);
    }
    return QStringLiteral("Linha %1, coluna %2: %3").arg(line).arg(column, message);
}

// A new Importer per call keeps each import's rows and problems apart.
ImportOutcome ImportSpreadsheet(Connection &connection, ImportKind kind, const QByteArray &file,
                                bool dryRun, const ImportProgress &progress)
{
    Importer importer(connection, kind, progress);
    return importer.run(file, dryRun);
}
