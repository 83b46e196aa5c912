/*
 * Takes the time from an installed source, else a moment frozen by the environment, else the real
 * clock plus an offset. One mutex guards all of this state. The environment is read once, by the
 * first now() that finds no source.
 */
#include "platform/time/Clock.h"

#include "platform/Logging.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QTimeZone>

namespace platform::Clock {
namespace {

struct State {
    QMutex mutex;
    std::function<QDateTime()> source;
    bool envRead = false;
    qint64 offsetMs = 0;     // added to the real clock
    bool frozen = false;
    QDateTime frozenAt;
};

State &state() {
    static State s;
    return s;
}

void readEnvironment(State &s) {
    if (s.envRead)
        return;
    // Set before parsing, so a bad value is warned about once, not on each call.
    s.envRead = true;
    const QByteArray raw = qgetenv("BRIMLOW_NOW");
    if (raw.isEmpty())
        return;
    QDateTime at = QDateTime::fromString(QString::fromUtf8(raw), Qt::ISODateWithMs);
    if (!at.isValid())
        at = QDateTime::fromString(QString::fromUtf8(raw), Qt::ISODate);
    if (!at.isValid()) {
        qCWarning(lcConfig, "BRIMLOW_NOW is not an ISO 8601 date and time; using the real clock");
        return;
    }
    if (qgetenv("BRIMLOW_NOW_FROZEN") == "1") {
        s.frozen = true;
        s.frozenAt = at;
    } else {
        // Negative for a past moment: 09:00 asked for at 10:00 gives -3600000.
        s.offsetMs = QDateTime::currentDateTimeUtc().msecsTo(at.toUTC());
    }
}

}  // namespace

QDateTime now() {
    State &s = state();
    QMutexLocker lock(&s.mutex);
    // Runs with the mutex held, and it is not recursive: a source must not call now() or
    // setSource().
    if (s.source)
        return s.source();
    readEnvironment(s);
    if (s.frozen)
        return s.frozenAt;
    QDateTime t = QDateTime::currentDateTime();
    return s.offsetMs ? t.addMSecs(s.offsetMs) : t;
}

void setSource(std::function<QDateTime()> source) {
    State &s = state();
    QMutexLocker lock(&s.mutex);
    s.source = std::move(source);
}

void freezeAt(const QDateTime &at) {
    setSource([at] { return at; });
}

}  // namespace platform::Clock
