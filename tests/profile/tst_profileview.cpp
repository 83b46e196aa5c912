// The profile screen with a real store, sign-in service and lock manager over fake Screen
// Time services: its figures, the strong lock's alerts and sheets, the always-open picker,
// log-out, the proof log and the web links. Every screen must load without a QML warning.
#include "ProfileHost.h"

#include "accounts/AuthService.h"
#include "lock/LockManager.h"
#include "lock/ScreenTimeFakes.h"
#include "lock/ShieldController.h"
#include "lockrules/LockLogic.h"
#include "lockrules/LockSettings.h"
#include "lockrules/LockTestEnv.h"
#include "platform/desktop/Haptics.h"
#include "platform/secrets/Keychain.h"
#include "platform/settings/Config.h"
#include "platform/time/Clock.h"
#include "support/InMemoryKeychain.h"
#include "platform/desktop/Notifications.h"
#include "platform/desktop/UrlOpener.h"
#include "platform/settings/Settings.h"
#include "support/PlatformRecorders.h"
#include "problems/ProblemStore.h"
#include "profile/ProfileModel.h"
#include "profile/ProfilePath.h"
#include "profile/RefreshModel.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QStandardPaths>

using namespace lock;
using locktest::local;
using locktest::FakeActivity;
using locktest::FakeAuthorization;
using locktest::FakeStore;
using profile::ProfilePath;
using profile::ProfileRoute;
namespace LockSettings = lockrules::LockSettings;

// init() gives each test its own user, fakes and noon clock; showProfile() then loads the screen
// over them, and cleanup() takes it all down. Tests change the fakes, the settings or the time,
// tap, and look at both the screen and the objects behind it. Buttons act with a delay, so results
// of a tap are polled with the QTRY macros. A check that something did not happen first waits for
// a sign that the tap was handled, or it would pass too early.
class TstProfileView : public QObject {
    Q_OBJECT
    ProfileHost host;
    // Made once in initTestCase() and kept for the whole run, so what one test stores is still
    // there for the next unless init() clears it.
    std::unique_ptr<locktest::IsolatedHome> home;
    // An empty folder that stands in for the system's data folders, so applications installed on
    // the machine stay out of the picker.
    QTemporaryDir systemData;
    // The lock manager's services hold copies of these shared pointers, so a test can still set a
    // failure or read the request count after the manager is built.
    std::shared_ptr<FakeAuthorization> authorization;
    std::shared_ptr<FakeStore> shield;
    std::shared_ptr<FakeActivity> activity;
    std::shared_ptr<platform::RecordingHaptics> haptics;
    std::shared_ptr<platform::RecordingUrlHandler> urls;
    // Null until makeLock() or showProfile() fills it. A test that needs a certain setting or time
    // at the start sets that first and builds the manager afterwards.
    std::unique_ptr<LockManager> lock;
    std::unique_ptr<problems::ProblemStore> store;
    std::unique_ptr<accounts::AuthService> auth;
    // The platform clock reads this member at each call, so assigning it moves the time for the
    // objects already running.
    QDateTime now;
    // Counts up over the run, so no two tests share a user ID.
    int users = 0;

    // The lock manager of a phone with (or without) the full lock, installed long ago.
    void makeLock(bool fullLockAvailable) {
        LockServices s;
        s.authorization = authorization;
        s.managedSettings = shield;
        s.deviceActivity = activity;
        // Captured by value, because the function is called long after this parameter is gone.
        // hasFamilyControls below is always true, so this answer alone decides between full lock
        // and Shortcuts mode.
        s.extensionsPresent = [fullLockAvailable] { return fullLockAvailable; };
        s.hasFamilyControls = [] { return true; };
        // The new manager is built before the old one is destroyed, so a second call gives one
        // that starts from the settings stored by then.
        lock = std::make_unique<LockManager>(s);
    }

    QQuickItem *showProfile() {
        // Tests that do not care about the kind of lock get a phone without the full lock. A
        // manager the test made earlier is kept.
        if (!lock)
            makeLock(false);
        // The view gets plain pointers and does not own these objects, so they must live until
        // host.finish() has closed it.
        return host.show(QStringLiteral("Profile/ProfileView.qml"),
                         {{"auth", QVariant::fromValue<QObject *>(auth.get())},
                          {"store", QVariant::fromValue<QObject *>(store.get())},
                          {"lock", QVariant::fromValue<QObject *>(lock.get())}});
    }

