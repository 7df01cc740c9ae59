/*
 * Wraps the Firebird client API from ibase.h into three cooperating objects. FbAttachment owns a
 * database handle, FbTransaction owns a transaction on it, and FbStatement owns a prepared
 * statement whose input and output XSQLDA areas are sized and backed by an Sqlda. The expected
 * order is: attach, start a transaction, prepare, bind values by position or name, execute, then
 * fetch and read values. Bound values are kept as QVariants and written into the input area only
 * at execute time. Every failing call becomes a DbError exception built from the status vector,
 * and a lock timeout also gets a notice for the user.
 */
#include "data/firebird.h"

#include "data/embeddedengine.h"

#include <ibase.h>

#include <QDateTime>
#include <QRegularExpression>
#include <cstring>

namespace {

// These codes end or interrupt isc_get_segment: either the blob is exhausted, or the segment was
// larger than the buffer and continues in the next call.
constexpr long SegmentEof = 335544367L;     // isc_segstr_eof
constexpr long SegmentPartial = 335544366L; // isc_segment
// These are Firebird character set numbers: UTF8 text is decoded to QString, while OCTETS text is
// returned as raw bytes.
constexpr int Utf8CharsetId = 4;
constexpr int OctetsCharsetId = 1;
// ISC_DATE counts days from 17 November 1858.
constexpr qint64 JulianDayOfIscEpoch = 2400001;

// fb_interpret advances the cursor past each message it formats, so the loop collects every
// message in the vector, one per line.
QString interpret(const ISC_STATUS *status)
{
    QStringList parts;
    const ISC_STATUS *cursor = status;
    char buffer[1024];
    while (fb_interpret(buffer, sizeof buffer, &cursor) > 0) {
        parts << QString::fromUtf8(buffer);
    }
    return parts.join(QLatin1Char('\n'));
}

// The error codes of a status vector, skipping their arguments.
QList<long> errorCodes(const ISC_STATUS *status)
{
    QList<long> codes;
    // A status vector is a run of (kind, value) entries ended by isc_arg_end, except that a
    // counted string takes a length and a pointer. For {isc_arg_gds, isc_lock_conflict,
    // isc_arg_string, text, isc_arg_gds, isc_lock_timeout, isc_arg_end} the result is
    // isc_lock_conflict, then isc_lock_timeout.
    for (const ISC_STATUS *cursor = status; *cursor != isc_arg_end;) {
        const ISC_STATUS kind = *cursor++;
        if (kind == isc_arg_gds) {
            codes << long(*cursor++);
        } else if (kind == isc_arg_cstring) {
            cursor += 2;
        } else {
            ++cursor;
        }
    }
    return codes;
}

// This prefix goes in front of the engine's message whenever a lock wait expired. It tells the
// user that another workstation is using the rows and that nothing was saved.
const QString RowsInUse = QStringLiteral("Outra estação está usando estes registros neste "
                                         "momento. Nada foi gravado; tente novamente em "
                                         "instantes.\n\nDetalhe: ");

// Builds the exception for a failed call from four parts: the engine's messages (or the context
// text if there are none), the SQLCODE from isc_sqlcode, the first error code at status[1], and
// all the codes. A lock timeout anywhere in the vector, not only as the first code, adds the
// notice.
DbError errorOf(const ISC_STATUS *status, const char *context)
{
    QString text = interpret(status);
    if (text.isEmpty()) {
        text = QString::fromLatin1(context);
    }
    const QList<long> codes = errorCodes(status);
    if (codes.contains(isc_lock_timeout)) {
        text = RowsInUse + text;
    }
    return DbError(text, isc_sqlcode(status), status[1], codes);
}

void check(const ISC_STATUS *status, const char *context)
{
    // status[0] is isc_arg_gds when an error is reported, and status[1] holds its code; a zero
    // code means success.
    if (status[0] == 1 && status[1] != 0) {
        throw errorOf(status, context);
    }
}

bool isText(int type)
{
    return type == SQL_TEXT || type == SQL_VARYING;
}

int charsetOf(const XSQLVAR &var)
{
    // The low byte of a text variable's subtype holds its character set number; the higher bits
    // are not used here.
    return var.sqlsubtype & 0xFF;
}

QMetaType::Type metaTypeOf(const XSQLVAR &var)
{
    // The low bit of sqltype only says whether the column accepts NULL, so it is cleared before
    // choosing. Integers with a negative scale come out as Double: a value stored as 12345 with
    // scale -2 is 123.45. A BLOB of subtype 1 is text.
    switch (var.sqltype & ~1) {
    case SQL_TEXT:
    case SQL_VARYING:
        return charsetOf(var) == OctetsCharsetId ? QMetaType::QByteArray : QMetaType::QString;
    case SQL_SHORT:
    case SQL_LONG:
        return var.sqlscale < 0 ? QMetaType::Double : QMetaType::Int;
    case SQL_INT64:
        return var.sqlscale < 0 ? QMetaType::Double : QMetaType::LongLong;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return QMetaType::Double;
    case SQL_TYPE_DATE:
        return QMetaType::QDate;
    case SQL_TYPE_TIME:
        return QMetaType::QTime;
    case SQL_TIMESTAMP:
        return QMetaType::QDateTime;
    case SQL_BLOB:
        return var.sqlsubtype == 1 ? QMetaType::QString : QMetaType::QByteArray;
    case SQL_BOOLEAN:
        return QMetaType::Bool;
    default:
        return QMetaType::UnknownType;
    }
}

// ISC_DATE is a day count from its epoch, so the conversion is a plain shift of the Julian day: a
// date whose Julian day is 2400011 becomes 10.
ISC_DATE toIscDate(const QDate &date)
{
    return static_cast<ISC_DATE>(date.toJulianDay() - JulianDayOfIscEpoch);
}

QDate fromIscDate(ISC_DATE value)
{
    return QDate::fromJulianDay(value + JulianDayOfIscEpoch);
}

// ISC_TIME counts tenths of a millisecond since midnight, so milliseconds are multiplied by 10:
// one and a half seconds after midnight becomes 15000. Reading back divides by 10 and drops
// anything below a millisecond.
ISC_TIME toIscTime(const QTime &time)
{
    return static_cast<ISC_TIME>(time.msecsSinceStartOfDay()) * 10;
}

QTime fromIscTime(ISC_TIME value)
{
    return QTime::fromMSecsSinceStartOfDay(int(value / 10));
}

// Reads a whole blob, segment by segment, into one byte array. A call that fails with
// SegmentPartial only means the segment was longer than the buffer, so its bytes are kept and
// reading goes on. The loop stops at the end of the blob or on any other error.
QByteArray readBlob(ISC_QUAD id, FbAttachment &attachment, FbTransaction &transaction)
{
    ISC_STATUS_ARRAY status;
    isc_blob_handle blob = 0;
    isc_open_blob2(status, attachment.handle(), transaction.handle(), &blob, &id, 0, nullptr);
    check(status, "open blob");
    QByteArray result;
    char buffer[32768];
    for (;;) {
        unsigned short length = 0;
        const ISC_STATUS rc = isc_get_segment(status, &blob, &length, sizeof buffer, buffer);
        if (rc != 0 && status[1] != SegmentPartial) {
            break;
        }
        result.append(buffer, length);
    }
    // The status is tested before closing so the close cannot overwrite it. The blob is closed
    // either way, and only then is any error other than the normal end thrown.
    const bool failed = status[1] != SegmentEof;
    ISC_STATUS_ARRAY closeStatus;
    isc_close_blob(closeStatus, &blob);
    if (failed) {
        check(status, "read blob");
    }
    return result;
}

// Creates a blob in the given transaction, writes the data and returns the blob's id, which is
// passed as the parameter value. Each segment holds at most 32767 bytes so its length fits an
// unsigned short: 70000 bytes go as 32767, 32767 and 4466. Empty data makes an empty blob.
ISC_QUAD writeBlob(const QByteArray &data, FbAttachment &attachment, FbTransaction &transaction)
{
    ISC_STATUS_ARRAY status;
    isc_blob_handle blob = 0;
    ISC_QUAD id{};
    isc_create_blob2(status, attachment.handle(), transaction.handle(), &blob, &id, 0, nullptr);
    check(status, "create blob");
    for (qsizetype offset = 0; offset < data.size(); offset += 32767) {
        const auto length =
            static_cast<unsigned short>(qMin<qsizetype>(32767, data.size() - offset));
        isc_put_segment(status, &blob, length, data.constData() + offset);
        // On a failed segment, the half-written blob is cancelled before the error is thrown.
        if (status[0] == 1 && status[1] != 0) {
            ISC_STATUS_ARRAY cancelStatus;
            isc_cancel_blob(cancelStatus, &blob);
            check(status, "write blob");
        }
    }
    isc_close_blob(status, &blob);
    check(status, "close blob");
    return id;
}

} // namespace

