/*
 * Defines the logging categories that the header declares for other files.
 */
#include "platform/speech/Logging.h"

namespace platform {
Q_LOGGING_CATEGORY(lcMedia, "brimlow.media")
Q_LOGGING_CATEGORY(lcSpeech, "brimlow.speech")
}  // namespace platform