    // Today's pick worked and proved.
    void logProof(bool solved) {
        // The first proof of a user creates the section; later ones add to it, so a single section
        // holds the problems.
        const problems::ProblemSection section = store->data().sections.isEmpty()
            ? store->addSection(QStringLiteral("School")) : store->data().sections.first();
        // Numbered by the proofs so far: the first is "Homework late 0", the title the proof log
        // tests look for.
        store->addProblems(QStringLiteral("Homework late %1").arg(store->data().proofs.size()), section.id);
        // The section above is a copy taken before the problem was added, so it is read again to
        // have the new problem as its last.
        const problems::ProblemSection fresh = store->data().sections.first();
        store->pick(fresh.problems.last(), fresh);
        // The current pick is dereferenced without a check, so pick() has to come first.
        store->submitProof(*store->data().currentPick, QStringLiteral("Did it"), {}, solved, true);
    }

    // Waits until the screen's alerts have gone, one that just closed finishing its leaving:
    // until then it takes the taps meant for the screen.
    bool alertsGone() const {
        // qWaitFor keeps events running between its checks, so closing animations can finish. An
        // alert that does not exist counts as gone, like one that is no longer visible. After five
        // seconds the answer is false.
        return QTest::qWaitFor([&] {
            for (const char *name : {"enableAlert", "disableAlert", "cantDisableAlert"}) {
                const QObject *alert = host.window->findChild<QObject *>(QLatin1String(name));
                if (alert && alert->property("visible").toBool())
                    return false;
            }
            return true;
        }, 5000);
    }

    // The tap only brings up an alert; the lock changes once that is answered. False means that an
    // alert stayed open or the switch was not found, so callers wrap the call in QVERIFY.
    bool toggleStrongLock() {
        if (!alertsGone())
            return false;
        QQuickItem *toggle = host.find(QStringLiteral("strongLockToggle"));
        if (!toggle)
            return false;
        host.tap(toggle);
        return true;
    }

private slots:
    void initTestCase() {
        locktest::useZone("Europe/Amsterdam");
        // This comes before the lines that ask for standard folders, so the configuration and the
        // application written below land in the private home.
        home = std::make_unique<locktest::IsolatedHome>();
        qputenv("XDG_DATA_DIRS", QFile::encodeName(systemData.path()));
        // The versions come from the installer's configuration file, here the private home's.
        const QString configDir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
        QVERIFY(QDir().mkpath(configDir));
        QFile configFile(configDir + QStringLiteral("/config.json"));
        QVERIFY(configFile.open(QIODevice::WriteOnly));
        configFile.write(R"({"websiteURL": "https://steadfell.app", "CFBundleShortVersionString": "1.0",)"
                         R"( "CFBundleVersion": "7"})");
        // Closing writes out the buffered text; without it reload() could read an empty or partial
        // file.
        configFile.close();
        platform::Config::reload();
        // The keychain and the notification centre are replaced for the whole run, so no test
        // touches the ones of the desktop session.
        platform::Keychain::setBackend(std::make_shared<platform::InMemoryKeychain>());
        platform::NotificationCenter::setCurrent(std::make_shared<platform::RecordingNotificationCenter>());
        // The source captures this and returns the member itself, so a later change of now counts
        // at the next reading.
        platform::Clock::setSource([this] { return now; });
        host.setUpProcess(this);

        // One application installed for the picker.
        QDir().mkpath(home->path() + QStringLiteral("/data/applications"));
        QFile calc(home->path() + QStringLiteral("/data/applications/calc.desktop"));
        QVERIFY(calc.open(QIODevice::WriteOnly));
        // The file is closed by its destructor at the end of this function, before the first test
        // can open the picker.
        calc.write("[Desktop Entry]\nType=Application\nName=Calculator\n");
    }

    void init() {
        // Settings outlive a test, as they are stored in the shared home, so each one starts by
        // clearing them.
        locktest::clearLockSettings();
        // Without this, the setup confirmed in shortcutsModeStrongLock() would keep the setup
        // sheet from appearing in later tests.
        platform::SettingsStore::standard().remove(profile::shortcutsSetupDoneKey);
        now = local("2026-03-10 12:00:00");
        LockSettings::setEnabledAt(local("2026-01-01 09:00:00"));
        // Yesterday's 17:00 is paid: free until today's.
        LockSettings::setCreditedLockStart(local("2026-03-09 17:00:00"));
        // New fakes for each test, so failures, request counts and recorded taps do not carry
        // over. The haptics engine and the URL handler are process-wide and are replaced here as
        // well.
        authorization = std::make_shared<FakeAuthorization>();
        shield = std::make_shared<FakeStore>();
        activity = std::make_shared<FakeActivity>();
        haptics = std::make_shared<platform::RecordingHaptics>();
        platform::Haptics::setEngine(haptics);
        urls = std::make_shared<platform::RecordingUrlHandler>();
        // Shortcuts counts as installed by default; shortcutsSheetNoticesTheApp() removes its
        // scheme to get the other case.
        urls->openableSchemes = {QStringLiteral("https"), QStringLiteral("shortcuts")};
        platform::UrlOpener::setHandler(urls);
        // With no expiry the refresh card stays away. Tests that want it set a date before showing
        // the screen.
        profile::RefreshModel::setExpiration(std::nullopt);

        const QString id = QStringLiteral("local-profile-%1").arg(++users);
        store = std::make_unique<problems::ProblemStore>(id);
        // The session is saved before the service is built, so that the service starts signed in.
        // The false makes it an account kept on the phone.
        accounts::SessionStore::save({id, QStringLiteral("sam@example.com"), false}, std::nullopt);
        auth = std::make_unique<accounts::AuthService>(std::nullopt);
    }

