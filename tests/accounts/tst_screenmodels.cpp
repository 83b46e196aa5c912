// The rules of the sign-in screen and the password-reset sheet.
#include "AccountsFixture.h"
#include "accounts/LocalAccounts.h"
#include "accounts/ResetPasswordModel.h"
#include "accounts/SignInModel.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

using namespace accounts;
using Reply = TestHttpsServer::Reply;

// Drives SignInModel and ResetPasswordModel through their setters and submit calls, with an
// AuthService behind them and a local HTTPS server answering the requests. An AuthService built
// from std::nullopt works on accounts registered on the device, while one built from cloud() posts
// its auth requests to the test server, and the models change their texts and steps to match.
// Before each test init() resets the environment and the request log, so request counts and the
// haptics list start from nothing. A test queues or routes its reply before the call that sends
// the request.
class TstScreenModels : public QObject {
    Q_OBJECT
    fixture::Env env;
    TestHttpsServer server;
    const QString sendPath = QStringLiteral("/v1/reset/send");
    const QString verifyPath = QStringLiteral("/v1/reset/verify");

    // Built on each call because baseUrl() is only useful once initTestCase() has started the
    // server, which is after the fields of this object are initialised.
    SupabaseConfig cloud() const {
        return SupabaseConfig{server.baseUrl().toString(), QStringLiteral("anon")};
    }
    // By default a failing QVERIFY returns from this helper only: the failure is recorded, but the
    // calling test runs on without the account.
    static void registerLocal(const QString &email, const QString &password) {
        QVERIFY(LocalAccounts::registerAccount(email, password));
    }
    int requestsTo(const QString &path) const {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise. The path excludes the query, so a
        // login sent with grant_type=password still counts under /auth/v1/token.
        for (const auto &r : server.requests())
            n += r.path == path;
        return n;
    }

private slots:
    // A failure here makes Qt Test skip the test functions, as none of them can run without the
    // server.
    void initTestCase() { QVERIFY2(server.start(), qPrintable(server.errorString())); }
    void init() {
        env.reset(fixture::Env::configFor(server));
        fixture::trust();
        // The server lives as long as the test object, so without this the counts from
        // requestsTo() would include requests of earlier tests.
        server.clearRequests();
    }

    // --- sign-in screen ---

    void modesChangeTheTextsAndClearTheLines() {
        AuthService auth(std::nullopt);
        SignInModel m;
        m.setAuth(&auth);
        QCOMPARE(m.mode(), SignInModel::Register);
        QCOMPARE(m.submitTitle(), QStringLiteral("Create account"));
        QCOMPARE(m.footerLine(), QStringLiteral("By creating an account you agree to the"));
        QVERIFY(m.storageText().startsWith(QStringLiteral("Your account, problems, proofs and photos stay on this iPhone")));
        QCOMPARE(m.termsUrl(), QUrl(QStringLiteral("https://steadfell.example/eula.html")));
        QCOMPARE(m.privacyUrl(), QUrl(QStringLiteral("https://steadfell.example/privacy.html")));

        // The address has no dot after the @. The one-character password and the missing
        // confirmation are wrong too, so the message below also shows that the address is checked
        // first.
        m.setEmail(QStringLiteral("a@b"));
        m.setPassword(QStringLiteral("x"));
        fixture::wait(m.submitAndWait());
        QCOMPARE(m.errorText(), QStringLiteral("That email doesn't look right."));
        QCOMPARE(env.haptics->played, QStringList{QStringLiteral("warning")});
        QVERIFY(!m.busy());

        // Changing the mode drops the message of the last attempt but keeps what was typed, so a
        // user who picked the wrong mode need not type it again.
        m.setMode(SignInModel::Login);
        QCOMPARE(m.submitTitle(), QStringLiteral("Log in"));
        QCOMPARE(m.footerLine(), QStringLiteral("By using the app you agree to the"));
        QCOMPARE(m.errorText(), QString());
        QCOMPARE(m.email(), QStringLiteral("a@b"));
        QCOMPARE(m.password(), QStringLiteral("x"));

        AuthService cloudAuth(cloud());
        // The storage text follows the service and not the mode: the model is still in Login, and
        // only the AuthService behind it changes here.
        m.setAuth(&cloudAuth);
        QVERIFY(m.storageText().startsWith(QStringLiteral("Your login is stored safely")));
    }

