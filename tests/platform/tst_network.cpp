#include "platform/Config.h"
#include "platform/Network.h"
#include "platform/NetworkExchange.h"

#include <QCoroTask>

#include <QCoreApplication>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace platform;

namespace {

// A tiny HTTPS server: answers "/" with "hello", "/same" with a redirect to "/", and
// "/away" with a redirect to another origin.
class Server : public QObject {
public:
    Server(const QSslCertificate &cert, const QSslKey &key) {
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        conf.setLocalCertificate(cert);
        conf.setPrivateKey(key);
        conf.setPeerVerifyMode(QSslSocket::VerifyNone);  // the server does not ask for client certificates
        server.setSslConfiguration(conf);
        connect(&server, &QSslServer::pendingConnectionAvailable, this, [this] {
            while (server.hasPendingConnections()) {
                auto *socket = static_cast<QSslSocket *>(server.nextPendingConnection());
                connect(socket, &QSslSocket::readyRead, socket, [this, socket] { answer(socket); });
                connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        server.listen(QHostAddress::LocalHost);
    }

    quint16 port() const { return server.serverPort(); }
    int requests = 0;

private:
    QSslServer server;

    void answer(QSslSocket *socket) {
        const QByteArray head = socket->readAll();
        if (!head.contains("\r\n\r\n"))
            return;
        ++requests;
        const QByteArray path = head.split(' ').value(1);
        QByteArray reply;
        if (path == "/drop") {
            socket->disconnectFromHost();  // closed before any reply
            return;
        }
        if (path == "/stall")
            return;
        if (path == "/chunked")
            reply = "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 201 Created\r\nTransfer-Encoding: chunked\r\n\r\n"
                    "3;x=y\r\nhel\r\n2\r\nlo\r\n0\r\n\r\n";
        else if (path == "/untilclose")
            reply = "HTTP/1.1 200 OK\r\n\r\nhello";
        else if (path == "/big")
            reply = "HTTP/1.1 200 OK\r\nContent-Length: 100000000\r\n\r\nhello";
        else if (path == "/short")
            reply = "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhello";
        else if (path == "/see")
            reply = "HTTP/1.1 303 See Other\r\nLocation: /echo\r\nContent-Length: 0\r\n\r\n";
        else if (path == "/echo")
            reply = "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(head.size()) + "\r\n\r\n" + head;
        else if (path == "/same")
            reply = "HTTP/1.1 302 Found\r\nLocation: /\r\nContent-Length: 0\r\n\r\n";
        else if (path == "/away")
            reply = "HTTP/1.1 302 Found\r\nLocation: https://localhost:" + QByteArray::number(port())
                + "/\r\nContent-Length: 0\r\n\r\n";
        else
            reply = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello";
        socket->write(reply);
        if (path == "/short" || (!reply.contains("Content-Length") && !reply.contains("chunked")))
            socket->disconnectFromHost();
    }
};

}  // namespace

class TstNetwork : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir;
    std::unique_ptr<Server> server;

    QNetworkReply *get(const QString &path) {
        QNetworkReply *reply = network().get(QNetworkRequest(QUrl(u"https://127.0.0.1:%1%2"_qs.arg(server->port()).arg(path))));
        QSignalSpy done(reply, &QNetworkReply::finished);
        done.wait(10000);
        return reply;
    }

    void useExtraCa(const QString &file) {
        AppConfig c = Config::get();
        c.extraCaFile = file;
        Config::setForTesting(c);
        reloadNetworkTrust();
    }

private slots:
    void initTestCase() {
        if (!QSslSocket::supportsSsl())
            QSKIP("No TLS backend");
        // A throw-away authority and a server certificate for 127.0.0.1 it signs.
        auto openssl = [this](const QStringList &args) {
            QProcess p;
            p.setWorkingDirectory(dir.path());
            p.start(u"openssl"_qs, args);
            return p.waitForFinished(30000) && p.exitCode() == 0;
        };
        QVERIFY(openssl({u"req"_qs, u"-x509"_qs, u"-newkey"_qs, u"rsa:2048"_qs, u"-nodes"_qs, u"-keyout"_qs, u"ca.key"_qs,
                         u"-out"_qs, u"ca.pem"_qs, u"-days"_qs, u"2"_qs, u"-subj"_qs, u"/CN=Test CA"_qs}));
        QVERIFY(openssl({u"req"_qs, u"-newkey"_qs, u"rsa:2048"_qs, u"-nodes"_qs, u"-keyout"_qs, u"server.key"_qs,
                         u"-out"_qs, u"server.csr"_qs, u"-subj"_qs, u"/CN=127.0.0.1"_qs}));
        QFile ext(dir.filePath(u"ext.cnf"_qs));
        QVERIFY(ext.open(QIODevice::WriteOnly));
        ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n");
        ext.close();
        QVERIFY(openssl({u"x509"_qs, u"-req"_qs, u"-in"_qs, u"server.csr"_qs, u"-CA"_qs, u"ca.pem"_qs, u"-CAkey"_qs,
                         u"ca.key"_qs, u"-CAcreateserial"_qs, u"-out"_qs, u"server.pem"_qs, u"-days"_qs, u"2"_qs,
                         u"-extfile"_qs, u"ext.cnf"_qs}));
        QFile certFile(dir.filePath(u"server.pem"_qs));
        QFile keyFile(dir.filePath(u"server.key"_qs));
        QVERIFY(certFile.open(QIODevice::ReadOnly) && keyFile.open(QIODevice::ReadOnly));
        server = std::make_unique<Server>(QSslCertificate(certFile.readAll()), QSslKey(keyFile.readAll(), QSsl::Rsa));
        QVERIFY(server->port() != 0);
    }

    void oneManagerSameOriginRedirects() {
        QCOMPARE(&network(), &network());
        QCOMPARE(network().redirectPolicy(), QNetworkRequest::SameOriginRedirectPolicy);
    }

    void unknownAuthorityIsRefused() {
        useExtraCa(QString());
        std::unique_ptr<QNetworkReply> reply(get(u"/"_qs));
        QCOMPARE(reply->error(), QNetworkReply::SslHandshakeFailedError);
        QVERIFY(reply->readAll().isEmpty());
    }

    void configuredAuthorityIsTrustedInAddition() {
        useExtraCa(dir.filePath(u"ca.pem"_qs));
        std::unique_ptr<QNetworkReply> reply(get(u"/"_qs));
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(reply->readAll(), QByteArray("hello"));
        // The system's authorities are still there.
        QVERIFY(sslConfiguration().caCertificates().size() > 1);
        QVERIFY(sslConfiguration().caCertificates().contains(QSslCertificate::fromPath(dir.filePath(u"ca.pem"_qs)).value(0)));
        QCOMPARE(sslConfiguration().peerVerifyMode(), QSslSocket::AutoVerifyPeer);
    }

    void redirectsStayOnTheirOrigin() {
        useExtraCa(dir.filePath(u"ca.pem"_qs));
        std::unique_ptr<QNetworkReply> same(get(u"/same"_qs));
        QCOMPARE(same->error(), QNetworkReply::NoError);
        QCOMPARE(same->readAll(), QByteArray("hello"));
        const int before = server->requests;
        std::unique_ptr<QNetworkReply> away(get(u"/away"_qs));
        QCOMPARE(server->requests, before + 1);  // the other origin was never asked
        QVERIFY(away->readAll() != QByteArray("hello"));
    }

    // Requests that must not be repeated behind the caller's back go through exchange().
    void exchangeSendsOnceAndReadsEveryReplyForm_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");  // 0: no reply
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("requests");
        QTest::newRow("closed before a reply") << QByteArray("POST") << u"/drop"_qs << 0 << QByteArray() << 1;
        QTest::newRow("ends inside the body") << QByteArray("GET") << u"/short"_qs << 0 << QByteArray() << 1;
        QTest::newRow("longer than the cap") << QByteArray("GET") << u"/big"_qs << 0 << QByteArray() << 1;
        QTest::newRow("length") << QByteArray("GET") << u"/"_qs << 200 << QByteArray("hello") << 1;
        QTest::newRow("interim reply, then chunks") << QByteArray("POST") << u"/chunked"_qs << 201 << QByteArray("hello") << 1;
        QTest::newRow("body until close") << QByteArray("GET") << u"/untilclose"_qs << 200 << QByteArray("hello") << 1;
        QTest::newRow("same-origin redirect") << QByteArray("GET") << u"/same"_qs << 200 << QByteArray("hello") << 2;
        QTest::newRow("other origin: handed back") << QByteArray("GET") << u"/away"_qs << 302 << QByteArray() << 1;
    }
    void exchangeSendsOnceAndReadsEveryReplyForm() {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, requests);
        useExtraCa(dir.filePath(u"ca.pem"_qs));
        HttpRequest request;
        request.method = method;
        request.url = QUrl(u"https://127.0.0.1:%1%2"_qs.arg(server->port()).arg(path));
        request.maxReplyBytes = 1000;
        request.timeout = std::chrono::seconds(10);
        if (method == "POST")
            request.body = QByteArray("{}");
        const int before = server->requests;
        const HttpResponse response = QCoro::waitFor(exchange(request));
        QCOMPARE(response.status, status);
        QCOMPARE(response.body, body);
        QCOMPARE(response.unfollowedRedirect, path == u"/away"_qs);
        QTest::qWait(100);  // room for a resend that must not come
        QCOMPARE(server->requests - before, requests);
    }

