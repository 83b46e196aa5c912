#pragma once
// A lock state whose values the test sets. refresh() counts itself, publishes
// `lockedAtNextRefresh` when the test set one (as the lock manager picks up a lock that began
// while the app was away), and emits refreshed().
#include "platform/LockState.h"

#include <optional>
#include <utility>

class FakeLockState : public platform::LockState {
    Q_OBJECT
public:
    bool locked = false;
    bool strong = false;
    bool bypass = false;
    QString time = QStringLiteral("5:00 PM");
    std::optional<bool> lockedAtNextRefresh;
    int refreshes = 0;

    bool isLocked() const override { return locked; }
    bool strongLock() const override { return strong; }
    bool adminBypass() const override { return bypass; }
    QString lockTimeText() const override { return time; }

    void setLocked(bool on) {
        if (on == locked)
            return;
        locked = on;
        emit isLockedChanged();
    }
    // Every value at once, each change signal, then refreshed(): as the manager's refresh.
    void publish(bool isLocked, bool strongLock, bool adminBypass) {
        locked = isLocked;
        strong = strongLock;
        bypass = adminBypass;
        emit isLockedChanged();
        emit strongLockChanged();
        emit adminBypassChanged();
        emit refreshed();
    }
    void refresh() override {
        ++refreshes;
        if (lockedAtNextRefresh)
            setLocked(*std::exchange(lockedAtNextRefresh, std::nullopt));
        emit refreshed();
    }
};
