#pragma once
// The sentences of the profile screen that depend on state: the daily lock's status, the
// strong lock card (subtitle, which content it shows, its warning line and bullets), the
// alerts' messages, the solved row, the account card and the version line. Pure functions,
// so every rule can be checked with a table.
#include "lock/LockManager.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace profile {

// What the strong lock card shows under its toggle.
enum class StrongContent {
    None,            // strong lock off: the toggle alone
    FullLock,        // the full lock is in force: bullets and the always-open apps row
    AwaitingAccess,  // full lock possible, Screen Time access not approved yet
    Shortcuts,       // no full lock on this machine: the Shortcuts setup state
};

// Which alert a flip of the strong lock toggle opens.
enum class ToggleAlert { Enable, CantDisable, Disable };

struct LockFacts {
    bool isLocked = false;
    bool adminBypass = false;
    bool strongLock = false;
    bool fullLockAvailable = false;
    bool fullLock = false;
    lock::ScreenTimeState screenTime;
    QString lockTime;  // today's 17:00 as a short time text
    bool operator==(const LockFacts &) const = default;
};

namespace ProfileTexts {

QString lockTitle(const QString &lockTime);
// `nextLock` is LockLogic::nextLockDate(now).
QString lockStatus(bool adminBypass, bool isLocked, const std::optional<QDateTime> &nextLock, const QDateTime &now);

QString strongLockSubtitle(const LockFacts &f);
StrongContent strongContent(const LockFacts &f);
QString screenTimeWarning(const lock::ScreenTimeState &state);
QStringList fullLockBullets(const QString &lockTime);
QString shortcutsLine(bool setupDone);
QString shortcutsButton(bool setupDone);

ToggleAlert toggleAlert(bool wantOn, bool isLocked);
QString enableMessage(bool fullLockAvailable, const QString &lockTime);
QString disableMessage(const QString &lockTime);

QString solvedTitle(int solvedCount);
QString solvedDetail(qsizetype proofCount);
// No user reads as an account kept on this phone.
QString accountKind(bool hasUser, bool isCloud);
// "v1.0 (7)"; a version that is not there (a null text) shows as "?".
QString appVersion(const QString &shortVersion, const QString &buildVersion);

}  // namespace ProfileTexts
}  // namespace profile
