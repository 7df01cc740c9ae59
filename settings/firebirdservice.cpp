/*
 * Drives the engine's service manager for backup, restore and changes of a database's shutdown
 * state. Each public function builds its request as a ParameterBuffer of tagged items, attaches a
 * ServiceHandle with the credentials, starts the action, then polls the service with
 * isc_service_query until the output stops, so the call returns only once the engine has finished.
 * Every status vector passes through check, which turns a failure into DbError carrying the
 * engine's text, SQL code and primary error code. The handle detaches in its destructor, so a
 * throw during start or query still releases the attachment.
 */
#include "settings/firebirdservice.h"

#include "data/databasename.h"
#include "data/firebird.h"

#include <ibase.h>

#include <QIODevice>

namespace {

// Joins every message of the status vector, one per line; fb_interpret moves cursor past each
// message it formats and gives 0 when none remain, so an empty result means the vector held no
// readable text.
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

// A failure is a vector whose first slot is 1 and whose second holds a nonzero error code;
// anything else returns silently. context is used only when the engine gives no readable message.
void check(const ISC_STATUS *status, const char *context)
{
    if (status[0] == 1 && status[1] != 0) {
        QString text = interpret(status);
        if (text.isEmpty()) {
            text = QString::fromLatin1(context);
        }
        // isc_sqlcode derives the SQL code from the whole vector; status[1] is the engine's
        // primary error code.
        throw DbError(text, isc_sqlcode(status), status[1]);
    }
}

// Items of a service parameter buffer: a tag, then a length and the bytes.
class ParameterBuffer
{
public:
    void addByte(char value) { m_bytes.append(value); }
    // One byte of length, so a longer value is cut: a 300-byte user name is sent as length 255
    // followed by its first 255 bytes.
    void addShortString(char tag, const QByteArray &value)
    {
        m_bytes.append(tag);
        m_bytes.append(char(qMin<qsizetype>(value.size(), 255)));
        m_bytes.append(value.left(255));
    }
    // Two-byte length, low byte first: a 300-byte path gives 0x2C then 0x01, then the 300 bytes;
    // values beyond 65535 bytes are cut.
    void addLongString(char tag, const QByteArray &value)
    {
        const auto size = quint16(qMin<qsizetype>(value.size(), 65535));
        m_bytes.append(tag);
        m_bytes.append(char(size & 0xFF));
        m_bytes.append(char(size >> 8));
        m_bytes.append(value.left(size));
    }
    // Four bytes, least significant first: the value 1 goes out as 01 00 00 00.
    void addInteger(char tag, quint32 value)
    {
        m_bytes.append(tag);
        for (int shift = 0; shift < 32; shift += 8) {
            m_bytes.append(char((value >> shift) & 0xFF));
        }
    }
    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// Owns one attachment to the service manager; copying is deleted so only one object can detach it.
class ServiceHandle
{
public:
    // The buffer begins with the version tag and current version, then user name and password; if
    // the attach fails, check throws from the constructor and no destructor runs for this object.
    ServiceHandle(const ServiceTarget &target, const ServiceCredentials &credentials)
    {
        ParameterBuffer spb;
        spb.addByte(char(isc_spb_version));
        spb.addByte(char(isc_spb_current_version));
        spb.addShortString(char(isc_spb_user_name), credentials.user.toUtf8());
        spb.addShortString(char(isc_spb_password), credentials.password.toUtf8());
        const QByteArray name = target.service.toUtf8();
        ISC_STATUS_ARRAY status;
        isc_service_attach(status, static_cast<unsigned short>(name.size()), name.constData(),
                           &m_handle, static_cast<unsigned short>(spb.bytes().size()),
                           spb.bytes().constData());
        check(status, "service attach");
    }
    // The detach status is ignored, so destruction never throws, even while another exception is
    // unwinding.
    ~ServiceHandle()
    {
        if (m_handle) {
            ISC_STATUS_ARRAY status;
            isc_service_detach(status, &m_handle);
        }
    }
    ServiceHandle(const ServiceHandle &) = delete;
    ServiceHandle &operator=(const ServiceHandle &) = delete;

