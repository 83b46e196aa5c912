#pragma once
// The one source of "now". BRIMLOW_NOW (ISO 8601, local time unless it carries a zone)
// sets the clock to that moment at process start, after which it runs on; with
// BRIMLOW_NOW_FROZEN=1 it stays there. The app, the intents and the shield viewer all honour
// it. The development tools' previews and the tests give it another source.
#include <QDateTime>
#include <functional>

namespace platform::Clock {
QDateTime now();
// The source "now" reads from; an empty function restores the real clock.
void setSource(std::function<QDateTime()> source);
// A source that stays at `at`, as BRIMLOW_NOW_FROZEN does.
void freezeAt(const QDateTime &at);
}  // namespace platform::Clock
