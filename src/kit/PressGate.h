#pragma once
// The timing behind every kit button: PressGate runs the action 0.4 s after an accepted tap
// and drops taps in between; PressFeedback numbers the press episodes and tells the button's
// QML when to animate its glow and ripple. QML does the drawing; the rules live here.
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace kit {

class PressGate : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int taps READ taps NOTIFY tapsChanged)
    Q_PROPERTY(bool waiting READ waiting NOTIFY waitingChanged)
    Q_PROPERTY(int delay READ delay WRITE setDelay NOTIFY delayChanged)
public:
    explicit PressGate(QObject *parent = nullptr);

    // An accepted tap schedules triggered() after `delay` ms; while it is pending further
    // taps are dropped (returns false) and nothing cancels the pending one.
    Q_INVOKABLE bool tap();

    int taps() const { return m_taps; }
    bool waiting() const { return m_waiting; }
    int delay() const { return m_delay; }
    void setDelay(int ms);

signals:
    void tapsChanged();
    void waitingChanged();
    void delayChanged();
    void triggered();

private:
    int m_taps = 0;
    bool m_waiting = false;
    int m_delay = 400;
};

class PressFeedback : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool pressed READ pressed WRITE setPressed NOTIFY pressedChanged)
    Q_PROPERTY(int round READ round NOTIFY roundChanged)
    Q_PROPERTY(int tappedRound READ tappedRound NOTIFY tappedRoundChanged)
public:
    // Durations in ms, shared with the QML that animates them.
    static constexpr int GlowInMs = 80;
    static constexpr int RippleMs = 350;
    static constexpr int FlashMs = 350;
    static constexpr int FadeMs = 300;
    static constexpr int ReleaseFadeDelayMs = 300;
    static constexpr int TapFadeDelayMs = 480;  // the action delay plus the glow-in time
    static constexpr int RepressAfterMs = 1000;

    explicit PressFeedback(QObject *parent = nullptr);
    // Reads the time (ms, monotonic) from `msNow` instead of the steady clock.
    explicit PressFeedback(std::function<qint64()> msNow, QObject *parent = nullptr);

    bool pressed() const { return m_pressed; }
    void setPressed(bool pressed);
    int round() const { return m_round; }
    int tappedRound() const { return m_tappedRound; }

    // Call for every accepted tap (PressGate::tapsChanged).
    Q_INVOKABLE void tapped();

signals:
    void pressedChanged();
    void roundChanged();
    void tappedRoundChanged();
    // Instructions for the drawing: jump the ripple to a dot at full opacity; animate with
    // ease-out to a value over a duration; fade glow and ripple out.
    void resetRipple();
    void animateRipple(qreal to, int ms);
    void animateLight(qreal to, int ms);
    void fadeOut(int ms);

private:
    void pressDown();
    qint64 now() const;

    bool m_pressed = false;
    int m_round = 0;
    int m_tappedRound = -1;
    qint64 m_lastDown = 0;
    bool m_everDown = false;
    std::function<qint64()> m_clock;
};

}  // namespace kit