    // Only the request is sent; the action runs inside the engine, and its end is known only by
    // reading output until it stops.
    void start(const ParameterBuffer &request)
    {
        ISC_STATUS_ARRAY status;
        isc_service_start(status, &m_handle, nullptr,
                          static_cast<unsigned short>(request.bytes().size()),
                          request.bytes().constData());
        check(status, "service start");
    }

    // Reads the output line by line until the service ends; a failure of
    // the service arrives as the status of the query.
    void readOutput(const ServiceOutput &output)
    {
        // Each query asks for one line; the answer starts with the isc_info_svc_line tag, a
        // two-byte little-endian length and the text.
        const char request[] = {char(isc_info_svc_line)};
        for (;;) {
            char response[2048];
            ISC_STATUS_ARRAY status;
            isc_service_query(status, &m_handle, nullptr, 0, nullptr, sizeof request, request,
                              sizeof response, response);
            check(status, "service query");
            const char *cursor = response;
            // Any other first byte means the service has nothing more to give.
            if (*cursor != char(isc_info_svc_line)) {
                return;
            }
            ++cursor;
            const auto length = static_cast<unsigned short>(isc_vax_integer(cursor, 2));
            cursor += 2;
            // A zero length is taken as the end of the output.
            if (length == 0) {
                return;
            }
            if (output) {
                output(QString::fromUtf8(cursor, length));
            }
        }
    }

