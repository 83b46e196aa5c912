#pragma once
// Keeping the screen awake (a workout in progress). On the desktop the session's screen
// saver is asked to hold off through the desktop portal, else the freedesktop screen-saver
// service; the calls never wait, and where no service answers nothing happens. Tests
// install a recorder.
#include <QList>
#include <memory>

namespace platform {

class IdleTimerEngine {
public:
    virtual ~IdleTimerEngine() = default;
    virtual void setIdleTimerDisabled(bool disabled) = 0;
};

class RecordingIdleTimer : public IdleTimerEngine {
public:
    void setIdleTimerDisabled(bool disabled) override { calls.append(disabled); }
    QList<bool> calls;
    bool disabled() const { return !calls.isEmpty() && calls.last(); }
};

namespace IdleTimer {
// true: the screen stays on; false: it may sleep again. Repeated values are passed on.
void setDisabled(bool disabled);
void setEngineForTesting(std::shared_ptr<IdleTimerEngine> engine);  // null restores the desktop one
}  // namespace IdleTimer

// The desktop engine, exposed for its own test on a private session bus.
std::shared_ptr<IdleTimerEngine> makeScreenSaverInhibitor();

}  // namespace platform