    void exchangeRedirectAsksWithGetAndStallsTimeOut() {
        useExtraCa(dir.filePath(u"ca.pem"_qs));
        HttpRequest request;
        request.method = "POST";
        request.url = QUrl(u"https://127.0.0.1:%1/see"_qs.arg(server->port()));
        request.headers = {{"content-type", "application/json"}, {"x-token", "t"}};
        request.body = QByteArray(R"({"a":1})");
        const HttpResponse seen = QCoro::waitFor(exchange(request));
        QCOMPARE(seen.status, 200);
        QVERIFY2(seen.body.startsWith("GET /echo HTTP/1.1\r\n"), seen.body.constData());
        QVERIFY(seen.body.contains("x-token: t\r\n"));
        QVERIFY(!seen.body.contains("content-type") && !seen.body.contains("{"));

        request.url = QUrl(u"https://127.0.0.1:%1/stall"_qs.arg(server->port()));
        request.timeout = std::chrono::milliseconds(200);
        const HttpResponse stalled = QCoro::waitFor(exchange(request));
        QVERIFY(!stalled.answered());
        QCOMPARE(stalled.error, u"timed out"_qs);
    }

    void exchangeRefusesAnUnknownAuthority() {
        useExtraCa(QString());
        HttpRequest request;
        request.url = QUrl(u"https://127.0.0.1:%1/"_qs.arg(server->port()));
        const int before = server->requests;
        const HttpResponse response = QCoro::waitFor(exchange(request));
        QVERIFY(!response.answered());
        QCOMPARE(server->requests, before);
    }

    void unreadableAuthorityFileAddsNothing() {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"cannot be read"_qs));
        useExtraCa(dir.filePath(u"missing.pem"_qs));
        std::unique_ptr<QNetworkReply> reply(get(u"/"_qs));
        QCOMPARE(reply->error(), QNetworkReply::SslHandshakeFailedError);
    }
};

QTEST_GUILESS_MAIN(TstNetwork)
#include "tst_network.moc"
