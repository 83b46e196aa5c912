#pragma once
// The time form of the stored documents: seconds since 2001-01-01 00:00:00 UTC in a double.
// Timestamp keeps that double as read, so a document read and written back is unchanged to
// the last bit.
#include <QDateTime>
#include <QHashFunctions>

namespace platform {

struct Timestamp {
    // Seconds between the Unix epoch and 2001-01-01 00:00:00 UTC.
    static constexpr double referenceOffset = 978307200.0;

    double seconds = 0;  // since 2001-01-01 00:00:00 UTC

    // A stored time further than about 100,000 years from 2001 is no time anything recorded:
    // such a record counts as damaged (and the conversions below stay defined).
    static constexpr double maxStoredSeconds = 3.2e12;
    bool isStorable() const { return seconds >= -maxStoredSeconds && seconds <= maxStoredSeconds; }

    static Timestamp fromDateTime(const QDateTime &t);
    static Timestamp now();  // platform::Clock
    QDateTime toDateTime() const;  // UTC, millisecond precision
    // The same instant, as milliseconds since the Unix epoch; held within the stored range.
    qint64 toMSecsSinceEpoch() const;

    friend bool operator==(const Timestamp &, const Timestamp &) = default;
    friend auto operator<=>(const Timestamp &, const Timestamp &) = default;
    friend size_t qHash(Timestamp t, size_t seed = 0) noexcept { return ::qHash(t.seconds, seed); }
};

}  // namespace platform
