// Finishing a sale through the local Firebird server, counted in round trips
// (a request from the client that waits for the server's answer): over a
// network each one costs a fixed time whatever it carries, so the count must
// not grow with the number of lines sold.
#include "data/money.h"
#include "sales/saledata.h"
#include "tests/sales/salefixture.h"
#include "tests/support/testdatabase.h"

#include <QtTest>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace {

// A relay between the client and the server on a port of its own. Every
// time the client speaks after the server did (or first) is one round trip.
class CountingRelay
{
public:
    CountingRelay(const QString &host, int port) : m_host(host), m_port(port)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        socklen_t length = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
            ::listen(m_listener, 4) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
            return;
        }
        m_ownPort = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~CountingRelay()
    {
        m_stop = true;
        if (m_thread.joinable()) {
            m_thread.join();
        }
        ::close(m_listener);
    }
    CountingRelay(const CountingRelay &) = delete;
    CountingRelay &operator=(const CountingRelay &) = delete;

    int port() const { return m_ownPort; }
    int trips() const { return m_trips; }

private:
    int connectToServer() const
    {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo *found = nullptr;
        if (::getaddrinfo(m_host.toLatin1().constData(), QByteArray::number(m_port).constData(),
                          &hints, &found) != 0) {
            return -1;
        }
        const int server = ::socket(AF_INET, SOCK_STREAM, 0);
        const int connected = ::connect(server, found->ai_addr, found->ai_addrlen);
        ::freeaddrinfo(found);
        if (connected != 0) {
            ::close(server);
            return -1;
        }
        return server;
    }

    // One client at a time: the test opens one connection through it.
    void serve()
    {
        while (!m_stop) {
            pollfd waiting{m_listener, POLLIN, 0};
            if (::poll(&waiting, 1, 50) <= 0) {
                continue;
            }
            const int client = ::accept(m_listener, nullptr, nullptr);
            const int server = connectToServer();
            if (client >= 0 && server >= 0) {
                relay(client, server);
            }
            ::close(client);
            ::close(server);
        }
    }

    void relay(int client, int server)
    {
        bool serverSpokeLast = true;
        char buffer[65536];
        while (!m_stop) {
            pollfd ends[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
            if (::poll(ends, 2, 50) <= 0) {
                continue;
            }
            for (int end = 0; end < 2; ++end) {
                if (!(ends[end].revents & (POLLIN | POLLHUP | POLLERR))) {
                    continue;
                }
                const ssize_t read = ::recv(ends[end].fd, buffer, sizeof buffer, 0);
                if (read <= 0) {
                    return;
                }
                const bool fromClient = end == 0;
                if (fromClient && serverSpokeLast) {
                    ++m_trips;
                }
                serverSpokeLast = !fromClient;
                const int to = fromClient ? server : client;
                for (ssize_t sent = 0; sent < read;) {
                    const ssize_t now = ::send(to, buffer + sent, size_t(read - sent), 0);
                    if (now <= 0) {
                        return;
                    }
                    sent += now;
                }
            }
        }
    }

    QString m_host;
    int m_port = 0;
    int m_listener = -1;
    int m_ownPort = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_trips{0};
    std::thread m_thread;
};

// "host/port:file" as the tests name the server's files.
struct ServerName
{
    QString host;
    int port = 0;
    QString file;
};
ServerName SplitServerName(const QString &database)
{
    const qsizetype colon = database.indexOf(QLatin1Char(':'));
    const QString address = database.left(colon);
    const qsizetype slash = address.indexOf(QLatin1Char('/'));
    return {address.left(slash), address.mid(slash + 1).toInt(), database.mid(colon + 1)};
}

} // namespace

class TestSaleRoundTrips : public QObject
{
    Q_OBJECT

private slots:
    void finishingTakesAsManyRoundTripsForTwentyLinesAsForTwo();
};