    void cleanup() {
        // The order matters: the screen holds plain pointers to the lock, the store and the
        // sign-in service, so it has to go before they do.
        host.finish();
        lock.reset();
        store.reset();
        auth.reset();
        // The expiry is set process-wide, so the override is taken back here and does not outlast
        // the test.
        profile::RefreshModel::useProfileExpiration();
    }

    // The values a first-time user sees: zero figures, free mode at noon with the next lock at
    // 17:00, and none of the strong lock's blocks.
    void newUser() {
        QVERIFY(showProfile());
        QCOMPARE(host.find("streakStatValue")->property("text").toString(), QStringLiteral("0"));
        QCOMPARE(host.find("workedStatValue")->property("text").toString(), QStringLiteral("0"));
        QCOMPARE(host.find("solvedStatValue")->property("text").toString(), QStringLiteral("0"));
        QCOMPARE(host.text("solvedDetail"), QStringLiteral("Your proof log fills up as you work problems"));
        QCOMPARE(host.text("accountEmail"), QStringLiteral("sam@example.com"));
        QCOMPARE(host.text("accountKind"), QStringLiteral("Saved on this phone"));
        QCOMPARE(host.text("versionLine"), QStringLiteral("Steadfell v1.0 (7)"));
        QCOMPARE(host.text("websiteHost"), QStringLiteral("steadfell.app"));
        // No expiry known: no refresh card at all.
        QVERIFY(!host.find("refreshCard"));
        // The daily lock section of a free afternoon.
        QCOMPARE(host.text("lockTitle"), QStringLiteral("Every day at 17:00"));
        QCOMPARE(host.text("lockStatus"), QStringLiteral("Next lock: Today 17:00. It can't be turned off."));
        QCOMPARE(host.text("lockBadge"), QStringLiteral("Free mode"));
        QCOMPARE(host.text("strongLockSubtitle"), QStringLiteral("Locks your apps harder after 17:00 until you show proof."));
        // The name is passed as the failure message, as the line alone would not tell which block
        // was found.
        for (const char *content : {"fullLockContent", "awaitingAccessContent", "shortcutsContent", "lockError"})
            QVERIFY2(!host.find(content), content);
    }

    // One proof exists before the screen is shown and two are added while it is open, so the later
    // figures can only be right if the screen follows the store.
    void figuresFollowTheStore() {
        // 36 hours are 1.5 days and round up, which gives the "2 days left" checked at the end.
        profile::RefreshModel::setExpiration(now.addSecs(36 * 3600));
        logProof(false);
        QVERIFY(showProfile());
        QCOMPARE(host.text("solvedDetail"), QStringLiteral("1 proof · tap to see your proof log"));
        logProof(true);
        logProof(false);
        // Three proofs on one day count as three worked, but as a streak of one day. Only the
        // second was logged as solved, so that figure is 1.
        QTRY_COMPARE(host.find("workedStatValue")->property("text").toString(), QStringLiteral("3"));
        QCOMPARE(host.find("streakStatValue")->property("text").toString(), QStringLiteral("1"));
        QCOMPARE(host.find("solvedStatValue")->property("text").toString(), QStringLiteral("1"));
        QCOMPARE(host.text("solvedTitle"), QStringLiteral("Problems solved: 1"));
        QCOMPARE(host.text("solvedDetail"), QStringLiteral("3 proofs · tap to see your proof log"));
        QVERIFY(host.find("refreshCard"));
        QCOMPARE(host.text("refreshTitle"), QStringLiteral("2 days left"));
        QCOMPARE(host.text("refreshDays"), QStringLiteral("2"));
    }