// Owns an XSQLDA allocated with calloc as one block sized by XSQLDA_LENGTH, together with the data
// and NULL-indicator storage its variables point into. It has room for at least one variable.
struct FbStatement::Sqlda
{
    explicit Sqlda(int count) { resize(count); }
    ~Sqlda() { std::free(area); }
    // Replaces the area with a fresh, zeroed one. Whatever was described before is lost, so a
    // describe must follow, and allocate must run again.
    void resize(int count)
    {
        std::free(area);
        area = static_cast<XSQLDA *>(std::calloc(1, XSQLDA_LENGTH(qMax(count, 1))));
        area->version = SQLDA_VERSION1;
        area->sqln = static_cast<ISC_SHORT>(qMax(count, 1));
    }
    // Points every variable at storage of its described size.
    void allocate()
    {
        // sqld is the number of variables the engine described. A VARYING value carries a two-byte
        // length in front of its text, hence the two extra bytes; every buffer gets at least 8
        // bytes.
        buffers.resize(area->sqld);
        indicators.resize(area->sqld);
        for (int i = 0; i < area->sqld; ++i) {
            XSQLVAR &var = area->sqlvar[i];
            const int extra = (var.sqltype & ~1) == SQL_VARYING ? 2 : 0;
            buffers[i].resize(qMax<int>(var.sqllen + extra, 8));
            var.sqldata = buffers[i].data();
            var.sqlind = &indicators[i];
        }
    }
    XSQLDA *area = nullptr;
    QList<QByteArray> buffers;
    QList<ISC_SHORT> indicators;
};

