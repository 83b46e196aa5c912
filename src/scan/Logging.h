#pragma once
// The food scanner's log lines, in one category ("brimlow.scan") that can be turned up on its
// own with QT_LOGGING_RULES.
#include <QLoggingCategory>

namespace scan {
Q_DECLARE_LOGGING_CATEGORY(lcScan)
}  // namespace scan
