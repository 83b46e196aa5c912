/*
 * Keeps today's step count from a pedometer that reports on its own thread. start() asks for the
 * count so far and for live updates, and both answers pass through handler() to handle() on this
 * object's thread, so the members need no lock.
 */
#include "gym/StepCounter.h"

#include "platform/time/Calendar.h"
#include "platform/time/Clock.h"

#include <QMetaObject>
#include <QPointer>
#include <algorithm>
#include <limits>

namespace gym {

StepCounter::StepCounter(QObject *parent) : StepCounter(platform::Pedometer::create(), parent) {}

// m_available reads m_pedometer, so m_pedometer must stay declared before it in the class.
StepCounter::StepCounter(std::unique_ptr<platform::Pedometer> pedometer, QObject *parent)
    : QObject(parent), m_pedometer(std::move(pedometer)), m_available(m_pedometer->isStepCountingAvailable()) {}

StepCounter::~StepCounter() = default;

platform::Pedometer::Handler StepCounter::handler() {
    // Results come on the pedometer's own thread: hop to this object's thread, and drop
    // them when the counter is gone by then.
    QPointer<StepCounter> self(this);
    return [self](std::optional<qint64> count, bool failed) {
        QObject *target = self.data();
        if (!target)
            return;
        QMetaObject::invokeMethod(target, [self, count, failed] {
            if (self)
                self->handle(count, failed);
        }, Qt::QueuedConnection);
    };
}

void StepCounter::start() {
    if (!m_available || m_running)
        return;
    m_running = true;
    const QDateTime from = platform::Calendar::startOfDay(platform::Calendar::dayOf(platform::Clock::now()));
    m_pedometer->query(from, handler());
    m_pedometer->startUpdates(from, handler());
}

void StepCounter::handle(std::optional<qint64> count, bool failed) {
    if (count) {
        // Held to the int range before comparing, so a negative count becomes 0. A result without
        // a count keeps the last one.
        const int value = int(std::clamp<qint64>(*count, 0, std::numeric_limits<int>::max()));
        if (value != m_steps) {
            m_steps = value;
            emit stepsChanged();
        }
    }
    // A failure alone is not a denial; the authorization status decides.
    if (failed && !m_denied && m_pedometer->authorizationStatus() == platform::Pedometer::Authorization::denied) {
        m_denied = true;
        emit deniedChanged();
    }
}

}  // namespace gym
