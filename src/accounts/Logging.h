#pragma once
// The accounts' log lines, in one category ("brimlow.accounts") that can be turned up on its
// own with QT_LOGGING_RULES.
#include <QLoggingCategory>

namespace accounts {
Q_DECLARE_LOGGING_CATEGORY(lcAccounts)
}  // namespace accounts
