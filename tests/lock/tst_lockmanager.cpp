// The lock manager against fake Screen Time services, and the app's own access dialog.
#include "lock/LockManager.h"
#include "lock/ScreenTimeFakes.h"
#include "lock/ShieldController.h"
#include "lockrules/LockLogic.h"
#include "lockrules/LockTestEnv.h"
#include "platform/secrets/Keychain.h"
#include "platform/time/Clock.h"
#include "support/InMemoryKeychain.h"
#include "platform/desktop/Notifications.h"
#include "support/PlatformRecorders.h"
#include "platform/data/UserFolder.h"
#include "support/QmlTestHost.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

using namespace lock;
using locktest::local;
using locktest::FakeActivity;
using locktest::FakeAuthorization;
using locktest::FakeStore;
namespace LockSettings = lockrules::LockSettings;

namespace {

// Runs a task to its end on the event loop.
template <typename T>
T await(QCoro::Task<T> task) {
    // The callback fills this optional from the event loop, so an empty value means that the task
    // has not finished yet.
    std::optional<T> result;
    QCoro::connect(std::move(task), qApp, [&result](T v) { result = v; });
    // QTRY_VERIFY contains a bare return on failure, which a function returning T cannot hold, so
    // the lambda takes it. After a timeout the failure is recorded and the function still goes on,
    // handing back a default T instead of a result.
    [&] { QTRY_VERIFY(result.has_value()); }();
    return result.value_or(T{});
}

}  // namespace

// Drives LockManager with fakes that the test also holds, so a test can script what a service
// answers and afterwards read what it was told. Folder, QML host and clock source are set up once
// per process; fakes, settings and the time are renewed before each test. Most tests store
// settings first, then build the manager, move the time and call refresh().
class TstLockManager : public QObject {
    Q_OBJECT
    std::unique_ptr<locktest::IsolatedHome> home;
    std::shared_ptr<FakeAuthorization> auth;
    std::shared_ptr<FakeStore> store;
    std::shared_ptr<FakeActivity> activity;
    std::shared_ptr<platform::InMemoryKeychain> keychain;
    std::shared_ptr<platform::RecordingNotificationCenter> notifications;
    // The time that the platform clock reports. Assigning it moves the clock at once, but a
    // manager's stored state follows when it next evaluates the lock, for example in refresh().
    QDateTime now;
    QmlTestHost host{QStringLiteral("qrc:/Brimlow/Lock/")};
    // The access dialog's, kept until cleanup() has closed the dialog.
    std::unique_ptr<DialogAuthorizationCenter> prompt;

    // The manager gets the same fake objects that the fixture holds, so changing auth, store or
    // activity later also affects a manager that already exists. The two arguments decide whether
    // the full lock is available; both must be true for that.
    LockServices services(bool extension = true, bool entitlement = true) {
        LockServices s;
        s.authorization = auth;
        s.managedSettings = store;
        s.deviceActivity = activity;
        s.extensionsPresent = [extension] { return extension; };
        s.hasFamilyControls = [entitlement] { return entitlement; };
        return s;
    }

    // Installed long ago, strong lock on and access granted: the full lock is in force.
    std::unique_ptr<LockManager> fullLockManager() {
        // Settings and access must be in place before the manager is built, because its
        // constructor already reads them and the check below expects the full lock straight away.
        // A start in January lies well before the test's March dates, so the grace for a fresh
        // installation does not apply.
        LockSettings::setEnabledAt(local("2026-01-01 09:00:00"));
        LockSettings::setFlag(LockSettings::strongKey, true);
        auth->current = AuthorizationStatus::Approved;
        auto m = std::make_unique<LockManager>(services());
        // QVERIFY returns nothing on failure, so it sits in a lambda here. A failure is recorded,
        // but the caller still receives the manager.
        [&] { QVERIFY(m->fullLock()); }();
        return m;
    }

private slots:
    void initTestCase() {
        home = locktest::setUpProcess();
        host.setUpProcess(this);
        // The lambda reads the member at each call, so this one registration also serves the later
        // tests, whose init() assigns a new time.
        platform::Clock::setSource([this] { return now; });
    }
    void init() {
        // Settings outlive a single test within the process. Without this, an enabledAt or strong
        // lock flag left by one test would turn the next test's first start into a continued one.
        locktest::clearLockSettings();
        now = local("2026-03-10 12:00:00");
        auth = std::make_shared<FakeAuthorization>();
        store = std::make_shared<FakeStore>();
        activity = std::make_shared<FakeActivity>();
        keychain = std::make_shared<platform::InMemoryKeychain>();
        platform::Keychain::setBackend(keychain);
        notifications = std::make_shared<platform::RecordingNotificationCenter>();
        platform::NotificationCenter::setCurrent(notifications);
    }
    void cleanup() {
        host.finish();
        prompt.reset();
        // The keychain backend and the notification centre are process-wide, so the fakes are
        // taken out again instead of staying installed between tests.
        platform::Keychain::setBackend(nullptr);
        platform::NotificationCenter::setCurrent(nullptr);
    }

