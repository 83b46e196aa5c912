/*
 * Decides from stored dates and flags whether the user is locked at a given moment, and books
 * proofs as credits. A period is known by its start, which currentLockStart() finds; the lock test
 * and the crediting then share lockedByTime() and runningPeriodPaid(), so both agree on what is
 * paid. The only state lies in LockSettings, and creditCompletion() is the one function here that
 * writes it.
 */
#include "lockrules/LockLogic.h"

#include "lockrules/LockSettings.h"
#include "platform/time/Calendar.h"

#include <cstdlib>

namespace lockrules::LockLogic {
namespace Calendar = platform::Calendar;
namespace {

std::optional<QDateTime> lockTimeOnDay(const QDate &day) {
    return Calendar::dateAt(day, 17, 0, 0);
}

// The running period (starting at `start`) is paid by its own credit, or by a credit of the
// coming 17:00 paid ahead while it was already paid.
bool runningPeriodPaid(const QDateTime &now, const QDateTime &start,
                       const std::optional<QDateTime> &credited) {
    if (creditPays(credited, start))
        return true;
    // Before 17:00 the coming period's credit counts too; from 17:00 on, start is already today's
    // 17:00 and the first test has decided.
    const QDateTime today = lockTime(now);
    return now < today && creditPays(credited, today);
}

// The time rule without the admin overrides.
bool lockedByTime(const QDateTime &now) {
    const QDateTime start = currentLockStart(now);
    const std::optional<QDateTime> enabled = LockSettings::enabledAt();
    // Enabled on Tuesday at 10:00, the period begun on Monday is free and the first lock comes on
    // Tuesday at 17:00.
    if (enabled && start < *enabled)
        return false;
    return !runningPeriodPaid(now, start, LockSettings::creditedLockStart());
}

}  // namespace

bool creditPays(const std::optional<QDateTime> &credited, const QDateTime &lockStart) {
    if (!credited || !credited->isValid() || !lockStart.isValid())
        return false;
    // The distance counts both ways and must stay below 60 000 ms: 17:00:59 pays 17:00:00,
    // 17:01:00 does not.
    return std::llabs(credited->msecsTo(lockStart)) < creditToleranceMs;
}

QDateTime lockTime(const QDateTime &day) {
    return lockTimeOnDay(Calendar::dayOf(day)).value_or(day);
}

QDateTime currentLockStart(const QDateTime &now) {
    const QDate today = Calendar::dayOf(now);
    const QDateTime todays = lockTime(now);
    if (now >= todays)
        return todays;
    // Yesterday's 17:00; a day that the zone skipped entirely has none, so look one day
    // further back rather than land on a start that lies ahead of now.
    for (int back = 1; back <= 3; ++back) {
        const std::optional<QDateTime> t = lockTimeOnDay(Calendar::addDays(today, -back));
        if (t && *t <= now)
            return *t;
    }
    return todays;
}

bool isLocked(const QDateTime &now) {
    // Tested first, so the bypass wins when both admin flags are set.
    if (LockSettings::flag(LockSettings::bypassKey))
        return false;
    if (LockSettings::flag(LockSettings::forceLockKey))
        return true;
    return lockedByTime(now);
}

void creditCompletion(const QDateTime &now) {
    if (LockSettings::flag(LockSettings::forceLockKey)) {
        LockSettings::setFlag(LockSettings::forceLockKey, false);
        // When only the forced lock held, lifting it uses up the proof; a credit follows only if
        // the time rule locks as well.
        if (!lockedByTime(now))
            return;
    }
    const QDateTime start = currentLockStart(now);
    const std::optional<QDateTime> credited = LockSettings::creditedLockStart();
    const std::optional<QDateTime> enabled = LockSettings::enabledAt();
    const bool paid = runningPeriodPaid(now, start, credited);
    const bool free = enabled && start < *enabled;
    if (!paid && !free) {
        LockSettings::setCreditedLockStart(start);
        return;
    }
    const QDateTime today = lockTime(now);
    // At 10:00 this credits today's 17:00; at 18:00 the paid period runs until tomorrow and
    // nothing is written.
    if (now < today)
        LockSettings::setCreditedLockStart(today);
}

std::optional<QDateTime> nextLockDate(const QDateTime &now) {
    if (LockSettings::flag(LockSettings::bypassKey))
        return std::nullopt;
    const QDate today = Calendar::dayOf(now);
    const std::optional<QDateTime> credited = LockSettings::creditedLockStart();
    for (int offset = 0; offset <= 2; ++offset) {
        const std::optional<QDateTime> candidate = lockTimeOnDay(Calendar::addDays(today, offset));
        if (!candidate || !(*candidate > now))
            continue;
        // With today's 17:00 paid ahead at 10:00, the answer is tomorrow's.
        if (creditPays(credited, *candidate))
            continue;
        return candidate;
    }
    return std::nullopt;
}

}  // namespace lockrules::LockLogic
