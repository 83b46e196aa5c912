#pragma once
// The lock's log lines, from the lock rules and the lock module alike, in one category
// ("brimlow.lock") that can be turned up on its own with QT_LOGGING_RULES.
#include <QLoggingCategory>

namespace lockrules {
Q_DECLARE_LOGGING_CATEGORY(lcLock)
}  // namespace lockrules
