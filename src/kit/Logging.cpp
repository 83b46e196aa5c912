#include "kit/Logging.h"

namespace kit {
Q_LOGGING_CATEGORY(lcKit, "brimlow.kit")
}  // namespace kit