// When no code list is given, the first error code alone fills it, so isLockTimeout and codes()
// still see that code.
DbError::DbError(const QString &message, long sqlCode, long gdsCode, const QList<long> &codes)
    : std::runtime_error(message.toStdString()), m_message(message), m_sqlCode(sqlCode),
      m_gdsCode(gdsCode), m_codes(codes)
{
    if (m_codes.isEmpty() && gdsCode != 0) {
        m_codes << gdsCode;
    }
}

// A timed-out error may carry a conflict code as its first code. The timeout is checked first, so
// such an error is never reported as a conflict to retry.
bool DbError::isConflict() const
{
    // After a lock wait the other workstation is still at work: running the
    // action again would only wait again.
    if (isLockTimeout()) {
        return false;
    }
    return m_gdsCode == isc_update_conflict || m_gdsCode == isc_deadlock ||
           m_gdsCode == isc_lock_conflict;
}

bool DbError::isLockTimeout() const
{
    return m_codes.contains(isc_lock_timeout);
}

// Turns any error into a lock-timeout error that carries the notice and the isc_lock_timeout code,
// so isLockTimeout holds for it. An error that already is one comes back unchanged, so the notice
// is never added twice.
DbError LockTimeoutError(const DbError &error)
{
    if (error.isLockTimeout()) {
        return error;
    }
    return DbError(RowsInUse + error.message(), error.sqlCode(), error.gdsCode(),
                   error.codes() << isc_lock_timeout);
}

FbAttachment::FbAttachment() = default;

FbAttachment::~FbAttachment()
{
    detach();
}

// Detaches any previous connection, then builds the parameter buffer: a version byte, followed by
// an item, a one-byte length and a value for each setting. The settings are user, password, UTF8
// as the connection character set, the role when one is given, SQL dialect 3 and the connect
// timeout.
void FbAttachment::attach(const QString &database, const QString &user, const QString &password,
                          const QString &role)
{
    detach();
    PrepareEmbeddedEngine();
    QByteArray dpb;
    dpb.append(char(isc_dpb_version1));
    auto add = [&dpb](char item, const QByteArray &value) {
        dpb.append(item);
        dpb.append(char(value.size()));
        dpb.append(value);
    };
    add(isc_dpb_user_name, user.toUtf8());
    add(isc_dpb_password, password.toUtf8());
    add(isc_dpb_lc_ctype, "UTF8");
    if (!role.isEmpty()) {
        add(isc_dpb_sql_role_name, role.toUtf8());
    }
    // Dialect entry: the item, length 1, then the value 3.
    dpb.append(char(isc_dpb_sql_dialect));
    dpb.append(char(1));
    dpb.append(char(3));
    // A server that accepts the connection and never answers would otherwise
    // hold the program for minutes.
    dpb.append(char(isc_dpb_connect_timeout));
    dpb.append(char(4));
    const qint32 timeout = ConnectTimeoutSeconds;
    dpb.append(reinterpret_cast<const char *>(&timeout), 4);
    ISC_STATUS_ARRAY status;
    const QByteArray path = database.toUtf8();
    isc_attach_database(status, static_cast<short>(path.size()), path.constData(), &m_handle,
                        static_cast<short>(dpb.size()), dpb.constData());
    // On failure the handle is cleared before throwing, so detach and the destructor do not act on
    // it.
    if (status[0] == 1 && status[1] != 0) {
        m_handle = 0;
        check(status, "attach");
    }
}

