/*
 * Turns a moment into the calendar period that holds it: a text key, a start, or the moment some
 * periods earlier. The streak walk alternates key and back, so both have to work in the same zone
 * and with the same period lengths. Stored texts are read back by comparing them with rawValue,
 * which keeps the two directions in step.
 */
#include "goals/GoalPeriod.h"

#include "platform/time/Calendar.h"
#include "platform/time/StoreDates.h"

namespace goals {

using namespace platform;

QString GoalPeriod::rawValue() const {
    switch (m_value) {
    case Day: return QStringLiteral("day");
    case Week: return QStringLiteral("week");
    case Month: return QStringLiteral("month");
    }
    return {};
}

std::optional<GoalPeriod> GoalPeriod::fromRawValue(const QString &raw) {
    for (const GoalPeriod p : allCases()) {
        if (p.rawValue() == raw)
            return p;
    }
    return std::nullopt;
}

QString GoalPeriod::thisOne() const {
    if (m_value == Day)
        return QStringLiteral("today");
    return QStringLiteral("this ") + rawValue();
}

QString GoalPeriod::key(const QDateTime &t) const {
    const QDate d = Calendar::dayOf(t);
    switch (m_value) {
    case Day:
        return StoreDates::dayKey(t);
    case Week: {
        const Calendar::IsoWeek w = Calendar::isoWeek(d);
        // The year comes from the ISO week, not from the date, so a week across New Year has one
        // key: 1 January 2027, a Friday, gives "2026-W53".
        return QString::number(w.year) + QStringLiteral("-W") + QString::number(w.week);
    }
    case Month:
        return QString::asprintf("%04d-M%02d", d.year(), d.month());
    }
    return {};
}

QDateTime GoalPeriod::back(qint64 n, const QDateTime &from) const {
    switch (m_value) {
    case Day:
        return StoreDates::addDaysKeepingTime(from, -n);
    case Week:
        return StoreDates::addDaysKeepingTime(from, -7 * n);
    case Month: {
        const QDateTime local = from.toTimeZone(Calendar::zone());
        const QTime time = local.time();
        // Months do not wrap: 31 March back one month is 28 (or 29) February.
        const QDate day = local.date().addMonths(int(-n));
        const std::optional<QDateTime> moved = Calendar::dateAt(day, time.hour(), time.minute(), time.second());
        // Handing back the unmoved moment is what the streak walk tests for; without that it would
        // count the same period forever.
        if (!day.isValid() || !moved)
            return from;
        // dateAt takes whole seconds, so the milliseconds are put back here.
        return moved->addMSecs(time.msec());
    }
    }
    return from;
}

QDateTime GoalPeriod::start(const QDateTime &t) const {
    const QDate d = Calendar::dayOf(t);
    switch (m_value) {
    case Day:
        return Calendar::startOfDay(d);
    case Week:
        return Calendar::startOfDay(Calendar::startOfIsoWeek(d));
    case Month:
        return Calendar::startOfDay(QDate(d.year(), d.month(), 1));
    }
    return t;
}

}  // namespace goals
