#include "platform/time/Timestamp.h"

#include "platform/time/Clock.h"

#include <QTimeZone>
#include <algorithm>
#include <cmath>

namespace platform {

Timestamp Timestamp::fromDateTime(const QDateTime &t) {
    return Timestamp{double(t.toMSecsSinceEpoch()) / 1000.0 - referenceOffset};
}

Timestamp Timestamp::now() {
    return fromDateTime(Clock::now());
}

qint64 Timestamp::toMSecsSinceEpoch() const {
    // Held within the stored range, so the conversion is defined for any value (NaN included).
    const double held = std::clamp(std::isnan(seconds) ? 0.0 : seconds, -maxStoredSeconds, maxStoredSeconds);
    return qint64(std::floor((held + referenceOffset) * 1000.0 + 0.5));
}

QDateTime Timestamp::toDateTime() const {
    return QDateTime::fromMSecsSinceEpoch(toMSecsSinceEpoch(), QTimeZone::utc());
}

}  // namespace platform
