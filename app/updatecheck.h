#pragma once
// Asks the maker's web server whether a newer version exists, without
// holding up the main window. The server's address is the setting
// APARENCIA/atualizacao of Config.ini (for example http://www.example.com.br);
// without it nothing is asked.

#include <QNetworkAccessManager>
#include <QObject>
#include <QUrl>

class UpdateCheck : public QObject
{
    Q_OBJECT

public:
    static constexpr int TimeLimitMs = 5000;

    explicit UpdateCheck(QObject *parent = nullptr);

    // APARENCIA/atualizacao, or empty.
    static QString serverSetting();
    // server + "/software/ver_versao.php?ver=" + version.
    static QUrl versionUrl(const QString &server, const QString &version);
    static QUrl updatePageUrl(const QString &server);

    void start(const QString &server, const QString &version);
    bool isRunning() const { return m_running; }

signals:
    // newVersion: the server answered with something; the question was asked.
    void finished(bool newVersion);

private:
    void answered(class QNetworkReply *reply);

    QNetworkAccessManager m_network;
    QString m_server;
    bool m_running = false;
};
