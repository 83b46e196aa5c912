/*
 * Combines the stored lock flags, the lock rule and Screen Time access into published state, and
 * puts that state into effect on the managed settings store. start() runs once from the
 * constructor; after that the timer, the return to the front and the user's actions lead to
 * refresh() or enforce(). The setters compare, store and then signal, so listeners hear only of
 * changes. The full lock is derived from three members, and updateFullLock() announces it after
 * either of the two that can change. Asking for access is a coroutine, during which the manager
 * may be destroyed.
 */
#include "lock/LockManager.h"

#include "kit/Fmt.h"

#include "lock/LockBackup.h"
#include "lock/NotificationScheduler.h"
#include "lock/ShieldController.h"
#include "lock/SigningInfo.h"
#include "lockrules/AppGroup.h"
#include "lockrules/LockLogic.h"
#include "lockrules/LockSettings.h"
#include "platform/AfterFirstFrame.h"
#include "platform/desktop/Notifications.h"
#include "platform/settings/Settings.h"
#include "platform/time/Calendar.h"
#include "platform/time/Clock.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLocale>
#include <QPointer>
#include <QTimeZone>

namespace lock {
namespace {

using lockrules::ActivitySelection;
namespace LockLogic = lockrules::LockLogic;
namespace LockSettings = lockrules::LockSettings;

// Starting and stopping must use the same name, or a stop would leave the schedule running.
const QString dailyLock = QStringLiteral("dailyLock");
constexpr int refreshIntervalMs = 20 * 1000;


}  // namespace

// Hidden entries count too, and the ending is compared with case. A missing folder simply means no
// extension.
bool hasAppExtension(const QString &folder) {
    const QDir dir(folder);
    if (!dir.exists())
        return false;
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString &name : entries) {
        if (name.endsWith(QStringLiteral(".appex")))
            return true;
    }
    return false;
}

QString plugInsFolder() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/PlugIns");
}

LockServices LockServices::system() {
    LockServices s;
    s.authorization = std::make_shared<DialogAuthorizationCenter>(ScreenTimePaths::authorizationFile());
    // The store belongs to ShieldController, so the deleter does nothing: the last shared pointer
    // must not destroy it.
    s.managedSettings = std::shared_ptr<ManagedSettingsStore>(&ShieldController::store(), [](ManagedSettingsStore *) {});
    s.deviceActivity = std::make_shared<FileDeviceActivityCenter>(ScreenTimePaths::deviceActivityFile());
    s.extensionsPresent = [] { return hasAppExtension(plugInsFolder()); };
    s.hasFamilyControls = [] { return SigningInfo::hasFamilyControls(); };
    return s;
}

LockManager::LockManager(QObject *parent) : LockManager(LockServices::system(), parent) {}

LockManager::LockManager(LockServices services, QObject *parent)
    : LockState(parent), m_services(std::move(services)), m_timer(new QTimer(this)) {
    m_timer->setObjectName(QStringLiteral("lockRefreshTimer"));
    // Null for any other kind of authorisation. The pointer doesn't own the object; m_services
    // keeps it alive as long as the manager.
    m_prompt = dynamic_cast<DialogAuthorizationCenter *>(m_services.authorization.get());
    start();
}

LockManager::~LockManager() = default;

void LockManager::start() {
    // 1. What is stored now.
    m_isLocked = false;
    m_screenTime = {};
    // Read before the overrides are cleared below, so it may still be true here; the refresh() at
    // the end of start() brings it to the stored false.
    m_adminBypass = LockSettings::flag(LockSettings::bypassKey);
    m_strongLock = LockSettings::flag(LockSettings::strongKey);
    m_lastError.clear();

    // 2. The full lock needs an app extension and the entitlement; fixed for this run.
    m_fullLockAvailable = m_services.extensionsPresent && m_services.extensionsPresent()
        && m_services.hasFamilyControls && m_services.hasFamilyControls();
    // Without the full lock the selection starts empty, whatever is stored.
    m_allowedSelection = m_fullLockAvailable ? LockSettings::allowedSelection() : ActivitySelection{};

    // 3-4. Overrides never survive a start (both flags in one write of the group's file).
    lockrules::AppGroup::defaults().setValues(
        {{LockSettings::bypassKey, false}, {LockSettings::forceLockKey, false}});
    platform::SettingsStore::standard().remove(QStringLiteral("admin.unlocked"));

    // 5-7. Continue an earlier installation's lock, else count from now (this period is free).
    LockBackup::restoreIfNeeded(this, [this] {
        // A copy that arrives late may bring another strong-lock value, so the flag is read again
        // before refresh() works out the full lock from it.
        setStrongLock(LockSettings::flag(LockSettings::strongKey));
        refresh();
    });
    // Must come after the restore, which looks for a missing date: setting one first would make a
    // fresh installation look like one already counting.
    if (!LockSettings::enabledAt())
        LockSettings::setEnabledAt(platform::Clock::now());
    // The keyring's write of the copy costs it more than a look-up, and nothing on the first
    // screen needs it: it goes once the first frame is out, as it then stands.
    platform::AfterFirstFrame::run([] { LockBackup::save(); });

    // 8. The restore may have switched the strong lock.
    setStrongLock(LockSettings::flag(LockSettings::strongKey));

    // 9.
    if (m_fullLockAvailable) {
        // The state was reset above, so it has to be read before the test for Approved can
        // succeed.
        readScreenTimeStatus();
        if (m_strongLock && m_screenTime.kind == ScreenTimeState::Approved)
            startMonitoring();
    }

    // 10. The reminders go out whatever the answer. Nothing waits for them: in the app they
    // are asked for just after the first frame.
    platform::AfterFirstFrame::run([] {
        // The answer is ignored on purpose: rescheduling happens whether or not permission is
        // given.
        platform::NotificationCenter::current().requestAuthorization([](bool) { NotificationScheduler::reschedule(); });
    });

    // 11-12.
    refresh();
    m_timer->setInterval(refreshIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &LockManager::refresh);
    m_timer->start();

    // Coming back to the front re-evaluates at once.
    if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(gui, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            // Other state changes, such as going to the background, are left to the timer.
            if (state == Qt::ApplicationActive)
                refresh();
        });
    }
}

