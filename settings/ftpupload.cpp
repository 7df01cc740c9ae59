#include "settings/ftpupload.h"

#include "data/configini.h"

#include <curl/curl.h>

#include <QFile>
#include <QUrl>

#include <cstdio>
#include <memory>

namespace {

void initialiseCurl()
{
    // A function-local static makes curl_global_init run on the first call only; a failed init
    // surfaces later as a failed curl_easy_init or transfer.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    Q_UNUSED(initialised);
}

// Returning 0 at end of file ends the upload; a read error aborts the transfer.
size_t readFromFile(char *buffer, size_t size, size_t count, void *stream)
{
    auto *file = static_cast<QFile *>(stream);
    const qint64 read = file->read(buffer, qint64(size * count));
    return read < 0 ? CURL_READFUNC_ABORT : size_t(read);
}

QString serverUrl(const FtpSettings &ftp, const QString &remoteName)
{
    QString host = ftp.host.trimmed();
    if (host.startsWith(QLatin1String("ftp://"), Qt::CaseInsensitive)) {
        host = host.mid(6);
    }
    while (host.endsWith(QLatin1Char('/'))) {
        host.chop(1);
    }
    // The user and password go to curl apart, never inside the address.
    return QStringLiteral("ftp://") + host + QLatin1Char('/') +
           QString::fromLatin1(QUrl::toPercentEncoding(remoteName));
}

} // namespace

FtpSettings ConfigFtpSettings()
{
    return {ConfigFtpHost(), ConfigFtpUser(), ConfigFtpPassword()};
}

QString UploadFile(const FtpSettings &ftp, const QString &localFile, const QString &remoteName)
{
    if (ftp.host.trimmed().isEmpty()) {
        return QStringLiteral("Servidor FTP não configurado (APARENCIA/ftp)");
    }
    QFile file(localFile);
    if (!file.open(QIODevice::ReadOnly)) {
        return QStringLiteral("Não foi possível abrir o arquivo ") + localFile;
    }
    initialiseCurl();
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(),
                                                                   curl_easy_cleanup);
    if (!curl) {
        return QStringLiteral("Não foi possível iniciar o envio por FTP");
    }
    const QByteArray url = serverUrl(ftp, remoteName).toUtf8();
    const QByteArray user = ftp.user.toUtf8();
    QByteArray password = ftp.password.toUtf8();
    char errorText[CURL_ERROR_SIZE] = {};
    CURL *handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.constData());
    curl_easy_setopt(handle, CURLOPT_DEFAULT_PROTOCOL, "ftp");
    curl_easy_setopt(handle, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(handle, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(handle, CURLOPT_READFUNCTION, readFromFile);
    curl_easy_setopt(handle, CURLOPT_READDATA, &file);
    // The size lets curl announce the upload's length to the server.
    curl_easy_setopt(handle, CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
    // Active transfers, as the FTP servers of the installations expect.
    curl_easy_setopt(handle, CURLOPT_FTPPORT, "-");
    curl_easy_setopt(handle, CURLOPT_BUFFERSIZE, 8192L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, 20L);
    // The password and the whole database travel encrypted when the server
    // offers TLS; an old server without it still gets the copy.
    curl_easy_setopt(handle, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
    // Keeps curl from using signals for its timeouts.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    const CURLcode result = curl_easy_perform(handle);
    // The local copy of the password is overwritten once the transfer is over, whatever its
    // result.
    password.fill('\0');
    if (result == CURLE_OK) {
        return QString();
    }
    // The error buffer holds curl's detailed message when one was written; otherwise the generic
    // text for the result code is used.
    QString message = QString::fromUtf8(errorText).trimmed();
    if (message.isEmpty()) {
        message = QString::fromUtf8(curl_easy_strerror(result));
    }
    // Belt and braces: whatever the server echoed, the password is not shown.
    if (!ftp.password.isEmpty()) {
        message.replace(ftp.password, QStringLiteral("*****"));
    }
    return QStringLiteral("Erro no envio por FTP: ") + message;
}
