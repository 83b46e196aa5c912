// The scripted HTTPS server that network tests rely on: TLS trust, routing, queues, drop, stall.
#include "support/TestHttpsServer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QtTest>

namespace {
struct Result {
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QVariant status;  // absent on transport failure
    QByteArray body;
};

Result fetch(QNetworkAccessManager &nam, QNetworkRequest req, const QByteArray &method = "GET",
             const QByteArray &body = {}, bool trust = true) {
    if (trust) {
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        conf.addCaCertificates(QSslCertificate::fromData(TestHttpsServer::caPem()));
        req.setSslConfiguration(conf);
    }
    QNetworkReply *reply = nam.sendCustomRequest(req, method, body);
    QSignalSpy done(reply, &QNetworkReply::finished);
    if (!reply->isFinished())
        done.wait(10000);
    Result r{reply->error(), reply->attribute(QNetworkRequest::HttpStatusCodeAttribute), reply->readAll()};
    reply->deleteLater();
    return r;
}
}  // namespace

class TstTestServer : public QObject {
    Q_OBJECT
    TestHttpsServer server;
    QNetworkAccessManager nam;

    QNetworkRequest at(const QString &pathAndQuery) {
        return QNetworkRequest(QUrl(server.baseUrl().toString() + pathAndQuery));
    }

private slots:
    void initTestCase() {
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        QCOMPARE(server.baseUrl().host(), QStringLiteral("127.0.0.1"));
        QVERIFY(QFile::exists(server.caFile()));
        QFile ca(server.caFile());
        QVERIFY(ca.open(QIODevice::ReadOnly));
        QCOMPARE(ca.readAll(), TestHttpsServer::caPem());
    }
    void init() {
        server.clearRequests();
        nam.clearConnectionCache();
    }

    void trustedRequestIsRecordedAndAnswered() {
        server.route("POST", "/v1/echo", [](const TestHttpsServer::Request &r) {
            TestHttpsServer::Reply reply;
            reply.status = 201;
            reply.body = "{\"got\":" + r.body + "}";
            reply.headers = {{"x-extra", "yes"}};
            return reply;
        });
        QNetworkRequest req = at(QStringLiteral("/v1/echo?a=1&b=%20"));
        req.setRawHeader("X-Stf-Client", "token123");
        req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        const Result r = fetch(nam, req, "POST", R"({"x":1})");
        QCOMPARE(r.error, QNetworkReply::NoError);
        QCOMPARE(r.status.toInt(), 201);
        QCOMPARE(r.body, QByteArray(R"({"got":{"x":1}})"));

        QCOMPARE(server.requests().size(), 1);
        const TestHttpsServer::Request got = server.requests().first();
        QCOMPARE(got.method, QByteArray("POST"));
        QCOMPARE(got.path, QStringLiteral("/v1/echo"));
        QCOMPARE(got.query, QStringLiteral("a=1&b=%20"));
        QCOMPARE(got.headers.value("x-stf-client"), QByteArray("token123"));
        QCOMPARE(got.headers.value("content-type"), QByteArray("application/json"));
        QCOMPARE(got.body, QByteArray(R"({"x":1})"));
    }

    void untrustedAuthorityFailsTls() {
        server.route("GET", "/ok", [](const auto &) { return TestHttpsServer::Reply{200, "{}"}; });
        QNetworkAccessManager fresh;  // no cached TLS session
        const Result r = fetch(fresh, at(QStringLiteral("/ok")), "GET", {}, false);
        QCOMPARE(r.error, QNetworkReply::SslHandshakeFailedError);
        QVERIFY(!r.status.isValid());
        QVERIFY(server.requests().isEmpty());
    }

    void unroutedIs404WithDetail() {
        const Result r = fetch(nam, at(QStringLiteral("/nowhere")));
        QCOMPARE(r.status.toInt(), 404);
        QCOMPARE(r.body, QByteArray(R"({"detail":"Not found"})"));
        // Method is part of the route.
        server.route("GET", "/only-get", [](const auto &) { return TestHttpsServer::Reply{200, "{}"}; });
        QCOMPARE(fetch(nam, at(QStringLiteral("/only-get")), "POST", "{}").status.toInt(), 404);
    }

