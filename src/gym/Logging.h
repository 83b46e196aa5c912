#pragma once
// The gym's log lines: the 3D exercise page ("brimlow.gym.page"), which can be turned up on its
// own with QT_LOGGING_RULES.
#include <QLoggingCategory>

namespace gym {
Q_DECLARE_LOGGING_CATEGORY(lcGymPage)
}  // namespace gym
