// The backend's password-reset requests against a local HTTPS server.
#include "AccountsFixture.h"
#include "accounts/PasswordReset.h"

#include <algorithm>
#include <QJsonDocument>
#include <QJsonObject>

using namespace accounts;
using namespace std::chrono_literals;
using Reply = TestHttpsServer::Reply;

// Runs PasswordReset's calls against one HTTPS server in this process: a test queues a reply for a
// path, waits for the call, then compares the Status it gives or the requests the server recorded.
// An empty Status means success and a filled one holds the AuthError. The server lives for the
// whole run, while its record of requests is cleared before each test.
class TstPasswordReset : public QObject {
    Q_OBJECT
    fixture::Env env;
    TestHttpsServer server;
    const QString verifyPath = QStringLiteral("/v1/reset/verify");

    // Waits for the answer, so tests can compare the result directly. The email and code are
    // fixed, and the body check in sendsTheClientHeaderAndAJsonBody expects these same values.
    // Deadline tests pass a short timeout instead of the default.
    Status verify(std::chrono::milliseconds timeout = PasswordReset::defaultTimeout) {
        return fixture::wait(PasswordReset::verify(QStringLiteral("a@b.co"), QStringLiteral("123456"), timeout));
    }

private slots:
    // Has to succeed before init(), which builds the configuration from the running server. When
    // it fails, Qt Test skips the remaining tests.
    void initTestCase() { QVERIFY2(server.start(), qPrintable(server.errorString())); }
    void init() {
        env.reset(fixture::Env::configFor(server));
        fixture::trust();
        server.clearRequests();
    }

    void sendsTheClientHeaderAndAJsonBody() {
        // Neither this body nor the empty one below is JSON, yet both calls succeed: with status
        // 200 the body doesn't matter.
        server.enqueue("POST", QStringLiteral("/v1/reset/send"), fixture::json(200, "whatever"));
        QCOMPARE(fixture::wait(PasswordReset::sendCode(QStringLiteral("a@b.co"))), Status());
        server.enqueue("POST", verifyPath, fixture::json(200, ""));
        QCOMPARE(verify(), Status());
        const auto reqs = server.requests();
        // Also guards the indexing below, since a failed comparison leaves the test before reqs[1]
        // is touched.
        QCOMPARE(reqs.size(), 2);
        for (const auto &r : reqs) {
            QCOMPARE(r.headers.value("x-stf-client"), QByteArray("Abcdefghijklmnopqrstuvwxyz012345"));
            QCOMPARE(r.headers.value("content-type"), QByteArray("application/json"));
        }
        // Comparing parsed objects ignores key order and spacing but still fails on an extra or
        // missing field.
        QCOMPARE(QJsonDocument::fromJson(reqs[0].body).object(), (QJsonObject{{"email", "a@b.co"}}));
        QCOMPARE(QJsonDocument::fromJson(reqs[1].body).object(), (QJsonObject{{"email", "a@b.co"}, {"code", "123456"}}));
    }