    void shortcutsModeStrongLock() {
        makeLock(false);
        QVERIFY(showProfile());

        // "Cancel" leaves everything off.
        QVERIFY(toggleStrongLock());
        QTRY_VERIFY(host.find("enableCancel"));
        // The switch must still show off while the question is open: it follows the lock, not the
        // finger.
        QVERIFY(host.find("strongLockToggle")->property("checked").toBool() == false);
        QVERIFY(host.tap("enableCancel"));
        QTRY_VERIFY(!host.find("enableCancel"));
        QVERIFY(!lock->strongLock());

        // "Allow": on at once, then the setup sheet because the setup is not confirmed.
        QVERIFY(toggleStrongLock());
        QTRY_VERIFY(host.find("enableAllow"));
        QVERIFY(host.tap("enableAllow"));
        QTRY_VERIFY(lock->strongLock());
        // Without the full lock there is no Screen Time access to ask for, so the fake must not
        // have been called.
        QCOMPARE(authorization->requests, 0);
        QTRY_VERIFY(host.find("shortcutsSetupSheet"));
        QVERIFY(host.find("strongLockToggle")->property("checked").toBool());
        QCOMPARE(host.text("shortcutsLine"),
                 QStringLiteral("Finish the one-time Shortcuts setup, or the strong lock can't bounce you back yet."));
        QCOMPARE(host.text("strongLockSubtitle"),
                 QStringLiteral("On. TikTok, YouTube, games… bounce you back here after 17:00."));

        // The sheet is found while it is still sliding in. A tap is aimed at where the button is
        // now, so the popup has to be fully open first.
        QVERIFY(host.waitOpened(QStringLiteral("shortcutsSetupPopup")));
        QVERIFY(host.tap("shortcutsDone"));
        QTRY_VERIFY(!host.find("shortcutsSetupSheet"));
        QVERIFY(platform::SettingsStore::standard().boolValue(profile::shortcutsSetupDoneKey));
        // The whole list is compared, so this also shows that neither cancelling nor allowing
        // played a haptic.
        QCOMPARE(haptics->played, QStringList{QStringLiteral("success")});
        QTRY_COMPARE(host.text("shortcutsLine"), QStringLiteral("Shortcuts bounce-back is set up."));
        QCOMPARE(host.text("shortcutsSetupButton"), QStringLiteral("See the setup again"));

        // Off while free: "Are you sure?", then off with a warning haptic.
        QVERIFY(toggleStrongLock());
        QTRY_VERIFY(host.find("disableConfirm"));
        QVERIFY(host.tap("disableConfirm"));
        QTRY_VERIFY(!lock->strongLock());
        // Only the last one is checked, because the setup's "success" is still in the list.
        QCOMPARE(haptics->played.last(), QStringLiteral("warning"));
        QTRY_VERIFY(!host.find("shortcutsContent"));

        // On again with the setup confirmed earlier: no sheet.
        QVERIFY(toggleStrongLock());
        QTRY_VERIFY(host.find("enableAllow"));
        QVERIFY(host.tap("enableAllow"));
        QTRY_VERIFY(lock->strongLock());
        // The sheet would have been asked for as the lock went on.
        QVERIFY(!host.find("shortcutsSetupSheet"));
    }

    // The alert was chosen while switching off was allowed, so confirming it has to check the lock
    // again.
    void lockBeginsWhileAskingToTurnOff() {
        // Set before the manager is built, so that it starts with the strong lock on.
        LockSettings::setFlag(LockSettings::strongKey, true);
        // Ten seconds before the lock the tap still leads to the "Are you sure?" alert.
        now = local("2026-03-10 16:59:50");
        makeLock(false);
        QVERIFY(showProfile());
        QVERIFY(toggleStrongLock());
        QTRY_VERIFY(host.find("disableConfirm"));
        now = local("2026-03-10 17:00:05");  // 17:00 passes while the alert is open
        QVERIFY(host.tap("disableConfirm"));
        // The haptic shows that the delayed tap was handled. Without this wait the next check
        // would pass simply because nothing had happened yet.
        QTRY_COMPARE(haptics->played, QStringList{QStringLiteral("warning")});
        QVERIFY(lock->strongLock());
        QTRY_COMPARE(host.text("lockStatus"), QStringLiteral("Locked now. Roll a problem and show proof to unlock."));
    }

    void shortcutsSetupAgainLater() {
        makeLock(false);
        LockSettings::setFlag(LockSettings::strongKey, true);
        // The flag was written past the first manager, so a new one is built to start from it.
        makeLock(false);
        QVERIFY(showProfile());
        QCOMPARE(host.text("shortcutsSetupButton"), QStringLiteral("Do the setup (2 min)"));
        QVERIFY(host.tap("shortcutsSetupButton"));
        QVERIFY(host.waitOpened(QStringLiteral("shortcutsSetupPopup")));
        // "Later" closes the sheet like "Done" does, but must leave the stored flag unset.
        QVERIFY(host.tap("shortcutsLater"));
        QTRY_VERIFY(!host.find("shortcutsSetupSheet"));
        QVERIFY(!platform::SettingsStore::standard().boolValue(profile::shortcutsSetupDoneKey));
    }

