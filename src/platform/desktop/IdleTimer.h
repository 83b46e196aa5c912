#pragma once
// Keeping the screen awake (a workout in progress). On the desktop the session's screen
// saver is asked to hold off through the desktop portal, else the freedesktop screen-saver
// service; the calls never wait, and where no service answers nothing happens.
#include <QList>
#include <memory>

namespace platform {

class IdleTimerEngine {
public:
    virtual ~IdleTimerEngine() = default;
    virtual void setIdleTimerDisabled(bool disabled) = 0;
};

namespace IdleTimer {
// true: the screen stays on; false: it may sleep again. Repeated values are passed on.
void setDisabled(bool disabled);
// The engine this service drives; null restores the desktop one.
void setEngine(std::shared_ptr<IdleTimerEngine> engine);
}  // namespace IdleTimer

// The desktop engine, exposed for its own test on a private session bus.
std::shared_ptr<IdleTimerEngine> makeScreenSaverInhibitor();

}  // namespace platform
