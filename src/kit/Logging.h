#pragma once
// The kit's log lines, in one category ("brimlow.kit") that can be turned up on its own with
// QT_LOGGING_RULES.
#include <QLoggingCategory>

namespace kit {
Q_DECLARE_LOGGING_CATEGORY(lcKit)
}  // namespace kit