    // Goes from turning on the full lock to picking the apps that stay open. Scheduling fails on
    // purpose: the lock must still go on, with the reason shown on the screen.
    void fullLockAndAlwaysOpenApps() {
        makeLock(true);
        activity->failure = QStringLiteral("The schedule store is read-only.");
        QVERIFY(showProfile());
        // The shell's tab bar lies under sheets and alerts: no tap on them may reach it.
        QQuickItem *below = host.addTapCounterBelow();
        QVERIFY(below);
        QVERIFY(toggleStrongLock());
        QTRY_VERIFY(host.find("enableAllow"));
        QVERIFY(host.tap("enableAllow"));
        QTRY_VERIFY(lock->fullLock());
        // Exactly one request: a second would ask the user twice for the same access.
        QCOMPARE(authorization->requests, 1);
        QTRY_VERIFY(host.find("fullLockContent"));
        QVERIFY(!host.find("shortcutsSetupSheet"));
        QCOMPARE(host.text("lockBadge"), QStringLiteral("Full lock"));
        QCOMPARE(host.text("lockError"), QStringLiteral("Couldn't schedule the daily lock: The schedule store is read-only."));
        QCOMPARE(host.text("allowSummary"), QStringLiteral("Pick Somtoday, Calculator & other school apps"));

        // The enable alert may still be closing and would take the tap meant for the picker
        // button.
        QVERIFY(alertsGone());
        QVERIFY(host.tap("allowPickerButton"));
        QVERIFY(host.waitOpened(QStringLiteral("allowPickerPopup")));
        QTRY_VERIFY(host.find("allowRow:education"));
        QVERIFY(host.tap("allowRow:education"));
        // A category and an application are kept in separate lists, so one tap must change only
        // its own.
        QTRY_COMPARE(lock->allowedSelection().categoryTokens, QStringList{QStringLiteral("education")});
        QVERIFY(host.tap("allowRow:calc.desktop"));
        QTRY_COMPARE(lock->allowedSelection().applicationTokens, QStringList{QStringLiteral("calc.desktop")});
        // Each choice is stored at once, not when the sheet closes, so the settings already equal
        // the manager's selection here.
        QCOMPARE(LockSettings::allowedSelection(), lock->allowedSelection());
        QCOMPARE(host.text("allowPickerSummary"), QStringLiteral("1 app · 1 category"));
        // A second tap on the same row takes the choice back. That leaves the calculator alone,
        // hence "1 app" in the summary below.
        QVERIFY(host.tap("allowRow:education"));
        QTRY_VERIFY(lock->allowedSelection().categoryTokens.isEmpty());
        QVERIFY(host.tap("allowPickerDone"));
        QTRY_VERIFY(!host.find("allowPickerSheet"));
        QCOMPARE(host.text("allowSummary"), QStringLiteral("1 app"));
        // Read at the very end, so it covers the taps on the screen, the alert and the sheet,
        // including those made while one was closing.
        QCOMPARE(below->property("taps").toInt(), 0);
    }

    // As the app runs it: the Screen Time stand-ins in the app group and the app's own
    // access question, on a phone that offers the full lock.
    void strongLockWithTheAccessDialog() {
        // Only the two answers about what the phone can do are replaced; the fakes of the other
        // tests are not used here.
        LockServices services = LockServices::system();
        services.extensionsPresent = [] { return true; };
        services.hasFamilyControls = [] { return true; };
        // The last credited lock start is yesterday's 17:00, so at 18:00 the one of today is open.
        now = local("2026-03-10 18:00:00");  // today's lock has begun and is unpaid
        lock = std::make_unique<LockManager>(services);
        QVERIFY(lock->isLocked() && !lock->strongLock());
        QVERIFY(showProfile());
        // The dialog is added next to the profile and listens to the manager's own prompt, so a
        // request made through the switch brings it up.
        QVERIFY(host.add(QStringLiteral("Lock/ScreenTimeAccessDialog.qml"),
                         {{"prompt", QVariant::fromValue<QObject *>(lock->screenTimePrompt())}}));

        QVERIFY(toggleStrongLock());
        QTRY_VERIFY(host.find("enableAllow"));
        QVERIFY(host.tap("enableAllow"));
        QTRY_VERIFY(host.find("allowButton"));
        // Allowing in the app's alert is only the first of two questions: the lock stays off until
        // access is given as well.
        QVERIFY(!lock->strongLock());
        QVERIFY(alertsGone());
        QVERIFY(host.tap("allowButton"));
        QTRY_VERIFY(lock->fullLock());
        QTRY_VERIFY(host.find("fullLockContent"));
        // It is past 17:00 and unpaid, so the shield must be up as soon as access is given, not at
        // the next lock. Categories, app removal and web sites are each checked.
        const ShieldSettings up = ShieldController::store().current();
        QVERIFY(up.shieldAllCategories && up.denyAppRemoval && !up.blockedDomains.isEmpty());

        // Not while locked ...
        QVERIFY(toggleStrongLock());
        QTRY_VERIFY(host.find("cantDisableOk"));
        QVERIFY(host.tap("cantDisableOk"));
        QVERIFY(lock->strongLock());

        // ... but once the day is paid the shield is down and the switch may go off.
        lockrules::LockLogic::creditCompletion(now);
        // The credit goes straight to the settings, past the manager, so it has to be told to look
        // again before the shield comes down.
        lock->refresh();
        QVERIFY(ShieldController::store().current().isEmpty());
        QVERIFY(toggleStrongLock());
        QTRY_VERIFY(host.find("disableConfirm"));
        QVERIFY(host.tap("disableConfirm"));
        QTRY_VERIFY(!lock->strongLock());
        QVERIFY(!host.find("fullLockContent"));
    }

