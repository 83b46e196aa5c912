#pragma once
// The proof module's log lines, in one category ("brimlow.proof") that can be turned up on its
// own with QT_LOGGING_RULES.
#include <QLoggingCategory>

namespace proof {
Q_DECLARE_LOGGING_CATEGORY(lcProof)
}  // namespace proof
