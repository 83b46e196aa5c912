#pragma once
// The check-in period of the savings goal and the personal goals, and the one place that
// does period arithmetic: keys, labels, stepping back and period starts. Days and months
// follow the current calendar; weeks are ISO 8601 weeks (Monday first, week 1 holds the
// year's first Thursday), all in the current time zone.
#include <QDateTime>
#include <QHashFunctions>
#include <QList>
#include <QString>
#include <optional>

namespace goals {

class GoalPeriod {
public:
    enum Value { Day, Week, Month };

    constexpr GoalPeriod(Value v = Week) : m_value(v) {}
    constexpr Value value() const { return m_value; }
    friend constexpr bool operator==(GoalPeriod, GoalPeriod) = default;
    friend size_t qHash(GoalPeriod p, size_t seed = 0) noexcept { return ::qHash(p.rawValue(), seed); }

    // day, week, month in this order.
    static QList<GoalPeriod> allCases() { return {Day, Week, Month}; }
    // "day", "week", "month": the stored text and the period's identity.
    QString rawValue() const;
    static std::optional<GoalPeriod> fromRawValue(const QString &raw);

    // Label of the current period: "today", "this week", "this month".
    QString thisOne() const;
    // Key of the period holding t: "2026-03-05", "2026-W2", "2026-M03".
    QString key(const QDateTime &t) const;
    // t moved back n periods (days, ISO weeks or months) keeping its wall time; t itself
    // when the calendar cannot give it.
    QDateTime back(qint64 n, const QDateTime &from) const;
    // Start of the day, ISO week (Monday 00:00) or month holding t.
    QDateTime start(const QDateTime &t) const;

private:
    Value m_value;
};

}  // namespace goals

namespace goals {

// The streak walk of both goal kinds. Starting at the period holding `now` (or, when it has
// no check-in, the one before), counts consecutive periods whose check-in counts, stopping at
// the first period without one or with one that does not count. `checkIn(key)` gives absent
// for no check-in, else whether it counts.
template <typename CheckIn>
int streak(GoalPeriod period, bool anyCheckIns, const QDateTime &now, CheckIn checkIn) {
    QDateTime d = now;
    if (!anyCheckIns || !checkIn(period.key(d)))
        d = period.back(1, d);
    int count = 0;
    for (;;) {
        const std::optional<bool> counts = checkIn(period.key(d));
        if (!counts || !*counts)
            break;
        ++count;
        const QDateTime earlier = period.back(1, d);
        if (earlier >= d)  // the calendar could not step back
            break;
        d = earlier;
    }
    return count;
}

}  // namespace goals
