// The app's HTTP client against HTTPS servers on 127.0.0.1: every reply form it reads, the
// caps and the one deadline that hostile replies meet, kept-alive connections that never
// carry a request twice, the environment's proxy, the log of a failure, and the process's
// TLS trust.
#include "platform/net/BackendJob.h"
#include "platform/net/Network.h"
#include "platform/net/NetworkExchange.h"
#include "platform/settings/Config.h"
#include "support/ScopedConfig.h"
#include "support/TestConnectProxy.h"
#include "support/TestHttpsServer.h"

#include <QCoroTask>

#include <QFile>
#include <QMutex>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace platform;
using namespace std::chrono_literals;
using Reply = TestHttpsServer::Reply;

// The data tables keep HttpError values in QTest columns, which store them by meta-type; the macro
// must stand at global scope, outside any namespace.
Q_DECLARE_METATYPE(platform::HttpError)

namespace {

// Ends with the blank line that closes the head, so whatever a row appends starts at the first
// chunk-size line.
const QByteArray chunkedHead = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";

// What the client logs, by category.
QMutex g_logMutex;
// Category and text of each message. Qt may call a message handler from any thread, hence the
// mutex around the append.
QList<QPair<QByteArray, QString>> g_log;
// Passes nothing on to the handler it replaces, so messages are kept but not printed while it is
// installed. The category is copied into a QByteArray, so the entry outlives the call.
void keepLog(QtMsgType, const QMessageLogContext &context, const QString &message) {
    QMutexLocker lock(&g_logMutex);
    g_log.append({QByteArray(context.category), message});
}

}  // namespace

// One server and its routes serve the whole run. init() runs before each test and each data row,
// renews the trust and empties the request list, so the counts taken from server.requests() start
// at zero. Tests that count connections start a server of their own.
class TstNetwork : public QObject {
    Q_OBJECT

    TestHttpsServer server;
    // Holds the configuration in force. emplace() destroys the old override before it builds the
    // next, so callers first copy Config::get() into a local and change that.
    std::optional<testsupport::ScopedConfig> config;

    // Joins plain strings, so the path must begin with a slash and may carry a query. The server
    // has to be started first, as its address comes from there.
    QUrl at(const QString &path) const { return QUrl(server.baseUrl().toString() + path); }

    // Switches the test authority on or off for the client. The new configuration must be in place
    // before reloadNetworkTrust(), or the reload would still go by the old authority file.
    void trust(bool on) {
        AppConfig c = Config::get();
        c.extraCaFile = on ? server.caFile() : QString();
        config.emplace(c);
        reloadNetworkTrust();
    }

    // Runs an event loop until the exchange ends, so timers and deferred deletions go on
    // meanwhile. The request is taken by value: a test can change a few fields of its own copy and
    // send it again.
    static HttpResponse send(HttpRequest request) { return QCoro::waitFor(exchange(std::move(request))); }

private slots:
    // A failure here makes QTest skip all the tests, so none runs without a server.
    void initTestCase() {
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        server.route("GET", QStringLiteral("/"), [](const auto &) { return Reply{200, "hello"}; });
        // Writes back the method and path, then each header, then the body, so a test can read
        // from the reply what really arrived.
        server.route("GET", QStringLiteral("/echo"), [](const TestHttpsServer::Request &r) {
            QByteArray seen = r.method + ' ' + r.path.toUtf8() + '\n';
            for (auto it = r.headers.cbegin(); it != r.headers.cend(); ++it)
                seen += it.key() + ": " + it.value() + '\n';
            // A content type of its own, to tell the reply's header from one the request sent.
            return Reply{200, seen + r.body, {{"content-type", "text/plain"}}};
        });
    }
    void init() {
        trust(true);
        server.clearRequests();
    }