    // As readOutput, and the backup the engine asks for, sent as it asks.
    void sendAndReadOutput(QIODevice &input, const ServiceOutput &output)
    {
        // One query both asks how many input bytes the engine wants and fetches a line of output,
        // so feeding the backup and reading progress share the loop.
        const char request[] = {char(isc_info_svc_stdin), char(isc_info_svc_line)};
        quint32 requested = 0;
        for (;;) {
            QByteArray send;
            // The engine's last request sizes the next chunk, at most 32000 bytes, sent tagged
            // isc_info_svc_line with a two-byte little-endian length: 32000 bytes go as 0x00 0x7D.
            // At the end of the device the chunk is empty and goes out with length 0.
            if (requested > 0) {
                const QByteArray chunk = input.read(qMin<qint64>(requested, 32000));
                send.append(char(isc_info_svc_line));
                send.append(char(chunk.size() & 0xFF));
                send.append(char(chunk.size() >> 8));
                send.append(chunk);
            }
            char response[4096];
            ISC_STATUS_ARRAY status;
            isc_service_query(status, &m_handle, nullptr, static_cast<unsigned short>(send.size()),
                              send.constData(), sizeof request, request, sizeof response,
                              response);
            check(status, "service query");
            // Both flags are reset so that only what this answer reports keeps the loop going.
            requested = 0;
            bool more = false;
            // Walks the tagged items of the answer; the first unrecognised tag, such as the end
            // marker, stops the walk.
            for (const char *cursor = response; cursor < response + sizeof response;) {
                const char item = *cursor++;
                if (item == char(isc_info_svc_stdin)) {
                    // Four-byte little-endian count of input bytes the engine wants next.
                    requested = quint32(isc_vax_integer(cursor, 4));
                    cursor += 4;
                } else if (item == char(isc_info_svc_line)) {
                    const auto length = static_cast<unsigned short>(isc_vax_integer(cursor, 2));
                    cursor += 2;
                    if (length > 0) {
                        more = true;
                        if (output) {
                            output(QString::fromUtf8(cursor, length));
                        }
                    }
                    // Skips the text so the cursor lands on the next tag.
                    cursor += length;
                } else if (item == char(isc_info_data_not_ready) ||
                           item == char(isc_info_truncated) ||
                           item == char(isc_info_svc_timeout)) {
                    // The engine is still working though it gave nothing this time, so the loop
                    // queries again.
                    more = true;
                } else {
                    break;
                }
            }
            // The loop ends only when an answer brings no output, no pending state and no request
            // for input.
            if (!more && requested == 0) {
                return;
            }
        }
    }

private:
    isc_svc_handle m_handle = 0;
};

} // namespace

ServiceTarget ServiceTargetFor(const QString &database)
{
    // The connection's own reading of the name, so the backup reaches the
    // engine the program opens.
    const DatabaseName name = ParseDatabaseName(database);
    // A name without a server goes to this process's embedded engine, with empty host and prefix.
    if (!name.throughServer) {
        return {QStringLiteral("service_mgr"), name.path, QString(), QString()};
    }
    // The service name and any file given to connectionFor carry the same prefix, so they reach
    // the engine the connection reaches.
    return {name.prefix + QStringLiteral("service_mgr"), name.path, name.host, name.prefix};
}

void ServiceBackup(const ServiceTarget &target, const ServiceCredentials &credentials,
                   const QString &backupFile, const ServiceOutput &output)
{
    ServiceHandle service(target, credentials);
    ParameterBuffer request;
    request.addByte(char(isc_action_svc_backup));
    request.addLongString(char(isc_spb_dbname), target.database.toUtf8());
    request.addLongString(char(isc_spb_bkp_file), backupFile.toUtf8());
    request.addByte(char(isc_spb_verbose));
    // isc_spb_verbose makes the engine emit the progress lines handed to output; readOutput blocks
    // until the backup has finished.
    service.start(request);
    service.readOutput(output);
}

void ServiceRestore(const ServiceTarget &target, const ServiceCredentials &credentials,
                    const QString &backupFile, const QString &databaseFile,
                    const ServiceOutput &output)
{
    ServiceHandle service(target, credentials);
    ParameterBuffer request;
    request.addByte(char(isc_action_svc_restore));
    request.addLongString(char(isc_spb_bkp_file), backupFile.toUtf8());
    request.addLongString(char(isc_spb_dbname), databaseFile.toUtf8());
    // isc_spb_res_create asks for a new file, sent as a four-byte flag word.
    request.addInteger(char(isc_spb_options), isc_spb_res_create);
    request.addByte(char(isc_spb_verbose));
    service.start(request);
    service.readOutput(output);
}

namespace {

// A change of the database's shutdown state: mode is isc_spb_prp_shutdown_mode
// or isc_spb_prp_online_mode.
void changeShutdownState(const ServiceTarget &target, const ServiceCredentials &credentials,
                         char mode, char state, bool refuseIfAttached)
{
    ServiceHandle service(target, credentials);
    ParameterBuffer request;
    request.addByte(char(isc_action_svc_properties));
    request.addLongString(char(isc_spb_dbname), target.database.toUtf8());
    request.addByte(mode);
    request.addByte(state);
    // The value 0 is the wait in seconds sent with isc_spb_prp_force_shutdown.
    if (refuseIfAttached) {
        request.addInteger(char(isc_spb_prp_force_shutdown), 0);
    }
    service.start(request);
    // No callback is given; reading still waits for the change to finish and surfaces its failure
    // as DbError.
    service.readOutput({});
}

} // namespace

void ServiceShutDown(const ServiceTarget &target, const ServiceCredentials &credentials)
{
    changeShutdownState(target, credentials, char(isc_spb_prp_shutdown_mode),
                        char(isc_spb_prp_sm_full), true);
}

void ServiceBringOnline(const ServiceTarget &target, const ServiceCredentials &credentials)
{
    changeShutdownState(target, credentials, char(isc_spb_prp_online_mode),
                        char(isc_spb_prp_sm_normal), false);
}

void ServiceRestoreReplacing(const ServiceTarget &target, const ServiceCredentials &credentials,
                             const QString &backupFile, QIODevice *sent,
                             const ServiceOutput &output)
{
    ServiceHandle service(target, credentials);
    ParameterBuffer request;
    request.addByte(char(isc_action_svc_restore));
    // With a device the engine is told to read the backup from "stdin", which sendAndReadOutput
    // feeds as it asks; otherwise the path on the engine's machine is used.
    request.addLongString(char(isc_spb_bkp_file),
                          sent ? QByteArrayLiteral("stdin") : backupFile.toUtf8());
    request.addLongString(char(isc_spb_dbname), target.database.toUtf8());
    // isc_spb_res_replace lets the restore overwrite target.database.
    request.addInteger(char(isc_spb_options), isc_spb_res_replace);
    request.addByte(char(isc_spb_verbose));
    service.start(request);
    if (sent) {
        service.sendAndReadOutput(*sent, output);
    } else {
        service.readOutput(output);
    }
}
