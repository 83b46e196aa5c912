/*
 * Names the calendar day of an instant and shifts instants by days, both through Calendar, so the
 * current zone decides the day.
 */
#include "platform/time/StoreDates.h"

#include "platform/time/Calendar.h"

#include <optional>

namespace platform {

namespace StoreDates {

QString dayKey(const QDateTime &t) {
    const QDate d = Calendar::dayOf(t);
    return QString::asprintf("%04d-%02d-%02d", d.year(), d.month(), d.day());
}

QDateTime addDaysKeepingTime(const QDateTime &t, qint64 days) {
    const QDateTime local = t.toTimeZone(Calendar::zone());
    const QTime time = local.time();
    const std::optional<QDateTime> moved =
        Calendar::dateAt(Calendar::addDays(local.date(), days), time.hour(), time.minute(), time.second());
    if (!moved)
        return t;
    // dateAt() takes whole seconds, so the milliseconds are put back here: 08:00:00.250 keeps its
    // .250.
    return moved->addMSecs(time.msec());
}

}  // namespace StoreDates

}  // namespace platform
