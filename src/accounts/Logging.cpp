/*
 * Defines the logging category that the header declares, exactly once.
 */
#include "accounts/Logging.h"

namespace accounts {
Q_LOGGING_CATEGORY(lcAccounts, "brimlow.accounts")
}  // namespace accounts
