#pragma once
// The daily lock rules. Every day at 17:00:00 local time a new lock period begins and runs to
// 17:00:00 of the next day; the user is locked during a period until it is credited (a stored
// credit date within 60 s of the period's start). Periods that began before the lock was
// first enabled are free. Everything reads the app-group settings afresh; callers pass `now`.
//
// Paying ahead: a proof while the running period is already paid (or free) before 17:00 pays
// the coming 17:00 in advance. Only one credit date is stored ("lock.credited"), so a credit of
// the coming 17:00 also counts as paying the running period: it can only have been written
// while that period was paid or free. A second morning proof therefore never locks the user.
#include <QDateTime>
#include <optional>

namespace lockrules::LockLogic {

// Credits within this distance of a period's start pay that period.
inline constexpr qint64 creditToleranceMs = 60 * 1000;

// 17:00:00 of the day of `day` in the current zone (a skipped 17:00 moves forward to the
// next valid time); `day` itself when that day has no such time.
QDateTime lockTime(const QDateTime &day);

// Start of the period containing `now`: today's 17:00 when now is at or after it, else the
// latest earlier day's 17:00.
QDateTime currentLockStart(const QDateTime &now);

bool isLocked(const QDateTime &now);

// A proof was accepted at `now`: credit the running period, or the coming 17:00 when the
// running period is already paid or free (before 17:00 only). Clears "admin.forceLock".
void creditCompletion(const QDateTime &now);

// The next 17:00 (today's, or of the next two days) that will lock, if any.
std::optional<QDateTime> nextLockDate(const QDateTime &now);

// Whether a stored credit lies within the tolerance of `lockStart`.
bool creditPays(const std::optional<QDateTime> &credited, const QDateTime &lockStart);

}  // namespace lockrules::LockLogic
