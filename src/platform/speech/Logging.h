#pragma once
// The problems module's log lines, one category per area, so that one area can be turned up
// on its own with QT_LOGGING_RULES.
#include <QLoggingCategory>

namespace platform {
Q_DECLARE_LOGGING_CATEGORY(lcMedia)   // brimlow.media: the microphone module
Q_DECLARE_LOGGING_CATEGORY(lcSpeech)  // brimlow.speech: dictation
}  // namespace platform
