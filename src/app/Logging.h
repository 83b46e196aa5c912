#pragma once
// The app shell's log lines (start-up, the root window), in one category ("brimlow.app") that
// can be turned up on its own with QT_LOGGING_RULES.
#include <QLoggingCategory>

namespace app {
Q_DECLARE_LOGGING_CATEGORY(lcApp)
}  // namespace app
