#pragma once
// The one source of "now". BRIMLOW_NOW (ISO 8601, local time unless it carries a zone)
// sets the clock to that moment at process start, after which it runs on; with
// BRIMLOW_NOW_FROZEN=1 it stays there. The app, the intents and the shield viewer all honour
// it. Tests inject a function instead.
#include <QDateTime>
#include <functional>

namespace platform::Clock {
QDateTime now();
void setForTesting(std::function<QDateTime()> source);  // empty function restores the real clock
void setFixedForTesting(const QDateTime &at);
}  // namespace platform::Clock
