#pragma once
// The lock's settings in the app group, read and written afresh on every access (another
// process may have changed them). "lock.strong", "admin.bypass" and "admin.forceLock" are
// plain booleans read directly from AppGroup::defaults().
#include "lockrules/ActivitySelection.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace lockrules::LockSettings {

inline const QString enabledAtKey = QStringLiteral("lock.enabledAt");
inline const QString creditedKey = QStringLiteral("lock.credited");
inline const QString strongKey = QStringLiteral("lock.strong");
inline const QString allowedSelectionKey = QStringLiteral("lock.allowedSelection");
inline const QString bypassKey = QStringLiteral("admin.bypass");
inline const QString forceLockKey = QStringLiteral("admin.forceLock");

// When the lock was first enabled here; periods that began before it are free.
std::optional<QDateTime> enabledAt();
void setEnabledAt(const std::optional<QDateTime> &at);  // absent removes the key

// Start of the last credited period (or of the coming one when paid ahead).
std::optional<QDateTime> creditedLockStart();
void setCreditedLockStart(const std::optional<QDateTime> &at);

// Empty when absent or unreadable; a selection that cannot be stored leaves the old one.
ActivitySelection allowedSelection();
void setAllowedSelection(const ActivitySelection &selection);

bool flag(const QString &key);  // false when absent or not a boolean
void setFlag(const QString &key, bool value);

}  // namespace lockrules::LockSettings