// Worked out on each call, so it can't lag behind its parts. Of the three, only the strong lock
// and the access change after start().
bool LockManager::fullLock() const {
    return m_fullLockAvailable && m_strongLock && m_screenTime.kind == ScreenTimeState::Approved;
}

// The order matters: the access status is read before enforce(), which acts only under the full
// lock, and refreshed() comes last so that its listeners find everything up to date.
void LockManager::refresh() {
    setLocked(LockLogic::isLocked(platform::Clock::now()));
    setAdminBypass(LockSettings::flag(LockSettings::bypassKey));
    if (m_fullLockAvailable)
        readScreenTimeStatus();
    enforce();
    emit refreshed();
}

// Copies the authorisation's own status into the published state. Without this early return for
// Failed, the next refresh would replace the explanation within 20 s.
void LockManager::readScreenTimeStatus() {
    // A failure text stays until the next request.
    if (m_screenTime.kind == ScreenTimeState::Failed || !m_services.authorization)
        return;
    switch (m_services.authorization->status()) {
    case AuthorizationStatus::Denied:
        setScreenTime({ScreenTimeState::Denied, {}});
        break;
    case AuthorizationStatus::Approved:
        setScreenTime({ScreenTimeState::Approved, {}});
        break;
    default:
        setScreenTime({ScreenTimeState::NotDetermined, {}});
        break;
    }
}

// Asks the rule again instead of using m_isLocked, because some callers get here without a
// refresh. When the full lock is off the store is left untouched, so whoever turns it off must
// clear the shield as well.
void LockManager::enforce() {
    if (!fullLock() || !m_services.managedSettings)
        return;
    if (LockLogic::isLocked(platform::Clock::now()))
        ShieldController::apply(*m_services.managedSettings);
    else
        m_services.managedSettings->clearAllSettings();
}

void LockManager::startMonitoring() {
    if (!m_fullLockAvailable || !m_services.deviceActivity)
        return;
    // Stopped first so that a repeated call replaces the schedule; starting up, gaining access and
    // enabling the strong lock can each lead here.
    m_services.deviceActivity->stopMonitoring({dailyLock});
    const std::optional<QString> error =
        m_services.deviceActivity->startMonitoring(dailyLock, DeviceActivitySchedule{17, 0, 18, 0, true});
    if (error)
        setLastError(QStringLiteral("Couldn't schedule the daily lock: ") + *error);
}

// Gives false only when access was needed and not obtained, or the manager went away meanwhile;
// the strong lock is then not switched on. Without the full lock there is nothing to ask, and the
// switch alone is turned on.
QCoro::Task<bool> LockManager::enableStrongLock() {
    // Becomes null if the manager is destroyed while the user is still answering.
    QPointer<LockManager> self(this);
    const bool available = m_fullLockAvailable;
    if (available && m_screenTime.kind != ScreenTimeState::Approved) {
        // Takes away an earlier refusal or failure text while the new question is open.
        setScreenTime({ScreenTimeState::NotDetermined, {}});
        co_await connectScreenTime();
        // The pointer is tested first: after the wait, reading m_screenTime would touch a
        // destroyed object if the manager were gone.
        if (!self || m_screenTime.kind != ScreenTimeState::Approved)
            co_return false;
    }
    // Stored before it is published, so a listener to strongLockChanged that reads the settings
    // finds the new value.
    LockBackup::setStrongLock(true);
    setStrongLock(true);
    // connectScreenTime() skips the schedule while the strong lock is still off, so it has to be
    // started here.
    if (available)
        startMonitoring();
    refresh();
    co_return true;
}

void LockManager::startEnableStrongLock() {
    // Passing this as the context ties the callback to the manager: it isn't called once the
    // manager is destroyed.
    QCoro::connect(enableStrongLock(), this, [this](bool on) { emit enableStrongLockFinished(on); });
}

