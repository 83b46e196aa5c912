#pragma once
// A copy of the lock state in the keychain (account "backup.lock"), which outlives the app's
// settings: a fresh installation continues the earlier lock instead of starting free.
#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <functional>
#include <optional>

namespace lock::LockBackup {

inline constexpr const char *account = "backup.lock";

struct Snapshot {
    std::optional<QDateTime> enabledAt;
    std::optional<QDateTime> credited;
    std::optional<bool> strongLock;
    bool operator==(const Snapshot &) const = default;

    // Dates as seconds since 2001-01-01 00:00:00 UTC; absent fields are left out.
    QByteArray toJson() const;
    // Absent when not an object or when a present field has the wrong type; other keys and
    // null values are ignored.
    static std::optional<Snapshot> fromJson(const QByteArray &bytes);
};

// Copies the current settings to the keychain without waiting for it (flushed at quit),
// under the rule every document's copy follows (platform::KeychainCopy): held while the copy
// has not answered, and the restoring mark (kept in the settings) goes once a copy written
// after the merge holds it.
void save();
// Switches the strong lock in the settings and saves: the choice is noted with the restoring
// mark, while one stands, before the switch is stored.
void setStrongLock(bool on);

// When the settings have no "lock.enabledAt", or an earlier run left the restoring mark, takes
// the state back from the keychain copy (an existing credit wins over the copy's, a strong
// lock switched meanwhile stays). Never waits for the keyring: a copy it answers for later
// (asked again while a read fails) is taken back then, on `context`'s thread, when its lock
// began earlier than the one counted meanwhile, and `restoredLate` hears of it; the copy is
// saved anew either way. Without `context` a copy that has not answered is never taken, nor
// written over, in this run.
void restoreIfNeeded(QObject *context = nullptr, std::function<void()> restoredLate = {});

// Starts the keychain read that restoreIfNeeded() will make, when it will make one.
void prefetchIfNeeded();

}  // namespace lock::LockBackup