    // The text shown is the body's "detail" when the body is an object and that field is a string;
    // anything else gives the generic sentence. 201 and 204 are failures too, although HTTP counts
    // them as success.
    void onlyStatus200Succeeds_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        const QString generic = QStringLiteral("Something went wrong. Try again.");
        QTest::newRow("201") << 201 << QByteArray("{}") << generic;
        QTest::newRow("204") << 204 << QByteArray() << generic;
        QTest::newRow("400 with detail") << 400 << QByteArray(R"({"detail":"That code is wrong or expired."})") << "That code is wrong or expired.";
        QTest::newRow("detail kept as sent") << 422 << QByteArray(R"({"detail":"  Ünïcode — “quoted” <b>x</b> "})") << "  Ünïcode — “quoted” <b>x</b> ";
        // An empty detail is still a string, so it is passed on as empty text and not replaced by
        // the generic sentence.
        QTest::newRow("empty detail") << 400 << QByteArray(R"({"detail":""})") << "";
        // An overlong detail is cut at the end of its first sentence: the 102,400 x's and the
        // space before them are dropped.
        QTest::newRow("a 100 KB detail: its first sentence")
            << 400 << "{\"detail\":\"That code is wrong. " + QByteArray(100 * 1024, 'x') + "\"}"
            << "That code is wrong.";
        QTest::newRow("429 not json") << 429 << QByteArray("Too Many Requests") << generic;
        QTest::newRow("detail is a list") << 422 << QByteArray(R"({"detail":[{"msg":"x"}]})") << generic;
        QTest::newRow("detail is an object") << 422 << QByteArray(R"({"detail":{"msg":"x"}})") << generic;
        QTest::newRow("array body") << 500 << QByteArray(R"(["detail"])") << generic;
        QTest::newRow("no body") << 500 << QByteArray() << generic;
    }
    void onlyStatus200Succeeds() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        server.enqueue("POST", verifyPath, fixture::json(status, body));
        const Status r = verify();
        // A filled Status is the failure case, so this asserts that there is an error. It has to
        // come before the uses of r-> below.
        QVERIFY(r);
        QCOMPARE(r->kind, AuthError::Server);
        QCOMPARE(r->description(), text);
    }

    void transportFailuresAreNetworkErrors() {
        // Every attempt is cut off (the network layer itself retries a connection that was
        // closed before any reply).
        server.route("POST", QStringLiteral("/drop"), [](const TestHttpsServer::Request &) {
            Reply drop;
            drop.action = Reply::Drop;
            return drop;
        });
        QCOMPARE(fixture::wait(PasswordReset::post(QStringLiteral("/drop"), {})), Status(AuthError::of(AuthError::Network)));
        // Sent once: a dropped connection is not answered by sending the post again.
        QTest::qWait(200);
        const QList<TestHttpsServer::Request> sent = server.requests();
        QCOMPARE(std::count_if(sent.cbegin(), sent.cend(),
                               [](const TestHttpsServer::Request &r) { return r.path == QLatin1String("/drop"); }),
                 1);

        Reply stall;
        stall.action = Reply::Stall;
        server.enqueue("POST", verifyPath, stall);
        // The stalled server never answers, so the call ends by its own 300 ms deadline, reported
        // as the same Network error as a dropped connection.
        QCOMPARE(verify(300ms), Status(AuthError::of(AuthError::Network)));

        // One deadline for the whole request: a reply that keeps dripping does not keep it alive.
        Reply drip = fixture::json(400, R"({"detail":"Slowly."})");
        // A gap of 20 ms is far below the 300 ms limit, so a timer restarted by each arriving
        // piece would never run out. The reply would then finish and give a Server error with
        // "Slowly." instead of Network.
        drip.dripMs = 20;
        server.enqueue("POST", verifyPath, drip);
        QCOMPARE(verify(300ms), Status(AuthError::of(AuthError::Network)));
    }

    void aMissingOrBrokenBaseAddressIsANetworkError_data() {
        QTest::addColumn<QUrl>("base");
        QTest::newRow("empty") << QUrl();
        QTest::newRow("no host") << QUrl(QStringLiteral("https://"));
        QTest::newRow("nobody listening") << QUrl(QStringLiteral("https://127.0.0.1:1"));
    }
    void aMissingOrBrokenBaseAddressIsANetworkError() {
        QFETCH(QUrl, base);
        // Starts from the working configuration and changes the base address alone, so the error
        // can't come from another setting.
        platform::AppConfig c = fixture::Env::configFor(server);
        c.backendBaseUrl = base;
        env.configure(c);
        QCOMPARE(verify(), Status(AuthError::of(AuthError::Network)));
        // The test server is up and reachable the whole time; an empty record shows that a bad
        // address doesn't fall back to an earlier one.
        QVERIFY(server.requests().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstPasswordReset)
#include "tst_passwordreset.moc"
