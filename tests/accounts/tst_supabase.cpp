// The Supabase auth client and the sign-in service in cloud mode, against a local HTTPS
// server.
#include "AccountsFixture.h"
#include "accounts/AuthService.h"
#include "accounts/SupabaseApi.h"
#include "platform/text/PlainText.h"

#include <algorithm>
#include <QJsonDocument>
#include <QJsonObject>

using namespace accounts;
using namespace std::chrono_literals;
using Reply = TestHttpsServer::Reply;

// Checks the Supabase client and the service built on it: what SupabaseApi sends and makes of a
// reply, then how AuthService turns that into a signed-in user and a saved session. The client
// tests mostly go through postSignup(), while the service tests construct an AuthService from the
// same config. init() rebuilds config and the environment before each test, so a test may shorten
// the timeout or drop the trusted authority without touching the next. A Result is true on
// success, but login() and sendCloudReset() give an optional error, so there an empty value is the
// success.
Q_DECLARE_METATYPE(accounts::AuthError)

class TstSupabase : public QObject {
    Q_OBJECT
    fixture::Env env;
    TestHttpsServer server;
    SupabaseConfig config;

    const QString signup = QStringLiteral("/auth/v1/signup");
    const QString token = QStringLiteral("/auth/v1/token");

    // Sends a fixed body and waits for the outcome. Tests of reply handling queue their reply on
    // the signup path first and then look only at what comes back.
    Result<QJsonObject> postSignup() {
        QJsonObject body{{QStringLiteral("email"), QStringLiteral("a@b.co")},
                                    {QStringLiteral("password"), QStringLiteral("secret")}};
        return fixture::wait(SupabaseApi::post(config, signup, body));
    }

private slots:
    void initTestCase() { QVERIFY2(server.start(), qPrintable(server.errorString())); }
    void init() {
        env.reset(fixture::Env::configFor(server));
        fixture::trust();
        server.clearRequests();
        // The added slash must be trimmed by from(), since the request paths begin with one
        // themselves. Dereferencing is valid because an https address and a non-empty key give a
        // value.
        config = *SupabaseConfig::from(server.baseUrl().toString() + u'/', QStringLiteral("anon-key"));
    }

