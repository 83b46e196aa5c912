// A keyring that takes five seconds over every answer (one waiting for its password, say):
// the window's thread goes on handling its events throughout sign-in, the session's save and a
// document's load from its keychain copy, and each answer lands once it comes. No clock
// decides anything here: an event posted while a request waits must run before its answer.
#include "accounts/AuthService.h"
#include "accounts/LocalAccounts.h"
#include "accounts/SignInModel.h"
#include "platform/secrets/Keychain.h"
#include "platform/settings/Settings.h"
#include "problems/ProblemStore.h"
#include "support/InMemoryKeychain.h"
#include "support/SettingsReset.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

using namespace accounts;

namespace {
constexpr int answerMs = 5000;
constexpr int patienceMs = 60000;  // a slow machine's, for answers queued behind each other

// Whether an event posted now is handled before `pending()` stops being true.
template <typename Pending>
bool servedWhile(Pending pending) {
    bool served = false;
    QTimer::singleShot(0, [&] { served = true; });
    return QTest::qWaitFor([&] { return served; }, patienceMs) && pending();
}
}  // namespace

class TstSlowKeyring : public QObject {
    Q_OBJECT

private slots:
    void init() {
        QStandardPaths::setTestModeEnabled(true);
        testsupport::emptySettings(platform::SettingsStore::standard());
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
    }
    void cleanup() { platform::Keychain::setBackend(nullptr); }

    void windowKeepsServingWhileTheKeyringWaits() {
        // A returning user: their account file, a saved session and their problems' copy in
        // the keyring (the problems file itself is gone).
        auto fast = std::make_shared<platform::InMemoryKeychain>();
        platform::Keychain::setBackend(fast);
        const QString email = QStringLiteral("ann@example.com"), password = QStringLiteral("secret1");
        const auto ann = LocalAccounts::registerAccount(email, password);
        QVERIFY(ann);
        const QString copyAccount = QStringLiteral("backup.problems.") + ann.value().id;
        {
            problems::ProblemStore store(ann.value().id);
            store.addSection(QStringLiteral("From the copy"));
            QVERIFY(QFile::remove(QDir(store.folder()).filePath(QStringLiteral("data.json"))));
        }
        platform::Keychain::flush();
        auto slow = std::make_shared<platform::InMemoryKeychain>();
        slow->items = fast->items;
        const QString session = QString::fromLatin1(SessionStore::key);
        slow->items.insert(session, SessionStore::encode(ann.value(), QStringLiteral("earlier token")));
        slow->answerAfterMs = answerMs;
        platform::Keychain::setBackend(slow);
        const QByteArray copy = slow->items.value(copyAccount);
        QVERIFY(!copy.isEmpty());

        // The start: the sign-in screen, on "Log in", saying it waits for the keyring.
        AuthService auth(std::nullopt);
        SignInModel signIn;
        signIn.setAuth(&auth);
        QVERIFY(auth.waitingForKeyring());
        QVERIFY(signIn.loginMode());
        QVERIFY(!signIn.keyringText().isEmpty());
        QVERIFY(servedWhile([&] { return auth.waitingForKeyring(); }));

        // Signing in meanwhile: the session's save waits for the keyring, the window does not.
        signIn.setEmail(email);
        signIn.setPassword(password);
        QCoro::waitFor(signIn.submitAndWait());
        QCOMPARE(auth.userId(), ann.value().id);
        const QByteArray before = slow->items.value(session);
        QVERIFY(servedWhile([&] { return slow->items.value(session) == before; }));

        // The signed-in user's problems: the file is gone, the copy still being read.
        problems::ProblemStore store(ann.value().id);
        QVERIFY(store.data().sections.isEmpty());
        QVERIFY(servedWhile([&] { return store.data().sections.isEmpty(); }));

        // Every answer lands once it comes.
        QTRY_VERIFY_WITH_TIMEOUT(!store.data().sections.isEmpty(), patienceMs);
        QCOMPARE(store.data().sections.constFirst().name, QStringLiteral("From the copy"));
        QVERIFY(!auth.waitingForKeyring());
        QCOMPARE(auth.userId(), ann.value().id);
        QTRY_COMPARE_WITH_TIMEOUT(slow->items.value(session), SessionStore::encode(ann.value(), std::nullopt), patienceMs);
        QCOMPARE(slow->items.value(copyAccount), copy);
    }
};

QTEST_GUILESS_MAIN(TstSlowKeyring)
#include "tst_slowkeyring.moc"
