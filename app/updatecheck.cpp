/*
 * Builds the version-query and update-page addresses from the configured server and sends one GET
 * through the object's own network manager, limited to TimeLimitMs. start keeps the server for the
 * page address and sets isRunning until answered runs. answered treats any non-empty body without
 * a network error as a new version, asks the user, opens the page on yes, and emits finished in
 * every case.
 */
#include "app/updatecheck.h"

#include "data/datafolder.h"
#include "data/inifile.h"
#include "ui/dialogs.h"

#include <QDesktopServices>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>

namespace {
QString withScheme(const QString &server)
{
    QString base = server.trimmed();
    while (base.endsWith(QLatin1Char('/'))) {
        base.chop(1);
    }
    if (!base.contains(QLatin1String("://"))) {
        base.prepend(QStringLiteral("http://"));
    }
    return base;
}
} // namespace

UpdateCheck::UpdateCheck(QObject *parent) : QObject(parent) {}

QString UpdateCheck::serverSetting()
{
    return IniFile(DataFolder::configIniPath())
        .readString(QStringLiteral("APARENCIA"), QStringLiteral("atualizacao"), QString());
}

QUrl UpdateCheck::versionUrl(const QString &server, const QString &version)
{
    QUrl url(withScheme(server) + QStringLiteral("/software/ver_versao.php"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("ver"), version);
    url.setQuery(query);
    return url;
}

QUrl UpdateCheck::updatePageUrl(const QString &server)
{
    return QUrl(withScheme(server) + QStringLiteral("/software/atualizar_sistema_comercial.php"));
}

void UpdateCheck::start(const QString &server, const QString &version)
{
    m_server = server;
    QNetworkRequest request(versionUrl(server, version));
    request.setRawHeader("Accept", "text/html, */*");
    // A server that does not answer in a few seconds is given up on.
    request.setTransferTimeout(TimeLimitMs);
    m_running = true;
    QNetworkReply *reply = m_network.get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { answered(reply); });
}

void UpdateCheck::answered(QNetworkReply *reply)
{
    // Uses deleteLater so the reply can still be read below.
    reply->deleteLater();
    m_running = false;
    // Every failure is silent: no network, no server, an error page.
    const bool newVersion =
        reply->error() == QNetworkReply::NoError && !reply->readAll().trimmed().isEmpty();
    if (newVersion && Dialogs().question(QStringLiteral("Uma Nova Versão está Disponível"),
                                         QStringLiteral("Deseja Visualizar?"))) {
        QDesktopServices::openUrl(updatePageUrl(m_server));
    }
    emit finished(newVersion);
}
