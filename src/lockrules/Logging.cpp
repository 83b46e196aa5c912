/*
 * Holds the one definition of the category the header declares.
 */
#include "lockrules/Logging.h"

namespace lockrules {
Q_LOGGING_CATEGORY(lcLock, "brimlow.lock")
}  // namespace lockrules