    void createAndLogInLocally() {
        AuthService auth(std::nullopt);
        SignInModel m;
        m.setAuth(&auth);
        m.setEmail(QStringLiteral(" Ann@B.co "));
        // Six emoji are six characters but 12 UTF-16 units and 24 UTF-8 bytes, so registering and
        // logging in must both carry text outside the basic plane unchanged.
        m.setPassword(QStringLiteral("😀😀😀😀😀😀"));
        m.setConfirm(QStringLiteral("😀😀😀😀😀😀"));
        fixture::wait(m.submitAndWait());
        QCOMPARE(m.errorText(), QString());
        QCOMPARE(auth.user().email, QStringLiteral("ann@b.co"));
        QCOMPARE(env.haptics->played, QStringList{QStringLiteral("success")});
        QVERIFY(m.busy());  // signed in: working until the next screen replaces this one

        // Logging out ends the session but leaves the registered account, which a new model can
        // then log in to.
        auth.logout();
        SignInModel again;
        again.setAuth(&auth);
        again.setMode(SignInModel::Login);
        again.setEmail(QStringLiteral("ann@b.co"));
        // This has six characters, so it is refused for not matching and not for its length.
        again.setPassword(QStringLiteral("wrong!"));
        fixture::wait(again.submitAndWait());
        QCOMPARE(again.errorText(), QStringLiteral("Wrong email or password."));
        QVERIFY(!again.busy());
        // The same model is used again after its failure, which shows that busy was released and
        // that a new attempt clears the old message.
        again.setPassword(QStringLiteral("😀😀😀😀😀😀"));
        fixture::wait(again.submitAndWait());
        QCOMPARE(again.errorText(), QString());
        QVERIFY(!auth.userId().isEmpty());
        QVERIFY(again.busy());
    }

    void oneRequestPerSubmit() {
        AuthService auth(cloud());
        SignInModel m;
        m.setAuth(&auth);
        m.setMode(SignInModel::Login);
        m.setEmail(QStringLiteral("a@b.co"));
        m.setPassword(QStringLiteral("pw"));
        Reply slow = fixture::json(400, R"({"error_code":"invalid_credentials"})");
        // The delay holds the first request open while the second submit() arrives. The reply is a
        // failure because a successful login leaves the model busy, and the wait below needs busy
        // to end.
        slow.delayMs = 200;
        server.enqueue("POST", QStringLiteral("/auth/v1/token"), slow);
        // submit() returns without waiting for the reply but has already set busy, and that is
        // what turns the second call away.
        m.submit();
        QVERIFY(m.busy());
        m.submit();  // a second tap, or the return key
        QTRY_VERIFY(!m.busy());
        QCOMPARE(requestsTo(QStringLiteral("/auth/v1/token")), 1);
        QCOMPARE(m.errorText(), QStringLiteral("Wrong email or password."));
    }

    void confirmationSwitchesToLogIn() {
        AuthService auth(cloud());
        SignInModel m;
        m.setAuth(&auth);
        m.setEmail(QStringLiteral("a@b.co"));
        m.setPassword(QStringLiteral("secret"));
        m.setConfirm(QStringLiteral("secret"));
        // The reply names a user but carries no access_token, so there is no session yet and the
        // address must be confirmed first.
        server.enqueue("POST", QStringLiteral("/auth/v1/signup"), fixture::json(200, R"({"id":"u1"})"));
        fixture::wait(m.submitAndWait());
        QCOMPARE(m.infoText(), QStringLiteral("Check your inbox and confirm your email, then log in."));
        QCOMPARE(m.mode(), SignInModel::Login);
        QVERIFY(!m.busy());
        // The password outlives the switch to Login, so after confirming the user can submit again
        // without retyping it.
        QCOMPARE(m.password(), QStringLiteral("secret"));
        QCOMPARE(env.haptics->played, QStringList{QStringLiteral("success")});
        QCOMPARE(auth.user(), accounts::AppUser());
    }

    // --- reset sheet ---

    void cloudModeSendsARecoveryLink() {
        AuthService auth(cloud());
        ResetPasswordModel m;
        m.setAuth(&auth);
        m.setEmail(QStringLiteral(" A@B.co"));
        // No local account is registered for this address. In cloud mode the request goes out all
        // the same, and the server decides what to do with it.
        server.enqueue("POST", QStringLiteral("/auth/v1/recover"), fixture::json(200, "{}"));
        fixture::wait(m.sendCodeAndWait());
        QCOMPARE(m.infoText(), QStringLiteral("Check your email for a link to pick a new password."));
        // The mail holds a link and not a code, so the sheet must not move on to the step that
        // asks for one. The title stays that of the first step for the same reason.
        QVERIFY(!m.codeSent());
        QCOMPARE(m.title(), QStringLiteral("Forgot your password?"));
        QVERIFY(env.haptics->played.isEmpty());
    }

    void unknownAddressSendsNothing() {
        AuthService auth(std::nullopt);
        ResetPasswordModel m;
        m.setAuth(&auth);
        m.setEmail(QStringLiteral("nobody@b.co"));
        fixture::wait(m.sendCodeAndWait());
        QCOMPARE(m.errorText(), QStringLiteral("There's no account with that email on this iPhone."));
        // The address is looked up among the accounts on the device before anything is sent, so a
        // missing account costs no request.
        QCOMPARE(requestsTo(sendPath), 0);
    }

