#pragma once
// Gregorian calendar helpers in the current time zone (the system's, i.e. TZ), following
// Foundation's rules for local times that do not exist or repeat: a time inside a skipped
// interval moves forward to the next valid time (by the length of the gap), a repeated time
// resolves to its first occurrence. Qt alone gives an invalid QDateTime there: always go
// through these helpers.
#include <QDate>
#include <QDateTime>
#include <QTimeZone>
#include <optional>

namespace platform::Calendar {

QTimeZone zone();                  // the current zone
QDate dayOf(const QDateTime &t);   // the calendar day of t in the current zone

// Local date and time of the day `day` at h:m:s, resolved as above. Absent only when the
// day does not exist at all in the zone (e.g. Pacific/Apia 2011-12-30) and the request is
// for that day. For "the next day having h:m:s" use nextMatching().
std::optional<QDateTime> dateAt(const QDate &day, int hour, int minute, int second);

// Start of a calendar day (first existing instant of the day; Apia 2011-12-30 has none and
// gives the start of the next day that exists).
QDateTime startOfDay(const QDate &day);

// The first instant after `after` whose local wall time is h:m:s (searching forward, days
// whose h:m:s is skipped resolve as in dateAt).
QDateTime nextMatching(const QDateTime &after, int hour, int minute, int second);

QDate addDays(const QDate &day, qint64 days);
// Whole calendar days from the day of `from` to the day of `to` (negative when before).
qint64 daysBetween(const QDateTime &from, const QDateTime &to);

// Calendar days of many instants in one zone, for long lists (a streak over thousands of
// proofs): the zone's offset changes between `fromMs` and `toMs` are looked up once, so a day
// costs a search instead of a zone conversion. Instants outside that span, and zones without
// transition data, are converted one by one. Gives exactly what dayOf() gives.
class DayMapper {
public:
    DayMapper(const QTimeZone &zone, qint64 fromMs, qint64 toMs);
    QDate dayOf(qint64 msSinceEpoch) const;

private:
    QTimeZone m_zone;
    bool m_fast = false;
    qint64 m_from = 0;
    qint64 m_to = 0;
    int m_firstOffsetMs = 0;
    QList<std::pair<qint64, int>> m_changes;  // (instant, offset in ms from then on), in order
};

struct IsoWeek {
    int year;
    int week;
};
IsoWeek isoWeek(const QDate &day);
// Monday of the ISO week.
QDate startOfIsoWeek(const QDate &day);

}  // namespace platform::Calendar