// Creates a database with an immediate CREATE DATABASE that needs no attachment or transaction.
// The handle it yields is detached at once, so the database must be attached before use.
void FbAttachment::createDatabase(const QString &database, const QString &user,
                                  const QString &password, int pageSize)
{
    // DDL takes no parameters; the quotes inside the texts are doubled.
    auto quoted = [](QString text) {
        // Doubles every quote and wraps the text in quotes, so it's becomes 'it''s'.
        return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QLatin1String("''")) +
               QLatin1Char('\'');
    };
    const QString sql = QStringLiteral("CREATE DATABASE %1 USER %2 PASSWORD %3 PAGE_SIZE %4 "
                                       "DEFAULT CHARACTER SET UTF8")
                            .arg(quoted(database), quoted(user), quoted(password))
                            .arg(pageSize);
    const QByteArray text = sql.toUtf8();
    PrepareEmbeddedEngine();
    ISC_STATUS_ARRAY status;
    isc_db_handle handle = 0;
    isc_tr_handle transaction = 0;
    isc_dsql_execute_immediate(status, &handle, &transaction,
                               static_cast<unsigned short>(text.size()), text.constData(), 3,
                               nullptr);
    check(status, "create database");
    isc_detach_database(status, &handle);
}

void FbAttachment::detach()
{
    // The handle is cleared whatever the outcome and detach errors are ignored, so calling this
    // again is harmless.
    if (m_handle != 0) {
        ISC_STATUS_ARRAY status;
        isc_detach_database(status, &m_handle);
        m_handle = 0;
    }
}

FbTransaction::FbTransaction(FbAttachment &attachment) : m_attachment(attachment) {}

FbTransaction::~FbTransaction()
{
    rollback();
}

// Starts a transaction on the attachment, using the parameter block for the chosen mode.
void FbTransaction::start(Mode mode)
{
    // Read committed with record versions: a reader never waits for a writer,
    // and a writer waits a few seconds for a row another workstation holds, so
    // a workstation that froze mid-action cannot hold the others for good.
    static const char readWrite[] = {isc_tpb_version3,
                                     isc_tpb_write,
                                     isc_tpb_read_committed,
                                     isc_tpb_rec_version,
                                     isc_tpb_wait,
                                     isc_tpb_lock_timeout,
                                     1,
                                     char(LockWaitSeconds)};
    // Same as readWrite but read-only. The lock-timeout entry is the item, length 1, then the
    // seconds as one byte, so LockWaitSeconds must fit in a char.
    static const char readOnly[] = {isc_tpb_version3,
                                    isc_tpb_read,
                                    isc_tpb_read_committed,
                                    isc_tpb_rec_version,
                                    isc_tpb_wait,
                                    isc_tpb_lock_timeout,
                                    1,
                                    char(LockWaitSeconds)};
    const char *tpb = mode == Mode::ReadWrite ? readWrite : readOnly;
    const short length = mode == Mode::ReadWrite ? sizeof readWrite : sizeof readOnly;
    ISC_STATUS_ARRAY status;
    isc_start_transaction(status, &m_handle, 1, m_attachment.handle(), length, tpb);
    // A failed start leaves no handle, so commit and rollback then do nothing.
    if (status[0] == 1 && status[1] != 0) {
        m_handle = 0;
        check(status, "start transaction");
    }
}

// Does nothing when no transaction is running. If the commit fails, the error is captured first,
// then the transaction is rolled back so the handle is not left open, and then the error is
// thrown.
void FbTransaction::commit()
{
    if (m_handle == 0) {
        return;
    }
    ISC_STATUS_ARRAY status;
    isc_commit_transaction(status, &m_handle);
    if (status[0] == 1 && status[1] != 0) {
        const DbError error = errorOf(status, "commit");
        rollback();
        throw error;
    }
    m_handle = 0;
}

// Errors are ignored so that this can run from the destructor and from commit's failure path.
void FbTransaction::rollback() noexcept
{
    if (m_handle != 0) {
        ISC_STATUS_ARRAY status;
        isc_rollback_transaction(status, &m_handle);
        m_handle = 0;
    }
}

