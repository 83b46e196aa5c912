// The sign-in service in local mode and the saved session.
#include "AccountsFixture.h"
#include "accounts/AuthService.h"
#include "accounts/LocalAccounts.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

using namespace accounts;

// Lets an error kind be a column of a data table, for addColumn and QFETCH. The macro has to stand
// outside every namespace.
Q_DECLARE_METATYPE(accounts::AuthError::Kind)

namespace {
// The key under which the tests look straight into the keychain and the settings, without going
// through SessionStore.
const QString session = QStringLiteral("session.v1");
}

// Qt Test runs each private slot as a test, and a slot with the same name plus "_data" supplies
// its rows. The tests build their services with std::nullopt, which means no cloud configuration,
// so accounts live in LocalAccounts and sessions in the in-memory keychain of env. To look at a
// result from the outside, many tests also read those stores directly.
class TstAuthService : public QObject {
    Q_OBJECT
    fixture::Env env;

    // Turns the outcome of a sign-up into the shape login() has, an error or nothing, so that a
    // row can compare the kind. It runs the event loop until the sign-up is done.
    static std::optional<AuthError> registerError(AuthService &auth, const QString &e, const QString &p,
                                                  const QString &c) {
        const auto r = fixture::wait(auth.registerAccount(e, p, c));
        return r ? std::nullopt : std::optional<AuthError>(r.error());
    }

private slots:
    // Runs before every test and again before every data row, so no account, session or setting
    // carries over from one row to the next.
    void init() { env.reset(); }