    void screenTimeAccessMissing() {
        // The strong lock is on while the fake has not been asked for access yet, which is the
        // waiting state the screen must explain.
        LockSettings::setFlag(LockSettings::strongKey, true);
        makeLock(true);
        QVERIFY(showProfile());
        QCOMPARE(host.text("strongLockSubtitle"), QStringLiteral("On, but waiting for Screen Time access."));
        QCOMPARE(host.text("screenTimeWarning"), QStringLiteral("Tap Allow access so iOS lets the app lock your apps."));

        // The fake fails with an error that has no message, so the sentence expected below comes
        // from the kind of error.
        authorization->failure = AuthorizationError{AuthorizationError::Canceled, {}};
        QVERIFY(host.tap("allowAccessButton"));
        QTRY_COMPARE(host.text("screenTimeWarning"),
                     QStringLiteral("You tapped Don't Allow. The full lock needs Screen Time access — tap Allow access."));
        // A refusal does not switch off a strong lock that was already on; it goes on waiting for
        // access.
        QVERIFY(lock->strongLock());

        // The same button must work again after a refusal, and success swaps the waiting block for
        // the full lock's.
        authorization->failure.reset();
        QVERIFY(host.tap("allowAccessButton"));
        QTRY_VERIFY(host.find("fullLockContent"));
        QVERIFY(!host.find("awaitingAccessContent"));
    }

    // The counterpart of screenTimeAccessMissing(): here the strong lock was off when access was
    // refused, so it must stay off and the switch must not show on.
    void deniedAccessKeepsTheLockOff() {
        makeLock(true);
        authorization->failure = AuthorizationError{AuthorizationError::Restricted, {}};
        QVERIFY(showProfile());
        QVERIFY(toggleStrongLock());
        QTRY_VERIFY(host.find("enableAllow"));
        QVERIFY(host.tap("enableAllow"));
        // The request alone is not enough to go on, as its answer comes in later; the line below
        // waits for that too.
        QTRY_COMPARE(authorization->requests, 1);
        QTRY_VERIFY(!lock->screenTimeFailure().isEmpty());  // the answer has been taken in
        QVERIFY(!lock->strongLock());
        QVERIFY(!host.find("strongLockToggle")->property("checked").toBool());
        QVERIFY(!host.find("shortcutsSetupSheet"));
        QVERIFY(!host.find("awaitingAccessContent"));
    }

    void lockedRefusesToLetGo() {
        LockSettings::setFlag(LockSettings::strongKey, true);
        // Set before the manager is built, so that it starts locked with the full lock in force
        // and no question to ask.
        authorization->current = AuthorizationStatus::Approved;
        now = local("2026-03-10 18:00:00");
        makeLock(true);
        QVERIFY(lock->isLocked() && lock->fullLock());
        QVERIFY(showProfile());
        QCOMPARE(host.text("lockStatus"), QStringLiteral("Locked now. Roll a problem and show proof to unlock."));
        QCOMPARE(host.find("lockChip")->property("systemName").toString(), QStringLiteral("lock.fill"));
        // The always-open apps cannot be changed while locked, or adding one would be a way around
        // the lock.
        QVERIFY(!host.find("allowPickerButton")->isEnabled());

        QVERIFY(toggleStrongLock());
        QTRY_VERIFY(host.find("cantDisableOk"));
        // Only the refusing alert may be open, as the other one would offer to switch off.
        QVERIFY(!host.find("disableConfirm"));
        QVERIFY(host.tap("cantDisableOk"));
        QTRY_VERIFY(!host.find("cantDisableOk"));
        QVERIFY(lock->strongLock());
        QVERIFY(host.find("strongLockToggle")->property("checked").toBool());
    }