    // With no stored enabledAt and no backup, the constructor treats this as a first start: it
    // records the current time, removes the leftover override flags, writes a backup and asks for
    // notification permission. The three values set first show that old overrides do not survive a
    // new installation.
    void firstStart() {
        LockSettings::setFlag(LockSettings::bypassKey, true);
        LockSettings::setFlag(LockSettings::forceLockKey, true);
        platform::SettingsStore::standard().setValue(QStringLiteral("admin.unlocked"), true);
        LockManager m(services());
        QCOMPARE(LockSettings::enabledAt(), now);
        QVERIFY(!LockSettings::flag(LockSettings::bypassKey));
        QVERIFY(!LockSettings::flag(LockSettings::forceLockKey));
        QVERIFY(!platform::SettingsStore::standard().contains(QStringLiteral("admin.unlocked")));
        QVERIFY(!m.isLocked());      // the running period is free
        QVERIFY(!m.adminBypass());
        QVERIFY(keychain->items.contains(QStringLiteral("backup.lock")));
        QCOMPARE(notifications->authorizationRequests, 1);
        QCOMPARE(notifications->requests.size(), 8);  // today's 17:00 already locks
        auto *timer = m.findChild<QTimer *>(QStringLiteral("lockRefreshTimer"));
        QVERIFY(timer && timer->isActive());
        // The interval is in milliseconds, so the manager looks at the clock again every 20
        // seconds.
        QCOMPARE(timer->interval(), 20000);
    }