    // Requests that must not be repeated behind the caller's back: each is sent once.
    void sendsOnceAndReadsEveryReplyForm_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<int>("status");  // 0: no reply
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<HttpError>("error");
        QTest::addColumn<int>("requests");
        Reply drop;
        drop.action = Reply::Drop;
        // The location is relative and has to be resolved against the URL of the request.
        Reply same{302, {}, {{"location", "/"}}};
        Reply away{302, {}, {{"location", "https://localhost:" + QByteArray::number(server.port()) + "/"}}};
        QTest::newRow("length") << QByteArray("GET") << Reply{200, "hello"} << 200 << QByteArray("hello")
                                << HttpError::None << 1;
        // The 100 reply must be skipped. The rest tries the liberties chunked coding allows: mixed
        // case in the coding's name, an extension after the size ("3;x=y"), a space after the size
        // ("2 ") and a trailer after the last chunk. 3 bytes "hel" and 2 bytes "lo" make "hello".
        QTest::newRow("interim reply, then chunks")
            << QByteArray("POST")
            << Reply::raw("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 201 Created\r\ntransfer-encoding: Chunked\r\n\r\n"
                   "3;x=y\r\nhel\r\n2 \r\nlo\r\n0\r\nx-trailer: 1\r\n\r\n")
            << 201 << QByteArray("hello") << HttpError::None << 1;
        // No reason phrase, no length and no chunks: only the closed connection marks the end of
        // the body.
        QTest::newRow("body until close") << QByteArray("GET") << Reply::raw("HTTP/1.0 200\r\n\r\nhello") << 200
                                          << QByteArray("hello") << HttpError::None << 1;
        // The length of 99 describes what a GET would bring. A client that waited for those bytes
        // would hang or take in the text that follows.
        QTest::newRow("HEAD reads no body") << QByteArray("HEAD")
                                            << Reply::raw("HTTP/1.1 200 OK\r\nContent-Length: 99\r\n\r\n", "never read")
                                            << 200 << QByteArray() << HttpError::None << 1;
        QTest::newRow("closed before a reply") << QByteArray("POST") << drop << 0 << QByteArray()
                                               << HttpError::Dropped << 1;
        // 10 bytes announced, 5 sent. Although the head was whole, the status is 0 and the partial
        // body is dropped, so a caller can't mistake it for a reply.
        QTest::newRow("ends inside the body") << QByteArray("GET")
                                              << Reply::raw("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhello") << 0
                                              << QByteArray() << HttpError::Dropped << 1;
        QTest::newRow("not HTTP") << QByteArray("GET") << Reply::raw("SSH-2.0-OpenSSH_9.2\r\n") << 0 << QByteArray()
                                  << HttpError::Malformed << 1;
        // A general number parser would accept the sign, so the size has to be checked as bare hex
        // digits.
        QTest::newRow("a chunk size that is no number") << QByteArray("GET") << Reply::raw(chunkedHead + "-1\r\nx\r\n") << 0
                                                        << QByteArray() << HttpError::Malformed << 1;
        // After the 1 byte announced, "y" stands where the line end must be.
        QTest::newRow("a chunk longer than its size") << QByteArray("GET") << Reply::raw(chunkedHead + "1\r\nxy\r\n0\r\n\r\n")
                                                      << 0 << QByteArray() << HttpError::Malformed << 1;
        // Two requests: the one for /form and the one that follows the redirect to "/".
        QTest::newRow("same-origin redirect") << QByteArray("GET") << same << 200 << QByteArray("hello")
                                              << HttpError::None << 2;
        QTest::newRow("other origin: handed back") << QByteArray("GET") << away << 302 << QByteArray()
                                                   << HttpError::None << 1;
    }
    void sendsOnceAndReadsEveryReplyForm() {
        QFETCH(QByteArray, method);
        QFETCH(Reply, reply);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(HttpError, error);
        QFETCH(int, requests);
        // The reply is queued for this method and path alone; a redirected request goes to "/" and
        // gets that route's answer.
        server.enqueue(method, QStringLiteral("/form"), reply);
        HttpRequest request;
        request.method = method;
        request.url = at(QStringLiteral("/form"));
        request.timeout = 10s;
        if (method == "POST")
            request.body = QByteArray("{}");
        const HttpResponse response = send(request);
        QCOMPARE(response.status, status);
        QCOMPARE(response.answered(), status != 0);
        QCOMPARE(response.body, body);
        QCOMPARE(response.error, error);
        // Only the row with the other origin ends on 302; the same-origin redirect is followed and
        // ends on 200.
        QCOMPARE(response.unfollowedRedirect, status == 302);
        QTest::qWait(100);  // room for a resend that must not come
        QCOMPARE(server.requests().size(), requests);
    }

    // A 303 turns the POST into a GET. The body goes, and with it the content-type that described
    // it, while the caller's other headers are carried along.
    void redirectAsksWithGetWithoutTheBody() {
        server.enqueue("POST", QStringLiteral("/see"), Reply{303, {}, {{"location", "/echo"}}});
        HttpRequest request;
        request.method = "POST";
        request.url = at(QStringLiteral("/see"));
        // Set before setJsonBody(), which appends its content-type to this list; assigning
        // afterwards would wipe it out.
        request.headers = {{"x-token", "t"}};
        request.setJsonBody(QJsonObject{{QStringLiteral("a"), 1}});
        QCOMPARE(request.headers.last(), (QPair<QByteArray, QByteArray>("content-type", "application/json")));
        QCOMPARE(*request.body, QByteArray(R"({"a":1})"));
        const HttpResponse seen = send(request);
        QCOMPARE(seen.status, 200);
        QVERIFY2(seen.body.startsWith("GET /echo\n"), seen.body.constData());
        QVERIFY(seen.body.contains("x-token: t\n"));
        // The echo route writes the body last, so a brace would show that the JSON had been sent
        // on.
        QVERIFY(!seen.body.contains("content-type") && !seen.body.contains("{"));
        QCOMPARE(seen.header("content-type"), QByteArray("text/plain"));
    }

    // What a hostile or broken server can make the client keep is capped, and a cap reached
    // is a failure of its own: never a cut body taken as the whole.
    void capsEndHostileReplies_data() {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<int>("status");  // kept when the head was whole
        // 64 KiB, repeated by the server as the second part of Reply::raw; 20971520 bytes are 320
        // such blocks.
        const QByteArray block(64 * 1024, 'x');
        QTest::newRow("20 MB with its length") << Reply::raw("HTTP/1.1 200 OK\r\nContent-Length: 20971520\r\n\r\n", block) << 200;
        // The size is hexadecimal: 1000 is 4096, the number of bytes in each chunk.
        QTest::newRow("20 MB in chunks") << Reply::raw(chunkedHead, "1000\r\n" + QByteArray(4096, 'x') + "\r\n") << 200;
        QTest::newRow("20 MB until close") << Reply::raw("HTTP/1.1 200 OK\r\n\r\n", block) << 200;
        // Each added zero is a valid hex digit, so the line is never malformed, only endless, and
        // a limit on its length has to end it.
        QTest::newRow("a chunk-size line without end") << Reply::raw(chunkedHead + "1", QByteArray(4096, '0')) << 200;
        QTest::newRow("a header line without end") << Reply::raw("HTTP/1.1 200 OK\r\nx-pad: ", block) << 0;
        QTest::newRow("headers without end") << Reply::raw("HTTP/1.1 200 OK\r\n", "x-pad: 1\r\n") << 0;
        // Each 100 reply is complete and small, so limits on a single line or head don't catch
        // this; the interim replies have to be bounded together. None is the final reply, hence
        // status 0.
        QTest::newRow("interim replies without end") << Reply::raw({}, "HTTP/1.1 100 Continue\r\n\r\n") << 0;
        // The 200 has already arrived, but the head never ends, so no status is reported.
        QTest::newRow("a status line without end") << Reply::raw("HTTP/1.1 200 ", block) << 0;
    }
    void capsEndHostileReplies() {
        QFETCH(Reply, reply);
        QFETCH(int, status);
        server.enqueue("GET", QStringLiteral("/huge"), reply);
        HttpRequest request;
        request.url = at(QStringLiteral("/huge"));
        // Long enough that the caps should end the reply first; TimedOut here would mean that no
        // cap was reached.
        request.timeout = 30s;
        const HttpResponse response = send(request);
        QCOMPARE(response.error, HttpError::TooLarge);
        QCOMPARE(response.status, status);
        QCOMPARE(response.answered(), status != 0);
        // Empty even where the status is kept: the caller learns what the server answered but gets
        // no part of the body.
        QVERIFY(response.body.isEmpty());
    }

    // One deadline for the whole exchange: a reply that drips a byte at a time keeps data
    // moving, so only the deadline can end it; the idle limit ends a silent connection.
    void timeLimits() {
        // 2000 bytes at 20 ms each take 40 s, far beyond the 800 ms deadline, while each gap stays
        // far below the idle limit of 60 s.
        Reply drip{200, QByteArray(2000, 'x')};
        drip.dripMs = 20;
        server.enqueue("GET", QStringLiteral("/drip"), drip);
        HttpRequest request;
        request.url = at(QStringLiteral("/drip"));
        request.timeout = 800ms;
        request.idleTimeout = 60s;
        HttpResponse response = send(request);
        QCOMPARE(response.error, HttpError::TimedOut);
        QCOMPARE(response.status, 0);
        // Both limits give TimedOut, so the text is what shows which one ended the exchange.
        QCOMPARE(response.errorText, QStringLiteral("the request's time ran out"));

        Reply stall;
        stall.action = Reply::Stall;
        server.enqueue("GET", QStringLiteral("/stall"), stall);
        request.url = at(QStringLiteral("/stall"));
        // The two limits swap roles: the deadline is now far off, and only the 200 ms of silence
        // can end the request.
        request.timeout = 60s;
        request.idleTimeout = 200ms;
        response = send(request);
        QCOMPARE(response.error, HttpError::TimedOut);
        QCOMPARE(response.errorText, QStringLiteral("nothing moved for the idle limit"));

        // The deadline spans redirects too.
        Reply slowRedirect{302, {}, {{"location", "/slow"}}, 300};
        // Each hop takes 300 ms, within the 500 ms on its own, but the second would end at 600 ms.
        // A deadline restarted at each redirect would let both through.
        server.enqueue("GET", QStringLiteral("/slow"), slowRedirect);
        server.enqueue("GET", QStringLiteral("/slow"), slowRedirect);
        request.url = at(QStringLiteral("/slow"));
        request.timeout = 500ms;
        request.idleTimeout = 60s;
        response = send(request);
        QCOMPARE(response.error, HttpError::TimedOut);
    }

    void droppedContextEndsTheRequest() {
        Reply stall;
        stall.action = Reply::Stall;
        server.enqueue("GET", QStringLiteral("/stall"), stall);
        // On the heap, since deleteLater() deletes it while the request is under way.
        auto *context = new QObject;
        HttpRequest request;
        request.url = at(QStringLiteral("/stall"));
        request.context = context;
        // Fires once the server has the request, so the cancellation meets an exchange in flight,
        // not one still to be sent. With the context as receiver, the connection goes away
        // together with it.
        QObject::connect(&server, &TestHttpsServer::requestReceived, context, [context] { context->deleteLater(); });
        const HttpResponse response = send(request);
        QCOMPARE(response.error, HttpError::Cancelled);
        QCOMPARE(server.requests().size(), 1);
    }

    // GET and HEAD find a kept-alive connection; a submission goes on a new one of its own,
    // and is never sent again when that connection ends after the server read it.
    void submissionsAreNeverSentTwice() {
        // The authority is common to all test servers (caPem() is static), so the trust set in
        // init() covers this one too.
        TestHttpsServer kept;
        kept.setKeepAlive(true);
        QVERIFY(kept.start());
        kept.route("GET", QStringLiteral("/"), [](const auto &) { return Reply{200, "hello"}; });
        HttpRequest request;
        request.url = QUrl(kept.baseUrl().toString() + QStringLiteral("/"));
        QCOMPARE(send(request).body, QByteArray("hello"));
        QCOMPARE(send(request).body, QByteArray("hello"));
        // Both GETs shared a connection, which leaves an idle one that the POST below could have
        // taken.
        QCOMPARE(kept.connections(), 1);

        Reply drop;
        drop.action = Reply::Drop;
        kept.enqueue("POST", QStringLiteral("/once"), drop);
        request.method = "POST";
        request.url = QUrl(kept.baseUrl().toString() + QStringLiteral("/once"));
        request.body = QByteArray("{}");
        const HttpResponse response = send(request);
        QCOMPARE(response.error, HttpError::Dropped);
        QVERIFY(!response.answered());
        QTest::qWait(100);  // room for a resend that must not come
        // Two GETs and one POST; a resend would make four.
        QCOMPARE(kept.requests().size(), 3);
        // The second connection is the POST's own, opened although the first was kept alive.
        QCOMPARE(kept.connections(), 2);
    }

    // A queued job's submit and polls go over one connection.
    void aJobKeepsItsConnection() {
        TestHttpsServer kept;
        kept.setKeepAlive(true);
        QVERIFY(kept.start());
        AppConfig c = Config::get();
        c.backendBaseUrl = kept.baseUrl();
        // No reloadNetworkTrust() here: only the backend address changes, the authority file stays
        // as init() set it.
        config.emplace(c);
        // The id in this answer forms the path of the polls, /v1/job/j1. They read queued, working
        // and done in turn, and the last one ends the job.
        kept.enqueue("POST", QStringLiteral("/v1/job"), Reply{200, R"({"id":"j1","ahead":1})"});
        kept.enqueue("GET", QStringLiteral("/v1/job/j1"), Reply{200, R"({"status":"queued"})"});
        kept.enqueue("GET", QStringLiteral("/v1/job/j1"), Reply{200, R"({"status":"working"})"});
        kept.enqueue("GET", QStringLiteral("/v1/job/j1"), Reply{200, R"({"status":"done","result":1})"});
        BackendJob::Job job;
        job.path = QStringLiteral("/v1/job");
        job.timing.pollInterval = 10ms;
        const BackendJob::Outcome outcome = QCoro::waitFor(BackendJob::run(job));
        QCOMPARE(outcome.kind, BackendJob::Outcome::Done);
        // One submit and three polls.
        QCOMPARE(kept.requests().size(), 4);
        QCOMPARE(kept.connections(), 1);
    }

    // https_proxy and no_proxy from the environment, as curl reads them.
    void environmentProxy() {
        TestConnectProxy proxy;
        QVERIFY(proxy.start());
        // Runs even when a failed check returns early, and before the proxy is destroyed, as it is
        // declared after it. Variables left set would send later tests to a proxy that is gone.
        const auto restore = qScopeGuard([] {
            qunsetenv("https_proxy");
            qunsetenv("no_proxy");
        });
        qputenv("https_proxy", proxy.url());
        HttpRequest request;
        request.url = at(QStringLiteral("/"));
        QCOMPARE(send(request).body, QByteArray("hello"));
        // The proxy is asked for a tunnel to host and port only; the HTTPS request travels inside
        // it.
        const QList<QByteArray> tunnel{"127.0.0.1:" + QByteArray::number(server.port())};
        QCOMPARE(proxy.tunnels(), tunnel);
        // Set between two requests of the same process and expected to count for the next one, so
        // the environment can't be read just once at the start.
        qputenv("no_proxy", "127.0.0.1");
        QCOMPARE(send(request).body, QByteArray("hello"));
        // The list hasn't grown, so the second request went straight to the server.
        QCOMPARE(proxy.tunnels(), tunnel);
    }

    // One line under brimlow.net with the method, host, error and reason; never the path, the
    // query, a header or the body, where tokens, keys and passwords travel.
    void aFailureIsLoggedOnce() {
        Reply drop;
        drop.action = Reply::Drop;
        server.enqueue("POST", QStringLiteral("/secret"), drop);
        HttpRequest request;
        request.method = "POST";
        // Path, query, header and body each carry a word of their own, so the loop at the end can
        // look for every one of them in the log line.
        request.url = at(QStringLiteral("/secret?token=t0ken"));
        request.headers = {{"x-api-key", "sk-key"}};
        request.body = QByteArray(R"({"password":"hunter2"})");
        g_log.clear();
        // Installed only around the exchange, so the count below covers what was logged while it
        // ran, of any category.
        const QtMessageHandler old = qInstallMessageHandler(keepLog);
        const HttpResponse response = send(request);
        qInstallMessageHandler(old);
        QCOMPARE(response.error, HttpError::Dropped);
        QCOMPARE(g_log.size(), 1);
        QCOMPARE(g_log[0].first, QByteArray("brimlow.net"));
        const QString line = g_log[0].second;
        // The host stands without its port, and the reason in brackets is the same text the caller
        // gets in errorText.
        QCOMPARE(line, QStringLiteral("POST 127.0.0.1 failed: dropped (") + response.errorText + QLatin1Char(')'));
        for (const char *secret : {"secret", "t0ken", "sk-key", "hunter2"})
            QVERIFY2(!line.contains(QLatin1String(secret)), qPrintable(line));
    }

    // The first two addresses are refused for their form, an unsupported scheme and an empty host.
    // The third is well formed and relies on nothing listening on port 1.
    void noConnection_data() {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<HttpError>("error");
        QTest::newRow("not http") << QUrl(QStringLiteral("ftp://127.0.0.1/x")) << HttpError::BadAddress;
        QTest::newRow("no host") << QUrl(QStringLiteral("https:///x")) << HttpError::BadAddress;
        QTest::newRow("refused") << QUrl(QStringLiteral("https://127.0.0.1:1/")) << HttpError::Unreachable;
    }
    void noConnection() {
        QFETCH(QUrl, url);
        QFETCH(HttpError, error);
        HttpRequest request;
        request.url = url;
        const HttpResponse response = send(request);
        QCOMPARE(response.error, error);
        QVERIFY(!response.answered());
    }

    // The failure has to come in the TLS handshake: the server must not have seen any request, as
    // its content would already have gone to an unverified peer.
    void unknownAuthorityIsRefused() {
        trust(false);
        HttpRequest request;
        request.url = at(QStringLiteral("/"));
        const HttpResponse response = send(request);
        QCOMPARE(response.error, HttpError::Tls);
        QVERIFY(!response.answered());
        QVERIFY(server.requests().isEmpty());
    }

    // Relies on the trust(true) of init(). The second check shows that the authority in use is
    // exactly the one in the server's file.
    void configuredAuthorityIsTrustedInAddition() {
        HttpRequest request;
        request.url = at(QStringLiteral("/"));
        QCOMPARE(send(request).body, QByteArray("hello"));
        QCOMPARE(extraAuthorities(), TestHttpsServer::caPem());
    }

    // A missing file leaves a warning and no added authority, so the test server is refused just
    // as if none were configured.
    void unreadableAuthorityFileAddsNothing() {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot be read")));
        AppConfig c = Config::get();
        c.extraCaFile = server.caFile() + QStringLiteral(".missing");
        config.emplace(c);
        reloadNetworkTrust();
        HttpRequest request;
        request.url = at(QStringLiteral("/"));
        QCOMPARE(send(request).error, HttpError::Tls);
    }

    // Only the whole certificates of the authority file are trusted: text around them or a
    // broken one beside them spoils nothing, and a file without one adds nothing, and says so.
    void authorityFileGivesItsWholeCertificates_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("trusted");
        // The markers are right but the content between them is no certificate, so finding the
        // markers isn't enough to accept a block.
        const QByteArray broken = "-----BEGIN CERTIFICATE-----\nMIIBroken=\n-----END CERTIFICATE-----\n";
        QTest::newRow("text around it") << "authority:\n" + TestHttpsServer::caPem() + "end\n" << true;
        // The broken block comes first, so a reader that gives up at the first error would miss
        // the good one.
        QTest::newRow("a broken one before it") << broken + TestHttpsServer::caPem() << true;
        QTest::newRow("only a broken one") << broken << false;
        QTest::newRow("no certificate") << QByteArray("not a certificate\n") << false;
    }
    void authorityFileGivesItsWholeCertificates() {
        QFETCH(QByteArray, file);
        QFETCH(bool, trusted);
        QTemporaryDir dir;
        QFile pem(dir.filePath(QStringLiteral("authority.pem")));
        QVERIFY(pem.open(QIODevice::WriteOnly) && pem.write(file) == file.size());
        // Closing writes out what QFile still buffers, before the client opens the file by name.
        pem.close();
        AppConfig c = Config::get();
        c.extraCaFile = pem.fileName();
        config.emplace(c);
        reloadNetworkTrust();
        // QTest matches only messages that come after this call, so the warning is expected while
        // the request is sent, not from the reload above.
        if (!trusted)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("holds no whole PEM certificate")));
        HttpRequest request;
        request.url = at(QStringLiteral("/"));
        QCOMPARE(send(request).error, trusted ? HttpError::None : HttpError::Tls);
    }
};

// Needs no display: a QCoreApplication is enough for the event loop that send() waits in.
QTEST_GUILESS_MAIN(TstNetwork)
#include "tst_network.moc"