// Rewrites :name placeholders into ? and appends one entry to names per placeholder, in text
// order: the upper-cased name for :name, an empty string for ?. Quoted texts, quoted identifiers
// and comments are copied untouched. For where a = :id and b = ? and c = :Id, the text gets three
// ? marks and names becomes ID, empty, ID.
QString ConvertNamedPlaceholders(const QString &sql, QStringList *names)
{
    // Inside EXECUTE BLOCK a colon names a local variable, not a parameter.
    static const QRegularExpression block(QStringLiteral("^\\s*execute\\s+block\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    const bool namesAreVariables = block.match(sql).hasMatch();
    QString result;
    result.reserve(sql.size());
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A doubled quote inside a text ends this span and starts the next one at once, so
            // escaped quotes come out unchanged. An unclosed quote copies the rest of the text.
            const qsizetype end = sql.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? n : end + 1;
            result += sql.mid(i, stop - i);
            i = stop - 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            const qsizetype stop = end < 0 ? n : end;
            result += sql.mid(i, stop - i);
            i = stop - 1;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            result += sql.mid(i, stop - i);
            i = stop - 1;
        } else if (c == QLatin1Char('?')) {
            result += c;
            names->append(QString());
        } else if (c == QLatin1Char(':') && !namesAreVariables && i + 1 < n &&
                   (sql.at(i + 1).isLetter() || sql.at(i + 1) == QLatin1Char('_'))) {
            // A colon counts only when a letter or _ follows it, so a colon before a digit stays
            // as it is. The name then runs over letters, digits, _ and $.
            qsizetype j = i + 1;
            while (j < n && (sql.at(j).isLetterOrNumber() || sql.at(j) == QLatin1Char('_') ||
                             sql.at(j) == QLatin1Char('$'))) {
                ++j;
            }
            names->append(sql.mid(i + 1, j - i - 1).toUpper());
            result += QLatin1Char('?');
            i = j - 1;
        } else {
            result += c;
        }
    }
    return result;
}

FbStatement::FbStatement(FbAttachment &attachment) : m_attachment(attachment) {}

FbStatement::~FbStatement()
{
    if (m_handle != 0) {
        ISC_STATUS_ARRAY status;
        isc_dsql_free_statement(status, &m_handle, DSQL_drop);
    }
}

// Drops any previous statement, converts the placeholders, prepares the text in dialect 3 and
// describes its output columns and input parameters. The output area starts with room for 20
// columns and is grown and described again when the statement has more. The statement type read at
// the end tells execute whether to open a cursor.
void FbStatement::prepare(FbTransaction &transaction, const QString &sql)
{
    ISC_STATUS_ARRAY status;
    if (m_handle != 0) {
        closeCursor();
        isc_dsql_free_statement(status, &m_handle, DSQL_drop);
        m_handle = 0;
    }
    m_parameterNames.clear();
    m_sql = sql;
    const QByteArray text = ConvertNamedPlaceholders(sql, &m_parameterNames).toUtf8();
    isc_dsql_allocate_statement(status, m_attachment.handle(), &m_handle);
    check(status, "allocate statement");
    m_out = std::make_unique<Sqlda>(20);
    isc_dsql_prepare(status, transaction.handle(), &m_handle,
                     static_cast<unsigned short>(text.size()), text.constData(), 3, m_out->area);
    check(status, "prepare");
    if (m_out->area->sqld > m_out->area->sqln) {
        m_out->resize(m_out->area->sqld);
        isc_dsql_describe(status, &m_handle, SQLDA_VERSION1, m_out->area);
        check(status, "describe");
    }
    m_out->allocate();
    m_columns.clear();
    for (int i = 0; i < m_out->area->sqld; ++i) {
        const XSQLVAR &var = m_out->area->sqlvar[i];
        FbColumn column;
        column.name = QString::fromUtf8(var.aliasname, var.aliasname_length);
        column.relation = QString::fromUtf8(var.relname, var.relname_length);
        column.type = metaTypeOf(var);
        column.scale = var.sqlscale;
        column.nullable = (var.sqltype & 1) != 0;
        column.size = var.sqllen;
        // For UTF8 text the engine reports the length in bytes at four bytes per character, so a
        // VARCHAR(10) column with sqllen 40 gets size 10.
        if (isText(var.sqltype & ~1) && charsetOf(var) == Utf8CharsetId) {
            column.size = var.sqllen / 4;
        }
        m_columns << column;
    }

    // The input area is first sized to the placeholders found, then grown if the engine describes
    // more. Each parameter starts as an invalid QVariant, which is written as NULL unless a value
    // is bound.
    m_in = std::make_unique<Sqlda>(qMax(1, int(m_parameterNames.size())));
    isc_dsql_describe_bind(status, &m_handle, SQLDA_VERSION1, m_in->area);
    check(status, "describe parameters");
    if (m_in->area->sqld > m_in->area->sqln) {
        m_in->resize(m_in->area->sqld);
        isc_dsql_describe_bind(status, &m_handle, SQLDA_VERSION1, m_in->area);
        check(status, "describe parameters");
    }
    m_in->allocate();
    m_parameterValues = QList<QVariant>(m_in->area->sqld);
    m_parameterBuffers = QList<QByteArray>(m_in->area->sqld);

    char item = isc_info_sql_stmt_type;
    char buffer[16];
    isc_dsql_sql_info(status, &m_handle, 1, &item, sizeof buffer, buffer);
    check(status, "statement type");
    // The reply is the item byte, a two-byte length, then a value of that length.
    const short length = static_cast<short>(isc_vax_integer(buffer + 1, 2));
    m_type = static_cast<int>(isc_vax_integer(buffer + 3, length));
}

