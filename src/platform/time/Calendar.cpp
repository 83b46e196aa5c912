#include "platform/time/Calendar.h"

#include <algorithm>

#include <QTime>

namespace platform::Calendar {
namespace {

constexpr qint64 secondsPerDay = 86400;

// A wall-clock time as if it were UTC: seconds since 1970-01-01 00:00 local.
qint64 wallSeconds(const QDate &day, int hour, int minute, int second) {
    return QDateTime(day, QTime(0, 0), Qt::UTC).toSecsSinceEpoch() + hour * 3600 + minute * 60 + second;
}

int offsetAt(const QTimeZone &tz, qint64 utcSeconds) {
    return tz.offsetFromUtc(QDateTime::fromSecsSinceEpoch(utcSeconds, Qt::UTC));
}

// The instant (seconds since the epoch) of a wall time in `tz`: the earlier one when the
// time repeats, and, when the time is skipped, the instant reached by moving the wall time
// forward by the length of the gap (what Foundation does).
qint64 resolve(const QTimeZone &tz, qint64 wall) {
    // Offsets in force a day before and a day after cover any one transition near the time.
    const int before = offsetAt(tz, wall - secondsPerDay);
    const int after = offsetAt(tz, wall + secondsPerDay);
    const qint64 viaBefore = wall - before;
    const qint64 viaAfter = wall - after;
    const bool beforeFits = viaBefore + offsetAt(tz, viaBefore) == wall;
    const bool afterFits = viaAfter + offsetAt(tz, viaAfter) == wall;
    if (beforeFits && afterFits)
        return qMin(viaBefore, viaAfter);
    if (beforeFits)
        return viaBefore;
    if (afterFits)
        return viaAfter;
    // Skipped: read the wall time with the offset before the gap, which lands after it,
    // later by exactly the gap's length.
    return viaBefore;
}

QDateTime at(const QTimeZone &tz, qint64 utcSeconds) {
    return QDateTime::fromSecsSinceEpoch(utcSeconds, tz);
}

bool dayExists(const QTimeZone &tz, const QDate &day) {
    const qint64 start = resolve(tz, wallSeconds(day, 0, 0, 0));
    return at(tz, start).date() == day;
}

}  // namespace

QTimeZone zone() {
    return QTimeZone::systemTimeZone();
}

QDate dayOf(const QDateTime &t) {
    return t.toTimeZone(zone()).date();
}

std::optional<QDateTime> dateAt(const QDate &day, int hour, int minute, int second) {
    if (!day.isValid() || !QTime::isValid(hour, minute, second))
        return std::nullopt;
    const QTimeZone tz = zone();
    if (!dayExists(tz, day))
        return std::nullopt;
    return at(tz, resolve(tz, wallSeconds(day, hour, minute, second)));
}

QDateTime startOfDay(const QDate &day) {
    if (!day.isValid())
        return {};
    const QTimeZone tz = zone();
    QDate d = day;
    // A day the zone skipped entirely starts where the next existing day starts.
    for (int i = 0; i < 7 && !dayExists(tz, d); ++i)
        d = d.addDays(1);
    return at(tz, resolve(tz, wallSeconds(d, 0, 0, 0)));
}

QDateTime nextMatching(const QDateTime &after, int hour, int minute, int second) {
    if (!after.isValid() || !QTime::isValid(hour, minute, second))
        return {};
    QDate day = dayOf(after);
    // The day before too: a time moved forward over midnight may still come after `after`.
    day = day.addDays(-1);
    for (int i = 0; i < 10; ++i, day = day.addDays(1)) {
        const std::optional<QDateTime> candidate = dateAt(day, hour, minute, second);
        if (candidate && *candidate > after)
            return *candidate;
    }
    return {};
}

QDate addDays(const QDate &day, qint64 days) {
    return day.addDays(days);
}

qint64 daysBetween(const QDateTime &from, const QDateTime &to) {
    return dayOf(from).daysTo(dayOf(to));
}

DayMapper::DayMapper(const QTimeZone &zone, qint64 fromMs, qint64 toMs)
    : m_zone(zone), m_from(fromMs), m_to(toMs) {
    if (!zone.isValid() || !zone.hasTransitions() || fromMs > toMs)
        return;
    const QDateTime from = QDateTime::fromMSecsSinceEpoch(fromMs, QTimeZone::utc());
    const QDateTime to = QDateTime::fromMSecsSinceEpoch(toMs, QTimeZone::utc());
    if (!from.isValid() || !to.isValid())
        return;
    m_firstOffsetMs = zone.offsetFromUtc(from) * 1000;
    for (const QTimeZone::OffsetData &t : zone.transitions(from, to))
        m_changes.append({t.atUtc.toMSecsSinceEpoch(), t.offsetFromUtc * 1000});
    m_fast = true;
}

QDate DayMapper::dayOf(qint64 ms) const {
    if (!m_fast || ms < m_from || ms > m_to)
        return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc()).toTimeZone(m_zone).date();
    // The last change at or before `ms` holds; before the first, the offset at the start.
    const auto next = std::upper_bound(m_changes.cbegin(), m_changes.cend(), ms,
                                       [](qint64 t, const std::pair<qint64, int> &c) { return t < c.first; });
    const qint64 local = ms + (next == m_changes.cbegin() ? m_firstOffsetMs : std::prev(next)->second);
    constexpr qint64 dayMs = 24LL * 60 * 60 * 1000;
    const qint64 days = local >= 0 ? local / dayMs : -((-local + dayMs - 1) / dayMs);
    return QDate(1970, 1, 1).addDays(days);
}

IsoWeek isoWeek(const QDate &day) {
    int year = 0;
    const int week = day.weekNumber(&year);
    return {year, week};
}

QDate startOfIsoWeek(const QDate &day) {
    return day.addDays(1 - day.dayOfWeek());
}

}  // namespace platform::Calendar