    void configuration_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("baseUrl");  // null: no configuration
        QTest::newRow("plain") << "https://x.supabase.co" << "k" << "https://x.supabase.co";
        // The slash is the last character only once the spaces and the newline are gone, so
        // trimming has to come before its removal.
        QTest::newRow("spaces and one slash") << "  https://x.supabase.co/ \n" << " k " << "https://x.supabase.co";
        // Exactly one slash is taken off, so an address ending in two keeps one.
        QTest::newRow("two slashes keep one") << "https://x.supabase.co//" << "k" << "https://x.supabase.co/";
        QTest::newRow("http refused") << "http://x.supabase.co" << "k" << QString();
        QTest::newRow("scheme is case-sensitive") << "HTTPS://x.supabase.co" << "k" << QString();
        // The key is trimmed before it is tested, so one made of spaces counts as empty.
        QTest::newRow("empty key") << "https://x.supabase.co" << "  " << QString();
        QTest::newRow("nothing") << "" << "" << QString();
    }
    void configuration() {
        QFETCH(QString, url);
        QFETCH(QString, key);
        QFETCH(QString, baseUrl);
        const auto c = SupabaseConfig::from(url, key);
        QCOMPARE(c.has_value(), !baseUrl.isNull());
        if (c) {
            QCOMPARE(c->baseUrl, baseUrl);
            QCOMPARE(c->anonKey, key.trimmed());
        }
    }

    void sendsTheAnonKeyAndAJsonBody() {
        server.enqueue("POST", signup, fixture::json(200, R"({"ok":1})"));
        const auto r = postSignup();
        QVERIFY(r);
        QCOMPARE(r.value().value(QStringLiteral("ok")).toInt(), 1);
        QCOMPARE(server.requests().size(), 1);
        const auto req = server.requests().first();
        QCOMPARE(req.headers.value("content-type"), QByteArray("application/json"));
        QCOMPARE(req.headers.value("apikey"), QByteArray("anon-key"));
        // With no user session to speak for, the anon key goes out twice: as apikey and as the
        // bearer token.
        QCOMPARE(req.headers.value("authorization"), QByteArray("Bearer anon-key"));
        const QJsonObject body = QJsonDocument::fromJson(req.body).object();
        QCOMPARE(body.value(QStringLiteral("email")).toString(), QStringLiteral("a@b.co"));
        QCOMPARE(body.value(QStringLiteral("password")).toString(), QStringLiteral("secret"));
    }

    void replies_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // A column of this type, and QFETCH of it, need AuthError to be known to Qt's metatype
        // system; that is what the Q_DECLARE_METATYPE line is for.
        QTest::addColumn<accounts::AuthError>("error");
        // Within this function the lambda hides the member called server. It builds the expected
        // error that carries a text for the user.
        const auto server = [](const char *t) { return AuthError::server(QString::fromUtf8(t)); };
        // A code the app knows decides the error, and the text sent along with it is ignored.
        QTest::newRow("weak_password wins over msg") << 400 << QByteArray(R"({"error_code":"weak_password","msg":"too short"})") << AuthError::of(AuthError::WeakPassword);
        // With no error_code the client reads the code from "error". It is a known one, so the
        // description is not used.
        QTest::newRow("invalid_grant in error") << 400 << QByteArray(R"({"error":"invalid_grant","error_description":"x"})") << AuthError::of(AuthError::WrongCredentials);
        QTest::newRow("invalid_credentials") << 400 << QByteArray(R"({"error_code":"invalid_credentials"})") << AuthError::of(AuthError::WrongCredentials);
        QTest::newRow("user_already_exists") << 422 << QByteArray(R"({"error_code":"user_already_exists"})") << AuthError::of(AuthError::EmailTaken);
        QTest::newRow("email_exists") << 422 << QByteArray(R"({"error_code":"email_exists"})") << AuthError::of(AuthError::EmailTaken);
        // This known code has no kind of its own here: it becomes a server error with the app's
        // own sentence in place of the msg.
        QTest::newRow("email_not_confirmed") << 400 << QByteArray(R"({"error_code":"email_not_confirmed","msg":"x"})") << server("Confirm your email first — check your inbox.");
        QTest::newRow("unknown code shows msg") << 422 << QByteArray(R"({"error_code":"other","msg":"Signups not allowed"})") << server("Signups not allowed");
        // The order of the fields matters, not their order in the JSON: "d" wins although
        // "message" stands first.
        QTest::newRow("error_description before message") << 400 << QByteArray(R"({"message":"m","error_description":"d"})") << server("d");
        // An error_code that is not a string is treated as absent, so 400 is passed over and
        // "error" supplies the code.
        QTest::newRow("numeric error_code falls to error") << 400 << QByteArray(R"({"error_code":400,"error":"invalid_grant"})") << AuthError::of(AuthError::WrongCredentials);
        // The different capitals make this an unknown code, and with no text field in the body
        // only the status is left to report.
        QTest::newRow("case-sensitive code") << 400 << QByteArray(R"({"error_code":"Weak_Password"})") << server("Server error (400).");
        QTest::newRow("500 not json") << 500 << QByteArray("<html>oops</html>") << server("Server error (500).");
        QTest::newRow("array body") << 503 << QByteArray("[1,2]") << server("Server error (503).");
        QTest::newRow("empty body") << 429 << QByteArray() << server("Server error (429).");
        // 304 is below the error statuses and still fails, so a reply is not taken as success
        // merely for lacking a 4xx or 5xx status.
        QTest::newRow("redirect is not success") << 304 << QByteArray() << server("Server error (304).");
        // 102400 letters come in and the limit is maxMessageCharacters: one less than that many
        // letters are kept, and the ellipsis takes the last place. In UTF-8 the ellipsis is three
        // bytes, but it counts as one character.
        QTest::newRow("a long message is cut")
            << 422 << "{\"msg\":\"" + QByteArray(100 * 1024, 'x') + "\"}"
            << server((QByteArray(platform::PlainText::maxMessageCharacters - 1, 'x') + "…").constData());
    }
    void replies() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(accounts::AuthError, error);
        server.enqueue("POST", signup, fixture::json(status, body));
        const auto r = postSignup();
        QVERIFY(!r);
        QCOMPARE(r.error(), error);
    }

    // A success status with an unreadable body is not an error at this level, so callers must
    // check for the fields they need, as login does when it refuses such a reply.
    void aSuccessThatIsNotJsonIsAnEmptyObject() {
        server.enqueue("POST", signup, fixture::json(201, "not json"));
        const auto r = postSignup();
        QVERIFY(r);
        QVERIFY(r.value().isEmpty());
    }

    void transportFailuresAreNetworkErrors() {
        // Every attempt is cut off (the network layer itself retries a connection that was
        // closed before any reply).
        server.route("POST", QStringLiteral("/drop"), [](const TestHttpsServer::Request &) {
            Reply drop;
            drop.action = Reply::Drop;
            return drop;
        });
        QCOMPARE(fixture::wait(SupabaseApi::post(config, QStringLiteral("/drop"), {})).error(),
                 AuthError::of(AuthError::Network));
        // Sent once: a dropped connection is not answered by sending the post again.
        QTest::qWait(200);
        // Both iterators below must come from the same list, so the requests are put in a local
        // variable first.
        const QList<TestHttpsServer::Request> sent = server.requests();
        QCOMPARE(std::count_if(sent.cbegin(), sent.cend(),
                               [](const TestHttpsServer::Request &r) { return r.path == QLatin1String("/drop"); }),
                 1);

        Reply stall;
        stall.action = Reply::Stall;
        server.enqueue("POST", signup, stall);
        // A stalled reply never ends by itself, so the timeout is what finishes this call; 300 ms
        // keeps the test short. The next init() brings the normal value back.
        config.timeout = 300ms;
        QCOMPARE(postSignup().error(), AuthError::of(AuthError::Network));

        // An authority the app was not told to trust.
        platform::AppConfig untrusted = fixture::Env::configFor(server);
        // The server still presents the same certificate, but its authority is no longer
        // configured, so the TLS handshake has to fail.
        untrusted.extraCaFile.clear();
        env.configure(untrusted);
        fixture::trust();
        QCOMPARE(fixture::wait(SupabaseApi::post(config, QStringLiteral("/tls"), {})).error(),
                 AuthError::of(AuthError::Network));
        // The log still holds the earlier requests of this test, so the check is that the last one
        // is not /tls. A failed handshake ends before any HTTP request is read.
        QVERIFY(server.requests().isEmpty() || server.requests().last().path != QStringLiteral("/tls"));
    }

    void aBadAddressIsReported() {
        // The struct is filled in directly and not through from(). The space makes the host
        // invalid, which is reported as a wrong address and not as a network failure.
        SupabaseConfig bad{QStringLiteral("https://exa mple.com"), QStringLiteral("k")};
        const auto r = fixture::wait(SupabaseApi::post(bad, signup, {}));
        QCOMPARE(r.error(), AuthError::server(QStringLiteral("The server address is wrong.")));
    }

    void readsTheUser() {
        auto user = [](const char *json) { return SupabaseApi::user(QJsonDocument::fromJson(json).object()); };
        // When both are present the nested user object wins over the fields beside it.
        QCOMPARE(user(R"({"user":{"id":"u1","email":"a@b.co"},"id":"outer"})")->id, QStringLiteral("u1"));
        // The user's fields may also stand at the top level, as in the sign-up reply without a
        // session further down.
        QCOMPARE(user(R"({"id":"u2"})")->id, QStringLiteral("u2"));
        QCOMPARE(user(R"({"id":"u2"})")->email, std::nullopt);
        // A wrong type in the email only leaves the email out; a wrong type in the id, as below,
        // means there is no user at all.
        QCOMPARE(user(R"({"id":"u2","email":5})")->email, std::nullopt);
        QVERIFY(!user(R"({"id":7})"));
        // Once a nested user object is there it must have its own id: the outer one is not used to
        // fill the gap.
        QVERIFY(!user(R"({"user":{"email":"a@b.co"},"id":"outer"})"));
    }

    // --- the service in cloud mode ---

    void signUpWithASessionSignsInAndKeepsTheTokenInTheKeychainOnly() {
        AuthService auth(config);
        // The access_token makes this reply a session. The user in it has no email, so the address
        // expected below is the typed one, trimmed and in lower case.
        server.enqueue("POST", signup, fixture::json(200, R"({"access_token":"at","refresh_token":"rt-secret","user":{"id":"uuid-1"}})"));
        const auto r = fixture::wait(auth.registerAccount(QStringLiteral(" New@B.co"), QStringLiteral("secret"), QStringLiteral("secret")));
        QCOMPARE(r.value(), RegisterOutcome::SignedIn);
        // The extra parentheses keep the preprocessor from taking the commas inside the braces as
        // further macro arguments.
        QCOMPARE(auth.user(), (accounts::AppUser{"uuid-1", "new@b.co", true}));
        QCOMPARE(QJsonDocument::fromJson(server.requests().first().body).object().value(QStringLiteral("email")).toString(),
                 QStringLiteral("new@b.co"));
        const QJsonObject saved = QJsonDocument::fromJson(env.keychain->items.value(QStringLiteral("session.v1"))).object();
        QCOMPARE(saved.value(QStringLiteral("refreshToken")).toString(), QStringLiteral("rt-secret"));
        QVERIFY(!platform::SettingsStore::standard().contains(QStringLiteral("session.v1")));
    }

    void signUpWithoutASessionNeedsConfirmation() {
        AuthService auth(config);
        // The id and email are there but no access_token, so nobody is signed in and nothing is
        // written to the keychain.
        server.enqueue("POST", signup, fixture::json(200, R"({"id":"uuid-1","email":"a@b.co"})"));
        const auto r = fixture::wait(auth.registerAccount(QStringLiteral("a@b.co"), QStringLiteral("secret"), QStringLiteral("secret")));
        QCOMPARE(r.value(), RegisterOutcome::NeedsConfirmation);
        QCOMPARE(auth.user(), accounts::AppUser());
        QVERIFY(env.keychain->items.isEmpty());
    }

    void loginUsesTheReplyOrTheTypedAddress() {
        AuthService auth(config);
        server.enqueue("POST", token, fixture::json(200, R"({"access_token":"a","user":{"id":"u9","email":"server@b.co"}})"));
        QVERIFY(!fixture::wait(auth.login(QStringLiteral("typed@b.co"), QStringLiteral("x"))));
        QCOMPARE(auth.user().email, QStringLiteral("server@b.co"));
        QCOMPARE(server.requests().first().query, QStringLiteral("grant_type=password"));
        const QJsonObject saved = QJsonDocument::fromJson(env.keychain->items.value(QStringLiteral("session.v1"))).object();
        // The reply had no refresh token, and the saved session leaves the key out rather than
        // storing an empty one.
        QVERIFY(!saved.contains(QStringLiteral("refreshToken")));

        auth.logout();
        // The login needs only a usable user id: the missing access_token is accepted, the numeric
        // refresh_token does not stop it, and the missing email is replaced by the typed one.
        server.enqueue("POST", token, fixture::json(200, R"({"user":{"id":"u9"},"refresh_token":5})"));
        QVERIFY(!fixture::wait(auth.login(QStringLiteral("Typed@B.co"), QStringLiteral("x"))));
        QCOMPARE(auth.user().email, QStringLiteral("typed@b.co"));
    }

    void loginRefusesRepliesWithoutAUsableUser_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("no user") << QByteArray(R"({"access_token":"a"})");
        QTest::newRow("not json") << QByteArray("hello");
        // The id must not be able to act as a path: ".." used as a folder name would lead to the
        // parent folder.
        QTest::newRow("id is a folder escape") << QByteArray(R"({"user":{"id":".."}})");
        QTest::newRow("id is empty") << QByteArray(R"({"user":{"id":""}})");
        // In a raw string the escape reaches the JSON parser as written, which turns it into a
        // real null character inside the id.
        QTest::newRow("id with a control character") << QByteArray(R"({"user":{"id":"a\u0000b"}})");
    }
    void loginRefusesRepliesWithoutAUsableUser() {
        QFETCH(QByteArray, body);
        AuthService auth(config);
        server.enqueue("POST", token, fixture::json(200, body));
        // Both sides of QCOMPARE need the same type, so the expected error is wrapped in a Status.
        QCOMPARE(fixture::wait(auth.login(QStringLiteral("a@b.co"), QStringLiteral("x"))),
                 Status(AuthError::server(QStringLiteral("Unexpected reply from the server."))));
        QCOMPARE(auth.user(), accounts::AppUser());
        QVERIFY(env.keychain->items.isEmpty());
    }

    void errorsLeaveTheUserSignedOut() {
        AuthService auth(config);
        server.enqueue("POST", token, fixture::json(400, R"({"error_code":"invalid_credentials"})"));
        QCOMPARE(fixture::wait(auth.login(QStringLiteral("a@b.co"), QStringLiteral("x")))->kind, AuthError::WrongCredentials);
        QCOMPARE(auth.user(), accounts::AppUser());
    }

    void recoverySendsOnlyTheAddress() {
        AuthService auth(config);
        server.enqueue("POST", QStringLiteral("/auth/v1/recover"), fixture::json(200, "{}"));
        QVERIFY(!fixture::wait(auth.sendCloudReset(QStringLiteral(" A@B.co "))));
        // Comparing the whole body and not one field shows that nothing but the normalised address
        // is sent.
        QCOMPARE(server.requests().first().body, QByteArray(R"({"email":"a@b.co"})"));
        server.enqueue("POST", QStringLiteral("/auth/v1/recover"), fixture::json(429, R"({"msg":"Too many"})"));
        QCOMPARE(fixture::wait(auth.sendCloudReset(QStringLiteral("a@b.co"))), Status(AuthError::server(QStringLiteral("Too many"))));
    }
};

// Networking needs an event loop but no GUI, so the test runs on a QCoreApplication.
QTEST_GUILESS_MAIN(TstSupabase)
#include "tst_supabase.moc"