int FbStatement::parameterCount() const
{
    return m_in ? m_in->area->sqld : 0;
}

// Only stores the value; it is converted into the input area when execute runs, so a binding lasts
// across executions until it is replaced or cleared.
void FbStatement::bindValue(int index, const QVariant &value)
{
    if (index < 0 || index >= m_parameterValues.size()) {
        throw DbError(QStringLiteral("Parâmetro %1 inexistente em: %2").arg(index).arg(m_sql));
    }
    m_parameterValues[index] = value;
}

// The name matches with or without a leading colon and regardless of case, since placeholder names
// were stored upper-cased. Every placeholder with that name gets the value.
void FbStatement::bindValue(const QString &name, const QVariant &value)
{
    const QString wanted =
        name.startsWith(QLatin1Char(':')) ? name.mid(1).toUpper() : name.toUpper();
    bool found = false;
    for (int i = 0; i < m_parameterNames.size(); ++i) {
        if (m_parameterNames.at(i) == wanted) {
            bindValue(i, value);
            found = true;
        }
    }
    if (!found) {
        throw DbError(QStringLiteral("Parâmetro %1 inexistente em: %2").arg(name, m_sql));
    }
}

void FbStatement::clearBindings()
{
    for (QVariant &value : m_parameterValues) {
        value = QVariant();
    }
}

// Writes one bound value into the input area. The described type is replaced by the value's own
// type, and the engine converts it to the parameter's type. The nullable bit is always set so that
// the indicator is read. The data lives in m_parameterBuffers, which keeps it alive through the
// execute.
void FbStatement::writeParameter(int index, const QVariant &value)
{
    XSQLVAR &var = m_in->area->sqlvar[index];
    const int described = var.sqltype & ~1;
    QByteArray &buffer = m_parameterBuffers[index];
    auto useBuffer = [&](int type, int size) {
        var.sqltype = static_cast<ISC_SHORT>(type | 1);
        var.sqllen = static_cast<ISC_SHORT>(size);
        var.sqldata = buffer.data();
        *var.sqlind = 0;
    };
    // A NULL keeps the described type and only sets the indicator to -1.
    if (value.isNull() || !value.isValid()) {
        var.sqltype = static_cast<ISC_SHORT>(described | 1);
        *var.sqlind = -1;
        return;
    }
    // A BLOB parameter needs its blob written first, in the transaction of this execute, and the
    // blob id is what gets passed. Text is stored as UTF-8.
    if (described == SQL_BLOB) {
        const QByteArray data = value.typeId() == QMetaType::QByteArray
                                    ? value.toByteArray()
                                    : value.toString().toUtf8();
        const ISC_QUAD id = writeBlob(data, m_attachment, *m_transaction);
        buffer = QByteArray(reinterpret_cast<const char *>(&id), sizeof id);
        useBuffer(SQL_BLOB, sizeof id);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        // A bool on a non-boolean parameter falls through and is sent as the integer 0 or 1.
        if (described == SQL_BOOLEAN) {
            buffer = QByteArray(1, value.toBool() ? 1 : 0);
            useBuffer(SQL_BOOLEAN, 1);
            return;
        }
        [[fallthrough]];
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Long: {
        const ISC_INT64 number = value.toLongLong();
        buffer = QByteArray(reinterpret_cast<const char *>(&number), sizeof number);
        useBuffer(SQL_INT64, sizeof number);
        var.sqlscale = 0;
        return;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        buffer = QByteArray(reinterpret_cast<const char *>(&number), sizeof number);
        useBuffer(SQL_DOUBLE, sizeof number);
        var.sqlscale = 0;
        return;
    }
    case QMetaType::QDate: {
        const ISC_DATE date = toIscDate(value.toDate());
        buffer = QByteArray(reinterpret_cast<const char *>(&date), sizeof date);
        useBuffer(SQL_TYPE_DATE, sizeof date);
        return;
    }
    case QMetaType::QTime: {
        const ISC_TIME time = toIscTime(value.toTime());
        buffer = QByteArray(reinterpret_cast<const char *>(&time), sizeof time);
        useBuffer(SQL_TYPE_TIME, sizeof time);
        return;
    }
    case QMetaType::QDateTime: {
        const QDateTime moment = value.toDateTime();
        ISC_TIMESTAMP stamp;
        stamp.timestamp_date = toIscDate(moment.date());
        stamp.timestamp_time = toIscTime(moment.time());
        buffer = QByteArray(reinterpret_cast<const char *>(&stamp), sizeof stamp);
        useBuffer(SQL_TIMESTAMP, sizeof stamp);
        return;
    }
    default:
        break;
    }
    // Text: the engine converts it to the parameter's type and refuses
    // what does not fit (a text longer than its column, say).
    buffer =
        value.typeId() == QMetaType::QByteArray ? value.toByteArray() : value.toString().toUtf8();
    // Longer texts are refused with a DbError that names the parameter by its position counted
    // from 1.
    if (buffer.size() > 32765) {
        throw DbError(QStringLiteral("Texto longo demais para o parâmetro %1").arg(index + 1));
    }
    // A text parameter keeps the column's character set so its bytes are read in that set. Any
    // other parameter receives the text as UTF8 and leaves the conversion to the engine.
    const short charset = isText(described) ? charsetOf(var) : Utf8CharsetId;
    useBuffer(SQL_TEXT, int(buffer.size()));
    var.sqlsubtype = charset;
    // Reserving makes sqldata point at allocated storage even for a zero-length value.
    if (buffer.isEmpty()) {
        buffer.reserve(1);
        var.sqldata = buffer.data();
    }
}