    void logOutAsksFirst() {
        QVERIFY(showProfile());
        QVERIFY(host.tap("logoutButton"));
        QTRY_VERIFY(host.find("logoutConfirmAction"));
        QVERIFY(host.tap("confirmCancel"));
        QTRY_VERIFY(!host.find("logoutConfirmAction"));
        // Cancelling must leave the session alone, so the user is still there for the second
        // round, which confirms.
        QVERIFY(auth->currentUser().has_value());

        QVERIFY(host.tap("logoutButton"));
        QTRY_VERIFY(host.find("logoutConfirmAction"));
        QVERIFY(host.tap("logoutConfirmAction"));
        QTRY_VERIFY(!auth->currentUser().has_value());
        QTRY_COMPARE(host.text("accountEmail"), QString());
        // With nobody signed in the line falls back to the text for a phone account and is not
        // empty.
        QCOMPARE(host.text("accountKind"), QStringLiteral("Saved on this phone"));
    }

    // The solved row and the log's rows push routes; each back button takes its route and
    // its page away, down to the profile.
    void proofLogOnTheProfileStack() {
        logProof(true);
        // Routes carry the ID in upper case without braces, while QUuid writes lower case, so it
        // is converted to compare equal.
        const QString proofID = store->data().proofs.last().id.toString(QUuid::WithoutBraces).toUpper();
        QQuickItem *view = showProfile();
        QVERIFY(view);
        auto *path = view->property("path").value<ProfilePath *>();
        auto *stack = host.find("profileStack");
        QVERIFY(host.tap("solvedRow"));
        // The stack counts the profile itself and the path does not, so the stack's depth is one
        // more than the path's throughout.
        QTRY_COMPARE(stack->property("depth").toInt(), 2);
        QCOMPARE(path->routes(), (QList<ProfileRoute>{{ProfilePath::ProofLog, {}}}));
        // The stack is busy while a page slides in or out. The next tap waits for that, so that it
        // lands on a page standing still.
        QTRY_VERIFY(!stack->property("busy").toBool());
        QVERIFY(host.tap("proofRow"));
        QTRY_COMPARE(stack->property("depth").toInt(), 3);
        QCOMPARE(path->routes().last(), (ProfileRoute{ProfilePath::Proof, proofID}));
        QTRY_VERIFY(!stack->property("busy").toBool());
        QCOMPARE(host.text("detailProblem"), QStringLiteral("Homework late 0"));
        QVERIFY(host.tap("backButton"));
        QTRY_COMPARE(stack->property("depth").toInt(), 2);
        // Going back must shorten the route list along with the pages, or the two would drift
        // apart.
        QCOMPARE(path->depth(), 1);
        QTRY_VERIFY(!stack->property("busy").toBool());
        QVERIFY(host.tap("backButton"));
        QTRY_VERIFY(host.find("profileRoot"));
        QCOMPARE(path->depth(), 0);
        QCOMPARE(stack->property("depth").toInt(), 1);
    }

    // A proof opened on the path from outside the tab shows its details over the log, and
    // stays while the tab is away.
    void pathOpensAProofAndKeepsItAcrossATabSwitch() {
        logProof(true);
        const QString proofID = store->data().proofs.last().id.toString(QUuid::WithoutBraces).toUpper();
        QQuickItem *view = showProfile();
        QVERIFY(view);
        auto *path = view->property("path").value<ProfilePath *>();
        // Both routes are pushed without a wait between them, so the stack has to catch up with
        // the path and show two new pages.
        path->push(ProfilePath::ProofLog);
        path->push(ProfilePath::Proof, proofID);
        auto *stack = host.find("profileStack");
        QTRY_COMPARE(stack->property("depth").toInt(), 3);
        QTRY_COMPARE(host.text("detailProblem"), QStringLiteral("Homework late 0"));
        // Hiding and showing the view is what a tab switch does to it. Neither the routes nor the
        // open proof may be lost.
        view->setVisible(false);
        view->setVisible(true);
        QCOMPARE(path->depth(), 2);
        QTRY_COMPARE(host.text("detailProblem"), QStringLiteral("Homework late 0"));
        // Clearing drops both routes at once, and the stack must go straight back to its root
        // page.
        path->clear();
        QTRY_VERIFY(host.find("profileRoot"));
        QCOMPARE(stack->property("depth").toInt(), 1);
    }

    void webLinks() {
        QVERIFY(showProfile());
        QVERIFY(host.tap("websiteCard"));
        QTRY_COMPARE(urls->opened, QList<QUrl>{QUrl(QStringLiteral("https://steadfell.app"))});
        QVERIFY(host.tap("privacyLink"));
        // The number is waited for first; until the tap has acted, the last address is still that
        // of the website card.
        QTRY_COMPARE(urls->opened.size(), 2);
        // The page's path is appended to the root of the configured site.
        QCOMPARE(urls->opened.last(), QUrl(QStringLiteral("https://steadfell.app/privacy.html")));
    }

