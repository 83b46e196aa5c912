#include "problems/Logging.h"

namespace problems {
Q_LOGGING_CATEGORY(lcMedia, "brimlow.media")
Q_LOGGING_CATEGORY(lcSpeech, "brimlow.speech")
}  // namespace problems