// Writes every bound parameter, then runs the statement. A SELECT opens a cursor that fetch reads.
// Anything else, or a SELECT asked for a single row, runs in one call that puts any output row
// straight into the output area, and fetch returns that row once. The transaction is remembered
// for blob parameters and blob columns.
void FbStatement::execute(FbTransaction &transaction, bool singleRow)
{
    if (m_handle == 0) {
        throw DbError(QStringLiteral("Comando não preparado"));
    }
    closeCursor();
    m_transaction = &transaction;
    for (int i = 0; i < m_parameterValues.size(); ++i) {
        writeParameter(i, m_parameterValues.at(i));
    }
    ISC_STATUS_ARRAY status;
    // A statement without parameters gets a null input area, and likewise a null output area when
    // it returns no columns.
    XSQLDA *in = m_in->area->sqld > 0 ? m_in->area : nullptr;
    if (isSelect() && !singleRow) {
        isc_dsql_execute(status, transaction.handle(), &m_handle, SQLDA_VERSION1, in);
        check(status, "execute");
        m_cursorOpen = true;
    } else {
        XSQLDA *out = m_out->area->sqld > 0 ? m_out->area : nullptr;
        isc_dsql_execute2(status, transaction.handle(), &m_handle, SQLDA_VERSION1, in, out);
        check(status, "execute");
        m_singletonRow = out != nullptr;
    }
}

bool FbStatement::isSelect() const
{
    return m_type == isc_info_sql_stmt_select || m_type == isc_info_sql_stmt_select_for_upd;
}

// Returns the row left by a single-row execute once, then reads the cursor. Code 100 is the normal
// end of the cursor and closes it.
bool FbStatement::fetch()
{
    if (m_singletonRow) {
        m_singletonRow = false;
        return true;
    }
    if (!m_cursorOpen) {
        return false;
    }
    ISC_STATUS_ARRAY status;
    const ISC_STATUS rc = isc_dsql_fetch(status, &m_handle, SQLDA_VERSION1, m_out->area);
    if (rc == 100) {
        closeCursor();
        return false;
    }
    // Any other non-zero code is an error, and the cursor is marked closed before the throw.
    if (rc != 0) {
        m_cursorOpen = false;
        check(status, "fetch");
    }
    return true;
}

// DSQL_close closes only the cursor and keeps the statement prepared, so it can be executed again.
void FbStatement::closeCursor() noexcept
{
    if (m_cursorOpen) {
        ISC_STATUS_ARRAY status;
        isc_dsql_free_statement(status, &m_handle, DSQL_close);
        m_cursorOpen = false;
    }
    m_singletonRow = false;
}