    void emailCheck_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "ann@example.com" << true;
        QTest::newRow("doubled @ still two pieces") << "ann@@example.com" << true;
        QTest::newRow("@ at the end") << "ann@example.com@" << true;
        QTest::newRow("no @") << "annexample.com" << false;
        QTest::newRow("three pieces") << "a@b@c.com" << false;
        QTest::newRow("no dot in domain") << "ann@example" << false;
        QTest::newRow("domain starts with dot") << "ann@.example.com" << false;
        QTest::newRow("domain ends with dot") << "ann@example.com." << false;
        QTest::newRow("inner space") << "an n@example.com" << false;
        QTest::newRow("tab is not tested") << "an\tn@example.com" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("only @") << "@" << false;
        // No limit on length applies: 100,000 letters before the @ still pass.
        QTest::newRow("huge") << QString(100000, u'a') + "@example.com" << true;
    }
    void emailCheck() {
        QFETCH(QString, email);
        QFETCH(bool, valid);
        QCOMPARE(AuthService::isValidEmail(email), valid);
    }

    // The expected counts are of characters as a reader sees them, not of the QChar units that
    // QString::size() gives.
    void passwordLengthCountsWhatPeopleSee_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("count");
        QTest::newRow("ascii") << "abcdef" << 6;
        // Each of these emoji takes two UTF-16 units, so size() would say 12.
        QTest::newRow("six emoji") << "😀😀😀😀😀😀" << 6;
        // Each family is three emoji held together by two joiners, 8 units in all: 40 units that
        // count as 5.
        QTest::newRow("family emoji is one") << "👨‍👩‍👧👨‍👩‍👧👨‍👩‍👧👨‍👩‍👧👨‍👩‍👧" << 5;
        // A flag is a pair of regional indicator letters, so six code points make three flags.
        QTest::newRow("flags") << "🇳🇱🇧🇪🇫🇷" << 3;
        QTest::newRow("combining marks") << "e\u0301e\u0301e\u0301e\u0301e\u0301" << 5;
        // With no base letter to sit on, the six marks run together into one character.
        QTest::newRow("only combining marks are one") << "\u0301\u0301\u0301\u0301\u0301\u0301" << 1;
    }
    void passwordLengthCountsWhatPeopleSee() {
        QFETCH(QString, password);
        QFETCH(int, count);
        QCOMPARE(AuthService::characterCount(password), count);
    }

    // The first failing check decides the text; nothing is written for a refused input.
    void registerValidatesInOrder_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<accounts::AuthError::Kind>("error");
        // All three fields are wrong here, and the address is the one reported.
        QTest::newRow("bad email before short password") << "nope" << "abc" << "x" << AuthError::InvalidEmail;
        QTest::newRow("five characters") << "a@b.co" << "abcde" << "abcde" << AuthError::WeakPassword;
        // Ten UTF-16 units but five characters: the minimum of six goes by what people see.
        QTest::newRow("five emoji") << "a@b.co" << "😀😀😀😀😀" << "😀😀😀😀😀" << AuthError::WeakPassword;
        // Six characters are enough to pass the length check, so this row gets as far as comparing
        // the two passwords.
        QTest::newRow("mismatch") << "a@b.co" << "abcdef" << "abcdeg" << AuthError::PasswordMismatch;
        QTest::newRow("empty everything") << "" << "" << "" << AuthError::InvalidEmail;
    }
    void registerValidatesInOrder() {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, confirm);
        QFETCH(accounts::AuthError::Kind, error);
        AuthService auth(std::nullopt);
        // Every row of the table has to be a refusal, since the arrow needs an error to be there.
        QCOMPARE(registerError(auth, email, password, confirm)->kind, error);
        // init() removed the data folder, so an accounts file found here could only come from the
        // refused sign-up.
        QVERIFY(!QFile::exists(LocalAccounts::filePath()));
        QCOMPARE(auth.user(), accounts::AppUser());
    }

    void registerNormalisesAndSignsIn() {
        AuthService auth(std::nullopt);
        // The spy has to exist before the sign-up, or the signal counted below would be missed.
        QSignalSpy changed(&auth, &AuthService::userChanged);
        // Canonically equivalent confirmation is the same password.
        const auto r = fixture::wait(auth.registerAccount(QStringLiteral("  Ann@Example.COM \n"),
                                                          QStringLiteral("caf\u00e9123"), QStringLiteral("cafe\u0301123")));
        QVERIFY(r);
        QCOMPARE(r.value(), RegisterOutcome::SignedIn);
        QCOMPARE(changed.count(), 1);
        // The spaces, the line break and the capitals are gone from the address, and the account
        // is found under the same cleaned form.
        QCOMPARE(auth.user().email, QStringLiteral("ann@example.com"));
        QCOMPARE(auth.user().isCloud, false);
        QVERIFY(LocalAccounts::exists(QStringLiteral("ann@example.com")));
        // The session has no refresh token for a local account.
        const QJsonObject saved = QJsonDocument::fromJson(env.keychain->items.value(session)).object();
        QVERIFY(!saved.contains(QStringLiteral("refreshToken")));
        QCOMPARE(saved.value(QStringLiteral("user")).toObject().value(QStringLiteral("id")).toString(), auth.userId());
    }

    // Follows one account through sign-up, logout, failed and successful log-ins and two restarts.
    // The id noted at sign-up must come back each time, as it identifies the user.
    void loginLogoutAndRestart() {
        QString id;
        {
            AuthService auth(std::nullopt);
            QVERIFY(fixture::wait(auth.registerAccount(QStringLiteral("a@b.co"), QStringLiteral("secret"), QStringLiteral("secret"))));
            id = auth.userId();
            auth.logout();
            QCOMPARE(auth.user(), accounts::AppUser());
            // login() gives an error or nothing, so "!" before it means success, the reverse of
            // registerAccount(), whose result is true on success. An empty password is simply a
            // wrong one here; the length rule belongs to sign-up and reset.
            QCOMPARE(fixture::wait(auth.login(QStringLiteral("a@b.co"), QString()))->kind, AuthError::WrongCredentials);
            QCOMPARE(fixture::wait(auth.login(QStringLiteral("a@b.co"), QStringLiteral("wrong")))->kind, AuthError::WrongCredentials);
            // The password is right, but the address has no dot in its domain and is refused
            // before any account is looked up by it.
            QCOMPARE(fixture::wait(auth.login(QStringLiteral("a@b"), QStringLiteral("secret")))->kind, AuthError::InvalidEmail);
            QCOMPARE(auth.user(), accounts::AppUser());
            // The address is cleaned at log-in as it is at sign-up, so the leading space and the
            // capitals still find the account.
            QVERIFY(!fixture::wait(auth.login(QStringLiteral(" A@B.CO"), QStringLiteral("secret"))));
            QCOMPARE(auth.userId(), id);
        }
        // A new start restores the user from the saved session.
        AuthService restarted(std::nullopt);
        // The first service went out of scope above, so this user can only come from what was
        // saved.
        QCOMPARE(restarted.userId(), id);
        restarted.logout();
        // Logging out removes the saved session but leaves the account, so the next start is
        // signed out while a later log-in remains possible.
        QVERIFY(!env.keychain->items.contains(session));
        QVERIFY(LocalAccounts::exists(QStringLiteral("a@b.co")));
        AuthService afterLogout(std::nullopt);
        QCOMPARE(afterLogout.user(), accounts::AppUser());
    }

    // A password's key takes 100,000 rounds to derive: a sign-up and a log-in come back to the
    // event loop meanwhile, and an account reset while its password was derived is matched
    // again, never signed into with the password it had.
    void passwordsAreDerivedWhileTheWindowAnswers() {
        AuthService auth(std::nullopt);
        const QString email = QStringLiteral("a@b.co");
        // A QCoro task starts running at once and gives control back at its first suspension. A
        // task that is not ready here shows that the key is being derived elsewhere and the event
        // loop is free.
        auto registering = auth.registerAccount(email, QStringLiteral("secret"), QStringLiteral("secret"));
        QVERIFY(!registering.isReady());
        // Nobody is signed in until the task has finished.
        QCOMPARE(auth.user(), accounts::AppUser());
        QVERIFY(fixture::wait(std::move(registering)));
        QCOMPARE(auth.user().email, email);
        auth.logout();

        auto loggingIn = auth.login(email, QStringLiteral("secret"));
        QVERIFY(!loggingIn.isReady());
        QVERIFY(!fixture::wait(std::move(loggingIn)));
        QCOMPARE(auth.user().email, email);
        auth.logout();

        auto withOld = auth.login(email, QStringLiteral("secret"));
        // The password changes while the log-in begun with the old one is still pending. A service
        // that matched only against what it read at the start would let "secret" in.
        QVERIFY(LocalAccounts::setPassword(email, QStringLiteral("another")));
        QCOMPARE(fixture::wait(std::move(withOld))->kind, AuthError::WrongCredentials);
        QCOMPARE(auth.user(), accounts::AppUser());
        // The new password works, so the refusal above was about the old password and not about a
        // damaged account.
        QVERIFY(!fixture::wait(auth.login(email, QStringLiteral("another"))));

        auth.logout();
        // The same race for a sign-up: the address is free when it starts and taken by the time
        // the key is ready. It must end in EmailTaken and not replace the account made in between.
        auto twice = auth.registerAccount(QStringLiteral("b@b.co"), QStringLiteral("secret"), QStringLiteral("secret"));
        QVERIFY(LocalAccounts::registerAccount(QStringLiteral("b@b.co"), QStringLiteral("other1")));
        QCOMPARE(fixture::wait(std::move(twice)).error().kind, AuthError::EmailTaken);
        QCOMPARE(auth.user(), accounts::AppUser());
    }

    void hugeFieldsAreKeptWhole() {
        AuthService auth(std::nullopt);
        const QString email = QString(50000, u'a') + QStringLiteral("@example.com");
        // 1 << 20 is 1,048,576 characters. The confirmation spells each one as a letter plus a
        // combining accent, so it is twice as long in UTF-16 units and equal only after
        // normalisation.
        const QString password = QString(1 << 20, u'\u00e9');
        QString decomposed;
        for (int i = 0; i < (1 << 20); ++i)
            decomposed += QStringLiteral("e\u0301");
        QVERIFY(fixture::wait(auth.registerAccount(email, password, decomposed)));
        auth.logout();
        // Leaving off just the last character must fail; if the password were cut at some length
        // before hashing, this log-in would succeed.
        QCOMPARE(fixture::wait(auth.login(email, password.chopped(1)))->kind, AuthError::WrongCredentials);
        QVERIFY(!fixture::wait(auth.login(email, password)));
        QCOMPARE(auth.user().email, email);
    }

    void userChangedOnlyOnRealChanges() {
        AuthService auth(std::nullopt);
        QSignalSpy changed(&auth, &AuthService::userChanged);
        // Nobody was signed in, so logging out changes nothing and must stay silent.
        auth.logout();
        QCOMPARE(changed.count(), 0);
        fixture::wait(auth.registerAccount(QStringLiteral("a@b.co"), QStringLiteral("secret"), QStringLiteral("secret")));
        // Logging in as the user who is already signed in is no change either: the one signal
        // counted below is the sign-up's.
        fixture::wait(auth.login(QStringLiteral("a@b.co"), QStringLiteral("secret")));
        QCOMPARE(changed.count(), 1);
    }

    void resetPasswordChecksAndSignsIn() {
        AuthService auth(std::nullopt);
        fixture::wait(auth.registerAccount(QStringLiteral("a@b.co"), QStringLiteral("secret"), QStringLiteral("secret")));
        const QString id = auth.userId();
        auth.logout();
        // As at sign-up, the length is checked before the confirmation. Unlike the other calls,
        // resetPassword() answers directly and needs no wait().
        QCOMPARE(auth.resetPassword(QStringLiteral("a@b.co"), QStringLiteral("12345"), QStringLiteral("12345"))->kind, AuthError::WeakPassword);
        QCOMPARE(auth.resetPassword(QStringLiteral("a@b.co"), QStringLiteral("123456"), QStringLiteral("654321"))->kind, AuthError::PasswordMismatch);
        // The address is well formed but has no account. The text is compared word for word, so a
        // change of wording has to be made here too.
        QCOMPARE(auth.resetPassword(QStringLiteral("x@b.co"), QStringLiteral("123456"), QStringLiteral("123456"))->description(),
                 QStringLiteral("There's no account with that email on this iPhone."));
        // None of the three refusals may sign anyone in.
        QCOMPARE(auth.user(), accounts::AppUser());
        QVERIFY(!auth.resetPassword(QStringLiteral(" A@b.co "), QStringLiteral("123456"), QStringLiteral("123456")));
        // A reset keeps the account and its id, so the user's data stays theirs.
        QCOMPARE(auth.userId(), id);
        // Asks the account store itself, which shows that the new password was saved and not
        // merely accepted for this session.
        QVERIFY(LocalAccounts::login(QStringLiteral("a@b.co"), QStringLiteral("123456")));
    }

    void cloudResetWithoutConfigurationSendsNothing() {
        AuthService auth(std::nullopt);
        QVERIFY(!fixture::wait(auth.sendCloudReset(QStringLiteral("a@b.co"))));
    }

    // --- the saved session ---

    // A keyring locked at start: the app opens signed out at once, and the saved session signs
    // its user in once the user unlocks; someone who signed in meanwhile stays signed in.
    void savedSessionFollowsAnUnlock_data() {
        QTest::addColumn<bool>("signInMeanwhile");
        QTest::newRow("unlocked first") << false;
        QTest::newRow("signed in before unlocking") << true;
    }
    void savedSessionFollowsAnUnlock() {
        QFETCH(bool, signInMeanwhile);
        const AppUser saved{QStringLiteral("local-saved"), QStringLiteral("saved@b.co"), false};
        // This session must be in place before the service is made, since the service is expected
        // to pick it up after the unlock.
        SessionStore::save(saved, std::nullopt);
        // An accounts table of its own: a sign-up waits for nothing it cannot read.
        QVERIFY(LocalAccounts::registerAccount(QStringLiteral("first@b.co"), QStringLiteral("secret")));
        // What was saved above has to have reached the keychain before it is locked, so the flush
        // comes first.
        platform::Keychain::flush();
        env.keychain->locked = true;
        AuthService auth(std::nullopt);
        QCOMPARE(auth.userId(), QString());
        QString expected = saved.id;
        if (signInMeanwhile) {
            QVERIFY(fixture::wait(auth.registerAccount(QStringLiteral("new@b.co"), QStringLiteral("secret"),
                                                       QStringLiteral("secret"))));
            expected = auth.userId();
            // Were the two ids equal, the final comparison could not tell who is signed in.
            QVERIFY(expected != saved.id);
        }
        // Created after the sign-up, so that its signal is not counted; from here on only the
        // effect of the unlock shows.
        QSignalSpy changed(&auth, &AuthService::userChanged);
        // Heard after the service's own handler: the unlocked keyring's answer for the session.
        QSignalSpy answered(platform::Keychain::events(), &platform::KeychainEvents::answered);
        env.keychain->unlock();
        // Keeps the event loop running until the answer for the session's key has come. Answers
        // for other keys may arrive as well, so the whole list is searched.
        QTRY_VERIFY(std::any_of(answered.cbegin(), answered.cend(),
                                [](const QList<QVariant> &args) { return args.first().toString() == QLatin1String(SessionStore::key); }));
        QCOMPARE(auth.userId(), expected);
        // The unlock signs the saved user in, one change; when someone else has signed in
        // meanwhile, it must change nothing.
        QCOMPARE(changed.size(), signInMeanwhile ? 0 : 1);
        // The sign-in made while the keyring was locked reached it once unlocked.
        QCOMPARE(SessionStore::peek().user->id, expected);
    }

    void sessionFallsBackToSettingsWhenTheKeychainFails() {
        env.keychain->failWrites = true;
        const AppUser user{QStringLiteral("cloud-1"), QStringLiteral("a@b.co"), true};
        SessionStore::save(user, QStringLiteral("refresh-secret"));
        const auto copy = platform::SettingsStore::standard().dataValue(session);
        QVERIFY(copy);
        // The settings copy holds the user but never the refresh token, which belongs in the
        // keychain alone.
        QVERIFY(!copy->contains("refresh-secret"));
        // With no item in the keychain, peek() answers from the settings copy.
        QCOMPARE(SessionStore::peek().user, user);

        // Once the keychain works again the settings copy goes, so it cannot outlive the
        // session it belonged to.
        env.keychain->failWrites = false;
        const AppUser other{QStringLiteral("local-2"), QStringLiteral("c@b.co"), false};
        SessionStore::save(other, std::nullopt);
        QVERIFY(!platform::SettingsStore::standard().contains(session));
        // Taking the new item out of the keychain leaves the settings as the only other source. If
        // the old copy were still there, the user "cloud-1" would come back.
        env.keychain->items.remove(session);
        QCOMPARE(SessionStore::peek().user, std::nullopt);
    }

    // Each row is a keychain item that has to read as no session at all. A missing or mistyped
    // field is not filled in with a default.
    void unreadableSessionsReadAsSignedOut_data() {
        QTest::addColumn<QByteArray>("keychain");
        QTest::newRow("not json") << QByteArray("garbage");
        QTest::newRow("user lacks isCloud") << QByteArray(R"({"user":{"id":"x","email":"a@b.co"}})");
        QTest::newRow("isCloud is a string") << QByteArray(R"({"user":{"id":"x","email":"a@b.co","isCloud":"no"}})");
        QTest::newRow("no user") << QByteArray(R"({"refreshToken":"t"})");
        // A well-formed user whose id is the name of the parent folder; as a folder name it would
        // lead out of the users folder, so it is refused.
        QTest::newRow("id escapes the users folder") << QByteArray(R"({"user":{"id":"..","email":"a@b.co","isCloud":true}})");
    }
    void unreadableSessionsReadAsSignedOut() {
        QFETCH(QByteArray, keychain);
        // A good settings copy is not used while the keychain holds an item.
        platform::SettingsStore::standard().setValue(session, SessionStore::encode({QStringLiteral("y"), QStringLiteral("c@d.co"), false}, std::nullopt));
        env.keychain->items.insert(session, keychain);
        AuthService auth(std::nullopt);
        QCOMPARE(auth.user(), accounts::AppUser());
    }

    // A session saved by an earlier version, written by Qt's writer with the address cut
    // inside an emoji (a lone surrogate escape): its user is signed in from the keychain item
    // and from the settings copy alike, the cut half as U+FFFD. (The fixture was written with
    // QJsonDocument::toJson.)
    void aSessionWithATextCutInsideAnEmojiSignsIn() {
        QFile fixture(QFINDTESTDATA("data/session-cut-inside-emoji.json"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        const QByteArray saved = fixture.readAll();
        // Makes sure the file still holds the lone surrogate as an escape; if an editor had
        // rewritten it, the test would pass without testing anything.
        QVERIFY(saved.contains("\\ud83d@"));
        accounts::AppUser expected;
        expected.id = QStringLiteral("local-7C9E6679-7425-40DE-944B-E07FC1F90AE7");
        expected.email = QStringLiteral("tom\uFFFD@example.com");
        expected.isCloud = false;
        for (const bool inKeychain : {true, false}) {
            // init() ran once for the whole test, not for each turn of this loop. Without a reset
            // the keychain item of the first turn would answer in the second, and the settings
            // copy would go untested.
            env.reset();
            if (inKeychain)
                env.keychain->items.insert(session, saved);
            else
                platform::SettingsStore::standard().setValue(session, saved);
            AuthService auth(std::nullopt);
            QTRY_COMPARE(auth.user(), expected);
        }
    }

    void sessionReadsANullRefreshTokenAsAbsent() {
        env.keychain->items.insert(session, R"({"user":{"id":"x","email":"a@b.co","isCloud":false},"refreshToken":null})");
        // Reading the id shows that a null token does not spoil the rest of the session.
        QCOMPARE(SessionStore::peek().user->id, QStringLiteral("x"));
    }
};

// Gives the tests a core application without a window system: enough for the event loop that
// wait() and the QTRY checks need.
QTEST_GUILESS_MAIN(TstAuthService)
#include "tst_authservice.moc"