    void queuedRepliesComeFirstInOrder() {
        server.route("GET", "/q", [](const auto &) { return TestHttpsServer::Reply{200, "handler"}; });
        server.enqueue("GET", "/q", {202, "first"});
        server.enqueue("GET", "/q", {503, "second", {}, 50});
        QCOMPARE(fetch(nam, at(QStringLiteral("/q"))).body, QByteArray("first"));
        const Result second = fetch(nam, at(QStringLiteral("/q")));
        QCOMPARE(second.status.toInt(), 503);
        QCOMPARE(second.body, QByteArray("second"));
        QCOMPARE(fetch(nam, at(QStringLiteral("/q"))).body, QByteArray("handler"));
        // A queued reply needs no route.
        server.enqueue("GET", "/unrouted", {200, "once"});
        QCOMPARE(fetch(nam, at(QStringLiteral("/unrouted"))).body, QByteArray("once"));
        QCOMPARE(fetch(nam, at(QStringLiteral("/unrouted"))).status.toInt(), 404);
    }

    void dropIsATransportFailure() {
        // The queue holds drops for every attempt the client may make on its own.
        for (int i = 0; i < 4; ++i)
            server.enqueue("GET", "/drop", {.action = TestHttpsServer::Reply::Drop});
        const Result r = fetch(nam, at(QStringLiteral("/drop")));
        QVERIFY(r.error != QNetworkReply::NoError);
        QVERIFY(!r.status.isValid());
        QVERIFY(!server.requests().isEmpty());
    }

    void stallNeverAnswers() {
        // Waits for the request to arrive, not for a clock: a slow handshake is no stall.
        server.enqueue("GET", "/stall", {.action = TestHttpsServer::Reply::Stall});
        QNetworkRequest req = at(QStringLiteral("/stall"));
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        conf.addCaCertificates(QSslCertificate::fromData(TestHttpsServer::caPem()));
        req.setSslConfiguration(conf);
        QSignalSpy got(&server, &TestHttpsServer::requestReceived);
        QNetworkReply *reply = nam.get(req);
        QSignalSpy done(reply, &QNetworkReply::finished);
        QVERIFY(got.wait(30000));
        QVERIFY(!done.wait(700));
        reply->abort();
        QCOMPARE(reply->error(), QNetworkReply::OperationCanceledError);
        QVERIFY(!reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid());
        QCOMPARE(server.requests().size(), 1);
        reply->deleteLater();
    }

    void stopClosesStalledConnections() {
        TestHttpsServer local;
        QVERIFY(local.start());
        local.enqueue("GET", "/stall", {.action = TestHttpsServer::Reply::Stall});
        QSignalSpy got(&local, &TestHttpsServer::requestReceived);
        QNetworkRequest req(QUrl(local.baseUrl().toString() + QStringLiteral("/stall")));
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        conf.addCaCertificates(QSslCertificate::fromData(TestHttpsServer::caPem()));
        req.setSslConfiguration(conf);
        QNetworkReply *reply = nam.get(req);
        QVERIFY(got.wait(5000));
        QSignalSpy done(reply, &QNetworkReply::finished);
        local.stop();
        QVERIFY(done.wait(5000));
        QVERIFY(reply->error() != QNetworkReply::NoError);
        reply->deleteLater();
        QVERIFY(!local.isListening());
    }

    void secondServerSharesTheAuthority() {
        TestHttpsServer other;
        QVERIFY(other.start());
        QVERIFY(other.port() != server.port());
        QCOMPARE(other.caFile(), server.caFile());
        other.route("GET", "/x", [](const auto &) { return TestHttpsServer::Reply{200, "other"}; });
        const Result r = fetch(nam, QNetworkRequest(QUrl(other.baseUrl().toString() + QStringLiteral("/x"))));
        QCOMPARE(r.body, QByteArray("other"));
    }
};

QTEST_GUILESS_MAIN(TstTestServer)
#include "tst_testserver.moc"