    // A fresh installation continues the earlier lock from the keychain copy.
    void startRestoresTheBackup() {
        // The backup counts seconds from the start of 2001 in UTC. 790000000 seconds are 9143 days
        // and 44800 seconds, which gives 13 January 2026, 12:26:40 UTC. That is before the test's
        // date in March, so the restored lock has been running for weeks.
        keychain->items.insert(QStringLiteral("backup.lock"),
                               R"({"enabledAt": 790000000, "strongLock": true})");
        // Without the extension there is no full lock, which shows that restoring the strong lock
        // flag and computing isLocked() do not depend on it.
        LockManager m(services(false));
        QCOMPARE(LockSettings::enabledAt(), QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC).addSecs(790000000));
        QVERIFY(m.strongLock());
        QVERIFY(m.isLocked());  // 12:00: yesterday's period is unpaid
    }

    // Each row removes one of the two requirements, so each is shown to be enough by itself to
    // make the full lock unavailable.
    void withoutFullLock_data() {
        QTest::addColumn<bool>("extension");
        QTest::addColumn<bool>("entitlement");
        QTest::newRow("no extension") << false << true;
        QTest::newRow("no entitlement") << true << false;
    }
    void withoutFullLock() {
        QFETCH(bool, extension);
        QFETCH(bool, entitlement);
        // The selection is stored before the manager exists, yet the manager reports an empty one
        // below, since a selection has no use without the full lock.
        LockSettings::setAllowedSelection({{"calc"}, {}, {}});
        LockSettings::setEnabledAt(local("2026-01-01 09:00:00"));
        now = local("2026-03-10 18:00:00");
        LockManager m(services(extension, entitlement));
        QVERIFY(!m.fullLockAvailable());
        QCOMPARE(m.allowedSelection(), lockrules::ActivitySelection{});
        QVERIFY(m.isLocked());
        // Switching on still succeeds and saves the flag, but no access is requested, because
        // there is no full lock that would need it.
        QVERIFY(await(m.enableStrongLock()));
        QCOMPARE(auth->requests, 0);
        QVERIFY(m.strongLock());
        QVERIFY(LockSettings::flag(LockSettings::strongKey));
        m.refresh();
        // Both counters only add up, so a sum of zero proves that the store was neither shielded
        // nor cleared, not even by the constructor.
        QCOMPARE(store->applies + store->clears, 0);
        QCOMPARE(activity->starts, 0);
    }

    void authorizationFailures_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("Don't Allow") << int(AuthorizationError::Canceled)
            << "You tapped Don't Allow. The full lock needs Screen Time access — tap Allow access.";
        QTest::newRow("restricted") << int(AuthorizationError::Restricted) << "Screen Time is restricted on this phone.";
        QTest::newRow("other") << int(AuthorizationError::Other) << "iOS refused Screen Time access: The disk is full.";
    }
    void authorizationFailures() {
        QFETCH(int, kind);
        QFETCH(QString, text);
        // Every row passes the same message, but just the "other" row expects it in its text. The
        // other two kinds have fixed sentences.
        auth->failure = AuthorizationError{AuthorizationError::Kind(kind), QStringLiteral("The disk is full.")};
        auth->current = AuthorizationStatus::Denied;  // access was refused before
        LockSettings::setFlag(LockSettings::strongKey, true);
        LockManager m(services());
        QVERIFY(m.fullLockAvailable());
        QCOMPARE(m.screenTimeKind(), LockManager::Denied);
        QVERIFY(!m.fullLock());
        QCOMPARE(store->applies + store->clears, 0);  // not in force: the store is left alone
        QCOMPARE(activity->starts, 0);
        m.disableStrongLock();  // a denied strong lock can still be switched off
        QVERIFY(!m.strongLock());
        // A failed request returns false, leaves the strong lock off and changes the kind from
        // Denied to Failed. The kind therefore tells an old refusal apart from a request that has
        // just gone wrong.
        QVERIFY(!await(m.enableStrongLock()));
        QCOMPARE(auth->requests, 1);
        QCOMPARE(m.screenTimeKind(), LockManager::Failed);
        QCOMPARE(m.screenTimeFailure(), text);
        QVERIFY(!m.strongLock());
        QVERIFY(!LockSettings::flag(LockSettings::strongKey));
        // The text stays through refreshes until the next request.
        m.refresh();
        QCOMPARE(m.screenTimeFailure(), text);
        // Once the fake stops failing, the same call asks again and succeeds, so an earlier
        // failure does not block another try.
        auth->failure.reset();
        QVERIFY(await(m.enableStrongLock()));
        QCOMPARE(m.screenTimeKind(), LockManager::Approved);
        QVERIFY(m.fullLock());
    }

    // When access is already granted, enabling skips the request and goes straight to the daily
    // schedule, which starts at 17:00, the hour at which the lock begins.
    void approvedAccessDoesNotAsk() {
        auth->current = AuthorizationStatus::Approved;
        LockManager m(services());
        QCOMPARE(m.screenTimeKind(), LockManager::Approved);
        QVERIFY(await(m.enableStrongLock()));
        QCOMPARE(auth->requests, 0);
        QCOMPARE(activity->all.value(QStringLiteral("dailyLock")), (DeviceActivitySchedule{17, 0, 18, 0, true}));
        QVERIFY(m.lastError().isEmpty());
    }

    void failingScheduleKeepsTheLock() {
        // Set before the manager is built, because the constructor already tries to schedule the
        // lock when strong lock is on and access is granted.
        activity->failure = QStringLiteral("Too many schedules.");
        auto m = fullLockManager();
        QCOMPARE(m->lastError(), QStringLiteral("Couldn't schedule the daily lock: Too many schedules."));
        QVERIFY(m->strongLock());
        activity->failure.reset();
        // Enabling succeeds now, but the message of the earlier failure is still there afterwards.
        // A non-empty lastError() therefore does not mean that the latest call failed.
        QVERIFY(await(m->enableStrongLock()));
        QCOMPARE(m->lastError(), QStringLiteral("Couldn't schedule the daily lock: Too many schedules."));
        now = local("2026-03-10 17:00:00");
        // The shield is put up by refresh() from the clock, so it works even though no schedule
        // could be registered.
        m->refresh();
        QVERIFY(store->settings.shieldAllCategories);
    }

    // Under the full lock the store follows the rule at every refresh.
    void shieldFollowsTheClock() {
        LockSettings::setAllowedSelection({{"somtoday", "calculator"}, {"education"}, {"school.example"}});
        now = local("2026-03-10 16:59:59");
        // Crediting the period that began on 9 March at 17:00 keeps the phone free until the next
        // one begins. At 16:59:59 that credit still holds; one second later a new, unpaid period
        // starts.
        LockSettings::setCreditedLockStart(local("2026-03-09 17:00:00"));
        auto m = fullLockManager();
        QVERIFY(!m->isLocked());
        QVERIFY(store->settings.isEmpty());
        // An empty store alone would also be true of one that was not touched. The counter shows
        // that the manager really clears it while the lock is off.
        QVERIFY(store->clears > 0);

        now = local("2026-03-10 17:00:00");
        m->refresh();
        QVERIFY(m->isLocked());
        QVERIFY(store->settings.shieldAllCategories);
        QCOMPARE(store->settings.exceptApplications, (QStringList{"somtoday", "calculator"}));
        QVERIFY(store->settings.webFilterAuto);
        QCOMPARE(store->settings.blockedDomains, ShieldController::blockedSites());
        QCOMPARE(store->settings.blockedDomains.size(), 20);
        // The allowed domain school.example does not appear here: the web filter gets no
        // exceptions from the selection.
        QVERIFY(store->settings.webFilterExceptions.isEmpty());
        QVERIFY(store->settings.denyAppRemoval);

        // New always-open apps while locked: re-applied at once.
        m->setAllowedSelection({{"somtoday"}, {}, {}});
        QCOMPARE(store->settings.exceptApplications, QStringList{"somtoday"});
        QCOMPARE(LockSettings::allowedSelection().applicationTokens, QStringList{"somtoday"});

        now = local("2026-03-10 17:30:00");
        // Completing at 17:30 credits the period that began at 17:00. The refresh() that follows
        // reads the credit and empties the store, so the lock ends long before the next period.
        lockrules::LockLogic::creditCompletion(now);
        m->refresh();
        QVERIFY(!m->isLocked());
        QVERIFY(store->settings.isEmpty());
    }

    void changeSignalsOnlyOnChange() {
        LockSettings::setEnabledAt(local("2026-01-01 09:00:00"));
        LockSettings::setCreditedLockStart(local("2026-03-09 17:00:00"));
        now = local("2026-03-10 16:00:00");
        LockManager m(services(false));
        // The spies are attached after construction, so whatever the constructor emits is not
        // counted. refreshed() comes with each refresh() call, while the other two signals come
        // when their value differs from the one before.
        QSignalSpy locked(&m, &LockManager::isLockedChanged);
        QSignalSpy bypass(&m, &LockManager::adminBypassChanged);
        QSignalSpy refreshed(&m, &LockManager::refreshed);
        m.refresh();
        m.refresh();
        QCOMPARE(locked.count(), 0);
        QCOMPARE(refreshed.count(), 2);
        now = local("2026-03-10 17:00:00");
        m.refresh();
        m.refresh();
        QCOMPARE(locked.count(), 1);
        QVERIFY(m.isLocked());
        LockSettings::setFlag(LockSettings::bypassKey, true);
        m.refresh();
        m.refresh();
        QCOMPARE(bypass.count(), 1);
        // The bypass changes two values at once: adminBypass becomes true and isLocked falls back
        // to false. That makes the second lock change, after the one at 17:00.
        QCOMPARE(locked.count(), 2);
        QVERIFY(m.adminBypass());
        QVERIFY(!m.isLocked());
        // Three pairs of refresh() calls give six signals, whether or not anything changed.
        QCOMPARE(refreshed.count(), 6);
    }

    // The lock may have begun since the last refresh: switching off is refused all the same.
    void disableWhileLocked() {
        LockSettings::setCreditedLockStart(local("2026-03-09 17:00:00"));
        now = local("2026-03-10 16:59:50");
        auto m = fullLockManager();
        QVERIFY(!m->isLocked());
        // The constructor has already cleared the store while the lock was off, so the count is
        // remembered and compared, not expected to be zero.
        const int clears = store->clears;
        now = local("2026-03-10 17:00:05");  // no refresh in between
        // The manager's last known state is still "free" here. disableStrongLock() has to evaluate
        // the clock itself, or the 15 seconds across 17:00 would be a gap in which the lock could
        // be switched off.
        m->disableStrongLock();
        QVERIFY(m->strongLock());
        QVERIFY(LockSettings::flag(LockSettings::strongKey));
        QVERIFY(activity->all.contains(QStringLiteral("dailyLock")));
        QCOMPARE(store->clears, clears);
        // The refused call also brings the state and the shield up to date, although the test did
        // not call refresh().
        QVERIFY(m->isLocked());
        QVERIFY(store->settings.shieldAllCategories);
    }

    void disableWhileFree() {
        // Today's 17:00 period is already credited, so at 18:00 the phone is free and switching
        // off is allowed.
        LockSettings::setCreditedLockStart(local("2026-03-10 17:00:00"));
        now = local("2026-03-10 18:00:00");
        auto m = fullLockManager();
        QSignalSpy full(m.get(), &LockManager::fullLockChanged);
        // The store is empty while the phone is free, so one setting is put in by hand. Finding it
        // gone afterwards proves that switching off clears the store.
        store->settings.denyAppRemoval = true;
        m->disableStrongLock();
        QVERIFY(!m->strongLock());
        QVERIFY(!LockSettings::flag(LockSettings::strongKey));
        QVERIFY(!activity->all.contains(QStringLiteral("dailyLock")));
        QVERIFY(store->settings.isEmpty());
        QCOMPARE(full.count(), 1);
        // The keychain copy must follow too. It is what a fresh installation restores, so an old
        // true there would bring the strong lock back after it was switched off.
        const auto saved = QJsonDocument::fromJson(keychain->items.value(QStringLiteral("backup.lock"))).object();
        QCOMPARE(saved.value(QStringLiteral("strongLock")), QJsonValue(false));
    }

    // A part with a count of zero is left out, one takes the singular, and the separator appears
    // when both parts are present. With nothing chosen, the text is an invitation to pick apps.
    void allowSummary_data() {
        QTest::addColumn<int>("apps");
        QTest::addColumn<int>("categories");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0 << 0 << "Pick Somtoday, Calculator & other school apps";
        QTest::newRow("one app") << 1 << 0 << "1 app";
        QTest::newRow("apps and a category") << 3 << 1 << "3 apps · 1 category";
        QTest::newRow("one app, two categories") << 1 << 2 << "1 app · 2 categories";
        QTest::newRow("categories alone") << 0 << 2 << "2 categories";
    }
    void allowSummary() {
        QFETCH(int, apps);
        QFETCH(int, categories);
        QFETCH(QString, text);
        lockrules::ActivitySelection s;
        for (int i = 0; i < apps; ++i)
            s.applicationTokens.append(QString::number(i));
        for (int i = 0; i < categories; ++i)
            s.categoryTokens.append(QString::number(i));
        // A web domain is in the selection for each row, even "none", so the rows also show that
        // domains do not count towards the summary.
        s.webDomainTokens = {QStringLiteral("ignored.example")};
        QCOMPARE(LockManager::allowSummary(s), text);
    }

    void lockTimeText() {
        LockManager m(services(false));
        // The same manager gives a different text after each change of the default locale, so the
        // text is built when asked for and not kept from construction.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        QCOMPARE(m.lockTimeText(), QStringLiteral("17:00"));
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // Just the start is compared, because the AM/PM marker and the space before it come from
        // Qt's locale data and can differ between Qt versions.
        QVERIFY(m.lockTimeText().startsWith(QStringLiteral("5:00")));
        // Qt's own short format for the C locale carries seconds; the lock time never does.
        QLocale::setDefault(QLocale::c());
        QCOMPARE(m.lockTimeText(), QStringLiteral("17:00"));
    }

    // The real authorisation asks through the app's dialog and remembers the answer.
    void dialogAuthorization() {
        const QString file = home->path() + QStringLiteral("/auth/authorization.json");
        prompt = std::make_unique<DialogAuthorizationCenter>(file);
        DialogAuthorizationCenter &center = *prompt;
        QCOMPARE(center.status(), AuthorizationStatus::NotDetermined);

        // Without a window there is nobody to ask.
        auto noWindow = await(center.requestAuthorization().then([](auto e) { return e ? int(e->kind) : -1; }));
        QCOMPARE(noWindow, int(AuthorizationError::Other));

        // The dialog receives the centre as its prompt and follows its pending state: hidden at
        // first, visible while a request waits, hidden again once answered.
        QQuickItem *dialog = host.show(QStringLiteral("ScreenTimeAccessDialog.qml"),
                                       {{QStringLiteral("prompt"), QVariant::fromValue<QObject *>(&center)}});
        QVERIFY(dialog);
        QVERIFY(!dialog->isVisible());

        auto tap = [this](const char *name) {
            // A failed QVERIFY2 leaves this lambda, not the test itself, so after a missing button
            // the test runs on until a later check fails.
            QQuickItem *button = host.waitFor(QLatin1String(name));
            QVERIFY2(button, name);
            host.tap(button);
        };

        // Empty means no reply yet, -1 means granted without an error, and other values are the
        // kind of the error.
        std::optional<int> answer;
        // await() cannot be used here. It would wait for an answer before the test had a chance to
        // tap the button that gives it.
        QCoro::connect(center.requestAuthorization(), &center, [&answer](auto e) { answer = e ? int(e->kind) : -1; });
        QVERIFY(center.pending());
        QVERIFY(dialog->isVisible());
        tap("dontAllowButton");
        QTRY_COMPARE(answer, std::optional<int>(int(AuthorizationError::Canceled)));
        QVERIFY(!dialog->isVisible());
        QCOMPARE(center.status(), AuthorizationStatus::Denied);

        answer.reset();
        // The status is Denied by now, yet a new request opens the dialog again, so a refusal can
        // be reversed.
        QCoro::connect(center.requestAuthorization(), &center, [&answer](auto e) { answer = e ? int(e->kind) : -1; });
        tap("allowButton");
        QTRY_COMPARE(answer, std::optional<int>(-1));
        QCOMPARE(center.status(), AuthorizationStatus::Approved);
        // A second centre on the same file sees the approval, which shows that the answer is read
        // from disk and not kept just in the first object.
        QCOMPARE(DialogAuthorizationCenter(file).status(), AuthorizationStatus::Approved);
    }

    void fileStandIns() {
        FileManagedSettingsStore fileStore(QStringLiteral("tacklewise"), home->path() + QStringLiteral("/ms"));
        ShieldController::apply(fileStore);
        const ShieldSettings applied = fileStore.current();
        QCOMPARE(applied, ShieldController::lockedSettings());
        // Reading the file directly checks what is on disk; current() alone could not show that
        // the store's name is written with the settings.
        const auto json = QJsonDocument::fromJson(*platform::readFile(fileStore.filePath())).object();
        QCOMPARE(json.value(QStringLiteral("store")).toString(), QStringLiteral("tacklewise"));
        fileStore.clearAllSettings();
        QVERIFY(fileStore.current().isEmpty());

        FileDeviceActivityCenter center(home->path() + QStringLiteral("/da/schedules.json"));
        // startMonitoring() returns an optional error, so an empty result means success and the
        // negation is the passing case.
        QVERIFY(!center.startMonitoring(QStringLiteral("dailyLock"), {17, 0, 18, 0, true}));
        // A new object with the same path must find the schedule, so it has to come from the file.
        QCOMPARE(FileDeviceActivityCenter(home->path() + QStringLiteral("/da/schedules.json")).activities().value(QStringLiteral("dailyLock")),
                 (DeviceActivitySchedule{17, 0, 18, 0, true}));
        center.stopMonitoring({QStringLiteral("dailyLock")});
        QVERIFY(center.activities().isEmpty());

        // A folder that cannot be made: the failure is reported, not swallowed.
        QFile blocker(home->path() + QStringLiteral("/blocked"));
        // A plain file takes the name that the schedule path needs as a folder, so the folder
        // cannot be created.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        FileDeviceActivityCenter broken(home->path() + QStringLiteral("/blocked/schedules.json"));
        QVERIFY(broken.startMonitoring(QStringLiteral("dailyLock"), {17, 0, 18, 0, true}).has_value());
    }

    // The check looks for an entry ending in .appex. A folder that does not exist and one holding
    // just another kind of entry both count as having no extension.
    void extensionCheck() {
        const QString dir = home->path() + QStringLiteral("/bundle/PlugIns");
        QVERIFY(!hasAppExtension(dir));
        QVERIFY(QDir().mkpath(dir + QStringLiteral("/Readme.txt.d")));
        QVERIFY(!hasAppExtension(dir));
        QVERIFY(QDir().mkpath(dir + QStringLiteral("/Wardplate.appex")));
        QVERIFY(hasAppExtension(dir));
    }
};

// The access dialog is a real QML item that gets tapped, so this program needs a GUI application,
// not a plain core one.
QTEST_MAIN(TstLockManager)
#include "tst_lockmanager.moc"
