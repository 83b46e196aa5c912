#include "profile/ProfileModel.h"

#include "lockrules/LockLogic.h"
#include "platform/Clock.h"
#include "platform/Config.h"
#include "platform/Haptics.h"
#include "platform/Settings.h"

#include <QCoro/QCoroTask>

namespace profile {

ProfileModel::ProfileModel(QObject *parent) : QObject(parent) {
    connect(&platform::SettingsStore::standard(), &platform::SettingsStore::changed, this, [this](const QString &key) {
        if (key == shortcutsSetupDoneKey)
            reevaluate();
    });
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

void ProfileModel::setLockManager(lock::LockManager *lock) {
    if (m_lock == lock)
        return;
    if (m_lock)
        disconnect(m_lock, nullptr, this, nullptr);
    m_lock = lock;
    if (m_lock) {
        using LM = lock::LockManager;
        for (auto signal : {&LM::refreshed, &LM::isLockedChanged, &LM::strongLockChanged, &LM::adminBypassChanged,
                            &LM::screenTimeStateChanged, &LM::fullLockChanged})
            connect(m_lock, signal, this, &ProfileModel::reevaluate);
    }
    emit lockChanged();
    reevaluate();
}

void ProfileModel::setAuth(accounts::AuthService *auth) {
    if (m_auth == auth)
        return;
    if (m_auth)
        disconnect(m_auth, nullptr, this, nullptr);
    m_auth = auth;
    if (m_auth)
        connect(m_auth, &accounts::AuthService::userChanged, this, &ProfileModel::reevaluate);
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
    platform::SettingsStore::standard().setValue(shortcutsSetupDoneKey, done);
    reevaluate();
}

ProfileModel::Alert ProfileModel::alertForToggle(bool wantOn) const {
    const bool locked = m_lock && m_lock->isLocked();
    switch (ProfileTexts::toggleAlert(wantOn, locked)) {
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
    Snapshot next;
    if (m_store) {
        next.streak = m_store->streak();
        next.worked = int(m_store->data().proofs.size());
        next.solved = m_store->solvedCount();
    }
    const std::optional<accounts::AppUser> user = m_auth ? m_auth->currentUser() : std::nullopt;
    next.email = user ? user->email : QString();
    next.accountKind = ProfileTexts::accountKind(user.has_value(), user && user->isCloud);

    if (m_lock) {
        LockFacts &f = next.facts;
        f.isLocked = m_lock->isLocked();
        f.adminBypass = m_lock->adminBypass();
        f.strongLock = m_lock->strongLock();
        f.fullLockAvailable = m_lock->fullLockAvailable();
        f.fullLock = m_lock->fullLock();
        f.screenTime = m_lock->screenTimeState();
        f.lockTime = m_lock->lockTimeText();
        const QDateTime now = platform::Clock::now();
        next.lockStatus = ProfileTexts::lockStatus(f.adminBypass, f.isLocked, lockrules::LockLogic::nextLockDate(now), now);
    }
    next.shortcutsSetupDone = platform::SettingsStore::standard().boolValue(shortcutsSetupDoneKey);

    if (next == m_now)
        return;
    m_now = std::move(next);
    emit changed();
}

}  // namespace profile
