/*
 * Plans up to eight one-off reminders, for 17:00 today and on the seven days after it, and hands
 * them to the notification centre. plan() takes the time as an argument and lets the lock settings
 * decide which days drop out; reschedule() feeds it the clock's time and swaps the result in. Both
 * build identifiers from the same day offset, so the ranges of their loops must stay equal.
 */
#include "lock/NotificationScheduler.h"

#include "lockrules/LockLogic.h"
#include "lockrules/LockSettings.h"
#include "platform/time/Calendar.h"
#include "platform/time/Clock.h"

namespace lock::NotificationScheduler {
namespace {

QString identifier(int offset) {
    return QStringLiteral("lock-") + QString::number(offset);
}

}  // namespace

QList<platform::NotificationRequest> plan(const QDateTime &now) {
    using namespace lockrules;
    QList<platform::NotificationRequest> out;
    if (LockSettings::flag(LockSettings::bypassKey))
        return out;
    const QDate today = platform::Calendar::dayOf(now);
    const std::optional<QDateTime> credited = LockSettings::creditedLockStart();
    const std::optional<QDateTime> enabled = LockSettings::enabledAt();
    for (int offset = 0; offset <= 7; ++offset) {
        const std::optional<QDateTime> candidate = platform::Calendar::dateAt(platform::Calendar::addDays(today, offset), 17, 0, 0);
        // Strictly later: at 16:59 today's 17:00 can still get lock-0, at 17:00 sharp the first
        // candidate is lock-1.
        if (!candidate || !(*candidate > now))
            continue;
        if (LockLogic::creditPays(credited, *candidate))
            continue;
        if (enabled && *candidate < *enabled)
            continue;
        // The trigger holds calendar fields, not an instant, so they must be read in the
        // calendar's zone to say 17:00.
        const QDateTime wall = candidate->toTimeZone(platform::Calendar::zone());
        platform::NotificationRequest r;
        r.identifier = identifier(offset);
        r.title = title;
        r.body = body;
        r.sound = true;
        r.trigger.year = wall.date().year();
        r.trigger.month = wall.date().month();
        r.trigger.day = wall.date().day();
        r.trigger.hour = wall.time().hour();
        r.trigger.minute = wall.time().minute();
        r.repeats = false;
        out.append(r);
    }
    return out;
}

void reschedule() {
    platform::NotificationCenter &center = platform::NotificationCenter::current();
    QStringList ids;
    // Offsets that plan() skips are listed too, so a reminder left from an earlier plan does not
    // stay behind.
    for (int offset = 0; offset <= 7; ++offset)
        ids.append(identifier(offset));
    // One change, so the desktop centre writes its file once.
    center.replacePending(ids, plan(platform::Clock::now()));
}

}  // namespace lock::NotificationScheduler
