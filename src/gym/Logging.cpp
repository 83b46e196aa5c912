#include "gym/Logging.h"

namespace gym {
Q_LOGGING_CATEGORY(lcGymPage, "brimlow.gym.page")
}  // namespace gym
