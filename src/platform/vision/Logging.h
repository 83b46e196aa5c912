#pragma once
// The vision requests' log lines, in one category ("brimlow.vision") that can be turned up on
// its own with QT_LOGGING_RULES. The vision modules are loaded without this library, so each
// defines its own "brimlow.vision.<module>" category.
#include <QLoggingCategory>

namespace platform::vision {
Q_DECLARE_LOGGING_CATEGORY(lcVision)
}  // namespace platform::vision