    void sendingACodeAndTheResendWait() {
        registerLocal(QStringLiteral("a@b.co"), QStringLiteral("oldpass"));
        QDateTime now = QDateTime::currentDateTimeUtc();
        // The lambda holds now by reference, so moving the variable forward moves the app's clock
        // and the test need not sleep through the wait.
        platform::Clock::setSource([&now] { return now; });
        AuthService auth(std::nullopt);
        ResetPasswordModel m;
        m.setAuth(&auth);
        m.setEmail(QStringLiteral("  A@B.CO "));
        // A route answers every post to this path, which suits a test that sends more than one
        // code; a queued reply is meant for a single request.
        server.route("POST", sendPath, [](const TestHttpsServer::Request &) { return fixture::json(200, "{}"); });

        fixture::wait(m.sendCodeAndWait());
        QVERIFY(m.codeSent());
        QCOMPARE(m.email(), QStringLiteral("a@b.co"));
        QCOMPARE(m.title(), QStringLiteral("Check your email"));
        QCOMPARE(m.subtitle(), QStringLiteral("We sent a 6-digit code to a@b.co. Not there? Check your spam folder."));
        QCOMPARE(m.infoText(), QStringLiteral("Code sent. It works for 15 minutes."));
        QCOMPARE(env.haptics->played, QStringList{QStringLiteral("success")});

        // 29 seconds after the first code is still too early. The refusal is made in the app, so
        // the request count stays at 1.
        now = now.addSecs(29);
        fixture::wait(m.sendCodeAndWait());
        QCOMPARE(m.errorText(), QStringLiteral("Wait a few seconds before asking for a new code."));
        QCOMPARE(requestsTo(sendPath), 1);

        // Now 29 + 2 = 31 seconds have passed since the first code and the resend goes through.
        // The refused attempt in between did not start the wait again.
        now = now.addSecs(2);
        fixture::wait(m.sendCodeAndWait());
        QCOMPARE(m.errorText(), QString());
        QCOMPARE(requestsTo(sendPath), 2);
        // The source refers to the local variable now, so it has to be removed before that
        // variable goes out of scope.
        platform::Clock::setSource({});
    }

    void aFailedSendStaysOnTheFirstStep() {
        registerLocal(QStringLiteral("a@b.co"), QStringLiteral("oldpass"));
        AuthService auth(std::nullopt);
        ResetPasswordModel m;
        m.setAuth(&auth);
        m.setEmail(QStringLiteral("a@b.co"));
        // This service puts its text for the user in "detail", and the sheet shows that text
        // unchanged.
        server.enqueue("POST", sendPath, fixture::json(429, R"({"detail":"Too many codes. Try again in an hour."})"));
        fixture::wait(m.sendCodeAndWait());
        QCOMPARE(m.errorText(), QStringLiteral("Too many codes. Try again in an hour."));
        QVERIFY(!m.codeSent());
        QCOMPARE(env.haptics->played, QStringList{QStringLiteral("warning")});
    }

