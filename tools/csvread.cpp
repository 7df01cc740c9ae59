/*
 * Turns bytes saved by a spreadsheet into a header row and numbered records. ReadCsv first decodes
 * the text through DecodeSpreadsheetText, which tries a UTF-16 mark, then strict UTF-8, then falls
 * back to a byte-by-byte Windows-1252 mapping. It then takes the separator from a "sep=" line or
 * from SeparatorOf, and walks the text once, tracking quote state, separators and line ends. The
 * endRecord lambda keeps the first non-empty record as the header and appends each later non-empty
 * record with the line where it began.
 */
#include "tools/csvread.h"

#include <QStringDecoder>

namespace {

// 0x80 to 0x9F of Windows-1252; the five unassigned bytes keep their value.
constexpr char16_t Windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Each byte becomes exactly one UTF-16 unit, so the string is allocated at the input size and
// filled in place. Bytes outside 0x80–0x9F keep their own value as the code point, the same as
// Latin-1.
QString FromWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        *out++ = (value >= 0x80 && value < 0xA0) ? QChar(Windows1252High[value - 0x80])
                                                 : QChar(char16_t(value));
    }
    return text;
}

// Counts only unquoted characters, from the given position up to the first unquoted line break. A
// doubled quote toggles the state twice and so leaves it unchanged. A semicolon wins whenever one
// appears, then a comma, then a tab, and a line with none of them falls back to a semicolon.
// Example: "1;2",3 ignores the quoted semicolon and counts one comma, giving ','.
QChar SeparatorOf(const QString &text, qsizetype from)
{
    int semicolons = 0;
    int commas = 0;
    int tabs = 0;
    bool quoted = false;
    for (qsizetype i = from; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (!quoted && (c == QLatin1Char('\n') || c == QLatin1Char('\r'))) {
            break;
        } else if (!quoted) {
            semicolons += c == QLatin1Char(';');
            commas += c == QLatin1Char(',');
            tabs += c == QLatin1Char('\t');
        }
    }
    if (semicolons > 0) {
        return QLatin1Char(';');
    }
    if (commas > 0) {
        return QLatin1Char(',');
    }
    return tabs > 0 ? QLatin1Char('\t') : QLatin1Char(';');
}

// std::all_of gives true for an empty list as well, so a record with no fields also counts as
// blank.
bool AllEmpty(const QStringList &fields)
{
    return std::all_of(fields.cbegin(), fields.cend(),
                       [](const QString &field) { return field.isEmpty(); });
}

} // namespace

// The decoder is stateless, so hasError reflects only this one call. A single invalid sequence
// sends the whole input, not just the bad bytes, to Windows-1252. The UTF-8 mark is sliced off
// before both attempts, so the fallback never maps it into text.
QString DecodeSpreadsheetText(const QByteArray &bytes, QString *encoding)
{
    QByteArrayView view(bytes);
    // Excel's "Unicode text" is UTF-16 with its mark.
    if (view.startsWith("\xFF\xFE") || view.startsWith("\xFE\xFF")) {
        const bool little = view.startsWith("\xFF\xFE");
        QStringDecoder utf16(little ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        if (encoding) {
            *encoding = QStringLiteral("UTF-16");
        }
        return utf16.decode(view.sliced(2));
    }
    if (view.startsWith("\xEF\xBB\xBF")) {
        view = view.sliced(3);
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(view);
    if (!utf8.hasError()) {
        if (encoding) {
            *encoding = QStringLiteral("UTF-8");
        }
        return text;
    }
    if (encoding) {
        *encoding = QStringLiteral("Windows-1252");
    }
    return FromWindows1252(view);
}

CsvTable ReadCsv(const QByteArray &bytes)
{
    CsvTable table;
    const QString text = DecodeSpreadsheetText(bytes, &table.encoding);
    qsizetype i = 0;
    int line = 1;
    // Excel's own hint for the separator.
    if (text.startsWith(QLatin1String("sep="), Qt::CaseInsensitive) && text.size() > 4 &&
        text.at(4) != QLatin1Char('\r') && text.at(4) != QLatin1Char('\n')) {
        table.separator = text.at(4);
        i = 5;
        while (i < text.size() && text.at(i) != QLatin1Char('\n')) {
            ++i;
        }
        ++i;
        ++line;
    } else {
        table.separator = SeparatorOf(text, 0);
    }

    const QChar separator = table.separator;
    QStringList fields;
    QString field;
    bool inQuotes = false;
    int recordLine = line;
    bool headerRead = false;
    // Blank records before the header are dropped without being taken as the header, and blank
    // records after it are dropped as well. recordLine is the line where the record began, not
    // where it ended.
    const auto endRecord = [&] {
        fields << field;
        field.clear();
        if (!headerRead) {
            if (!AllEmpty(fields)) {
                table.header = fields;
                table.headerLine = recordLine;
                headerRead = true;
            }
        } else if (!AllEmpty(fields)) {
            table.records.append({recordLine, fields});
        }
        fields.clear();
    };
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Inside quotes, a doubled quote adds one literal quote. A lone quote only ends quoting,
        // and any characters after it until the next separator join the same field. Line breaks
        // are kept in the field but counted once per break, with CRLF counted at its '\n'.
        if (inQuotes) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    inQuotes = false;
                }
                continue;
            }
            if (c == QLatin1Char('\n') ||
                (c == QLatin1Char('\r') &&
                 (i + 1 >= text.size() || text.at(i + 1) != QLatin1Char('\n')))) {
                ++line;
            }
            field += c;
        } else if (c == QLatin1Char('"') && field.isEmpty()) {
            inQuotes = true;
        } else if (c == separator) {
            fields << field;
            field.clear();
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // CRLF is consumed as a single break, so it ends only one record.
            if (c == QLatin1Char('\r') && i + 1 < text.size() &&
                text.at(i + 1) == QLatin1Char('\n')) {
                ++i;
            }
            endRecord();
            ++line;
            recordLine = line;
        } else {
            field += c;
        }
    }
    // With an unclosed quote, the records read so far are returned and the open record is dropped.
    // errorLine points at the line where that record began.
    if (inQuotes) {
        table.errorLine = recordLine;
        table.error = QStringLiteral("aspas abertas e não fechadas até o fim do arquivo");
        return table;
    }
    // This flushes a last record that has no line break after it. Text ending in a break leaves
    // both field and fields empty, so no extra record is added.
    if (!field.isEmpty() || !fields.isEmpty()) {
        endRecord();
    }
    return table;
}
