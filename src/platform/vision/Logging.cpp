/*
 * Defines the log category its header declares.
 */
#include "platform/vision/Logging.h"

namespace platform::vision {
// With no level given, debug lines start enabled.
Q_LOGGING_CATEGORY(lcVision, "brimlow.vision")
}  // namespace platform::vision