void TestSaleRoundTrips::finishingTakesAsManyRoundTripsForTwentyLinesAsForTwo()
{
    if (!TestDatabase::serverAvailable()) {
        SKIP_OR_FAIL_WITHOUT_SERVER();
    }
    const ConnectionParams params = TestDatabase::freshServerDatabase("roundtrips");
    Connection setup;
    DB_CHECK(setup.open(params));
    SaleFixture shop;
    DB_CHECK(shop = SeedSaleData(setup));
    // Enough pieces for every sale below.
    DB_CHECK(ExecSql(setup, "update COR set QTD = 100 where ID_PROD = ?", {shop.shirt}));
    DB_CHECK(ExecSql(setup, "update ESTOQUE set QTD = 200 where ID = ?", {shop.shirt}));
    const auto openSale = [&](int lines) {
        const int sale = NewSale(setup);
        for (int i = 0; i < lines; ++i) {
            const bool white = i % 2 == 0;
            AddSaleLine(setup, sale,
                        {shop.shirt, "C100", "Camiseta", "1", "R$ 50,00",
                         white ? shop.white : shop.black, white ? "Branco P" : "Preto M"});
        }
        return sale;
    };

    const ServerName server = SplitServerName(params.database);
    CountingRelay relay(server.host, server.port);
    QVERIFY(relay.port() > 0);
    ConnectionParams counted = params;
    counted.database =
        QStringLiteral("%1/%2:%3").arg(server.host).arg(relay.port()).arg(server.file);
    Connection counter;
    DB_CHECK(counter.open(counted));

    // What "FINALIZAR COMPRA" runs once every question is answered: the
    // read its questions need, the seller's commission, then the one
    // transaction.
    const auto finishCounted = [&](int sale) {
        const int before = relay.trips();
        SaveSaleInput save{"10", BrazilianDateText(QDate::currentDate()), "Ana Paula",
                           shop.seller};
        const SaleFinishPreview preview = PreviewFinishSale(counter, sale, save, shop.seller);
        if (preview.shortage || !preview.seller) {
            throw DbError("not ready to finish");
        }
        FinishSaleOptions options;
        options.paymentForm = CashPaymentForm;
        options.commissionRate = "5";
        options.save = save;
        FinishSale(counter, sale, options);
        return relay.trips() - before;
    };
    // The first sales of each size fill the statement cache, as a
    // counter's first sales of the day do.
    const int warmTwo = openSale(2);
    const int warmTwenty = openSale(20);
    const int two = openSale(2);
    const int twenty = openSale(20);
    DB_CHECK(finishCounted(warmTwo));
    DB_CHECK(finishCounted(warmTwenty));
    int twoTrips = 0;
    int twentyTrips = 0;
    DB_CHECK(twoTrips = finishCounted(two));
    DB_CHECK(twentyTrips = finishCounted(twenty));
    qInfo("round trips finishing a sale: 2 lines %d, 20 lines %d", twoTrips, twentyTrips);
    // As counted: a trip more means a statement more than the finishing
    // needs (the seller comes with the questions' read; the colours and their
    // products' sums are one statement; the cash row and the commission are
    // written with the sale row and the log lines).
    QCOMPARE(twoTrips, 6);
    QCOMPARE(twentyTrips, twoTrips);

    // Each was finished with what "Gravar" writes, in the same transaction.
    for (const auto &[sale, lines] : {std::pair(two, 2), std::pair(twenty, 20)}) {
        QCOMPARE(
            SelectValue(setup, "select TOTAL from PONTOVENDA where ID = ?", {sale}).toString(),
            DiscountedTotalText(50.0 * lines, "10"));
        QCOMPARE(SelectValue(setup, "select STATUS from PONTOVENDA where ID = ?", {sale}).toInt(),
                 1);
    }
    QCOMPARE(CountRows(setup, "ACOMPANHAMENTO", "TIPO = 'VENDA'"), 2 * (2 + 20));
    for (const int sale : {two, twenty}) {
        QCOMPARE(CountRows(setup, "CAIXA", "ID_OP = ?", {sale}), 1);
        QCOMPARE(CountRows(setup, "CONTASAPAGAR", "ORIGEM = ?", {CommissionOrigin(sale)}), 1);
    }
    QCOMPARE(Pieces(setup, "COR", shop.white), 100 - 2 * (1 + 10));
    QCOMPARE(Pieces(setup, "COR", shop.black), 100 - 2 * (1 + 10));
}

QTEST_GUILESS_MAIN(TestSaleRoundTrips)
#include "tst_saleroundtrips.moc"
