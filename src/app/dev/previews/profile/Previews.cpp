/*
 * Builds the properties of the profile screen and of its allow picker from sample objects.
 * profile() makes an account, chooses a lock manager for the state, fills the store and adds the
 * flag of an open alert if there is one. sampleLock() writes the shared lock settings before it
 * constructs the manager, whose services only keep values in memory or drop them. sampleStore()
 * moves the shared clock while it adds proofs and releases it before it returns.
 */
#include "app/dev/previews/profile/Previews.h"

#include "accounts/CurrentUser.h"
#include "lock/LockManager.h"
#include "lockrules/LockLogic.h"
#include "lockrules/LockSettings.h"
#include "platform/time/Clock.h"
#include "problems/ProblemStore.h"
#include "profile/RefreshModel.h"

#include <QQmlEngine>

namespace profile::Previews {

namespace {

namespace LockSettings = lockrules::LockSettings;
using problems::ProblemStore;

// The signed-in account the screen shows; logging out does nothing here.
class SampleAccount : public accounts::CurrentUser {
public:
    using CurrentUser::CurrentUser;
    accounts::AppUser user() const override { return {userId(), QStringLiteral("sam@example.com"), false}; }
    // The same ID that sampleStore() gives its ProblemStore, so account and data belong to one
    // user. Change both together.
    QString userId() const override { return QStringLiteral("local-profile-preview"); }
    void logout() override {}
};

// Starts with the given status and grants every request: requestAuthorization() sets Approved and
// reports no error, so a sample that starts as Denied turns to Approved once access is asked for.
class SampleAuthorization : public lock::AuthorizationCenter {
public:
    explicit SampleAuthorization(lock::AuthorizationStatus s) : current(s) {}
    lock::AuthorizationStatus status() const override { return current; }
    QCoro::Task<std::optional<lock::AuthorizationError>> requestAuthorization() override {
        current = lock::AuthorizationStatus::Approved;
        co_return std::nullopt;
    }
    lock::AuthorizationStatus current;
};

// Keeps the last settings applied, so current() gives back what was written. Clearing puts default
// settings in their place.
class SampleShield : public lock::ManagedSettingsStore {
public:
    void apply(const lock::ShieldSettings &s) override { settings = s; }
    void clearAllSettings() override { settings = {}; }
    lock::ShieldSettings current() const override { return settings; }
    lock::ShieldSettings settings;
};

// Takes a schedule and forgets it: startMonitoring() returns an empty optional, and activities()
// stays empty even after a start.
class SampleSchedule : public lock::DeviceActivityCenter {
public:
    std::optional<QString> startMonitoring(const QString &, const lock::DeviceActivitySchedule &) override { return {}; }
    void stopMonitoring(const QStringList &) override {}
    QMap<QString, lock::DeviceActivitySchedule> activities() const override { return {}; }
};

// Three sections and proofs on the last four days, two of them solved.
ProblemStore *sampleStore(QObject *owner) {
    auto *store = new ProblemStore(QStringLiteral("local-profile-preview"), owner);
    // `owner` deletes the store as its parent. CppOwnership keeps the QML engine from deleting it
    // as well once a script has held it.
    QQmlEngine::setObjectOwnership(store, QQmlEngine::CppOwnership);
    // A store that already holds proofs is used as it is, since filling it again would add the
    // sections and proofs a second time. This return comes before the clock is touched.
    if (!store->data().proofs.isEmpty())
        return store;
    const auto school = store->addSection(QStringLiteral("School"));
    store->addProblems(QStringLiteral("I never start my homework before 22:00\nI skip revising for tests"), school.id);
    const auto health = store->addSection(QStringLiteral("Health & Sleep"));
    store->addProblems(QStringLiteral("I scroll in bed until 1 am\nI skip breakfast"), health.id);
    // Read before the loop, because after the first freezeAt() the clock would give the frozen
    // time and the offsets would add up.
    const QDateTime now = platform::Clock::now();
    // i % 2 chooses the section and i / 2 the problem, so the rounds 0 to 3 take (0,0), (1,0),
    // (0,1) and (1,1), and each problem is picked once. The days run from three days ago (i = 0)
    // to today (i = 3), each an hour earlier than now.
    for (int i = 0; i < 4; ++i) {
        const auto section = store->data().sections.at(i % 2);
        platform::Clock::freezeAt(now.addDays(i - 3).addSecs(-3600));
        store->pick(section.problems.at(i / 2), section);
        store->submitProof(*store->data().currentPick, QStringLiteral("Done without my phone."), {}, i % 2 == 1, true);
    }
    // Ends the freeze. Without it later readers of the clock would still get the time of the last
    // round.
    platform::Clock::setSource({});
    return store;
}

lock::LockManager *sampleLock(QObject *owner, bool fullLockAvailable, bool strong, bool locked,
                              lock::AuthorizationStatus access) {
    const QDateTime now = platform::Clock::now();
    LockSettings::setEnabledAt(now.addDays(-30));
    // A locked sample has no credited lock start. Otherwise the current lock start is stored as
    // credited, which leaves the sample unlocked.
    LockSettings::setCreditedLockStart(locked ? std::nullopt
                                              : std::optional<QDateTime>(lockrules::LockLogic::currentLockStart(now)));
    LockSettings::setFlag(LockSettings::strongKey, strong);
    // Written in both cases, so a sample without the full lock also clears a selection left by an
    // earlier one.
    LockSettings::setAllowedSelection(fullLockAvailable
        ? lockrules::ActivitySelection{{QStringLiteral("org.gnome.Calculator.desktop"), QStringLiteral("libreoffice-writer.desktop")},
                                       {QStringLiteral("education")}, {}}
        : lockrules::ActivitySelection{});
    lock::LockServices services;
    services.authorization = std::make_shared<SampleAuthorization>(access);
    services.managedSettings = std::make_shared<SampleShield>();
    services.deviceActivity = std::make_shared<SampleSchedule>();
    // Captured by value, because the callback can run after this function has returned.
    services.extensionsPresent = [fullLockAvailable] { return fullLockAvailable; };
    services.hasFamilyControls = [] { return true; };
    auto *lock = new lock::LockManager(services, owner);
    QQmlEngine::setObjectOwnership(lock, QQmlEngine::CppOwnership);
    return lock;
}

}  // namespace

QVariantMap profile(QObject *owner, Profile state) {
    using lock::AuthorizationStatus;
    auto *account = new SampleAccount(owner);
    QQmlEngine::setObjectOwnership(account, QQmlEngine::CppOwnership);
    lock::LockManager *lock = nullptr;
    // The three flags passed to sampleLock() are, in order: full lock available, strong lock on,
    // locked now.
    switch (state) {
    case Profile::StrongOn:
        lock = sampleLock(owner, true, true, false, AuthorizationStatus::Approved);
        break;
    case Profile::Shortcuts:
        lock = sampleLock(owner, false, true, false, AuthorizationStatus::NotDetermined);
        break;
    case Profile::Locked:
        lock = sampleLock(owner, true, true, true, AuthorizationStatus::Approved);
        break;
    case Profile::AwaitingAccess:
        lock = sampleLock(owner, true, true, false, AuthorizationStatus::Denied);
        break;
    // Free, EnableAlert, Logout and RefreshSoon share this lock, with the strong lock off and
    // access not asked for yet. What sets the last three apart is added below.
    default:
        lock = sampleLock(owner, true, false, false, AuthorizationStatus::NotDetermined);
        break;
    }
    if (state == Profile::RefreshSoon)
        RefreshModel::setExpiration(platform::Clock::now().addSecs(36 * 3600));
    QVariantMap props{{QStringLiteral("auth"), QVariant::fromValue<QObject *>(account)},
                      {QStringLiteral("store"), QVariant::fromValue<QObject *>(sampleStore(owner))},
                      {QStringLiteral("lock"), QVariant::fromValue<QObject *>(lock)}};
    if (state == Profile::EnableAlert)
        props.insert(QStringLiteral("showEnableConfirm"), true);
    if (state == Profile::Logout)
        props.insert(QStringLiteral("confirmLogout"), true);
    return props;
}

// Uses the same lock setup as Profile::StrongOn.
QVariantMap allowPicker(QObject *owner) {
    return {{QStringLiteral("lock"),
             QVariant::fromValue<QObject *>(sampleLock(owner, true, true, false, lock::AuthorizationStatus::Approved))}};
}

}  // namespace profile::Previews