    void codeDigits_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("groups") << "123 456" << "123456";
        QTest::newRow("dashes and letters") << "12-34-5a6" << "123456";
        // Digits of other scripts are kept as typed and not turned into 0 to 9.
        QTest::newRow("other scripts") << "١٢٣٤٥٦" << "١٢٣٤٥٦";
        // The fraction sign is a number in Unicode though not a decimal digit, so the filter keeps
        // more than digits alone.
        QTest::newRow("fractions are numbers") << "½12" << "½12";
        // The bold digits each take two UTF-16 units, so the filter has to look at whole code
        // points; testing single QChars would drop them.
        QTest::newRow("outside the basic plane") << "𝟏𝟐3" << "𝟏𝟐3";
        QTest::newRow("nothing") << "abc" << "";
    }
    void codeDigits() {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QCOMPARE(ResetPasswordModel::codeDigits(typed), kept);
    }

    void saveChecksThePasswordBeforeTheCode() {
        AuthService auth(std::nullopt);
        ResetPasswordModel m;
        m.setAuth(&auth);
        m.setEmail(QStringLiteral("a@b.co"));
        // Code and password are both wrong at first. The fields are then mended one at a time, so
        // each message shows which check comes next: length, match, then code.
        m.setCode(QStringLiteral("12"));
        m.setPassword(QStringLiteral("12345"));
        m.setConfirm(QStringLiteral("12345"));
        fixture::wait(m.saveAndWait());
        QCOMPARE(m.errorText(), QStringLiteral("Your password needs at least 6 characters."));
        // The confirmation still holds the old five characters, so the length now passes and the
        // match fails.
        m.setPassword(QStringLiteral("123456"));
        fixture::wait(m.saveAndWait());
        QCOMPARE(m.errorText(), QStringLiteral("The passwords don't match."));
        m.setConfirm(QStringLiteral("123456"));
        // Without the space this leaves five digits, one short of the six needed.
        m.setCode(QStringLiteral("12 345"));
        fixture::wait(m.saveAndWait());
        QCOMPARE(m.errorText(), QStringLiteral("Type the 6-digit code from the email."));
        QVERIFY(!m.busy());
        QCOMPARE(requestsTo(verifyPath), 0);
    }

    void aRejectedCodeKeepsTheFields() {
        registerLocal(QStringLiteral("a@b.co"), QStringLiteral("oldpass"));
        AuthService auth(std::nullopt);
        ResetPasswordModel m;
        m.setAuth(&auth);
        m.setEmail(QStringLiteral("a@b.co"));
        m.setCode(QStringLiteral("123 456"));
        m.setPassword(QStringLiteral("newpass"));
        m.setConfirm(QStringLiteral("newpass"));
        server.enqueue("POST", verifyPath, fixture::json(400, R"({"detail":"That code is wrong or expired."})"));
        fixture::wait(m.saveAndWait());
        QCOMPARE(m.errorText(), QStringLiteral("That code is wrong or expired."));
        // The field keeps the space the user typed; only the value sent to the server is reduced
        // to its digits.
        QCOMPARE(m.code(), QStringLiteral("123 456"));
        QCOMPARE(m.password(), QStringLiteral("newpass"));
        // The old password still works, because the local account is changed only after the server
        // has accepted the code.
        QVERIFY(LocalAccounts::login(QStringLiteral("a@b.co"), QStringLiteral("oldpass")));
        QCOMPARE(auth.user(), accounts::AppUser());
    }

    void anAcceptedCodeSetsThePasswordAndSignsIn() {
        registerLocal(QStringLiteral("a@b.co"), QStringLiteral("oldpass"));
        // The id is read with the old password before the reset, so that the check below can prove
        // the reset kept the same account and did not make a new one.
        const QString id = LocalAccounts::login(QStringLiteral("a@b.co"), QStringLiteral("oldpass")).value().id;
        AuthService auth(std::nullopt);
        ResetPasswordModel m;
        m.setAuth(&auth);
        m.setEmail(QStringLiteral("a@b.co"));
        m.setCode(QStringLiteral("123-456"));
        m.setPassword(QStringLiteral("newpass"));
        m.setConfirm(QStringLiteral("newpass"));
        // The spy must be connected before the save, or it would miss the signal.
        QSignalSpy finished(&m, &ResetPasswordModel::finished);
        server.enqueue("POST", verifyPath, fixture::json(200, "{}"));
        fixture::wait(m.saveAndWait());
        QCOMPARE(finished.count(), 1);
        QCOMPARE(auth.userId(), id);
        // The dash typed in 123-456 is gone from the request body: the server gets 123456.
        QCOMPARE(QJsonDocument::fromJson(server.requests().last().body).object().value(QStringLiteral("code")).toString(),
                 QStringLiteral("123456"));
        QVERIFY(LocalAccounts::login(QStringLiteral("a@b.co"), QStringLiteral("newpass")));
    }

    // Closing the sheet does not cancel the check: the password is still changed.
    void closingTheSheetDuringTheCheckStillFinishes() {
        registerLocal(QStringLiteral("a@b.co"), QStringLiteral("oldpass"));
        AuthService auth(std::nullopt);
        // Created on the heap so that the test can destroy the model while its request is still
        // open.
        auto *m = new ResetPasswordModel;
        m->setAuth(&auth);
        m->setEmail(QStringLiteral("a@b.co"));
        m->setCode(QStringLiteral("123456"));
        m->setPassword(QStringLiteral("newpass"));
        m->setConfirm(QStringLiteral("newpass"));
        Reply slow = fixture::json(200, "{}");
        slow.delayMs = 200;
        server.enqueue("POST", verifyPath, slow);
        m->save();
        QVERIFY(m->busy());
        // This second save falls in the busy time and is ignored, which is why one verify request
        // is counted below.
        m->save();
        delete m;
        // The model is gone, so the end of the check can only be seen through auth, which outlives
        // it here.
        QTRY_VERIFY(!auth.userId().isEmpty());
        QCOMPARE(requestsTo(verifyPath), 1);
        QVERIFY(LocalAccounts::login(QStringLiteral("a@b.co"), QStringLiteral("newpass")));
    }
};

// The models need an event loop but no window, so a QCoreApplication is enough. The .moc file is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TstScreenModels)
#include "tst_screenmodels.moc"
