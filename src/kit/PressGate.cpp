/*
 * Delays a button's action after a tap and times the glow and ripple signals around it. Taps made
 * during the delay are refused. Each press-down gets a round number, which the delayed steps
 * capture and compare when they fire, so a newer press silences what an older one left pending.
 */
#include "kit/PressGate.h"

#include <QElapsedTimer>
#include <QTimer>

namespace kit {

PressGate::PressGate(QObject *parent) : QObject(parent) {}

bool PressGate::tap() {
    if (m_waiting)
        return false;
    m_waiting = true;
    ++m_taps;
    emit waitingChanged();
    emit tapsChanged();
    QTimer::singleShot(m_delay, Qt::PreciseTimer, this, [this] {
        // Still waiting while directly connected slots run, so a tap() made from one is refused.
        emit triggered();
        m_waiting = false;
        emit waitingChanged();
    });
    return true;
}

void PressGate::setDelay(int ms) {
    if (ms == m_delay || ms < 0)
        return;
    // A tap already pending keeps the delay it was scheduled with.
    m_delay = ms;
    emit delayChanged();
}

PressFeedback::PressFeedback(QObject *parent) : QObject(parent) {}

PressFeedback::PressFeedback(std::function<qint64()> msNow, QObject *parent)
    : QObject(parent), m_clock(std::move(msNow)) {}

qint64 PressFeedback::now() const {
    if (m_clock)
        return m_clock();
    // Shared by all instances and near 0 at first use, so m_everDown, not m_lastDown, tells
    // whether a press has happened.
    static QElapsedTimer monotonic;
    if (!monotonic.isValid())
        monotonic.start();
    return monotonic.elapsed();
}

void PressFeedback::setPressed(bool pressed) {
    if (pressed == m_pressed)
        return;
    m_pressed = pressed;
    emit pressedChanged();
    if (pressed) {
        pressDown();
        return;
    }
    const int r = m_round;
    QTimer::singleShot(ReleaseFadeDelayMs, this, [this, r] {
        // A tap in this round takes over the fade: with release and tap both at 100 ms, it starts
        // at 580, not 400.
        if (m_round == r && m_tappedRound != r)
            emit fadeOut(FadeMs);
    });
}

void PressFeedback::pressDown() {
    ++m_round;
    m_lastDown = now();
    m_everDown = true;
    emit roundChanged();
    const int r = m_round;
    emit resetRipple();
    // Next turn of the event loop, so the ripple starts from the dot it was just reset to.
    QTimer::singleShot(0, this, [this, r] {
        if (m_round == r)
            emit animateRipple(1.0, RippleMs);
    });
    emit animateLight(0.3, GlowInMs);
}

void PressFeedback::tapped() {
    // A tap with no visible press-down (keyboard, accessibility) or after a long hold gets a
    // fresh episode of its own.
    if (!m_everDown || now() - m_lastDown > RepressAfterMs)
        pressDown();
    m_tappedRound = m_round;
    emit tappedRoundChanged();
    const int r = m_round;
    emit animateLight(1.0, FlashMs);
    QTimer::singleShot(TapFadeDelayMs, this, [this, r] {
        if (m_round == r)
            emit fadeOut(FadeMs);
    });
}

}  // namespace kit
