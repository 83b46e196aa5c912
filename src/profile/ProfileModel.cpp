/*
 * Gathers figures, account details and lock facts from three replaceable sources, plus one
 * settings flag, into a single snapshot. Each source's change signals lead to reevaluate(), which
 * builds a fresh snapshot and announces it only when it differs from the last. Actions are passed
 * to the lock manager or the sign-in service, and the texts follow from what those report
 * afterwards.
 */
#include "profile/ProfileModel.h"

#include "lockrules/LockLogic.h"
#include "platform/desktop/Haptics.h"
#include "platform/settings/Config.h"
#include "platform/settings/Settings.h"
#include "platform/time/Clock.h"

#include <QCoro/QCoroTask>

namespace profile {

ProfileModel::ProfileModel(QObject *parent) : QObject(parent) {
    connect(&platform::SettingsStore::standard(), &platform::SettingsStore::changed, this, [this](const QString &key) {
        // The settings store reports changes of other keys through the same signal, so those are
        // dropped here.
        if (key == shortcutsSetupDoneKey)
            reevaluate();
    });
    // Picks up the stored flag before any source is attached.
    reevaluate();
}

void ProfileModel::setStore(problems::ProblemStore *store) {
    if (m_store == store)
        return;
    if (m_store)
        disconnect(m_store, nullptr, this, nullptr);
    m_store = store;
    if (m_store)
        connect(m_store, &problems::ProblemStore::changed, this, &ProfileModel::reevaluate);
    emit storeChanged();
    reevaluate();
}

void ProfileModel::setLockState(platform::LockState *lock) {
    if (m_lockState == lock)
        return;
    // Dropping every connection from the old object to this one also removes those made through
    // m_lock, because both pointers refer to the same object.
    if (m_lockState)
        disconnect(m_lockState, nullptr, this, nullptr);
    m_lockState = lock;
    // Null for a lock state of another class; reevaluate() then leaves the manager's facts at
    // their defaults.
    m_lock = qobject_cast<lock::LockManager *>(lock);
    if (lock) {
        using platform::LockState;
        for (auto signal : {&LockState::refreshed, &LockState::isLockedChanged, &LockState::strongLockChanged,
                            &LockState::adminBypassChanged})
            connect(lock, signal, this, &ProfileModel::reevaluate);
    }
    if (m_lock) {
        using lock::LockManager;
        for (auto signal : {&LockManager::screenTimeStateChanged, &LockManager::fullLockChanged,
                            &LockManager::lastErrorChanged, &LockManager::allowedSelectionChanged})
            connect(m_lock, signal, this, &ProfileModel::reevaluate);
    }
    emit lockChanged();
    reevaluate();
}

void ProfileModel::setAuth(accounts::CurrentUser *auth) {
    if (m_auth == auth)
        return;
    if (m_auth)
        disconnect(m_auth, nullptr, this, nullptr);
    m_auth = auth;
    if (m_auth)
        connect(m_auth, &accounts::CurrentUser::userChanged, this, &ProfileModel::reevaluate);
    emit authChanged();
    reevaluate();
}

QString ProfileModel::version() const {
    const platform::AppConfig &config = platform::Config::get();
    return ProfileTexts::appVersion(config.shortVersion, config.buildVersion);
}

void ProfileModel::setShortcutsSetupDone(bool done) {
    if (done == m_now.shortcutsSetupDone)
        return;
    // The explicit call below does not depend on the store's signal; if that has already run
    // reevaluate(), the second pass finds nothing new and stays silent.
    platform::SettingsStore::standard().setValue(shortcutsSetupDoneKey, done);
    reevaluate();
}

ProfileModel::Alert ProfileModel::alertForToggle(bool wantOn) const {
    switch (ProfileTexts::toggleAlert(wantOn, m_now.facts.isLocked)) {
    case ToggleAlert::Enable:
        return EnableAlert;
    case ToggleAlert::CantDisable:
        return CantDisableAlert;
    case ToggleAlert::Disable:
        break;
    }
    return DisableAlert;
}

void ProfileModel::allow() {
    if (!m_lock)
        return;
    // The result arrives later. Passing this as context ties the callback to the model's lifetime,
    // and m_lock is tested again because the manager may be gone or replaced by then.
    QCoro::connect(m_lock->enableStrongLock(), this, [this](bool on) {
        // What the call left behind decides: the manager and the flag as they are now.
        if (!on || !m_lock)
            return;
        const bool setupDone = platform::SettingsStore::standard().boolValue(shortcutsSetupDoneKey);
        if (!m_lock->fullLockAvailable() && !setupDone)
            emit shortcutsSetupNeeded();
    });
}

void ProfileModel::allowAccess() {
    if (m_lock)
        m_lock->startEnableStrongLock();
}

void ProfileModel::turnOff() {
    if (m_lock)
        m_lock->disableStrongLock();
    platform::Haptics::instance()->warning();
}

void ProfileModel::logout() {
    if (m_auth)
        m_auth->logout();
}

void ProfileModel::reevaluate() {
    // Starting from defaults means a detached source leaves nothing behind: without a store, all
    // three figures return to 0.
    Snapshot next;
    if (m_store) {
        next.streak = m_store->streak();
        next.worked = int(m_store->data().proofs.size());
        next.solved = m_store->solvedCount();
    }
    // Empty when nobody is signed in.
    const accounts::AppUser user = m_auth ? m_auth->user() : accounts::AppUser();
    next.email = user.email;
    next.accountKind = ProfileTexts::accountKind(!user.id.isEmpty(), user.isCloud);

    if (m_lockState) {
        LockFacts &f = next.facts;
        f.isLocked = m_lockState->isLocked();
        f.adminBypass = m_lockState->adminBypass();
        f.strongLock = m_lockState->strongLock();
        f.lockTime = m_lockState->lockTimeText();
        if (m_lock) {
            f.fullLockAvailable = m_lock->fullLockAvailable();
            f.fullLock = m_lock->fullLock();
            f.screenTime = m_lock->screenTimeState();
            next.lastError = m_lock->lastError();
            next.allowSummary = m_lock->allowSummary();
        }
        // One reading of the clock serves both the next lock date and its wording, so the two
        // can't fall on different sides of midnight.
        const QDateTime now = platform::Clock::now();
        next.lockStatus = ProfileTexts::lockStatus(f.adminBypass, f.isLocked, lockrules::LockLogic::nextLockDate(now), now);
    }
    next.shortcutsSetupDone = platform::SettingsStore::standard().boolValue(shortcutsSetupDoneKey);

    if (next == m_now)
        return;
    // Stored before the signal, since the getters that handlers call read m_now.
    m_now = std::move(next);
    emit changed();
}

}  // namespace profile