// The outcome is left in the screen time state, not returned: Approved, or Failed with a text.
// Where the full lock isn't available the state doesn't change at all.
QCoro::Task<void> LockManager::connectScreenTime() {
    if (!m_fullLockAvailable || !m_services.authorization)
        co_return;
    QPointer<LockManager> self(this);
    const std::optional<AuthorizationError> error = co_await m_services.authorization->requestAuthorization();
    if (!self)
        co_return;
    if (error) {
        setScreenTime({ScreenTimeState::Failed, explain(*error)});
        co_return;
    }
    setScreenTime({ScreenTimeState::Approved, {}});
    // Covers access granted while the strong lock was already on; the shield then follows at once
    // through enforce().
    if (m_strongLock)
        startMonitoring();
    enforce();
}

QString LockManager::explain(const AuthorizationError &error) {
    switch (error.kind) {
    case AuthorizationError::Restricted:
        return QStringLiteral("Screen Time is restricted on this phone.");
    case AuthorizationError::Canceled:
        return QStringLiteral("You tapped Don't Allow. The full lock needs Screen Time access — tap Allow access.");
    case AuthorizationError::Other:
        break;
    }
    // Reached for Other, the one kind without a fixed sentence; the system's description is
    // appended.
    return QStringLiteral("iOS refused Screen Time access: ") + error.description;
}

void LockManager::disableStrongLock() {
    // Decided on the rule as it stands now, not on a value published up to 20 s ago: the
    // lock may have begun since the last refresh.
    if (LockLogic::isLocked(platform::Clock::now())) {
        // Refused, but the published state is brought up to date, so the screens show the lock
        // that stopped the switch.
        refresh();
        return;
    }
    LockBackup::setStrongLock(false);
    setStrongLock(false);
    if (m_fullLockAvailable) {
        if (m_services.deviceActivity)
            m_services.deviceActivity->stopMonitoring({dailyLock});
        // Cleared here because enforce() does nothing once the strong lock is off, so the
        // refresh() below would leave the shield standing.
        if (m_screenTime.kind == ScreenTimeState::Approved && m_services.managedSettings)
            m_services.managedSettings->clearAllSettings();
    }
    refresh();
}

void LockManager::setAllowedSelection(const ActivitySelection &selection) {
    if (m_allowedSelection != selection) {
        m_allowedSelection = selection;
        emit allowedSelectionChanged();
    }
    // Saved before enforce(), since ShieldController::apply() is handed only the store and not the
    // selection. Saving happens even when the value is unchanged.
    LockSettings::setAllowedSelection(selection);
    enforce();
}

QString LockManager::allowSummary() const {
    return allowSummary(m_allowedSelection);
}

// Empty kinds are left out and one is singular: 1 app and 3 categories give "1 app · 3
// categories", 2 apps alone give "2 apps". With neither, the text is a hint to choose.
QString LockManager::allowSummary(const ActivitySelection &selection) {
    const qsizetype apps = selection.applicationTokens.size();
    const qsizetype categories = selection.categoryTokens.size();
    if (apps == 0 && categories == 0)
        return QStringLiteral("Pick Somtoday, Calculator & other school apps");
    QStringList parts;
    if (apps > 0)
        parts.append(QString::number(apps) + (apps == 1 ? QStringLiteral(" app") : QStringLiteral(" apps")));
    if (categories > 0)
        parts.append(QString::number(categories) + (categories == 1 ? QStringLiteral(" category") : QStringLiteral(" categories")));
    return parts.join(QStringLiteral(" · "));
}

QString LockManager::lockTimeText() const {
    // Converted to the calendar's zone before formatting, so the hour shown is the one on the
    // user's clock.
    const QDateTime at = LockLogic::lockTime(platform::Clock::now()).toTimeZone(platform::Calendar::zone());
    return kit::Fmt::shortTime(at, QLocale());
}

void LockManager::setLocked(bool v) {
    if (m_isLocked == v)
        return;
    // Stored before the signal, as in the setters below, so a listener that reads the property
    // back gets the new value.
    m_isLocked = v;
    emit isLockedChanged();
}

void LockManager::setAdminBypass(bool v) {
    if (m_adminBypass == v)
        return;
    m_adminBypass = v;
    emit adminBypassChanged();
}

void LockManager::setStrongLock(bool v) {
    if (m_strongLock == v)
        return;
    m_strongLock = v;
    emit strongLockChanged();
    // Comes after the strong lock's own signal and may add a second one, for the full lock.
    updateFullLock();
}

// Compares kind and message together, so a second failure with a different text is published too.
void LockManager::setScreenTime(const ScreenTimeState &s) {
    if (m_screenTime == s)
        return;
    m_screenTime = s;
    emit screenTimeStateChanged();
    updateFullLock();
}

void LockManager::setLastError(const QString &e) {
    if (m_lastError == e)
        return;
    m_lastError = e;
    emit lastErrorChanged();
}

// Compares with the value last announced. Turning the strong lock on with access Approved goes
// from false to true and signals; a change from Denied to Failed is false both times and stays
// silent.
void LockManager::updateFullLock() {
    const bool now = fullLock();
    if (now == m_fullLockPublished)
        return;
    m_fullLockPublished = now;
    emit fullLockChanged();
}

}  // namespace lock