    // When no browser can open a link, at once or a moment later, an alert says so and holds
    // the address to copy; another address failing says nothing here.
    void webLinkThatCannotOpenIsShown() {
        QVERIFY(showProfile());
        // The handler now refuses the address at once. The second half covers the other case,
        // where opening seems to work and the failure is reported later.
        urls->fails = true;
        QVERIFY(host.tap("websiteCard"));
        QTRY_VERIFY(host.find("linkAlertField"));
        QCOMPARE(host.text("linkAlertField"), QStringLiteral("https://steadfell.app"));
        QVERIFY(host.tap("linkAlertOk"));
        QTRY_VERIFY(!host.find("linkAlertField"));

        urls->fails = false;
        // This address was not opened from the screen, so the report must not raise an alert,
        // neither now nor after the next tap.
        platform::UrlOpener::instance()->reportFailure(QUrl(QStringLiteral("https://elsewhere.example")));
        QVERIFY(host.tap("privacyLink"));
        QTRY_COMPARE(urls->opened.size(), 2);
        QVERIFY(!host.find("linkAlertField"));  // failures are reported at once
        // The same address the screen has just opened, so this time the report concerns it and the
        // alert must come up.
        platform::UrlOpener::instance()->reportFailure(urls->opened.last());
        QTRY_VERIFY(host.find("linkAlertField"));
        QCOMPARE(host.text("linkAlertField"), QStringLiteral("https://steadfell.app/privacy.html"));
    }

    void shortcutsSheetNoticesTheApp() {
        // Without the shortcuts scheme the app counts as missing, and the sheet must offer to get
        // it.
        urls->openableSchemes = {QStringLiteral("https")};
        QQuickItem *sheet = host.show(QStringLiteral("Profile/ShortcutsSetupSheet.qml"), {});
        QVERIFY(sheet);
        // The dismiss signal is reached through its name, as the sheet is only known as a
        // QQuickItem here and that class has no such member.
        QSignalSpy dismissed(sheet, SIGNAL(dismiss()));
        QTRY_VERIFY(host.find("shortcutsMissing"));
        QCOMPARE(host.count("shortcutsStep"), 4);
        QVERIFY(host.find("shortcutsHint"));
        QVERIFY(host.tap("getShortcuts"));
        QTRY_COMPARE(urls->opened.size(), 1);
        QCOMPARE(urls->opened.last().host(), QStringLiteral("apps.apple.com"));

        // Back from the store with Shortcuts installed.
        urls->openableSchemes.insert(QStringLiteral("shortcuts"));
        // Emitted by hand to stand for the return to the app. The sheet looks again for Shortcuts
        // at this moment, so the notice goes away without reopening it.
        emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        QTRY_VERIFY(!host.find("shortcutsMissing"));

        QVERIFY(host.tap("openShortcuts"));
        QTRY_COMPARE(urls->opened.size(), 2);
        QCOMPARE(urls->opened.last(), QUrl(QStringLiteral("shortcuts://")));

        // The older form without the one-step intent.
        sheet->property("model").value<QObject *>()->setProperty("lockCheckIntent", false);
        QTRY_COMPARE(host.count("shortcutsStep"), 6);
        QVERIFY(!host.find("shortcutsHint"));

        QVERIFY(host.tap("shortcutsLater"));
        // The sheet does not close itself: it sends one dismiss, and its done property stays false
        // because the setup was put off.
        QTRY_COMPARE(dismissed.count(), 1);
        QVERIFY(!sheet->property("done").toBool());
    }

    // These two cards are loaded on their own and without properties, so each must manage with its
    // defaults.
    void standaloneViewsLoad_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QVariantMap>("props");
        QTest::newRow("website card") << "Kit/WebsiteCard.qml" << QVariantMap{};
        QTest::newRow("refresh card") << "Profile/RefreshCard.qml" << QVariantMap{};
    }
    void standaloneViewsLoad() {
        QFETCH(QString, url);
        QFETCH(QVariantMap, props);
        // Nine days give the card a known expiry, beyond the seven that fill the ring.
        profile::RefreshModel::setExpiration(now.addDays(9));
        QVERIFY(host.show(url, props));
        // Loading alone does not paint, so a frame is drawn to bring out problems that only appear
        // in rendering.
        host.drawFrame();
    }
};

// The screens need a window and qGuiApp, so this test runs with a GUI application, unlike the one
// for the texts.
QTEST_MAIN(TstProfileView)
#include "tst_profileview.moc"