// Asks the engine for the record counts of the last execution and adds up the inserted, updated
// and deleted rows; selected rows are not counted.
int FbStatement::rowsAffected()
{
    char item = isc_info_sql_records;
    char buffer[64];
    ISC_STATUS_ARRAY status;
    isc_dsql_sql_info(status, &m_handle, 1, &item, sizeof buffer, buffer);
    check(status, "records");
    if (buffer[0] != isc_info_sql_records) {
        return 0;
    }
    int total = 0;
    // After the item byte and its two-byte total length come entries made of a kind byte, a
    // two-byte length and a value, up to isc_info_end. The loop also stops seven bytes before the
    // end of the buffer.
    const char *p = buffer + 3;
    while (*p != isc_info_end && p < buffer + sizeof buffer - 7) {
        const char kind = *p++;
        const short length = static_cast<short>(isc_vax_integer(p, 2));
        p += 2;
        const long count = isc_vax_integer(p, length);
        p += length;
        if (kind == isc_info_req_insert_count || kind == isc_info_req_update_count ||
            kind == isc_info_req_delete_count) {
            total += int(count);
        }
    }
    return total;
}

int FbStatement::columnCount() const
{
    return int(m_columns.size());
}

const FbColumn &FbStatement::column(int index) const
{
    return m_columns.at(index);
}

// Matches regardless of case; the first column with that alias wins, and -1 means there is none.
int FbStatement::columnIndex(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).name.compare(name, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

QVariant FbStatement::value(int index) const
{
    return readValue(index);
}

// Converts the current row's value of one column from the output area into a QVariant of the
// column's type. A NULL gives a null QVariant of that type.
QVariant FbStatement::readValue(int index) const
{
    const XSQLVAR &var = m_out->area->sqlvar[index];
    const FbColumn &column = m_columns.at(index);
    const QMetaType metaType(column.type);
    if ((var.sqltype & 1) && *var.sqlind == -1) {
        return QVariant(metaType);
    }
    const char *data = var.sqldata;
    // A negative scale divides by 10 once per step: raw 12345 at scale -2 gives the double 123.45.
    // Unscaled values become int or qlonglong, as metaTypeOf chose.
    auto scaled = [&](qint64 raw) -> QVariant {
        if (var.sqlscale < 0) {
            double result = double(raw);
            for (int i = 0; i < -var.sqlscale; ++i) {
                result /= 10.0;
            }
            return result;
        }
        return column.type == QMetaType::Int ? QVariant(int(raw)) : QVariant(qlonglong(raw));
    };
    switch (var.sqltype & ~1) {
    case SQL_TEXT: {
        QByteArray bytes(data, var.sqllen);
        if (charsetOf(var) == OctetsCharsetId) {
            return bytes;
        }
        // CHAR comes padded to its byte width.
        while (!bytes.isEmpty() && bytes.endsWith(' ')) {
            bytes.chop(1);
        }
        return QString::fromUtf8(bytes);
    }
    case SQL_VARYING: {
        // VARCHAR data starts with its two-byte length, followed by that many bytes.
        short length;
        std::memcpy(&length, data, sizeof length);
        if (charsetOf(var) == OctetsCharsetId) {
            return QByteArray(data + 2, length);
        }
        return QString::fromUtf8(data + 2, length);
    }
    case SQL_SHORT: {
        short raw;
        std::memcpy(&raw, data, sizeof raw);
        return scaled(raw);
    }
    case SQL_LONG: {
        ISC_LONG raw;
        std::memcpy(&raw, data, sizeof raw);
        return scaled(raw);
    }
    case SQL_INT64: {
        ISC_INT64 raw;
        std::memcpy(&raw, data, sizeof raw);
        return scaled(raw);
    }
    case SQL_FLOAT: {
        float raw;
        std::memcpy(&raw, data, sizeof raw);
        return double(raw);
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double raw;
        std::memcpy(&raw, data, sizeof raw);
        return raw;
    }
    case SQL_TYPE_DATE: {
        ISC_DATE raw;
        std::memcpy(&raw, data, sizeof raw);
        return fromIscDate(raw);
    }
    case SQL_TYPE_TIME: {
        ISC_TIME raw;
        std::memcpy(&raw, data, sizeof raw);
        return fromIscTime(raw);
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP raw;
        std::memcpy(&raw, data, sizeof raw);
        return QDateTime(fromIscDate(raw.timestamp_date), fromIscTime(raw.timestamp_time));
    }
    case SQL_BOOLEAN:
        return *data != 0;
    // A blob column holds only an id. The content is read again on each call, through the
    // transaction of the last execute, which must still be open; before any execute this throws.
    case SQL_BLOB: {
        ISC_QUAD id;
        std::memcpy(&id, data, sizeof id);
        if (!m_transaction) {
            throw DbError(
                QStringLiteral("Campo %1 lido depois do fim da transação").arg(column.name));
        }
        const QByteArray bytes = readBlob(id, m_attachment, *m_transaction);
        if (column.type == QMetaType::QString) {
            return QString::fromUtf8(bytes);
        }
        return bytes;
    }
    default:
        return QVariant();
    }
}
