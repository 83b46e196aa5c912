#include "platform/AfterFirstFrame.h"

#include <QList>

namespace platform::AfterFirstFrame {
namespace {

bool holding = false;
QList<std::function<void()>> held;

}  // namespace

void run(std::function<void()> work) {
    if (holding)
        held.append(std::move(work));
    else
        work();
}

void hold() {
    holding = true;
}

void release() {
    holding = false;
    // Work may give more work; it runs at once, after the work that gave it.
    const QList<std::function<void()>> work = std::exchange(held, {});
    for (const std::function<void()> &w : work)
        w();
}

}  // namespace platform::AfterFirstFrame
